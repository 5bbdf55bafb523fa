// Page 1 of the employee record screen: the personal data in the left half, from the row below
// the cursor, and the employment data with the contribution flags in the right half, on fixed
// rows. Every field edits the browser's work variable of its name.
#include <functional>
#include <string>

#include "platform/entry/get.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/employee_pages.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

// The first character is not a blank (an empty text has none).
std::function<bool()> firstNotBlank(std::string var) {
    return [var = std::move(var)] {
        const std::string v = varText(var);
        return !v.empty() && v[0] != ' ';
    };
}

// A coded field: the lookup's check, or a value whose first two characters are blanks.
std::function<bool()> codeOrBlank(const char* check, std::string var) {
    return [check, var = std::move(var)] {
        if (lookupCall(check)) return true;
        return xb::left(varText(var), 2) == "  ";
    };
}

std::function<bool()> member(const char* name) {
    return [name] { return lookupCall(name); };
}

// The number at the start of a text, blanks before it skipped; 0 without digits.
double leadingNumber(const std::string& text) {
    const xb::Value n = xb::val(text);
    return n.isNum() ? n.num() : 0;
}

// The tax identifier carries the birth date as the days since 1 January 1867 in its
// characters 2 to 6; one that does not match is only a warning, the identifier stands.
bool ADAZ() {
    const std::string id = varText("wadoszam");
    const double days = leadingNumber(id.size() > 1 ? id.substr(1, 5) : std::string{});
    const xb::Value born = varValue("wszul_dat");
    const xb::Date birth = born.isDate() ? born.date() : xb::Date();
    const xb::Date fits = xb::Date::fromYmd(1867, 1, 1) + static_cast<int32_t>(days);
    if (birth.empty() || birth.julian() != fits.julian()) Uzenet("Hibás születési dátum, vagy adóazonosító.");
    return true;
}

}  // namespace

void dol_1kep() {
    xb::Screen& s = scr();
    xb::GetList& list = getList();
    const int r = s.row();

    // Left half: rows below the caller's cursor.
    auto left = [&](int n, int col, const char* prompt, const char* var, const char* picture = "") -> xb::Get& {
        if (*prompt) s.say(r + n, 1, prompt);
        return list.add(r + n, col, var, picture);
    };
    left(1, 15, "Neve        :", "wnev").valid(firstNotBlank("wnev"));
    left(2, 15, "Titulus     :", "wtitulus");
    left(3, 15, "Születési név", "wleany");
    left(4, 15, "Anyja neve  :", "wanyjaneve");
    left(5, 15, "Szülhely    :", "wszulhely");
    left(6, 15, "Szül.dat    :", "wszul_dat");
    left(7, 15, "Lakhely     :", "wirsz");
    left(7, 20, "", "wlakhely");
    left(8, 13, "Utca       ", "wutca");
    left(8, 34, "", "wkozterjel");
    const xb::Get& house = left(9, 13, "hsz/É/L/E/A", "whazszam");
    const xb::Get& building = nextField(list, house, "wepulet");
    const xb::Get& stairs = nextField(list, building, "wlepcso");
    const xb::Get& floor = nextField(list, stairs, "wemelet");
    nextField(list, floor, "wajto");
    left(10, 22, "állampolgársága    :", "wallampolg");
    left(11, 22, "külföldi állam     :", "wKULFallam");
    left(12, 22, "Adó azon.          :", "wadoszam", "99999999999")
        .valid([notBlank = firstNotBlank("wadoszam")] { return notBlank() && ADAZ(); });
    left(13, 22, "T.A.J.             :", "wtaj", "@R !!! !!! !!!");
    left(14, 22, "Magán nyug.pénzt.(v)", "wmnyp", "@K 9999");
    left(15, 22, "Magán Nyp. azon.   :", "wmnypazon");
    left(16, 22, " belépés/kilépés dát", "wmnypdat");
    s.say(r + 16, 33, "/");
    left(16, 35, "", "wmnypki");
    left(17, 22, "Iskolai végzett.(v) ", "wiskola", "99").valid(codeOrBlank("ishlp2", "wiskola")).when(member("ishlp"));
    left(18, 22, "Szakképzettség      ", "wszakkep").valid(codeOrBlank("szakvan", "wszakkep")).when(member("szakhlp"));
    left(19, 22, "Nyugdijas(IN)      :", "wNyugdijas", "!").valid(isOneOf("wNyugdijas", "IN1234567"));
    left(20, 22, "GYED/GYES mell.mv(v)", "wGYEmellett").valid(member("GYEhlp2")).when(member("GYEhlp"));

    // Right half: fixed rows.
    s.say(1, 1, "");
    auto right = [&](int row, const char* prompt, const char* var, const char* picture = "") -> xb::Get& {
        s.say(row, 45, prompt);
        return list.add(row, 65, var, picture);
    };
    // The sex code is the first character of the personal number; the rest stays as it is.
    s.say(2, 45, "Neme(1-férfi,2-nő):");
    list.add(2, 65, "wszemszam", [] { return varValue("wszemszam"); },
             [](const xb::Value& v) {
                 const std::string typed = v.isChar() ? v.str() : std::string{};
                 const std::string now = varText("wszemszam");
                 xb::setVar("wszemszam", xb::Value(xb::padr(xb::left(typed, 1), 1) + (now.size() > 1 ? now.substr(1) : std::string{})));
             },
             "@R 9");
    s.say(3, 45, "Jogviszony adatai", colours::KIEMELT.str());
    s.say(3, 65, "Sorsz.:");
    list.add(3, 73, "wjogsor", "999").valid([] { return leadingNumber(varText("wjogsor")) > 0; });
    right(4, "Munkahely       (v)", "wmhely").valid(member("mhvan_")).when(member("mhhlp"));
    right(5, "Munkakör          :", "wmunkakor", "@S14");  // scrolls before the frame
    right(6, "FEOR szám         :", "wfeor");
    right(7, "Bérforma        (v)", "wbfor").valid(member("bfhlp2")).when(member("bfhlp"));
    right(8, "Alkalmazási min.(v)", "wamin").valid(member("amhlp2")).when(member("amhlp"));
    right(9, "Belépés dátuma    :", "wbelepes");
    right(10, "Alapbér           :", "walapber", "9999999.99");
    right(11, "Nyug.jár von.(I/N):", "wnyj", "!").valid(isOneOf("wnyj", "IN")).when(member("helpki"));
    const xb::Get& ebj = right(12, "Eb. jár vonás(I/N):", "webj", "!").valid(isOneOf("webj", "IN"));
    s.say(12, ebj.col() + ebj.width(), " /");
    list.add(12, ebj.col() + ebj.width() + 3, "webj2", "!").valid(isOneOf("webj2", "IN"));
    right(13, "Érdekképv.tag(I/N):", "wszak", "!").valid(isOneOf("wszak", "IN"));
    right(14, "TB_jár köt.  (I/N):", "wTB_mv", "!").valid(isOneOf("wTB_mv", "IN"));
    right(15, "SZHAlev köt. (I/N):", "wszha_dolg", "!").valid(isOneOf("wszha_dolg", "IN"));
    right(16, "Eü.szolg.jár.(I/N):", "weuszolg", "!").valid(isOneOf("weuszolg", "I N"));
    right(17, "Tbj. 87/A.§ érint.:", "wtbj56", "!").valid(isOneOf("wtbj56", "12 "));
    right(18, "Külföldi     (I/N):", "wkulfoldi", "!").valid(isOneOf("wkulfoldi", "I N"));
    right(19, "Foglalk.jogv.(I/N):", "wfoglalk", "!").valid(isOneOf("wfoglalk", "I N"));
}

}  // namespace quorvel
