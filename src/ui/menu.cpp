// The menu engine and its hint box.
#include "src/ui/menu.h"

#include <algorithm>
#include <cmath>

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/ui/background.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/windows.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

// The column numbers, read from the shared variables once a call.
struct Columns {
    // Positions counted from 1 in the outer array of a menu table. The table is stored by
    // attribute: each such position holds an inner array with one value per menu item.
    int ypoz, xpoz, menunev, betupoz, atlephet, lehuzhato, magyarazy, magyarazx, magyaraz,
        arnyekos;
    static Columns read() {
        auto n = [](const char* name) { return static_cast<int>(memNum(name)); };
        return {n("YPOZ"),      n("XPOZ"),      n("MENUNEV"),   n("BETUPOZ"),  n("ATLEPHET"),
                n("LEHUZHATO"), n("MAGYARAZY"), n("MAGYARAZX"), n("MAGYARAZ"), n("ARNYEKOS")};
    }
};

// element() returns a reference, so a missing cell needs an object that outlives the call.
const xb::Value kNil;

// The column of a MenuTomb; nullptr when the array has no such column.
xb::ValueList* column(const xb::Value& t, int col) {
    // The pointer leads into the caller's own array, so what is written through it changes the
    // table itself.
    if (!t.isArray()) return nullptr;
    xb::ValueList& cols = t.arr();
    if (col < 1 || col > static_cast<int>(cols.size())) return nullptr;
    xb::Value& c = cols[static_cast<size_t>(col - 1)];
    return c.isArray() ? &c.arr() : nullptr;
}

// Both `col` and `k` count from 1; a missing column or item gives kNil, which the three converters
// below turn into 0, false or an empty text.
const xb::Value& element(const xb::Value& t, int col, int k) {
    xb::ValueList* c = column(t, col);
    if (!c || k < 1 || k > static_cast<int>(c->size())) return kNil;
    return (*c)[static_cast<size_t>(k - 1)];
}

double numOf(const xb::Value& v) { return v.isNum() ? v.numUnchecked() : 0; }
bool logicOf(const xb::Value& v) { return v.isLogic() && v.logic(); }
std::string textOf(const xb::Value& v) { return v.isChar() ? v.strUnchecked() : std::string(); }

// The state of one call of Menu.
class MenuRun {
public:
    // Keeps a reference to the table, which must outlive the run, and reads the column numbers
    // once for the whole call.
    MenuRun(const xb::Value& t, int db, bool lMenu)
        : t_(t), c_(Columns::read()), db_(db), bar_(lMenu), colour_(colours::SZINES.on()) {}

    int run(const xb::Value& start);

private:
    double row(int k) const { return numOf(element(t_, c_.ypoz, k)); }
    double col(int k) const { return numOf(element(t_, c_.xpoz, k)); }
    std::string label(int k) const { return textOf(element(t_, c_.menunev, k)); }
    int hot(int k) const { return static_cast<int>(numOf(element(t_, c_.betupoz, k))); }
    bool stepAcross(int k) const { return logicOf(element(t_, c_.atlephet, k)); }
    bool pullDown(int k) const { return logicOf(element(t_, c_.lehuzhato, k)); }
    // The hot position counts from 1 within the label, hence the - 1 wherever the letter is drawn:
    // position 3 of a label at column 10 is column 12.
    std::string hotLetter(int k) const { return xb::substr(label(k), hot(k), 1); }

    void setColour(const char* name) { scr().setColor(memText(name)); }
    void drawLabel(int k, const char* colourName) {
        setColour(colourName);
        scr().say(row(k), col(k), label(k));
    }
    void drawHot(int k, const char* colourName) {
        setColour(colourName);
        scr().say(row(k), col(k) + hot(k) - 1, hotLetter(k));
    }
    // The marks stand just outside the label: for 6 characters at column 10 they are at columns 9
    // and 16.
    void sideMarks(int k, const char* left, const char* right) {
        scr().say(row(k), col(k) - 1, left, "n/w");
        scr().say(row(k), col(k) + xb::len(label(k)), right, "n/w");
    }

    void drawAll();
    void highlight(int k);
    void normal(int k);
    int waitKey(int k);
    void idle();
    int hotLetterSearch(int key, int nElozo);
    // The returns of run() go through here, so the colours saved at its start are back before the
    // caller draws again.
    int leave(int result) {
        scr().setColors(saveColor_);
        return result;
    }
    // Both directions wrap around: with 5 items, the one before 1 is 5 and the one after 5 is 1.
    int previous(int k) const { return k <= 1 ? db_ : k - 1; }
    int next(int k) const { return k >= db_ ? 1 : k + 1; }

    const xb::Value& t_;
    Columns c_;
    int db_;
    bool bar_;
    bool colour_;
    xb::ColorSet saveColor_;
    int nUzenetek_ = 1;
};

void MenuRun::drawAll() {
    if (bar_) {
        setColour("MASZIN");
        for (int k = 1; k <= db_; ++k) scr().say(row(k), col(k), label(k));
        setColour("MKBSZIN");
    } else {
        setColour("BASZIN");
        for (int k = 1; k <= db_; ++k) {
            if (colour_) {
                Arnyek(row(k), col(k), row(k), col(k) + xb::len(label(k)) - 1, "n/w");
            } else {
                const std::string l = label(k);
                xb::ValueList* names = column(t_, c_.menunev);
                // Without colours the label's first and last characters give way to brackets, "
                // Abc " becoming "[Abc]". The length stays the same, so the hot position still
                // fits. The new label is stored in the caller's table, where later redraws find
                // it; doing it again on a bracketed label changes nothing.
                if (names && k <= static_cast<int>(names->size()))
                    (*names)[static_cast<size_t>(k - 1)] = xb::Value("[" + xb::substr(l, 2, xb::len(l) - 2) + "]");
            }
            scr().say(row(k), col(k), label(k));
        }
        setColour("BKBSZIN");
    }
    // Drawn after the labels, which would otherwise cover the letters, in the hot colour that the
    // branch above set last.
    for (int k = 1; k <= db_; ++k) scr().say(row(k), col(k) + hot(k) - 1, hotLetter(k));
}

// The label is painted in one colour, hot letter included; normal() brings the letter's own colour
// back when the pass ends.
void MenuRun::highlight(int k) {
    if (bar_) {
        drawLabel(k, "MKSZIN");
    } else {
        drawLabel(k, "BKSZIN");
        if (!colour_) sideMarks(k, "»", "«");
    }
}

void MenuRun::normal(int k) {
    if (bar_) {
        drawLabel(k, "MASZIN");
        drawHot(k, "MKBSZIN");
    } else {
        drawLabel(k, "BASZIN");
        // Blanks wipe out the marks that highlight() drew.
        if (!colour_) sideMarks(k, " ", " ");
        drawHot(k, "BKBSZIN");
    }
}

// Step 2 of a pass: the automatic opening of a pull-down item, or the hint and the wait.
int MenuRun::waitKey(int k) {
    xb::Keyboard& kb = xb::keyboard();
    // An Esc as the last key, such as one that closed the submenu, ends the automatic opening;
    // otherwise the next test would open the same item again at once.
    if (memLogic("lMenuLehuz") && pullDown(k) && kb.lastKey() == xb::K_ESC)
        memSet("lMenuLehuz", false);
    // Answers as if Enter had been pressed, without showing the hint. A key already waiting goes
    // first, so an arrow put back by a submenu can move to the neighbouring item before that one
    // opens.
    if (memLogic("lMenuLehuz") && pullDown(k) && kb.nextKey() == 0) return xb::K_ENTER;
    // The hint box covers part of the screen, so the picture from before it is put back once the
    // wait ends, with a key or without one.
    const std::string cKep = scr().save();
    MenuUzenet(numOf(element(t_, c_.magyarazy, k)), numOf(element(t_, c_.magyarazx, k)),
               textOf(element(t_, c_.magyaraz, k)));
    const int key = kb.inkey(30);
    scr().restore(cKep);
    return key;
}

void MenuRun::idle() {
    static const char* const kMessages[] = {
        "    Hahó! Na mi lesz már...  ",
        "    Hmmm...Biztos kávé szünet...  ",
        "    Helló valaki!...  ",
        "    Nektek aztán beszélhet az ember...  ",
        "    Hazamentetek?  ",
        "    Nem kell kapkodni!  De ennyire ???  ",
        "    Én is kikapcsolódnék ...  ",
        "    Biztos a számfejtés eredményét ellenőrzi ...  ",
        "    A napi mentést készíti elő?  ",
        "    Biztos a dokumentációt olvassa ...  ",
        "    Ezt még elmesélheted, de utána dolgozzunk!  ",
        "    Most alszunk ?  Vagy dolgozunk ?    ",
        "    Van más ötleted?    ",
    };
    // Runs from 1 to 13, one for each message, and then starts over. The commit comes with the
    // first message of a round, the sound with the last two. The counter belongs to the run, so a
    // new call of Menu begins at the first message.
    const int n = nUzenetek_;
    if (n == 1) callCommitAll();
    if (n >= 12) Hang(20, 0.00001);
    nUzenetek_ = n >= 13 ? 1 : n + 1;
    Uzenet(kMessages[n - 1], colours::FEHER.str());
}

// Takes the keys that run() has no branch for. Letters are compared in upper case by the CP852
// table, and when two items share a letter the first one wins. Without a match a message appears
// and 0 tells run() to stay on its item.
int MenuRun::hotLetterSearch(int key, int nElozo) {
    if (key >= 1 && key <= 255) {
        const char wanted = xb::cp852::upper(static_cast<char>(key));
        for (int k = 1; k <= db_; ++k) {
            const std::string letter = hotLetter(k);
            if (letter.empty() || xb::cp852::upper(letter[0]) != wanted) continue;
            // Set here because a hot letter leaves the menu without passing the Enter branch,
            // which sets it for the other ways of choosing.
            if (pullDown(k)) memSet("lMenuLehuz", true);
            drawLabel(nElozo, "MASZIN");
            drawHot(nElozo, "MKBSZIN");
            drawLabel(k, "MKSZIN");
            return k;
        }
    }
    Uzenet("    Nem talált...  ", colours::FEHER.str());
    return 0;
}

int MenuRun::run(const xb::Value& start) {
    saveColor_ = scr().colors();
    drawAll();

    int nAkt = 1;
    if (!start.isNum()) {
        setColour("VILLOG");
        scr().say(0, 0, "A Menü függvény definiálatlan változót kapott ( a kezdő menüpont száma )");
        scr().say(1, 0, "Pl.: local v   helyett   local v := 1 -et írjál");
    } else {
        // Limited while still a double, so that a huge number cannot overflow the conversion to
        // int. With 5 items, 2.7 starts at 2, 0 at 1 and 99 at 5. Menu() has already made sure
        // that db_ is at least 1, which the clamp needs.
        nAkt = static_cast<int>(std::clamp(std::trunc(start.numUnchecked()), 1.0,
                                           static_cast<double>(db_)));
    }

    for (;;) {
        // Remembers the highlighted item, as nAkt may change below and normal() has to repaint the
        // old one.
        const int nElozo = nAkt;
        highlight(nAkt);
        const int key = waitKey(nAkt);
        const bool pd = pullDown(nAkt);
        const bool across = stepAcross(nAkt);

        if (key == 0) {
            if (memLogic("lUzenetek")) idle();
        } else if (key == xb::K_F1) {
            callHelp(memText("ProcName"));
        } else if (key == xb::K_F2) {
            Uzenet("A Felhasználó Jogosultsága: " + memNumText("nJog"), colours::KEK.str());
        } else if (key == xb::K_F3) {
            Memoria();
        } else if (key == xb::K_ALT_X) {
            Kilep();
        } else if (key == xb::K_CTRL_N || key == xb::K_CTRL_K) {
            // Ctrl+K sets the variable true and Ctrl+N false, before AlapParam() runs.
            xb::setVar("lKepernyore", xb::Value(key == xb::K_CTRL_K));
            AlapParam();
            callUserMent();
        } else if (key == xb::K_HOME) {
            nAkt = 1;
        } else if (key == xb::K_END) {
            nAkt = db_;
        } else if (key == xb::K_SH_TAB || (key == xb::K_UP && !pd)) {
            // Up and Down move between items just where the item does not pull down; on a
            // pull-down item they fall through to the choosing branch.
            nAkt = previous(nAkt);
        } else if (key == xb::K_LEFT && across) {
            // The arrow is put back for whichever menu reads the keyboard next, and 0 reports that
            // nothing was chosen. This test must stay ahead of the plain Left branch, which would
            // take the key and move within this menu.
            xb::keyboard().putKey(xb::K_LEFT);
            return leave(0);
        } else if (key == xb::K_LEFT) {
            nAkt = previous(nAkt);
        } else if (key == xb::K_TAB || (key == xb::K_DOWN && !pd)) {
            nAkt = next(nAkt);
        } else if (key == xb::K_RIGHT && across) {
            xb::keyboard().putKey(xb::K_RIGHT);
            return leave(0);
        } else if (key == xb::K_RIGHT) {
            nAkt = next(nAkt);
        } else if (key == xb::K_ENTER || key == xb::K_SPACE || key == xb::K_DOWN ||
                   key == xb::K_UP) {
            // Keeps the automatic opening on, so that pull-down items reached later open without
            // Enter.
            if (pd) memSet("lMenuLehuz", true);
            return leave(nAkt);
        } else if (key == xb::K_ESC) {
            return leave(0);
        } else if (int chosen = hotLetterSearch(key, nElozo); chosen != 0) {
            return leave(chosen);
        }
        // Also runs when the item has not changed; the next pass highlights it again.
        normal(nElozo);
    }
}

}  // namespace

xb::Value newMenuTomb(int items) {
    const Columns c = Columns::read();
    // The outer array must reach the highest column number, since column() finds nothing beyond
    // its size; the numbers may come in whatever order the shared variables give.
    const int width = std::max({c.ypoz, c.xpoz, c.menunev, c.betupoz, c.atlephet, c.lehuzhato,
                                c.magyarazy, c.magyarazx, c.magyaraz, c.arnyekos});
    xb::Value t = xb::Value::array(static_cast<size_t>(std::max(width, 0)));
    for (xb::Value& col : t.arr()) col = xb::Value::array(static_cast<size_t>(std::max(items, 0)));
    return t;
}

void setMenuItem(const xb::Value& t, int k, const MenuItem& item) {
    const Columns c = Columns::read();
    // A column the table lacks is skipped without a word, as is a `k` below 1. An item past the
    // end lengthens the column, so a table can be filled beyond the size it was made with.
    auto put = [&](int col, xb::Value v) {
        xb::ValueList* column_ = column(t, col);
        if (!column_ || k < 1) return;
        if (k > static_cast<int>(column_->size())) column_->resize(static_cast<size_t>(k));
        (*column_)[static_cast<size_t>(k - 1)] = std::move(v);
    };
    put(c.ypoz, xb::Value(item.row));
    put(c.xpoz, xb::Value(item.col));
    put(c.menunev, xb::Value(item.label));
    put(c.betupoz, xb::Value(item.hot));
    put(c.atlephet, xb::Value(item.stepAcross));
    put(c.lehuzhato, xb::Value(item.pullDown));
    put(c.magyarazy, xb::Value(item.hintRow));
    put(c.magyarazx, xb::Value(item.hintCol));
    put(c.magyaraz, xb::Value(item.hint));
    put(c.arnyekos, xb::Value(item.shadow));
}

int Menu(const xb::Value& t, int db, const xb::Value& nAkt, bool lMenu) {
    if (lMenu) callNyOFFMost();
    const Columns c = Columns::read();
    xb::ValueList* labels = column(t, c.menunev);
    const int items = labels ? static_cast<int>(labels->size()) : 0;
    // The count is held to the labels present, so a `db` of 8 over 5 labels runs 5 items. With
    // none left the result is 0, the same as leaving by Esc, and MenuRun is not started.
    db = std::min(db, items);
    if (db <= 0) return 0;
    MenuRun run(t, db, lMenu);
    return run.run(nAkt);
}

int Menu(const xb::Value& t, int db, int nAkt, bool lMenu) {
    return Menu(t, db, xb::Value(nAkt), lMenu);
}

bool MenuUzenet(double row, double col, std::string_view text) {
    if (text.empty()) return true;
    ColourKeeper keep;
    const std::string uszin = colours::USZIN.str();
    // The frame leaves a row above and below the text and two columns at its sides: 8 characters
    // at row 10, column 20 give rows 9 to 11 and columns 18 to 30.
    Ablak(row - 1, col - 2, row + 1, col + xb::len(text) + 2, frames::SIMA.str(), uszin);
    scr().say(row, col, text, uszin);
    return true;
}

}  // namespace quorvel
