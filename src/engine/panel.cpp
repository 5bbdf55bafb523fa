// The result panel's computations; the drawing is the entry screen's.
#include "src/engine/panel.h"

#include <algorithm>

#include "src/engine/engine.h"
#include "src/engine/relief.h"

namespace quorvel {

namespace {

// The petrol-station relief: the social contribution tax left after its allowance, months 2
// to 10, when both the company (second character of its tartc2) and the employee take part.
// Otherwise the value stays as it is.
void szhabenzin(EngineRun& run) {
    const int m = run.month();
    const bool company = run.k.tartc2.size() >= 2 && run.k.tartc2[1] == 'I';
    if (m >= 2 && m <= 10 && company && flag(run.d.tartc2) == 'I')
        run.r.wBenzinKutKedv = run.r.wSzocHozAdo - run.r.wkedv27;
}

}  // namespace

void panelValues(EngineRun& run) {
    JarEredmeny& r = run.r;
    szhabenzin(run);
    SZHAleSZAM(run);
    r.adoalap = r.kn_adoalap - r.wszak;
    const char amin = flag(run.d.amin);
    if (amin == '8') {
        r.wkivaalap = 0;
        r.wkivakalap = 0;
    } else if (amin == '7') {
        // The dividend share enters once, however often the panel is computed: the cap by
        // the tax base applies to the base without it.
        const double withoutShare = r.wkivaalap - r.wkiva_oszt;
        r.wkivaalap = std::min(withoutShare, r.adoalap) + r.wkiva_oszt;
        r.wkivakalap = std::min(r.wkivaalap, r.wkivakalap);
    }
    r.wkivakalap = std::min(r.wkiva_kedv_al_max, r.wkivakalap);
    if (r.valos_tb_mv_a_kieg > 0) r.wtb_kieg = round0(r.valos_tb_mv_a_kieg * run.k.TB_mv);
}

void nyomkov(EngineRun& run) {
    panelValues(run);
    if (run.panel)
        run.panel(run);
    else
        Korona_Nyomkov(run);  // its result value without its cells
}

}  // namespace quorvel
