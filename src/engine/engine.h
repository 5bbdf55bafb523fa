// The tax and contribution engine: one run computes one employee's payment (month `who`,
// payment date `wkida`) into a JarEredmeny. Every routine of the run takes the run's state;
// each routine's body lives in the file named after its subject.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/engine/dates.h"  // eeeehh: the year-month of a date, six blanks when empty
#include "src/engine/employee_status.h"
#include "src/engine/jar_eredmeny.h"
#include "src/engine/pay_code.h"

namespace quorvel {

struct EngineRun;

// The drawing of the result panel, which the entry screen gives (drawPanel in
// src/payroll/result_panel.h): the engine computes the panel's values and calls it to show them.
using PanelDrawing = void (*)(EngineRun& run);

// The state of one run as every routine of the engine sees it.
struct EngineRun {
    EngineRun(JarEredmeny& result, EngineContext& context, EngineInputs& inputs,
              NoticeSink& sink, RunKey runKey);

    JarEredmeny& r;
    EngineContext& c;
    EngineInputs& in;
    NoticeSink& notices;
    RunKey key;
    const EmployeeData& d;
    const CompanyParams& k;
    // The panel is drawn only where a screen shows it (the entry screen); tests and the
    // benchmark compute its values without drawing.
    PanelDrawing panel = nullptr;

    int month() const { return key.month(); }
    // The item belongs to the payment being computed (its month and payment date).
    bool inPayment(const PayItem& it) const { return it.honap == key.who && it.kida == key.wkida; }
    // The item's month is the month computed (any payment date).
    bool inMonth(const PayItem& it) const;
    // The result is the employee's, of the month computed, with another payment date.
    bool otherOfMonth(const JarRecord& j) const;
    const PayCode& code(const PayItem& it) { return in.payCode(it.jogcim); }
    void notify(const std::string& text, NoticeSink::Colour colour = NoticeSink::Colour::Default) {
        notices.notice(text, colour);
    }
};

// ---- shared helpers (engine_util.cpp) ----------------------------------------------------

// The fixed rates of the tax computation, whatever the company's contribution rates are: the
// income tax and the social-security contribution.
inline constexpr double kTaxRate = 0.15;
inline constexpr double kSocialSecurityRate = 0.185;

// Rounded to whole forints, halves away from zero; the one rounding of the engine.
double round0(double v);
// Rounded to `decimals` places, halves away from zero (a field's decimals).
double roundTo(double v, int decimals);
// Division where a zero divisor gives 0.
double div0(double a, double b);
// The numeric value of a text as VAL reads it (leading blanks skipped; none gives 0).
double val(std::string_view s);
// The prefix comparison of codes: `value` = `code` holds when value begins with code.
bool codeIs(std::string_view value, std::string_view code);
// The first character of a flag or code; blank for an empty text.
char flag(std::string_view s);
// STR(month, 2).
std::string monthText(int month);
// The computed year-month: the company's tax year and the month as two digits.
std::string runYearMonth(const EngineRun& run);
// The days of a period counting both ends; 0 when either date is empty.
double periodDays(xb::Date tol, xb::Date ig);
// Company members and sole proprietors: the employment classes "6", "7" and "8".
bool memberClass(const EmployeeData& d);
// The insurance-relationship codes "15", "16" and "17", which owe the health-service
// contribution.
bool healthServiceCode(std::string_view amin_ny);

// ---- the driver (driver.cpp) -------------------------------------------------------------

// One run: the 19 steps in order. Recomputes the result set from the inputs; the panel is
// drawn through `panel` when one is given.
void JARadki(JarEredmeny& r, EngineInputs& inputs, NoticeSink& notices, const RunKey& key,
             PanelDrawing panel = nullptr);

// ---- engbase: days, routing, contributions, minimum base, scans --------------------------

// Health-service days of the month into `euszolgnap`.
void Kieg_Tag_EUszolg(EngineRun& run);
// Absence days of the month into `havi_kieso_nap`.
void jalap(EngineRun& run);
// The employee's minimum social-security base for the month (not rounded).
double TB_MIN_ALAP(EngineRun& run);
// Sums before the walk, the walk over the items and the shortfall after it.
void routeItems(EngineRun& run);
// The leave overrun notices.
void leaveCheck(EngineRun& run);
// Pensioner and small-business steps right after the walk.
void contributionsAfterWalk(EngineRun& run);
// Union fee to the employer's tax on benefits.
void contributions(EngineRun& run);
// The separate pension, health and labour-market contributions, which no longer exist: 0.
void noSeparateContributions(JarEredmeny& r);
// Raises `wSzocHozAlap` to the month's minimum base `Min_tb_mv_a` less what the month's other
// payments stored as their base, outside small-business-tax companies; every caller of
// TB_MIN_ALAP that raises the base uses this.
void raiseToMinimumBase(EngineRun& run);

// Month helpers (the age tests are in employee_status.h). Months are 1..12; another number
// gives the empty date.
xb::Date ho_kezd(int akt_ho);
xb::Date ho_vege(int akt_ho);
// A day count of the month: a whole February counts as 30 days.
double wholeFebruaryAs30(int akt_ho, double days);
xb::Date kezd_dat(xb::Date belep_dat, int akt_ho, xb::Date kezd);
xb::Date vege_dat(xb::Date kilep_dat, int akt_ho, xb::Date ST_vege_dat, std::string_view targyev);

// The record scans, each over the employee's records only (the inputs give them through the
// index); `ScanKey` names the payment.
struct ScanKey {
    std::string wtorzs;
    std::string who;
    xb::Date wkida;
    xb::Date belepes;  // the employee's entry date (T1-T4, T7)
};
struct PercentTaxes {
    double TH_linado = 0;
    double TH_forrado = 0;
};
struct CumulativeSums {
    double gszjaalap = 0;
    double gszja = 0;
    double glinado = 0;
};
struct MemberBases {
    double TG_nyjalap = 0;
    double TG_ebjalap = 0;
    double TG_szochozalap = 0;
    double TG_tb_mv_a = 0;
};
struct BroughtIn {
    double hcsjk_alap = 0;
    double hcsjk_erv = 0;
};
// J1: the payment's flat-rate and withholding tax (its own month and payment date).
PercentTaxes scanJ1(const std::vector<PayItem>& items, const ScanKey& k);
// J2: the under-25 allowance of the month's other payments.
double scanJ2(const std::vector<JarRecord>& results, const ScanKey& k);
// J3: the brought-in family allowance of the month.
BroughtIn scanJ3(const std::vector<HozcsjkRecord>& hozcsjk, const ScanKey& k);
// J4: the brought-in tax "602" of the payment.
double scanJ4(const std::vector<PayItem>& items, const ScanKey& k);
// J5: the year's tax base, tax and flat-rate tax of the other payments.
CumulativeSums scanJ5(const std::vector<JarRecord>& results, const ScanKey& k);
// T1-T4: the bases of the payments before this one since entry.
MemberBases scanT1T4(const std::vector<JarRecord>& results, const ScanKey& k);
// T5: the member's withdrawals and pay of the payment.
double scanT5(const std::vector<PayItem>& items, const ScanKey& k);
// T7: the social-security bases of the month's payments before this one since entry.
double scanT7(const std::vector<JarRecord>& results, const ScanKey& k);
// E1: the flat-rate withdrawal ("14E", "14F") of the payment.
double scanE1(const std::vector<PayItem>& items, const ScanKey& k);
// The health-service contribution of the month's other payments.
double scanHeuszolgjar(const std::vector<JarRecord>& results, const ScanKey& k);
// The social-security base and shortfall stored by the month's other payments.
double scanMonthTbBases(const std::vector<JarRecord>& results, const ScanKey& k);
// The social contribution tax base stored by the month's other payments.
double scanMonthSzocHozAlap(const std::vector<JarRecord>& results, const ScanKey& k);
// The pension, health and social contribution tax bases stored by the month's other payments.
struct MonthBases {
    double nyjalap = 0;
    double ebjalap = 0;
    double szochozalp = 0;
};
MonthBases scanMonthMemberBases(const std::vector<JarRecord>& results, const ScanKey& k);
ScanKey scanKey(const EngineRun& run);

// ---- engtax: allowances, tax, members, net pay ------------------------------------------

// Allowances used by the month's other payments and the brought-in family allowance.
void monthAllowancesUsed(EngineRun& run);
// Family, disability, under-25, mothers-of-four and first-marriage allowances; `adoalap`.
void allowances(EngineRun& run);
// The tax advance and the family allowance against tax and contributions.
void ADOesJAR(EngineRun& run);
// The income tax of an amount.
double adotab(double OSSZ);
// Lost days per month (members) and the month's small-business tax addition.
void kiva_oszt_al(EngineRun& run);
// Finishing of the advance, the cumulative mode, the flat-rate and withholding tax.
void taxAfterADOesJAR(EngineRun& run);
// Members' and sole proprietors' contributions (classes "6", "7", "8").
void Tag_jar(EngineRun& run);
// The flat-rate withdrawal of the payment over the given items.
double EV_at_ki(const std::vector<PayItem>& items, const RunKey& key);
// Rounding and non-negative limits of the taxes.
void taxLimits(EngineRun& run);
// Money, in-kind and deduction totals, the hand-entered deduction items.
void totalsAndDeductions(EngineRun& run);
// Net pay rounded to a multiple of 5.
void kif_szam(EngineRun& run);
void Korona2(EngineRun& run);
bool Kor_Ke_SZHA(const EngineRun& run);
bool Kor_Ke_SZKP(const EngineRun& run);
// The social contribution tax allowance and the training contribution.
void szha_kedv(EngineRun& run);
void szakkepszam(EngineRun& run);
// The social contribution tax borne by the employee.
void SZHAleSZAM(EngineRun& run);

// ---- engrec: the panel (the sole-proprietor test is in employee_status.h) ----------------

// The panel's computations, and the drawing when the run has one.
void nyomkov(EngineRun& run);

}  // namespace quorvel
