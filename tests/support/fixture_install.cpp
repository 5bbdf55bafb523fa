// Installations built by code for the tests.
#include "support/fixture_install.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/ui/catalogue.h"

namespace fixture {
namespace {

const std::string kSchemaDir = QUORVEL_SOURCE_DIR "/schema";
const std::string kSupportData = QUORVEL_SOURCE_DIR "/tests/support/data/";

std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

Installation::Installation() {
    char tmpl[] = "/tmp/qrvinst.XXXXXX";
    const char* p = ::mkdtemp(tmpl);
    root_ = p ? p : "/tmp";
    std::filesystem::create_directories(root_ + "/2022");
    xb::os::setInstallationRoot(root_);
    xb::os::setWorkingDirectory(root_ + "/2022");
    xb::os::setDefaultDirectory("");
}

Installation::~Installation() {
    xb::os::setDefaultDirectory("");
    xb::os::setWorkingDirectory("");
    xb::os::setInstallationRoot("");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::vector<std::string> schemaTables() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(kSchemaDir))
        if (e.path().extension() == ".txt") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

void Installation::buildYear(const std::string& year, const std::vector<std::string>& only) const {
    const std::string dirPath = root_ + "/" + year;
    std::filesystem::create_directories(dirPath);
    for (const std::string& t : only.empty() ? schemaTables() : only) {
        const xb::Schema s = xb::readSchemaFile(kSchemaDir + "/" + t + ".txt");
        const std::string dbf = dirPath + "/" + t + ".dbf";
        xb::createTableFromSchema(s, dbf);
        const std::string tsv = kSchemaDir + "/data/" + t + ".tsv";
        if (std::filesystem::exists(tsv)) xb::loadShippedRecords(dbf, tsv);
    }
}

std::string Installation::buildCompany(const std::string& year, const std::vector<std::string>& only) const {
    const std::string cegek = root_ + "/" + year + "/cegek.dbf";
    if (!std::filesystem::exists(cegek)) buildYear(year);
    appendTsv(cegek, supportData("company/cegek.tsv"));
    const std::string company = root_ + "/" + year + "/1";
    std::filesystem::create_directories(company);
    std::vector<quorvel::NewCompanyTable> tables;
    for (const auto& t : quorvel::newCompanyTables())
        if (only.empty() || std::find(only.begin(), only.end(), t.name) != only.end()) tables.push_back(t);
    for (const std::string& name : only)
        if (std::none_of(tables.begin(), tables.end(), [&](const auto& t) { return t.name == name; }))
            tables.push_back({name, true});
    for (const auto& t : tables) {
        const std::string dbf = company + "/" + t.name + ".dbf";
        xb::createTableFromSchema(xb::readSchemaFile(kSchemaDir + "/" + t.name + ".txt"), dbf);
        const std::string shipped = kSchemaDir + "/data/" + t.name + ".tsv";
        if (t.withRecords && std::filesystem::exists(shipped)) xb::loadShippedRecords(dbf, shipped);
        const std::string own = kSupportData + "company/" + t.name + ".tsv";
        if (std::filesystem::exists(own)) appendTsv(dbf, readFile(own));
    }
    return company;
}

void makeTableTsv(const std::string& hostPath, const std::string& schemaTable, const std::string& tsv) {
    makeTable(hostPath, schemaTable);
    appendTsv(hostPath, tsv);
}

void dropIndexes(const std::string& hostDir) {
    for (const auto& e : std::filesystem::directory_iterator(hostDir))
        if (e.path().extension() == ".ntx") std::filesystem::remove(e.path());
}

void appendTsv(const std::string& hostPath, const std::string& tsv) {
    auto t = xb::Table::open(hostPath, {true, false});
    xb::appendShippedRecords(*t, tsv, hostPath);
    t->close();
}

std::string supportData(const std::string& rel) {
    const std::string path = kSupportData + rel;
    if (!std::filesystem::exists(path)) throw xb::Error("no such test data file", "supportData", path);
    return readFile(path);
}

void makeTable(const std::string& hostPath, const std::string& schemaTable, const std::vector<Record>& records) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    xb::createTableFromSchema(xb::readSchemaFile(kSchemaDir + "/" + schemaTable + ".txt"), hostPath);
    appendRecords(hostPath, records);
}

void appendRecords(const std::string& hostPath, const std::vector<Record>& records) {
    if (records.empty()) return;
    auto t = xb::Table::open(hostPath, {true, false});
    for (const Record& r : records) {
        t->appendBlank();
        for (const auto& [name, value] : r) t->put(name, value);
    }
    t->close();
}

const xb::Value& Row::operator[](const std::string& name) const {
    auto it = fields.find(upperAscii(name));
    if (it == fields.end()) throw xb::Error("no such field in the test row", "Row", name);
    return it->second;
}

std::string Row::text(const std::string& name) const { return xb::rtrim((*this)[name].str()); }

std::vector<Row> readTable(const std::string& hostPath) {
    std::vector<Row> rows;
    auto t = xb::Table::open(hostPath, {false, true});
    const uint32_t n = t->recCount();
    for (uint32_t r = 1; r <= n; ++r) {
        t->goTo(r);
        Row row;
        row.deleted = t->deleted();
        for (int i = 0; i < t->fieldCount(); ++i) row.fields[t->fields()[static_cast<size_t>(i)].name] = t->get(i);
        rows.push_back(std::move(row));
    }
    t->close();
    return rows;
}

std::string readFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& hostPath, const std::string& data) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::map<std::string, std::string> snapshot(const std::string& hostDir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(hostDir))
        if (e.is_regular_file())
            out[std::filesystem::relative(e.path(), hostDir).string()] = readFile(e.path().string());
    return out;
}

}  // namespace fixture
