// The insurance-period certificate's collection run: cnyosz prepares the tables (the rows'
// re-creation, the relationship numbering), asks whether the earlier collection goes and
// which employees to collect, and jossz turns each one of the range who counts into his
// typed certificate rows; the check list ends the run.
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "platform/value/error.h"
#include "platform/value/value.h"
#include "src/certificates/certificates.h"
#include "src/certificates/employee_list_frame.h"
#include "src/certificates/insurance_period.h"
#include "src/certificates/insurance_period_rows.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

using insurance_period::kCollection;
using xb::Value;

// What stops the run when an employee's rows could not all be written.
constexpr const char* kWriteFailed = "A BIKE sorok írása nem sikerült: ";

// The tables of the run, open for its whole length.
struct CollectionRun {
    OpenTable kparam, dolgozo, dolgozo2, jar, ber, nye11, jogcim;
};

// "File foglalt." of the certificate rows, or nothing when the open has reported already.
void rowsBusy() {
    if (openFailureReported()) {
        FileFoglalt();
        return;
    }
    xb::keyboard().wait(insurance_period::kCollectionBusy);
}

// The frame of the run's screens: the region cleared and boxed, the title in CIAN.
void frame() {
    xb::Screen& s = scr();
    s.clear(5, 10, 22, 70);
    s.box(5, 10, 22, 70, frames::SIMA.str());
    s.say(5, 20, " BIKE   összesités ", colours::CIAN.str());
}

// Step 4: the tables in the run's order, the numbering between dolgozo and dolgozo2. False
// when the run ends here (a table busy, reported; or no dolgozo2, silently).
bool openTables(CollectionRun& r) {
    if (!(r.kparam = openTable("kparam", {.direct = true, .reportBusy = ""}))) return false;
    {
        OpenTable numbering = openTable("dolgozo", {.noIndexes = true, .reportBusy = ""});
        if (!numbering) return false;
        insurance_period::JV_sor(numbering);
    }
    // Personnel-number order first, name order second: the F6 pick list switches to it.
    if (!(r.dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""}))) return false;
    if (!xb::os::fileExists(insurance_period::companyDirectory() + "dolgozo2", ".dbf")) return false;
    if (!(r.dolgozo2 = openTable("dolgozo2", {.indexes = {"dolgozo2"}, .reportBusy = ""}))) return false;
    if (!(r.jar = openStoredPayroll("jar", {"jar"}, kSummaryStoreBusy))) return false;
    if (!(r.ber = openStoredPayroll("ber", {"ber"}, kSummaryStoreBusy))) return false;
    if (!(r.nye11 = insurance_period::openCertificateRows(kCollection))) {
        rowsBusy();
        return false;
    }
    if (!(r.jogcim = openTable("jogcim", {.indexes = {"jogcim"}, .reportBusy = ""}))) return false;
    return true;
}

// The skip rule: a blank pensioner flag, no insurance relationship code, or a leaving date in
// an earlier year than the target year (after 1990).
bool skipped(OpenTable& d, double targetYear) {
    const std::string nyugdijas = d.text("nyugdijas");
    if (nyugdijas.empty() || nyugdijas[0] == ' ') return true;
    if (xb::valNumber(d.text("amin_ny")) == 0) return true;
    const xb::Date kilepes = d.date("kilepes");
    const int year = kilepes.empty() ? 0 : kilepes.year();
    return year > 1990 && year < targetYear;
}

// Step 3: the employee's earlier rows marked deleted, found through the order on the personnel
// number, and his blank personal row appended and left current. The line "Ismét összesit "
// tells of an earlier personal row under his TAJ number.
void personalRow(CollectionRun& r) {
    OpenTable& n = r.nye11;
    xb::Table& t = *n;
    const std::string torzsszam = r.dolgozo.text("torzsszam");
    if (t.seek(Value(insurance_period::personalRowKey(r.dolgozo.text("taj"))))) {
        xb::Screen& s = scr();
        s.say(16, 11, std::string(55, ' '));
        s.say(16, 11, xb::alltrim(n.text("nev")) + " " + n.text("torzsszam") + " " + "Ismét összesit ");
    }
    n.order("nye012");
    std::vector<uint32_t> earlier;
    for (t.seek(Value(torzsszam)); !t.eof() && n.text("torzsszam") == torzsszam; t.skip()) earlier.push_back(t.recno());
    for (uint32_t rec : earlier) {
        t.goTo(rec);
        t.deleteRecord();
    }
    n.order("nye11");
    t.appendBlank();
}

// Step 4: the employer's values of every row header.
RowHeader employerValues(CollectionRun& r) {
    RowHeader h;
    h.wtargyev = r.kparam.text("targyev");
    h.wtb_torzs = xb::valNumber(r.kparam.text("ceg3")) > 100000000 ? std::string(" ") : shared::cegtbtorzsszam.str();
    const std::string tax = cadosz();
    if (xb::valNumber(tax) > 1e10) {
        h.wadoszam = tax;
        h.wadoazon = " ";
    } else {
        h.wadoazon = tax;
        h.wadoszam = " ";
    }
    return h;
}

// Step 5.2: the pensioner's certificate period proposed and asked; Esc keeps the values.
void pensionerForm(OpenTable& d) {
    xb::Screen& s = scr();
    s.clear(15, 11, 21, 60);
    s.say(15, 11, "Nyugdíjas dologozó: ");
    s.say(16, 15, d.text("torzsszam") + d.text("nev"));
    {
        xb::GetList list;
        labelledField(list, 18, 11, "Igazolás kezdete      : ", "nyug_ig_k");
        labelledField(list, 19, 11, "Igazolás vége         : ", "nyug_ig_v");
        labelledField(list, 20, 11, "Kezdő hónap munkanapok: ", "kezd_mnap", "99");
        labelledField(list, 21, 11, "Vége  hónap munkanapok: ", "vege_mnap", "99");
        xb::read(list);
    }
    s.clear(15, 11, 21, 60);
}

// One employee's rows, in the order of his path. Any failure on the way leaves his rows
// incomplete: the run stops naming him.
void collectEmployee(CollectionRun& r, const RowHeader& header, const EmployeePayroll& payroll) {
    OpenTable& d = r.dolgozo;
    const std::string torzsszam = d.text("torzsszam");
    try {
        r.nye11.select();
        personalRow(r);
        RowContext c{r.nye11, r.dolgozo, r.dolgozo2, r.kparam, header, payroll};
        const std::string nyugdijas = d.text("nyugdijas");
        if (!nyugdijas.starts_with('N')) {
            // Step 5: the pensioner's period, later of entry and 1 January, earlier of leaving
            // and 31 December.
            const int year = static_cast<int>(xb::valNumber(header.wtargyev));
            const xb::Date first = xb::Date::fromYmd(year > 0 ? year : 2022, 1, 1);
            const xb::Date last = xb::Date::fromYmd(year > 0 ? year : 2022, 12, 31);
            const xb::Date belepes = d.date("belepes"), kilepes = d.date("kilepes");
            xb::setVar("nyug_ig_k", Value(belepes > first ? belepes : first));
            xb::Date end = !kilepes.empty() && kilepes < last ? kilepes : last;
            xb::setVar("nyug_ig_v", Value(end));
            xb::setVar("kezd_mnap", Value(0.0));
            xb::setVar("vege_mnap", Value(0.0));
            pensionerForm(d);
            c.nyug_ig_k = varValue("nyug_ig_k").isDate() ? varValue("nyug_ig_k").date() : xb::Date();
            c.nyug_ig_v = varValue("nyug_ig_v").isDate() ? varValue("nyug_ig_v").date() : xb::Date();
            r.nye11.select();
            biztosit(c);
            lakcim(c);
            jogviszo(c);
            nyupetar(c);
            munidoNY(c);
            feorNY(c);
            fotevek(c, insurance_period::BIZTOSITOTT(nyugdijas, payroll));
            eutobbl(c);
            kedvmkor(c);
        } else if (d.text("amin_ny").starts_with("41")) {
            biztosit(c);
            lakcim(c);
            jogviszo(c);
            nyupetar(c);
            for (const PeriodPayItem& item : payroll.items)
                if (item.code.nyj.starts_with('I')) jarjov_m(c, item);
            tavollet(c);
        } else {
            biztosit(c);
            lakcim(c);
            jogviszo(c);
            nyupetar(c);
            jarjov(c);
            tavollet(c);
            munido(c);
            feor(c);
            fotevek(c, insurance_period::BIZTOSITOTT(nyugdijas, payroll));
            eutobbl(c);
            kedvmkor(c);
        }
        r.nye11->flush();
    } catch (const xb::Error& e) {
        if (e.message().starts_with(kWriteFailed)) throw;
        throw xb::Error(kWriteFailed + xb::rtrim(torzsszam) + ";" + e.message(), "jossz");
    }
}

// jossz: every employee of the filtered dolgozo from the top. A store in progress stops it
// before that employee's rows are touched; a row not written stops it naming the employee.
void jossz(CollectionRun& r) {
    xb::Routine routine("JOSSZ");
    xb::Private own;
    own.declare("nyug_ig_k", Value(xb::Date()));
    own.declare("nyug_ig_v", Value(xb::Date()));
    own.declare("kezd_mnap", Value(0.0));
    own.declare("vege_mnap", Value(0.0));
    OpenTable& d = r.dolgozo;
    const double targetYear = xb::valNumber(r.kparam.text("targyev"));
    PeriodPayCodes codes(r.jogcim);
    for (d->goTop(); !d->eof(); d->skip()) {
        if (skipped(d, targetYear)) continue;
        EmployeePayroll payroll;
        if (!readEmployeePayroll(r.ber, r.jar, codes, d.text("torzsszam"), payroll))
            throw xb::Error(kSummaryStoreBusy, "jossz");
        const RowHeader header = employerValues(r);
        collectEmployee(r, header, payroll);
        d.select();
    }
    d.select();
}

}  // namespace

void cnyosz() {
    xb::Routine routine("CNYOSZ");
    xb::Private own;
    own.declare("utvon", Value(xb::alltrim(shared::path.str()) + "\\nye11"));
    own.declare("dg1", Value(std::string()));
    own.declare("dg2", Value(std::string()));
    own.declare("wtorzs", Value(std::string()));
    own.declare("wok", Value(std::string("N")));

    xb::os::setDefaultDirectory(shared::path.str());
    if (!insurance_period::recreateFromTemplate()) {
        rowsBusy();
        return;
    }
    xb::os::setDefaultDirectory(shared::path.str());
    scr().setCursor(1);

    CollectionRun r;
    if (!openTables(r)) return;

    xb::Table& d = *r.dolgozo;
    r.dolgozo.order("dolgozo");
    d.goTop();
    const Value first(d.eof() ? std::string() : r.dolgozo.text("torzsszam"));
    xb::setVar("dg1", first);
    xb::setVar("wtorzs", first);
    d.goBottom();
    xb::setVar("dg2", Value(d.eof() ? std::string() : r.dolgozo.text("torzsszam")));
    d.goTop();

    frame();
    xb::setVar("wok", Value(std::string("N")));
    const bool clearEarlier =
        xb::keyboard().lastKey() != xb::K_ESC &&
        IgenNem(14, 35, "", " Kéri az korábbi összesités  ", " törlését ? ", "", colours::FZOLD.str());
    if (clearEarlier) xb::setVar("wok", Value(std::string("I")));
    if (clearEarlier) {
        r.nye11.select();
        r.nye11->zap();
        r.nye11->goTop();
    }

    r.dolgozo.select();
    const bool confirmed = parameterScreen(ParameterFrame{.bottom = 22, .title = " BIKE   összesités "},
                                           [](xb::GetList& list) {
                                               labelledRange(list,
                                                             {.row = 7,
                                                              .col = 11,
                                                              .from = "Dolgozótól       (v):",
                                                              .to = "      -ig        (v):",
                                                              .lookups = kEmployeeRange,
                                                              .picture = "@K"},
                                                             lookupCall);
                                           });
    xb::setVar("wok", Value(std::string(confirmed ? "I" : "N")));
    if (!confirmed) {
        xb::os::setDefaultDirectory(shared::path.str());
        return;
    }

    r.dolgozo.select();
    d.setFilter("torzsszam >= dg1 .and. torzsszam <= dg2");
    d.goTop();
    jossz(r);
    insurance_period::jellen(r.nye11, r.kparam);
    xb::os::setDefaultDirectory("");
}

}  // namespace quorvel
