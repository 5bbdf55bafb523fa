// The sheets of the leaving certificates for one employee, each from the top of a page: the
// employer's certificate, the job-seeker data sheet, the court-order data sheet and the
// income certificate for health-insurance benefits.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/certificates/leaving.h"
#include "src/ui/list_totals.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/tax_number.h"
#include "src/ui/tax_year.h"
#include "src/ui/texts.h"

namespace quorvel::leaving {
namespace {

using xb::Value;

// The rule is one single-byte character repeated 78 times, so its length in bytes equals the
// columns it takes on paper.
const std::string kRule(78, '\xC4');

// The count must not be negative: the cast to size_t would turn -1 into a huge length and the
// string constructor would throw. The callers here pass constants.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Output placed on the print channel: a row above the current one ends the page first.
int prow() { return xb::printChannel().prow(); }
// The row is absolute on the page. Placing an empty string at row 0 therefore opens a new page
// when the head stands further down, and leaves a page that is still on row 0 as it is.
void at(int row, int col, std::string_view s) { devSay(row, col, s); }
// The row is counted from where the print head stands at the moment of the call, so the order of
// the calls is the order on paper. It does not test for the end of the page; callers that can run
// long compare prow() with a limit first.
void down(int n, int col, std::string_view s) { at(prow() + n, col, s); }
// Adds to the line just printed, so it has to follow the down() or at() that opened that line.
void same(int col, std::string_view s) { at(prow(), col, s); }

std::string dateText(xb::Date d) { return xb::dtoc(d); }
// A number in `w` characters, whole, asterisks when it does not fit.
std::string width(double v, int w) { return xb::str(v, w, 0); }

std::string varStr(const char* name) { return varText(name); }
double varNum(const char* name) { return xb::getVar(name).num(); }

// Whether a standing pay code is one of the employee's court orders: his number, and an
// order number that does not begin with two blanks.
bool courtOrder(Tables& t, const std::string& torzs) {
    // Judges the record havijc stands on, so the caller moves the table first. An order number
    // with one leading blank still counts; one with two leading blanks does not, whatever follows
    // them.
    return t.havijc.text("torzsszam") == torzs && xb::left(t.havijc.text("hatarozat"), 2) != "  ";
}

// The court-order block of sheets 1 and 3; its heading `firstStep` rows down.
void courtOrderBlock(Tables& t, int firstStep, int hdb, const std::string& codeName) {
    // Prints from the current havijc record and moves no table. The block ends firstStep + 16 rows
    // below its start, and the row limit of 40 in both callers goes with that: started from row 40
    // it ends on row 58 in sheet 1 and on row 57 in sheet 3. A line added here shifts those ends.
    OpenTable& h = t.havijc;
    down(firstStep, 0, blanks(4) + "Birósági végzéssel meghatározott fizetési kötelezettségek");
    // The running number comes from the caller, and the order number follows it on the same row
    // from column 2, right after the two-digit picture.
    down(1, 0, pic(hdb, "99"));
    same(2, ". Határozatszám          : " + h.text("hatarozat"));
    down(1, 2, blanks(2) + "Tartozás jogcíme       : " + codeName);
    down(1, 2, blanks(2) + "Megitélt teljes összeg : " + pic(h.num("telj_ossz"), "99999999"));
    down(1, 2, blanks(2) + "Havi minimum összeg    : " + pic(h.num("min"), "99999999"));
    down(1, 2, blanks(2) + "Százalék               : " + pic(h.num("szazalek"), "99999999"));
    down(1, 2, blanks(2) + "Fizetési hátralék      : " + pic(h.num("hatralek"), "99999999"));
    down(2, 2, blanks(2) + "Kedvezményezett neve   : " + h.text("kedvezm"));
    down(1, 2, blanks(18) + "címe   : " + h.text("k_irsz") + " " + h.text("k_varos"));
    down(1, 2, blanks(27) + h.text("k_utca"));
    down(2, 2, blanks(2) + "Átutalás számlaszáma   : " + h.text("szamla"));
    down(1, 2, blanks(2) + "Számlavezetö neve      : " + h.text("bank"));
    down(1, 2, blanks(18) + "címe   : " + h.text("b_irsz") + " " + h.text("b_varos"));
    down(1, 2, blanks(27) + h.text("b_utca"));
    down(1, 0, kRule);
}

// The parts are trimmed because the fields carry padding. The separating blanks are added
// regardless, so an empty middle part leaves two blanks in a row.
std::string street(OpenTable& d) {
    return d.trimmed("utca") + " " + d.trimmed("kozterjel") + " " + d.trimmed("hazszam");
}

// Sheet 1, the employer's certificate.
void sheet1(Tables& t) {
    // The employee and company fields come from whatever records dolgozo and kparam stand on; the
    // sheet does not look either of them up.
    OpenTable& d = t.dolgozo;
    OpenTable& k = t.kparam;
    at(0, 0, "");
    down(1, 0, blanks(30) + "Munkáltatói igazolás");
    down(1, 0, blanks(16) + "Munkaviszony megszünése(megszüntetése esetén)");
    down(1, 0, kRule);
    down(1, 0, "1.  A munkáltató adatai");
    down(1, 0, "1.1 Neve     : " + xb::left(shared::cegnev.str(), 40));
    down(1, 0, "1.2 Címe     : " + k.trimmed("cirsz") + " " + k.trimmed("ccim"));
    down(1, 0, blanks(20) + k.text("cutca"));
    down(1, 0, "1.3 Adószáma : " + companyTaxNumberText());
    down(1, 0, kRule);
    down(1, 0, "A dolgozó neve  :" + d.text("titulus") + d.text("nev"));
    down(2, 0, "Születési neve  :" + d.text("leany"));
    down(1, 0, "Anyja     neve  :" + d.text("anyjaneve"));
    down(1, 0, "Születési helye :" + d.text("szulhely"));
    down(1, 0, "Születési ideje :" + dateText(d.date("szul_dat")));
    down(1, 0, "TAJ             :" + d.text("taj"));
    down(1, 0, "Adó azonositó   :" + d.text("adoszam"));
    down(1, 0, "Lakcime         : " + d.text("irsz") + " " + d.text("lakhely"));
    down(1, 0, blanks(18) + street(d));
    down(1, 0, "Munkaköre       : " + d.text("munkakor"));
    down(1, 0, "Megszűnés módja : " + d.text("megsz_mod"));
    down(2, 0, "Fent nevezett dolgozó " + dateText(d.date("belepes")) + "-tól");
    down(1, 0, blanks(22) + dateText(d.date("kilepes")) + "-ig ");
    down(1, 0, "állt nálunk alkalmazásban.");
    // The day count comes from a variable that has to be set before the sheet is printed. The
    // field is three characters wide, so 1000 or more shows as asterisks.
    down(2, 0, "Igénybe vett betegszabadsága     :" + width(varNum("bsz_nap"), 3) + " nap");
    down(2, 0, "Emelt összegű végkielégítésben részesült (MT. 95 \x15 (5) bek.)(igen/nem): ......");

    // The head part ends on row 29. The first court order then runs to row 47, which is past 40,
    // so the second one opens a new page at row 3 and ends on row 21; the third ends on row 39 and
    // the fourth on row 57.
    const std::string torzs = d.text("torzsszam");
    int hdb = 1;
    xb::Table& h = *t.havijc;
    // Walks the whole table and lets courtOrder pick the employee's records, so it relies on no
    // index order. The table is left at its end.
    for (h.goTop(); !h.eof(); h.skip()) {
        if (!courtOrder(t, torzs)) continue;
        // Row 3 lies above the current row, so this one call ends the page and starts the next.
        // The dot gives the block a row to count from.
        if (prow() > 40) at(3, 0, ".");
        const std::string code = t.havijc.text("jogcim");
        // The seek also places jogcim on the record that the tartas test and the printed name are
        // read from. An order whose code is not in the catalogue is left out here, while sheet 3
        // prints it.
        if (!t.jogcim->seek(Value(code))) continue;
        const std::string tartas = t.jogcim.text("tartas");
        // The codes are compared as text, both ends included: "300" and "305" pass, "29A" sorts
        // below the range. This works for codes of equal length only, as "3001" would also sort
        // between the two ends.
        if ((tartas == "I" || tartas == "N") && code >= "300" && code <= "305") {
            courtOrderBlock(t, 2, hdb, t.jogcim.text("nev"));
            // Counted up only after a block is printed, so the numbers on paper have no gaps for
            // orders that were passed over.
            ++hdb;
        }
    }

    // The closing part takes 18 rows: from row 29 to 47 when no order was printed, from row 47 to
    // 65 after a single one.
    down(2, 0, "Melléklet : 1 db Igazolás a munkanélküli járadék megállapitásához.");
    down(1, 0, blanks(12) + "TB igazolvány");
    down(1, 0, blanks(12) + "Igazolás a tárgyévben levont járulékokról");
    down(1, 0, blanks(12) + "Adatlap a birósági végzésről");
    down(1, 0, blanks(12) + "Adó Adatlap ");
    down(1, 0, blanks(12) + "Formanyomtatvány: Jöbedelemigazolás az egészségügyi ellátás ");
    down(1, 0, blanks(30) + "megállapításához");
    down(2, 0, "Dátum : " + k.text("targyev") + ". .................");
    down(2, 0, blanks(54) + ".......................");
    down(1, 0, blanks(60) + "munkáltató");
    down(2, 0, blanks(32) + "kiadva :");
    down(2, 0, "Kiadás dátuma: ...............                        .......................");
    down(1, 0, blanks(59) + "munkavállaló ");
}

// Sheet 2, the job-seeker benefit data sheet.
void sheet2(Tables& t) {
    // The number of rows does not depend on the data: the last line lands on row 52, which is why
    // no row test is made. A new line moves everything after it.
    OpenTable& d = t.dolgozo;
    OpenTable& k = t.kparam;
    at(0, 0, "");
    down(1, 0, blanks(11) + "Igazolólap az álláskeresési járadék és az");
    down(1, 0, blanks(13) + "álláskeresési segély megállapításához");
    down(1, 0, "A munkáltató adatai");
    down(1, 0, blanks(2) + "1. Neve       : " + k.text("ceg1"));
    down(1, 0, blanks(2) + "2. Cime       : " + k.trimmed("cirsz") + " " + k.trimmed("ccim") + " " + k.text("cutca"));
    down(1, 0, blanks(2) + "3. Adószáma :   " + companyTaxNumberText());
    // Shares the row of the tax number, starting at column 40.
    same(40, blanks(2) + "4. TEÁOR száma: " + k.text("teaor"));
    down(1, 0, "A munkavállaló adatai");
    // An employee without a title has a blank titulus field, which would push the name to the
    // right; ltrim removes that gap. The other sheets print the two fields as they are.
    down(1, 0, blanks(1) + "5. Neve         : " + xb::ltrim(d.text("titulus") + d.text("nev")));
    down(1, 0, blanks(1) + "6. Szül. neve   : " + d.text("leany"));
    down(1, 0, blanks(1) + "7. Anyja neve   : " + d.text("anyjaneve"));
    down(1, 0, blanks(1) + "8. Szül.hely,idő: " + d.trimmed("szulhely") + ", " + dateText(d.date("szul_dat")));
    down(1, 0, blanks(1) + "9. TAJ száma    : " + d.text("taj"));
    down(1, 0, "10. Lakcime      : " + d.text("irsz") + " " + d.text("lakhely") + " " + street(d));
    down(1, 0, "11. Tartózkodási helye    : ");
    down(1, 0, "Munkaviszonyra /közalk.,  közszolg., korm. szolg. jogviszonyra, bírósági és");
    down(1, 0, "igazságügyi,  ügyészségi  szolg. viszonyra,  a közfoglalk. jogviszonyra,  a");
    down(1, 0, "biztosított bedolg. - és az 1994.06.01 előtt létesített bedolg. jogvisz.-ra");
    down(1, 0, "hivatásos nevelőszülői jogvisz.-ra, a szövetkezeti tag munkaviszony jellegű");
    down(1, 0, "munkavégzésre irányuló jogvisz.-ra  -ide nem értve az isk. szövetk. nappali");
    down(1, 0, "tagozatos tanuló, hallg. tagját- a MH.,  rendvédelmi szervek és nemzetbizt.");
    down(1, 0, "szolg. hivatásos és szerz. áll. tagjának szolg. visz.-ra/ vonatkozó adatok:");
    down(1, 0, "12. Munkaköre /FEOR szerinti besorolásban/: " + d.text("feor"));
    down(1, 0, "13. Munkaviszony kezdete : " + dateText(d.date("belepes")));
    down(1, 0, "14. Munkaviszony vége    : " + dateText(d.date("kilepes")));
    down(1, 0, "15. A munkaviszony megyszűnésének időpontját megelőző négy naptári negyedév");
    // The date is read from a variable that must hold the start of the period before this sheet is
    // printed; nothing here works it out.
    down(1, 0, blanks(4) + "kezdőnapja /az időszak kezdete/ lásd: útmutató/ : " + dateText(xb::getVar("atlagk").date()));
    down(1, 0, "16. A munkaviszony, a megbízási jogviszony  megszűnésének,  a mezőgazdasági");
    down(1, 0, blanks(4) + "igazolvánnyal folytatott tevékenység megszűnésének,  illetve az igazol-");
    down(1, 0, blanks(4) + "vány visszavonásának időpontját  megelőző  négy  naptári negyedév kezdő");
    down(1, 0, blanks(4) + "napjától számított négy naptári negyedévben elért társadalombiztosítási");
    down(1, 0, blanks(4) + "járulékalap összege, illetve a 2021. 06. 30-ig elért jövedelmek ");
    down(1, 0, blanks(4) + "tekintetében a munkaerő-piaci járulékalap összege (Ft):" + width(varNum("mpjalap"), 8));
    down(1, 0, "17. A munkaviszony megyszűnésének időpontját megelőző négy naptári negyedév");
    down(1, 0, blanks(4) + "kezdetétől számított 4 negyedévben elért azon hónapok száma, amelyekben");
    down(1, 0, blanks(4) + "a munkavállalónak volt járulék alapja /az érintett hónapok száma/:");
    // Prints at the column where the previous text ended, so the number follows its label without
    // the label's length being counted here.
    same(xb::printChannel().pcol(), pic(varNum("atlagho"), "99.99"));
    down(1, 0, "18. A munkaviszony fennállása alatt az utolsó, legalább 6 hónapig        ");
    down(1, 0, blanks(4) + "betöltött munkaköre /FEOR szerinti besorolásban/: " + d.text("utolso_mk"));
    down(1, 0, "19. A munkaviszony időtartama alatt igénybe vett 30 napot meghaladó ");
    down(1, 0, blanks(4) + "fizetés nélküli szabadság idötartama /lásd Kitöltési útmutató/: ");
    down(1, 0, blanks(4) + "a/ fizetés nélküli szabadság kezdő napja - utolsó napja");
    down(1, 0, blanks(4) + "b/ fizetés nélküli szabadság kezdő napja - utolsó napja");
    down(1, 0, blanks(4) + "c/ fizetés nélküli szabadság kezdő napja - utolsó napja");
    down(1, 0, "20. A jogviszony megszüntetésének/megszűnésének módja");
    down(1, 0, blanks(34) + d.text("megsz_mod"));
    down(1, 0, "21. Jelen Igazolólapon munkaviszonyként felsorolt jogviszonyok, megbízási jog-");
    down(1, 0, blanks(4) + "viszony megszűnésekor/megszüntetésekor/,valamint mezőgazdasági őstermelői");
    down(1, 0, blanks(4) + "igazolvánnyal folytatott tevékenység, vagy egyéni vállalkozói tevékenység");
    down(1, 0, blanks(4) + "esetén az igazolvány visszavonásakor irányadó, szerződésben megállapított");
    // width() pads on the left to eight characters and ltrim takes the padding off again, so
    // 450000 stands directly against the slash. Nine digits or more would show as asterisks.
    down(1, 0, blanks(4) + "alapbér/illetmény/megbízási díj/ bevétel/díjazás összege Ft.:" +
                   xb::ltrim(width(varNum("brutto"), 8)) + "/" + xb::ltrim(width(varNum("netto"), 8)));
    down(2, 0, "Keltezés helye, dátum .........................       .....................");
    down(1, 0, blanks(56) + "cégszerü aláirás");
}

// The head of every page of sheet 3; ends on row 18.
void birvegfej(Tables& t) {
    // Begins a new page by itself, so sheet 3 uses it both for its first page and for each page
    // break. Its closing row decides how many order blocks fit below it.
    OpenTable& d = t.dolgozo;
    OpenTable& k = t.kparam;
    at(0, 0, "");
    down(1, 0, blanks(30) + "A D A T L A P");
    down(1, 0, blanks(10) + "A birósági végzéssel meghatározott tartási kötelezettségekről");
    down(1, 0, kRule);
    down(1, 0, "A munkáltató neve: " + k.text("ceg1"));
    down(1, 0, blanks(8) + "Címe     : " + k.trimmed("cirsz") + " " + k.trimmed("ccim"));
    down(1, 0, blanks(19) + k.text("cutca"));
    down(1, 0, kRule);
    down(1, 0, "A munkavállaló neve: " + d.text("titulus") + d.text("nev"));
    down(1, 0, blanks(3) + "Anyja neve      : " + d.text("anyjaneve"));
    down(1, 0, blanks(3) + "Születési ideje : " + dateText(d.date("szul_dat")));
    down(1, 0, blanks(3) + "Születési helye : " + d.text("szulhely"));
    down(1, 0, blanks(3) + "Lakcime         : " + d.text("irsz") + " " + d.text("lakhely"));
    down(1, 0, blanks(21) + street(d));
    down(1, 0, blanks(3) + "Munkaköre       : " + d.text("munkakor"));
    down(1, 0, blanks(3) + "Jogviszony kezd.: " + dateText(d.date("belepes")));
    down(1, 0, blanks(3) + "Jogviszony vége : " + dateText(d.date("kilepes")));
    down(1, 0, blanks(3) + "Megszűnés módja : " + d.text("megsz_mod"));
    down(1, 0, kRule);
}

// Sheet 3, the court-order data sheet.
void sheet3(Tables& t) {
    // The table is read twice: first to learn whether the employee has court orders, then to print
    // them. The goTop of the second loop is needed because the first one leaves the table at its
    // end.
    const std::string torzs = t.dolgozo.text("torzsszam");
    xb::Table& h = *t.havijc;
    int hatDb = 0;
    for (h.goTop(); !h.eof(); h.skip())
        if (courtOrder(t, torzs)) ++hatDb;
    birvegfej(t);
    // hatDb counts the orders before their pay codes are looked at, so this line appears only for
    // an employee without a court order in the table.
    if (hatDb == 0) down(2, 0, "Bírósági végzéssel meghatározott tartási kötelezettség nem terheli.");
    int hdb = 1;
    for (h.goTop(); !h.eof(); h.skip()) {
        if (!courtOrder(t, torzs)) continue;
        // The head ends on row 18, the first block on row 35 and the second on row 52, so a third
        // order gets a new page with the full head again.
        if (prow() > 40) birvegfej(t);
        const std::string code = t.havijc.text("jogcim");
        // Only a code that is found can turn this off; when the seek fails it stays true and the
        // order is printed.
        bool print = true;
        if (t.jogcim->seek(Value(code))) print = t.jogcim.text("tartas") == "I" && code >= "300" && code <= "300";
        // A code the catalogue lacks prints the blank name of the table's end.
        if (print) courtOrderBlock(t, 1, hdb++, t.jogcim.text("nev"));
    }
    down(2, 0, "....................... " + t.kparam.text("targyev") + ". ............. hó .... nap");
    down(2, 0, blanks(54) + ".....................");
    down(1, 0, blanks(56) + "cégszerü aláirás");
}

// The pay code's flags, read once per item.
struct Code {
    bool found = false;
    bool tbMv = false;
    bool absence = false;
};
// Looks the item's code up and copies the flags out, because the seek moves jogcim and the next
// item's lookup moves it again. For a code not in the catalogue the flags stay false, which keeps
// the item out of every part of sheet 4.
Code codeOf(Tables& t, const RecordImage& item) {
    Code c;
    if (t.jogcim->seek(Value(item.text("jogcim")))) {
        c.found = true;
        c.tbMv = t.jogcim.text("tb_mv") == "I";
        // The comparison is with exactly two blanks, so it depends on text() giving the field at
        // its full two-character width.
        c.absence = t.jogcim.text("jarulko") != "  ";
    }
    return c;
}

// Ends on row 16. Sheet 4 calls it twice, and as it starts at row 0 each call begins a fresh page.
void headLines(Tables& t, std::string_view title) {
    OpenTable& d = t.dolgozo;
    OpenTable& k = t.kparam;
    at(0, 0, "");
    down(1, 0, title);
    down(1, 0, blanks(16) + "Egészségbiztosítási ellátás megállapításához");
    down(1, 0, kRule);
    down(1, 0, blanks(1) + "A munkáltató adatai");
    down(1, 0, blanks(1) + "Neve     : " + xb::left(shared::cegnev.str(), 40));
    down(1, 0, blanks(1) + "Címe     : " + k.trimmed("cirsz") + " " + k.trimmed("ccim"));
    down(1, 0, blanks(20) + k.text("cutca"));
    down(1, 0, kRule);
    down(1, 0, "A dolgozó neve    :" + d.text("titulus") + d.text("nev"));
    down(1, 0, "TAJ               :" + d.text("taj"));
    down(1, 0, "Születési helye   :" + d.text("szulhely"));
    down(1, 0, "Születési ideje   :" + dateText(d.date("szul_dat")));
    down(1, 0, "Anyja     neve    :" + d.text("anyjaneve"));
    down(1, 0, "Jogviszony kezdete: " + dateText(d.date("belepes")));
    down(1, 0, blanks(11) + "vége   : " + dateText(d.date("kilepes")));
    down(1, 0, kRule);
}

// Spaced to match itemLine: "ig" stands at column 37 and "jogcím" at column 57, and "összeg" ends
// at column 54, like the eight-digit amount that starts at 47. Change the two together.
const char* const kItemHeader = "Kifiz       Hónap        tól         ig          összeg  jogcím";

// Meant for a head that is further down the page: row 1 is then above it, so the call ends the
// page and the name heads the next one.
void nameLine(Tables& t) { at(1, 0, "A dolgozó neve    :" + t.dolgozo.text("titulus") + t.dolgozo.text("nev")); }

// A month's cell as the runtime's arithmetic leaves it: an amount times 1.5 carries one
// decimal, a sum the most decimals of its terms, so the default numeric form shows the half.
struct Cell {
    double value = 0;
    int decimals = 0;
    // The number of decimals can only grow. Adding 150001.5 with one decimal and then 20000 with
    // none leaves 170001.5 with one decimal; taking the decimals of the last term would lose the
    // half.
    void add(double v, int dec) {
        value += v;
        decimals = std::max(decimals, dec);
    }
};
using Months = std::array<Cell, 12>;

// Hands the decimals over with the value, so the text shows as many places as the cell has
// gathered.
std::string plain(const Cell& c) { return xb::str(Value(c.value, 0, c.decimals)); }

// The twelve month lines and their total.
void monthLines(const Months& rejov, const std::string& label) {
    // The total is a cell as well, so one month with a decimal is enough to give the total a
    // decimal.
    Cell sum;
    for (int n = 1; n <= 12; ++n) {
        // Months count from 1 on paper and from 0 in the array.
        const Cell& c = rejov[static_cast<size_t>(n - 1)];
        down(1, 10, label + xb::str(n, 2));
        same(20, plain(c));
        sum.add(c.value, c.decimals);
    }
    down(1, 10, "Össz.:");
    same(20, plain(sum));
}

// An item's month cell; none for a month outside 1 to 12 (brought-in data has a blank one).
Cell* cell(Months& rejov, const RecordImage& item) {
    // The pointer leads into the caller's array, so amounts added through it land there directly.
    // Callers must test it for null before use.
    const int m = month(item);
    return m >= 1 && m <= 12 ? &rejov[static_cast<size_t>(m - 1)] : nullptr;
}

void itemLine(const RecordImage& item) {
    down(1, 0, dateText(item.date("kida")));
    same(15, item.text("honap"));
    same(26, dateText(item.date("tol")));
    same(37, dateText(item.date("ig")));
    same(47, pic(item.num("osszeg"), "99999999"));
    same(57, item.text("jcn"));
}

// Columns 10, 21 and 32 are those of the heading line that sheet 4 prints above the absences.
void absenceLine(const RecordImage& item) {
    down(1, 10, dateText(item.date("tol")));
    same(21, dateText(item.date("ig")));
    same(32, item.text("jcn"));
}

// Sheet 4, the income certificate for health-insurance benefits.
void sheet4(Tables& t, const Employee& e) {
    // Changes two things further down: last year's regular amounts are multiplied by 1.5, and this
    // year's months are raised to ebjalap where they are lower.
    const bool amin6 = t.dolgozo.text("amin") == "6";
    // Calling front() on an empty vector is undefined, so a null pointer stands for the case
    // without items.
    const RecordImage* first = e.ber21.empty() ? nullptr : &e.ber21.front();
    const std::string prevLabel = std::string(kPreviousYearText) + ".";
    const std::string yearLabel = t.kparam.text("targyev") + ".";

    headLines(t, blanks(30) + "JÖVEDELEMIGAZOLÁS");
    down(1, 0, "Rendszeres jövedelmek:");
    Months rejov{};
    if (van_elozo_eve(t, first))
        for (const RecordImage& item : e.ber21) {
            if (item.text("rendszeres") != "I") continue;
            Cell* c = cell(rejov, item);
            // The null test comes first, so an item without a valid month costs no lookup in the
            // catalogue.
            if (!c || !codeOf(t, item).tbMv) continue;
            // The factor can leave a half: 100001 becomes 150001.5. The product is therefore
            // always entered with one decimal, even when it comes out whole.
            if (amin6)
                c->add(item.num("osszeg") * 1.5, 1);
            else
                c->add(item.num("osszeg"), 0);
        }
    // Printed whether or not there was a previous year; without one the twelve lines and the total
    // show zero.
    monthLines(rejov, prevLabel);

    // The same array serves both years. The reset clears the decimals too, otherwise halves from
    // last year would still shape how this year's whole amounts are shown.
    rejov.fill({});
    for (const RecordImage& item : e.ber) {
        if (item.text("rendszeres") != "I") continue;
        Cell* c = cell(rejov, item);
        if (c && codeOf(t, item).tbMv) c->add(item.num("osszeg"), 0);
    }
    // Must run after the loop above, since it compares finished month sums. With an ebjalap of
    // 300000, a month of 200000 becomes 300000 and a month of 350000 stays. If a month has several
    // results, the highest one prevails. The cell is replaced, not added to.
    if (amin6)
        for (const RecordImage& result : e.jar)
            if (Cell* c = cell(rejov, result); c && c->value < result.num("ebjalap")) *c = {result.num("ebjalap"), 0};
    down(1, 0, kRule);
    monthLines(rejov, yearLabel);
    down(1, 0, kRule);

    // The second page of the certificate, with the full head again, for the items listed one by
    // one.
    headLines(t, blanks(29) + "JÖVEDELEMIGAZOLÁS");
    down(1, 0, "Nem rendszeres jövedelmek:");
    down(1, 0, kItemHeader);
    // Prints the items and returns their sum in one pass, so the total covers exactly the lines on
    // paper. The call therefore has to come before the line with the total.
    const auto nonRegular = [&](const std::vector<RecordImage>& items, bool thisYear) {
        double sum = 0;
        for (const RecordImage& item : items) {
            if (item.text("rendszeres") != "N" || !codeOf(t, item).tbMv) continue;
            // This code is left out of both the lines and the sum, but only for the current year's
            // items.
            if (thisYear && item.text("jogcim") == "29A") continue;
            // Tested before each item, so the last item on a page stands on row 61 at most. The
            // new page has the name on row 1, the column heading on row 2 and items from row 3.
            if (prow() > 60) {
                nameLine(t);
                down(1, 0, kItemHeader);
            }
            itemLine(item);
            sum += item.num("osszeg");
        }
        return sum;
    };
    // Without a previous year nothing is listed, and the total line below still appears with zero.
    const double prevSum = van_elozo_eve(t, first) ? nonRegular(e.ber21, false) : 0;
    // The total one blank after its label, which runs to column 24.
    down(1, 10, std::string(kPreviousYearText) + ".évi össz.:");
    same(26, plain(Cell{prevSum, 0}));
    const double yearSum = nonRegular(e.ber, true);
    down(1, 10, std::string(kTaxYearText) + ".évi össz.:");
    same(26, plain(Cell{yearSum, 0}));
    down(1, 0, kRule);
    // Turns the page before the heading of the absences, so the heading and its first lines are
    // not left at the foot of a full page.
    if (prow() > 60) nameLine(t);
    down(1, 0, "Távollétek:");
    down(1, 0, blanks(10) + "tól        ig         jogcím");
    if (van_elozo_eve(t, first))
        for (const RecordImage& item : e.ber21) {
            // Absences are chosen by the pay code alone; neither rendszeres nor the tb_mv flag
            // plays a part, so an item listed above can appear here again.
            if (!codeOf(t, item).absence) continue;
            if (prow() > 60) nameLine(t);
            absenceLine(item);
        }
    for (const RecordImage& item : e.ber)
        if (codeOf(t, item).absence) absenceLine(item);
    down(1, 0, kRule);
}

}  // namespace

// Prints the chosen sheets in their fixed order. The tables must already stand on the employee's
// and the company's records, and e must belong to that same employee, because sheet 4 takes its
// head from the tables and its items from e.
bool muvisz1(Tables& t, const Employee& e) {
    if (varStr("wok1") == "I") sheet1(t);
    if (varStr("wok2") == "I") sheet2(t);
    if (varStr("wok3") == "I") sheet3(t);
    if (varStr("wok4") == "I") sheet4(t, e);
    // The sheets report nothing themselves; the channel is asked once at the end, so a failure in
    // an early sheet does not keep the later ones from being run. With no sheet chosen the result
    // is simply the state of the channel.
    return !xb::printChannel().failed();
}

}  // namespace quorvel::leaving
