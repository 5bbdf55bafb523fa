// The employee record: its work variables as the browser's privates, the load and the
// write-back with their normalisations, the personnel number's check, and the record
// screens' table work (new employee, change, removal, copy to a new number) against other
// workstations working on the same files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/masterdata/employee_record.h"
#include "src/ui/open_table.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/screen_vars.h"
#include "support/snapshot_backend.h"

using namespace quorvel;
using fixture::Peer;

namespace {

// The numbers run in record order but the names do not: by name the third employee comes before
// the second. A test that changes the order therefore gets a different sequence. Only the third
// has AMIN 6, and there the load's wage default applies.
const char* const kEmployees =
    "TORZSSZAM\tNEV\tADOSZAM\tMHELY\tBFOR\tAMIN\tSZUL_DAT\n"
    "00001\tKovacs Odon\t8312345671\t000001\t1\t1\t19750314\n"
    "00002\tSzucs Eva\t8412345672\t000001\t1\t1\t19880922\n"
    "00003\tOri Tamas\t8512345673\t000002\t2\t6\t19990105\n";

// The browser's work areas and index files.
OpenOptions in(int area, std::vector<std::string> indexes = {}) {
    OpenOptions o;
    o.area = area;
    o.indexes = std::move(indexes);
    return o;
}

// Pads to 11 characters, the width of wtorzs, so "00001" becomes five digits and six blanks. Seeks
// and calls that take a number get it in this form, while the rows read back from disk are
// compared without the blanks.
std::string number(const char* n) { return xb::padr(n, 11); }

// Plays the browser of one company: real files in a temporary installation, the work areas opened
// on them, and the employee's work variables. Messages are found in the screen shots, and stored
// results are read from the file rather than through the open table.
class EmployeeRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // The table settings are shared state, so they are put back to their defaults before the
        // one this fixture needs is set; otherwise a test could inherit another's.
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        wa.install();
        // The tables must be opened shared, because the peers open or lock the same files while
        // these are still open.
        wa.setExclusiveDefault(false);
        resetToolkitHooks();
        fixture::declareScreenVariables();
        // M_Min_Ber is the 200000 that the load puts into wVall_M_ber for AMIN 6 with no wage
        // stored; the normalisation cases expect this very figure.
        fixture::declarePublics({{"lUzenetek", false},
                                 {"lHang", false},
                                 {"terminal", "1"},
                                 {"path", "1"},
                                 {"M_Min_Ber", 200000}});
        // The files have to exist with their rows before openTable is called further down. The
        // company lies under the year, in 2022/1.
        inst.buildYear("2022", {"cegek", "help"});
        fixture::appendTsv(inst.dir("2022/help.dbf"), "TIPUS\tKOD\tNEV\n2\t1\tTeljes munkaido\n2\t6\tVallalkozo\n");
        inst.buildCompany("2022", {"dolgozo", "ber", "mhely"});
        fixture::makeTableTsv(company("dolgozo.dbf"), "dolgozo", kEmployees);
        fixture::appendTsv(company("mhely.dbf"), "MHELY\tNEV\n000001\tIroda\n000002\tRaktar\n");

        help = openTable("help", in(14));
        mhely = openTable("mhely", in(10));
        ber = openTable("ber", in(6, {"ber"}));
        // The place in this list is the order number given to setOrder: 1 is the personnel
        // number's index, on which goToEmployee seeks. Moving an entry would make those seeks run
        // on another key.
        dolg = openTable("dolgozo", in(2, {"dolgozo", "dolgozon", "dolgozom", "dolgozoA"}));
        // A failure here leaves SetUp with routine and vars still empty; TearDown copes, since
        // resetting an empty optional does nothing.
        ASSERT_TRUE(help && mhely && ber && dolg);
        // The routine comes before the variables, because they become privates of the routine
        // running when they are made. It stands for the browser that keeps them alive across its
        // pages.
        routine.emplace("DOLG");
        vars.emplace(*dolg);
    }
    // Undoes the set-up from the inside out: the variables go while their routine still exists,
    // then the routine itself.
    void TearDown() override {
        vars.reset();
        routine.reset();
        resetToolkitHooks();
    }

    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    // Reads the file afresh at each call, so it shows what was really written, by this process or
    // by a peer. Deleted records are included, which is why the removal test still counts three.
    std::vector<fixture::Row> stored() const { return fixture::readTable(company("dolgozo.dbf")); }
    // The live records of a number.
    std::vector<fixture::Row> storedWith(const char* n) const {
        std::vector<fixture::Row> out;
        for (const auto& r : stored())
            if (!r.deleted && r.text("TORZSSZAM") == n) out.push_back(r);
        return out;
    }
    // Leaves order 1 set and the employee table selected. A failed ASSERT returns only from this
    // helper, not from the test that called it.
    void goToEmployee(const char* n) {
        dolg.select();
        dolg->setOrder(1);
        ASSERT_TRUE(dolg->seek(xb::Value(number(n)), false));
    }
    std::string text(const char* var) const { return xb::getVar(var).str(); }
    void set(const char* var, xb::Value v) { xb::setVar(var, std::move(v)); }
    // Looks through the shots gathered so far, so a test that repeats a message clears snap.shots
    // first, or an earlier showing would satisfy the check.
    bool said(const std::string& t) const { return fixture::shown(snap.shots, t); }
    // A new employee's work variables with every essential field good.
    void typeNewEmployee(const char* n) {
        dolg.select();
        // The defaults come first and the typed values over them; the other way round they would
        // be wiped out. Work place 000002 is one of the two in mhely, so the save's lookup finds
        // it.
        setNewEmployee();
        set("wtorzs", number(n));
        set("wnev", xb::padr("Új Ember", 30));
        set("wadoszam", "8999999999 ");
        set("wbfor", "1");
        set("wamin", "1");
        set("wmhely", "000002");
    }

    // The order of these members matters: they are destroyed from last to first, so the tables
    // close before the work areas go, and snap, which holds on to term, goes before it.
    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    fixture::SnapshotBackend snap{term};
    OpenTable help, mhely, ber, dolg;
    std::optional<xb::Routine> routine;
    std::optional<EmployeeVariables> vars;
};

// A value for every field that no default and no normalisation gives.
xb::Value sample(const xb::FieldDef& f, int i) {
    switch (f.type) {
        // Never zero, so a lost number shows up. Index 16 gives 3.25 in a field with decimals (16
        // % 7 is 2) and 8 in a whole one (16 % 9 is 7); whole values stay one digit and fit the
        // narrowest field.
        case 'N': return xb::Value(f.decimals ? 1.25 + (i % 7) : 1 + (i % 9), f.width, f.decimals);
        // Days stop at 28, so the date exists in whatever month comes out: index 13 gives 14
        // February 2020.
        case 'D': return xb::Value(xb::Date::fromYmd(2020, 1 + i % 12, 1 + i % 28));
        default: break;
    }
    // The field's name and index make a value that betrays a mix-up of two fields, as NEV-x1 for
    // NEV at index 1. A width of one has room only for a letter, so there index 27 gives B.
    std::string s = f.width == 1 ? std::string(1, static_cast<char>('A' + i % 26)) : xb::left(f.name + "-x" + std::to_string(i), f.width);
    return xb::Value(xb::padr(s, f.width));
}

// Trailing blanks are ignored, since a value may come padded to its field or not. The types must
// agree, so the number 1 and the text "1" differ.
bool same(const xb::Value& a, const xb::Value& b) {
    if (a.type() != b.type()) return false;
    if (a.isChar()) return xb::rtrim(a.str()) == xb::rtrim(b.str());
    return a.numUnchecked() == b.numUnchecked();  // numbers, dates, logicals
}

}  // namespace

TEST_F(EmployeeRecord, TheWorkVariablesArePrivatesOfTheBrowserSeenBeneathItAndReleasedAfter) {
    {
        // A nested routine sees the privates of the one that called it. What it assigns goes to
        // the browser's variable, which is why wnev still holds the text after this block has
        // ended.
        xb::Routine page("DOL_1KEP");  // a page of a record screen run by the browser
        EXPECT_EQ(text("wtorzs"), std::string(11, ' '));
        EXPECT_EQ(text("wKULFallam"), "  ");
        // The same variable under another spelling: names are found without regard to case.
        EXPECT_EQ(text("wkulfallam"), "  ");
        set("wnev", "Beírva");
    }
    EXPECT_EQ(text("wnev"), "Beírva");
    // These names must not come into being. Some would follow from a field's name although the
    // value lives elsewhere: TORZSSZAM is held in wtorzs and ADOAZON in wado.
    for (const char* alone : {"wosterm", "wregszam", "wtartc1", "wtartc3", "wtartn1", "wtartn2", "wtartd1", "wtartd2",
                              "wnyjvsor", "wmnyp_jog", "wmnyp_forg", "wseva", "wtorzsszam", "wadoazon", "wmnyp_ki",
                              "wkulfold", "wgyermek", "wfogyatekos"})
        EXPECT_FALSE(xb::varExists(alone)) << alone;
    // Released while the routine is still running, so it is the end of the object that removes the
    // privates and not the end of the routine.
    vars.reset();
    EXPECT_FALSE(xb::varExists("wnev"));
    EXPECT_FALSE(xb::varExists("wtorzs"));
}

TEST_F(EmployeeRecord, ANewEmployeeGetsItsDefaultsInTheFieldsOwnForm) {
    set("wbszabi", 3);
    typeNewEmployee("00009");
    // The width and decimals are checked beside the value, because a plain 8 would compare equal
    // and yet not have the field's form of five places with two decimals.
    const xb::Value& kotora = xb::getVar("wkotora");
    EXPECT_EQ(kotora.num(), 8);
    EXPECT_EQ(kotora.width(), 5);
    EXPECT_EQ(kotora.decimals(), 2);
    EXPECT_EQ(xb::getVar("walapber").width(), 10);
    EXPECT_EQ(xb::getVar("walapber").decimals(), 2);
    EXPECT_EQ(text("wamin_ny"), "20 ");
    EXPECT_EQ(text("wtartc2"), " ");
    // Still blank in the variable; the zeros appear only in the write-back, which stores 0000
    // further down.
    EXPECT_EQ(text("wmnyp"), "    ");
    EXPECT_TRUE(xb::getVar("wbelepes").date().empty());

    ASSERT_EQ(saveNewEmployee().outcome, SaveOutcome::Written);
    EXPECT_FALSE(dolg->recordLocked());
    const auto rows = storedWith("00009");
    ASSERT_EQ(rows.size(), 1u);
    const fixture::Row& r = rows[0];
    // The 3 put into wbszabi before the entry began is gone: the defaults replace what an earlier
    // record left in the variables.
    EXPECT_EQ(r.num("BSZABI"), 15);
    EXPECT_EQ(r.num("KOTORA"), 8);
    EXPECT_EQ(r.num("KOTORAHETI"), 40);
    EXPECT_EQ(r.num("KTGHANYAD"), 2);
    EXPECT_EQ(r.text("AMIN_NY"), "20");
    EXPECT_EQ(r.text("JOGSOR"), "001");
    EXPECT_EQ(r.text("MNYP"), "0000");
    EXPECT_EQ(r.text("ADOAZON"), "1");
    EXPECT_EQ(r.text("ALLAMPOLG"), "HUN");
    EXPECT_EQ(r.text("SZHA_DOLG"), "I");
    EXPECT_EQ(r.text("NYUGDIJAS"), "N");
    EXPECT_EQ(r.text("NEV"), "Új Ember");
}

TEST_F(EmployeeRecord, EveryFieldMakesTheRoundTripThroughLoadAndWriteBack) {
    goToEmployee("00002");
    const std::vector<xb::FieldDef> fields = dolg->fields();
    ASSERT_TRUE(dolg->rlock());
    // The number keeps its value so that storedWith can still find the record.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name != "TORZSSZAM") dolg->put(static_cast<int>(i), sample(fields[i], static_cast<int>(i)));
    // Fields that the load or the write-back may change get values already in their final form,
    // such as four digits for MNYP and three for JOGSOR. The samples would come back altered and
    // the comparison would fail for the wrong reason.
    dolg->put("MNYP", xb::Value("0007"));
    dolg->put("JOGSOR", xb::Value("002"));
    dolg->put("SZAKKEPZES", xb::Value("N"));
    dolg->put("ADOAZON", xb::Value("2"));
    dolg->put("TARTC2", xb::Value("I"));
    dolg->put("MHELY", xb::Value("000001"));
    dolg->unlock();
    // Taken from the file after the puts, so that whatever storing does to a value is already part
    // of the yardstick.
    const fixture::Row before = storedWith("00002").at(0);

    const RecordImage loaded = loadEmployee();
    for (const xb::FieldDef& f : fields) {
        const std::string var = employeeVariable(f.name);
        // A field without a work variable has nothing to compare here, but the last loop still
        // covers it: the write-back must leave it as it was.
        if (var.empty()) continue;
        const xb::Value& v = xb::getVar(var);
        EXPECT_TRUE(same(v, before[f.name])) << f.name;
        if (f.type == 'N') {
            EXPECT_EQ(v.width(), f.width) << f.name;
            EXPECT_EQ(v.decimals(), f.decimals) << f.name;
        }
    }
    // The image from the load goes back in with the write, and the record must be unlocked again
    // afterwards.
    ASSERT_TRUE(dorepl(loaded));
    EXPECT_FALSE(dolg->recordLocked());
    const fixture::Row after = storedWith("00002").at(0);
    for (const xb::FieldDef& f : fields) EXPECT_TRUE(same(after[f.name], before[f.name])) << f.name;
}

TEST_F(EmployeeRecord, TheLoadAndTheWriteBackNormalise) {
    // One normalisation: the fields put into the record, the variable expected after the load, and
    // the field expected after the write-back.
    struct Case {
        std::vector<std::pair<const char*, xb::Value>> stored;
        const char* variable;
        xb::Value loaded;
        const char* field;
        xb::Value written;
    };
    // Some changes happen at the load and some only at the write. MNYP "12" is 0012 already in its
    // variable, while JOGSOR "5" stays as typed until it is stored as 005. The wage default needs
    // both AMIN 6 and a zero: 150000 is kept, and so is a zero under AMIN 1.
    const std::vector<Case> cases = {
        {{{"MNYP", "12"}}, "wmnyp", "0012", "MNYP", "0012"},
        {{{"MNYP", ""}}, "wmnyp", "0000", "MNYP", "0000"},
        {{{"JOGSOR", "5"}}, "wjogsor", "5", "JOGSOR", "005"},
        {{{"JOGSOR", " 12"}}, "wjogsor", " 12", "JOGSOR", "012"},
        {{{"SZAKKEPZES", "X"}}, "wszakkepzes", " ", "SZAKKEPZES", " "},
        {{{"SZAKKEPZES", "I"}}, "wszakkepzes", "I", "SZAKKEPZES", "I"},
        {{{"ADOAZON", ""}}, "wado", "1", "ADOAZON", "1"},
        {{{"ADOAZON", "3"}}, "wado", "3", "ADOAZON", "3"},
        {{{"AMIN", "6"}, {"VALL_M_BER", 0}}, "wVall_M_ber", 200000, "VALL_M_BER", 200000},
        {{{"AMIN", "1"}, {"VALL_M_BER", 0}}, "wVall_M_ber", 0, "VALL_M_BER", 0},
        {{{"AMIN", "6"}, {"VALL_M_BER", 150000}}, "wVall_M_ber", 150000, "VALL_M_BER", 150000},
        {{{"TARTC2", "IN"}}, "wtartc2", "I", "TARTC2", "I"},
    };
    for (const Case& c : cases) {
        // The cases share this record and their changes add up, so one that depends on a second
        // field has to set it too, as the wage cases do with AMIN.
        goToEmployee("00003");
        ASSERT_TRUE(dolg->rlock());
        for (const auto& [f, v] : c.stored) dolg->put(f, v);
        dolg->unlock();
        const RecordImage loaded = loadEmployee();
        EXPECT_TRUE(same(xb::getVar(c.variable), c.loaded)) << c.variable << " from " << c.stored[0].first;
        if (xb::getVar(c.variable).isChar()) {
            // wtartc2 holds one character although its field takes more, so "IN" is cut to "I";
            // the other character variables keep the full width of their field.
            const int width = c.variable == std::string("wtartc2") ? 1 : dolg->fields()[static_cast<size_t>(dolg->fieldPos(c.field))].width;
            EXPECT_EQ(xb::len(xb::getVar(c.variable).str()), width) << c.variable;
        }
        ASSERT_TRUE(dorepl(loaded));
        EXPECT_TRUE(same(storedWith("00003").at(0)[c.field], c.written)) << c.field;
    }
}

TEST_F(EmployeeRecord, ThePersonnelNumberIsCheckedInNumberOrderWhateverTheBrowseShows) {
    struct Case {
        const char* typed;
        int order;
        bool accepted;
        bool message;
    };
    // A free number passes and a taken one fails in whichever order is set. The digits message
    // belongs to numbers with another character, a leading blank included; an empty or a taken
    // number is refused without it.
    const std::vector<Case> cases = {
        {"00009", 1, true, false},  {"00009", 2, true, false},  {"00009      ", 3, true, false},
        {"00001", 1, false, false}, {"00001", 2, false, false}, {"00003", 3, false, false},
        {"", 1, false, false},      {"0000A", 1, false, true},  {" 0009", 2, false, true},
        {"12-34", 3, false, true},
    };
    for (const Case& c : cases) {
        dolg.select();
        dolg->setOrder(c.order);
        dolg->goTop();
        set("wtorzs", number(c.typed));
        snap.shots.clear();
        // A key is queued only where the message must wait for one. With the check on scriptLeft
        // below, a message that failed to stop would leave the key behind.
        if (c.message) term.key(' ');
        EXPECT_EQ(employeeNumberValid(), c.accepted) << '"' << c.typed << "\" in order " << c.order;
        EXPECT_EQ(said(" Numerikus adatot kérek ! "), c.message) << c.typed;
        // The check needs the number order for its search, but the browse must get back the order
        // it had.
        EXPECT_EQ(dolg->order(), c.order);
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(EmployeeRecord, TheSaveNamesAnEssentialFieldLeftWrongAndWritesNothing) {
    struct Case {
        const char* variable;
        xb::Value value;
        const char* named;
    };
    // Each value spoils one field of an otherwise good entry. The tax number differs from the good
    // one only in having its blank in front, and 999999 is a work place that mhely does not have.
    const std::vector<Case> cases = {
        {"wtorzs", number(""), "Dolgozó"},          {"wtorzs", number("0000X"), "Dolgozó"},
        {"wnev", xb::space(30), "Neve"},            {"wadoszam", " 8999999999", "Adó azon."},
        {"wbfor", "9", "Bérforma"},                 {"wamin", " ", "Alkalmazási min."},
        {"wmhely", "999999", "Munkahely"},          {"wmhely", xb::space(6), "Munkahely"},
    };
    const size_t count = stored().size();
    for (const Case& c : cases) {
        // Starts again from a good entry, so the previous case's wrong value cannot be the one
        // that is named.
        typeNewEmployee("00009");
        set(c.variable, c.value);
        snap.shots.clear();
        term.key(' ');
        const SaveResult r = saveNewEmployee();
        EXPECT_EQ(r.outcome, SaveOutcome::ReturnToPage) << c.variable;
        EXPECT_EQ(r.page, 1);
        EXPECT_TRUE(said(std::string(" Hiányzó vagy hibás adat: ") + c.named)) << c.variable;
        // The wrong value stays in its variable, so the user can correct it on the page instead of
        // typing it again.
        EXPECT_TRUE(same(xb::getVar(c.variable), c.value));
        EXPECT_EQ(stored().size(), count);
    }
}

TEST_F(EmployeeRecord, ANumberStoredMeanwhileSendsTheEntryBackWithItsValuesKept) {
    typeNewEmployee("00009");
    // The number is free at this moment, so the refusal further down can come only from the save
    // looking again.
    ASSERT_TRUE(employeeNumberValid());
    const std::string dbf = company("dolgozo.dbf"), ntx = company("dolgozo.ntx");
    // The other workstation opens the table with its number index, so its append updates the key
    // that the save will search. It unlocks before it signals, and then waits with the table still
    // open.
    Peer other([&](int in, int out) {
        auto t = xb::Table::open(dbf, {false, false});
        t->setIndex({ntx});
        // Ends the peer at once with a code that finish() would report, instead of letting it run
        // on into the test's own code.
        if (!t->appendBlank()) ::_exit(91);
        t->put("torzsszam", xb::Value("00009"));
        t->put("nev", xb::Value("Másik gépen"));
        t->unlock();
        Peer::sendOn(out);
        Peer::receiveOn(in);
    });
    // Waits until the peer's record is stored; without this the two saves would race.
    ASSERT_EQ(other.receive(), '.');

    term.key(' ');
    const SaveResult r = saveNewEmployee();
    EXPECT_EQ(r.outcome, SaveOutcome::ReturnToPage);
    EXPECT_EQ(r.page, 1);
    EXPECT_TRUE(said("A törzsszámot közben más munkaállomás felvitte"));
    EXPECT_EQ(xb::rtrim(text("wnev")), "Új Ember");
    EXPECT_EQ(storedWith("00009").size(), 1u);

    set("wtorzs", number("00010"));
    // Only the number was changed: the remaining values survived the refusal, and the peer still
    // has the table open during this save.
    EXPECT_EQ(saveNewEmployee().outcome, SaveOutcome::Written);
    other.send();
    EXPECT_EQ(other.finish(), 0);
    ASSERT_EQ(storedWith("00010").size(), 1u);
    EXPECT_EQ(storedWith("00010")[0].text("NEV"), "Új Ember");
    EXPECT_EQ(storedWith("00009")[0].text("NEV"), "Másik gépen");
}

TEST_F(EmployeeRecord, ARefusedAppendSendsTheEntryBackWithItsValuesKept) {
    typeNewEmployee("00009");
    // The peer holds the lock on the whole file, so the append cannot get through until
    // other.send() lets it go.
    Peer other(fixture::lockingFile(company("dolgozo.dbf")));
    ASSERT_EQ(other.receive(), '.');
    term.timeout(10).key(' ');  // the append's retries, then "File foglalt "
    const SaveResult r = saveNewEmployee();
    EXPECT_EQ(r.outcome, SaveOutcome::ReturnToPage);
    EXPECT_EQ(r.page, 1);
    EXPECT_TRUE(said("File foglalt"));
    EXPECT_EQ(xb::rtrim(text("wnev")), "Új Ember");
    EXPECT_TRUE(storedWith("00009").empty());

    other.send();
    EXPECT_EQ(other.finish(), 0);
    // The same variables are saved again with nothing retyped, which shows that the refusal left
    // them whole.
    EXPECT_EQ(saveNewEmployee().outcome, SaveOutcome::Written);
    EXPECT_EQ(storedWith("00009").size(), 1u);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EmployeeRecord, AChangeIsWrittenAfterTheLockIsFreeAndABlankTaxNumberCanBeRepaired) {
    goToEmployee("00002");
    ASSERT_TRUE(dolg->rlock());
    dolg->put("ADOSZAM", xb::Value(""));
    dolg->unlock();
    const uint32_t rec = dolg->recno();
    // The lock is held from here on, through the first two attempts. The first still ends at the
    // blank tax number, with a single key and no timeouts queued for a lock.
    Peer other(fixture::lockingRecord(company("dolgozo.dbf"), rec));
    ASSERT_EQ(other.receive(), '.');

    // One image serves the three attempts, so neither a return to the page nor a refusal may use
    // it up.
    RecordImage loaded = loadEmployee();
    set("wnev", xb::padr("Szucs Eva Anna", 30));
    term.key(' ');
    EXPECT_EQ(saveChange(loaded).outcome, SaveOutcome::ReturnToPage);  // the identifier is still blank
    EXPECT_TRUE(said("Hibás törzsadat. A dolgozó nem módosítható."));

    set("wadoszam", "8412345672 ");
    snap.shots.clear();
    term.timeout(10).key(' ');  // the lock's retries, then the message
    EXPECT_EQ(saveChange(loaded).outcome, SaveOutcome::Refused);
    EXPECT_TRUE(said("A dolgozó rekordját más munkaállomás zárolja"));
    // A refused change must not leave a part of itself in the file.
    EXPECT_EQ(storedWith("00002")[0].text("NEV"), "Szucs Eva");

    other.send();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(saveChange(loaded).outcome, SaveOutcome::Written);
    EXPECT_FALSE(dolg->recordLocked());
    EXPECT_EQ(dolg->recno(), rec);
    EXPECT_EQ(storedWith("00002")[0].text("NEV"), "Szucs Eva Anna");
    EXPECT_EQ(storedWith("00002")[0].text("ADOSZAM"), "8412345672");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EmployeeRecord, RemovalWaitsForThePayItemsAndTheLock) {
    goToEmployee("00001");
    RecordImage loaded = loadEmployee();
    term.key(' ');
    // Pay items under the number stop the removal with its own outcome, and the record stays.
    EXPECT_EQ(removeEmployee(loaded), RemoveOutcome::HasPayItems);
    EXPECT_TRUE(said("A törléshez a tötölje a számfejtett tételeket! "));
    EXPECT_EQ(storedWith("00001").size(), 1u);

    // The pay items deleted, another workstation holds the record.
    ber.select();
    // Deletes the pay items of 00001 one by one, each under its own record lock. Marking a record
    // leaves its key alone, so skip() goes on from the same place.
    ber->goTop();
    while (!ber->eof()) {
        if (xb::rtrim(ber->get("torzsszam").str()) == "00001") {
            ASSERT_TRUE(ber->rlock());
            ber->deleteRecord();
            ber->unlock();
        }
        ber->skip();
    }
    // The loop left ber selected and the image was taken before it, so the employee is found and
    // loaded anew.
    goToEmployee("00001");
    loaded = loadEmployee();
    Peer other(fixture::lockingRecord(company("dolgozo.dbf"), dolg->recno()));
    ASSERT_EQ(other.receive(), '.');
    snap.shots.clear();
    term.timeout(10).key(' ');
    EXPECT_EQ(removeEmployee(loaded), RemoveOutcome::Refused);
    EXPECT_TRUE(said("a dolgozó nem törölhető"));
    EXPECT_EQ(storedWith("00001").size(), 1u);

    other.send();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(removeEmployee(loaded), RemoveOutcome::Removed);
    EXPECT_FALSE(dolg->recordLocked());
    EXPECT_TRUE(storedWith("00001").empty());
    EXPECT_EQ(stored().size(), 3u);  // marked deleted, not gone
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EmployeeRecord, TheCopyTakesTheHighlightedRecordToAFreeNumberOnly) {
    // A second record under the number of the one highlighted: it is not copied.
    dolg.select();
    // This goes to the end of the file as the fourth record, so the seek below has to land on the
    // earlier of two records with the same number.
    ASSERT_TRUE(dolg->appendBlank());
    dolg->put("torzsszam", xb::Value("00002"));
    dolg->put("nev", xb::Value("Kettős"));
    dolg->unlock();
    goToEmployee("00002");
    const uint32_t highlighted = dolg->recno();
    const size_t count = stored().size();

    set("regi_TSZ", number("00002"));
    set("uj_TSZ", number("00001"));
    // A taken number fails, but the record's own number passes: leaving it unchanged is a way out
    // and not an error.
    EXPECT_FALSE(copyNumberValid());
    // The search for the new number must not move the browse off the record that is to be copied.
    EXPECT_EQ(dolg->recno(), highlighted);
    set("uj_TSZ", number("00002"));
    EXPECT_TRUE(copyNumberValid());

    // No key is queued here, because an unchanged number ends the copy without a message.
    EXPECT_EQ(copyEmployee(number("00002")), CopyOutcome::Unchanged);
    term.key(' ');
    EXPECT_EQ(copyEmployee(number("00001")), CopyOutcome::Refused);
    EXPECT_TRUE(said(" A törzsszám már foglalt ! "));
    term.key(' ');
    EXPECT_EQ(copyEmployee(number("0000Z")), CopyOutcome::Refused);
    EXPECT_TRUE(said(" Numerikus adatot kérek ! "));
    EXPECT_EQ(dolg->recno(), highlighted);
    EXPECT_EQ(stored().size(), count);

    EXPECT_EQ(copyEmployee(number("00009")), CopyOutcome::Copied);
    EXPECT_FALSE(dolg->recordLocked());
    // After the copy the table stands on the new record and no longer on the highlighted one.
    EXPECT_EQ(xb::rtrim(dolg->get("torzsszam").str()), "00009");
    EXPECT_EQ(stored().size(), count + 1);
    const auto copies = storedWith("00009");
    ASSERT_EQ(copies.size(), 1u);
    // Record numbers start at 1 and the rows read back at 0, so record 2 is at(1). Searching by
    // number would not do, as two records share it.
    const auto original = fixture::readTable(company("dolgozo.dbf")).at(highlighted - 1);
    for (const auto& [field, value] : original.fields)
        if (field != "TORZSSZAM") {
            EXPECT_TRUE(same(copies[0][field], value)) << field;
        }
    EXPECT_EQ(storedWith("00002").size(), 2u);
    // The copy leaves tmp_dol1.dbf in the company's directory, but not tmp_dol.dbf.
    EXPECT_FALSE(xb::os::findExisting(company("tmp_dol1.dbf")).empty());
    EXPECT_TRUE(xb::os::findExisting(company("tmp_dol.dbf")).empty());
    EXPECT_EQ(term.scriptLeft(), 0u);
}
