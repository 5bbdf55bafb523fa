// The employee's contributions and the employer's charges of the payment.
#include "src/engine/engine.h"

#include <algorithm>

namespace quorvel {

namespace {

// The tenure allowance of the health-service contribution, by months since the start.
double tenureShare(double months) {
    if (months < 12) return 100;
    if (months < 24) return 75;
    if (months < 36) return 50;
    if (months < 48) return 25;
    return 0;
}

void healthService(EngineRun& run) {
    JarEredmeny& r = run.r;
    const EmployeeData& d = run.d;
    if (run.c.Heuszolgjar != 0) return;  // the month's other payment carries it
    if (codeIs(d.euszolg, "N")) {
        r.weuszolgjar = 0;
        return;
    }
    if (healthServiceCode(d.amin_ny)) {
        r.weuszolgjar = run.k.tbj2 / 30 * std::max(0.0, r.euszolgnap - run.c.h_ki_nap);
        xb::Date start = d.szszkk.empty() ? d.belepes : d.szszkk;
        double months = (val(run.k.targyev) - start.year()) * 12.0 + (run.month() - start.month());
        r.weuszolgkedv = r.weuszolgjar * tenureShare(months) / 100;
        r.weuszolgjar -= r.weuszolgkedv;
        return;
    }
    r.weuszolgjar = run.k.tbj2;
}

}  // namespace

// The pension, health (in kind and in money) and labour-market contributions were merged into
// the single social-security contribution before the tax year: a parameter record carried from
// an earlier year may still hold their rates, and an employee or a pay code their switches,
// but they charge nothing. Their bases are still collected and stored.
void noSeparateContributions(JarEredmeny& r) { r.wnyj = r.webj = r.webj2 = r.wmvj = 0; }

void contributionsAfterWalk(EngineRun& run) {
    JarEredmeny& r = run.r;
    if (codeIs(run.d.nyugdijas, "I")) r.wSzocHozAlap = 0;
    if (!memberClass(run.d)) kiva_oszt_al(run);
    if (codeIs(run.k.KIVA, "I")) {
        r.wkivaalap = r.wSzocHozAlap - r.Wkiski + r.wszha_M_alp + r.wszha_N_alp + r.wkiva_oszt;
        r.wkiva_kedv_al_max = r.wSzocHozAlap - r.Wkiski;
        r.wSzocHozAlap = r.wszha_M_alp = r.wszha_N_alp = 0;
    } else {
        r.wkivaalap = 0;
    }
}

void contributions(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    const CompanyParams& k = run.k;

    // 3. union fee
    r.wszak = round0(r.wszakalap * k.szak);
    if (r.wszak > k.szakmax) r.wszak = k.szakmax;

    // 4. inactive days of the month; an item without its period counts none
    c.h_ki_nap = 0;
    for (const PayItem& it : run.in.items()) {
        if (!run.inMonth(it)) continue;
        if (val(run.code(it).jarulko) > 10) c.h_ki_nap += periodDays(it.tol, it.ig);
    }
    c.h_ki_nap = wholeFebruaryAs30(run.month(), c.h_ki_nap);

    // 5. contributions: only the single social-security contribution of step 6 is charged
    noSeparateContributions(r);

    // 6. minimum base and social security
    c.Min_tb_mv_a = TB_MIN_ALAP(run);
    raiseToMinimumBase(run);
    r.wTB_mv = codeIs(d.TB_mv, "I") ? round0(r.wtb_mv_a * k.TB_mv) : 0;
    r.wnyj_10 = round0(r.wnyj_10_a * k.nyj_10);

    // 7. the employee-borne social contribution tax
    SZHAleSZAM(run);

    // 8. benefit taxes
    r.wtermado = round0(r.wtermalap * (1 + k.bkj_sb) * k.termado);
    r.wtermadonk = round0(r.wtermalapnk * (1 + k.egyesMHJ) * k.termado);

    // 9. / 10. the health-service contribution, or the social contribution tax
    if (flag(d.amin) == '8' || healthServiceCode(d.amin_ny) || codeIs(d.euszolg, "I")) {
        healthService(run);
    } else {
        if (flag(d.amin) == '5') {
            r.wSzocHozAlap = 0;
            r.wkivaalap = 0;
        }
        r.wSzocHozAdo = round0(r.wSzocHozAlap * k.SzocHozAdo);
        if (codeIs(d.amin_ny, "46") && codeIs(d.TB_mv, "N")) {
            r.wSzocHozAlap = 0;
            r.wSzocHozAdo = 0;
        }
    }

    // 11. the employer's tax on benefits
    r.wszha_munk = round0(r.wszha_M_alp * k.szha_munk);
    r.wszha_mknk = round0(r.wszha_N_alp * k.szha_munk);
}

}  // namespace quorvel
