// The advance-tax declarations to be completed by hand: the family allowance, one page per
// employee, and the tax credit, two to a page with a cut line between them. The program fills
// in only the employee's name, tax identifier and (on the second) address.
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/certificates/certificates.h"
#include "src/certificates/employee_list_frame.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

using xb::Value;
using namespace employee_lists;

// One printed line: written at column 1 as one string of `width` characters whose first
// character that is not a blank stands at column `start`. No text: the employee's line.
struct Line {
    int row;
    int start;
    const char* text;
    int width;
};

constexpr Line kFamilyForm[] = {
    {0, 1, "", 7},
    {1, 13, "Adóelőleg-nyilatkozat a 2022. évben a családi kedvezmény (és járulékkedvezmény) érvényesítéséről", 108},
    {2, 105, "Módosított nyilatkozat:...", 130},
    {3, 1, "", 7},
    {4, 0, nullptr, 0},  // the employee's
    {5, 5, "1. Az eltartottak /kivéve a magzat/ neve, adóazonosító jele / *Eltartotti minőség kódjai: 0.Kedvezménybe nem számító", 131},
    {6, 12, "1.Kedvezményezett eltartott 2.Eltartott 3.Felváltva gondozott gyermek/ Magzat esetén adatok helyett magzat-ot", 131},
    {7, 12, "tüntessen fel!  \t", 131},
    {8, 1, "", 1},
    {9, 4, "Elt.min*.   Eltartott neve                 Adóazonosító jele      Változás időpontja  Jogosultság jogcíme**", 131},
    {10, 1, "", 131},
    {11, 4, ".....       ...........................    .................       2022.............  .....", 131},
    {12, 1, "", 131},
    {13, 4, ".....       ...........................    .................       2022.............  .....", 131},
    {14, 1, "", 131},
    {15, 4, ".....       ...........................    .................       2022.............  .....", 131},
    {16, 4, "...Jelölje itt x-szel, ha az eltartottak felsorolását külön lapon folytatja!", 131},
    {17, 4, "**Jogosultság jogcímei:", 131},
    {18, 9, "4.Gyermek után családi pótlékra jogosult, vagy ilyen jogosulttal közös háztartásban élő házastárs", 131},
    {19, 9, "5.Családi pótlékra saját jogán jogosult, vagy ilyen jogosulttal közös háztartásban élő hozzátartozó", 131},
    {20, 11, "(ideértve a gyermek szüleinek hozzátartozóit is),", 131},
    {21, 9, "6. Rokkantsági járadékban részesülő, vagy ilyen személlyel közös háztartásban élő hozzátartozó,", 131},
    {22, 9, "7. Várandós nő vagy várandós nő közös háztartásban élő házastársa", 131},
    {23, 5, "2.  Nyilatkozom, hogy a családi kedvezményt egyedül..., vagy jogosultnak minősülő házastársammal/élettársammal...érvényesítem.", 130},
    {24, 5, "3.  Nyilatkozom, hogy jogosult vagyok a családi kedvezményt Magyarországon érvényesíteni, külföldi államban a jövedelmem után", 130},
    {25, 9, "azonos vagy hasonló kedvezményt nem veszek /vettem/ igénybe. ...", 131},
    {26, 5, "4.  Nyilatkozom, hogy nem kérem a családi járulékkedvezmény havi összegének érvényesítését. ...", 130},
    {27, 5, "5.  A fentiek alapján nyilatkozom, hogy a családi kedvezményt", 130},
    {28, 9, "a/ ............... forint összegben kívánom igénybe venni.", 131},
    {29, 9, "b/ ... fő kedvezményezett eltartott után kívánom igénybe venni.   Az a/ vagy b/ sor egyikét töltse ki!", 131},
    {30, 9, "Felelősségem tudatában kijelentem, hogy a nyilatkozat tartalmát házastársam, élettársam megismerte és elfogadta.", 131},
    {31, 1, "", 131},
    {32, 8, "Kelt: .....................................   A nyilatkozatot tevő magánszemély aláírása: .........................", 131},
    {33, 1, "---------------------------------------------------------------------------------------------------------------------------------- ", 131},
    {34, 4, "II.  A családi kedvezményt kérő magánszemély jogosultnak minősülő házastársa/ élettársa", 130},
    {35, 1, "", 131},
    {36, 13, "neve                  ........................................", 131},
    {37, 1, "", 131},
    {38, 13, "adóazonosító jele:    ........................................", 131},
    {39, 1, "", 131},
    {40, 9, "Az adóelőleget megállapító munkáltató megnevezése: ...................................", 131},
    {41, 1, "", 131},
    {42, 47, "adószáma:    ...................................", 131},
    {43, 1, "---------------------------------------------------------------------------------------------------------------------------------- ", 131},
    {44, 4, "III. Az I. Blokkban szereplő magánszemély munkáltatójaként a nyilatkozat tartalmát tudomásul vettem.", 131},
    {45, 9, "A magánszemély adóelőlegét az I. Blokkban szereplő nyilatkozat figyelembevételével állapítom meg.", 131},
    {46, 1, "", 131},
    {47, 9, "A munkáltató, kifizető megnevezése, adószáma: .....................................,", 131},
    {48, 103, ".............................", 131},
    {49, 9, "Kelt:...................................                                                            Cégszerű aláírás", 131},
    {50, 1, "---------------------------------------------------------------------------------------------------------------------------------- ", 131},
};
constexpr Line kCreditForm[] = {
    {1, 1, "", 1},
    {2, 1, "", 1},
    {3, 32, "Nyilatkozat", 42},
    {4, 1, "", 1},
    {5, 11, "a kifizetőtől / munkáltatótól származó bérjövedelem", 61},
    {6, 22, "adóelőlegének megállapításához", 51},
    {7, 1, "", 1},
    {8, 4, "A nyilatkozatot adó magánszemély", 35},
    {9, 1, "", 1},
    {10, 0, nullptr, 0},  // the employee's
    {11, 1, "", 1},
    {12, 0, nullptr, 0},  // the employee's
    {13, 1, "", 1},
    {14, 0, nullptr, 0},  // the employee's
    {15, 1, "", 1},
    {16, 4, "A bérjövedelem adóelőleg megállapításához kérem az adójóváírás", 70},
    {17, 4, "figyelembe vételét.", 22},
    {18, 1, "", 1},
    {19, 4, "Figyelem!!!  Hibás nyilatkozat miatti adóhiány birsága 12%!!!", 64},
    {20, 1, "", 3},
    {21, 4, "Kelt: ................................   .........................", 70},
    {22, 48, "Az adózó aláírása", 65},
    {23, 1, ".........................................................................", 73},
    {24, 4, "A nyilatkozat egy példányát átvettem.", 40},
    {25, 1, "", 1},
    {26, 4, "Kelt: 2022. .................                 ....................", 69},
    {27, 50, "(munkáltató aláírása)", 70},
};

const std::string kCutLine = xb::padr("........................... itt levágandó ........................... ", 70);

std::string padded(int start, std::string_view text, int width) {
    return xb::padr(std::string(static_cast<size_t>(start > 1 ? start - 1 : 0), ' ') + std::string(text), width);
}

void print(int row, const Line& l) { devSay(row, 1, padded(l.start, l.text, l.width)); }

std::string taxId(OpenTable& d) { return d.text("adoszam").substr(0, 10); }

void familyForm(OpenTable& d) {
    for (const Line& l : kFamilyForm) {
        if (l.text) {
            print(l.row, l);
            continue;
        }
        devSay(l.row, 1,
               padded(6, "I. A nyilatkozatot adó magánszemély neve: ", 47) + d.text("nev") +
                   padded(6, "Adóazonosító jele: ", 24) + taxId(d));
    }
}

// The declaration's 27 lines below the current row.
void creditForm(OpenTable& d) {
    auto& ch = xb::printChannel();
    for (const Line& l : kCreditForm) {
        const int row = ch.prow() + 1;
        if (l.text) {
            print(row, l);
        } else if (l.row == 10) {
            devSay(row, 1, xb::padr("   Neve:", 22) + d.text("nev"));
        } else if (l.row == 12) {
            devSay(row, 1,
                   xb::padr("   Lakcíme:", 22) + d.text("irsz") + " " + d.trimmed("lakhely") + " " + d.trimmed("utca") +
                       " " + d.trimmed("kozterjel") + " " + d.trimmed("hazszam"));
        } else {
            devSay(row, 1, "   Adóazonosító jele: " + taxId(d));
        }
    }
}

struct Declaration {
    const char* title;
    const char* pdfName;
    const char* printMode;
    bool family;  // the family allowance; otherwise the tax credit
};

void declarationRun(const Declaration& m) {
    xb::Routine frame(m.family ? "csk_nyilat" : "aj_nyil");
    xb::Private own;
    declareSelection(own, {{"wok", Value("N")},
                           {"wsorsz", Value(xb::alltrim(xb::str(shared::wsorszam.value())))},
                           {"spulfi", Value("")}});
    CompanyScope scope(m.pdfName, m.printMode);

    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    OpenTable mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""});
    if (!mhely) return;
    // The work-place defaults come from the employees, in work-place order; the rest of the
    // run is in personnel-number order, with the name order second for the pick list.
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon", "dolgozom"}, .reportBusy = ""});
    if (!dolgozo) return;
    xb::Table& dt = *dolgozo;
    declareSelection(own, {"mh1", "wmhely", "mh2", "dg1", "wtorzs", "dg2"});
    dolgozo.order("dolgozom");
    takeBounds(dt, "mhely", "mh1", "wmhely", "mh2");
    dolgozo.order("dolgozo");
    takeBounds(dt, "torzsszam", "dg1", "wtorzs", "dg2");

    const bool go = parameterScreen(m.title, [](xb::GetList& list) {
        employee_lists::workPlaceRange(list);
        employee_lists::employeeRange(list);
    });
    if (!go) return;
    xb::setVar("wok", Value("I"));

    const SelectionValues chosen = readSelectionValues();
    auto passes = [&] {
        const TextRange &places = chosen.workPlaces, &employees = chosen.employees;
        if (!inRange(dolgozo.text("mhely"), places.first, places.last) ||
            !inRange(dolgozo.text("torzsszam"), employees.first, employees.last))
            return false;
        const std::string amin = dolgozo.text("amin");
        if (!m.family) return amin < std::string("6");
        return amin < std::string("9") && !textEquals(dolgozo.text("amin_ny"), "60");
    };

    // No page header, no count and no progress: the printer attributes once, then the forms.
    ListRun run({.pdfName = scope.pdfName(), .printMode = scope.printMode()});
    if (!run.ok()) return printingStopped(run);
    auto& ch = xb::printChannel();
    if (!m.family) devSay(0, 0, ".");
    dolgozo.select();
    for (dt.goTop(); !dt.eof(); dt.skip()) {
        if (!passes()) continue;
        if (m.family) {
            // Each later form begins with the move back to row 0, which feeds the page.
            familyForm(dolgozo);
        } else {
            if (ch.prow() > 40) devSay(0, 0, ".");
            creditForm(dolgozo);
            if (ch.prow() <= 40) devSay(ch.prow() + 6, 1, kCutLine);
        }
        dolgozo.select();
    }
    run.finish();
}

}  // namespace

void csk_nyilat() { declarationRun({" CSK Nyilatkozat nyomtatása ", "CSK_Nyil", "MIN", true}); }
void aj_nyil() { declarationRun({" Nyilatkozat nyomtatása ", "AjNyil", "MAX", false}); }

}  // namespace quorvel
