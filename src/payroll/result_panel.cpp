// The result panel's cells on the entry screen, the pandemic relief's zero cells over them.
#include "src/payroll/result_panel.h"

#include <string>
#include <string_view>

#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "src/engine/engine.h"
#include "src/engine/relief.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

// A variable whose text is empty gives way to the fallback, so setColor never gets an empty text
// from here.
std::string colourOr(const char* name, const char* fallback) {
    const std::string c = varText(name);
    return c.empty() ? std::string(fallback) : c;
}

// A label followed at once by the value in the picture's width, no decimals.
void cell(xb::Screen& s, int row, int col, std::string_view label, double v, int digits) {
    // The label's own blanks count in the cell's width: "LEV " and 7 digits take 11 columns, 13 to
    // 23, which leaves two blank before the next cell at 26.
    s.say(row, col, std::string(label) + xb::str(xb::finiteNumber(v), digits, 0));
}

}  // namespace

void drawPanel(EngineRun& run) {
    const JarEredmeny& r = run.r;
    xb::Screen& s = xb::screen();
    s.setColor(colourOr("FEKETE", "w/n"));
    // The rows are blanked first, so a cell skipped below because its condition fails shows
    // nothing of an earlier drawing.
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
    // Both cells at column 52 are 5 + 7 columns wide, so when both conditions hold this one covers
    // the other completely.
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

    // With a shortfall two cells of row 24 are drawn over by others of the same width (4 + 8 and 4
    // + 7 columns), so no digit of the first value is left beside the second.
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
    Korona_Nyomkov(run);
    drawReliefCells(run);
}

void drawReliefCells(const EngineRun& run) {
    const std::string zero = xb::transform(xb::Value(0.0), "9999999");
    xb::Screen& s = xb::screen();
    // Each text is 5 + 7 = 12 columns wide, like the cells it covers ("SZHA" and "25k " with 8
    // digits), so no computed digit shows through.
    if (Kor_Ke_SZHA(run)) {
        s.say(20, 39, "SZHA." + zero);
        s.say(24, 39, "Szkp." + zero);
    }
    if (Kor_Ke_SZKP(run)) s.say(24, 39, "Szkp." + zero);
}

}  // namespace quorvel
