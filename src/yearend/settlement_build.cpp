// The settlement sheets M29 built from the annual certificate: for every employee of a range
// whose declaration leaves the assessment to the employer, the certificate's cells copied into
// his sheet with its sums, differences and two taxes.
#include "src/yearend/settlement_build.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/colours.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/yesno.h"
#include "src/yearend/certificate_table.h"
#include "src/yearend/yearend.h"

namespace quorvel {

namespace settlement {

// The writes in their order. Three mappings follow the certificate as it is built: its row 18
// is the total of its rows 1 to 17, which row 24 would count a second time, so the sheet's row
// 18 is its own rows 12, 13 and 17, as the computation has it; row 105 carries the tax the
// certificate's allowances and its exempt income under 25 (row 612) took off (the tax of the
// sheet less the certificate's s651b, which leaves both out), so that the sheet owes what the
// certificate says; and the tax withheld is the certificate's
// s652b, the cell its build writes, not s55d, which none writes.
const std::vector<SheetWrite>& sheetWrites() {
    using O = SheetWrite::Op;
    static const std::vector<SheetWrite> kWrites = {
        {"torzsszam", O::Employee, {"torzsszam"}},
        {"adoszam", O::Employee, {"adoszam"}},
        {"nev", O::Employee, {"nev"}},
        {"jelleg", O::Text, {"E"}},
        {"s0a", O::Copy, {"s0a"}},
        {"s1d", O::Copy, {"s1d"}},
        {"s2b", O::Copy, {"s2b"}},
        {"s2c", O::Copy, {"s2c"}},
        {"s2d", O::Copy, {"s2d"}},
        {"s3b", O::Copy, {"s3b"}},
        {"s3c", O::Copy, {"s3c"}},
        {"s3d", O::Copy, {"s3d"}},
        {"s4d", O::Copy, {"s4d"}},
        {"s5d", O::Copy, {"s5d"}},
        {"s6b", O::Copy, {"s6b"}},
        {"s6c", O::Copy, {"s6c"}},
        {"s6d", O::Copy, {"s6d"}},
        {"s9d", O::Scaled, {"s9b"}, 0.9},
        {"s9b", O::Copy, {"s9b"}},
        {"s18d", O::Sum, {"s12b", "s13b", "s17b"}},
        {"s20b", O::Copy, {"s20b"}},
        {"s20c", O::Copy, {"s20c"}},
        {"s20d", O::Copy, {"s20d"}},
        {"s21d", O::Copy, {"s21d"}},
        {"s24d", O::Sum, {"s1d", "s2d", "s3d", "s4d", "s5d", "s6d", "s9d", "s18d", "s20d", "s21d"}},
        {"s24a", O::Sum, {"s1d", "s2d", "s3d", "s4d"}},
        {"s26c", O::Tax, {"s24d"}},
        {"s29a", O::Copy, {"s29a"}},
        {"s29b", O::Copy, {"s29b"}},
        {"s30b", O::Tax, {"s18d"}},
        {"s32c", O::Sum, {"s29b", "s30b"}},
        {"s33c", O::Difference, {"s26c", "s32c"}},
        {"s81d", O::Copy, {"s81b"}},
        {"s105d", O::AboveCertificate, {"s33c", "s651b"}},
        {"s84d", O::Sum, {"s82b", "s83b"}},
        {"s103c", O::Sum, {"s89c", "s95c", "s96c", "s97c", "s98c", "s99c", "s100c", "s101c"}},
        {"s104d", O::Sum, {"s103c"}},
        {"s106d", O::Sum, {"s81d", "s84d", "s104d", "s105d"}},
        {"s34c", O::Sum, {"s106d"}},
        {"s35c", O::PositiveDifference, {"s33c", "s34c"}},
        {"s164b", O::Copy, {"s164a"}},
        {"s165b", O::Copy, {"s165a"}},
        {"s166b", O::Copy, {"s166a"}},
        {"s167b", O::Copy, {"s167a"}},
        {"s168b", O::Copy, {"s168a"}},
        {"s169b", O::Copy, {"s169a"}},
        {"s177b", O::Copy, {"s177a"}},
        {"s164c", O::Copy, {"s164c"}},
        {"s165c", O::Copy, {"s165c"}},
        {"s166c", O::Copy, {"s166c"}},
        {"s167c", O::Copy, {"s167c"}},
        {"s168c", O::Copy, {"s168c"}},
        {"s169c", O::Copy, {"s169c"}},
        {"s177c", O::Copy, {"s177c"}},
        {"s184b", O::Sum, {"s164b", "s165b", "s166b", "s167b", "s168b", "s169b", "s177b"}},
        {"s184c", O::Sum, {"s164c", "s165c", "s166c", "s167c", "s168c", "s169c", "s177c"}},
        {"s185b", O::Sum, {"s184b"}},
        {"s185c", O::Sum, {"s184c"}},
        {"s51c", O::Sum, {"s35c", "s185c"}},
        {"s55b", O::Copy, {"s652b"}},
        {"s57b", O::Copy, {"s184c"}},
        {"s66c", O::Sum, {"s55b", "s56b", "s57b"}},
        {"s42c", O::Copy, {"s42b"}},
        {"s43b", O::ScaledRounded, {"s43b"}, 0.25},
        {"s43c", O::Copy, {"s43b"}},
        {"s651c", O::Copy, {"s651b"}},
        {"s652c", O::Copy, {"s652b"}},
        {"s653c", O::Copy, {"s653b"}},
        {"s244c", O::Copy, {"s244b"}},
    };
    return kWrites;
}

namespace {

double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

void writeSheet(RecordView& sheet, RecordView& certificate, RecordView& employee) {
    using O = SheetWrite::Op;
    for (const SheetWrite& w : sheetWrites()) {
        const auto arg = [&](size_t i) { return std::string_view(w.from[i]); };
        switch (w.op) {
            case O::Employee:
                sheet.set(w.field, employee.value(arg(0)));
                break;
            case O::Text:
                sheet.setText(w.field, arg(0));
                break;
            case O::Copy:
                sheet.set(w.field, certificate.value(arg(0)));
                break;
            case O::Scaled:
                sheet.setNum(w.field, certificate.num(arg(0)) * w.factor);
                break;
            case O::ScaledRounded:
                sheet.setNum(w.field, roundHalfAway(certificate.num(arg(0)) * w.factor));
                break;
            case O::Sum: {
                double sum = 0;
                for (const char* f : w.from) sum += sheet.num(f);
                sheet.setNum(w.field, sum);
                break;
            }
            case O::Difference:
                sheet.setNum(w.field, sheet.num(arg(0)) - sheet.num(arg(1)));
                break;
            case O::PositiveDifference:
                sheet.setNum(w.field, std::max(0.0, sheet.num(arg(0)) - sheet.num(arg(1))));
                break;
            case O::AboveCertificate:
                sheet.setNum(w.field, std::max(0.0, sheet.num(arg(0)) - certificate.num(arg(1))));
                break;
            case O::Tax:
                sheet.setNum(w.field, adotab(sheet.num(arg(0))));
                break;
        }
    }
}

}  // namespace settlement

namespace {

using xb::Value;

constexpr std::string_view kOperation = "settlement_build";

// The range dialog; Esc does not end the build.
void rangeDialog() {
    parameterScreen(ParameterFrame{.bottom = 22, .title = " M29 másolás ", .question = ""}, [](xb::GetList& list) {
        labelledRange(list,
                      {.row = 8, .from = "Dolgozótól       (v):", .to = "      -ig        (v):",
                       .lookups = kEmployeeRange, .picture = "@K"},
                      lookupCall);
    });
    xb::keyboard().setKey(xb::K_F6, {});
}

// The question; a filled table is warned of first, and then Enter alone answers no.
bool confirmed(double sheets) {
    const std::string green = colours::FZOLD.str();
    bool yes;
    if (sheets > 0) {
        xb::Screen& s = xb::screen();
        const std::string cian = colours::CIAN.str();
        s.box(10, 11, 15, 69, frames::SIMA.str(), cian);
        s.say(11, 12, "     Az összesítéssel a most összesítendő dolgozók       ", cian);
        s.say(12, 12, "     adatai törlődnek az M29 táblából.                   ", cian);
        s.say(13, 12, "         Ha meggondolta magát, akkor válassza NEM-et.    ", cian);
        s.say(14, 12, "         Összesítéshez válassza az IGEN-t.               ", cian);
        xb::keyboard().inkey(10);
        yes = IgenNem3(15, 35, "", " összesit     ?     ", "", "", green);
        if (!yes) Uzenet("Ön a NEM választ adta");
    } else {
        yes = IgenNem(15, 35, "", " összesit     ?     ", "", "", green);
    }
    return yes && xb::keyboard().lastKey() != xb::K_ESC;
}

}  // namespace

void bemas29() {
    xb::Routine frame("BEMAS29");
    xb::Private own;
    for (const char* name : {"dg1", "dg2", "elso", "utol"}) own.declare(name, Value(""));
    own.declare("wtorzs", Value(std::string(11, ' ')));
    own.declare("wok", Value("N"));
    xb::screen().setCursor(1);

    const std::string company = shared::path.str();
    for (const char* table : {"nyilat", "m29", "m293"})
        xb::os::copyFileIfMissing(std::string(".\\") + table + ".dbf", company + "\\" + table + ".dbf");

    const OpenOptions held{.exclusive = true, .operation = std::string(kOperation), .reportBusy = ""};
    // No payroll store is to wait on this screen: ber and jogcim, which the build opens and
    // indexes but never reads, are let go before the range is asked.
    {
        OpenTable ber = openStoredPayrollAs("ber", held, kSummaryStoreBusy);
        if (!ber) return;
    }
    OpenTable dolgozo = openTable("dolgozo", {.exclusive = true, .indexes = {"dolgozon"}, .operation = std::string(kOperation), .reportBusy = ""});
    if (!dolgozo) return;
    xb::Table& dt = *dolgozo;
    dt.goTop();
    xb::setVar("dg1", dt.get("torzsszam"));
    xb::setVar("elso", dt.get("torzsszam"));
    dt.goBottom();
    xb::setVar("dg2", dt.get("torzsszam"));
    xb::setVar("utol", dt.get("torzsszam"));
    dt.goTop();
    OpenTable nyilat = openTable("nyilat", {.exclusive = true, .noIndexes = true, .reportBusy = ""});
    if (!nyilat) return;
    {
        OpenTable jogcim = openTable("jogcim", held);
        if (!jogcim) return;
    }
    OpenTable m29 = openTable("m29", held);
    if (!m29) return;
    m29->pack();
    OpenTable m30 = openTable("m30", held);
    if (!m30) return;
    m30->goTop();

    rangeDialog();
    m29.select();
    xb::setVar("wok", Value(confirmed(static_cast<double>(m29->recCount())) ? "I" : "N"));
    m30.select();

    const SelectionValues sel = readSelectionValues();
    const std::string &dg1 = sel.employees.first, &dg2 = sel.employees.last;
    if (sel.confirmed() && dg1 == varText("elso") && dg2 == varText("utol")) {
        // The whole range: the sheets start afresh from the empty template.
        if (!certificate::replaceWithEmptyTemplate(m29, "m29")) return;
        m29 = openTable("m29", held);
        if (!m29) return;
    }
    nyilat.select();
    xb::Table& decl = *nyilat;
    decl.setFilter("onadozo = 'N'");
    decl.goTop();
    if (sel.confirmed()) {
        int missing = 0;
        for (; !decl.eof(); decl.skip()) {
            const std::string number = nyilat.text("torzsszam");
            if (!m30->seek(Value(number))) continue;
            const std::string person = m30.text("torzsszam");
            if (person < dg1 || person > dg2) continue;
            if (!dt.seek(Value(person))) {
                // A sheet without the employee's name, tax number and personnel number would be
                // reported to the authority as it stands.
                ++missing;
                continue;
            }
            if (!m29->seek(Value(person)) && !m29->appendBlank())
                throw xb::Error("Az M29 tábla bővítése nem sikerült!", "bemas29");
            settlement::writeSheet(m29, m30, dolgozo);
            nyilat.select();
        }
        if (missing > 0) Uzenet(std::to_string(missing) + " dolgozó kimaradt: nincs a dolgozói törzsben");
    }
    xb::tableSettings().deletedHidden = true;
}

}  // namespace quorvel
