// The assessment's data files: the main file's columns written out here apart from the
// writer's own table, the dependants' and co-debtors' files and both batch files against the
// hand-written golden file, the framing as bytes, the form's kind, a declined question, the
// counts of the batch files, and the failures that must leave the earlier set whole.
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/entry/settings.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/ui/open_table.h"
#include "src/yearend/assessment_export.h"
#include "src/yearend/yearend.h"
#include "tests/support/golden.h"
#include "tests/support/screens_fixture.h"

namespace {

const char* const kFiles[] = {"1_M29.M29", "1_M294.M29", "1_M295.M29", "asz2.bat", "atn2.bat"};

class AssessmentFiles : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"m29"});
        std::filesystem::create_directories(company(""));
        xb::setVar("cegnevc", xb::Value("Minta & Társa 100% Kft        "));
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        // The tables as the golden file holds them: Anna's settlement, Béla's with only s185c,
        // Cili's with nothing to settle, an employee missing from dolgozo, a correction of
        // Anna's (kind H) and a deleted sheet.
        golden::makeTables(golden::load("yearend/assessment_files.golden"), company(""),
                           {"dolgozo", "m29", "nyilat", "m293"});
        deleteRecord("m293", 4);
        deleteRecord("m29", 6);
        xb::os::setDefaultDirectory("");
        confirmWas = xb::setConfirm(true);
    }
    void TearDown() override {
        xb::setConfirm(confirmWas);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    void deleteRecord(const char* table, uint32_t recno) {
        quorvel::OpenTable t = quorvel::openTable(table, {.exclusive = true, .noIndexes = true});
        t->goTo(recno);
        t->deleteRecord();
    }
    bool confirmWas = false;
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    std::string output(const char* name) const {
        const std::string host = xb::os::findExisting(company(name));
        return host.empty() ? std::string("<none>") : fixture::readFile(host);
    }
    // Esc in the first field (kind "E "), yes, and a key for each of the three counts and the
    // two instruction screens.
    void exportKeys() { term.key(xb::K_ESC).key(xb::K_ENTER).keys({' ', ' ', ' ', ' ', ' '}); }
    static std::vector<std::string> lines(const std::string& data, size_t length) {
        std::vector<std::string> out;
        for (size_t at = 0; at + length <= data.size(); at += length + 2) out.push_back(data.substr(at, length));
        return out;
    }
    const golden::Case expected = golden::load("yearend/assessment_files.golden");
};

// The main file's columns, by its table, for the three lines.
struct Cell {
    size_t col;
    std::string text;
};
const std::string B(size_t n) { return std::string(n, ' '); }
const std::vector<std::vector<Cell>> kMainLines = {
    // Kiss Anna: everything from the employee and the declaration.
    {{0, "08M29 12345678242000001E " + B(11) + "8111111111" "2" "HUN" "dr.   " + B(5)},
     {61, xb::padr("Kiss", 40) + xb::padr("Anna", 40) + xb::padr("Nagy", 40) + xb::padr("Anna", 40)},
     {221, xb::padr("Tóth", 40) + xb::padr("Mária Ilona", 40) + xb::padr("Budapest", 40) + "19800102"},
     {349, "1011" + xb::padr("Budapest", 25) + xb::padr("Fő", 25) + xb::padr("utca", 20) + xb::padr("1.", 44)},
     {467, "00000002" "R1        " "0012" "0000" "1" "111" "1111" "0" " " "20220301" "20220331" "1"},
     {520, B(8) + B(8) + "0" "X" + B(30) + B(10) + " "},
     {658, "00001000000"}, {922, "00001000000"}, {944, "12"}, {1298, "000000-1234"},
     {1848, "00000000000" "00000000500" + std::string(110, '0')}},
    // Nagy Béla: kept for s185c; "mag" is no "MAGYAR"; his tax identifier without its blank.
    {{0, "08M29 12345678242000002E " + B(11) + "8222222222" "1" "mag"},
     {467, "00000000" + B(10) + "0000" "0000" "0" "111" "0000" "0" " " + B(16) + "0" + B(16) + "0" " "},
     {1199, "00000000000" "00000000005"}},
    // Zöld Zoltán: no employee record, no declaration.
    {{0, "08M29 12345678242000003E " + B(11) + B(10) + B(4)},
     {467, "00000000" + B(10) + "0000" "0000" "0" "111" "0000" "0" " "},
     {922, "00000000010"}},
};

TEST_F(AssessmentFiles, TheExportWritesItsThreeFilesAndBothBatchFilesByTheirLayouts) {
    exportKeys();
    quorvel::aszolg2();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("  Indulhat az M29 adatszolgáltatás ?"));
    for (const char* count : {"M29 tétel:   3", "M29/4 Eltartott tétel:   3", "M29/5 - Adóstársak tétel:   1",
                              "M29  tétel:   3", "M294 tétel:   3", "M295 tétel:   1",
                              "az ATN2.BAT használható, melyet a       "})
        EXPECT_TRUE(sawText(count)) << count;
    const std::string rootName = inst.root().substr(inst.root().find_last_of('/') + 1);
    EXPECT_TRUE(sawText("       " + rootName + "/2022/1/asz2"));
    // The line holds 59 characters: a long installation name keeps its end.
    const std::string year = rootName + "/2022/";
    const size_t room = 59 - std::string("       ahol a  után a(z) 1 a cég sorszáma").size();
    EXPECT_TRUE(sawText("       ahol a " + (year.size() <= room ? year : "..." + year.substr(year.size() - (room - 3))) +
                        " után a(z) 1 a cég sorszáma"));

    const std::string main = output("1_M29.M29");
    ASSERT_EQ(main.size(), 3 * 1982u + 1);
    const auto mainLines = lines(main, 1980);
    ASSERT_EQ(mainLines.size(), kMainLines.size());
    for (size_t i = 0; i < mainLines.size(); ++i)
        for (const Cell& c : kMainLines[i])
            EXPECT_EQ(mainLines[i].substr(c.col, c.text.size()), c.text) << "line " << i + 1 << " column " << c.col;
    EXPECT_TRUE(golden::sameAs(output("1_M294.M29"), expected["dependants"], "CP852", "\r\n"));
    EXPECT_TRUE(golden::sameAs(output("1_M295.M29"), expected["co-debtors"], "CP852", "\r\n"));
    EXPECT_TRUE(golden::sameAs(output("asz2.bat"), expected["asz2.bat"], "CP852", "\r\n"));
    EXPECT_TRUE(golden::sameAs(output("atn2.bat"), expected["atn2.bat"], "CP852", "\r\n"));
    // The framing as bytes: each line its length and CR LF, the byte 26 last, no scratch file.
    const struct {
        const char* name;
        size_t length, count;
    } framing[] = {{"1_M29.M29", 1980, 3}, {"1_M294.M29", 329, 3}, {"1_M295.M29", 360, 1}};
    for (const auto& f : framing) {
        const std::string data = output(f.name);
        ASSERT_EQ(data.size(), f.count * (f.length + 2) + 1) << f.name;
        EXPECT_EQ(data[0], '0') << f.name;
        for (size_t i = 0; i < f.count; ++i) EXPECT_EQ(data.substr(i * (f.length + 2) + f.length, 2), "\r\n");
        EXPECT_EQ(data.back(), '\x1A');
    }
    EXPECT_FALSE(std::filesystem::exists(company("xxxx")));
}

TEST_F(AssessmentFiles, TheKindDecidesOnItsFirstCharacterAndNoOrARefusedKindWritesNothing) {
    struct Case {
        std::vector<int> keys;
        bool written;
        const char* kind;  // the first character of the records written
    } cases[] = {
        // A blank kind, another letter: silence. "  Nem  " and Esc at the question: nothing.
        {{xb::K_ENTER, ' ', ' ', xb::K_ENTER}, false, ""},
        {{xb::K_ENTER, 'X', xb::K_ENTER}, false, ""},
        {{xb::K_ESC, xb::K_RIGHT, xb::K_ENTER}, false, ""},
        {{xb::K_ESC, xb::K_ESC}, false, ""},
        // "h" typed is "H": the records of that kind alone.
        {{xb::K_ENTER, 'h', xb::K_ENTER, xb::K_ENTER, ' ', ' ', ' ', ' ', ' '}, true, "H"},
        // A second character is accepted, and the writers' filters compare both: no line.
        {{xb::K_ENTER, 'h', 'q', xb::K_ENTER, xb::K_ENTER, ' ', ' ', ' ', ' ', ' '}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        for (const char* f : kFiles) std::filesystem::remove(company(f));
        back.shots.clear();
        for (int k : c.keys) term.key(k);
        quorvel::aszolg2();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        for (const char* f : kFiles) EXPECT_EQ(output(f) != "<none>", c.written) << f;
        if (c.written && std::string(c.kind).empty()) {
            EXPECT_EQ(output("1_M29.M29"), "\r\n\x1A");
        }
        if (c.written && !std::string(c.kind).empty()) {
            const std::string main = output("1_M29.M29");
            ASSERT_EQ(main.size(), 1982u + 1);
            EXPECT_EQ(main.substr(17, 7), std::string("000001") + c.kind);
            // The correction's own dependants and co-debtor, whatever its cells hold.
            EXPECT_EQ(output("1_M294.M29").size(), 3 * 331u + 1);
            EXPECT_EQ(output("1_M295.M29").size(), 362u + 1);
        }
    }
}

TEST_F(AssessmentFiles, WithNoLineTheBatchFileCopiesNothingAndTenThousandShowsAsStars) {
    tsv("m29", "TORZSSZAM\tNEV\tADOSZAM\tJELLEG\n00000000001\tKiss Anna\t8111111111\tP\n");
    exportKeys();
    quorvel::aszolg2();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(output("1_M29.M29"), "\r\n\x1A");
    EXPECT_TRUE(golden::sameAs(output("asz2.bat"), expected["empty asz2.bat"], "CP852", "\r\n"));
    const std::string atn = output("atn2.bat");
    EXPECT_NE(atn.find("ren   a:1_M295.m29  12345678.08M29XA_0\r\nECHO Vége"), std::string::npos);
    const auto batch = quorvel::assessment::copyBatch({{"M29", "1_m29.m29", 10000, "x"}});
    EXPECT_EQ(batch[3], "ECHO M29  tétel:****");
    EXPECT_EQ(batch[6], "copy   1_m29.m29   a:x");
}

TEST_F(AssessmentFiles, AFailedWriteLeavesTheEarlierSetWholeAndShowsNothingAfterIt) {
    using Fault = xb::os::FaultFileSystem::Fault;
    for (const char* f : kFiles) fixture::writeFile(company(f), std::string("earlier ") + f);
    auto run = [&](uint64_t at) {
        back.shots.clear();
        exportKeys();
        xb::os::FaultFileSystem faulty;
        if (at > 0) faulty.arm(at, Fault::DiskFull);
        xb::os::setFileSystem(&faulty);
        std::string error;
        try {
            quorvel::aszolg2();
        } catch (const xb::Error& e) {
            error = e.message();
        }
        xb::os::setFileSystem(nullptr);
        wa.closeAll();
        while (term.scriptLeft() > 0) xb::keyboard().inkey(0);
        return error;
    };
    std::set<std::string> named;
    for (uint64_t at = 1; at <= 200; ++at) {
        SCOPED_TRACE(at);
        const std::string error = run(at);
        if (error.empty()) break;
        if (error.starts_with("Az adatállomány nem írható: ")) named.insert(error.substr(28));
        for (const char* f : kFiles) EXPECT_EQ(output(f), std::string("earlier ") + f) << error;
    }
    EXPECT_EQ(named, (std::set<std::string>{"1_M29.M29", "1_M294.M29", "1_M295.M29", "asz2.bat", "atn2.bat"}));
    EXPECT_TRUE(golden::sameAs(output("1_M294.M29"), expected["dependants"], "CP852", "\r\n"));
}

TEST_F(AssessmentFiles, TwoSheetsOfOneTaxIdentifierEachTakeItsLinesAndTenSheetsOfDependantsShowAsAStar) {
    // Anna's second sheet under another personnel number; 37 dependant lines: ten sheets.
    tsv("m29",
        "TORZSSZAM\tNEV\tADOSZAM\tJELLEG\tM29SOR\tS25D\n"
        "00000000001\tKiss Anna\t8111111111\tE\t1\t1\n"
        "00000000007\tKiss Anna B\t8111111111\tE\t2\t1\n");
    std::string dependants = "ADOSZAM\tKEDV_HO\tCSALADI\n";
    for (int i = 0; i < 37; ++i) dependants += "8111111111\t1\tGyerek" + std::to_string(i) + "\n";
    tsv("m293", dependants);
    exportKeys();
    quorvel::aszolg2();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto main = lines(output("1_M29.M29"), 1980);
    ASSERT_EQ(main.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Both take the one declaration of the tax identifier: its sheets 03, 05 and 06.
        EXPECT_EQ(main[i].substr(17, 6), i == 0 ? "000001" : "000002");
        EXPECT_EQ(main[i].substr(497, 4), "1*11");
    }
    const auto deps = lines(output("1_M294.M29"), 329);
    ASSERT_EQ(deps.size(), 74u);
    EXPECT_EQ(deps[36].substr(17, 6), "000037");
    EXPECT_EQ(deps[36].substr(124, 9), "000001037");
    EXPECT_EQ(deps[37].substr(17, 6), "000038");
    EXPECT_EQ(deps[37].substr(124, 9), "000002001");
    EXPECT_EQ(deps[37].substr(146, 7), "Gyerek0");
}

TEST_F(AssessmentFiles, ATableHeldElsewhereIsReportedAndNothingIsWritten) {
    for (const char* table : {"nyilat", "m29"}) {
        SCOPED_TRACE(table);
        screens_test::Peer peer(fixture::holding(company(std::string(table) + ".dbf"), true));
        ASSERT_EQ(peer.receive(), '.');
        term.key(xb::K_ESC).key(xb::K_ENTER).timeout(5).key(xb::K_ENTER);
        quorvel::aszolg2();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText("M29 tétel:"));
        for (const char* f : kFiles) EXPECT_EQ(output(f), "<none>") << f;
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        wa.closeAll();
    }
}

}  // namespace
