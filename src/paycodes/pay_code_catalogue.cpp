// The pay-code catalogue: the browse of the company's codes and the record screens on the
// two-column entry form, with the write-back that warns before changing a code in use.
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/paycodes/paycodes.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"

namespace quorvel {
namespace {

// Shows the browse of `jogcim` and runs the add, change and delete screens, all built from the one
// form of payCodeForm(). The fields edit memory variables, which the checks read back through
// text(). Single checks guard each input, and blankFlagLeft() looks over the required ones again,
// since a read can end before reaching them. jcim() ties the handlers to the browse; ujrecjc()
// tells its two ways of adding apart by the last key pressed.
constexpr int kLeft = 5;
constexpr int kRight = 36;

// A variable that does not hold text gives an empty string, which the checks below treat as blank.
std::string text(const char* var) {
    const xb::Value& v = xb::getVar(var);
    return v.isChar() ? v.str() : std::string{};
}

bool escaped() { return xb::keyboard().lastKey() == xb::K_ESC; }

EditField at(int row, int col, const char* label, const char* var, const char* field, const char* picture = "") {
    EditField f = editField(label, var, field, picture);
    f.row = row;
    f.col = col;
    return f;
}

// The "!" picture turns typed letters into capitals, so `letters` lists capitals only. `how`
// decides whether a blank passes too.
EditField flag(int row, int col, const char* label, const char* var, const char* field, const char* letters,
               OneOf how) {
    EditField f = at(row, col, label, var, field, "!");
    f.check = isOneOf(var, letters, how);
    return f;
}

// `when` names the look-up called on entering the field, `check` the one that judges its value.
EditField coded(int row, int col, const char* label, const char* var, const char* field, const char* picture,
                const char* when, const char* check) {
    EditField f = at(row, col, label, var, field, picture);
    // Copied into strings that the two functions capture by value, because they are called long
    // after this function has returned.
    const std::string w = when, c = check;
    f.enter = [w] { return lookupCall(w); };
    f.check = [c] { return lookupCall(c); };
    return f;
}

// Puts a field into the form without showing it. A null `initial` leaves the starting value as
// editField() made it.
EditField kept(const char* var, const char* field, const char* initial = nullptr) {
    EditField f = editField("", var, field);
    f.hidden = true;
    if (initial) f.initial = xb::Value(initial);
    return f;
}

// Ins takes a code of digits only, "o" any code; either way not blank and not yet stored.
std::function<bool()> codeCheck(bool anyChars) {
    return [anyChars] {
        // Esc passes the check, so a user who gives up is not held at a wrong code.
        if (escaped()) return true;
        const std::string code = text("wjogcim");
        if (!anyChars && !numdat(code)) return false;
        // Looks at the first character only: " 12" is refused although it is not empty.
        if (code.empty() || code[0] == ' ') return false;
        // The look-up answers true for a code already stored, hence the negation.
        return !lookupCall("jcvan");
    };
}

// The flags whose check admits no blank: a read ended early with PgDn may leave one blank.
struct Required {
    const char* var;
    const char* prompt;
};
// These are the same twelve variables that payCodeForm() checks with OneOf::Whole. A flag moved to
// or from that check must be added or removed here, or an early PgDn could store it blank.
const Required kRequired[] = {
    {"wnyj", "Ny.jár köt."},        {"webj", "Eb.jár köt."},        {"wszak", "Szakszerv.köt"},
    {"wmvj", "MPJ dolg."},          {"wSzocHoz", "Szoc.Hozz.köt"},  {"wTB_MV", "TB jár. köt."},
    {"wkifiz", "Kifizethető"},      {"wrendszeres", "Rendszeres"},  {"wAM4gyer", "Adómentes 4gy"},
    {"wAK_25", "Adómentes 25ig"},   {"wkuladozo", "Külön adózó jöv."}, {"wletilt", "Letiltható"},
};

// True sends the user back into the form. It stops at the first blank found, so several blanks are
// reported one at a time.
bool blankFlagLeft() {
    // A cancelled entry is not read again, whatever it left blank.
    if (escaped()) return false;
    for (const Required& r : kRequired) {
        if (xb::trim(text(r.var)).empty()) {
            Uzenet(std::string("Kitöltetlen mezö: ") + r.prompt, colours::FEHER.str());
            return true;
        }
    }
    if (xb::trim(text("wnev")).empty()) {
        Uzenet("Kitöltetlen mezö: Név", colours::FEHER.str());
        return true;
    }
    return false;
}

// `anyChars` affects only the check of the code; the change and delete screens pass false.
EditForm payCodeForm(bool anyChars) {
    EditForm f;
    f.alias = "jogcim";
    f.read = FormRead::Modal;
    // The fields lie in rows 2 to 20 and start at column 5 or 36, inside this box; a new row must
    // stay above row 23.
    f.box = {1, 3, 23, 76};
    // Three characters, letters turned into capitals, also for a code added with the "o" key.
    EditField code = at(2, kLeft, "Jogcím:", "wjogcim", "jogcim", "!!!");
    code.key = true;
    code.check = codeCheck(anyChars);
    EditField name = at(2, 24, "", "wnev", "nev");
    name.check = [] { return escaped() || !xb::trim(text("wnev")).empty(); };
    EditField szja = flag(4, kLeft, "Szja köteles (I/N):", "wszja", "szja", "IN", OneOf::WholeOrBlank);
    szja.enter = [] { return lookupCall("helpki"); };
    EditField kifiz = flag(17, kLeft, "Kifizethető(I/N/H):", "wkifiz", "kifiz", "INH", OneOf::Whole);
    kifiz.enter = [] { return lookupCall("helpki"); };
    // Of the required flags, this one, `wrendszeres`, `wSzocHoz` and `wletilt` are given a
    // starting value here. The others, such as `wnyj`, are left to the user and to
    // blankFlagLeft().
    kifiz.initial = xb::Value("I");
    EditField rendszeres = flag(18, kLeft, "Rendszeres (I/N/H):", "wrendszeres", "rendszeres", "INH", OneOf::Whole);
    rendszeres.initial = xb::Value("I");
    EditField tabla = flag(7, kLeft, "Bér jellegü  (I/N):", "wtabla", "tabla", "IN", OneOf::WholeOrBlank);
    tabla.initial = xb::Value("I");
    EditField szochoz = flag(12, kLeft, "Szoc.Hozz.köt(I/N):", "wSzocHoz", "szochoz", "IN", OneOf::Whole);
    szochoz.initial = xb::Value("I");
    EditField formula = coded(4, kRight, "Számít.képlet(v)  :", "wszamitas", "szamitas", "!", "alghlp", "alghlp2");
    // Replaces the check set by coded(): the values 8 and 9 are accepted even when the look-up
    // does not know them.
    formula.check = [] {
        if (lookupCall("alghlp2")) return true;
        const std::string v = text("wszamitas");
        return v == "8" || v == "9";
    };
    EditField linear = at(7, kRight, "Fix lin.adózás    :", "wflinado", "flinado", "!");
    linear.check = [] {
        const std::string v = text("wflinado");
        // The empty test must come first, since the others read the first character. A blank is
        // allowed, so this field is not among the required ones.
        return v.empty() || v[0] == 'I' || v[0] == 'N' || v[0] == ' ';
    };
    EditField letilt = flag(15, kRight, "Letiltható(IN)    :", "wletilt", "letilt", "IN", OneOf::Whole);
    letilt.initial = xb::Value("N");
    EditField szabi = coded(17, kRight, "Szabadság (v)     :", "wszabi", "szabi", "9", "szbhlp", "szbhlp2");
    // The starting value is the text "0", not a number, as the variable holds a character.
    szabi.initial = xb::Value("0");
    EditField alap1 =
        coded(18, kRight, "%-os elszámolás típusa(v):", "walap1", "alap1", "9", "szehlp", "szehlp2");
    alap1.initial = xb::Value("0");
    // A field's place on the screen comes from its row and column, not from its place in this
    // list. The fields labelled "/" at column 59 are the second halves of the pairs in rows 9 to
    // 11.
    f.fields = {
        code,
        name,
        coded(3, kLeft, "Típusa        (v) :", "wtipus", "tipus", "!", "jcthlp", "jcthlp2"),
        szja,
        at(5, kLeft, "Szja százalékos   :", "wszja100", "szja100"),
        flag(6, kLeft, "Béren kiv.adó(I/N):", "wtermado", "termado", "IN", OneOf::WholeOrBlank),
        tabla,
        flag(8, kLeft, "Ny.jár köt.  (I/N):", "wnyj", "nyj", "IN", OneOf::Whole),
        flag(9, kLeft, "Eb.jár köt.  (I/N):", "webj", "ebj", "IN", OneOf::Whole),
        flag(10, kLeft, "Szakszerv.köt(I/N):", "wszak", "szak", "IN", OneOf::Whole),
        flag(11, kLeft, "MPJ dolg.    (I/N):", "wmvj", "mvj", "IN", OneOf::Whole),
        szochoz,
        flag(13, kLeft, "TB jár. köt. (I/N):", "wTB_MV", "TB_MV", "IN", OneOf::Whole),
        flag(14, kLeft, "SZHA munkált.(I/N):", "wszha_munk", "szha_munk", "IN", OneOf::WholeOrBlank),
        flag(15, kLeft, "SZHA dolgozói(I/N):", "wszha_dolg", "szha_dolg", "IN", OneOf::WholeOrBlank),
        flag(16, kLeft, "Egyes megh.j.(I/N):", "wEgyesMHJ", "EgyesMHJ", "IN", OneOf::WholeOrBlank),
        kifiz,
        rendszeres,
        flag(19, kLeft, "Adómentes 4gy(I/N):", "wAM4gyer", "AM4gyer", "IN", OneOf::Whole),
        flag(20, kLeft, "Adómentes 25ig(I/N:", "wAK_25", "AK_25", "IN", OneOf::Whole),
        formula,
        at(5, kRight, "Százalék          :", "wszazalek", "szazalek", "999.99"),
        at(6, kRight, "Statiszt.i kód    :", "wstatiszt", "statiszt"),
        linear,
        flag(8, kRight, "Külön adózó jöv.  :", "wkuladozo", "kuladozo", "IN", OneOf::Whole),
        at(9, kRight, "Adatlap   sor/oszl:", "wadatlap1", "adatlap1"),
        at(9, 59, "/", "wadatlap2", "adatlap2"),
        at(10, kRight, "Adoelsz   sor/oszl:", "wadoelsz1", "adoelsz1"),
        at(10, 59, "/", "wadoelsz2", "adoelsz2"),
        at(11, kRight, "Bevallás  sor/oszl:", "whavibev", "havibev", "999"),
        flag(11, 59, "/", "whavibev2", "havibev2", "ABCDE", OneOf::WholeOrBlank),
        at(12, kRight, "Járulék sor       :", "wjarulek", "jarulek"),
        at(13, kRight, "Járulék kód       :", "wjarulko", "jarulko"),
        at(14, kRight, "Ellátatlan kód    :", "wellatatlan", "ellatatlan"),
        letilt,
        flag(16, kRight, "Tartásdíj (IN)    :", "wtartas", "tartas", "IN", OneOf::WholeOrBlank),
        szabi,
        alap1,
        kept("wmaj", "maj"),
        kept("wtbj", "tbj"),
        kept("wszakkep", "szakkep"),
        kept("waanov", "aanov"),
        kept("wkedvterm", "kedvterm"),
        kept("wnyj_10", "nyj_10"),
        kept("wevbev", "EVbev"),
        kept("wevbev2", "EVbev2"),
        kept("whav2bev", "hav2bev"),
        kept("whav2bev2", "hav2bev2"),
    };
    // Checked on the form as a whole, because the check of a field the user never reached has not
    // run.
    f.readAgain = blankFlagLeft;
    return f;
}

// The warning before a code already used in stored items is changed; it restricts nothing.
bool warnInUse() {
    // Reads the stored record, not the edited variables, so `jogcim` must be the current work area
    // here.
    const xb::Value v = areas().current().get("flag");
    if (v.isChar() && v.str() == "1") Uzenet("A jogcim korlátozottan módositható");
    // The form takes true as a refusal to write; false lets the change through after the message.
    return false;
}

// Whether this year's pay items or the standing codes refer to the code: its deletion then
// drops them from the later computations and returns, which the question says.
bool codeInUse(const std::string& code) {
    for (const char* name : {"ber", "havijc"}) {
        OpenOptions o;
        // Does not wait for a table in use. One that cannot be opened is passed over, so false
        // means that no reference was found, not that there is none.
        o.wait = 0;
        OpenTable t = openTable(name, o);
        if (!t) continue;
        for (t->goTop(); !t->eof(); t->skip(1)) {
            const xb::Value v = t->get("jogcim");
            // Compared byte for byte, trailing blanks included: "12 " and "12" count as different
            // codes here.
            if (v.isChar() && v.str() == code) return true;
        }
    }
    return false;
}

void ujrecjc() {
    // Taken before the form opens, since typing in the form changes the last key.
    const bool anyChars = xb::keyboard().lastKey() == 'o';
    newRecord(payCodeForm(anyChars));
}

void modrecjc() {
    EditForm f = payCodeForm(false);
    // Set for the change screen only; adding and deleting do not show this warning.
    f.refuseWrite = warnInUse;
    modifyRecord(f);
}

void torrecjc() {
    EditForm f = payCodeForm(false);
    f.deleteNote = [] {
        const std::string code = text("wjogcim");
        const std::string note = codeInUse(code) ? "Tételek hivatkoznak rá!" : "";
        // codeInUse() opens other tables, so `jogcim` is selected again before the deletion goes
        // on.
        areas().select("jogcim");
        return note;
    };
    deleteRecord(f);
}

}  // namespace

void jcim() {
    // Declared before the browse and kept to the end of the function, because `m.shown` points to
    // it while runBrowse() works.
    OpenTable payCodes;
    BrowseMember m;
    m.tables = {browseTable("help", {"help"}), browseTable("jogcim", payCodes, {"jogcim"})};
    m.shown = &payCodes;
    // The browse shows only part of the record, and `szazalek` without the two decimals that the
    // form edits.
    m.columns = {{"jogcim", "@X", "Jogcím"},      {"nev", "@X", "Név"},
                 {"tipus", "@X", "Típus"},        {"szja", "@X", "Szja"},
                 {"szja100", "999", "Szja %"},    {"nyj", "@X", "Ny.jár"},
                 {"ebj", "@X", "Eb.jár"},         {"szak", "@X", "Szakszerv"},
                 {"mvj", "@X", "Mvjár."},         {"szochoz", "@X", "SzocHoz"},
                 {"szamitas", "@X", "Számítás"},  {"kifiz", "X", "Kifizet"},
                 {"szazalek", "999", "Százalék"}, {"adatlap1", "999", "Adatlap1"},
                 {"adatlap2", "9", "Adatlap2"},   {"adoelsz1", "999", "Adoelsz1"},
                 {"adoelsz2", "9", "Adoelsz2"},   {"jarulek", "9", "Járulék sor"},
                 {"jarulko", "XX", "Járulék kód"}, {"letilt", "X", "Letilt"},
                 {"tabla", "X", "Bér"},           {"rendszeres", "X", "Rendszeres"},
                 {"szabi", "X", "Szab."}};
    m.onNew = ujrecjc;
    m.onModify = modrecjc;
    m.onDelete = torrecjc;
    // The lower-case o adds a code of any characters; the capital O is no key here.
    m.except = [](int key, int) {
        // -1 leaves the key to the browse itself, so Ins still reaches `onNew`. That is the same
        // ujrecjc(), which then finds another last key and asks for digits only.
        if (key != 'o') return -1;
        ujrecjc();
        return 2;
    };
    runBrowse(m);
}

}  // namespace quorvel
