// The company form and its memo editor.
#include "src/company/form.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/memoedit.h"
#include "platform/entry/read.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/company/register.h"
#include "src/ui/background.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

// One field of the form: its variable, place and picture; display-only fields are shown
// but not entered.
struct FormField {
    const char* var;
    int row, col;
    // An empty string means no picture. "@S20" lets a longer text scroll within 20 columns during
    // entry.
    const char* picture;
    bool entered;
};

// The order of the rows is also the order of entry, since CegRecbe adds its fields by walking this
// table.
constexpr FormField kFormFields[] = {
    {"M_CEGNEV", 4, 24, "", true},    {"M_ADOSZAM", 5, 24, "", true},
    {"M_TB_TORZS", 5, 61, "!!!!!!!!!!", true}, {"M_TEV_FOGL", 6, 24, "", true},
    {"M_BANKSZAM", 7, 24, "", false}, {"M_ELSZSZLA", 8, 24, "", false},
    {"M_IRSZAM", 10, 12, "", true},   {"M_HELYSEG", 10, 18, "", true},
    {"M_UTCA", 10, 49, "", true},     {"M_L_IRSZAM", 11, 12, "", true},
    {"M_L_HELYS", 11, 18, "", true},  {"M_L_UTCA", 11, 49, "", true},
    {"M_UGYINTEZ", 12, 12, "", true}, {"M_ALAIRO_K", 13, 47, "", true},
    {"M_ALAIRO_B", 14, 47, "", true}, {"M_TELEFON", 15, 10, "", true},
    {"M_TELEFAX", 15, 47, "", true},  {"M_PENZNEM", 16, 10, "", true},
    {"M_ORSZAG", 16, 47, "", true},   {"M_EGYEB1", 17, 10, "", true},
    {"M_EGYEB2", 17, 47, "@S20", true},
};

// The starting values of a new company.
void newValues() {
    struct BlankText {
        const char* var;
        int len;
    };
    // The number of blanks matters: the length of the value is the width of the entry field.
    // M_CEGNEV starts with 45 blanks, so a name of up to 45 characters can be typed.
    static constexpr BlankText blanks[] = {
        {"M_CEGNEV", 45},   {"M_ADOSZAM", 13},  {"M_TB_TORZS", 10}, {"M_TEV_FOGL", 40}, {"M_BANKSZAM", 40},
        {"M_ELSZSZLA", 20}, {"M_KONYV_TI", 40}, {"M_AFA_MOD", 1},   {"M_CEGJEGYZ", 6},  {"M_IRSZAM", 5},
        {"M_HELYSEG", 30},  {"M_UTCA", 30},     {"M_L_IRSZAM", 5},  {"M_L_HELYS", 30},  {"M_L_UTCA", 30},
        {"M_UGYINTEZ", 30}, {"M_ALAIRO_K", 30}, {"M_ALAIRO_B", 30}, {"M_TELEFON", 25},  {"M_TELEFAX", 25},
        {"M_PENZNEM", 3},   {"M_ORSZAG", 20},   {"M_EGYEB1", 20},   {"M_EGYEB2", 20},   {"M_TART_C_1", 40},
        {"M_TART_C_2", 40}, {"M_TART_L_1", 1},  {"M_TART_L_2", 1},  {"M_NOV_B1SZ", 6},  {"M_CSO_B1SZ", 6},
        {"M_NOV_P1SZ", 6},  {"M_CSO_P1SZ", 6}};
    for (const BlankText& s : blanks) xb::setVar(s.var, xb::Value(xb::space(s.len)));
    static constexpr const char* fix[][2] = {
        {"M_UTK_K", "N"},    {"M_DEVIZA_K", "N"}, {"M_FOLYO_K", "N"},  {"M_P_KEP", "N"},
        {"M_B_KEP", "N"},    {"M_NOV_B1TK", "T"}, {"M_CSO_B1TK", "K"}, {"M_NOV_P1TK", "T"},
        {"M_CSO_P1TK", "K"}, {"M_KO_IDO", "K"},   {"M_MEGJEGYZ", "N"}, {"cAzonnal", "I"}};
    for (const auto& f : fix) xb::setVar(f[0], xb::Value(f[1]));
    xb::setVar("M_JOG", xb::Value(1));
    xb::setVar("M_KINT_NAP", xb::Value(30));
    xb::setVar("M_KINT_KAM", xb::Value(44));
    xb::setVar("M_TART_N_1", xb::Value(0));
    xb::setVar("M_TART_N_2", xb::Value(0));
    for (int i = 1; i <= 12; ++i) xb::setVar("M_OSSZ" + std::to_string(i), xb::Value(0));
    xb::setVar("M_TART_L_3", xb::Value(false));
    for (const char* d : {"M_TART_D_1", "M_TART_D_2", "M_DATUM"}) xb::setVar(d, xb::Value(xb::Date()));
    for (int i = 1; i <= 12; ++i) xb::setVar("M_DATUM" + std::to_string(i), xb::Value(xb::Date()));
}

// The tax-number test: true when another company of the register has the typed number
// (compared without leading and trailing blanks; the edited company itself does not count).
bool taxNumberTaken(bool isNew) {
    // Needs the register open in work area 1 and moves its record pointer, so a caller that goes
    // on to write must position the table again.
    xb::Table& t = *areas().table(1);
    const std::string wanted = xb::alltrim(varText("M_ADOSZAM"));
    const double own = xb::val(shared::cegszama.orEmpty()).num();
    for (t.goTop(); !t.eof(); t.skip(1)) {
        const xb::Value a = t.get("D_ADOSZAM");
        if (!a.isChar() || xb::alltrim(a.str()) != wanted) continue;
        // A new company has no record of its own yet, so the first match decides. For an existing
        // one the search goes on past its own record.
        if (isNew) return true;
        const xb::Value sz = t.get("sorszam");
        // Both numbers are compared as values, so blanks around the stored text do not matter.
        // With cegszama "12", a match in the record numbered 12 is passed over, while one in
        // record 15 means the number is taken.
        if (xb::val(sz.isChar() ? sz.str() : std::string{}).num() != own) return true;
    }
    return false;
}

// Goes to the company whose number cegszama holds; false when that is no company.
bool goToCegszama() {
    xb::Table& t = *areas().table(1);
    t.goTo(static_cast<uint32_t>(std::max(0.0, xb::val(shared::cegszama.orEmpty()).num())));
    return !t.eof() && !t.deleted();
}

// Lines of a text as the memo editor counts them, wrapped at `width` characters.
int mlcount(const std::string& text, int width) {
    // Each stretch up to a line feed is wrapped by itself. With width 5, "alma fa" breaks at the
    // blank in position 4 and gives 2 lines; "abcdefgh" has no blank and is cut after 5
    // characters, also 2 lines. An empty text gives 0, and a line feed at the very end adds no
    // further line.
    int lines = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find('\n', i);
        const bool hard = end != std::string::npos;
        if (!hard) end = text.size();
        std::string line = text.substr(i, end - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        i = hard ? end + 1 : end;
        // An empty line still takes up a row, but the wrapping loop below would not run for it, so
        // it is counted here.
        if (line.empty()) {
            ++lines;
            continue;
        }
        size_t p = 0;
        while (p < line.size()) {
            ++lines;
            if (line.size() - p <= static_cast<size_t>(width)) break;
            // The search starts one position past the width, so a blank right after a full line is
            // used up by the break. A blank before p belongs to an earlier line and does not
            // count; p therefore grows in every round and the loop ends.
            size_t cut = line.rfind(' ', p + static_cast<size_t>(width));
            p = (cut == std::string::npos || cut < p) ? p + static_cast<size_t>(width) : cut + 1;
        }
    }
    return lines;
}

}  // namespace

bool CegRecKi1() {
    ColourKeeper keep;
    scr().setColor(colours::VKEK.str());
    for (const FormField& m : kFormFields) {
        const xb::Value v = varValue(m.var);
        std::string shown;
        // "@S20" is a picture for entry with scrolling; for display the text is cut to its first
        // 20 characters instead. A value that is not text shows as empty.
        if (std::string_view(m.picture) == "@S20")
            shown = xb::left(v.isChar() ? v.str() : std::string{}, 20);
        else if (*m.picture)
            shown = xb::transform(v, m.picture);
        else
            shown = xb::transform(v, "");
        scr().say(m.row, m.col, shown);
    }
    return true;
}

bool CegKep1() {
    xb::Screen& s = scr();
    s.setColor(colours::FSARGAK.str());
    Arnyekos(2, 0, 21, 79, frames::DUPLA.str(), colours::FKEK.str());
    const std::string arrow = std::string("[") + static_cast<char>(25) + "]";
    s.say(2, 76, "[1]");
    s.say(4, 2, "A Cég Megnevezése");
    s.say(4, 20, arrow, colours::ZOLD.str());
    s.say(4, 23, ":");
    s.say(5, 15, "Adószáma:");
    s.say(5, 47, "TB Törzsszáma:");
    s.say(6, 9, "Fő Tevékenység:");
    s.say(7, 7, "Bankszámla Száma:");
    s.say(8, 2, "Elszámolási Szla Szám:");
    // The bars frame the town field: this label puts them in columns 17 and 48, around the 30
    // characters of M_HELYSEG from column 18, with M_UTCA following at 49. The next row is laid
    // out the same way, so a change of text here must keep the columns of kFormFields.
    s.say(10, 8, "Cím:     |" + xb::space(30) + "|");
    s.say(11, 2, "Levél Cím:     |" + xb::space(30) + "|");
    s.say(12, 2, "Ügyintéző:");
    s.say(13, 2, "Felelős Aláíró a Céggel Kapcsolatos Ügyekben:");
    s.say(14, 2, "Felelős Aláíró a Bérrel Kapcsolatos Ügyekben:");
    s.say(15, 2, "Telefon:");
    s.say(15, 39, "Telefax:");
    s.say(16, 2, "Pénznem:");
    s.say(16, 40, "Ország:");
    s.say(17, 2, "Egyéb 1:");
    s.say(17, 35, "Egyéb 2 ");
    s.say(17, 43, arrow, colours::ZOLD.str());
    s.say(17, 46, ":");
    s.say(21, 20, "\\F10=Adatfelvétel/──\\ESC=Kilépés/");
    // The values come last, because the label strings contain blanks that would wipe out fields
    // already drawn.
    CegRecKi1();
    return true;
}

bool CegRecbe() {
    // Each round builds the fields anew over the same variables, so after a refused or unconfirmed
    // entry the user finds the typed values still there.
    for (;;) {
        scr().setColor(colours::VKEK.str());
        xb::GetList GetList;
        for (const FormField& m : kFormFields) {
            if (!m.entered) continue;
            xb::Get& g = GetList.add(m.row, m.col, m.var, m.picture);
            if (std::string_view(m.var) == "M_EGYEB2") g.valid([] { return Memo("M_EGYEB2"); });
        }
        BeOlvas(GetList);
        // Esc is tested before the mandatory fields; otherwise a user with an empty name or tax
        // number could not leave the form.
        if (xb::keyboard().lastKey() == xb::K_ESC) return false;
        if (xb::alltrim(varText("M_CEGNEV")).empty() || xb::alltrim(varText("M_ADOSZAM")).empty()) {
            Uzenet("Az első két sort ki kell tölteni...", colours::PIROS.str());
            continue;
        }
        scr().setColor(colours::CIAN.str());
        if (IgenNem(3, 20, "FIGYELEM!", "        Az ADATOK megfelelőek?         ", "",
                    "  Igen válaszra rögzítem az adatokat.  ", colours::FKEK.str()))
            return true;
    }
}

bool UjKezdes(bool nullaz) {
    xb::Routine routine("UJKEZDES");
    if (NemNyitCegek()) return false;
    if (nullaz) {
        newValues();
    } else {
        if (!goToCegszama()) {
            bezar();
            Uzenet("Nem találom a kiválasztott céget...", colours::PIROS.str());
            return false;
        }
        CegAllit();
    }
    // The values are in the variables now, so the register is not kept open while the user types.
    // It is opened again below for the checks and the write.
    bezar();
    CegKep1();
    for (;;) {
        if (!CegRecbe()) {
            if (IgenNem4(6, 20, " FIGYELEM!", "          Biztos visszalépjek?     ",
                         " Igen válaszra a most elvégzett módosí-", " tások ELVESZNEK! (Adatfelvétel=[F10])",
                         colours::FPIROS.str()))
                return false;
            // Leaving was not confirmed: the entry starts again with the typed values, as nothing
            // has been reloaded.
            continue;
        }
        if (NemNyitCegek()) return false;
        if (taxNumberTaken(nullaz)) {
            bezar();
            Uzenet("Ilyen adószámmal cég már van...", colours::PIROS.str());
            continue;
        }
        // taxNumberTaken has moved the record pointer, so the edited company is looked up again
        // before CegRecFel. This also catches a company deleted by another workstation during the
        // typing.
        if (!nullaz && !goToCegszama()) {
            bezar();
            Uzenet("Nem találom a kiválasztott céget...", colours::PIROS.str());
            return false;
        }
        if (!CegRecFel()) {
            if (!nullaz) return false;
            // A new company whose files could not be made keeps what was typed, to try again.
            CegKep1();
            continue;
        }
        break;
    }
    // The values just stored, as the register now holds them.
    const std::string bookkeeping = xb::left(xb::padr(shared::M_KONYV_TI.orEmpty(), 1), 1);
    if (nullaz) {
        const bool running = varText("M_FOLYO_K") == "I";
        xb::setVar("lUtk", xb::Value(varText("M_UTK_K") == "I"));
        xb::setVar("lDeviza", xb::Value(varText("M_DEVIZA_K") == "I"));
        xb::setVar("lFolyo", xb::Value(running));
        xb::setVar("lRFolyo", xb::Value(running));
    }
    // Padding before cutting makes the result exactly one character: an empty text becomes one
    // blank and "12" becomes "1".
    xb::setVar("afamod", xb::Value(xb::left(xb::padr(varText("M_AFA_MOD"), 1), 1)));
    // The company just stored becomes the current one: its number, padded to 10 places by str, is
    // kept without the blanks, so 12 is held as "12".
    xb::setVar("cegszama", xb::Value(xb::alltrim(xb::str(shared::wsorszam.num(), 10, 0))));
    xb::setVar("M_KONYV_TI", xb::Value(bookkeeping));
    bezar();
    // Code "2" sets lBT alone, "3" sets both lBT and lHarmasKf, and with another code both are
    // false.
    xb::setVar("lBT", xb::Value(bookkeeping == "2" || bookkeeping == "3"));
    xb::setVar("lHarmasKf", xb::Value(bookkeeping == "3"));
    return true;
}

bool Memo(std::string_view cMakro) {
    std::string szoveg = varText(cMakro);
    xb::Keyboard& kb = xb::keyboard();
    // Handlers tied to Esc and Down are taken off so that these keys reach the memo editor; the
    // old ones are kept and put back before returning.
    xb::KeyHandler esc = kb.setKey(xb::K_ESC, {});
    xb::KeyHandler le = kb.setKey(xb::K_DOWN, {});
    // The editor opens only when the field was left with Down. After another key the text passes
    // through unchanged and is simply assigned back.
    if (kb.lastKey() == xb::K_DOWN) {
        xb::Screen& s = scr();
        const std::string kep = s.save();
        {
            ColourKeeper keep;
            const std::string cian = colours::CIAN.str();
            s.setColor(cian);
            const int shape = s.setCursor(xb::readInsert() ? 3 : 1);
            Arnyekos(6, 3, 19, 74, frames::SIMA.str(), cian);
            AKozep(6, 3, 74, "( MEGJEGYZÉS )", cian);
            AKozep(19, 3, 74, "( F10=Mentés Esc=Kilépés [Fel] [Le] [PgUp] [PgDn] [Home] [End] )", cian);
            szoveg = xb::memoedit(szoveg, 7, 4, 18, 73, true, DbMemo);
            if (szoveg.empty()) szoveg = " ";
            s.setCursor(shape);
        }
        s.restore(kep);
    }
    kb.setKey(xb::K_ESC, esc);
    kb.setKey(xb::K_DOWN, le);
    if (kb.lastKey() == xb::K_ESC) kb.clear();
    xb::setVar(cMakro, xb::Value(szoveg));
    return true;
}

int DbMemo(int /*pmode*/, int prow, int /*pcol*/) {
    // The text counted is that of the field being read; M_EGYEB2 stands in when no field name is
    // given. The bar runs in column 74, the right border of Memo's window, with its arrows in rows
    // 7 and 18.
    const std::string cMemovar = xb::readVar();
    const int n = mlcount(varText(cMemovar.empty() ? "M_EGYEB2" : cMemovar), 79);
    ScrollBar(8, 17, 74, n, prow, colours::CIAN.str());
    return 0;
}

void ScrollBar(int xr, int yr, int yc, double maxval, double curval, std::string_view col) {
    xb::Screen& s = scr();
    std::string colkillblink(col);
    // In a colour string '*' means blinking. The track and the thumb are drawn without it, while
    // the arrows keep the colour as given.
    colkillblink.erase(std::remove(colkillblink.begin(), colkillblink.end(), '*'), colkillblink.end());
    const int savecur = s.setCursor(0);
    for (int r = xr; r <= yr; ++r) s.say(r, yc, "░", colkillblink);
    s.say(xr - 1, yc, std::string(1, static_cast<char>(24)), col);
    s.say(yr + 1, yc, std::string(1, static_cast<char>(25)), col);
    // With fewer lines than the track has rows, the track length is used instead, so the thumb
    // moves one row per line. It also keeps the division below from dividing by zero.
    const double nMax = std::max(maxval, static_cast<double>(yr - xr + 1));
    const double x = curval / nMax * (yr - xr + 1) + 0.499;
    int rw = static_cast<int>(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)) + xr - 1;
    rw = std::clamp(rw, xr, yr);
    s.say(rw, yc, "█", colkillblink);
    s.setCursor(savecur);
}

bool Ures_Le(const xb::Value& Ertek) {
    if (Ertek.emptyValue()) {
        // The buffer is emptied first so that no key typed ahead comes before the Down arrow, the
        // key on which Memo opens its editor.
        xb::keyboard().clear();
        xb::keyboard().putKey(xb::K_DOWN);
    }
    return true;
}

}  // namespace quorvel
