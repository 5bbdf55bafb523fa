// The income certificate jovig: one employee's employer, employment and basic wage, the gross
// and net income of each month from a start month on, and whether a garnishment weighs on the
// wage; printed by jovigli.
#include <array>
#include <string>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/value/ops.h"
#include "src/certificates/certificate_tables.h"
#include "src/certificates/certificates.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/colours.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"
#include "src/ui/tax_year.h"

namespace quorvel {
namespace {

using xb::Value;

const std::string kDashes79(79, '-');
const std::string kDashes45(45, '-');

// The sums of one month: the tax base and the employee's deductions, in the default numeric
// form of the values they were added from.
struct MonthSums {
    Value gross{0.0};
    Value deductions{0.0};
};

// Months 0 to 12: a result whose month reads as 0 (a blank brought-in month among them)
// belongs to month 0, which a start month of 0 lists.
using YearSums = std::array<MonthSums, 13>;

constexpr const char* kDeductionFields[] = {"szja", "nyj", "ebj", "ebj2", "mvj", "linado", "tb_mv", "nyj_10"};

// The employee's results from the index jar, read whole as the stores left them: under the
// store's locks, released before anything prints. False when the locks were not had.
bool readYear(const OpenTable& ber, OpenTable& jar, const std::string& torzsszam, YearSums& sums) {
    const StoreLocks locks(ber, jar);
    if (!locks.ok()) return false;
    xb::Table& t = *jar;
    for (t.seek(Value(torzsszam)); !t.eof() && t.get("torzsszam").str() == torzsszam; t.skip()) {
        const double month = xb::val(t.get("honap").str()).num();
        if (month < 0 || month > 12 || month != static_cast<int>(month)) continue;
        MonthSums& m = sums[static_cast<size_t>(month)];
        m.gross = xb::add(m.gross, t.get("szjaalap"));
        for (const char* f : kDeductionFields) m.deductions = xb::add(m.deductions, t.get(f));
    }
    return true;
}

// The value after a label: a date in the program's format.
std::string dateText(const Value& v) { return xb::dtoc(v.date()); }

// jovigli: the certificate of the employee on whom dolgozo stands. False when the list failed.
bool jovigli(ListRun& run, OpenTable& dolgozo, OpenTable& kparam, OpenTable& havijc, const YearSums& sums,
             int ho1) {
    OpenTable& d = dolgozo;
    const auto label = [&](int down, std::string_view text, std::string_view value) {
        return run.line(down, 0, text) && run.at(36, value);
    };
    const std::string name(xb::ltrimView(d.trimmed("titulus") + " " + d.text("nev")));
    std::string birthName = d.text("leany").starts_with("  ") ? d.text("nev") : d.text("leany");
    bool ok = run.line(2, 30, "Munkáltatói igazolás") &&
              label(2, "        A munkáltató neve         : ", xb::left(shared::cegnev.str(), 40)) &&
              label(1, "                     címe         : ",
                    kparam.trimmed("ccim") + " " + kparam.trimmed("cutca") + " " + kparam.trimmed("cirsz") + " ") &&
              label(1, "                     adószáma     : ", companyTaxNumberText()) &&
              label(2, "        A munkavállaló neve       : ", name) &&
              label(1, "                  születési neve  : ", birthName) &&
              label(1, "                  anyja neve      : ", d.text("anyjaneve")) &&
              label(1, "                  azonosító jele  : ", xb::transform(d->get("adoszam"), "@R 99999999999")) &&
              label(1, "                  születési ideje : ", dateText(d->get("szul_dat"))) &&
              label(1, "                  születési helye : ", d.text("szulhely")) &&
              label(1, "                  címe            : ", d.text("irsz") + " " + d.text("lakhely")) &&
              label(1, std::string(36, ' '),
                    d.trimmed("utca") + " " + d.trimmed("kozterjel") + " " + d.trimmed("hazszam")) &&
              run.line(1, 0, kDashes79);
    if (!ok) return false;
    auto& ch = xb::printChannel();
    const auto follow = [&](std::string_view text) { return run.at(ch.pcol(), text); };
    const std::string bfor = d.text("bfor");
    ok = run.line(1, 0, "Igazoljuk, hogy a fent nevezett dolgozó ") && follow(dateText(d->get("belepes"))) &&
         follow(". napjától áll") && run.line(1, 0, "           napi ") &&
         follow(xb::transform(d->get("kotora"), "99.99")) && follow(" órás") && run.line(1, 0, "           heti ") &&
         follow(xb::transform(d->get("kotoraheti"), "99.99")) && follow(" órás") &&
         run.line(1, 0, "munkaviszonyban.") && run.line(1, 0, "Bruttó munkabére: ") &&
         follow(xb::transform(d->get("alapber"), "@R 999 999.99")) && follow(" Ft ") &&
         follow(bfor == "1" ? " (havibér) " : bfor == "2" ? " (órabér) " : "") && run.line(1, 0, kDashes79) &&
         run.line(1, 10, "Időszak     Bruttó jövedelem  Nettó jövedelem") && run.line(1, 10, kDashes45);
    if (!ok) return false;
    for (int idoszak = ho1; idoszak <= 12; ++idoszak) {
        const MonthSums& m = sums[static_cast<size_t>(idoszak)];
        if (m.gross.num() <= 0) continue;
        const Value period(static_cast<double>(kTaxYear * 100 + idoszak));
        if (!run.line(1, 10, xb::transform(period, "@R 9999/99")) || !run.at(25, xb::str(m.gross)) ||
            !run.at(45, xb::str(xb::subtract(m.gross, m.deductions))))
            return false;
    }
    if (!run.line(1, 10, kDashes45)) return false;

    // The filter stays set on havijc, as the run leaves it.
    havijc.select();
    havijc->setFilter(
        "torzsszam = dolgozo->torzsszam .and. Hatarozat # '  ' .and. (jogcim>='300'.and.jogcim<='305')");
    havijc->goTop();
    if (havijc->eof()) {
        ok = run.line(2, 0, "A dolgozó munkabérét jogerős határozat alapján tartozás nem terheli.");
    } else {
        ok = run.line(2, 0, "A dolgozó munkabérét jogerős határozat alapján ............................") &&
             run.line(1, 0, "letiltás terheli.") &&
             run.line(1, 0, "A munkáltatói igatoláson szereplő nettó jövedelem a letiltással csökkentett") &&
             run.line(1, 0, "összeget tartalmazza.");
    }
    return ok && run.line(1, 0, "Fent nevezett munkavállalónk nem áll felmondás alatt.") &&
           run.line(1, 0, "Az igazolást a munkavállaló kérésére adtuk ki.") &&
           run.line(2, 0, "Kelt: .................................") &&
           run.line(2, 0, "                                                 -----------------------") &&
           run.line(1, 0, "                                       PH           cégszerű aláírás    ");
}

}  // namespace

void jovig() {
    xb::Routine frame("JOVIG");
    xb::Private own{"dg1", "wtorzs", "ho1", "wnev"};
    DefaultDirectory inCompany(shared::path.str());

    certificates::CertificateTables tables;
    if (!certificates::openCertificateTables(tables)) return;
    OpenTable &kparam = tables.kparam, &dolgozo = tables.dolgozo, &ber = tables.ber, &jar = tables.jar;
    OpenTable havijc = openTable("havijc", {.noIndexes = true, .reportBusy = ""});
    if (!havijc) return;

    jar->goTop();
    const Value first = jar->eof() ? Value(std::string(11, ' ')) : jar->get("torzsszam");
    xb::setVar("dg1", first);
    xb::setVar("wtorzs", first);
    xb::setVar("ho1", Value(1.0));

    const bool go = parameterScreen(" Jövedelem igazolás nyomtatása ", [](xb::GetList& list) {
        labelledField(list, 6, 11, "Dolgozó       (v):", "dg1", "@K")
            .when([] { return lookupCall("dghlpa"); })
            .valid([] { return lookupCall("dgvan1"); });
        labelledField(list, 7, 11, "Hónaptól:         ", "ho1", "99").valid([] {
            return xb::getVar("ho1").num() <= 12;
        });
    });
    if (!go) return;

    // The month from which the certificate counts is a number, the list's own.
    struct Chosen {
        double ho1 = 0;
    } chosen;
    readOwnSelection(chosen, {{"ho1", &Chosen::ho1}});
    const std::string dg1 = readSelectionValues().employees.first;
    const int ho1 = static_cast<int>(chosen.ho1);
    dolgozo->seek(Value(dg1));
    YearSums sums{};
    if (!readYear(ber, jar, dg1, sums)) {
        storeBusy();
        return;
    }

    ListRun run({.pdfName = "Jovig", .printMode = "MAX", .autoBreak = false});
    if (!run.ok()) return printingStopped(run);
    if (!jovigli(run, dolgozo, kparam, havijc, sums, ho1)) return printingStopped(run);
    run.finish();
    // havijc and kparam stay open until the menu closes all tables.
    havijc.release();
    kparam.release();
}

}  // namespace quorvel
