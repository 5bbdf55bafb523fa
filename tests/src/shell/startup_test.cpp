// The start-up on year directories built by code: the organisation-name prompt, the
// workstation's number, ber21, the start-up indexes, the run settings, the user settings,
// the background, and the orderly end when a start-up table cannot be opened.
#include "shell_fixture.h"

#include <fstream>
#include <iterator>

#include "platform/entry/settings.h"
#include "platform/text/text.h"
#include "src/shell/startup_checks.h"
#include "src/shell/vars.h"

namespace shell_test {
namespace {

using xb::Value;

// Adds helpers that fill and read the terminal table directly. Every test gets its own year
// directory with freshly installed tables, so whatever a test needs in them must be written before
// it calls start().
class StartUp : public ShellTest {
protected:
    // Workstation names in terminal, record by record.
    void fillTerminal(const std::vector<std::string>& names) {
        // Opened the same way as the table that plays the busy one further down, so it has to be
        // closed before the start-up wants it.
        auto t = xb::Table::open(year + "/terminal.dbf", {true, false});
        for (const std::string& n : names) {
            t->appendBlank();
            t->put("nev", Value(n));
        }
        t->close();
    }
    // Gives the names in record order, so index 0 is record 1. The padding of the fixed-width
    // field is trimmed off.
    std::vector<std::string> terminalNames() {
        std::vector<std::string> out;
        auto t = open("terminal");
        for (t->goTop(); !t->eof(); t->skip()) out.push_back(xb::trim(t->get("nev").str()));
        return out;
    }
    // Fits character variables; the numeric and logical ones are read through their own accessors.
    static std::string var(const char* name) { return xb::getVar(name).str(); }
};

TEST_F(StartUp, AFreshInstallationAsksTheOrganisationsNameOnceAndStartsOnTheBackground) {
    // The keys are queued before the start, because start() does not return until the prompt has
    // been answered.
    term.type("Minta Kft").key(xb::K_ENTER);
    start();
    EXPECT_TRUE(snap.showed(12, "Felhasználó cég neve: "));
    // The field is 24 wide: the 9 characters typed are followed by 15 blanks, which is why the
    // variables below are trimmed before comparing.
    EXPECT_EQ(field("param", "D_FNEV"), "Minta Kft               ");
    EXPECT_EQ(xb::trim(var("wdfnev")), "Minta Kft");
    EXPECT_EQ(xb::trim(var("AZONOSITO")), "Minta Kft");
    EXPECT_NE(rowText(0).find("Felhasználó: Minta Kft"), std::string::npos) << rowText(0);
    // Columns 3 to 12 of row 2 must be the double horizontal line of the DOS code page.
    EXPECT_EQ(rowText(2).substr(3, 10), std::string(10, '\xCD'));
    EXPECT_NE(rowText(23).find("Aktuális év:"), std::string::npos);
    EXPECT_EQ(var("terminal"), "1");
    // terminal was installed empty, so this workstation's name became record 1 and its number is
    // "1".
    EXPECT_EQ(terminalNames(), std::vector<std::string>{quorvel::NETNAME()});
    EXPECT_EQ(var("path"), "1");
    // Nothing left in the script means the start-up waited for no fewer keys than were queued.
    EXPECT_EQ(term.scriptLeft(), 0u);

    // The next start goes straight to the background and finds the same record.
    snap.shots.clear();
    // No key is queued this time, so a prompt would have nothing to read. The pictures were
    // cleared first, or the prompt of the first start would still be found below.
    start();
    EXPECT_EQ(var("terminal"), "1");
    EXPECT_EQ(terminalNames().size(), 1u);
    EXPECT_FALSE(snap.showed(12, "Felhasználó cég neve"));
}

// The comparison looks at the beginning of the stored name and respects case: "DeMo BT Kft. és
// társa" asks, while "DEMO BT" and a name led by a blank do not.
TEST_F(StartUp, OnlyThePlaceholderAsWrittenAsksForTheName) {
    struct Case {
        const char* stored;
        bool asks;
    } cases[] = {{"DeMo BT", true}, {"DeMo BT Kft. és társa", true}, {"DEMO BT", false},
                 {"Demo BT", false}, {" DeMo BT", false}, {"Minta Kft", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setParamName(c.stored);
        // The prompt is called here without the rest of the start-up, so the test itself opens
        // param in an area and closes it afterwards.
        wa.select(11);
        ASSERT_TRUE(wa.use("param", {1, "", false}));
        // One Esc is queued in every case. A prompt uses it up, leaving 0; without a prompt it
        // stays, leaving 1, and is drained at the end of the round so that the next case starts
        // with an empty script.
        term.key(xb::K_ESC);
        quorvel::askOrganisationName();
        wa.close();
        EXPECT_EQ(term.scriptLeft(), c.asks ? 0u : 1u);
        // The stored name is the same in both outcomes, since Esc leaves the record as it was.
        EXPECT_EQ(xb::trim(field("param", "D_FNEV")), xb::trim(c.stored));
        while (term.scriptLeft()) xb::keyboard().inkey(0);
    }
}

TEST_F(StartUp, TheNameFieldIsLeftOnlyWithANameAndEscStoresNothing) {
    wa.select(11);
    ASSERT_TRUE(wa.use("param", {1, "", false}));
    // Enter on the empty field and on a blank-led name stays in the field; Esc leaves it.
    term.key(xb::K_ENTER).type(" x").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::askOrganisationName();
    // Both Enters were refused and Esc closed the field; had the first Enter been accepted, the
    // later keys would still be in the script.
    EXPECT_EQ(term.scriptLeft(), 0u);
    wa.close();
    // This is the name the installed table came with, as the test stored none itself.
    EXPECT_EQ(xb::trim(field("param", "D_FNEV")), "DeMo BT");
    EXPECT_EQ(xb::screen().cursor(), 0);

    // Twenty characters fill the field and end the entry (confirmation is not on yet).
    wa.select(11);
    ASSERT_TRUE(wa.use("param", {1, "", false}));
    // No Enter follows the text: the twentieth character is what ends the entry.
    term.type("Huszonkét Betűs Cégn");
    quorvel::askOrganisationName();
    wa.close();
    // Twenty characters typed and four blanks make up the 24 of the field.
    EXPECT_EQ(field("param", "D_FNEV"), "Huszonkét Betűs Cégn    ");
}

TEST_F(StartUp, TheWorkstationNumberIsItsWholeRecordNumber) {
    const std::string me = quorvel::NETNAME();
    std::vector<std::string> others;
    for (int i = 1; i <= 12; ++i) others.push_back("gep" + std::to_string(i));
    // Record 3 is this workstation.
    std::vector<std::string> names = others;
    // Index 2 is record 3. The name is already in the table, so the start-up has to find it and
    // not append another.
    names[2] = me;
    fillTerminal(names);
    // With a real name stored the start asks nothing and needs no keys.
    setParamName("Minta Kft");
    start();
    EXPECT_EQ(xb::getVar("terminal").str(), "3");
}

// Guards against a number cut to one digit: record 13 must give "13", and "3" would make two
// workstations share a number.
TEST_F(StartUp, RecordThirteenIsNotRecordThree) {
    const std::string me = quorvel::NETNAME();
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) names.push_back("gep" + std::to_string(i));
    names.push_back(me);
    fillTerminal(names);
    setParamName("Minta Kft");
    start();
    EXPECT_EQ(xb::getVar("terminal").str(), "13");
}

TEST_F(StartUp, ANewNameIsAppendedAndFoundAgainAndALongerNameNeverMatches) {
    // The first record is this name with a "0" added. It is cut to 29 characters before that, so
    // the result stays within the 30 that NETNAME may have.
    const std::string me = quorvel::NETNAME();
    // A name that begins with this one is another workstation's.
    fillTerminal({me.substr(0, me.size() < 29 ? me.size() : 29) + "0", "masik"});
    setParamName("Minta Kft");
    start();
    // Neither of the two records matches, so the name is appended as record 3.
    EXPECT_EQ(xb::getVar("terminal").str(), "3");
    ASSERT_EQ(terminalNames().size(), 3u);
    EXPECT_EQ(terminalNames()[2], me);
    // A second start must find record 3 again; an append at every start would give 4 and let the
    // table grow.
    start();
    EXPECT_EQ(xb::getVar("terminal").str(), "3");
    EXPECT_EQ(terminalNames().size(), 3u);
    EXPECT_TRUE(fs::exists(year + "/terminal.ntx"));
}

TEST_F(StartUp, Ber21IsMadeFromBerOnlyWhenItIsMissing) {
    // The fixture installs ber21 with the other tables, so it has to be removed to make the
    // start-up build it.
    fs::remove(year + "/ber21.dbf");
    setParamName("Minta Kft");
    start();
    ASSERT_TRUE(fs::exists(year + "/ber21.dbf"));
    // The fields are taken over from ber, but no records.
    EXPECT_EQ(open("ber21")->fields(), open("ber")->fields());
    EXPECT_EQ(open("ber21")->recCount(), 0u);

    // One that is there stays as it is, whatever its fields.
    fs::remove(year + "/ber21.dbf");
    // A structure unlike that of ber, with one record in it, would betray any rebuilding or
    // overwriting.
    xb::Table::create(year + "/ber21.dbf", {{"SAJAT", 'C', 3, 0}});
    {
        auto t = xb::Table::open(year + "/ber21.dbf", {true, false});
        t->appendBlank();
        t->put("SAJAT", Value("abc"));
        t->close();
    }
    start();
    EXPECT_EQ(open("ber21")->fieldCount(), 1);
    EXPECT_EQ(field("ber21", "SAJAT"), "abc");
}

TEST_F(StartUp, TheRunSettingsAndTheRegisterIndexAreInForceAndTheRegisterIsFree) {
    setParamName("Minta Kft");
    {
        // The names go in against the alphabet, so that index order and record order differ.
        auto t = xb::Table::open(year + "/cegek.dbf", {true, false});
        for (const char* n : {"Zeta Kft", "Alfa Bt"}) {
            t->appendBlank();
            t->put("D_CEGNEV", Value(n));
        }
        t->close();
    }
    start();
    // The fixture turned the exclusive default on, so finding it off shows that the start-up
    // changed it.
    EXPECT_FALSE(wa.exclusiveDefault());
    EXPECT_EQ(xb::dateFormat(), "yyyy.mm.dd");
    EXPECT_TRUE(xb::century());
    EXPECT_EQ(xb::screen().cursor(), 0);
    EXPECT_TRUE(xb::tableSettings().deletedHidden);
    EXPECT_TRUE(xb::entrySettings().confirm);
    EXPECT_TRUE(xb::entrySettings().wrap);
    EXPECT_FALSE(xb::entrySettings().scoreboard);
    EXPECT_FALSE(xb::entrySettings().bell);
    EXPECT_EQ(wa.selected(), 1);
    // No table is held while the start-up waits for the user: another workstation could
    // take the register exclusively now.
    for (int a = 1; a <= xb::WorkAreas::kAreas; ++a) EXPECT_FALSE(wa.used(a)) << a;
    auto other = xb::Table::open(year + "/cegek.dbf", {true, false});
    // Uses the index file the start-up made. Through it the top is "Alfa Bt", which is record 2;
    // in record order "Zeta Kft" would come first.
    other->setIndex({year + "/cegek.ntx"});
    other->goTop();
    EXPECT_EQ(xb::trim(other->get("D_CEGNEV").str()), "Alfa Bt");
}

TEST_F(StartUp, EverySharedVariableHasItsStartValue) {
    setParamName("Minta Kft");
    start();
    // Each value also fixes the type: wsorszam starts as a logical, not as a number. The last two
    // rows are lower-case spellings, which must reach variables declared with capitals.
    struct Expect {
        const char* name;
        Value value;
    } expects[] = {
        {"M_Min_Ber", Value(200000)}, {"M_EU_szolg", Value(8000)}, {"FEB_NAP", Value(28)},
        {"EV_atal_kivet", Value(0)},  {"wkor_nyj", Value(false)},  {"koronas", Value(false)},
        {"wverzio", Value(" Q.50")},  {"ProcName", Value("")},     {"true", Value(true)},
        {"false", Value(false)},      {"RENDSZER", Value("Quorvel")}, {"cegekfel", Value(false)},
        {"who", Value("  ")},         {"wsorszam", Value(false)},  {"path", Value("1")},
        {"nBM", Value(3)},            {"lNemIrt", Value(true)},    {"MostNyomtat", Value(false)},
        {"cegnev", Value("")},        {"vceg", Value(1)},          {"cAzonnal", Value("I")},
        {"g_cKezdonap", Value("2014.01.01")}, {"nsAzon", Value(0)}, {"nJog", Value(9)},
        {"cUserDbf", Value("USER0.DBF")}, {"nAktEvRec", Value(1)}, {"lKepernyore", Value(false)},
        {"lHang", Value(true)},       {"lUzenetek", Value(true)},  {"wtipus", Value(" ")},
        {"kho", Value("ő")},          {"na", Value("A")},          {"nho", Value("ő")},
        {"YPOZ", Value(1)},           {"ARNYEKOS", Value(10)},     {"lMenuLehuz", Value(false)},
        {"WIN_NYOM", Value("")},      {"nyom_mod", Value("MAX")},  {"pdffile", Value("")},
        {"cNyTipus", Value("EPSON-ESC/P")}, {"cNyKimenet", Value("LPT1")}, {"cCodePage", Value("ASCII")},
        {"lbt", Value(false)},        {"luzenetek", Value(true)},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(xb::varExists(e.name));
        const Value& v = xb::getVar(e.name);
        // The type is checked before the value, as the accessors below each suit one type. A
        // mismatch ends the test here instead of reading with the wrong accessor.
        ASSERT_EQ(v.type(), e.value.type());
        if (v.isChar()) {
            EXPECT_EQ(v.str(), e.value.str());
        } else if (v.type() == xb::Type::Num) {
            EXPECT_EQ(v.num(), e.value.num());
        } else if (v.type() == xb::Type::Logic) {
            EXPECT_EQ(v.logic(), e.value.logic());
        }
    }
    // Dates, nil and arrays have no branch in the loop above, so they are checked one by one.
    EXPECT_TRUE(xb::getVar("wkida").date().empty());
    EXPECT_TRUE(xb::getVar("kedvezmenyek").isNil());
    ASSERT_TRUE(xb::getVar("havi_kiesnap").isArray());
    EXPECT_EQ(xb::getVar("havi_kiesnap").arrayRef()->size(), 12u);
    EXPECT_EQ(quorvel::companyFormVarNames().size(), 76u);
    for (const std::string& n : quorvel::companyFormVarNames()) EXPECT_TRUE(xb::getVar(n).isNil()) << n;
    EXPECT_EQ(xb::getVar("GYARTO").str(), quorvel::kMakerName);
    // MASZIN is compared with ZOLDF and not with a literal, so the test holds if that colour
    // changes.
    EXPECT_EQ(xb::getVar("MASZIN").str(), xb::getVar("ZOLDF").str());
    // A saved screen takes two bytes a cell: 25 rows of 80 cells make 4000.
    EXPECT_EQ(xb::getVar("cAlapKep").str().size(), 25u * 80u * 2u);
}

TEST_F(StartUp, TheUserSettingsAreLoadedFromTheFirstRecord) {
    setParamName("Minta Kft");
    {
        // Two records with opposite D_HANG values: the second would switch the sound on, so lHang
        // being false proves that the first was read.
        auto t = xb::Table::open(year + "/user0.dbf", {true, false});
        t->appendBlank();
        t->put("D_NAKTEVRE", Value(4));
        t->put("D_KEPERNYO", Value(true));
        t->put("D_NYTIPUS", Value("HP-PCL5"));
        // The blanks around the name must be gone from cNyKimenet.
        t->put("D_NYKIMEN", Value(" LPT2 "));
        t->put("D_CODEPAGE", Value("852"));
        t->put("D_HANG", Value("N"));
        // A blank is not an "N": lUzenetek stays true, while the "N" in D_HANG makes lHang false.
        t->put("D_UZENET", Value(" "));
        t->appendBlank();
        t->put("D_HANG", Value("I"));
        t->close();
    }
    start();
    EXPECT_EQ(xb::getVar("nAktEvRec").num(), 4);
    EXPECT_TRUE(xb::getVar("lKepernyore").logic());
    EXPECT_EQ(xb::getVar("cNyTipus").str(), "HP-PCL5");
    EXPECT_EQ(xb::getVar("cNyKimenet").str(), "LPT2");
    EXPECT_EQ(xb::getVar("cCodePage").str(), "852");
    EXPECT_FALSE(xb::getVar("lHang").logic());
    EXPECT_TRUE(xb::getVar("lUzenetek").logic());
}

TEST_F(StartUp, AnEmptySettingsTableGetsTheDefaultsAndAMissingOneKeepsThem) {
    setParamName("Minta Kft");
    start();
    auto t = open("user0");
    // The table was installed without records, so the start-up itself appended this one with the
    // defaults.
    ASSERT_EQ(t->recCount(), 1u);
    t->goTop();
    EXPECT_FALSE(t->get("D_KEPERNYO").logic());
    EXPECT_EQ(xb::trim(t->get("D_NYTIPUS").str()), "EPSON-ESC/P");
    EXPECT_EQ(xb::trim(t->get("D_NYKIMEN").str()), "LPT1");
    EXPECT_EQ(xb::trim(t->get("D_CODEPAGE").str()), "ASCII");
    EXPECT_EQ(t->get("D_HANG").str(), "I");
    EXPECT_EQ(t->get("D_UZENET").str(), "I");
    EXPECT_EQ(t->get("D_NAKTEVRE").num(), 1);
    // Closes the table before its file is removed and the start-up runs again.
    t.reset();

    fs::remove(year + "/user0.dbf");
    start();
    // A missing settings table is not created again; the variables just keep their defaults and
    // the start goes on.
    EXPECT_FALSE(fs::exists(year + "/user0.dbf"));
    EXPECT_EQ(xb::getVar("cUserDbf").str(), "USER0.DBF");
    EXPECT_EQ(xb::getVar("cNyTipus").str(), "EPSON-ESC/P");
}

// A start-up table another workstation holds, one that is missing or one that is no table:
// one message, a key, and the end; nothing read from or written to the table.
TEST_F(StartUp, AStartUpTableThatCannotBeOpenedEndsTheProgramWithAMessage) {
    // The three ways an open can fail; each needs its own preparation and gives its own message.
    enum Kind { Missing, Busy, Unreadable };
    struct Case {
        const char* table;
        Kind kind;
        // ber is opened just when ber21 is missing, so its cases must remove ber21 or the failure
        // would not be reached.
        bool removeBer21;
        const char* says;
    } cases[] = {
        {"terminal", Missing, false, "Alapvető adatbázis hiánya:   TERMINAL.DBF - a program nem indítható."},
        {"terminal", Busy, false, "File foglalt TERMINAL.DBF - a program nem indítható."},
        {"terminal", Unreadable, false, "terminal.dbf"},
        {"param", Missing, false, "Alapvető adatbázis hiánya:   PARAM.DBF - a program nem indítható."},
        {"param", Busy, false, "File foglalt PARAM.DBF - a program nem indítható."},
        {"param", Unreadable, false, "param.dbf"},
        {"ber", Missing, true, "Alapvető adatbázis hiánya:   BER.DBF - a program nem indítható."},
        {"ber", Busy, true, "File foglalt BER.DBF - a program nem indítható."},
        {"ber", Unreadable, true, "ber.dbf"},
    };
    // Compared byte for byte after the run to show that the file was not written to.
    const std::string garbage = "Ez nem tábla, csak szöveg.";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.kind == Missing ? " missing" : c.kind == Busy ? " busy" : " unreadable"));
        // Each case needs an untouched year directory, so the fixture is taken down and built
        // again by hand. The year path changes with it, which is why the table's path is put
        // together afterwards.
        TearDown();
        SetUp();
        snap.shots.clear();
        const std::string path = year + "/" + c.table + ".dbf";
        // The other tables' cases need a real name, or the prompt could take the one key. For
        // param itself the table is left as installed.
        if (std::string(c.table) != "param") setParamName("Minta Kft");
        if (c.removeBer21) fs::remove(year + "/ber21.dbf");
        // Declared outside the condition so that a busy table stays held through the whole
        // start-up.
        std::unique_ptr<xb::Table> holder;
        if (c.kind == Missing) fs::remove(path);
        if (c.kind == Busy) holder = xb::Table::open(path, {true, false});
        if (c.kind == Unreadable) std::ofstream(path, std::ios::binary | std::ios::trunc) << garbage;
        // Five one-second waits of the retry, then the key that the message waits for.
        if (c.kind == Busy) term.timeout(5);
        term.key('x');
        // The end's code is 1 for a table failure; -1 would mean that the start-up went on to the
        // menu.
        EXPECT_EQ(startEnds(), 1);
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(snap.showedAnywhere(c.says)) << term.dump();
        // The one message (the script's one key): an unreadable table's box is neither called
        // busy nor followed by a second message.
        EXPECT_EQ(snap.showedAnywhere("File foglalt"), c.kind == Busy);
        if (c.kind == Unreadable) {
            EXPECT_TRUE(snap.showed(12, c.says)) << term.dump();
        }
        if (c.kind == Busy) {
            // The hold is released before the table is opened for a look. param still has its one
            // installed record, and the other two have none, so no workstation name was appended.
            holder.reset();
            EXPECT_EQ(open(c.table)->recCount(), std::string(c.table) == "param" ? 1u : 0u);
        }
        if (c.kind == Unreadable) {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
        }
        if (c.removeBer21) {
            // A failed copy must not leave a ber21 behind, since the next start would take it as
            // present and keep it.
            EXPECT_FALSE(fs::exists(year + "/ber21.dbf"));
        }
    }
}

TEST_F(StartUp, ARegisterThatIsBusyOrMissingDoesNotStopTheStartUp) {
    setParamName("Minta Kft");
    {
        // Held until the end of the block, so every one of the five scripted retries finds the
        // register busy.
        auto holder = xb::Table::open(year + "/cegek.dbf", {true, false});
        term.timeout(5);
        // -1 tells that the start-up reached the menu without the register.
        EXPECT_EQ(startEnds(), -1);
    }
    // The index could not be built while the table was held.
    EXPECT_FALSE(fs::exists(year + "/cegek.ntx"));
    fs::remove(year + "/cegek.dbf");
    fs::remove(year + "/cegek.dbt");
    // No waits are queued for the missing register, unlike the busy one: the start-up must pass it
    // without retrying.
    EXPECT_EQ(startEnds(), -1);
}

// ---- the workstation name -------------------------------------------------------------------

TEST(WorkstationName, HostAndTerminalShortenedToAStableUniqueForm) {
    using quorvel::workstationName;
    // The host and the terminal are joined by a colon; without a terminal the colon is left out,
    // and without a host "localhost" stands in.
    EXPECT_EQ(workstationName("bergep", "pts/3"), "bergep:pts/3");
    EXPECT_EQ(workstationName("bergep", ""), "bergep");
    EXPECT_EQ(workstationName("", "tty1"), "localhost:tty1");
    // The accented letter and the blank each become one underscore.
    EXPECT_EQ(workstationName("gép 1", ""), "g_p_1");
    // Joined, this is 40 characters: 33 of host, the colon and 6 of terminal. The result keeps the
    // first 21, then a tilde, and 8 more that tell the names apart.
    const std::string a = workstationName("a-very-long-host-name.example.org", "pts/12");
    const std::string b = workstationName("a-very-long-host-name.example.org", "pts/13");
    EXPECT_EQ(a.size(), 30u);
    EXPECT_EQ(a.substr(0, 21), "a-very-long-host-name");
    EXPECT_EQ(a[21], '~');
    // The two differ in the last digit alone, which lies in the part cut off, so the ending has to
    // depend on the whole name.
    EXPECT_NE(a, b);
    // The same input must give the same name each time, because a workstation finds its record in
    // terminal by it.
    EXPECT_EQ(a, workstationName("a-very-long-host-name.example.org", "pts/12"));
    // Exactly 30 characters still fit and are left alone.
    EXPECT_EQ(workstationName(std::string(30, 'h'), ""), std::string(30, 'h'));
    // The real name depends on the machine, so just its limits are checked.
    EXPECT_LE(quorvel::NETNAME().size(), 30u);
    EXPECT_FALSE(quorvel::NETNAME().empty());
}

// ---- the free-space check -----------------------------------------------------------------

TEST_F(StartUp, TheFreeSpaceThresholds) {
    // The first figure decides the warning: 3000000 passes and 2999999 warns. The second, asked
    // after the warning, decides the end: 1000000 goes on and 999999 stops. The case of 500000
    // then 1200000 shows that a low first figure alone does not end the program.
    struct Case {
        std::vector<uint64_t> free;
        bool warns;
        bool ends;
    } cases[] = {
        {{3000000}, false, false},
        {{2999999, 2999999}, true, false},
        {{2000000, 2000000}, true, false},
        {{500000, 1200000}, true, false},
        {{2000000, 999999}, true, true},
        {{1000000, 1000000}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free.front());
        TearDown();
        SetUp();
        snap.shots.clear();
        setParamName("Minta Kft");
        SpaceFs space(c.free);
        xb::os::setFileSystem(&space);
        // The first key answers the warning, and the Enter answers the message that there is too
        // little space even to run.
        if (c.warns) term.key('x');
        if (c.ends) term.key(xb::K_ENTER);
        const int ended = startEnds();
        // The file system must be put back before space goes out of scope at the end of this
        // round, or the next SetUp would work through a dangling pointer.
        xb::os::setFileSystem(nullptr);
        // Running out of space ends with code 0, unlike a start-up table that cannot be opened,
        // which ends with 1.
        EXPECT_EQ(ended, c.ends ? 0 : -1);
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(snap.showed(6, "FIGYELEM!"), c.warns);
        EXPECT_EQ(snap.showedAnywhere("Még a program müködéséhez sincs elegendő hely"), c.ends);
        // A second question is asked just when the first figure brought the warning.
        EXPECT_EQ(space.asked, c.warns ? 2u : 1u);
    }
}

}  // namespace
}  // namespace shell_test
