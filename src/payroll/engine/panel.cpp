// The result panel: its computations and its cells.
#include "src/payroll/engine/panel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/engine/relief.h"
#include "src/ui/prelude.h"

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

std::string colourOr(const char* name, const char* fallback) {
    const std::string c = varText(name);
    return c.empty() ? std::string(fallback) : c;
}

// A label followed at once by the value in the picture's width, no decimals.
void cell(xb::Screen& s, int row, int col, std::string_view label, double v, int digits) {
    s.say(row, col, std::string(label) + xb::str(xb::finiteNumber(v), digits, 0));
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

void drawPanel(EngineRun& run) {
    const JarEredmeny& r = run.r;
    xb::Screen& s = xb::screen();
    s.setColor(colourOr("FEKETE", "w/n"));
    s.clear(20, 0, 24, 78);
    s.setPos(20, 0);
    s.setColor(colourOr("CIAN", "n/gb, w+/b"));
    const bool kiva = flag(run.k.KIVA) == 'I';

    cell(s, 20, 0, "BR", r.wpenz, 10);
    cell(s, 20, 13, "LEV ", r.wlevon + r.wszak + r.QSZAK, 7);
    cell(s, 20, 26, "Fogy", r.wfogykedv, 7);
    cell(s, 20, 39, "SZHA", r.wSzocHozAdo, 8);
    cell(s, 20, 52, "EÜsz  ", r.weuszolgjar, 6);
    cell(s, 20, 65, "Sum", r.wkif - r.wkerkul, 9);

    cell(s, 21, 0, "TERM", r.wterm, 8);
    cell(s, 21, 13, "TERA", r.wtermado + r.wtermadonk, 7);
    cell(s, 21, 26, "EHK ", r.wehazkedv, 7);
    cell(s, 21, 39, "SZHAK", r.wkedv27, 7);
    if (r.wBenzinKutKedv > 0) cell(s, 21, 52, "KutK ", r.wBenzinKutKedv, 7);
    if (kiva) cell(s, 21, 52, "KIVAa", r.wkivaalap, 7);

    cell(s, 22, 0, "AA ", r.adoalap, 9);
    cell(s, 22, 13, "Ae", r.szjaelo, 9);
    cell(s, 22, 26, "CSAK", r.wcsak, 7);
    cell(s, 22, 39, "SZHAt", r.wszha_munk + r.wszha_mknk, 7);
    if (kiva) cell(s, 22, 52, "Kedv  ", r.wkivakalap, 6);

    cell(s, 23, 0, "TBA", r.wtb_mv_a, 9);
    cell(s, 23, 13, "TB", r.wTB_mv, 9);
    cell(s, 23, 26, "CSJK", flag(run.d.csjk) == 'I' ? r.wcsjk : 0, 7);
    cell(s, 23, 39, "SZHAL", r.wszha_dolg, 7);
    cell(s, 23, 52, "4gyK", r.wam4kedv, 7);
    cell(s, 23, 65, "KerKül", r.wkerkul, 6);

    const bool shortfall = r.valos_tb_mv_a_kieg > 0;
    cell(s, 24, 0, "NYJ ", r.wnyj, 8);
    if (shortfall) cell(s, 24, 0, "TBak", r.valos_tb_mv_a_kieg, 8);
    cell(s, 24, 13, "EBJT", r.webj, 7);
    if (shortfall) cell(s, 24, 13, "TB k", r.wtb_kieg, 7);
    cell(s, 24, 26, "EBJP", r.webj2, 7);
    cell(s, 24, 39, "25k ", r.wak_25, 8);
    cell(s, 24, 52, "LA ", r.linszja, 9);
    cell(s, 24, 65, "Kif", r.wkif, 9);

    // The relief's zero cells go over the computed ones whoever asks for the drawing.
    const bool drew = run.drawPanel;
    run.drawPanel = true;
    Korona_Nyomkov(run);
    run.drawPanel = drew;
}

void nyomkov(EngineRun& run) {
    panelValues(run);
    if (run.drawPanel)
        drawPanel(run);
    else
        Korona_Nyomkov(run);  // its result value without its cells
}

}  // namespace quorvel
