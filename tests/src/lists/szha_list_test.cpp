// The SZHA allowance check list against hand-written golden text, its selection case by case,
// its screen's refusals, and the company's copy of the code table it refreshes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "tests/src/lists/return_check_fixture.h"

using returntest::ReturnCheckTest;

namespace {

class SzhaList : public ReturnCheckTest {
protected:
    // The eight fields in turn (ho1, ho2, mh1, mh2, dg1, dg2, kt1, kt2): "" takes the default,
    // a text is typed and the field left (one typed full moves on by itself); then the run
    // confirmed and the viewer left. jar begins with a blank work place, which the check
    // refuses: mh1 is "M1" unless given.
    void run(std::vector<std::string> fields = {}) {
        static const int widths[] = {2, 2, 6, 6, 11, 11, 2, 2};
        fields.resize(8);
        if (fields[2].empty()) fields[2] = "M1";
        for (size_t i = 0; i < fields.size(); ++i) {
            term.type(fields[i]);
            if (static_cast<int>(fields[i].size()) < widths[i]) term.key(xb::K_ENTER);
        }
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::szheli();
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
    // The personnel numbers of the printed entries, in print order.
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        const std::string text = workFile();
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            if (text.compare(at, 4, "0000") == 0) out.push_back(text.substr(at, 5));
        }
        return out;
    }
};

TEST_F(SzhaList, TheDefaults) {
    // The blank work place the defaults propose is refused: the cursor stays for "M1". The
    // company had no copy of the code table: it has one now.
    ASSERT_FALSE(std::filesystem::exists(company("help.dbf")));
    run();
    EXPECT_EQ(fixture::readTable(company("help.dbf")).size(), 3u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("szheli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "SZHAElis");
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(SzhaList, TheSelection) {
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        std::vector<std::string> printed;
    };
    const std::vector<Case> cases = {
        {"defaults", {}, {"00001", "00003"}},
        // Types by value: "17" keeps 00001's, "1 " to "7 " only 00003's 07.
        {"type 17", {"", "", "", "", "", "", "17", "17"}, {"00001"}},
        {"types 1 to 7", {"", "", "", "", "", "", "1 ", "7 "}, {"00003"}},
        // A from above its to selects nothing.
        {"types backwards", {"", "", "", "", "", "", "29", "01"}, {}},
        {"months backwards", {"4", "3"}, {}},
        // Months by value, in work-place and number order: 00001's April and March in M1,
        // 00002's February (his second February payment has szhak27 0 beside an szhak07 and
        // is not printed) and 00003's March in M2; January's result has no allowance.
        {"months 1 to 4", {"1", "4"}, {"00001", "00001", "00002", "00003"}},
        // Employees as texts.
        {"employee 00003", {"", "", "", "", "00003", "00003"}, {"00003"}},
        // The walk ends past the last work place.
        {"work place M1", {"", "", "", "M1"}, {"00001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.fields);
        EXPECT_EQ(entries(), c.printed);
    }
}

TEST_F(SzhaList, NothingSelectedPrintsTheZeroTotalsAlone) {
    run({"", "", "", "", "", "", "29", "01"});
    const std::string text = workFile();
    EXPECT_EQ(text.find("SZHA kedvezm"), std::string::npos);
    EXPECT_NE(text.find("Összesen"), std::string::npos);
}

TEST_F(SzhaList, TheCompanyCopyOfTheCodeTableIsRefreshed) {
    // A stale copy with an index of its own; afterwards the year's records.
    tsv(company("help.dbf"), "help", "TIPUS\tKOD\tNEV\nZ\t99\tRégi\n");
    fixture::writeFile(company("help.ntx"), "stale");
    run();
    const std::vector<fixture::Row> got = fixture::readTable(company("help.dbf"));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text("KOD"), "17");
    EXPECT_EQ(got[2].text("TIPUS"), "2");
    EXPECT_FALSE(std::filesystem::exists(company("help.ntx")));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("szheli.txt", "defaults"), "CP852", "\r\n"));
}

TEST_F(SzhaList, EscPrintsNothing) {
    const std::string work = inst.dir("2022/" + quorvel::listWorkFile());
    std::filesystem::remove(work);
    term.key(xb::K_ESC);
    quorvel::szheli();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace

namespace {

TEST_F(SzhaList, EachPageNamesTheWorkPlaceOfItsFirstEntry) {
    // Forty March results in M1 for 00001 and forty in M2 for 00003: several pages, one of
    // them going on from M1 into M2 under M1's header.
    std::string more = "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tSZOCHOZALP\tSZOCHOZADO\tSZHAK27\tSZHAKTIP\tSZHA_KSZAZ\n";
    for (int i = 0; i < 40; ++i) more += "00001\tKovács Ödön\t 3\t20220408\tM1\t1000\t130\t100\t17\t50\n";
    for (int i = 0; i < 40; ++i) more += "00003\tŐri Tamás\t 3\t20220408\tM2\t1000\t130\t100\t07\t100\n";
    fixture::appendTsv(company("jar.dbf"), xb::cp852::toUtf8(more));
    run();
    const std::string text = workFile();
    struct Page {
        std::string workPlace;
        std::vector<std::string> entries;
    };
    std::vector<Page> pages;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.compare(0, 16, "Munkahely     : ") == 0) pages.push_back({xb::rtrim(line.substr(16, 20)), {}});
        if (line.compare(0, 4, "0000") == 0 && !pages.empty()) pages.back().entries.push_back(line.substr(0, 5));
    }
    ASSERT_GE(pages.size(), 3u);
    bool mixed = false;
    for (const Page& p : pages) {
        ASSERT_FALSE(p.entries.empty());
        EXPECT_EQ(p.workPlace, p.entries.front() == "00001" ? "Iroda" : "Műhely");
        if (p.entries.front() == "00001" && p.entries.back() == "00003") mixed = true;
    }
    EXPECT_TRUE(mixed);
    size_t printed = 0;
    for (const Page& p : pages) printed += p.entries.size();
    EXPECT_EQ(printed, 82u);
}

}  // namespace

namespace {

TEST_F(SzhaList, AMissingTypeNameOrEmployeePrintsBlank) {
    // 00009 is not in dolgozo and type 05 has no "Z" entry: blank number, name and type name;
    // the line and its amounts print all the same. The employee range, which the check keeps
    // to known employees, is taken to 00010.
    fixture::appendTsv(company("dolgozo.dbf"), xb::cp852::toUtf8("TORZSSZAM\tNEV\n00010\tVass Anna\n"));
    fixture::appendTsv(company("jar.dbf"),
                       xb::cp852::toUtf8("TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tSZOCHOZALP\tSZOCHOZADO\tSZHAK27\tSZHAKTIP\n"
                                         "00009\tKiss Béla\t 3\t20220408\tM2\t1000\t130\t100\t05\n"));
    run({"", "", "", "", "", "00010"});
    const std::string text = workFile();
    const std::string entry = std::string(36, ' ') + "05" + std::string(22, ' ') + "  0  % -os\r\n" +
                              std::string(39, ' ') + "      1000" + " " + "      130" + " " + "    100" + " " + "       30\r\n";
    EXPECT_NE(text.find("\r\n" + entry), std::string::npos) << golden::readable(text, "CP852", "\r\n");
}

}  // namespace
