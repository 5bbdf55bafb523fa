// The golden preparation of March: the payroll of tests/golden/monthly_return/march.txt
// written into the company's tables, the confirmed run for month 3, kind E, over the whole
// range, and every live record of the return against the hand-written expectation.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/term/keys.h"
#include "platform/text/cp852.h"
#include "support/golden.h"
#include "support/snapshot_backend.h"
#include "support/xml_check.h"
#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string lowerName(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class Golden : public ReturnFixture {
protected:
    // Every live record of the return tables, one line each, fields in the table's order.
    std::string dump() {
        std::string out;
        for (const auto& t : returnTables()) {
            if (!t.employeeTable) continue;
            auto table = xb::Table::open(path(t.name + ".dbf"), {.exclusive = false, .readOnly = true});
            for (table->goTop(); !table->eof(); table->skip()) {
                if (table->deleted()) continue;
                std::string line = t.name;
                for (int i = 0; i < table->fieldCount(); ++i) {
                    xb::Value v = table->get(i);
                    std::string text;
                    if (v.isNum()) text = v.num() == 0 ? "" : number(v.num());
                    else if (v.isDate()) text = v.date().empty() ? "" : v.date().dtos();
                    else if (v.isChar()) {
                        text = v.str();
                        while (!text.empty() && text.back() == ' ') text.pop_back();
                    }
                    if (!text.empty()) line += " " + lowerName(table->fields()[static_cast<size_t>(i)].name) + "=" + text;
                }
                out += line + "\n";
            }
        }
        return out;
    }
    // The "before" section: for each table a header line and its records, each line led by the
    // table's name.
    void before(const std::string& text) {
        std::istringstream in(text);
        std::string line, table, tsv;
        auto flush = [&] {
            if (!table.empty()) add(table, xb::cp852::fromUtf8(tsv));
            tsv.clear();
        };
        while (std::getline(in, line)) {
            auto tab = line.find('\t');
            std::string name = line.substr(0, tab);
            if (name != table) {
                flush();
                table = name;
                fixture::makeTable(path(table + ".dbf"), table);
            }
            tsv += line.substr(tab + 1) + "\n";
        }
        flush();
    }
};

TEST_F(Golden, MarchPreparation) {
    const golden::Case c = golden::load("monthly_return/march.txt");
    for (const char* t : {"dolgozo", "jogcim", "jar", "ber", "hoz_tart"}) fixture::appendTsv(path(std::string(t) + ".dbf"), c[t]);
    before(c["before"]);
    std::vector<std::string> notices = prepare("03", "E ");
    EXPECT_EQ(xb::cp852::toUtf8(dump()), c["expected"]);
    std::string told;
    for (const auto& n : notices) told += n + "\n";
    EXPECT_EQ(xb::cp852::toUtf8(told), c["notices"]);
    // The same run again gives the same live records.
    const std::string first = dump();
    prepare("03", "E ");
    EXPECT_EQ(dump(), first);
}

// The pages that the removal and the computations mark deleted do not stay behind: after a
// first and a second run of the month every return table of the persons holds live records
// only, the golden ones.
TEST_F(Golden, APreparationLeavesNoDeletedPage) {
    const golden::Case c = golden::load("monthly_return/march.txt");
    for (const char* t : {"dolgozo", "jogcim", "jar", "ber", "hoz_tart"}) fixture::appendTsv(path(std::string(t) + ".dbf"), c[t]);
    before(c["before"]);
    auto deletedPages = [&] {
        std::string out;
        for (const auto& t : returnTables()) {
            if (!t.employeeTable) continue;
            int n = 0;
            for (auto& row : fixture::readTable(path(t.name + ".dbf"))) n += row.deleted;
            if (n) out += t.name + " " + std::to_string(n) + "\n";
        }
        return out;
    };
    prepare("03", "E ");
    EXPECT_EQ(deletedPages(), "");
    EXPECT_EQ(xb::cp852::toUtf8(dump()), c["expected"]);
    prepare("03", "E ");
    EXPECT_EQ(deletedPages(), "");
    EXPECT_EQ(xb::cp852::toUtf8(dump()), c["expected"]);
}

// The process ended at a write of the run: every table opens again and a new run gives the
// golden records.
TEST_F(Golden, CrashAtAWriteAndRunAgain) {
    const golden::Case c = golden::load("monthly_return/march.txt");
    const std::string company = inst.dir("2022/1");
    const std::string scratch = inst.dir("2022/start");
    for (const char* t : {"dolgozo", "jogcim", "jar", "ber", "hoz_tart"}) fixture::appendTsv(path(std::string(t) + ".dbf"), c[t]);
    before(c["before"]);
    open();  // the company has every return table
    close();
    const auto start = fixture::snapshot(company);
    uint64_t changes = 0;
    {
        xb::os::FaultFileSystem counting;
        xb::os::setFileSystem(&counting);
        prepare("03", "E ");
        xb::os::setFileSystem(nullptr);
        changes = counting.changes();
    }
    ASSERT_GT(changes, 20u);
    for (double share : {0.1, 0.35, 0.6, 0.85, 0.98}) {
        for (auto& [name, bytes] : fixture::snapshot(company)) std::remove((company + "/" + name).c_str());
        for (auto& [name, bytes] : start) fixture::writeFile(company + "/" + name, bytes);
        const auto at = static_cast<uint64_t>(static_cast<double>(changes) * share);
        xb::os::FaultFileSystem faulty;
        faulty.arm(at, xb::os::FaultFileSystem::Fault::Crash);
        xb::os::setFileSystem(&faulty);
        // Whatever the dead process would still have written is refused, closing included.
        try {
            prepare("03", "E ");
        } catch (const std::exception&) {
        }
        try {
            close();
        } catch (const std::exception&) {
        }
        try {
            wa.closeAll();
        } catch (const std::exception&) {
        }
        xb::os::setFileSystem(nullptr);
        EXPECT_TRUE(faulty.crashed()) << at;
        for (const auto& t : returnTables()) {
            try {
                fixture::readTable(path(t.name + ".dbf"));
            } catch (const std::exception& e) {
                ADD_FAILURE() << t.name << " after a crash at " << at << ": " << e.what();
            }
        }
        prepare("03", "E ");
        EXPECT_EQ(xb::cp852::toUtf8(dump()), c["expected"]) << "crash at change " << at << " of " << changes;
    }
    (void)scratch;
}

// A preparation stopped half-way, by a kill or by a full disk, leaves the month refused by the
// return file with its text, before any table of it is read, until a preparation completes;
// then the file is written.
TEST_F(Golden, AHalfWrittenMonthIsRefusedByTheReturnFileUntilAPreparationCompletes) {
    const golden::Case c = golden::load("monthly_return/march.txt");
    const std::string company = inst.dir("2022/1");
    for (const char* t : {"dolgozo", "jogcim", "jar", "ber", "hoz_tart"}) fixture::appendTsv(path(std::string(t) + ".dbf"), c[t]);
    before(c["before"]);
    inst.buildYear("2022", {"f_hab01", "f_hab02", "f_hab04", "f_hab05", "f_hab06", "f_hab07", "f_hab08", "f_hab09",
                            "f_hab10", "f_hab11", "f_hab12"});
    open();
    close();
    const auto start = fixture::snapshot(company);
    uint64_t changes = 0, writes = 0;
    {
        xb::os::FaultFileSystem counting;
        xb::os::setFileSystem(&counting);
        prepare("03", "E ");
        xb::os::setFileSystem(nullptr);
        changes = counting.changes();
        writes = counting.writes();
    }
    fixture::declarePublics({{"cegadoszam", "12345678-2-13"}, {"cegnev", "Minta Kft."}});
    fixture::SnapshotBackend snap(term);
    const std::string refusal = "A bevallás előkészítése nem fejeződött be, ismételje meg!";
    const std::string file = inst.dir("2022/apeh/1_3E.xml");
    // Month 3, kind E, the file code as proposed; then the refusal's box, or the header form
    // left with Esc, the confirmation and the information window.
    auto returnFile = [&](bool refused) {
        snap.shots.clear();
        term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER);
        if (refused) term.key(xb::K_ENTER);
        else term.key(xb::K_ESC).key(xb::K_ENTER).key('x');
        xb::os::setDefaultDirectory("");
        hav_xml();
        xb::os::setDefaultDirectory("1");
        EXPECT_EQ(term.scriptLeft(), 0u);
        return fixture::shown(snap.shots, refusal);
    };
    using Fault = xb::os::FaultFileSystem::Fault;
    for (const auto& [fault, at] : {std::pair{Fault::Crash, changes / 2}, std::pair{Fault::DiskFull, writes / 2}}) {
        SCOPED_TRACE(fault == Fault::Crash ? "killed" : "a full disk");
        for (auto& [name, bytes] : fixture::snapshot(company)) std::remove((company + "/" + name).c_str());
        for (auto& [name, bytes] : start) fixture::writeFile(company + "/" + name, bytes);
        xb::os::FaultFileSystem faulty;
        faulty.arm(at, fault);
        xb::os::setFileSystem(&faulty);
        EXPECT_THROW(prepare("03", "E "), xb::Error);
        try {
            close();
            wa.closeAll();
        } catch (const std::exception&) {
        }
        xb::os::setFileSystem(nullptr);
        EXPECT_TRUE(faulty.faulted());
        EXPECT_TRUE(returnFile(true));
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    prepare("03", "E ");
    EXPECT_FALSE(returnFile(false));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(xmlcheck::problems(fixture::readFile(file)), "");
}

}  // namespace
}  // namespace quorvel::test
