// The shared steps of the EKHO and the simplified-employment certificates.
#include "src/yearend/employee_certificates.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/picture.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"

namespace quorvel::certificates {

bool openTables(xb::Private& vars, OpenTable& kparam, OpenTable& dolgozo, OpenTable& ber, OpenTable* jogcim) {
    kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return false;
    // Personnel-number order for the walk; the name order second, for the pick list of F6.
    dolgozo = openTable("dolgozo", {.exclusive = true, .indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""});
    if (!dolgozo) return false;
    if (jogcim) {
        // The first of the stored tables to open completes a store a crash left half done; one
        // still in progress is never read half made.
        *jogcim = openStoredPayroll("jogcim", {"jogcim"});
        if (!*jogcim) return false;
    }
    ber = openStoredPayrollAs("ber", {.exclusive = true, .indexes = {"ber"}, .reportBusy = ""}, kStoreBusy);
    if (!ber) return false;
    // The run's variables, which the lookups read and set by name.
    declareSelection(vars, {"dg1", "wtorzs", "dg2"});
    takeBounds(*dolgozo, "torzsszam", "dg1", "wtorzs", "dg2");
    dolgozo->goTop();
    return true;
}

bool rangeScreen(const std::function<void(xb::GetList&)>& more) {
    scr().setCursor(1);
    const ParameterFrame frame{.top = 6,
                               .bottom = 14,
                               .right = 75,
                               .question = "  Listázás indulhat  ?  ",
                               .afterRead = [] {
                                   xb::keyboard().setKey(xb::K_F6, {});
                                   return true;
                               }};
    const bool yes = parameterScreen(frame, [&more](xb::GetList& list) {
        labelledRange(list,
                      {.row = 8,
                       .col = 16,
                       .from = "Dolgozó tól-ig    (v) : ",
                       .lookups = kEmployeeRangeLastPicked,
                       .picture = "@K",
                       .lastCol = 54},
                      lookupCall);
        if (more) more(list);
    });
    if (yes) xb::setVar("wok", xb::Value("I"));
    return yes;
}

namespace {
// The range's comparisons: only as many characters as the bound has.
bool below(std::string_view a, std::string_view b) { return a.substr(0, b.size()) < b; }
bool above(std::string_view a, std::string_view b) { return a.substr(0, b.size()) > b; }
}  // namespace

void certifyEachEmployee(OpenTable& dolgozo, ListSetup setup, const EachEmployee& each) {
    scr().setCursor(0);
    const SelectionValues chosen = readSelectionValues();
    const std::string &first = chosen.employees.first, &last = chosen.employees.last;
    const xb::Value& serial = shared::wsorszam.value();
    xb::setVar("wsorsz", xb::Value(serial.isNum() ? xb::trim(xb::str(serial.num(), 10, 0)) : std::string()));

    ListRun run(std::move(setup));
    if (!run.ok()) return;
    dolgozo.select();
    for (dolgozo->seek(xb::Value(first), true); !dolgozo->eof(); dolgozo->skip(1)) {
        const std::string torzsszam = dolgozo.text("torzsszam");
        if (above(torzsszam, last)) break;
        if (below(torzsszam, first)) continue;
        const bool more = each(run, torzsszam, chosen);
        dolgozo.select();
        if (!more) break;
    }
    xb::setVar("spulfi", xb::Value(listWorkFile()));
    run.finish();
}

void issuerAndEmployee(ListRun& run, OpenTable& kparam, OpenTable& dolgozo, int firstRow) {
    auto trimmed = [](OpenTable& t, const char* f) { return t ? xb::rtrim(t.text(f)) : std::string(); };
    OpenTable& d = dolgozo;
    run.line(firstRow - xb::printChannel().prow(), 0,
             " Az igazolás kiállítójának neve   : " + xb::left(shared::cegnev.str(), 40));
    run.line(1, 0,
             "                     címe         : " + trimmed(kparam, "ccim") + " " + trimmed(kparam, "cutca") + " " +
                 trimmed(kparam, "cirsz") + " ");
    run.line(1, 0, "                     adószáma     : " + companyTaxNumberText());
    run.line(2, 0, "        A magánszemély neve       : " + xb::ltrim(trimmed(d, "titulus") + " " + d.text("nev")));
    run.line(1, 0, "                  azonosító jele  : " + xb::transform(xb::Value(d.text("adoszam")), "@R 99999999999"));
    run.line(1, 0, "                  címe            : " + d.text("irsz") + " " + d.text("lakhely"));
    run.line(1, 0, std::string(36, ' ') + trimmed(d, "utca") + " " + trimmed(d, "kozterjel") + " " + trimmed(d, "hazszam"));
}

}  // namespace quorvel::certificates
