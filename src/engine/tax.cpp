// The income tax side of a run: the allowances of the payment and what the month's other
// payments used of them, the tax base, the tax advance with the family allowance spread over
// tax and contributions, the cumulative mode, the flat-rate and withholding tax, and the
// small-business tax addition with the members' lost days.
#include <algorithm>
#include <cstddef>

#include "src/engine/engine.h"

namespace quorvel {

namespace {

bool fromLaterMonthOn(xb::Date end, const std::string& yearMonth) {
    return eeeehh(end) >= yearMonth;
}

}  // namespace

void monthAllowancesUsed(EngineRun& run) {
    EngineContext& c = run.c;
    c.tcsalkedv = c.trokk = c.tehazkedv = c.tfogykedv = c.thcsk = 0;
    for (const JarRecord& j : run.in.results()) {
        if (!run.otherOfMonth(j)) continue;
        c.tcsalkedv += j.csalkedv;
        c.trokk += j.fogykedv;
        c.tehazkedv += j.ehazkedv;
        c.tfogykedv += j.fogykedv;
        c.thcsk += j.csak + j.csjk;
    }
    const BroughtIn b = scanJ3(run.in.hozcsjk(), scanKey(run));
    c.hcsjk_alap = b.hcsjk_alap;
    c.hcsjk_erv = b.hcsjk_erv;
    c.tcsalkedv += b.hcsjk_alap + b.hcsjk_erv / kTaxRate;
}

void allowances(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    const CompanyParams& k = run.k;
    const std::string yearMonth = runYearMonth(run);

    // The month's other payments record the allowance available to them, so only what they
    // used is taken off; however much they recorded, a payment never gets more than the rest.
    r.wcsalkedv = std::max(0.0, d.csalkedv - c.thcsk);
    // The withdrawal of this payment, summed here: what an earlier run or another employee
    // left must not cap the allowance.
    c.EV_atal_kivet = EV_at_ki(run.in.items(), run.key);
    const char flatRate = flag(k.tartc2);
    if (c.EV_atal_kivet > 0 && (flatRate == '1' || flatRate == '2' || flatRate == '3'))
        r.wcsalkedv = std::max(0.0, std::min(r.wcsalkedv, c.EV_atal_kivet * kSocialSecurityRate / kTaxRate));

    if (d.rokk_veg.empty() || fromLaterMonthOn(d.rokk_veg, yearMonth))
        r.wfogykedv = flag(d.rokk) == 'I' ? std::max(0.0, k.rokk - c.tfogykedv) : 0;
    else
        r.wfogykedv = 0;

    r.adoalap = r.kn_adoalap - r.wszak;
    r.wam4kedv = std::max(0.0, r.wam4kedv);
    r.adoalap = std::max(0.0, r.adoalap - r.wam4kedv);

    // Beyond the monthly cap the allowance turns negative and gives the excess back to the base.
    r.wak_25 = std::min(std::max(0.0, r.wak_25), k.AK_25_max - c.havi_ak_25);
    r.wak_25 = std::min(r.adoalap, r.wak_25);
    r.adoalap = std::max(0.0, r.adoalap - r.wak_25);

    // An empty end date grants no first-marriage allowance.
    if (!d.ehazvege.empty() && fromLaterMonthOn(d.ehazvege, yearMonth))
        r.wehazkedv = (d.ehazkedv > 0 && c.tehazkedv <= d.ehazkedv) ? d.ehazkedv - c.tehazkedv : d.ehazkedv;
    else
        r.wehazkedv = 0;
    r.wehazkedv = std::max(0.0, r.wehazkedv);
}

void ADOesJAR(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;

    r.wfogykedv = std::min(r.wfogykedv, r.adoalap);
    r.adoalap -= r.wfogykedv;
    r.wehazkedv = std::max(0.0, std::min(r.wehazkedv, r.adoalap));
    r.adoalap -= r.wehazkedv;

    r.wszamado = std::max(0.0, r.adoalap * kTaxRate);
    r.wszamcsk = r.wcsalkedv * kTaxRate;
    r.wszamjar = r.wnyj + r.webj + r.webj2 + r.wmvj + r.wTB_mv + r.wnyj_10;
    r.wszamebjt = r.webj;
    r.wszamebjp = r.webj2;
    r.wszamnyj = r.wnyj;
    r.wszamnyj_10 = r.wnyj_10;
    r.wszamtb_mv = r.wTB_mv;

    r.wcsalkedv2 = std::min(r.wcsalkedv, r.adoalap);
    r.wcsak = std::max(0.0, std::min(r.kn_adoalap - r.wszak - r.wehazkedv - r.wfogykedv - r.wam4kedv - r.wak_25,
                                     r.wcsalkedv));
    r.adoalap -= r.wcsak;

    const bool claimsContributionAllowance = flag(d.csjk) == 'I';
    if (claimsContributionAllowance && flag(d.amin) == '6') {
        r.wcsalkedv2 = std::min(r.wcsalkedv, r.adoalap * kSocialSecurityRate / kTaxRate + r.adoalap);
        if (r.wam4kedv > 0) r.wcsalkedv2 = r.wcsalkedv;
    }
    r.wcsalkedv2 = std::max(0.0, r.wcsalkedv2);

    r.adoalap = std::max(0.0, r.adoalap);
    r.szjaelo = std::max(0.0, r.adoalap * kTaxRate);
    r.wehk = std::max(0.0, r.wehazkedv);

    // The tax value of the family allowance the tax base left over, taken from the
    // contributions in turn. A reduced contribution is rounded where it is reduced, so that the
    // stored contributions and the net pay add up.
    c.maradek1 = std::max(0.0, (r.wcsalkedv - r.wcsak) * kTaxRate);
    c.maradek2 = c.maradek3 = c.maradek4 = c.maradek5 = 0;
    r.CSJKnyj = 0;
    if (!claimsContributionAllowance) return;
    if (c.maradek1 > 0) {
        c.maradek2 = std::max(0.0, c.maradek1 - r.webj);
        r.webj = round0(std::max(0.0, r.webj - c.maradek1));
    }
    if (c.maradek2 > 0) {
        c.maradek3 = std::max(0.0, c.maradek2 - r.webj2);
        r.webj2 = round0(std::max(0.0, r.webj2 - c.maradek2));
    }
    if (c.maradek3 > 0) {
        c.maradek4 = std::max(0.0, c.maradek3 - r.wnyj);
        r.CSJKnyj = c.maradek3 - c.maradek4;
        r.wnyj = round0(std::max(0.0, r.wnyj - c.maradek3));
    }
    if (c.maradek4 > 0) {
        c.maradek5 = std::max(0.0, c.maradek4 - r.wTB_mv);
        r.wTB_mv = round0(std::max(0.0, r.wTB_mv - c.maradek4));
    }
    r.wcsjk = round0(std::max(0.0, c.maradek1 - c.maradek5) / kTaxRate);
    r.wcsjk = std::max(0.0, std::min(r.wcsjk, (r.wtb_mv_a * kSocialSecurityRate + r.CSJKnyj) / kTaxRate));
}

double adotab(double OSSZ) {
    double tax = 0;
    if (OSSZ > 99999999999.0)
        tax = (OSSZ - 5000000) * 0.32 + 5000000 * 0.17;
    else if (OSSZ > 0)
        tax = OSSZ * kTaxRate;
    return round0(tax);
}

void kiva_oszt_al(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    r.wkiva_oszt = 0;
    const bool member = flag(run.d.amin) >= '6';
    const bool smallBusinessTax = flag(run.k.KIVA) == 'I';
    const int month = run.month();
    for (const PayItem& it : run.in.items()) {
        const PayCode& pc = run.code(it);
        const int itemMonth = static_cast<int>(val(it.honap));
        // An item without its dates (a new item) has no days.
        if (member && val(pc.jarulko) > 0 && itemMonth >= 1 && itemMonth <= 12)
            c.havi_kiesnap[static_cast<size_t>(itemMonth - 1)] += periodDays(it.tol, it.ig);
        if (smallBusinessTax && (pc.havibev == 364 || pc.havibev == 397) && it.kida >= run.key.wkida &&
            itemMonth == month)
            r.wkiva_oszt += it.osszeg;
    }
}

void taxAfterADOesJAR(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    if (r.szjaelo < 0) r.szjaelo = 0;

    if (codeIs(d.adoazon, "99")) {
        const ScanKey sk = scanKey(run);
        // Only the payment's own "602" items: the brought-in tax is already in the brought-in
        // record's `szja`, which the year's sum below counts.
        c.H_szja_elo = scanJ4(run.in.items(), sk);
        const CumulativeSums g = scanJ5(run.in.results(), sk);
        c.gszjaalap = g.gszjaalap;
        c.gszja = g.gszja + c.H_szja_elo;
        c.glinado = g.glinado;
        if (c.glinado < 1) {
            c.szja1 = adotab(c.gszjaalap + r.tszjaalap);
            r.szjaelo = c.szja1 - c.gszja;
        } else {
            run.notify("Göngyölt adószámitás mellett ne használjon %-os adót !");
        }
    }

    r.szjaelo = round0(r.szjaelo);
    r.linszja = c.TH_linado;
    r.forrszja = c.TH_forrado;
    if (codeIs(d.adoazon, "3") && r.linszja != 0)
        run.notify("Göngyölt adószámitás mellett ne használjon %-os adót!");
}

void taxLimits(EngineRun& run) {
    JarEredmeny& r = run.r;
    r.szjaelo = std::max(0.0, round0(r.szjaelo));
    r.linszja = std::max(0.0, r.linszja);
    r.forrszja = std::max(0.0, r.forrszja);
}

}  // namespace quorvel
