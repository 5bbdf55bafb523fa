// The certificate of the working-time allowance a father received on his child's birth: one
// employee, the days of his stored allowance items, and lines left for the signatures.
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/certificates/certificates.h"
#include "src/lookup/members.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/record_screen.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

using xb::Value;

const char* const kStoreBusy = " A bérek tárolása folyik, a lista leállt! ";
// The pay code of the father's allowance days.
const char* const kAllowanceCode = "119";

const std::string kRule = [] {
    std::string r;
    for (int i = 0; i < 133; ++i) r += "─";
    return r;
}();

// The days of every stored allowance item of the employee, of every month and payment date,
// read under the store's locks and released before anything prints. Nothing when a lock was
// not had in time.
bool allowanceDays(OpenTable& ber, OpenTable& jar, const std::string& torzsszam, double& days) {
    StoreLocks locks(ber, jar);
    if (!locks.ok()) return false;
    days = 0;
    ber.select();
    xb::Table& b = *ber;
    const std::string key = torzsszam + kAllowanceCode;
    for (b.seek(Value(key)); !b.eof(); b.skip()) {
        if (ber.text("torzsszam") != torzsszam || ber.text("jogcim").substr(0, 3) != kAllowanceCode) break;
        days += ber.num("nap");
    }
    return true;
}

void put(ListRun& run, int row, int col, std::string_view text) {
    const int down = row - xb::printChannel().prow();
    if (down > 0)
        run.line(down, col, text);
    else
        run.at(col, text);
}

void certificate(ListRun& run, OpenTable& k, OpenTable& d, double days) {
    const std::string year = k.text("targyev");
    put(run, 3, 0, kRule);
    put(run, 4, 0, k.text("ceg1"));
    put(run, 4, 25, "Munkaidô kedveznény");
    put(run, 4, 60, "Dátum : " + xb::dtoc(xb::Date::today()));
    put(run, 5, 0, kRule);
    put(run, 8, 4, "Igazoljuk, hogy volt dolgozónk " + d.trimmed("nev"));
    put(run, 9, 4, "vér szerinti (vagy örökbefogadott) gyermeke születése miatt");
    put(run, 10, 4, "a következő munkaidő kedvezményven részesült:");
    put(run, 13, 4, "A dolgozó neve       : " + d.text("titulus") + d.text("nev"));
    put(run, 14, 4, "          törzsszáma : " + d.text("torzsszam"));
    put(run, 15, 4, "          adóazon.   : " + d.text("adoszam"));
    put(run, 18, 4, "A kedvezményezett napok száma: " + xb::transform(Value(days), "99") + ".");
    put(run, 21, 4, "A fenti igazolást volt dolgozónk kérésére adtuk ki.");
    const std::string dated = "................. " + year + ". ........... hó .... nap    .......................";
    put(run, 23, 4, dated);
    put(run, 24, 4, std::string(52, ' ') + "a munkáltató aláirása ");
    put(run, 28, 4, "A nyilatkozatot átvettem.");
    put(run, 31, 4, dated);
    put(run, 32, 4, std::string(53, ' ') + "a dolgozó aláirása   ");
}

}  // namespace

void apa_ig() {
    xb::Routine frame("apa_ig");
    xb::Private own;
    for (const char* n : {"dg1", "wtorzs", "spulfi"}) own.declare(n, Value(""));
    own.declare("wok", Value("N"));
    own.declare("wnap", Value(0.0));
    own.declare("nlapszam", Value(1.0));
    own.declare("wsorsz", Value(xb::alltrim(xb::str(xb::getVar("wsorszam")))));
    xb::setVar("nyom_mod", Value("MIN"));
    xb::setVar("pdffile", Value("APA_"));
    struct YearDirectoryAfter {
        ~YearDirectoryAfter() { xb::os::setDefaultDirectory(""); }
    } back;
    DefaultDirectory inCompany(shared::path.str());

    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""});
    if (!dolgozo) return;
    OpenTable ber = openStoredPayroll("ber", {"ber"}, kStoreBusy);
    if (!ber) return;
    OpenTable jar = openStoredPayroll("jar", {"jar"}, kStoreBusy);
    if (!jar) return;
    // The employee offered first: the lowest number among the stored payroll results.
    jar->goTop();
    const std::string first = jar.text("torzsszam");
    xb::setVar("dg1", Value(first));
    xb::setVar("wtorzs", Value(first));

    const bool go = parameterScreen(" Igazolás a munkaidô kedvezményröl ", [](xb::GetList& list) {
        labelledField(list, 6, 11, "Dolgozótól       (v):", "dg1", "@K")
            .when([] { return lookupCall("dghlpa"); })
            .valid([] { return lookupCall("dgvan1"); });
    });
    xb::keyboard().setKey(xb::K_F6, {});
    if (!go) return;
    xb::setVar("wok", Value("I"));

    dolgozo.select();
    dolgozo->setOrder(1);
    dolgozo->seek(Value(varText("dg1")));
    double days = 0;
    if (!allowanceDays(ber, jar, dolgozo.text("torzsszam"), days)) {
        FileFoglalt();
        return;
    }
    xb::setVar("wnap", Value(days));

    ListRun run({.pdfName = "APA_",
                 .printMode = "MIN",
                 .header = [](int) { return LapFejlec(-2, 1) && Nyomtato("Alap|"); },
                 .autoBreak = false});
    if (!run.ok()) return printingStopped(run);
    certificate(run, kparam, dolgozo, days);
    if (!run.ok()) return printingStopped(run);
    run.finish();
}

}  // namespace quorvel
