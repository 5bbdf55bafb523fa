// The return file run through the headless screen with key scripts: the parameter form, the
// confirmation, the file in APEH of the year directory read back by libxml2 against the
// schema, the information window, and the runs that write nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/memvar/memvar.h"
#include "platform/text/cp852.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/return_util.h"
#include "support/presented_screen.h"
#include "support/xml_check.h"
#include "tests/src/monthly_return/xml/xml_return_fixture.h"
#include "xml_schema_helper.h"

using namespace correction_test;

namespace {

class XmlRun : public XmlReturnTest {
protected:
    void SetUp() override {
        XmlReturnTest::SetUp();
        writeSmallReturn("Kovács & Társa", "TARTC2\tTBKIFH\tTARSAS\tEVAZON\nNI\tN\tI\t8999999999\n");
        xb::os::setDefaultDirectory("");
    }
    void TearDown() override {
        xb::os::setDefaultDirectory("");
        XmlReturnTest::TearDown();
    }

    // Month "3", kind "e", the file code as proposed, the header form left with Esc, then the
    // answer at the confirmation and a key for the information window.
    void dialogue(int answer) {
        term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key(answer).key('x');
    }
    std::vector<std::string> apeh() const {
        std::vector<std::string> v;
        const std::string dir = year("apeh");
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    static int count(const std::string& s, const std::string& what) {
        int n = 0;
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(XmlRun, AConfirmedRunWritesTheFileAndSaysHowToImportIt) {
    dialogue(xb::K_ENTER);
    quorvel::hav_xml();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_EQ(apeh(), std::vector<std::string>{"1_3E.xml"});
    const std::string bytes = fixture::readFile(year("apeh/1_3E.xml"));
    EXPECT_EQ(xmlcheck::problems(bytes), "");
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(count(bytes, "<nyomtatvanyazonosito>2208M<"), 2);
    EXPECT_EQ(var("who"), "03");
    EXPECT_TRUE(sawText("Havi bevallás paraméterei:"));
    const std::string onDisk = inst.root().substr(inst.root().find_last_of('/') + 1) + "/2022/apeh/1_3E.xml";
    // Beside the progress the name keeps its end within the 30 columns to the frame.
    EXPECT_TRUE(sawText("Fájl:" + (onDisk.size() <= 30 ? onDisk : "..." + onDisk.substr(onDisk.size() - 27))));
    EXPECT_TRUE(sawText("Fájlnév: " + onDisk));
    EXPECT_TRUE(sawText("Indulhat az adatszolgáltatás?"));
    // The last progress line stays under the window, which restores the screen; the counter
    // is 2 for the second hav record.
    EXPECT_EQ(term.text(10, 12, 53), "Kérem várjon! 8111111111 KOVACS ANNA" + std::string(14, ' ') + "  2");
    for (const char* row : {"Az adatszolgáltatás fájl elkészült.",
                            "             xxxxx: a cég azonosítója (1_)",
                            "             hh   : az adatszolgáltatás hónapszáma(3)",
                            "             j    : az adatszolgáltatás jellege (E)",
                            "3./ Ellenőrzés után a jó fájlt el kell küldeni az NAV-nak", " Kilépés [ESC] "})
        EXPECT_TRUE(sawText(row)) << row;
    // The window's text stays inside its frame: both sides stand on every row.
    const std::string frame = xb::getVar("VASTAG").str();
    int seen = 0;
    for (const std::string& shot : back.shots) {
        if (fixture::shotText(shot, 2, 4, 35) != "Az adatszolgáltatás fájl elkészült.") continue;
        ++seen;
        for (int row = 2; row < 21; ++row) {
            EXPECT_EQ(fixture::shotText(shot, row, 0, 1), frame.substr(7, 1)) << row;
            EXPECT_EQ(fixture::shotText(shot, row, 79, 1), frame.substr(3, 1)) << row;
        }
        EXPECT_EQ(fixture::shotText(shot, 13, 4, 35), "Az ellenőrzés és titkosítás menete:");
    }
    EXPECT_GT(seen, 0);
    // A business association's sole-proprietor identifier is blanked on every run.
    EXPECT_EQ(rows("kparam").front().text("EVAZON"), "");
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

// The progress window is on the terminal from the start of the writing to its end, over the
// parameter form's frame with the header form and the confirmation gone: looked at when the
// first layout is read, when the file is begun and when the whole file is put in place.
TEST_F(XmlRun, TheProgressWindowStandsOnTheTerminalForTheWholeWriting) {
    fixture::PresentedScreen terminal;
    fixture::FileWatch watch;
    std::vector<std::pair<std::string, std::string>> points;  // where, the terminal's image
    bool begun = false;
    watch.onOpen = [&](const std::string& path, xb::os::OpenMode mode) {
        const std::string name = fixture::lowerFileName(path);
        if (points.empty() && name == "f_hab01.dbf") points.emplace_back("the first layout", terminal.image());
        if (!begun && mode == xb::os::OpenMode::Create && name.rfind("1_3e.xml", 0) == 0) {
            begun = true;
            points.emplace_back("the file begun", terminal.image());
        }
    };
    watch.onRename = [&](const std::string&, const std::string& to) {
        if (fixture::lowerFileName(to) == "1_3e.xml") points.emplace_back("the file in place", terminal.image());
    };
    dialogue(xb::K_ENTER);
    quorvel::hav_xml();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_EQ(apeh(), std::vector<std::string>{"1_3E.xml"});
    ASSERT_EQ(points.size(), 3u);
    const std::string frame = xb::getVar("SIMA").str();
    for (const auto& [where, image] : points) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(fixture::shotText(image, 1, 6, 26), "Havi bevallás paraméterei:");
        EXPECT_EQ(fixture::shotText(image, 10, 12, 14), "Kérem várjon! ");
        EXPECT_EQ(fixture::shotText(image, 9, 10, 1), frame.substr(0, 1));
        EXPECT_EQ(fixture::shotText(image, 11, 70, 1), frame.substr(4, 1));
        // Inside the parameter form's frame nothing but the window is left.
        for (int row = 2; row <= 22; ++row) {
            if (row >= 9 && row <= 11) continue;
            EXPECT_EQ(fixture::shotText(image, row, 6, 69), std::string(69, ' ')) << row;
        }
        EXPECT_FALSE(fixture::shown({image}, "Vonalkód:"));
        EXPECT_FALSE(fixture::shown({image}, "Indulhat az adatszolgáltatás?"));
    }
    // Before the first employee the window says only to wait.
    EXPECT_EQ(fixture::shotText(points.front().second, 10, 12, 58), "Kérem várjon! " + std::string(44, ' '));
}

// Esc on the parameter form goes on with the values as they stand: the month left blank
// names the file with month 0, `who` becomes "00" and the period is empty.
TEST_F(XmlRun, EscOnTheParameterFormGoesOnWithMonthZero) {
    term.key(xb::K_ESC).key(xb::K_ESC).key(xb::K_ENTER).key('x');
    quorvel::hav_xml();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_EQ(apeh(), std::vector<std::string>{"1_0E.xml"});
    EXPECT_EQ(var("who"), "00");
    const std::string bytes = fixture::readFile(year("apeh/1_0E.xml"));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_NE(bytes.find("<tol>        </tol>"), std::string::npos);
    EXPECT_TRUE(sawText("             hh   : az adatszolgáltatás hónapszáma(0)"));
}

TEST_F(XmlRun, NoAtTheConfirmationWritesNothingButPacksTheReturn) {
    std::filesystem::create_directories(year("apeh"));
    fixture::writeFile(year("apeh/1_3E.xml"), "earlier");
    fixture::appendTsv(year("1/hav.dbf"), "ADOSZAM\tHONAP\tJELLEG\n8444444444\t03\tE \n");
    {
        auto t = xb::Table::open(year("1/hav.dbf"), {true, false});
        t->goTo(t->recCount());
        t->deleteRecord();
    }
    dialogue(xb::K_ESC);
    quorvel::hav_xml();
    EXPECT_EQ(fixture::readFile(year("apeh/1_3E.xml")), "earlier");
    EXPECT_EQ(apeh(), std::vector<std::string>{"1_3E.xml"});
    EXPECT_EQ(rows("hav").size(), 4u);  // the deleted record is gone for good
    EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
    EXPECT_EQ(var("who"), "03");
}

TEST_F(XmlRun, ABadLayoutSaysTheFileWasNotMadeAndKeepsTheEarlierOne) {
    std::filesystem::create_directories(year("apeh"));
    fixture::writeFile(year("apeh/1_3E.xml"), "earlier");
    layout("f_hab08", "12\tNN\t\t523\t\tS999A\t\t\t\t\t\t0F\tC\n");
    term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC);
    term.key(xb::K_ENTER).key(xb::K_ENTER);
    quorvel::hav_xml();
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl nem készült el!"));
    EXPECT_TRUE(sawText("Hibás elrendezés tábla: f_hab08 (ssz 12)"));
    EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
    EXPECT_EQ(fixture::readFile(year("apeh/1_3E.xml")), "earlier");
    EXPECT_EQ(apeh(), std::vector<std::string>{"1_3E.xml"});
}

// A sheet table or, for kind "E", the request list held by another workstation.
TEST_F(XmlRun, ASheetTableHeldElsewhereGivesFileFoglaltAndNoFile) {
    for (const char* held : {"1/hav08.dbf", "1/hav0103.dbf"}) {
        SCOPED_TRACE(held);
        back.shots.clear();
        fixture::Peer peer(fixture::holding(year(held), false));
        ASSERT_EQ(peer.receive(), '.');
        term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER).type("xxxxxxxxxxxx");
        quorvel::hav_xml();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(apeh(), std::vector<std::string>{});
        EXPECT_FALSE(sawText("Indulhat az adatszolgáltatás?"));
        for (int a = 1; a <= 60; ++a) EXPECT_FALSE(wa.used(a)) << a;
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
}

// The header's counts: personnel numbers equal when trimmed (a "12" first in tax order is not
// the return's "1"), the pension types 3, 7 and 8 with the name, and the producers the
// counting mode gives, among the others.
TEST_F(XmlRun, TheHeaderCountsPrivatePersonsAndThoseBesideAPension) {
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                          "ADOSZAM\tNEV\tTORZSSZAM\tNYSZERELL\n"
                          "8000000012\tKOVACS ANNA\t12\t7\n"
                          "8111111111\tKOVACS ANNA\t1\t0\n"
                          "8222222222\tSZABO BELA\t2\t7\n");
    quorvel::setProducerFormsHook([](char mode, quorvel::XmlReturnOut*, quorvel::RecordView*) { return mode == 'I' ? 2 : 0; });
    dialogue(xb::K_ESC);
    quorvel::hav_xml();
    quorvel::setProducerFormsHook(nullptr);
    EXPECT_EQ(rows("hav00").front().num("DB"), 4);
    EXPECT_EQ(rows("hav00").front().num("DB2"), 1);
}

// A sole-proprietor identifier whose record another workstation holds locked stays as it is.
TEST_F(XmlRun, ALockedCompanyRecordKeepsItsIdentifier) {
    fixture::Peer peer(fixture::lockingRecord(year("1/kparam.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    // The lock is tried for its five seconds, in half-second pauses, before the confirmation.
    term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER).timeout(10).key(xb::K_ESC).key(xb::K_ESC);
    quorvel::hav_xml();
    EXPECT_EQ(term.scriptLeft(), 0u);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(rows("kparam").front().text("EVAZON"), "8999999999");
}

// A self-revision: after the header form the window asks for the due date (today + 15 days
// proposed) and the repeat mark, and the header keeps both for the file.
TEST_F(XmlRun, ASelfRevisionAsksForItsDueDateAndRepeatMark) {
    term.type("3").key(xb::K_ENTER).type("o").key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ENTER).type("x").key(xb::K_ENTER).key('x');
    quorvel::hav_xml();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Önellenőrzés esedékessége               : "));
    EXPECT_TRUE(sawText("Jelölje X-szel az ismételt önellenőrzést: "));
    const fixture::Row h = rows("hav00").front();
    EXPECT_EQ(h["ONELLDAT"].date(), xb::Date::today() + 15);
    EXPECT_EQ(h.text("ISMETELT"), "X");
    EXPECT_EQ(h.text("ONELLENOR"), "X");
    EXPECT_EQ(h.text("HELYESBIT"), "H");
    ASSERT_EQ(apeh(), std::vector<std::string>{"1_3O.xml"});
    const std::string bytes = fixture::readFile(year("apeh/1_3O.xml"));
    EXPECT_EQ(xmlcheck::problems(bytes), "");
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
}

// A month whose preparation began and did not complete is refused by the browser, the summary
// and the return file alike, right after the month is typed.
TEST_F(XmlRun, EveryReaderRefusesAMonthWhosePreparationDidNotComplete) {
    quorvel::returns::markPreparationBegun("3", "E ");
    const std::string refusal = "A bevallás előkészítése nem fejeződött be, ismételje meg!";
    struct Reader {
        const char* name;
        void (*run)();
        int keysAfterKind;  // Enter for the return file's file code
    };
    for (const Reader& r : {Reader{"browser", quorvel::thab, 0}, Reader{"summary", quorvel::hav_ossz, 0},
                            Reader{"return file", quorvel::hav_xml, 1}}) {
        SCOPED_TRACE(r.name);
        back.shots.clear();
        term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER);
        for (int i = 0; i < r.keysAfterKind; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER);  // the refusal's box
        r.run();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText(refusal));
    }
    EXPECT_EQ(apeh(), std::vector<std::string>{});
}
