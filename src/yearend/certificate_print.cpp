// The print of the annual certificates m30_nyom: the certificates of a range of work places
// and names, each laid out by norm30 from F_M30 in the employer's variant for categories "1"
// to "5" and the payer's for the others, to the printer or to the viewer.
#include <array>
#include <cctype>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/layout_form.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_number.h"
#include "src/ui/tax_year.h"
#include "src/ui/texts.h"
#include "src/ui/year_words.h"
#include "src/yearend/certificate_table.h"
#include "src/yearend/yearend.h"

namespace quorvel {

namespace {

using xb::Value;

constexpr const char* kLayout = "f_m30";
constexpr const char* kRoutine = "M30_NYOM";

// The text comparisons of the run: only as many characters as the right-hand text has.
bool below(std::string_view a, std::string_view b) { return a.substr(0, b.size()) < b; }
bool above(std::string_view a, std::string_view b) { return a.substr(0, b.size()) > b; }
bool beginsWith(std::string_view a, std::string_view b) { return a.substr(0, b.size()) == b; }

// The numeric value of a row label, as VAL reads it.
double labelValue(const std::string& sor) { return std::strtod(xb::trim(sor).c_str(), nullptr); }

struct PrintRun {
    OpenTable kparam, mhely, dolgozo, m30;
    std::vector<LayoutRow> rows;
    // Per row, the compiled expressions of columns a to e (invalid: a blank column).
    std::vector<std::array<xb::Expr, 5>> cells;
    bool oneName = false;
};

// The work values the rows' expressions see by name, as they live while the print runs.
void declareWorkValues(xb::Private& p) {
    for (int m = 1; m <= 13; ++m)
        for (char c : {'a', 'b', 'c', 'd'})
            if (m == 13 || c == 'd') p.declare("c" + std::to_string(m) + c, Value(0.0, 12, 2));
    p.declare("sa", Value("      a."));
    p.declare("sb", Value("      b."));
    for (char c = 'a'; c <= 'e'; ++c) p.declare(std::string("Wadat_") + c, Value(""));
}

// The work values of the current m30 record: the d column b - c month by month and the sums.
void computeWorkValues(OpenTable& m30) {
    double sum[4] = {0, 0, 0, 0};
    for (int m = 1; m <= 12; ++m) {
        const std::string c = "c" + std::to_string(m);
        const double a = m30.num(c + "a"), b = m30.num(c + "b"), cc = m30.num(c + "c");
        xb::setVar(c + "d", Value(b - cc, 12, 2));
        sum[0] += a, sum[1] += b, sum[2] += cc, sum[3] += b - cc;
    }
    for (int i = 0; i < 4; ++i) xb::setVar("c13" + std::string(1, static_cast<char>('a' + i)), Value(sum[i], 12, 2));
}

// The months' d column is never written to m30, so the names c1d to c12d denote the work
// values b - c, not the stored fields, in the rows' expressions.
std::string monthDToWorkValue(const std::string& text) {
    static const std::regex kMonthD(R"((^|[^A-Za-z0-9_>])([cC](1[0-2]|[1-9])[dD])(?![A-Za-z0-9_]))");
    return std::regex_replace(text, kMonthD, "$1M->$2");
}

// Compiles every row's expressions once, and tries them on the first certificate with the work
// values set, so that a row that does not compile or names an unknown name stops the run
// before anything is printed.
void compileRows(PrintRun& r) {
    r.cells.clear();
    r.m30.select();
    r.m30->goTop();
    const bool trial = !r.m30->eof();
    if (trial) computeWorkValues(r.m30);
    for (const LayoutRow& row : r.rows) {
        std::array<xb::Expr, 5> e;
        for (size_t c = 0; c < 5; ++c) {
            const std::string& text = row.adat[c];
            if (xb::trim(text).empty()) continue;
            try {
                e[c] = xb::Expr::compile(monthDToWorkValue(text));
                if (trial) (void)e[c].eval();
            } catch (const xb::Error&) {
                badLayoutRow(kLayout, row, kRoutine);
            }
        }
        r.cells.push_back(std::move(e));
    }
    r.m30->goTop();
}

// A value in the nine positions of "999999999"; a character cell right-aligned.
std::string cellText(const Value& v) {
    if (v.isNum()) return xb::str(v.num(), 9, 0);
    if (v.isChar()) return xb::padl(xb::trim(v.str()), 9);
    return std::string(9, ' ');
}

// The certificate's output positions: an absolute print row, or rows below the last line.
struct Page {
    ListRun& run;
    bool at(int row, int col, std::string_view text) { return run.line(row - xb::printChannel().prow(), col, text); }
    bool down(int rows, int col, std::string_view text) { return run.line(rows, col, text); }
    bool same(int col, std::string_view text) { return run.at(col, text); }
};

bool employer(const std::string& amin) { return above(amin, "0") && below(amin, "6"); }

bool pageHeader(Page& p, PrintRun& r, bool ofEmployer) {
    const std::string company = xb::left(shared::cegnev.str(), 40);
    const std::string tax = companyTaxNumberText();
    const std::string adoszam = xb::padr(r.dolgozo.text("adoszam"), 11).substr(0, 11);
    const std::string year = theTaxYear();
    if (ofEmployer) {
        p.at(1, 66, formMark("M30"));
        p.at(2, 30, "A Munkáltatói igazolás " + year + " évi  személyi jövedelemadó bevallásához ");
        p.down(2, 8, "A munkáltató : " + tax);
        p.same(50, company);
        p.down(1, 8, "A dolgozó    : " + adoszam);
    } else {
        p.at(1, 66, "Kifiz. ig - " + std::string(kTaxYearText));
        p.at(2, 30, "A Kifizetői igazolás " + year + " évi  személyi jövedelemadó bevallásához ");
        p.down(2, 8, "A kifizetö     : " + tax);
        p.same(50, company);
        p.down(1, 8, "A magánszemély : " + adoszam);
    }
    return p.same(50, r.dolgozo.text("nev"));
}

// norm30: one certificate, the m30 record current, dolgozo on its employee (or past its end).
bool norm30(PrintRun& r, ListRun& run) {
    Page p{run};
    OpenTable& d = r.dolgozo;
    const std::string amin = d.text("amin");
    const bool ofEmployer = employer(amin);
    auto trimmed = [&](OpenTable& t, const char* f) { return t ? xb::rtrim(t.text(f)) : std::string(); };
    const std::string year = theTaxYear();
    p.at(1, 66, formMark("M30"));
    p.at(2, 38, "A Munkáltató, kifizető összesített igazolása " + year + " évi");
    p.at(3, 49, "személyi jövedelemadó bevallásához");
    p.down(1, 8, "A munkáltató neve         : " + xb::left(shared::cegnev.str(), 40));
    p.down(1, 21, "címe         : " + trimmed(r.kparam, "ccim") + " " + trimmed(r.kparam, "cutca") + " " +
                      trimmed(r.kparam, "cirsz") + " ");
    p.down(1, 21, "adószáma     : " + companyTaxNumberText());
    p.down(1, 8, "A dolgozó neve            : " + xb::ltrim(trimmed(d, "titulus") + " " + d.text("nev")));
    const std::string leany = d.text("leany");
    p.down(1, 18, "születési neve  : " + (xb::left(leany, 2) == "  " || leany.size() < 2 ? d.text("nev") : leany));
    p.down(1, 18, "anyja neve      : " + d.text("anyjaneve"));
    p.down(1, 18, "azonosító jele  : " + xb::padr(d.text("adoszam"), 11).substr(0, 11));
    p.down(1, 18, "születési ideje : " + xb::dtoc(d.date("szul_dat")));
    p.down(1, 18, "születési helye : " + d.text("szulhely"));
    p.down(1, 18, "címe            : " + d.text("irsz") + " " + d.text("lakhely"));
    p.down(1, 36, trimmed(d, "utca") + " " + trimmed(d, "kozterjel") + " " + trimmed(d, "hazszam"));
    p.down(2, 8, "Az igazolás tartalnazza a korábbi munkáltató által " + year + " évre Adatlapon közölt adatokat is:");
    p.same(101, r.m30.text("s0a"));
    p.down(1, 0, std::string(130, '-'));
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const LayoutRow& row = r.rows[i];
        if (!ofEmployer && beginsWith(xb::lower(row.adat[0]), "s0a")) continue;
        const double value = labelValue(row.sor);
        if (beginsWith(row.sor, "1.")) {
            p.down(1, 96, "Bevétel   Költség  Jövedelem");
        } else if (value == 165) {
            p.down(1, 87, "Bruttó   Adóalap       Adó   Lev.adó");
        } else if (beginsWith(row.sor, "  1.")) {
            p.down(1, 12, "Hónap");
            p.same(30, "Jár.alapot  Megállapított Érvényesitett Levont");
            p.down(1, 30, "képező jöv. EBJ+NYJ       csal.jár.kedv EBJ+NYJ");
        }
        computeWorkValues(r.m30);
        const char start = row.text("PRINT").empty() ? ' ' : row.text("PRINT")[0];
        if (start == 'P') {
            pageHeader(p, r, ofEmployer);
            p.down(1, 5, std::string(130, '-'));
            p.down(1, 5, row.sor);
        } else {
            p.down(start == '2' ? 2 : start == '3' ? 3 : 1, 5, row.sor);
        }
        p.same(12, xb::rtrim(row.text1));
        for (char c = 'a'; c <= 'e'; ++c)
            xb::setVar(std::string("Wadat_") + c, Value(row.adat[static_cast<size_t>(c - 'a')]));
        r.m30.select();
        bool monthly = false;
        for (int m = 1; m <= 13; ++m) monthly = monthly || beginsWith(row.sor, xb::padl(std::to_string(m), 3) + ".");
        const bool tax = (value >= 165 && value <= 176) || value == 67;
        const std::array<int, 5> cols = monthly ? std::array<int, 5>{32, 46, 61, 70, 0}
                                        : tax   ? std::array<int, 5>{0, 85, 95, 105, 115}
                                                : std::array<int, 5>{85, 95, 105, 115, 0};
        for (size_t c = 0; c < 5; ++c)
            if (r.cells[i][c].valid() && cols[c] != 0) p.same(cols[c], cellText(r.cells[i][c].eval()));
        if (!p.same(125, row.sor)) return false;
    }
    p.down(1, 5, std::string(104, '-'));
    p.down(2, 5, "Az igazolást a munkáltatótól/kifizetőtől átvettem. ");
    p.down(2, 5, "helység ................ .....év  ................ hó ..... nap ");
    p.down(1, 73, std::string(23, '.'));
    p.down(1, 75, "Munkáltató/Kifizető");
    p.down(3, 73, std::string(23, '.'));
    p.down(1, 78, "Munkavállaló");
    p.down(1, 5, std::string(104, '-'));
    return p.down(1, 5, "Megjegyzés:");
}

// Whether the certificate is in the ranges (the names cut to 25 characters).
bool inRange(OpenTable& m30, const std::string& mh1, const std::string& mh2, const std::string& dg1,
             const std::string& dg2) {
    const std::string nev = m30.text("nev"), mhely = m30.text("mhely");
    return !below(nev, dg1) && !above(nev, dg2) && !below(mhely, mh1) && !above(mhely, mh2);
}

}  // namespace

void m30_nyom() {
    xb::Routine frame(kRoutine);
    xb::tableSettings().deletedHidden = true;
    PrintRun r;
    r.kparam = openTable("kparam", {.direct = true});
    OpenOptions places;
    places.indexes = {"mhely"};
    places.reportBusy = "";
    r.mhely = openTable("mhely", places);
    if (!r.mhely) return;
    try {
        r.rows = loadLayout(kLayout);
    } catch (const xb::Error&) {
        return;  // the open has named the missing table and waited for its key
    }
    OpenOptions people;
    people.exclusive = true;
    // The name order for the dialog, the personnel-number order for the print loop.
    people.indexes = {"dolgozon", "dolgozo"};
    people.reportBusy = "";
    r.dolgozo = openTable("dolgozo", people);
    if (!r.dolgozo) return;
    r.m30 = certificate::openCertificates(certificate::kPrintOrder, {.exclusive = true, .reportBusy = ""});
    if (!r.m30) return;
    // The run's variables, which the lookups read and set by name.
    xb::Private vars;
    r.dolgozo->goTop();
    vars.declare("dg1", Value(r.dolgozo.text("nev")));
    vars.declare("wtorzs", Value(r.dolgozo.text("nev")));
    r.dolgozo->goBottom();
    vars.declare("dg2", Value(r.dolgozo.text("nev")));
    r.m30->goTop();
    vars.declare("mh1", Value(r.m30.text("mhely")));
    vars.declare("wmhely", Value(r.m30.text("mhely")));
    r.m30->goBottom();
    vars.declare("mh2", Value(r.m30.text("mhely")));
    vars.declare("wok", Value("N"));
    vars.declare("wsorsz", Value(""));
    vars.declare("spulfi", Value(""));
    xb::Private work;
    declareWorkValues(work);

    xb::Screen& sc = scr();
    sc.setCursor(1);
    r.dolgozo.order("dolgozon");
    const ParameterFrame screen{.top = 6,
                                .bottom = 14,
                                .right = 75,
                                .question = "  Listázás indulhat  ?  ",
                                .afterRead = [&] {
                                    sc.setCursor(0);
                                    r.dolgozo.order("dolgozo");
                                    return true;
                                }};
    const bool go = parameterScreen(screen, [](xb::GetList& list) {
        labelledRange(list, {.row = 7, .from = "Munkahelytől    (\x19) :", .to = "         -ig        :"}, lookupCall);
        labelledRange(list,
                      {.row = 9,
                       .from = "Dolgozótól      (\x19) :",
                       .to = "       -ig          :",
                       .lookups = kEmployeeByNameRange},
                      lookupCall);
    });
    if (!go) return;
    xb::setVar("wok", Value("I"));
    const SelectionValues range = readSelectionValues();
    const std::string dg1 = xb::left(range.employees.first, 25), dg2 = xb::left(range.employees.last, 25);
    const std::string mh1 = range.workPlaces.first, mh2 = range.workPlaces.last;
    r.oneName = dg1 == dg2;

    compileRows(r);
    const Value& serial = shared::wsorszam.value();
    xb::setVar("wsorsz", Value(serial.isNum() ? xb::trim(xb::str(serial.num(), 10, 0)) : std::string()));
    ListRun run({.pdfName = "M30_list", .printMode = "MIN", .startStyle = "Alap|Condens|", .autoBreak = false});
    if (!run.ok()) return;
    for (r.m30->goTop(); !r.m30->eof(); r.m30->skip(1)) {
        if (!inRange(r.m30, mh1, mh2, dg1, dg2)) continue;
        r.dolgozo.select();
        if (!r.dolgozo->seek(Value(r.m30.text("torzsszam")))) {
            // The employee is gone: his number, a key, and the certificate with blank data.
            sc.say(24, 0, r.m30.text("torzsszam"));
            xb::keyboard().inkey(0);
        }
        const std::string rel = r.dolgozo.text("amin_ny");
        if (egy_vall() || beginsWith(rel, "96") || beginsWith(rel, "60")) continue;
        r.m30.select();
        const double sum = r.m30.num("s65d") + r.m30.num("s176c") + r.m30.num("s67e") + r.m30.num("s18d");
        if (!r.oneName && !(sum > 0)) continue;
        if (!norm30(r, run)) break;
        r.m30.select();
    }
    xb::setVar("spulfi", Value(listWorkFile()));
    run.finish();
}

}  // namespace quorvel
