// The certificate of the working-time allowance a father received on his child's birth: one
// employee, the days of his stored allowance items, and lines left for the signatures.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/certificates/certificate_tables.h"
#include "src/certificates/certificates.h"
#include "src/certificates/employee_list_frame.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/lookup/lookup.h"
#include "src/ui/netuse.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

using xb::Value;
using namespace employee_lists;

// The pay code of the father's allowance days.
const char* const kAllowanceCode = "119";

// The dash is a string, not a char, because it takes several bytes in UTF-8. It is therefore
// appended 133 times, and the rule's size() is larger than its 133 printed columns.
const std::string kRule = [] {
    std::string r;
    for (int i = 0; i < 133; ++i) r += "─";
    return r;
}();

// Turns an absolute row into the step that ListRun::line expects, measured from the channel's
// current row: with the head on row 5, a call for row 8 steps down 3. A second text for the same
// row gives 0 and goes through at. A smaller row would also land on the current line, so calls
// must come in ascending row order. The results of line and at are dropped here.
void put(ListRun& run, int row, int col, std::string_view text) {
    const int down = row - xb::printChannel().prow();
    if (down > 0)
        run.line(down, col, text);
    else
        run.at(col, text);
}

// Prints from the records on which k and d stand, so both must be positioned beforehand.
void certificate(ListRun& run, OpenTable& k, OpenTable& d, double days) {
    const std::string year = k.text("targyev");
    put(run, 3, 0, kRule);
    put(run, 4, 0, k.text("ceg1"));
    put(run, 4, 25, "Munkaidő kedveznény");
    put(run, 4, 60, "Dátum : " + dateText(xb::Date::today()));
    put(run, 5, 0, kRule);
    put(run, 8, 4, "Igazoljuk, hogy volt dolgozónk " + d.trimmed("nev"));
    put(run, 9, 4, "vér szerinti (vagy örökbefogadott) gyermeke születése miatt");
    put(run, 10, 4, "a következő munkaidő kedvezményven részesült:");
    put(run, 13, 4, "A dolgozó neve       : " + d.text("titulus") + d.text("nev"));
    put(run, 14, 4, "          törzsszáma : " + d.text("torzsszam"));
    put(run, 15, 4, "          adóazon.   : " + d.text("adoszam"));
    // The picture has room for two digits, so a total of 5 prints padded to two places.
    put(run, 18, 4, "A kedvezményezett napok száma: " + xb::transform(Value(days), "99") + ".");
    put(run, 21, 4, "A fenti igazolást volt dolgozónk kérésére adtuk ki.");
    // Only the year is filled in; the same line serves the employer's signature and, further down,
    // the employee's receipt.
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
    declareSelection(own, {{"wok", Value("N")},
                           {"wnap", Value(0.0)},
                           {"nlapszam", Value(1.0)},
                           {"wsorsz", Value(xb::alltrim(xb::str(shared::wsorszam.value())))},
                           {"spulfi", Value("")}});
    CompanyScope scope("APA_", "MIN");

    certificates::CertificateTables tables;
    if (!certificates::openCertificateTables(tables)) return;
    OpenTable &kparam = tables.kparam, &dolgozo = tables.dolgozo, &ber = tables.ber, &jar = tables.jar;
    // The employee offered first: the lowest number among the stored payroll results.
    const std::string first = firstAndLast(*jar, "torzsszam").first;
    // Declared only now because the offered number comes from jar, which has to be open first.
    declareSelection(own, {{"dg1", Value(first)}, {"wtorzs", Value(first)}});

    const bool go = parameterScreen(" Igazolás a munkaidő kedvezményröl ", [](xb::GetList& list) {
        labelledField(list, 6, 11, "Dolgozótól       (v):", "dg1", "@K")
            .when([] { return lookupCall("dghlpa"); })
            .valid([] { return lookupCall("dgvan1"); });
    });
    if (!go) return;
    xb::setVar("wok", Value("I"));

    dolgozo.select();
    dolgozo.order("dolgozo");
    // The items below are looked up by the number on the record reached here, so the days and the
    // printed name come from the same dolgozo record.
    dolgozo->seek(Value(readSelectionValues().employees.first));
    // Every allowance item of the employee, of every month and payment date, read under the
    // store's locks and released before the certificate prints.
    std::vector<RecordImage> items;
    if (!employeeItems(ber, jar, dolgozo.text("torzsszam"), items, kAllowanceCode)) {
        FileFoglalt();
        return;
    }
    // Items with nap 2 and 3 give 5. With no items the sum stays 0 and the certificate still
    // prints.
    double days = 0;
    for (const RecordImage& item : items) days += item.num("nap");
    xb::setVar("wnap", Value(days));
    dolgozo.select();

    ListRun run(listSetup(scope, [](int) { return pageHeader(1, "Alap|"); }));
    if (!run.pageBreak(-1)) return printingStopped(run);
    certificate(run, kparam, dolgozo, days);
    // Since put drops its results, a line that failed inside certificate is noticed only here,
    // before the list is finished.
    if (!run.ok()) return printingStopped(run);
    run.finish();
}

}  // namespace quorvel
