// The run of one payment: the steps in their fixed order. Each step's body is in the file
// of its subject; this file only orders them and resets the results a run recomputes.
#include "src/engine/engine.h"

namespace quorvel {

namespace {

// Every result of a run starts at 0, except those a later step assigns outright or a rule
// lets a run keep (the health-service contribution, a typed-over social contribution tax,
// the last earning item's period), and the values that earlier steps of this run or the
// result writer leave.
void resetResults(JarEredmeny& r) {
    JarEredmeny fresh;
    fresh.wig = r.wig;
    fresh.wtol = r.wtol;
    fresh.wnyj = r.wnyj;
    fresh.webj = r.webj;
    fresh.webj2 = r.webj2;
    fresh.wmvj = r.wmvj;
    fresh.wTB_mv = r.wTB_mv;
    fresh.wnyj_10 = r.wnyj_10;
    fresh.wszak = r.wszak;
    fresh.weuszolgjar = r.weuszolgjar;
    fresh.weuszolgkedv = r.weuszolgkedv;
    fresh.wSzocHozAdo = r.wSzocHozAdo;
    fresh.szjaelo = r.szjaelo;
    fresh.linszja = r.linszja;
    fresh.forrszja = r.forrszja;
    fresh.euszolgnap = r.euszolgnap;
    fresh.TB_arnap = r.TB_arnap;
    fresh.havi_kieso_nap = r.havi_kieso_nap;
    fresh.kedv_szaz = r.kedv_szaz;
    fresh.wBenzinKutKedv = r.wBenzinKutKedv;
    fresh.wkorjar = r.wkorjar;
    fresh.wkor_szha = r.wkor_szha;
    fresh.warszolg = r.warszolg;
    fresh.havi_naptari_nap = r.havi_naptari_nap;
    fresh.nyj_kot_jov = r.nyj_kot_jov;
    fresh.havi_min_ber = r.havi_min_ber;
    r = fresh;
}

}  // namespace

void JARadki(JarEredmeny& r, EngineInputs& inputs, NoticeSink& notices, const RunKey& key,
             PanelDrawing panel) {
    EngineContext c;
    EngineRun run(r, c, inputs, notices, key);
    run.panel = panel;

    Kieg_Tag_EUszolg(run);                 // 1
    c.TH_linado = 0;                       // 2
    c.TH_forrado = 0;
    jalap(run);                            // 3
    c.Min_tb_mv_a = TB_MIN_ALAP(run);      // 4
    resetResults(r);                       // 5, 6: the items are the employee's of the year
    c.Heuszolgjar = scanHeuszolgjar(inputs.results(), scanKey(run));  // 7
    routeItems(run);                       // 8
    contributionsAfterWalk(run);           // 9
    leaveCheck(run);                       // 10
    monthAllowancesUsed(run);              // 11
    contributions(run);                    // 12
    allowances(run);                       // 13
    ADOesJAR(run);                         // 14
    taxAfterADOesJAR(run);                 // 15
    if (memberClass(run.d)) Tag_jar(run);       // 16
    taxLimits(run);                        // 17
    totalsAndDeductions(run);              // 18
    r.wkerkul = 0;
    kif_szam(run);
    szha_kedv(run);
    nyomkov(run);
    r.wkerkul = 0;
    kif_szam(run);
    nyomkov(run);
    inputs.afterRun(key);                  // 19
}

}  // namespace quorvel
