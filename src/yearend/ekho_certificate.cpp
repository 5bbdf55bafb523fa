// The EKHO certificates EKHOIG: for a range of employees, one sheet (ekholi) for each employee
// whose "29E" items of the year add up to anything but 0, with the income, the EKHO deducted
// in its three columns, the months of entitlement and the income-tax part, to the printer or
// to the viewer.
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"
#include "src/yearend/employee_certificates.h"
#include "src/yearend/yearend.h"

namespace quorvel {

namespace {

using xb::Value;

constexpr const char* kRoutine = "EKHOIG";
const std::string kRule(80, '-');

struct EkhoRun {
    OpenTable kparam, dolgozo, ber;
};

// The employee's sums by pay code, from one walk over his items in the ber index.
struct EkhoSums {
    double e29E = 0, e40A = 0, e40B = 0, e40C = 0, e40D = 0, e40E = 0, e40F = 0, e40G = 0, e40J = 0;
    int jogho = 0;  // the number of "29E" items
};

EkhoSums employeeSums(OpenTable& ber, const std::string& torzsszam) {
    EkhoSums s;
    ber.select();
    for (bool found = ber->seek(Value(torzsszam)); found && !ber->eof() && ber.text("torzsszam") == torzsszam;
         ber->skip(1)) {
        const std::string jc = xb::padr(ber.text("jogcim"), 3).substr(0, 3);
        const double v = ber.num("osszeg");
        if (jc == "29E") {
            s.e29E += v;
            ++s.jogho;
        } else if (jc == "40A") {
            s.e40A += v;
        } else if (jc == "40B") {
            s.e40B += v;
        } else if (jc == "40C") {
            s.e40C += v;
        } else if (jc == "40D") {
            s.e40D += v;
        } else if (jc == "40E") {
            s.e40E += v;
        } else if (jc == "40F") {
            s.e40F += v;
        } else if (jc == "40G") {
            s.e40G += v;
        } else if (jc == "40J") {
            s.e40J += v;
        }
    }
    return s;
}

std::string amount(double v, const char* picture = "999999999") { return xb::transform(Value(v), picture); }

// The sheet's output positions: an absolute print row (a row above the current one starts a
// new page), and further text on the same row.
struct Sheet {
    ListRun& run;
    bool at(int row, int col, std::string_view text) { return run.line(row - xb::printChannel().prow(), col, text); }
    bool same(int col, std::string_view text) { return run.at(col, text); }
};

// ekholi: one certificate, dolgozo on the employee.
bool ekholi(EkhoRun& r, const EkhoSums& s, ListRun& run) {
    Sheet p{run};
    OpenTable& d = r.dolgozo;
    const double others = s.e40B + s.e40C + s.e40D + s.e40E + s.e40F + s.e40G;
    const double col15 = others > 0 ? s.e40A + others : 0;
    const double col95 = others == 0 ? s.e40A : 0;

    p.at(1, 36, "Igazolás");
    p.at(2, 10, "  a magánszemély részére a 2022 adóévben az egyszerűsített");
    p.at(3, 10, "közteherviselési szerint adózott bevételekről, levont adóról");
    p.at(4, 10, "      a magánszemély által vállalt kötelezettségről");
    certificates::issuerAndEmployee(run, r.kparam, d, 8);
    p.at(16, 0, "        FEOR száma                : " + d.text("FEOR"));
    p.at(18, 0, kRule);
    p.at(20, 0, "    Az EKHO alapján adózott   ");
    p.same(45, "Bevétel  A kifizető által lev. EKHO");
    p.at(21, 0, kRule);
    p.at(22, 0, "    bevételek és adója    ");
    p.same(45, "             15%    11,1%     9,5%");
    p.at(25, 0, "    EKHO-s munkaviszonybólszármazó   ");
    p.at(26, 0, "    bevétel és levont adója          ");
    p.same(43, amount(s.e29E));
    p.same(52, amount(col15));
    p.same(61, amount(s.e40J));
    p.same(70, amount(col95));
    p.at(27, 0, "       Jogosultsági hónapok száma:" + amount(s.jogho, "99"));
    p.at(28, 0, kRule);
    p.at(30, 0, "       A levont adóból 9,5% az SZJA összege:" + amount(s.e40A + s.e40D, "99999999"));
    p.at(31, 0, kRule);
    p.at(36, 0, "    Az igazolást az EKHO-ról szóló 2005. évi CXX törvény 13.§ (6)");
    p.at(37, 0, "    bekezdése alapján állítottuk ki.");
    p.at(42, 2, "   .................202.. ........... hó .... nap.    .....................");
    return p.at(43, 2, "                                                        cégszerű aláírása");
}

}  // namespace

void EKHOIG() {
    xb::Routine frame(kRoutine);
    xb::tableSettings().deletedHidden = true;
    EkhoRun r;
    xb::Private vars;
    if (!certificates::openTables(vars, r.kparam, r.dolgozo, r.ber)) return;
    vars.declare("wok", Value("N"));
    vars.declare("e29E", Value(0.0));
    vars.declare("wsorsz", Value(""));
    vars.declare("spulfi", Value(""));
    r.ber->goTop();

    if (!certificates::rangeScreen()) return;
    certificates::certifyEachEmployee(
        r.dolgozo, {.pdfName = "EkHoIG", .printMode = "MAX", .startStyle = "Alap|", .autoBreak = false},
        [&r](ListRun& run, const std::string& torzsszam, const SelectionValues&) {
            const EkhoSums s = employeeSums(r.ber, torzsszam);
            xb::setVar("e29E", Value(s.e29E));
            r.dolgozo.select();
            return s.e29E == 0 || ekholi(r, s, run);
        });
}

}  // namespace quorvel
