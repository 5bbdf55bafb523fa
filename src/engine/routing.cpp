// The walk over the employee's items that routes every amount into the payment's bases by
// its pay code's flags, and the leave check after it.
#include "src/engine/engine.h"

#include <algorithm>
#include <cstdio>

namespace quorvel {

namespace {

// The exemption of mothers of four runs from the year-month of its start to the year-month
// of its end (none when empty), for a start from 2020 on.
bool mothersOfFour(const EngineRun& run) {
    const EmployeeData& d = run.d;
    if (d.AM4gyertol.empty() || d.AM4gyertol < xb::Date::fromYmd(2020, 1, 1)) return false;
    std::string ym = runYearMonth(run);
    if (eeeehh(d.AM4gyertol) > ym) return false;
    return d.AM4gyerig.empty() || eeeehh(d.AM4gyerig) >= ym;
}

// STR(n, 2) of a day count.
std::string str2(double n) {
    double r = round0(n);
    if (r > 99 || r < -9) return "**";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", static_cast<int>(r));
    return buf;
}

}  // namespace

void routeItems(EngineRun& run) {
    JarEredmeny& r = run.r;
    EngineContext& c = run.c;
    const EmployeeData& d = run.d;
    const CompanyParams& k = run.k;
    ScanKey sk = scanKey(run);

    PercentTaxes pt = scanJ1(run.in.items(), sk);
    c.TH_linado = pt.TH_linado;
    c.TH_forrado = pt.TH_forrado;
    c.havi_ak_25 = scanJ2(run.in.results(), sk);
    r.kn_adoalap = r.wszha_M_alp = r.wszha_N_alp = r.wam4kedv = r.wak_25 = r.wjutalom = 0;

    const bool am4 = mothersOfFour(run);
    const bool notMember8 = flag(d.amin) != '8';
    bool anyItem = false;
    for (const PayItem& it : run.in.items()) {
        const PayCode& pc = run.code(it);
        if (it.jogcim < std::string("300")) {
            r.wtol = it.tol;
            r.wig = it.ig;
        }
        if (pc.szabi == '1') r.wszabi += it.nap;
        if (pc.szabi == '2') r.wbszabi += it.nap;
        if (pc.jarulek == 2) r.wjutalom += it.osszeg;

        if (!run.inPayment(it)) continue;
        anyItem = true;
        const double amount = it.osszeg;
        const double share = pc.szja100 > 0 && pc.szazalek > 0 ? amount * pc.szazalek / 100 : amount;

        if (pc.szak == 'I' && codeIs(d.szak, "I")) r.wszakalap += amount;
        if (pc.szja == 'I' && pc.kifiz != 'H') r.tszjaalap += it.szjaalap;
        if (pc.szja == 'I' && pc.szja100 == 0) {
            if (am4 && pc.AM4gyer == 'I') r.wam4kedv += amount;
            if (codeIs(d.AK_25, "I") && pc.AK_25 == 'I') r.wak_25 += amount;
            r.kn_adoalap += amount;
        }
        if (pc.szamitas == 'B') r.wtb_mkalap += amount;
        if (pc.nyj == 'I' && it.kida >= d.belepes) r.wnyjalap += share;
        if (pc.ebj == 'I') r.webjalap += share;
        if (pc.mvj == 'I' && codeIs(d.mvj, "I")) r.wmvjalap += amount;
        if (pc.TB_MV == 'I' && codeIs(d.TB_mv, "I")) r.wtb_mv_a += amount;
        if (pc.nyj_10 == 'I') r.wnyj_10_a += amount;
        if (pc.termado == 'I') {
            if (pc.EgyesMHJ == 'I')
                r.wtermalapnk += amount;
            else
                r.wtermalap += amount;
        }
        if (pc.szochoz == 'I') {
            if (notMember8) {
                r.wSzocHozAlap += share;
                if (pc.szabi == '2') r.wSzocHozBSZA += amount;
            }
            if (it.jogcim == "137" || it.jogcim == "13C") r.Wkiski += amount;
        }
        if (pc.szha_munk == 'I') {
            if (pc.EgyesMHJ == 'I')
                r.wszha_N_alp += amount * (1 + k.egyesMHJ);
            else
                r.wszha_M_alp += amount * (1 + k.bkj_sb);
        }
        if (pc.tipus == 'J' && pc.kifiz == 'H') r.hnyjalap += amount;
        if (pc.tipus == 'K' && pc.kifiz == 'H') r.hebjalap += amount;
    }

    // The floor is the month's: what the month's other payments stored as base and top-up
    // counts towards it.
    r.valos_tb_mv_a_kieg = 0;
    if (anyItem && flag(d.amin) < '6' && codeIs(d.nyugdijas, "N")) {
        double others = scanMonthTbBases(run.in.results(), sk);
        r.valos_tb_mv_a_kieg = std::max(0.0, c.Min_tb_mv_a - r.wtb_mv_a - others);
    }
}

void leaveCheck(EngineRun& run) {
    if (run.r.wszabi > run.d.szabi)
        run.notify("Szabadság túllépés " + str2(run.r.wszabi - run.d.szabi), NoticeSink::Colour::Red);
    if (run.r.wbszabi > run.d.bszabi)
        run.notify("Bet.szabadság túllépés " + str2(run.r.wbszabi - run.d.bszabi), NoticeSink::Colour::Red);
}

}  // namespace quorvel
