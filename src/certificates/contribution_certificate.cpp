// The certificate of deducted contributions nyugli: per employee of a work-place and
// personnel-number range, one page with the year's contributions deducted and paid and the
// employer's social contribution tax, summed from the stored results and pay items.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/colours.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/record_screen.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_year.h"
#include "src/ui/texts.h"

namespace quorvel {
namespace {

using xb::Value;

const std::string kRule78(78, '-');
const std::string kRule76(76, '-');

// The selection as the run's filter of jar holds it, over the screen's variables by name.
constexpr const char* kSelection =
    "mh1 <= mhely      .and. mhely       <= mh2  .and.   dg1 <= torzsszam  .and. torzsszam         <= dg2";

// One employee's sums of the year under their record conditions.
struct Sums {
    double wnyj = 0, wmnypn = 0, wnyjalap = 0, wszamnyj = 0, wnyjcsk = 0, webj = 0, wmvj = 0;
    double webjalap = 0, wszamebjt = 0, webjtcsk = 0, webj1 = 0;
    double webjalap2 = 0, wszamebjp = 0, webjpcsk = 0, webj2 = 0;
    double wszha_d_alp = 0, wszha_dolg = 0, wtb_alp = 0, wszamTB_mv = 0, wTBcsk = 0, wtb_dolg = 0;
    double wszochozalp = 0, wszochozado = 0, wszhakedv = 0;

    void add(xb::Table& jar) {
        const auto n = [&jar](const char* f) { return jar.get(f).num(); };
        wnyj += n("nyj") + n("nyj_10");
        wmnypn += n("mnypn");
        if (n("nyj") > 0) wnyjalap += n("nyjalap") + n("nyj_10_a");
        wszamnyj += n("szamnyj");
        wnyjcsk += n("szamnyj") - n("nyj") - n("mnypn") - n("nyj_10");
        webj += n("ebj") + n("ebj2");
        wmvj += n("mvj");
        if (n("szamebjt") > 0) {
            webjalap += n("ebjalap");
            wszamebjt += n("szamebjt");
            webjtcsk += n("szamebjt") - n("ebj");
            webj1 += n("ebj");
        }
        if (n("ebj2") + n("szamebjp") > 0) {
            webjalap2 += n("ebjalap");
            wszamebjp += n("szamebjp");
            webjpcsk += n("szamebjp") - n("ebj2");
            webj2 += n("ebj2");
        }
        wszha_d_alp += n("szha_d_alp");
        wszha_dolg += n("szha_dolg");
        wtb_alp += n("tb_mv_a");
        wszamTB_mv += n("szamtb_mv");
        wTBcsk += n("szamtb_mv") - n("tb_mv");
        wtb_dolg += n("tb_mv");
        wszochozalp += n("szochozalp");
        wszochozado += n("szochozado");
        wszhakedv += n("szhak27");
    }
    // Nothing deducted nor paid: no certificate (a private pension fund amount alone makes none).
    bool empty() const {
        return wnyj == 0 && webj == 0 && wszochozado == 0 && wmvj == 0 && wtb_dolg == 0 && wszha_dolg == 0;
    }
};

// What one employee's certificate needs of the stored payroll, read whole under the store's
// locks: the sums of the selected results and the employee's pay items (code, amount).
struct Employee {
    std::string aktual;
    Sums sums;
    std::vector<std::pair<std::string, double>> items;
};

// The employee's results from the current record of jar on (the filter applies) and every
// pay item of the employee in ber; jar is left on the next employee's first record.
bool readEmployee(OpenTable& ber, OpenTable& jar, Employee& e) {
    const StoreLocks locks(ber, jar);
    if (!locks.ok()) return false;
    xb::Table& j = *jar;
    e.aktual = j.get("torzsszam").str();
    for (; !j.eof() && j.get("torzsszam").str() == e.aktual; j.skip()) e.sums.add(j);
    xb::Table& b = *ber;
    for (b.seek(Value(e.aktual)); !b.eof() && b.get("torzsszam").str() == e.aktual; b.skip())
        e.items.emplace_back(b.get("jogcim").str(), b.get("osszeg").num());
    return true;
}

std::string amount(double v) { return xb::transform(Value(v), "999999999"); }

bool amountRow(ListRun& run, std::string_view label, double base, double computed, const std::string& allowance,
               double paid) {
    return run.row({{0, std::string(label)},
                    {30, "|"},
                    {31, amount(base)},
                    {41, "|"},
                    {42, amount(computed)},
                    {52, "|"},
                    {53, allowance},
                    {64, "|"},
                    {65, amount(paid)},
                    {75, "|"}});
}

// The form of one certificate below the page header.
bool certificate(ListRun& run, OpenTable& kparam, OpenTable& dolgozo, const Sums& s, double jarkotjov) {
    OpenTable& d = dolgozo;
    auto& ch = xb::printChannel();
    const xb::Date yearStart = xb::Date::fromYmd(kTaxYear, 1, 1), yearEnd = xb::Date::fromYmd(kTaxYear, 12, 31);
    const xb::Date belepes = d->get("belepes").date(), kilepes = d->get("kilepes").date();
    const xb::Date from = belepes > yearStart ? belepes : yearStart;
    const xb::Date to = kilepes.empty() || kilepes > yearEnd ? yearEnd : kilepes;
    return run.line(1, 0, kRule78) &&
           run.line(1, 4, "Foglalkoztatói igazolás a " + kparam.text("targyev") +
                              ". évben levont és befizetett járulékokról") &&
           run.line(2, 4, "/A társadalombiztosítás ellátásaira jogosultakról, valamint ezen ellátások, ") &&
           run.line(1, 4,
                    " fedezetéről szóló 2019. évi CXXII. törvény 75. "
                    "\x15"
                    " {2} bekezdése alapján/") &&
           run.line(2, 0, "A foglalkoztató neve: " + xb::left(shared::cegnev.str(), 40)) &&
           run.line(1, 0, "                cime: " + kparam.trimmed("cirsz") + " " + kparam.trimmed("ccim")) &&
           run.line(1, 0, std::string(27, ' ') + kparam.text("cutca")) &&
           run.line(1, 0, "       TB törzsszáma: " + shared::cegtbtorzsszam.str()) && run.line(1, 0, kRule78) &&
           run.line(1, 0, "A biztosított neve:" + d.text("titulus") + d.text("nev")) &&
           run.line(1, 0, "Születési neve    :" + d.text("leany")) &&
           run.line(1, 0, "Anyja     neve    :" + d.text("anyjaneve")) &&
           run.line(1, 0, "Születési helye   :" + d.text("szulhely")) &&
           run.line(1, 0, "Születési ideje   :" + xb::dtoc(d->get("szul_dat").date())) &&
           run.line(1, 0, "TAJ száma         :" + d.text("taj")) &&
           run.line(1, 0, "Mnyp tagsága      :" + nulfel(xb::val(d.text("mnyp")).num(), 4)) &&
           run.line(2, 0, "A jogviszony idötartama :") && run.at(ch.pcol(), xb::dtoc(from) + "-" + xb::dtoc(to)) &&
           run.line(2, 0, "A társadalombiztosítási járulék alapját képező személyi jellegü") &&
           run.line(1, 0, "kifizetések bruttó összege:") &&
           run.at(ch.pcol(), xb::transform(Value(jarkotjov), "99999999")) &&
           run.line(2, 0, "A fenti összegből levont és befizetett járulékok") && run.line(1, 0, kRule76) &&
           run.line(1, 0, "                              |   Járulék| Számított|           |Befizetett|") &&
           run.line(1, 0, "  Járulék neve                |    alapja|   járulék| Kedvezmény|    összeg|") &&
           run.line(1, 0, kRule76) &&
           amountRow(run, "  Term. egészségbizt.jár.(4%):", s.webjalap, s.wszamebjt, amount(s.webjtcsk), s.webj1) &&
           amountRow(run, "  Pénz. egészségbizt.jár.(3%):", s.webjalap2, s.wszamebjp, amount(s.webjpcsk), s.webj2) &&
           amountRow(run, "  Nyugdíjjárulék        (10%):", s.wnyjalap, s.wszamnyj, amount(s.wnyjcsk),
                     s.wnyj + s.wmnypn) &&
           amountRow(run, "  SZHA levonás        (13.0%):", s.wszha_d_alp, s.wszha_dolg, "     -", s.wszha_dolg) &&
           amountRow(run, "  TB járulék          (18.5%):", s.wtb_alp, s.wszamTB_mv, amount(s.wTBcsk), s.wtb_dolg) &&
           run.line(1, 0, kRule76) && run.line(2, 0, "A munkáltató /kifizető/ által megfizetett járulékok") &&
           run.line(1, 0, kRule76) &&
           run.line(1, 0, "                              |   Járulék| Számított| SZHA      |Befizetett|") &&
           run.line(1, 0, "  Járulék /adó/ neve          |    alapja|   járulék| kedvezmény|    összeg|") &&
           run.line(1, 0, kRule76) &&
           amountRow(run, "  Szoc.hoz.adó        (13.0%):", s.wszochozalp, s.wszochozado, amount(s.wszhakedv),
                     s.wszochozado - s.wszhakedv) &&
           run.line(1, 0, kRule76) && run.line(2, 2, ".......................     .............") &&
           run.line(2, 2, "Az igazolás kiadva:") &&
           run.line(3, 2, " ..................                   .................") &&
           run.line(1, 2, "      dolgozó                           foglalkoztató  ");
}

}  // namespace

void nyugli() {
    xb::Routine frame("NYUGLI");
    // The lookups of the screen and the filter of jar read these by name.
    xb::Private own{"mh1", "mh2", "wmhely", "dg1", "dg2", "wtorzs", "wnev", "kinelk"};
    DefaultDirectory inCompany(shared::path.str());

    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    OpenTable jogcim = openTable("jogcim", {.indexes = {"jogcim"}, .reportBusy = ""});
    if (!jogcim) return;
    OpenTable ber = openStoredPayroll("ber", {"ber", "berm", "berd"});
    if (!ber) return;
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""});
    if (!dolgozo) return;
    OpenTable mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""});
    if (!mhely) return;
    // Read in its catalogued order jar, which is by personnel number: no work index of a
    // fixed name that two workstations would build over each other.
    OpenTable jar = openStoredPayroll("jar", {"jar"});
    if (!jar) return;

    xb::setVar("kinelk", Value("N"));
    takeBounds(*mhely, "mhely", "mh1", "wmhely", "mh2");
    takeBounds(*jar, "torzsszam", "dg1", "wtorzs", "dg2");

    const bool go = parameterScreen(" Igazolás a lev. jár.ról ", [](xb::GetList& list) {
        labelledRange(list,
                      {.row = 7, .from = "Munkahelytől     (v):", .to = "        -ig      (v):", .picture = "@K"},
                      lookupCall);
        labelledRange(list,
                      {.row = 9,
                       .from = "Dolgozótól       (v):",
                       .to = "      -ig        (v):",
                       .lookups = kEmployeeRange,
                       .picture = "@K"},
                      lookupCall);
        labelledField(list, 11, 11, "Kilépettek nélkül:   ", "kinelk", "!").valid(isOneOf("kinelk", "IN"));
        xb::screen().say(15, 11, "Ezt az igazolást a dolgozó kilépésekor, vagy év végén");
        xb::screen().say(16, 11, "kell kiadni!");
    });
    if (!go) return;
    const bool withoutLeavers = xb::getVar("kinelk").str() == "I";

    ListRun run({.pdfName = "IgLevJar",
                 .printMode = "MAX",
                 .header = [](int page) { return LapFejlec(-2, page) && Nyomtato("Alap|"); },
                 .startStyle = "",
                 .headerOnFirstLine = true,
                 .autoBreak = false});
    if (!run.ok()) return printingStopped(run);

    xb::Table& j = *jar;
    jar.select();
    j.setFilter(kSelection);
    j.goTop();
    double kesz = 0;
    {
        std::string last;
        bool any = false;
        for (; !j.eof(); j.skip()) {
            const std::string t = j.get("torzsszam").str();
            if (!any || t != last) ++kesz;
            any = true;
            last = t;
        }
    }
    j.goTop();
    xb::setVar("lNemIrt", Value(true));
    double keszul = 0;
    // Pay code: its amount is in the contribution base. The codes of the year carry the one
    // contribution in tb_mv; nyj marks it on the built-in and the carried-over codes.
    std::map<std::string, bool> contributes;
    while (!j.eof()) {
        ++keszul;
        Employee e;
        if (!readEmployee(ber, jar, e)) {
            run.abandon();
            storeBusy();
            return;
        }
        double jarkotjov = 0;
        for (const auto& [code, osszeg] : e.items) {
            auto it = contributes.find(code);
            if (it == contributes.end()) {
                const bool found = jogcim->seek(Value(code));
                it = contributes
                         .emplace(code, found && (jogcim.text("tb_mv") == "I" || jogcim.text("nyj") == "I"))
                         .first;
            }
            if (it->second) jarkotjov += osszeg;
        }
        dolgozo->seek(Value(e.aktual));
        if (e.sums.empty()) continue;
        if (withoutLeavers && dolgozo->get("kilepes").date().year() >= 2000) continue;
        if (!run.pageBreak(0)) return printingStopped(run);
        if (!certificate(run, kparam, dolgozo, e.sums, jarkotjov)) return printingStopped(run);
        // The next employee of the selection, blank after the last one.
        xb::screen().say(19, 16, j.eof() ? std::string(30, ' ') : j.get("nev").str());
        if (!run.progress(keszul, kesz)) return printingStopped(run);
    }
    j.clearFilter();
    run.finish();
    kparam.release();
    jogcim.release();
    ber.release();
    mhely.release();
}

}  // namespace quorvel
