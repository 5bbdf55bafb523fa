// The notifications 22T1041 and 22T1042E by key scripts: the golden files, the file names
// (typed, trimmed, proposed, blank, with "E", and a path refused), Esc and "Nem" writing
// nothing, an unknown or blank number, the closing window, and the file kept whole through
// a full disk, an I/O error and a process killed while writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/cp852.h"
#include "tests/src/yearend/annual_xml_fixture.h"

namespace annualxmltest {
namespace {

class Notifications : public AnnualXmlTest {
protected:
    void SetUp() override {
        AnnualXmlTest::SetUp();
        golden::makeTables(golden::load("yearend/notification_22t1041.golden"), company(""),
                           {"kparam", "dolgozo"});
    }
    // The file read back, compared with its golden section and the schema.
    void expectGolden(const std::string& name, const std::string& golden, const std::string& section) {
        ASSERT_EQ(apeh(), std::vector<std::string>{name});
        const std::string bytes = file(name);
        EXPECT_TRUE(golden::sameAs(bytes, expected(golden, section), "WINDOWS-1250", "\r\n"));
        EXPECT_EQ(xmlcheck::schemaProblems(bytes), "");
    }
};

TEST_F(Notifications, TheTwoEmployeesOf22T1041MatchTheirGoldens) {
    const struct {
        const char* number;
        const char* section;
    } cases[] = {{"1", "employee1"}, {"2", "employee2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::filesystem::remove_all(inst.dir("2022/apeh"));
        back.shots.clear();
        dialog(c.number);
        quorvel::bev_41();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        expectGolden(std::string(c.number) + ".xml", "notification_22t1041.golden", c.section);
    }
    // What a reader of the file gets: the accented letters and "&" as they were typed.
    const std::string bytes = file("2.xml");
    EXPECT_EQ(xb::cp852::fromUtf8(xmlcheck::text(bytes, "//*[local-name()='adozo']/*[local-name()='nev']")),
              "Kis & Társa Kft.");
    EXPECT_EQ(xb::cp852::fromUtf8(xmlcheck::text(bytes, "//*[local-name()='mezo'][@eazon='0A0001E012A']")), "Fő");
    // Nothing is written to a table.
    EXPECT_EQ(fixture::readTable(company("dolgozo.dbf")).size(), 4u);
}

TEST_F(Notifications, TheDialogAndTheClosingWindowOf22T1041) {
    dialog("1");
    quorvel::bev_41();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string texts[] = {"Segédlet a 22T1041 kitöltéséhez", "Dolgozó   (v) :", "Fájlnév       :",
                                 "  XML készítés indulhat  ?  ",
                                 "Az XML fájl elkészült.", "Fájlnév : " + inst.shown("2022/apeh/1.xml"),
                                 "             xxxxx: a dolgozó törzsszáma  ",
                                 "    menüpontban a munkakör nevét ki kell tölteni!!!!!!!!!!!!!!!!",
                                 "2./ Az ÁNYK programban az Ellenőrzés menüpontban az", " Kilépés [ESC] "};
    for (const std::string& text : texts) EXPECT_TRUE(sawText(text)) << text;
    expectWindowColours({{3, 14}, {9, 30}, {12, 30}, {12, 39}});
    // The employee's name shown after the field once the number was found.
    EXPECT_TRUE(sawText("Kovács Éva Mária"));
}

TEST_F(Notifications, The22T1042EFilesMatchTheirGoldens) {
    const struct {
        const char* number;
        std::function<void(xb::HeadlessBackend&)> fields;  // the first day and the working days
        const char* section;
    } cases[] = {
        {"1", [](xb::HeadlessBackend& t) { t.key(xb::K_ENTER).key(xb::K_ENTER); }, "defaults"},
        {"1", [](xb::HeadlessBackend& t) { t.type("20220701").key(xb::K_ENTER).type("0").key(xb::K_ENTER); }, "zero"},
        {"1",
         [](xb::HeadlessBackend& t) { t.key(xb::ctrlKey('Y')).key(xb::K_ENTER).type("999").key(xb::K_ENTER); },
         "most"},
        {"3", [](xb::HeadlessBackend& t) { t.key(xb::K_ENTER).key(xb::K_ENTER); }, "ampersand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        std::filesystem::remove_all(inst.dir("2022/apeh"));
        back.shots.clear();
        term.type(c.number).key(xb::K_ENTER);
        term.key(xb::K_ENTER);  // the file name as proposed
        c.fields(term);
        term.key(xb::K_ENTER).key('x');
        quorvel::bev_42();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        expectGolden(std::string(c.number) + "E.xml", "notification_22t1042e.golden", c.section);
    }
    const std::string texts[] = {"Segédlet a 22T1042E kitöltéséhez", "Foglalkoztatás kezdete       :",
                                 "Foglalkoztatás m.napok száma :", "Fájlnév : " + inst.shown("2022/apeh/3E.xml")};
    for (const std::string& text : texts) EXPECT_TRUE(sawText(text)) << text;
}

// The working days are whole numbers 0 to 999: a minus sign typed is refused at the field, so
// every count written has its three digits.
TEST_F(Notifications, ANegativeCountOfDaysIsRefused) {
    term.type("1").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::ctrlKey('Y')).type("-5").key(xb::K_ENTER);
    term.key(xb::K_HOME).key(xb::ctrlKey('Y')).type("7").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key('x');
    quorvel::bev_42();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    ASSERT_EQ(apeh(), std::vector<std::string>{"1E.xml"});
    EXPECT_EQ(xmlcheck::text(file("1E.xml"), "//*[local-name()='mezo'][@eazon='0B0001D0009AA']"), "007");
}

// The typed name is trimmed and ".xml" appended (22T1042E puts "E" before it); the proposal
// is the first 8 characters of the number; a cleared name still gives ".xml".
TEST_F(Notifications, TheFileNames) {
    const struct {
        bool e;
        const char* number;
        const char* typed;  // "" keeps the proposal, "-" clears it
        const char* file;
    } cases[] = {
        {false, "1", "123", "123.xml"},         {false, "1", "  ab  ", "ab.xml"},
        {false, "123456789", "", "12345678.xml"}, {false, "1", "-", ".xml"},
        {true, "1", "123", "123E.xml"},          {true, "1", "a b", "a bE.xml"},
        {true, "1", "-", "E.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::filesystem::remove_all(inst.dir("2022/apeh"));
        term.type(c.number).key(xb::K_ENTER);
        fileName(c.typed);
        if (c.e) term.key(xb::K_ENTER).key(xb::K_ENTER);
        term.key(xb::K_ENTER).key('x');
        c.e ? quorvel::bev_42() : quorvel::bev_41();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_EQ(apeh(), std::vector<std::string>{c.file});
        EXPECT_EQ(xmlcheck::schemaProblems(file(c.file)), "");
    }
}

// A name holding "\", "/" or ":" would place the file outside APEH: refused at the field,
// and the name typed again is taken. (The file name was not tested before.)
TEST_F(Notifications, ANameWithAPathIsRefusedAtTheField) {
    for (const char* bad : {"a\\b", "../x", "c:x"}) {
        SCOPED_TRACE(bad);
        std::filesystem::remove_all(inst.dir("2022/apeh"));
        back.shots.clear();
        term.type("1").key(xb::K_ENTER);
        term.key(xb::ctrlKey('Y')).type(bad).key(xb::K_ENTER);
        term.key(' ');  // the message
        term.key(xb::K_HOME).key(xb::ctrlKey('Y')).type("ok").key(xb::K_ENTER);
        term.key(xb::K_ENTER).key('x');
        quorvel::bev_41();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("Hibás fájlnév!"));
        EXPECT_EQ(apeh(), std::vector<std::string>{"ok.xml"});
    }
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/x")));
    EXPECT_FALSE(std::filesystem::exists(inst.dir("x")));
}

// Esc in the number field still asks for the file name; Esc there, "Nem", Esc in the box, an
// unknown number and a blank one write nothing and show no closing window. A blank number
// finds nobody (a seek with the empty key stood on the first employee).
TEST_F(Notifications, NothingIsWrittenWhenTheRunIsLeftOrTheEmployeeIsMissing) {
    const struct {
        const char* what;
        std::function<void(xb::HeadlessBackend&)> keys;
        bool asked;  // the confirmation shown
    } cases[] = {
        {"Esc, Esc", [](xb::HeadlessBackend& t) { t.key(xb::K_ESC).key(xb::K_ESC); }, false},
        {"Nem", [](xb::HeadlessBackend& t) { t.type("1").key(xb::K_ENTER).key(xb::K_ENTER).keys({xb::K_RIGHT, xb::K_ENTER}); }, true},
        {"Esc in the box", [](xb::HeadlessBackend& t) { t.type("1").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC); }, true},
        {"blank number", [](xb::HeadlessBackend& t) { t.key(xb::K_ESC).type("ab").key(xb::K_ENTER).key(xb::K_ENTER); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        back.shots.clear();
        c.keys(term);
        quorvel::bev_41();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("Fájlnév       :"));
        EXPECT_EQ(sawText("  XML készítés indulhat  ?  "), c.asked);
        EXPECT_FALSE(sawText("Az XML fájl elkészült."));
        EXPECT_EQ(apeh(), std::vector<std::string>{});
        // Every table closed.
        EXPECT_EQ(wa.areaOf("dolgozo"), 0);
        EXPECT_EQ(wa.areaOf("kparam"), 0);
    }
}

// A full disk, an I/O error and a crash at the first writes or changes: the earlier file whole
// and no closing window; the temporary a killed process left is gone after the next run.
TEST_F(Notifications, AFailingWriteKeepsTheEarlierFile) {
    using Fault = xb::os::FaultFileSystem::Fault;
    // A first run builds the employee table's name index, so the faults meet the file alone.
    dialog("1");
    quorvel::bev_41();
    ASSERT_EQ(term.scriptLeft(), 0u);
    fixture::writeFile(inst.dir("2022/apeh/1.xml"), "earlier");
    fixture::writeFile(inst.dir("2022/apeh/1E.xml"), "earlier");
    const struct {
        Fault fault;
        uint64_t at;
    } cases[] = {{Fault::DiskFull, 1}, {Fault::IoError, 1}, {Fault::Crash, 1}, {Fault::Crash, 2}, {Fault::Crash, 3}};
    for (bool e : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(e) + " " + std::to_string(static_cast<uint64_t>(c.fault) * 10 + c.at));
            fixture::Peer writer([&] {
                back.shots.clear();
                term.type("1").key(xb::K_ENTER).key(xb::K_ENTER);
                if (e) term.key(xb::K_ENTER).key(xb::K_ENTER);
                term.key(xb::K_ENTER).key(' ').key(' ');
                xb::os::FaultFileSystem faulty;
                faulty.arm(c.at, c.fault);
                xb::os::setFileSystem(&faulty);
                e ? quorvel::bev_42() : quorvel::bev_41();
                xb::os::setFileSystem(nullptr);
                // 0: a failure said so and no closing window came.
                return sawText("Az XML fájl elkészült.") ? 1 : 0;
            });
            EXPECT_EQ(writer.finish(), 0);
            EXPECT_EQ(fixture::readFile(inst.dir(e ? "2022/apeh/1E.xml" : "2022/apeh/1.xml")), "earlier");
        }
    }
    dialog("1");
    quorvel::bev_41();
    term.type("1").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).key('x');
    quorvel::bev_42();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(apeh(), (std::vector<std::string>{"1.xml", "1E.xml"}));
    EXPECT_EQ(xmlcheck::schemaProblems(file("1.xml")), "");
    EXPECT_EQ(xmlcheck::schemaProblems(file("1E.xml")), "");
}

// Another workstation holding dolgozo, or kparam exclusively: "File foglalt ", no dialog and
// no file, for both notifications.
TEST_F(Notifications, AnotherWorkstationHoldingATable) {
    for (bool e : {false, true}) {
        for (const char* table : {"dolgozo", "kparam"}) {
            SCOPED_TRACE(std::string(table) + (e ? " 22T1042E" : " 22T1041"));
            fixture::Peer peer(fixture::holding(company(std::string(table) + ".dbf"), true));
            ASSERT_EQ(peer.receive(), '.');
            back.shots.clear();
            // dolgozo: NET_USE's five tries; kparam is opened once, without retries.
            if (std::string(table) == "dolgozo") term.timeout(5);
            term.key(' ');
            e ? quorvel::bev_42() : quorvel::bev_41();
            EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
            EXPECT_TRUE(sawText("File foglalt "));
            EXPECT_FALSE(sawText("Dolgozó   (v) :"));
            EXPECT_EQ(apeh(), std::vector<std::string>{});
        }
    }
}

// APEH standing as a file: the failure and its reason, no closing window, the file untouched.
TEST_F(Notifications, AFailureShowsItsReason) {
    fixture::writeFile(inst.dir("2022/apeh"), "a file");
    dialog("1", "", xb::K_ENTER, false);
    term.key(' ');
    quorvel::bev_41();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("Az XML fájl nem készült el!"));
    EXPECT_TRUE(sawText("Az APEH nem könyvtár"));
    EXPECT_FALSE(sawText("Az XML fájl elkészült."));
    EXPECT_EQ(fixture::readFile(inst.dir("2022/apeh")), "a file");
    // The file's place, shown while it is written.
    EXPECT_TRUE(sawText("Fájl:" + inst.shown("2022/apeh/1.xml", 34)));
}

}  // namespace
}  // namespace annualxmltest
