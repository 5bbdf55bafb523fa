// Company members and sole proprietors (classes "6", "7", "8"): their contribution bases are at
// least the prorated minimum wage, the payment's withdrawal, the declared base and the items'
// own bases; class "7" is bounded by the year to date and class "8" owes none of them.
#include <algorithm>
#include <array>
#include <cstddef>

#include "src/engine/engine.h"
#include "src/engine/tax_year.h"

namespace quorvel {

namespace {

double max4(double a, double b, double c, double d) { return std::max(std::max(a, b), std::max(c, d)); }

// A monthly floor less what the month's other payments stored for the same base, never below
// 0; with nothing stored the floor stays as it is.
double restOfFloor(double floor, double stored) { return stored > 0 ? std::max(0.0, floor - stored) : floor; }

// The value of month m (1..12) of a per-month array.
double& ofMonth(std::array<double, 12>& a, int m) { return a[static_cast<size_t>(m - 1)]; }

// Days of membership per month, less the month's lost days, a whole month counting 30.
void membershipDays(EngineRun& run) {
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    const xb::Date yearEnd = xb::Date::fromYmd(kTaxYear, 12, 31);
    const int first = kezd_dat(d.belepes, 1, d.belepes).month();
    const int last = vege_dat(d.kilepes, 12, yearEnd, run.k.targyev).month();
    for (int m = std::max(first, 1); m <= std::min(last, 12); ++m)
        ofMonth(c.havi_mnap, m) = vege_dat(d.kilepes, m, yearEnd, run.k.targyev) - kezd_dat(d.belepes, m, d.belepes) + 1;

    kiva_oszt_al(run);
    c.TAG_szhaa += run.r.wkiva_oszt;

    for (int m = 1; m <= 12; ++m) {
        double& days = ofMonth(c.havi_mnap, m);
        days -= ofMonth(c.havi_kiesnap, m);
        if (days >= 31) days = 30;
        days = wholeFebruaryAs30(m, days);
    }
}

// The TB-liable items of the month paid before this payment (an item without a payment date
// counts as earlier).
double earlierMonthTbItems(EngineRun& run) {
    double sum = 0;
    for (const PayItem& it : run.in.items()) {
        if (!run.inMonth(it) || !(it.kida < run.key.wkida)) continue;
        const PayCode& pc = run.code(it);
        if (pc.found && pc.TB_MV == 'I') sum += it.osszeg;
    }
    return sum;
}

// The social contribution tax on its base, which the small-business tax replaces, and the
// labour-market base, which is the health base (its contribution charges nothing).
void socialTaxAndLabourMarket(EngineRun& run) {
    JarEredmeny& r = run.r;
    const CompanyParams& k = run.k;
    if (flag(k.KIVA) == 'I')
        r.wSzocHozAlap = 0;
    else
        r.wkivaalap = 0;
    r.wSzocHozAdo = round0(r.wSzocHozAlap * k.SzocHozAdo);
    r.wmvjalap = r.webjalap;
}

// The general bases and amounts of all three classes.
void generalBases(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    const CompanyParams& k = run.k;
    const double minimum = c.havi_minber;
    // The minimum is the month's: what the month's other payments stored for a base comes
    // off its floor, so a second payment of the month is not raised to the whole floor again.
    const MonthBases others = scanMonthMemberBases(run.in.results(), scanKey(run));
    const double pensionFloor = restOfFloor(minimum, others.nyjalap);
    const double healthFloor = restOfFloor(1.5 * minimum, others.ebjalap);
    const double socialTaxFloor = restOfFloor(1.125 * minimum, others.szochozalp);

    // The pension and health bases are stored; their contributions charge nothing.
    noSeparateContributions(r);
    r.wnyjalap = flag(d.nyj) == 'I' ? max4(pensionFloor, c.KN_kivet, d.piaciert, c.TAG_nyja) : 0;
    r.webjalap = max4(healthFloor, c.KN_kivet, d.piaciert, c.TAG_ebja);

    // What the month's earlier payments charged beyond their own TB-liable items comes off;
    // the base never goes below 0, so a member's contribution never raises the net pay.
    r.wtb_mv_a = max4(minimum, c.KN_kivet, d.piaciert, c.TAG_tb_mv_a);
    c.TB_kot_jov = earlierMonthTbItems(run);
    c.TG_tb_mv_a = scanT7(run.in.results(), scanKey(run));
    r.wtb_mv_a = std::max(0.0, r.wtb_mv_a - (c.TG_tb_mv_a - c.TB_kot_jov));
    r.wTB_mv = 0;
    if (flag(d.TB_mv) == 'I') {
        r.wTB_mv = round0(r.wtb_mv_a * k.TB_mv);
        r.wszamtb_mv = r.wTB_mv;
    }

    const char flatRate = flag(k.tartc2);
    if (flatRate == '0' || flatRate == ' ' || flatRate == 'N') {
        r.wcsjk = std::min(r.wcsjk, c.KN_kivet * kSocialSecurityRate / kTaxRate);
        r.wTB_mv = round0(std::max(0.0, r.wTB_mv - r.wcsjk * kTaxRate));
    } else if (flag(d.csjk) == 'I') {
        r.wcsjk = std::max(0.0, std::min(r.wcsalkedv - r.wcsak, r.wTB_mv / kTaxRate));
        r.wTB_mv = round0(std::max(0.0, r.wTB_mv - r.wcsjk * kTaxRate));
    }

    r.wSzocHozAlap = max4(socialTaxFloor, c.KN_kivet, d.piaciert, c.TAG_szhaa);
    socialTaxAndLabourMarket(run);

    if (flag(k.KIVA) == 'I')
        r.wkivaalap = std::max(std::max(std::max(1.125 * minimum, c.KN_kivet), d.piaciert) + r.wkiva_oszt, c.TAG_szhaa);
}

// Class "7": the withdrawal decides, never above the year-to-date bound nor below the item base.
void yearToDateBases(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    const CompanyParams& k = run.k;

    c.eddigi_minber = 0;
    c.vallalt_minber = 0;
    for (int m = 1; m <= std::min(run.month(), 12); ++m) {
        c.eddigi_minber += c.minimalber / 30 * ofMonth(c.havi_mnap, m);
        if (!(c.minimalber > d.piaciert)) c.vallalt_minber += d.piaciert / 30 * ofMonth(c.havi_mnap, m);
    }
    const MemberBases y = scanT1T4(run.in.results(), scanKey(run));
    c.TG_nyjalap = y.TG_nyjalap;
    c.TG_ebjalap = y.TG_ebjalap;
    c.TG_szochozalap = y.TG_szochozalap;
    c.TG_tb_mv_a = y.TG_tb_mv_a;

    auto base = [&](double f, double yearSum, double itemBase, double& bound) {
        bound = max4(f * c.eddigi_minber, c.vallalt_minber, yearSum, itemBase);
        return std::max(std::min(bound, c.KN_kivet), itemBase);
    };
    r.wnyjalap = base(1, c.TG_nyjalap, c.TAG_nyja, c.M_TG_nyjalap);
    r.webjalap = base(1.5, c.TG_ebjalap, c.TAG_ebja, c.M_TG_ebjalap);
    r.wSzocHozAlap = base(1.125, c.TG_szochozalap, c.TAG_szhaa, c.M_TG_szochozalap);
    r.wtb_mv_a = base(1, c.TG_tb_mv_a, c.TAG_tb_mv_a, c.M_TG_tb_mv_a);

    c.Min_tb_mv_a = TB_MIN_ALAP(run);
    raiseToMinimumBase(run);

    r.wTB_mv = round0(r.wtb_mv_a * k.TB_mv);
    r.wszamtb_mv = r.wTB_mv;
    socialTaxAndLabourMarket(run);
}

}  // namespace

// Only the payment's own items (its month and its payment date): a payment date that carries
// two months' items counts each withdrawal in one payment.
double EV_at_ki(const std::vector<PayItem>& items, const RunKey& key) {
    return scanE1(items, ScanKey{key.wtorzs, key.who, key.wkida, xb::Date()});
}

void Tag_jar(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    const CompanyParams& k = run.k;

    c.TAG_nyja = r.wnyjalap;
    c.TAG_ebja = r.webjalap;
    c.TAG_szhaa = r.wSzocHozAlap;
    c.TAG_tb_mv_a = r.wtb_mv_a;

    c.havi_mnap.fill(0);
    c.havi_kiesnap.fill(0);
    membershipDays(run);

    c.minimalber = std::max(k.minber, d.vall_m_ber);
    const int month = run.month();
    c.havi_minber = month >= 1 && month <= 12 ? c.minimalber / 30 * ofMonth(c.havi_mnap, month) : 0;

    c.KN_kivet = scanT5(run.in.items(), scanKey(run));
    c.EV_atal_kivet = EV_at_ki(run.in.items(), run.key);
    const char flatRate = flag(k.tartc2);
    if (c.EV_atal_kivet > 0 && std::string_view("IN0123").find(flatRate) == std::string_view::npos)
        run.notify("Állítsa be a Kontansok/Átalányadózó EV paramétert!");

    generalBases(run);
    const char cls = flag(d.amin);
    if (cls == '7') yearToDateBases(run);
    if (cls == '8') {
        r.wSzocHozAlap = r.wSzocHozAdo = r.webjalap = r.wmvjalap = r.wtb_mv_a = 0;
        r.valos_tb_mv_a_kieg = r.webj = r.webj2 = r.wnyjalap = r.wnyj = r.wTB_mv = r.weuszolgjar = 0;
    }

    szha_kedv(run);
}

}  // namespace quorvel
