// The annual tax computation of the employer's assessment: every settlement sheet of m29
// computed from its cells, the table packed, and the sheets of a first filing numbered in
// name order. The entry m29_aszam opens the assessment's tables and asks for the range and
// the kind first; the print run shares those steps.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/value/value.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/background.h"
#include "src/ui/colours.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/list_run.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/tax_year.h"
#include "src/ui/yesno.h"
#include "src/yearend/assessment.h"
#include "src/yearend/yearend.h"

namespace quorvel::assessment {

using xb::Value;

namespace {

constexpr std::string_view kOperation = "assessment";

// The thresholds and rates of the computation.
constexpr double kAllowanceLimit = 50000;
constexpr double kCreditRate = 0.18;
constexpr double kCreditPerMonth = 11340;
constexpr double kCreditFull = 1250000;
constexpr double kCreditReduction = 0.09;
constexpr double kCreditNone = 2762000;
constexpr double kLoanPhaseOut = 3400000;
constexpr double kLoanPhaseOutDeclared = 4400000;
constexpr double kLoanCeiling = 120000;
constexpr double kPhaseOutRate = 0.2;
constexpr double kRow104Ceiling = 100000;
constexpr double kSpecialTaxBase = 7137000;
constexpr double kSpecialTaxRate = 0.04;

// The declaration of row 620 as the computation reads it.
bool declaredYes(std::string_view s620) { return s620 == "Y" || s620 == "I" || s620 == "X"; }
bool declaredNo(std::string_view s620) { return s620.empty() || s620 == " " || s620 == "N"; }

// The sum of cells as they are stored.
double sum(RecordView& m, std::initializer_list<const char*> cells) {
    double total = 0;
    for (const char* c : cells) total += m.num(c);
    return total;
}

}  // namespace

Rules rulesOf(int taxYear) {
    // The credit and the special tax were rules of 2009; the tax year knows neither.
    const bool earlier = taxYear <= 2009;
    return {.taxCredit = earlier, .specialTax = earlier};
}

double forints(double amount) { return xb::round(amount, 0); }

void computeSheet(RecordView& m, std::string_view s620, const Rules& rules,
                  const std::function<void(const std::string& message)>& ownReturn) {
    // 1-3: the allowances of rows 164 to 177 and their totals.
    m.setNum("s184b", sum(m, {"s164b", "s165b", "s166b", "s167b", "s168b", "s169b", "s177b"}));
    m.setNum("s184c", sum(m, {"s164c", "s165c", "s166c", "s167c", "s168c", "s169c", "s177c"}));
    m.setNum("s185b", m.num("s184b") + m.num("s185a"));
    m.setNum("s185c", m.num("s184c"));
    // 4: the test counts s185a twice, as the form's own rule does.
    if (m.num("s185b") + m.num("s185a") > kAllowanceLimit && m.num("s185a") > 0)
        ownReturn(m.text("torzsszam") + " - A magámszemély adóbevallásra kötelezett (68.sor)");
    // 5-8: the income rows.
    m.setNum("s2d", m.num("s2b") - m.num("s2c"));
    m.setNum("s3d", m.num("s3b") - m.num("s3c"));
    m.setNum("s6d", m.num("s6b") - m.num("s6c"));
    m.setNum("s9d", forints(m.num("s9b") * 0.9));
    m.setNum("s20d", m.num("s20b") - m.num("s20c"));
    m.setNum("s18d", sum(m, {"s12b", "s13b", "s17b"}));
    m.setNum("s24d", sum(m, {"s1d", "s2d", "s3d", "s4d", "s5d", "s6d", "s9d", "s18d", "s20d", "s21d"}));
    m.setNum("s24a", sum(m, {"s1d", "s2d", "s3d", "s4d"}));
    // 9: the annual income.
    m.setNum("s25d", m.num("s184b") > kAllowanceLimit ? m.num("s24d") + m.num("s184b") : m.num("s24d"));
    const double s185a = m.num("s185a"), s185b = m.num("s185b");
    if (s185b > kAllowanceLimit)
        m.setNum("s25d", m.num("s24d") + s185b);
    else if ((s185a == 0 && s185b < kAllowanceLimit) || (s185a > 0 && s185a + s185b < kAllowanceLimit))
        m.setNum("s25d", m.num("s24d") + m.num("s184b") - s185b);
    // 10-12: the tax and the credit.
    m.setNum("s26c", adotab(m.num("s24d")));
    const double evesJov = m.num("s25d");
    const double maxaj = forints(m.num("s24a") * kCreditRate);
    if (rules.taxCredit) {
        const double ceiling = m.num("s29a") * kCreditPerMonth;
        if (evesJov <= kCreditFull) {
            m.setNum("s29b", std::min(forints(m.num("s24a") * kCreditRate), ceiling));
        } else if (evesJov <= kCreditNone) {
            const double ajcsokk = (evesJov - kCreditFull) * kCreditReduction;
            m.setNum("s29b", std::min(m.num("s24a") * kCreditRate, ceiling) - ajcsokk);
        } else {
            m.setNum("s29b", 0);
        }
        if (maxaj < m.num("s29b")) m.setNum("s29b", maxaj);
        if (m.num("s29b") < 0) m.setNum("s29b", 0);
    } else {
        m.setNum("s29b", 0);
    }
    // 13-15.
    m.setNum("s30b", adotab(m.num("s18d")));
    m.setNum("s32c", m.num("s29b") + m.num("s30b"));
    m.setNum("s33c", std::max(m.num("s26c") - m.num("s32c"), 0.0));
    // 16: the housing-loan allowance and its phase-out.
    const double loan = m.num("s82b") + m.num("s83b");
    double maxLak = loan;
    if (evesJov >= kLoanPhaseOut && declaredNo(s620))
        maxLak = std::max(0.0, std::min(kLoanCeiling, loan) - (evesJov - kLoanPhaseOut) * kPhaseOutRate);
    if (evesJov >= kLoanPhaseOutDeclared && declaredYes(s620))
        maxLak = std::max(0.0, std::min(kLoanCeiling, loan) - (evesJov - kLoanPhaseOutDeclared) * kPhaseOutRate);
    m.setNum("s84d", maxLak < loan ? maxLak : loan);
    // 17-18: the row 104 allowance and its phase-out.
    m.setNum("s103c", std::min(sum(m, {"s88c", "s89c", "s95c", "s96c", "s97c", "s98c", "s99c", "s100c", "s101c"}),
                               kRow104Ceiling));
    double max104 = kRow104Ceiling;
    if (evesJov >= kLoanPhaseOut) {
        max104 = std::max(0.0, kRow104Ceiling - (evesJov - kLoanPhaseOut) * kPhaseOutRate);
        max104 = std::min(max104, m.num("s103c"));
    }
    m.setNum("s104d", max104 < m.num("s103c") ? max104 : m.num("s103c"));
    // 19-24: the allowances against the tax, and the tax to pay or refund.
    m.setNum("s106d", sum(m, {"s81d", "s84d", "s86d", "s87d", "s90d", "s91d", "s94d", "s104d", "s105d"}));
    m.setNum("s34c", m.num("s106d"));
    m.setNum("s35c", std::max(m.num("s33c") - m.num("s34c"), 0.0));
    if (m.num("s184b") + m.num("s185a") <= kAllowanceLimit) {
        m.setNum("s51c", m.num("s35c"));
        m.setNum("s51a", m.num("s185c"));
        m.setNum("s57a", m.num("s185c"));
    } else {
        m.setNum("s51c", m.num("s35c") + m.num("s184c"));
    }
    m.setNum("s57b", m.num("s184c"));
    m.setNum("s66c", sum(m, {"s55b", "s56b", "s57b"}));
    m.setNum("s69c", std::max(m.num("s51c") - m.num("s66c"), 0.0));
    m.setNum("s70c", std::max(m.num("s66c") - m.num("s51c"), 0.0));
    // 25-26: the special tax.
    if (rules.specialTax) {
        m.setNum("s241b", std::max(m.num("s24d") - kSpecialTaxBase, 0.0));
        m.setNum("s241c", forints(m.num("s241b") * kSpecialTaxRate));
    } else {
        m.setNum("s241b", 0);
        m.setNum("s241c", 0);
    }
    m.setNum("s251c", std::max(m.num("s241c") - m.num("s244c"), 0.0));
    m.setNum("s252c", std::max(m.num("s244c") - m.num("s241c"), 0.0));
}

void declareRunVariables(xb::Private& own) {
    // The range lookups read dg1, dg2 and wtorzs; the writers and cells read wjelleg.
    for (const char* name : {"dg1", "dg2"}) own.declare(name, Value(""));
    own.declare("wtorzs", Value(std::string(11, ' ')));
    own.declare("wjelleg", Value("E "));
    own.declare("wok", Value("N"));
}

namespace {

// The range and the kind; neither Esc nor what is typed stops the run.
void rangeScreen() {
    xb::Screen& s = xb::screen();
    s.setCursor(1);
    parameterScreen(ParameterFrame{.top = 6, .left = 15, .bottom = 10, .right = 66, .question = ""},
                    [](xb::GetList& list) {
                        labelledRange(list,
                                      {.row = 8,
                                       .col = 16,
                                       .from = "Dolgozó tól-ig    (v)   :",
                                       .lookups = kEmployeeRangeLastPicked,
                                       .picture = "@K",
                                       .lastCol = 55},
                                      lookupCall);
                        labelledField(list, 9, 16, "Adatszolgáltatás jellege:", "wjelleg", "!!");
                    });
    xb::keyboard().setKey(xb::K_F6, {});
    s.setCursor(0);
}

}  // namespace

bool openRun(Run& run, bool checkStore) {
    xb::tableSettings().deletedHidden = true;
    xb::setCentury(true);
    // kparam is opened plainly: another holder is refused at once, as NET_USE would report it.
    run.kparam = openTable("kparam", {.direct = true, .noIndexes = true, .reportBusy = ""});
    if (!run.kparam) return false;
    const OpenOptions held{.exclusive = true, .operation = std::string(kOperation), .reportBusy = ""};
    // ber is never read here: it is checked and let go, so no payroll store waits on the run.
    if (checkStore && !openStoredPayrollAs("ber", held, kTaxStoreBusy)) return false;
    run.form = loadLayout("f_m29");
    if (!(run.dolgozo = openTable("dolgozo", held))) return false;
    if (!(run.nyilat = openTable("nyilat", held))) return false;
    if (!(run.m293 = openTable("m293", held))) return false;
    run.m293->goTop();
    if (!(run.m29 = openTable("m29", {.exclusive = true, .operation = "assessment_range", .reportBusy = ""}))) return false;

    xb::Table& m29 = *run.m29;
    m29.goTop();
    xb::setVar("dg1", m29.get("torzsszam"));
    xb::setVar("wtorzs", m29.get("torzsszam"));
    m29.goBottom();
    xb::setVar("dg2", m29.get("torzsszam"));
    xb::setVar("wjelleg", Value("E "));
    m29.setIndex({});

    rangeScreen();

    run.m29.indexFor(kOperation);
    run.m29.select();
    m29.goTop();
    areas().clearRelation();
    areas().setRelation("torzsszam", "dolgozo");
    m29.goTop();
    return true;
}

void aszam(Run& run) {
    xb::setVar("wok", Value("N"));
    if (IgenNem(14, 35, "", " Indulhat az adó kiszámitása  ?  ", "", "", colours::FZOLD.str()))
        xb::setVar("wok", Value("I"));
    if (readSelectionValues().refused() || xb::keyboard().lastKey() == xb::K_ESC) return;

    run.m293.close();
    run.m293 = openTable("m293", {.exclusive = true, .operation = std::string(kOperation), .reportBusy = ""});
    if (!run.m293) return;
    run.m293->goTop();

    const Rules rules = rulesOf(kTaxYear);
    xb::Table& m29 = *run.m29;
    run.m29.select();
    for (m29.goTop(); !m29.eof(); m29.skip(1)) {
        const std::string s620 =
            run.nyilat->seek(Value(run.m29.text("torzsszam"))) ? run.nyilat.trimmed("s620") : std::string();
        computeSheet(run.m29, s620, rules, [](const std::string& message) { Uzenet(message); });
        run.m29.select();
    }
    m29.pack();
    m29.goTop();
    if (!varText("wjelleg").starts_with("E")) return;
    double ii = 0;
    for (; !m29.eof(); m29.skip(1)) run.m29.setNum("m29sor", ++ii);
}

}  // namespace quorvel::assessment

namespace quorvel {

namespace {

// Four-digit years for the run, the setting put back on every way out.
class CenturyKept {
public:
    CenturyKept() : was_(xb::century()) {}
    ~CenturyKept() { xb::setCentury(was_); }
    CenturyKept(const CenturyKept&) = delete;
    CenturyKept& operator=(const CenturyKept&) = delete;

private:
    bool was_;
};

}  // namespace

void m29_aszam() {
    xb::Routine frame("M29_ASZAM");
    xb::Private own;
    assessment::declareRunVariables(own);
    CenturyKept century;
    DefaultDirectory here(shared::path.str());
    {
        assessment::Run run;
        if (assessment::openRun(run)) assessment::aszam(run);
    }
    bezar();
}

}  // namespace quorvel
