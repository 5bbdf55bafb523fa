// The company card ceka: the year's pay items and payroll results of a work-place range summed
// by month, January to June on one page group and, when the year has pay items after June,
// July to December on a second, each page group with its pay-code rows and its result rows.
//
// Both page groups come from one collection: a pass over the pay items and a pass over the
// results under the payroll store's locks, summed in memory (the pay codes in code order, no
// work index), printed after the locks are let go. A store never waits on the printer, no store
// is ever seen half applied, and two workstations printing the card at once share no file.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "platform/value/value.h"
#include "src/certificates/certificates.h"
#include "src/certificates/company_card.h"
#include "src/payroll/payroll.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/list_totals.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace company_card {

const std::vector<ResultRow>& resultRows() {
    static const std::vector<ResultRow> rows = [] {
        std::vector<ResultRow> r = result_rows::leadingRows();
        r.insert(r.end(), {
                              {"SZHA_dolg", "SZHA lev"},
                              {"kerkul", "Ker.Kül."},
                              {"Kif", "Kifizetve"},
                              {"szochozalp", "SzHalp"},
                              {"szochozado", "SzHadó szám."},
                              {"szhakedv", "SzHadó kedv."},
                              {"szochozado-szhakedv", "SzHadó"},
                              {"szochozado-szhakedv", kCrownLabel},
                          });
        result_rows::addAllowanceRows(r);
        result_rows::addAllowanceTypeRows(r);
        r.push_back({"Kor_szha", "Korona kedv"});
        // Separator lines after the pay, the allowances and the last row.
        for (const size_t after : {28u, 45u, 59u}) r[after - 1].ruleAfter = true;
        return r;
    }();
    return rows;
}

int monthOf(std::string_view honap) {
    const double m = xb::valNumber(honap);
    return m >= 1 && m < 13 ? static_cast<int>(m) : 0;
}

void add(Grid& g, int month, double v) {
    if (month >= 1 && month <= 12) g[static_cast<size_t>(month)] += v;
    g[13] += v;
}

bool countsForCrown(std::string_view korjar, int month, std::string_view amin_ny) {
    return !korjar.empty() && korjar.front() == 'I' && !Kor_Ke_Jar_SZHA(korjar, month, amin_ny);
}

namespace {

bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A row expression as a sum of fields of jar, each with its sign and an optional constant
// factor: the forms the row table holds. Nothing when the text is of another form or names a
// field jar lacks; it is then compiled.
std::optional<std::vector<RowValues::Term>> linearForm(std::string_view expression, const xb::Table& jar) {
    std::string text;
    for (const char c : expression)
        if (c != ' ') text += c;
    if (text.size() > 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    std::vector<RowValues::Term> terms;
    size_t i = 0;
    while (i < text.size()) {
        bool minus = false;
        if (!terms.empty() || text[i] == '-' || text[i] == '+') {
            if (text[i] != '+' && text[i] != '-') return std::nullopt;
            minus = text[i++] == '-';
        }
        const size_t from = i;
        while (i < text.size() && nameChar(text[i])) ++i;
        if (i == from || (text[from] >= '0' && text[from] <= '9')) return std::nullopt;
        const int pos = jar.fieldPos(std::string_view(text).substr(from, i - from));
        if (pos < 0) return std::nullopt;
        double factor = 1;
        if (i < text.size() && text[i] == '*') {
            const size_t num = ++i;
            while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
            if (i == num) return std::nullopt;
            factor = xb::valNumber(std::string_view(text).substr(num, i - num));
        }
        terms.push_back({pos, minus, factor});
    }
    if (terms.empty()) return std::nullopt;
    return terms;
}

}  // namespace

RowValues::RowValues(const xb::Table& jar) {
    std::map<std::string_view, size_t> seen;
    for (const ResultRow& r : resultRows()) {
        const auto [at, added] = seen.try_emplace(r.expression, linear_.size());
        if (added) {
            linear_.push_back(linearForm(r.expression, jar));
            compiled_.push_back(linear_.back() ? xb::Expr() : xb::Expr::compile(r.expression));
            text_.push_back(r.expression);
        }
        ofRow_.push_back(at->second);
    }
    values_.resize(linear_.size());
}

void RowValues::read(xb::Table& jar) {
    xb::Value v;
    for (size_t i = 0; i < linear_.size(); ++i) {
        if (const auto& terms = linear_[i]) {
            double sum = 0;
            for (const Term& term : *terms) {
                jar.get(term.pos, v);
                if (!v.isNum()) notANumber(i);
                const double x = term.factor == 1 ? v.num() : v.num() * term.factor;
                sum = term.minus ? sum - x : sum + x;
            }
            values_[i] = sum;
            continue;
        }
        compiled_[i].evalInto(v);
        if (!v.isNum()) notANumber(i);
        values_[i] = v.num();
    }
}

void RowValues::notANumber(size_t i) const {
    throw xb::Error("Cégkarton: a sor kifejezése nem szám: " + std::string(text_[i]));
}

}  // namespace company_card

namespace {

using company_card::Grid;
using company_card::Only;
using company_card::ResultRow;
using xb::Value;

constexpr std::string_view kAmount = "999999 999 999";

// The column labels of the twelve months and the year, nine characters each.
constexpr std::string_view kMonthLabels[14] = {"",          "   Január", "  Február", "  Március", "  április",
                                               "    Május", "   Június", "   Július", " Auguszt.", "   Szept.",
                                               "  Október", " November", " December", "Éves össz"};

struct Tables {
    OpenTable kparam, dolgozo, mhely, jogcim, ber, jar;
};

// What both page groups print.
struct Card {
    double masLap = 0;                   // pay items of the whole company after June
    std::map<std::string, Grid> codes;   // the range's pay items by pay code, in code order
    std::vector<Grid> rows;              // the result rows' sums, as resultRows() lists them
};

// The pay items and the results into the card, under the store's locks. .F. when the locks
// were not had: nothing collected.
bool collect(Card& c, Tables& t, company_card::RowValues& rx, const TextRange& workPlaces) {
    const std::vector<ResultRow>& rows = company_card::resultRows();
    c.rows.assign(rows.size(), Grid{});
    StoreLocks locks(t.ber, t.jar);
    if (!locks.ok()) return false;

    xb::Table& ber = *t.ber;
    const int bhonap = ber.fieldPos("honap"), bmhely = ber.fieldPos("mhely"), bjogcim = ber.fieldPos("jogcim"),
              bosszeg = ber.fieldPos("osszeg");
    Value h, m, j, o;
    ber.setOrder(0);
    for (ber.goTop(); !ber.eof(); ber.skip()) {
        if (ber.deleted()) continue;
        ber.get(bhonap, h);
        const double month = xb::valNumber(h.str());
        if (month > 6) ++c.masLap;
        ber.get(bmhely, m);
        if (!workPlaces.holds(m.str())) continue;
        ber.get(bjogcim, j);
        ber.get(bosszeg, o);
        // A month outside 1 to 12 adds nowhere, yet the code has its row.
        Grid& g = c.codes.try_emplace(j.str(), Grid{}).first->second;
        const int mo = company_card::monthOf(h.str());
        if (mo != 0) company_card::add(g, mo, o.num());
    }

    xb::Table& jar = *t.jar;
    const int jhonap = jar.fieldPos("honap"), jmhely = jar.fieldPos("mhely"), jkorjar = jar.fieldPos("korjar"),
              jamin = jar.fieldPos("amin_ny"), jtip = jar.fieldPos("szhaktip");
    Value k, a, s, v;
    // In record order: the amounts are whole forints, whose sums do not depend on the order;
    // only the under-25 share times 0.15 has fractions, and its sum may differ in the last
    // binary place, far below the printed forint.
    jar.setOrder(0);
    t.jar.select();
    for (jar.goTop(); !jar.eof(); jar.skip()) {
        if (jar.deleted()) continue;
        jar.get(jmhely, m);
        if (!workPlaces.holds(m.str())) continue;
        jar.get(jhonap, h);
        jar.get(jkorjar, k);
        jar.get(jamin, a);
        jar.get(jtip, s);
        const std::string honap = h.str();
        const int month = company_card::monthOf(honap);
        const bool paidMonth = xb::valNumber(honap) > 0;
        const double type = xb::valNumber(s.str());
        const bool crown = company_card::countsForCrown(k.str(), month, a.str());
        rx.read(jar);
        for (size_t r = 0; r < rows.size(); ++r) {
            const ResultRow& row = rows[r];
            if (row.only == Only::PaidMonth && !paidMonth) continue;
            if (row.only == Only::AllowanceType && type != row.allowanceType) continue;
            if (row.label == company_card::kCrownLabel && !crown) continue;
            company_card::add(c.rows[r], month, rx.value(r));
        }
    }
    return true;
}

// How a page group ended.
enum class Group { Printed, PrinterGivenUp, Failed };

class Printer {
public:
    Printer(ListRun& run, const Card& card, OpenTable& kparam, OpenTable& jogcim, const TextRange& workPlaces)
        : run_(run), card_(card), kparam_(kparam), jogcim_(jogcim), workPlaces_(workPlaces) {}

    // cekar: one half-year, lapsor 1 the months 1 to 6, otherwise 7 to 12.
    Group cekar(int lapsor, int& nlapszam) {
        first_ = lapsor == 1 ? 1 : 7;
        ++nlapszam;
        if (!LapFejlec(-2, nlapszam) || !Nyomtato("Alap|Condens|")) return Group::PrinterGivenUp;
        if (!heading()) return Group::Failed;
        for (const auto& [code, g] : card_.codes)
            if (!amounts({{5, code}, {9, name(code)}}, g)) return Group::Failed;
        if (xb::printChannel().prow() > 40 && !shortHeading()) return Group::Failed;
        if (!run_.line(1, 0, std::string(132, '-'))) return Group::Failed;
        const std::vector<ResultRow>& rows = company_card::resultRows();
        for (size_t r = 0; r < rows.size(); ++r) {
            if (!ckjar(rows[r], card_.rows[r])) return Group::Failed;
            if (rows[r].ruleAfter && !run_.line(1, 0, std::string(132, '-'))) return Group::Failed;
        }
        return Group::Printed;
    }

private:
    // The company's name, the card's title and today's date on the next line.
    bool titleLine() {
        return run_.line(1, 5, kparam_.text("ceg1")) && run_.at(55, "Cégkarton") &&
               run_.at(110, "Dátum     : " + xb::dtoc(xb::Date::today()));
    }
    bool rule() { return run_.line(1, 0, std::string(133, '-')); }
    bool workPlaces() {
        return run_.line(1, 5, "Munkahely: " + xb::trim(workPlaces_.first) + "-" + xb::trim(workPlaces_.last));
    }
    // H1 to H6.
    bool heading() {
        if (!rule() || !titleLine() || !workPlaces() || !rule()) return false;
        if (!run_.line(1, 5, "JC.") || !run_.at(9, "Név")) return false;
        for (int k = 1; k <= 6; ++k) run_.at(14 * k + 21, kMonthLabels[first_ + k - 1]);
        run_.at(119, kMonthLabels[13]);
        return rule();
    }
    // M1 to M4.
    bool shortHeading() { return rule() && titleLine() && rule() && run_.line(1, 0, " "); }
    // C1 to C5: a new page, its first line at line 1.
    bool continuation() {
        if (!run_.ok()) return false;
        devSay(1, 0, std::string(133, '-'));
        return titleLine() && workPlaces() && rule() && run_.line(1, 5, "JC.") && run_.at(9, "Név");
    }
    // A row of the grid: its texts, the six months of the page and the year.
    bool amounts(const std::vector<ListRun::Cell>& texts, const Grid& g) {
        std::vector<Total> totals;
        for (int k = 1; k <= 6; ++k) totals.push_back({14 * k + 16, g[static_cast<size_t>(first_ + k - 1)], kAmount});
        totals.push_back({114, g[13], kAmount});
        return totalsRow(run_, texts, totals);
    }
    // The pay code's name; blank when the pay-code table lacks it.
    std::string name(const std::string& code) {
        return jogcim_->seek(Value(code)) ? jogcim_.text("nev") : std::string{};
    }
    // ckjar: the page break past line 62, then the row when one of its twelve months is not 0.
    bool ckjar(const ResultRow& row, const Grid& g) {
        if (xb::printChannel().prow() > 62 && !continuation()) return false;
        const bool any = std::any_of(g.begin() + 1, g.begin() + 13, [](double v) { return v != 0; });
        if (!any) return true;
        return amounts({{5, std::string(row.label)}}, g);
    }

    ListRun& run_;
    const Card& card_;
    OpenTable& kparam_;
    OpenTable& jogcim_;
    const TextRange& workPlaces_;
    int first_ = 1;  // the month of the page's first column
};

// The line in place of the confirmation: shown with its answer and never read.
bool showQuestion() {
    xb::screen().say(10, 15, "Kér Cégkartont? ");
    xb::GetList shown;
    shown.add(10, 15 + 16 + 1, "ckart", "!");
    shown.clear();
    return true;
}

}  // namespace

void ceka() {
    xb::Routine frame("CEKA");
    xb::Private own{"ckart"};
    xb::setVar("ckart", Value("I"));
    xb::setVar("nyom_mod", Value("MIN"));
    xb::setVar("pdffile", Value("Cegkarton"));
    DefaultDirectory inCompany(shared::path.str());

    Tables t;
    if (!(t.kparam = openTable("kparam", {.direct = true, .reportBusy = ""}))) return;
    if (!(t.dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""}))) return;
    if (!(t.mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""}))) return;
    if (!(t.jogcim = openStoredPayroll("jogcim", {"jogcim"}))) return;
    if (!(t.ber = openStoredPayroll("ber", {"ber", "berm", "berd"}))) return;
    // jarm for the defaults; the result rows are summed in record order.
    if (!(t.jar = openStoredPayroll("jar", {"jarm"}))) return;
    company_card::RowValues rx(*t.jar);

    RangeSelection sel({.title = " Cégkarton  nyomtatása ",
                        .workPlacesOnly = true,
                        .confirm = false,
                        .afterRead = showQuestion,
                        .pdfName = "Cegkarton",
                        .printMode = "MIN",
                        .startStyle = ""});
    sel.takeDefaults(t.jar);
    {
        ColourKeeper colour;
        xb::screen().setColor(colours::ZOLDF.str());
        const int cursor = xb::screen().setCursor(1);
        sel.ask();
        xb::screen().setCursor(cursor);
    }

    Card card;
    if (!collect(card, t, rx, sel.chosen().workPlaces)) {
        storeBusy();
        return;
    }
    if (!sel.startOutput()) return;
    ListRun& run = sel.run();
    Printer p(run, card, t.kparam, t.jogcim, sel.chosen().workPlaces);
    int nlapszam = 0;
    for (const int lapsor : {1, 2}) {
        if (lapsor == 2 && card.masLap <= 0) break;
        const Group g = p.cekar(lapsor, nlapszam);
        if (g == Group::PrinterGivenUp) return printingStopped(run);
        if (g == Group::Failed) return;
    }
    sel.finish();
}

}  // namespace quorvel
