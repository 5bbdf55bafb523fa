// The whole return file: file names, a month of two employees on the shipped layouts of
// sheets 04 to 07 read back by libxml2 against the schema, and failures that leave no file
// under the name and an earlier one whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/os/fault_fs.h"

#include "platform/text/cp852.h"
#include "src/monthly_return/xml/xml_export.h"
#include "tests/src/monthly_return/xml/xml_run_of.h"
#include "support/return_reader.h"
#include "support/temp_dir.h"
#include "support/xml_check.h"
#include "tests/src/monthly_return/xml/xml_return_fixture.h"
#include "xml_schema_helper.h"

using namespace correction_test;
using namespace quorvel;
using xb::Value;

namespace {

class XmlExport : public XmlReturnTest {
protected:
    void SetUp() override {
        XmlReturnTest::SetUp();
        writeSmallReturn("Kovács & Társa <Kft.>", "TARTC2\tTBKIFH\nNI\tN\n");
    }

    void open() {
        openReturn();
        wa.select(3);
        ASSERT_TRUE(wa.use("hav", {.exclusive = 1, .alias = "", .readOnly = false}));  // record order
        const char* tables[] = {"hav00", "kparam", "hav01", "hav02", "hav0103"};
        for (int i = 0; i < 5; ++i) {
            wa.select(40 + i);
            ASSERT_TRUE(wa.use(tables[i], {.exclusive = 1, .alias = "", .readOnly = false}));
            if (i == 2 || i == 3) wa.indexOn("honap+jelleg", tables[i]);
        }
        xb::setVar("who", Value("03"));
        xb::setVar("wjelleg", Value("E "));
        xb::setVar("path", Value("1"));
    }

    static int count(const std::string& s, const std::string& what) {
        int n = 0;
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
        return n;
    }

    static std::string error(const std::function<void()>& f) {
        try {
            f();
        } catch (const xb::Error& e) {
            return e.message();
        }
        return "no error";
    }
};

}  // namespace

TEST(XmlExportNames, FileNames) {
    struct Case {
        const char* path;
        const char* who;
        const char* kind;
        const char* name;
    } cases[] = {{"12", "3", "E ", "12_3E.xml"},   {"12", "03", "E ", "12_3E.xml"}, {"12", "11", "H ", "12_11H.xml"},
                 {"12345", "03", "O ", "123453O.xml"}, {"12", "00", "E ", "12_0E.xml"}};
    for (const Case& c : cases)
        EXPECT_EQ(returnFileName(defaultFileCode(c.path), c.who, c.kind), c.name) << c.path << " " << c.who;
    EXPECT_EQ(defaultFileCode("12"), "12_  ");
}

TEST_F(XmlExport, AMonthOfTwoEmployeesReadsBackAgainstTheSchema) {
    open();
    fixture::TempDir dir("qrvxmlx");
    EXPECT_EQ(xmlrun::writeOnOpenTables(dir / "12_3E.xml"), 2);
    const std::string bytes = fixture::readFile(dir / "12_3E.xml");
    EXPECT_EQ(xmlcheck::problems(bytes), "");
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    // One 2208A, one 2208M per March "E" record of hav, none for February or the "H" one.
    EXPECT_EQ(count(bytes, "<nyomtatvanyazonosito>2208A<"), 1);
    EXPECT_EQ(count(bytes, "<nyomtatvanyazonosito>2208M<"), 2);
    EXPECT_EQ(count(bytes, "0B0001C0300DA"), 2);
    EXPECT_EQ(count(bytes, "0F0001C0523AA"), 1);
    EXPECT_NE(bytes.find("<nev>Kov\xE1" "cs &amp; T\xE1rsa &lt;Kft.&gt;</nev>"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 18), "\r\n</nyomtatvanyok>");
    EXPECT_EQ(returnread::compareWithTables(bytes), std::vector<std::string>{});
}

TEST_F(XmlExport, AFailureLeavesNoFileUnderTheNameAndKeepsTheEarlierOne) {
    open();
    fixture::TempDir dir("qrvxmlx");
    const std::string target = dir / "12_3E.xml";
    fixture::writeFile(target, "earlier");
    // A bad layout stops the export before the file is opened.
    layout("f_hab08", "12\tNN\t\t523\t\tS999A\t\t\t\t\t\t0F\tC\n");
    EXPECT_EQ(error([&] { xmlrun::writeOnOpenTables(target); }), "Hibás elrendezés tábla: f_hab08 (ssz 12)");
    layout("f_hab08", "10\tNN\t\t523\t\tS523A\t\t\t\t\t\t0F\tC\n");
    // So does one of the employer's sheet 02: no temporary file is made for it.
    layout("f_hab02", "12\tNN\t\t74\t\t\t\tS74C\tS999D\t\t\t0F\tC\n");
    {
        xb::os::FaultFileSystem watched;
        xb::os::setFileSystem(&watched);
        EXPECT_EQ(error([&] { xmlrun::writeOnOpenTables(target); }), "Hibás elrendezés tábla: f_hab02 (ssz 12)");
        xb::os::setFileSystem(nullptr);
        EXPECT_EQ(watched.changes(), 0u);
    }
    layout("f_hab02", "10\tNN\t\t74\t\t\t\tS74C\tS74D\t\t\t0F\tC\n");
    // A failure while writing (the request list not open) gives the file up.
    wa.select(44);
    wa.close();
    EXPECT_NE(error([&] { xmlrun::writeOnOpenTables(target); }), "no error");
    EXPECT_EQ(fixture::readFile(target), "earlier");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(XmlExport, AFullDiskAnIoErrorOrACrashKeepTheEarlierFile) {
    using Fault = xb::os::FaultFileSystem::Fault;
    open();
    struct Case {
        const char* what;
        Fault fault;
        uint64_t at;
    } cases[] = {{"a full disk", Fault::DiskFull, 1}, {"an I/O error", Fault::IoError, 1},
                 {"a crash at the rename", Fault::Crash, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir("qrvxmlx");
        const std::string target = dir / "12_3E.xml";
        fixture::writeFile(target, "earlier");
        xb::os::FaultFileSystem faulty;
        faulty.arm(c.at, c.fault);
        xb::os::setFileSystem(&faulty);
        const std::string msg = error([&] { xmlrun::writeOnOpenTables(target); });
        xb::os::setFileSystem(nullptr);
        EXPECT_NE(msg, "no error");
        EXPECT_EQ(fixture::readFile(target), "earlier");
        // A crash leaves its temporary as a killed process would; every other failure removes it.
        if (c.fault != Fault::Crash) {
            EXPECT_EQ(dir.names(), std::vector<std::string>{"12_3E.xml"});
        }
    }
    // A process killed during the write leaves its temporary; the next run on this workstation
    // clears it and puts the whole new file in place.
    fixture::TempDir dir("qrvxmlk");
    const std::string target = dir / "12_3E.xml";
    fixture::writeFile(target, "earlier");
    const pid_t child = ::fork();
    if (child == 0) {
        // A first run elsewhere settles what a run writes before its file (the tables' own
        // files), so that the crash falls on the temporary.
        {
            fixture::TempDir other("qrvxmlo");
            error([&] { xmlrun::writeOnOpenTables(other / "12_3E.xml"); });
        }
        xb::os::FaultFileSystem faulty;
        faulty.arm(2, Fault::Crash);  // the first write into the temporary
        xb::os::setFileSystem(&faulty);
        error([&] { xmlrun::writeOnOpenTables(target); });
        ::_exit(faulty.crashed() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fixture::readFile(target), "earlier");
    EXPECT_EQ(dir.names().size(), 2u);
    EXPECT_EQ(error([&] { xmlrun::writeOnOpenTables(target); }), "no error");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"12_3E.xml"});
    EXPECT_NE(fixture::readFile(target), "earlier");
}

// Fifty employees with random pages of sheets 04, 06 and 08 and names holding accents, "&",
// "<" and "ł": every form valid, no identifier twice in a form, one form per hav record, and
// every name read back as it stands in dolgozo.
TEST_F(XmlExport, AGeneratedMonthOfFiftyEmployees) {
    uint64_t s = 20220301;
    auto next = [&](int n) {
        s = s * 48271 % 2147483647;
        return static_cast<int>(s % static_cast<uint64_t>(n));
    };
    const char* surnames[] = {"ÁRVAI", "KISS", "ŐRI", "SZŰCS", "NAGY"};
    const char* given[] = {"ŁUKASZ", "& FIA", "<BT> ANNA", "ÉVA", "ÜLLŐ ÖDÖN"};
    std::string dolgozo = "ADOSZAM\tNEV\tAMIN_NY\tTB_MV\n", hav = "ADOSZAM\tNEV\tHONAP\tJELLEG\n";
    std::vector<std::string> p04, p06, p08, names;
    for (int i = 0; i < 50; ++i) {
        const std::string id = std::to_string(8000000000LL + i * 7919);
        const std::string nev = std::string(surnames[next(5)]) + " " + given[next(5)];
        names.push_back(nev);
        dolgozo += id + "\t" + xb::cp852::toUtf8(nev) + "\t" + (next(2) ? "46" : "20") + "\tN\n";
        hav += id + "\tX\t03\tE \n";
        const std::string head = id + "\tX\t03\tE \t2022030";
        for (int k = 0, n = 1 + next(2); k < n; ++k) p04.push_back(head + std::to_string(k + 1) + "\t\t0\t" + std::to_string(100 + next(900)));
        for (int k = 0, n = next(4); k < n; ++k) p06.push_back(head + std::to_string(k + 1) + "\t\t0\t8444444444\t");
        for (int k = 0, n = next(3); k < n; ++k)
            p08.push_back(head + std::to_string(k + 1) + "\t\t1\t1 20 000000000\t" + std::to_string(1 + next(160)));
    }
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo", dolgozo);
    fixture::makeTableTsv(year("1/hav.dbf"), "hav", hav);
    for (const char* t : {"hav04", "hav06", "hav08"}) fixture::makeTable(year(std::string("1/") + t + ".dbf"), t);
    pages("hav04", "S300D", p04);
    pages("hav06", "S350B\tS350E", p06);
    pages("hav08", "ALKMIN\tS523A", p08);
    open();
    fixture::TempDir dir("qrvxmlx");
    EXPECT_EQ(xmlrun::writeOnOpenTables(dir / "r.xml"), 50);
    const std::string bytes = fixture::readFile(dir / "r.xml");
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(count(bytes, "<nyomtatvanyazonosito>2208M<"), 50);
    EXPECT_GT(count(bytes, "0B0002C0300DA"), 0);  // second pages of each sheet were written
    EXPECT_GT(count(bytes, "0D0002C0350BA"), 0);
    EXPECT_GT(count(bytes, "0F0002C0523AA"), 0);
    EXPECT_EQ(returnread::compareWithTables(bytes), std::vector<std::string>{});
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string xpath =
            "(//*[local-name()='munkavallalo'])[" + std::to_string(i + 1) + "]/*[local-name()='nev']";
        EXPECT_EQ(xb::cp852::fromUtf8(xmlcheck::text(bytes, xpath)), names[i]) << i;
    }
}
