// The one-page certificates printed for a range of employees: the register entry, the insured
// person's notification and the labour register data sheet. One run serves all three; what
// differs is a member of the family table (title, PDF name, form, extra table).
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/certificates/certificates.h"
#include "src/certificates/employee_list_frame.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"

namespace quorvel {
namespace {

using xb::Value;
using namespace employee_lists;

// The tables a form reads besides the employee's record.
struct FormTables {
    OpenTable& kparam;
    OpenTable& dolgozo;
    OpenTable& help;
    OpenTable* szakkep;  // the data sheet's only
};

using Form = void (*)(ListRun& run, FormTables& t);

struct Member {
    const char* title;
    const char* pdfName;
    Form form;
    bool qualifications;  // szakkep opened between help and mhely
};

const std::string kRule = [] {
    std::string r;
    for (int i = 0; i < 80; ++i) r += "─";
    return r;
}();
const std::string kDashes(80, '-');

// Text at an absolute row of the page; the forms only move down.
void put(ListRun& run, int row, int col, std::string_view text) {
    const int down = row - xb::printChannel().prow();
    if (down > 0)
        run.line(down, col, text);
    else
        run.at(col, text);
}

std::string date(OpenTable& t, const char* field) { return dateText(t.date(field)); }

std::string today() { return dateText(xb::Date::today()); }

// The first record of help whose key begins with the kind and the code; blanks when none.
std::string codeOf(FormTables& t, std::string_view kind, const std::string& code) {
    std::string name = codeName(t.help, kind, code);
    t.dolgozo.select();
    return name;
}

// The register entry and the insured person's notification share this layout; `notice` is the
// second, one title row shorter, one sentence row and the occupation row longer.
void certificate(ListRun& run, FormTables& t, bool notice) {
    OpenTable& k = t.kparam;
    OpenTable& d = t.dolgozo;
    const int s = notice ? -1 : 0;  // the rows between the title and the sentence
    put(run, 3, 0, kRule);
    put(run, 4, 0, k.text("ceg1"));
    put(run, 4, 60, "Dátum : " + today());
    put(run, 5, 25, notice ? "Igazolás a biztosítotti bejelentésről" : "Munkáltatói igazolás a munkavállaló");
    if (!notice) put(run, 6, 25, "   nyilvántartásba vételéről");
    put(run, 7 + s, 0, kRule);
    put(run, 10 + s, 0, "A munkáltató  :");
    put(run, 11 + s, 0, "  neve        :" + k.text("ceg1"));
    put(run, 12 + s, 0, "  cime        :" + k.text("ccim"));
    put(run, 13 + s, 0, "              :" + k.text("cutca"));
    put(run, 14 + s, 0, "              :" + k.text("cirsz"));
    put(run, 15 + s, 0, "  adószáma    :" + companyTaxNumberText());
    put(run, 18 + s, 0, kRule);
    if (notice) {
        put(run, 20, 0, "A TBJ. 44.\x15 (5) bek. értelmében igazoljuk, hogy");
        put(run, 21, 0, d.text("titulus") + d.text("nev"));
        put(run, 22, 0, date(d, "belepes") + " nappal kezdődően alkalmazásuban áll.");
    } else {
        put(run, 21, 0, "Igazolom, hogy a TBJ. 46.\x15 (1) bek. értelmében ........ számú");
        put(run, 22, 0, "munkaszerződés alapján " + date(d, "belepes") + " nappal nyilvántartásba vettük.");
    }
    put(run, 25, 0, kRule);
    put(run, 28, 0, "A munkavállaló:");
    put(run, 29, 0, "  törzsszáma  :" + d.text("torzsszam"));
    put(run, 30, 0, "  neve        :" + d.text("titulus") + d.text("nev"));
    put(run, 31, 0, "  címe        :" + d.text("lakhely"));
    put(run, 32, 0,
        std::string(15, ' ') + d.trimmed("utca") + " " + d.trimmed("kozterjel") + " " + d.trimmed("hazszam"));
    put(run, 33, 0, std::string(15, ' ') + d.text("irsz"));
    put(run, 34, 0, "  szül.hely   :" + d.text("szulhely"));
    put(run, 35, 0, "  szül.idő    :" + date(d, "szul_dat"));
    put(run, 36, 0, "  anyja neve  :" + d.text("anyjaneve"));
    put(run, 37, 0, "  TAJ száma   :" + d.text("taj"));
    put(run, 38, 0, (notice ? "  adóazonosító:" : "  adó száma   :") + d.text("adoszam"));
    const int n = notice ? 1 : 0;  // the occupation row pushes the rest down
    if (notice) put(run, 39, 0, "  FEOR        :" + d.text("feor"));
    put(run, 39 + n, 0, "  alkalmazása :" + codeOf(t, "2", d.text("amin")));
    put(run, 40 + n, 0, "  mv.kezdete  :" + date(d, "belepes"));
    put(run, 41 + n, 0, "  foglalk.hely:........................");
    put(run, 44 + n, 0, "Kelt: ................. " + k.text("targyev") + ". év .......... hó ..... nap");
    put(run, 47 + n, 0, ".............................               .............................");
    put(run, 48 + n, 0, "       munkavállaló                                munkáltató            ");
    put(run, 49 + n, 0, kDashes);
}

void bedoli(ListRun& run, FormTables& t) { certificate(run, t, false); }
void dobeli(ListRun& run, FormTables& t) { certificate(run, t, true); }

// The data sheet's texts that depend on the employee.
std::string birthName(OpenTable& d) {
    const std::string leany = d.text("leany");
    return xb::trim(leany.substr(0, 3)).empty() ? d.text("nev") : leany;
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

void emuli(ListRun& run, FormTables& t) {
    OpenTable& k = t.kparam;
    OpenTable& d = t.dolgozo;
    put(run, 3, 0, kRule);
    put(run, 4, 0, k.text("ceg1"));
    put(run, 4, 60, "Dátum : " + today());
    put(run, 5, 10, "                   Adatlap");
    put(run, 6, 10, "az Egységes Munkaügyi Nyilvántartásba történő");
    put(run, 7, 10, "              bejelentkezéshez");
    put(run, 8, 0, kRule);
    put(run, 10, 0, "I.  Munkáltatóra vonatkozó adatok");
    put(run, 11, 0, "    Adószám/adóazon.: " + companyTaxNumberText());
    put(run, 12, 0, "    Megnevezés      : " + k.text("ceg1"));
    put(run, 13, 0, "    Székhely cime   : " + shared::ceghelyseg.str());
    put(run, 14, 0, "                    : " + shared::cegutca.str());
    put(run, 15, 0, "                    : " + shared::cegirany.str());
    put(run, 16, 0, "    Telephely cime  : " + k.text("ccim"));
    put(run, 17, 0, "                    : " + k.text("cutca"));
    put(run, 18, 0, "                    : " + k.text("cirsz"));
    put(run, 19, 0, kRule);
    put(run, 21, 0, "II. Munkavállalóra vonatkozó adatok");
    put(run, 22, 0, "    TAJ száma       : " + d.text("taj"));
    put(run, 23, 0, "    Neve            : " + d.text("titulus") + d.text("nev"));
    put(run, 23, 60, " Törzsszám: " + d.trimmed("torzsszam"));
    put(run, 24, 0, "    Születési neve  : " + birthName(d));
    put(run, 25, 0, std::string("    Neme            : ") + (startsWith(d.text("szemszam"), "1") ? "férfi" : "nő"));
    put(run, 26, 0, "    Anyja neve      : " + d.text("anyjaneve"));
    put(run, 27, 0, "    Szül.hely       : " + d.text("szulhely"));
    put(run, 27, 60, " Szül.idő:" + date(d, "szul_dat"));
    put(run, 28, 0, "    Állampolgársága : " + d.text("allampolg"));
    // The field holds three letters, so a Hungarian stored as the code itself is Hungarian too.
    const std::string citizenship = xb::upper(d.trimmed("allampolg"));
    put(run, 28, 60, startsWith(citizenship, "MAGYAR") || citizenship == "HUN" ? " Kód: HUN " : " Kód: .. ");
    put(run, 29, 0, "    Iskolai végzett.: " + d.text("iskola") + "  " + codeOf(t, "I", d.text("iskola")));
    // The qualification: the first code that begins with the employee's, blanks when none.
    OpenTable& q = *t.szakkep;
    q->seek(Value(d.text("szakkep")));
    const bool known = q->found();
    const std::string qname = q.text("megnev"), qcode = q.text("kod");
    d.select();
    put(run, 30, 0, "    Szakképzettség  :" + (known ? qname : std::string(qname.size(), ' ')));
    put(run, 30, 60, " Kód:" + (known ? qcode : std::string(qcode.size(), ' ')));
    put(run, 31, 0, kRule);
    put(run, 33, 0, "III.Munkaviszonyra vonatkozó adatok");
    put(run, 34, 0, "    Munkaviszony kezdete: " + date(d, "belepes"));
    put(run, 35, 0, "    Munkaviszony vége   : " + date(d, "kilepes"));
    const double kotora = d.num("kotora");
    put(run, 36, 0,
        std::string("    Munkaidő hossza     : ") + (kotora >= 8 ? "Teljes munkaidő" : "Részmunkaidő"));
    put(run, 37, 0, "    Heti munkaidő hossza: " + xb::transform(Value(kotora * 5), "99"));
    put(run, 38, 0, "    Személyi alapbére   : " + xb::transform(Value(d.num("alapber")), "99999999.99"));
    put(run, 38, 60, startsWith(d.text("bfor"), "1") ? " Fajtája: havibér" : " Fajtája: órabér");
    put(run, 39, 0, kRule);
    put(run, 42, 0, "Dátum: ..............................   PH.   .............................");
    put(run, 43, 0, std::string(54, ' ') + "munkáltató" + std::string(12, ' '));
    put(run, 44, 0, kDashes);
}

// The selection and print run of the whole family.
void certificateRun(const Member& m) {
    xb::Routine frame("donyil");
    xb::Private own;
    declareSelection(own, {{"wok", Value("N")},
                           {"kesz", Value(0.0)},
                           {"keszul", Value(0.0)},
                           {"nlapszam", Value(0.0)},
                           {"wsorsz", Value(xb::alltrim(xb::str(shared::wsorszam.value())))},
                           {"spulfi", Value("")}});
    CompanyScope scope(m.pdfName, "MAX");

    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""});
    if (!dolgozo) return;
    OpenTable help = openTable("help", {.indexes = {"help"}, .directory = ".", .reportBusy = ""});
    if (!help) return;
    OpenTable szakkep;
    if (m.qualifications) {
        // Built afresh at every run and renamed into place whole, so that another workstation
        // never reads it half built.
        szakkep = openTable("szakkep", {.indexes = {"szakkep"}, .rebuild = true, .reportBusy = ""});
        if (!szakkep) return;
    }
    OpenTable mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""});
    if (!mhely) return;

    // The work places from the work-place table, not from the employees.
    xb::Table& dt = *dolgozo;
    declareSelection(own, {"mh1", "wmhely", "mh2", "dg1", "wtorzs", "dg2"});
    takeBounds(dt, "torzsszam", "dg1", "wtorzs", "dg2");
    takeBounds(*mhely, "mhely", "mh1", "wmhely", "mh2");

    const bool go = parameterScreen(m.title, [](xb::GetList& list) {
        employee_lists::workPlaceRange(list);
        employee_lists::employeeRange(list);
    });
    if (!go) return;
    xb::setVar("wok", Value("I"));

    const SelectionValues chosen = readSelectionValues();
    auto selected = [&] {
        const TextRange &places = chosen.workPlaces, &employees = chosen.employees;
        return inRange(dolgozo.text("mhely"), places.first, places.last) &&
               inRange(dolgozo.text("torzsszam"), employees.first, employees.last);
    };

    FormTables tables{kparam, dolgozo, help, m.qualifications ? &szakkep : nullptr};
    ListRun run(listSetup(scope, [](int page) {
        xb::setVar("nlapszam", Value(double(page)));
        return pageHeader(page, "Alap|");
    }));
    if (!run.ok()) return printingStopped(run);

    double kesz = 0;
    dolgozo.select();
    for (dt.goTop(); !dt.eof(); dt.skip())
        if (selected()) ++kesz;
    xb::setVar("kesz", Value(kesz));
    double keszul = 0;
    for (dt.goTop(); !dt.eof(); dt.skip()) {
        if (!selected()) continue;
        xb::setVar("keszul", Value(++keszul));
        // Every certificate on a page of its own; a printer given up ends the run.
        if (!run.pageBreak(-1)) return printingStopped(run);
        m.form(run, tables);
        if (!run.ok()) return printingStopped(run);
        const std::string line = dolgozo.text("torzsszam") + dolgozo.text("nev");
        xb::screen().say(19, 16, line);
        if (!run.progress(keszul, kesz)) return printingStopped(run);
        dolgozo.select();
    }
    run.finish();
    dolgozo.close();
    mhely.close();
}

constexpr Member kRegister{" Nyilvántartásba vétel ", "NyilvVet", bedoli, false};
constexpr Member kNotice{" Igazolás a biztosítotti bejelentésről", "BizBeJel", dobeli, false};
constexpr Member kLabourRegister{" Egységes Munkaügyi Nyilvántartás ", "MuBeJel", emuli, true};

}  // namespace

void donyil() { certificateRun(kRegister); }
void dobe() { certificateRun(kNotice); }
void EMUNYI() { certificateRun(kLabourRegister); }

}  // namespace quorvel
