// Tests of BeOlvas, Olvas and InsMod, the key legend, and the help viewer, on the headless screen.
#include "src/ui/help.h"
#include "src/ui/reading.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/entry/read.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "tests/platform/print/fixtures.h"

namespace {

using xb::Value;

// The headless back end, keeping what the screen showed and the cursor's shape at each key
// wait, so that a box or a cursor that only lasts while a routine waits can be checked.
class Snapshots final : public xb::TermBackend {
public:
    struct Shot {
        std::vector<std::string> rows;
        std::vector<std::vector<uint8_t>> attrs;
        int cursor;
        double clock;
    };

    // By the time this body runs inner_ has been built and attached, so the call hands back what
    // was attached before this object. The destructor puts that back before inner_ is destroyed.
    Snapshots() { previous_ = xb::attachBackend(this); }
    ~Snapshots() override { xb::attachBackend(previous_); }

    xb::HeadlessBackend& script() { return inner_; }
    const std::vector<Shot>& shots() const { return shots_; }
    std::vector<int> cursors() const {
        std::vector<int> c;
        for (const Shot& s : shots_) c.push_back(s.cursor);
        return c;
    }

    void present(const xb::Screen& s) override {
        // The clock is that of inner_, which also runs the scripted waits, so the difference
        // between two shots is the scripted time that passed between them.
        Shot shot{{}, {}, s.cursor(), inner_.now()};
        for (int r = 0; r < xb::Screen::kRows; ++r) {
            std::string row;
            std::vector<uint8_t> attr;
            for (int c = 0; c < xb::Screen::kCols; ++c) {
                // One byte goes in for each cell, so a screen column is also an index into the row
                // string. HelpTest::at relies on this.
                row += static_cast<char>(s.cell(r, c).ch);
                attr.push_back(s.cell(r, c).attr);
            }
            shot.rows.push_back(row);
            shot.attrs.push_back(attr);
        }
        shots_.push_back(std::move(shot));
    }
    int waitKey(double t) override { return inner_.waitKey(t); }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

private:
    xb::HeadlessBackend inner_;  // attaches itself first; this one goes on top of it
    xb::TermBackend* previous_ = nullptr;
    std::vector<Shot> shots_;
};

// The shared variables these routines read, with the start-up's values for a colour or a
// monochrome console.
void declareShared(bool szines) {
    // Tests call this a second time with false to go from the colour console set by the fixture to
    // the monochrome one. Expected attributes are then worked out from the same colour strings
    // through standardOf.
    const std::pair<const char*, Value> vars[] = {
        {"SZINES", Value(szines)},
        {"FEHER", Value("n/w, w+/n")},
        {"FZOLD", Value(szines ? "n/g, w+/g" : "w+/n, n/w")},
        {"FEKETE", Value(szines ? "w/n,  n/w ,,, w+/n" : "w/n, n/w ,,, w+/n")},
        {"CIAN", Value(szines ? "n/gb, w+/b" : "n/w, w+/n")},
        {"FKEK", Value(szines ? "w+/b, n/gb,,,w/b" : "w+/n, n/w,,,w/n")},
        {"PIROS", Value(szines ? "w+/r" : "n/w")},
        {"VILLOG", Value(szines ? "n*/gb" : "n*/w")},
        {"DUPLA", Value("╔═╗║╝═╚║ ")},
        {"SIMA", Value("┌─┐│┘─└│ ")},
        {"VASTAG", Value("█▀███▄██ ")},
        {"URES", Value("         ")},
        {"ARNYEK", Value("  ▄█▀▀▀  ")},
        {"ProcName", Value("")},
        {"cAktDir", Value("")},
        {"lKepernyore", Value(false)},
        {"cNyTipus", Value("EPSON-ESC/P")},
        {"cNyKimenet", Value("LPT1")},
        {"MostNyomtat", Value(false)},
    };
    for (const auto& [name, value] : vars) xb::declarePublic(name, value);
}

class ScreenTest : public ::testing::Test {
protected:
    // snap is a member, so the headless back end is attached before this body runs. Insert mode,
    // the scoreboard and the shared get list live outside the fixture and are put into a known
    // state here, whatever an earlier test left.
    ScreenTest() {
        declareShared(true);
        xb::readInsert(false);
        xb::setScoreboard(false);
        quorvel::getList().clear();
    }
    ~ScreenTest() override {
        xb::readInsert(false);
        xb::setScoreboard(true);
    }
    xb::HeadlessBackend& term() { return snap.script(); }
    static xb::Screen& scr() { return xb::screen(); }

    Snapshots snap;
};

// An Ins event to hand straight to the keyboard's dispatch, which shows whose handler is installed
// without running a read.
xb::KeyEvent insKey() {
    xb::KeyEvent ev;
    ev.key = xb::K_INS;
    return ev;
}

// ---- BeOlvas ---------------------------------------------------------------------------------

class BeOlvasTest : public ScreenTest {
protected:
    BeOlvasTest() {
        vars.declare("cNev", Value("abcd"));
        list.add(5, 10, "cNev");
    }
    std::string nev() const { return xb::getVar("cNev").str(); }

    // Members are destroyed in reverse order, so the list, whose get names cNev, goes before the
    // variable, and the variable before the routine.
    xb::Routine routine{"REKORD"};
    xb::Private vars;
    xb::GetList list;
};

TEST_F(BeOlvasTest, InsertModeOnStartsWithTheBlockAndInsSwitchesToOverwrite) {
    int callerCalls = 0;
    // A handler of the caller's own. BeOlvas has to set it aside for the read and put it back, and
    // the counter shows both.
    xb::keyboard().setKey(xb::K_INS, [&](const xb::KeyEvent&) { ++callerCalls; });
    xb::readInsert(true);
    // Shape 2 and position 17,33 differ from what the read uses, so finding them again afterwards
    // proves that they were restored.
    scr().setCursor(2);
    scr().setPos(17, 33);
    term().key('X').key(xb::K_INS).key('Y').key(xb::K_ENTER);

    EXPECT_TRUE(quorvel::BeOlvas(list));

    // Inserted, then written over: the modes really changed, not only the cursor.
    EXPECT_EQ(nev(), "XYbc");
    // One shape for each key wait, taken before the key is read: 3 is the insert block, 1 the
    // normal cursor. Ins is the second key, so the change first shows at the third wait.
    EXPECT_EQ(snap.cursors(), (std::vector<int>{3, 3, 1, 1}));
    EXPECT_FALSE(xb::readInsert());
    EXPECT_EQ(scr().cursor(), 2);
    EXPECT_EQ(scr().row(), 17);
    EXPECT_EQ(scr().col(), 33);
    // The caller's handler is back, and was not called during the read.
    EXPECT_EQ(callerCalls, 0);
    xb::keyboard().dispatch(insKey());
    EXPECT_EQ(callerCalls, 1);
    EXPECT_EQ(list.size(), 1u) << "the caller's list is not emptied";
    // The handler holds a reference to the local callerCalls, so it must be gone from the shared
    // keyboard before the test returns.
    xb::keyboard().setKey(xb::K_INS, {});
}

TEST_F(BeOlvasTest, InsertModeOffStartsWithTheNormalCursorAndInsSwitchesToInsert) {
    scr().setCursor(0);
    // Ins is pressed three times, so the mode goes on, off and on again. X is typed while it is on
    // and pushes the d out of "abcd".
    term().key(xb::K_INS).key('X').key(xb::K_INS).key(xb::K_INS).key(xb::K_ENTER);

    quorvel::BeOlvas(list);

    EXPECT_EQ(nev(), "Xabc");
    EXPECT_EQ(snap.cursors(), (std::vector<int>{1, 3, 3, 1, 3}));
    EXPECT_TRUE(xb::readInsert()) << "insert mode outlives the read";
    EXPECT_EQ(scr().cursor(), 0);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_INS)) << "Ins had no handler before";
}

TEST_F(BeOlvasTest, NextReadStartsWithTheShapeOfTheInsertModeLeftBehind) {
    term().key(xb::K_INS).key(xb::K_ENTER).key(xb::K_ENTER);
    quorvel::BeOlvas(list);
    quorvel::BeOlvas(list);
    // The first read waits twice, with shape 1 and, after Ins, shape 3. The second read's single
    // wait begins with 3, because insert mode was left on.
    EXPECT_EQ(snap.cursors(), (std::vector<int>{1, 3, 3}));
}

TEST_F(BeOlvasTest, AnErrorInTheReadStillPutsBackTheCursorAndTheCallersIns) {
    int callerCalls = 0;
    xb::keyboard().setKey(xb::K_INS, [&](const xb::KeyEvent&) { ++callerCalls; });
    // Enter ends the field and so runs this check, whose exception passes out through BeOlvas. The
    // cursor, the position and the Ins handler must be put back on that path too.
    list[0].valid([]() -> bool { throw xb::Error("Hibás ellenőrzés", "VALID"); });
    scr().setCursor(0);
    scr().setPos(3, 4);
    xb::readInsert(true);
    term().key(xb::K_ENTER);

    EXPECT_THROW(quorvel::BeOlvas(list), xb::Error);

    EXPECT_EQ(scr().cursor(), 0);
    EXPECT_EQ(scr().row(), 3);
    EXPECT_EQ(scr().col(), 4);
    xb::keyboard().dispatch(insKey());
    EXPECT_EQ(callerCalls, 1);
    xb::keyboard().setKey(xb::K_INS, {});
}

// ---- Olvas and InsMod --------------------------------------------------------------------------

class OlvasTest : public ScreenTest {
protected:
    OlvasTest() {
        vars.declare("cNyom", Value("LPT1"));
        // Olvas takes no list: it reads the gets in the shared getList() and leaves that list
        // empty, whereas BeOlvas leaves its caller's list filled.
        quorvel::getList().add(8, 20, "cNyom");
    }
    xb::Routine routine{"FELHPAR"};
    xb::Private vars;
};

TEST_F(OlvasTest, InsertModeOnShowsOverwriteUntilTheFirstInsWhichKeepsInsertOn) {
    int callerCalls = 0;
    xb::keyboard().setKey(xb::K_INS, [&](const xb::KeyEvent&) { ++callerCalls; });
    xb::readInsert(true);
    scr().setCursor(3);
    term().key(xb::K_INS).key('2').key(xb::K_INS).key('3').key(xb::K_ENTER);

    EXPECT_TRUE(quorvel::Olvas());

    // Insert mode is on but the read starts with shape 1. The first Ins therefore moves the shape
    // to 3 and sets insert mode on again, and the second moves it to 1 and switches the mode off.
    EXPECT_EQ(snap.cursors(), (std::vector<int>{1, 3, 3, 1, 1}));
    // "2" inserted (insert mode stayed on), "3" written over the "L".
    EXPECT_EQ(xb::getVar("cNyom").str(), "23PT");
    EXPECT_FALSE(xb::readInsert());
    EXPECT_EQ(callerCalls, 0);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_INS)) << "Ins has no handler, whatever it had";
    // The cursor was 3 before the call. Olvas leaves it at 0 instead of restoring it, so a caller
    // that needs a visible cursor has to set one.
    EXPECT_EQ(scr().cursor(), 0);
    EXPECT_TRUE(quorvel::getList().empty());
}

TEST_F(OlvasTest, EscLeavesTheSameState) {
    // The typed 9 is given up with Esc, so cNyom keeps its old value, while the handler, cursor
    // and list end up just as after Enter.
    term().key('9').key(xb::K_ESC);
    quorvel::Olvas();
    EXPECT_EQ(xb::getVar("cNyom").str(), "LPT1");
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_INS));
    EXPECT_EQ(scr().cursor(), 0);
    EXPECT_TRUE(quorvel::getList().empty());
}

TEST_F(ScreenTest, InsModGoesByTheCursorShapeNotByTheInsertMode) {
    struct Case {
        int shape;
        bool insertBefore;
        int shapeAfter;
        bool insertAfter;
    };
    // Shape 1 turns into 3 with insert on, and the other shapes tried, 0, 2 and 3, turn into 1
    // with insert off. Shapes 1 and 3 are tried with both earlier modes to show that the mode has
    // no say.
    const Case cases[] = {
        {1, false, 3, true}, {1, true, 3, true},   {3, true, 1, false},
        {3, false, 1, false}, {0, true, 1, false}, {2, false, 1, false},
    };
    for (const Case& c : cases) {
        scr().setCursor(c.shape);
        xb::readInsert(c.insertBefore);
        // Called directly with an event made by hand, so the result does not depend on a read
        // being in progress.
        quorvel::InsMod(xb::KeyEvent{xb::K_INS, "FELHPAR", 12, "CNYOM", nullptr});
        EXPECT_EQ(scr().cursor(), c.shapeAfter) << "shape " << c.shape;
        EXPECT_EQ(xb::readInsert(), c.insertAfter) << "shape " << c.shape;
    }
}

// ---- BillAdatBe --------------------------------------------------------------------------------

struct CapCase {
    const char* inner;  // the label without its leading and trailing blank
    // First and last column of the cap, counted from the legend's left edge and both included.
    // They take in the bracket or blank at each end: "Home" has 4 letters and fills columns 10 to
    // 15.
    int from, to;
};
// Two free columns separate neighbouring caps, so each one starts three columns after the last
// column of the one before. A longer label moves the caps to its right.
const CapCase kCaps[] = {
    {"\x18", 0, 2},  {"\x19", 5, 7},     {"Home", 10, 15},     {"End", 18, 22},
    {"Insert", 25, 32}, {"ESC", 35, 39}, {"ENTER", 42, 48},    {"DELETE", 51, 58},
    {"PgUp(Dw)", 61, 70},
};

TEST_F(ScreenTest, KeyLegendOnAMonochromeScreenPutsEveryLabelBetweenBrackets) {
    declareShared(false);
    scr().setColor("w/b");
    const std::string before = scr().color();
    const int y = 21, x = 4;

    EXPECT_TRUE(quorvel::BillAdatBe(y, x));

    // Insert runs from 25 to 32 in the table, which with x = 4 puts its brackets at columns 29 and
    // 36. They are written out here as a check that does not go through the table.
    EXPECT_EQ(term().text(21, 29, 1), "[");
    EXPECT_EQ(term().text(21, 36, 1), "]");
    const uint8_t label = scr().standardOf("w+/n, n/w");
    const uint8_t bracket = scr().standardOf("w/n, n/w ,,, w+/n");
    for (const CapCase& c : kCaps) {
        const std::string cap = std::string("[") + c.inner + "]";
        EXPECT_EQ(term().text(y, x + c.from, c.to - c.from + 1), cap) << c.inner;
        EXPECT_EQ(term().attrAt(y, x + c.from), bracket) << c.inner;
        EXPECT_EQ(term().attrAt(y, x + c.from + 1), label) << c.inner;
        EXPECT_EQ(term().attrAt(y, x + c.to), bracket) << c.inner;
    }
    // Nothing between the caps, nothing on the row below.
    EXPECT_EQ(term().text(y, x + 3, 2), "  ");
    // The current colour is w/b, yet the gap keeps the plain 0x07 of an untouched cell, so the
    // legend paints its caps and not a whole bar.
    EXPECT_EQ(term().attrAt(y, x + 3), 0x07);
    EXPECT_EQ(term().row(y + 1), std::string(80, ' '));
    EXPECT_EQ(scr().color(), before);
}

TEST_F(ScreenTest, KeyLegendOnAColourScreenGivesEveryCapAButtonShadow) {
    scr().setColor("w/b");
    const std::string before = scr().color();
    const int y = 21, x = 4;

    quorvel::BillAdatBe(y, x);

    const uint8_t label = scr().standardOf("n/g, w+/g");
    const uint8_t shadow = scr().standardOf("n/w, w+/n");
    for (const CapCase& c : kCaps) {
        const std::string text = std::string(" ") + c.inner + " ";
        EXPECT_EQ(term().text(y, x + c.from, c.to - c.from + 1), text) << c.inner;
        for (int col = x + c.from; col <= x + c.to; ++col)
            EXPECT_EQ(term().attrAt(y, col), label) << c.inner << " column " << col;
        EXPECT_EQ(term().text(y, x + c.to + 1, 1), "▄") << c.inner;
        EXPECT_EQ(term().attrAt(y, x + c.to + 1), shadow) << c.inner;
        // The lower shadow is as wide as the cap but one column to the right. With x = 4, Home
        // fills columns 14 to 19, its side shadow is at 20 and the lower one runs from 15 to 20.
        // The column under the cap's left edge stays blank.
        EXPECT_EQ(term().text(y + 1, x + c.from + 1, c.to - c.from + 1),
                  std::string(static_cast<size_t>(c.to - c.from + 1), '\xDF'))
            << c.inner;  // ▀ under the cap, one column further right
        EXPECT_EQ(term().text(y + 1, x + c.from, 1), " ") << c.inner;
    }
    EXPECT_EQ(scr().color(), before);
}

TEST_F(ScreenTest, KeyLegendFromColumn21RunsOffTheRightEdgeClipped) {
    for (bool szines : {true, false}) {
        declareShared(szines);
        // Wipes the caps drawn in the previous pass, so that the texts found below come from this
        // one.
        scr().cls();
        quorvel::BillAdatBe(14, 21);
        // DELETE ends on the last column; its shadow and the page keys fall off the screen.
        EXPECT_EQ(term().text(14, 72, 8), szines ? " DELETE " : "[DELETE]") << szines;
        EXPECT_EQ(term().text(14, 21, 3), szines ? " \x18 " : "[\x18]") << szines;
        EXPECT_EQ(term().row(13), std::string(80, ' '));
    }
}

// ---- Help ----------------------------------------------------------------------------------------

class HelpTest : public ScreenTest {
protected:
    HelpTest() {
        // The help files are written to this scratch directory, which is made the working
        // directory. The directories and the print channel are shared with other tests, so they
        // are set afresh here.
        xb::os::setWorkingDirectory(dir.path().string());
        xb::os::setDefaultDirectory("");
        auto& ch = xb::printChannel();
        ch.closePrinter();
        ch.setSpool(dir.path().string(), "3");
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        ch.setPrc(0, 0);
        std::filesystem::create_directories(dir.path() / "12");
        // A screen to come back to.
        scr().setColor("w+/b");
        scr().box(2, 5, 6, 40, "┌─┐│┘─└│ ");
        scr().say(4, 8, "Főmenü");
        // Colour, cursor shape and position are set after the drawing, and differently from it, so
        // that each can be checked separately once Help has returned.
        scr().setColor("gr+/n, n/w");
        scr().setCursor(1);
        scr().setPos(4, 14);
    }
    ~HelpTest() override {
        // An exception leaving a destructor would end the whole test program, so a failure to
        // close the printer is swallowed.
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        xb::os::setWorkingDirectory("");
    }
    void writeHelp(const char* name, const std::string& text) {
        printtest::writeFile(dir.path() / name, text);
    }
    const Snapshots::Shot& shot(size_t i) const {
        // The expectation reports a missing shot but does not stop the test. at() then throws
        // instead of reading past the end. The index counts from the start of the test, across
        // several Help calls.
        EXPECT_LT(i, snap.shots().size());
        return snap.shots().at(i);
    }
    static std::string at(const Snapshots::Shot& s, int r, int c, int len) {
        return s.rows[static_cast<size_t>(r)].substr(static_cast<size_t>(c), static_cast<size_t>(len));
    }

    // pathOverride is built from lp.path(), so lp has to be declared before it.
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
    printtest::ScratchDir dir;
};

TEST(HelpFile, ChosenByTheTopicsFirstTwoCharacters) {
    // The match is on capital letters: "TB" and "TBX" get the TB file, while "tb", the single "T"
    // and "BER1" fall back to the general one.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Help.txt"},     {"TB", "TB_Help.txt"}, {"TBX", "TB_Help.txt"},
        {"T", "Help.txt"},    {"tb", "Help.txt"},    {"BER1", "Help.txt"},
    };
    for (const auto& [topic, file] : cases) EXPECT_EQ(quorvel::helpFileOf(topic), file) << topic;
}

TEST_F(HelpTest, TitleBoxThenTheTopicsFileThenTheQuestion) {
    writeHelp("Help.txt", "Altalanos sugo\r\nmasodik sor\r\n");
    writeHelp("TB_Help.txt", "Tappenz sugo\r\n");
    for (const char* topic : {"", "TB"}) {
        // One script entry for each of the three waits: the title runs out its time, Esc closes
        // the viewer and N declines printing. This gives the shots first, first + 1 and first + 2.
        snap.script().timeout().key(xb::K_ESC).key('N');
        const size_t first = snap.shots().size();
        quorvel::Help(topic);

        const Snapshots::Shot& title = shot(first);
        EXPECT_EQ(at(title, 11, 28, 24), "QuorvelHELP Version 1.00");
        EXPECT_EQ(title.attrs[11][28], scr().standardOf("w+/b, n/gb,,,w/b"));
        // The title panel's shadow in CIAN beside and under the cleared box.
        EXPECT_EQ(at(title, 8, 61, 1), "▄");
        // The panel covers rows 8 to 14 and columns 20 to 60. Its shadow lies one column to the
        // right and one row down, so it is at column 61 and in row 15 from 21 to 61.
        for (int r = 9; r <= 14; ++r) EXPECT_EQ(at(title, r, 61, 1), "█") << r;
        EXPECT_EQ(at(title, 15, 21, 41), std::string(41, '\xDF'));
        EXPECT_EQ(at(title, 8, 20, 41), std::string(41, ' '));
        EXPECT_EQ(title.attrs[0][0], scr().standardOf("n/gb, w+/b")) << "cleared in CIAN";

        const Snapshots::Shot& viewer = shot(first + 1);
        // "Tappenz sugo" has 12 characters, so two blanks make up the 14 compared, which also
        // shows that nothing else follows on the line.
        EXPECT_EQ(at(viewer, 1, 1, 14), *topic ? "Tappenz sugo  " : "Altalanos sugo") << topic;
        EXPECT_EQ(at(viewer, 0, 0, 1), "╔");
        EXPECT_NE(viewer.rows[24].find("ESC=Nyomtatási lehetőség"), std::string::npos);

        const Snapshots::Shot& question = shot(first + 2);
        EXPECT_NE(question.rows[12].find("Az értékelés eredményét kinyomtassam?(I/N)"),
                  std::string::npos);
        EXPECT_EQ(lp.calls(), 0);
    }
}

TEST_F(HelpTest, AnyOtherAnswerPrintsNothingAndLeavesAllAsBefore) {
    writeHelp("help.TXT", "Sugo\r\n");  // found whatever the letter case
    const std::string image = scr().save();
    const std::string colour = scr().color();
    // The default directory points to 12, which has no help file in it. The file in the working
    // directory must still be found, and the setting must be back afterwards.
    xb::os::setDefaultDirectory("12");
    // J is an ordinary letter that is neither answer. It has to count as a no, just like Esc and
    // Enter.
    for (int answer : {int('N'), int('n'), xb::K_ESC, xb::K_ENTER, int('J')}) {
        snap.script().timeout().key(xb::K_ESC).key(answer);
        EXPECT_TRUE(quorvel::Help("", 1, "CNEV"));
        EXPECT_EQ(scr().save(), image) << answer;
        EXPECT_EQ(scr().color(), colour) << answer;
        EXPECT_EQ(scr().cursor(), 1);
        EXPECT_EQ(scr().row(), 4);
        EXPECT_EQ(scr().col(), 14);
        // The company directory of the running work, not the year directory.
        EXPECT_EQ(xb::os::defaultDirectory(), "12") << answer;
    }
    EXPECT_EQ(at(shot(1), 1, 1, 4), "Sugo");
    EXPECT_EQ(lp.calls(), 0);
}

TEST_F(HelpTest, AKeyDuringTheTitleEndsItAtOnceAndGoesNoFurther) {
    writeHelp("Help.txt", "Sugo\r\n");
    snap.script().key('x').key(xb::K_ESC).key('N');
    quorvel::Help();
    ASSERT_EQ(snap.shots().size(), 3u);
    EXPECT_EQ(shot(1).clock, shot(0).clock) << "no second waited";
    // Had the title left x in the queue, the viewer would have taken it and shown one more shot
    // than the three counted above.
    EXPECT_EQ(at(shot(1), 1, 1, 4), "Sugo") << "the key did not reach the viewer";

    snap.script().timeout().key(xb::K_ESC).key('N');
    quorvel::Help();
    // Shots 3 and 4 are the title and the viewer of the second call, as the first call made shots
    // 0 to 2.
    EXPECT_EQ(shot(4).clock, shot(3).clock + 1) << "without a key the title stays a second";
}

TEST_F(HelpTest, TheViewerIsReadOnlyAndEnterMovesDown) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "sor " + std::to_string(i) + "\r\n";
    writeHelp("Help.txt", text);
    // Each shot is taken before its key is read: shot 1 comes before Q, shot 2 before Enter, shot
    // 3 before Page Down and shot 4 before Esc.
    snap.script().timeout().key('Q').key(xb::K_ENTER).key(xb::K_PGDN).key(xb::K_ESC).key('N');
    quorvel::Help();
    EXPECT_EQ(at(shot(1), 1, 1, 6), "sor 1 ");
    EXPECT_EQ(at(shot(2), 1, 1, 6), "sor 1 ") << "typing changes nothing";
    EXPECT_EQ(at(shot(3), 1, 1, 6), "sor 2 ");
    // The text fills rows 1 to 23 between the frame's top and bottom rows. Page Down moves on by
    // those 23 lines, from 2 to 25.
    EXPECT_EQ(at(shot(4), 1, 1, 6), "sor 25");
    EXPECT_EQ(printtest::readFile(dir.path() / "Help.txt"), text);
}

TEST_F(HelpTest, YesWithoutAHelpFileSaysThereIsNothingToPrint) {
    for (const char* topic : {"", "TB"}) {
        snap.script().timeout().key('I').key(xb::K_ESC);
        const size_t first = snap.shots().size();
        quorvel::Help(topic);
        ASSERT_EQ(snap.shots().size(), first + 3) << "title, question, message";
        const std::string message = std::string(*topic ? "TB_Help.txt" : "Help.txt") +
                                    " nem található, nincs mit kinyomtatni!";
        EXPECT_NE(shot(first + 2).rows[12].find(message), std::string::npos) << topic;
    }
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
}

TEST_F(HelpTest, YesPrintsTheFileBetweenTheCodesAndKeepsTheListOutputSetting) {
    const std::string text = "Súgó\r\nmásodik sor\r\n";
    writeHelp("TB_Help.txt", text);
    for (bool kepernyore : {false, true}) {
        xb::setVar("lKepernyore", Value(kepernyore));
        const int before = lp.calls();
        for (int yes : {'I', 'i'}) {
            snap.script().timeout().key(xb::K_ESC).key(yes);
            quorvel::Help("TB");
        }
        ASSERT_EQ(lp.calls(), before + 2) << "one job for each print, at once";
        // The codes contain zero bytes, so the length is given: three sequences of 3 bytes make 9.
        // Without it the string would end before the first zero.
        const std::string alap("\x1b!\0\x1bw\0\x1bx\0", 9);
        // The order matters: base codes, the code for the text, the file's bytes unchanged, base
        // codes again, a closing code and a form feed. Both print jobs must match this byte for
        // byte.
        const std::string expected = alap + std::string("\x1b!\x04", 3) + text + alap +
                                     std::string("\x1b!\0", 3) + "\f";
        // Jobs are numbered from 1 over the whole test. The first pass makes jobs 1 and 2, the
        // second 3 and 4, which is why the count is taken before each pass.
        EXPECT_EQ(lp.data(before + 1), expected);
        EXPECT_EQ(lp.data(before + 2), expected);
        const auto args = lp.args(before + 1);
        // The raw option makes the print system pass the bytes on unfiltered, as the printer codes
        // in them require.
        EXPECT_NE(std::find(args.begin(), args.end(), "raw"), args.end());
        EXPECT_EQ(xb::getVar("lKepernyore").logic(), kepernyore);
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_TRUE(xb::printChannel().console());
    }
}

TEST_F(HelpTest, YesPrintsOnTheUsersPrinter) {
    writeHelp("Help.txt", "Sugo\r\n");
    lp.addQueue("irodai");
    xb::setVar("cNyKimenet", Value("irodai"));
    snap.script().timeout().key(xb::K_ESC).key('I');
    quorvel::Help();
    // Put back before the assertion, because a failing ASSERT leaves the test at once.
    xb::setVar("cNyKimenet", Value("LPT1"));
    ASSERT_EQ(lp.calls(), 1);
    const auto args = lp.args(1);
    EXPECT_NE(std::find(args.begin(), args.end(), "irodai"), args.end());
}

TEST_F(HelpTest, EscWhileWaitingForThePrinterPrintsNothing) {
    writeHelp("Help.txt", "Sugo\r\n");
    lp.noDefault();
    const std::string image = scr().save();
    // After the yes, the wait for a printer runs into timeouts first and then gets Esc, so giving
    // up is tested after some waiting and not at the first look.
    snap.script().timeout().key(xb::K_ESC).key('I').timeout(2).key(xb::K_ESC);
    quorvel::Help();
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_TRUE(xb::printChannel().console());
    EXPECT_FALSE(xb::getVar("lKepernyore").logic());
    EXPECT_EQ(scr().save(), image);
    // An empty script proves that the wait consumed the timeouts and the Esc, and that Help did
    // not return before reaching them.
    EXPECT_EQ(snap.script().scriptLeft(), 0u);
}

TEST_F(HelpTest, APrinterThatFailsIsReportedAndHelpStillReturns) {
    writeHelp("Help.txt", "Sugo\r\n");
    lp.failWith(1);
    const std::string image = scr().save();
    // The last Esc closes the error message. Nothing waits for a key after that, so the message is
    // the last shot taken.
    snap.script().timeout().key(xb::K_ESC).key('I').key(xb::K_ESC);
    EXPECT_TRUE(quorvel::Help());
    const Snapshots::Shot& message = snap.shots().back();
    EXPECT_NE(message.rows[12].find("A nyomtatás nem sikerült"), std::string::npos)
        << message.rows[12];
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(scr().save(), image);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace
