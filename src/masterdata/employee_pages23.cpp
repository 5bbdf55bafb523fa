// Pages 2 and 3 of the employee record screen: leave, work time, the data supply's class, the
// SZHA relief, the tax declarations and the remarks; the leaving data and the entrepreneur's.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/term/screen.h"
#include "platform/text/picture.h"
#include "platform/value/date.h"
#include "src/company/company.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/employee_guidance.h"
#include "src/masterdata/employee_pages.h"
#include "src/masterdata/employee_record.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_number.h"

namespace quorvel {
namespace {

// Family allowance a month per beneficiary child, by the children counted (beneficiaries
// and counted only): at most one, two, more.
constexpr double kFamilyOneChild = 66670;
constexpr double kFamilyTwoChildren = 133330;
constexpr double kFamilyMoreChildren = 220000;
// The first-married relief a month at most, and the longest work-time frame in months.
constexpr double kFirstMarriageMax = 33335;
constexpr double kWorkTimeFrameMax = 12;

// A value that is not numeric counts as 0, so the sums and limit checks on these pages need no
// type test of their own.
double number(const char* var) {
    const xb::Value v = varValue(var);
    return v.isNum() ? v.num() : 0;
}

// Keeps the variable's width and decimals, as the field it stands for has them.
void setNumber(const char* var, double n) {
    // The old value is read before the write because its width and decimals are carried over; a
    // variable that holds no number yet takes the plain number.
    const xb::Value old = varValue(var);
    xb::setVar(var, old.isNum() ? xb::Value(n, old.width(), old.decimals()) : xb::Value(n));
}

// Turns a lookup name into a check for a field's when or valid. The pointer alone is captured, so
// the name must live as long as the field does; the string literals passed on these pages do.
std::function<bool()> member(const char* name) {
    return [name] { return lookupCall(name); };
}

// WHEN of wszabi: the total is worked out again each time that field is about to be entered, so 3,
// 20 and 5 days give 28 and replace a total typed there earlier. It returns true, so the sum can
// still be overtyped.
bool szabszum() {
    setNumber("wszabi", number("weloszabi") + number("weviszabi") + number("wpotszabi"));
    return true;
}

// The claim stored in the employee's own record; a new employee has none. Read from the
// record the work variables came from, never from the one dolgozo happens to stand on.
double storedClaim() {
    const uint32_t own = loadedEmployeeRecord();
    xb::WorkAreas& wa = areas();
    const int area = wa.areaOf("dolgozo");
    // No record (a new employee) or no open dolgozo table both count as no stored claim, and the
    // table is not touched.
    if (own == 0 || area == 0) return 0;
    xb::Table& t = *wa.table(area);
    const uint32_t here = t.recno();
    // The table moves just when it stands elsewhere, and goes back after the read. The value is
    // copied into v before that, so it does not depend on the record in place. The selected work
    // area is not changed either.
    if (here != own) t.goTo(own);
    const xb::Value v = t.get("csalkedv");
    if (here != own) t.goTo(here);
    return v.isNum() ? v.num() : 0;
}

// VALID of wfogy. Both counts together choose the rate, but the amount is multiplied by the
// beneficiaries alone: wgyer 2 and wfogy 1 make three children, so 2 * 220000 = 440000. With wgyer
// 0 the amount is 0 whatever wfogy holds.
bool csalk() {
    const double gyer = number("wgyer");
    const double children = gyer + number("wfogy");
    const double rate = children > 2 ? kFamilyMoreChildren : children == 2 ? kFamilyTwoChildren : kFamilyOneChild;
    // The claim is filled in only while the employee's stored record holds none, so an amount
    // saved earlier is not replaced by the calculated one. The calculated amount in wcsalkedvsz is
    // refreshed in both cases.
    if (storedClaim() == 0) setNumber("wcsalkedv", gyer * rate);
    setNumber("wcsalkedvsz", gyer * rate);
    xb::Screen& s = scr();
    // Counts on the cursor still being on the row of wfogy, row 10 in dol_2kep: the amount then
    // lands on row 11, column 59, over the figure the page wrote there first. Moving either field
    // means changing this offset too.
    const int row = s.row();
    s.say(row + 1, 59, xb::transform(varValue("wcsalkedvsz"), "9999999"));
    // Column 36 holds the first letter of this row's prompt, which is a G already, so the prompt
    // reads the same and the last write is back on the field's own row.
    s.say(row, 36, "G");
    return true;
}

// WHEN of wehazkedv; it returns true, so the field opens after the window. The amount stands twice
// on row 7: the full line starts at column 6, and its 22 characters before the sum put the PIROS
// copy at column 28, listed after the line it covers. The sum in the text equals
// kFirstMarriageMax, so the two have to change together.
bool EHkit() {
    guidanceWindow(15, "Első házasok kedvezménye ",
                   {{4, 6, "A kedvezmény igénybevételének feltétele: ", &colours::KIEMELT},
                    {5, 6, "- legalább az egyik házastárs az első házasságát köti", &colours::KIEMELT},
                    {6, 6, "- a házassági életközösség fennállása", &colours::KIEMELT},
                    {7, 6, "A kedvezmény összege: 33 335 Ft (adóalap), mely megosztható", &colours::KIEMELT},
                    {7, 28, "33 335 Ft", &colours::PIROS},
                    {8, 6, "A kedvezmény időtartama: ", &colours::KIEMELT},
                    {9, 6, "- a házasságkötés hónapját követő hónaptól, max. 24 hónapig", &colours::KIEMELT},
                    {10, 6, "A törvénymódosítás alapján a kedvezmény akkor is jár, ha a", &colours::KIEMELT},
                    {11, 6, "magánszemély családi kedvezményre válik jogosulttá.", &colours::KIEMELT},
                    {12, 6, "Kedvezmények érvényesítési sorrendje:  ", &colours::KIEMELT},
                    {13, 6, " 1. Első házas kedv. ", &colours::KIEMELT},
                    {14, 6, " 2. CSK ", &colours::KIEMELT}});
    return true;
}

// WHEN of wpiaciert. The frame ends at row 8, right below the last of the four lines; a further
// line needs a larger bottom row.
bool Va_jalap() {
    guidanceWindow(8, "Vállalt járulékalap kitöltése ",
                   {{4, 6, "A Vállalt járulékalap mezőt csak akkor töltse ki,", &colours::KIEMELT},
                    {5, 6, "ha az nagyobb mint a Vállalkozói minimálbér és  ", &colours::KIEMELT},
                    {6, 6, "nincs vállalkozói kivét (vagy a kivét kevesebb, ", &colours::KIEMELT},
                    {7, 6, "mint a Vállalkozói minimálbér)  ", &colours::KIEMELT}});
    return true;
}

// VALID of wkilepes. A variable that holds no date gives year 0 and passes, so the field can be
// left without a leaving date; otherwise the year must be 2022 or 2023.
bool leavingYear() {
    const xb::Value v = varValue("wkilepes");
    const int year = v.isDate() ? v.date().year() : 0;
    return year == 2022 || year == 2023 || year == 0;
}

// The field directly after `previous` on its row, after the one-character mark between them.
xb::Get& afterMark(xb::GetList& list, const xb::Get& previous, const char* mark, const char* var,
                   const char* picture = "") {
    // The position comes from the previous field's own column and width: a two-character field at
    // column 10 puts the mark at column 12 and the new field at column 13. A changed picture
    // therefore moves its neighbour along.
    const int col = previous.col() + previous.width();
    scr().say(previous.row(), col, mark);
    return list.add(previous.row(), col + 1, var, picture);
}

}  // namespace

// The left block hangs on the caller's cursor and takes the 16 rows below it, while the
// declarations on the right and the remarks from row 20 stand on fixed rows. The cursor must
// therefore be no lower than row 3 on entry, or the left block runs into the remarks. Fields are
// entered in the order they are added here.
void dol_2kep() {
    xb::Screen& s = scr();
    xb::GetList& list = getList();
    int row = s.row() + 1;
    s.say(row, 1, "Szabadság: Előző/Tárgyévi/Pót");
    ++row;
    list.add(row, 14, "weloszabi", "99");
    list.add(row, 21, "weviszabi", "99").when([] { return szab_szam2(); });
    list.add(row, 28, "wpotszabi", "99");
    // Placed after its three parts, so szabszum finds them filled in when this field's turn comes.
    labelledField(list, ++row, 1, "Szabadság keret   :", "wszabi", "99").when(szabszum);
    labelledField(list, ++row, 1, "Betegszab keret   :", "wbszabi", "99");
    labelledField(list, ++row, 1, "Munkaszám / Egység:", "wmunkaszam", "!!9999");
    s.say(row, 28, "/");
    list.add(row, 30, "wgyujto", "!!9999");
    labelledField(list, ++row, 1, "Köt.óra napi/heti :", "wkotora", "99.99");
    s.say(row, 28, "/");
    list.add(row, 30, "wkotoraheti", "99.99");
    labelledField(list, ++row, 1, "Távdíjkorr./óra   :", "wtavdijkorr", "9999.99");
    labelledField(list, ++row, 1, "Alk.Min adatszolg.:", "wamin_ny", "999")
        .when(member("AMahlp"))
        .valid(member("AMahlp2"));
    labelledField(list, ++row, 1, "Egysz.fogl.jelleg :", "wefogjel", "99");
    labelledField(list, ++row, 1, "SZHA kedv. típ.(v):", "wSZHAKTIP", "!!!")
        .when(member("SZhlp"))
        .valid(member("SZhlp2"));
    // Must follow wSZHAKTIP in the list, since the guidance shown before this field depends on the
    // type just entered.
    labelledField(list, ++row, 1, "SZHA kedvezmény kezdete", "wSZHAKkezd").when(datkitolt);
    labelledField(list, ++row, 1, "SZHA kedvezmény vége   ", "wSZHAKvege");
    labelledField(list, ++row, 1, "SZHA kedvezmény váltás ", "wSZHAKvalt");
    labelledField(list, ++row, 1, "Szoc.szöv.kedv.kezdete ", "wSZszkk");
    labelledField(list, ++row, 1, "Közfoglalkoztatott     ", "wKozfogl", "!").valid(isOneOf("wKozfogl", "IN"));
    afterMark(list, labelledField(list, ++row, 1, "Örökbefogadó:", "worok_tol"), "-", "worok_ig");

    s.say(2, 36, "Nyilatkozatok:", colours::KIEMELT.str());
    labelledField(list, 3, 36, "Fogyatékos(I/N)               :", "wrokk", "!").valid(isOneOf("wrokk", "IN"));
    // On the next row the prompt's ten dots fill columns 58 to 67 and its slash column 68, so the
    // first date covers the dots and the second starts at 69. Row 13 is built the same way; a
    // reworded prompt has to keep its length.
    s.say(4, 36, "  kezdete/vége       :........../");
    list.add(4, 58, "wrokk_kezd");
    list.add(4, 69, "wrokk_veg");
    labelledField(list, 5, 36, "Ktg nyilatkozat(v)            :", "wktghanyad", "9")
        .when(member("Ktghlp"))
        .valid(member("ktghlp2"));
    labelledField(list, 6, 36, "Ktg nyilat. (külf. kik.)  (v) :", "wktg_kulf", "9")
        .when(member("KtghlpK"))
        .valid(member("ktghlpK2"));
    // The picture would let 99999 through; the check holds the amount to kFirstMarriageMax, and 0
    // passes.
    labelledField(list, 7, 36, "Első házasok kedvezménye      :", "wehazkedv", "99999")
        .when(EHkit)
        .valid([] { return number("wehazkedv") <= kFirstMarriageMax; });
    labelledField(list, 8, 36, "             kedvezmény vége  :", "wehazvege");
    labelledField(list, 9, 36, "Gyermekszám (kedvezményezett) :", "wgyer", "99");
    // The family amounts are worked out on leaving this field, when both counts are known; wgyer
    // has no check of its own.
    labelledField(list, 10, 36, "Gyermekszám (beszámitó)       :", "wfogy", "99").valid(csalk);
    s.say(11, 36, "Csal.kedv.számít/igény:");
    // The calculated amount is written as text and cannot be entered; csalk rewrites it in place.
    // The claim beside it is a field.
    s.say(11, 59, xb::transform(varValue("wcsalkedvsz"), "9999999"));
    s.say(11, 68, "/");
    list.add(11, 69, "wcsalkedv", "9999999");
    labelledField(list, 12, 36, "Csal.jár.kedv-t kéri/Nyil.3p. :", "wcsjk", "!").valid(isOneOf("wcsjk", "IN"));
    s.say(13, 36, "Adóment(4+Gyer)tól-ig:........../");
    list.add(13, 58, "wAM4gyertol");
    list.add(13, 69, "wAM4gyerig");
    labelledField(list, 14, 36, "Adómentes 25 év alatt         :", "wAK_25", "!")
        .valid(isOneOf("wAK_25", "IN", OneOf::WholeOrBlank));
    labelledField(list, 15, 36, "Nyugdíjszerű ellátás fajta (v):", "wNySzerEll", "99")
        .when(member("NYUGhlp"))
        .valid(member("NYUGhlp2"));
    labelledField(list, 16, 39, "EKHO értékhatár  (1/2/3)   :", "wekhoert", "!")
        .valid(isOneOf("wekhoert", "123", OneOf::WholeOrBlank));
    // 0x15 shows as the section sign on the screen.
    labelledField(list, 17, 36, "EKHO 3.\x15 (3c) szerint (I/N)   :", "wekhotip", "!")
        .valid(isOneOf("wekhotip", "IN", OneOf::WholeOrBlank));
    // Two digits allow up to 99, so the check limits the frame to 12 months; 0 passes.
    labelledField(list, 18, 41, "Munkaidőkeret hónapszám  :", "wmiker", "99")
        .valid([] { return number("wmiker") <= kWorkTimeFrameMax; });
    labelledField(list, 19, 41, "Munkaidőkeret kezdete    :", "wmikerkezd");

    labelledField(list, 20, 1, "Megjegyzés 1 ", "wmegjegy1");
    labelledField(list, 21, 1, "Megjegyzés 2 ", "wmegjegy2");
    labelledField(list, 22, 1, "Megjegyzés 3 ", "wmegjegy3");
}

// All rows here are fixed, so unlike dol_2kep this page does not depend on where the cursor
// stands.
void dol_3kep() {
    xb::Screen& s = scr();
    xb::GetList& list = getList();
    labelledField(list, 3, 1, "Kisbenzinkut szha kedvezm:", "wtartc2", "!")
        .valid(isOneOf("wtartc2", "IN", OneOf::WholeOrBlank));
    s.say(5, 1, "Kiléptetés", colours::KIEMELT.str());
    labelledField(list, 6, 1, "Kilépés dat:", "wkilepes").valid(leavingYear);
    labelledField(list, 7, 1, "Megsz:      ", "wmegsz_mod");
    labelledField(list, 8, 1, "átlagker   :", "watlagker", "9999999");
    labelledField(list, 9, 1, "utolsó FEOR:", "wutolso_mk", "9999");
    afterMark(list, labelledField(list, 10, 1, "Végkihó/vég:", "wvegki_ho", "99"), "/", "wvegkiveg", "9999/99/99");
    s.say(16, 1, "Vállalkozóra vonatkozó adatok:", colours::KIEMELT.str());
    labelledField(list, 17, 1, "Vállalt járulék alap          ", "wpiaciert", "99999999").when(Va_jalap);
    labelledField(list, 18, 1, "Vállalkozói minimálbér        ", "wVall_m_ber", "99999999");
    s.say(19, 1, "A vállalkozó utáni járulékokat megfizető cég adatai az adatszolgáltatáshoz:");
    labelledField(list, 20, 1, "                           adószáma", "wTarsAsz", kTaxNumberPicture);
    labelledField(list, 21, 1, "                           neve    ", "wTarsnev");
}

}  // namespace quorvel
