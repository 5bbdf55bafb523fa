// The certificate build run: the company's m30 made current, the employee range asked for,
// the pay codes' certificate rows optionally taken from the reference list, and the range's
// certificates rebuilt from the year's pay items, payroll results and brought-in allowance.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/left_out_codes.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"
#include "src/yearend/certificate_table.h"
#include "src/yearend/yearend.h"

namespace quorvel {

using xb::Value;

namespace {

using certificate::monthCell;

constexpr int kMonths = 12;

// A pay code as the accumulation reads it: the cell its items go to (its field position in
// m30, -1 for none) and whether it counts into CHOZOTT.
struct PayCode {
    int cell = -1;
    bool broughtIn = false;  // "66B" to "66D"
    bool taxedWithoutRow = false;  // szja "I" and no certificate row: its items reach no cell
};

// The employee the walk of the pay items or the results stands on, looked up once per
// personnel number.
struct Employee {
    std::string torzsszam;
    bool selected = false;
    std::string adoszam, amin, csjk, ebj2;
    uint32_t certificate = 0;  // the m30 record of its tax identifier, 0 for none
};

// The m30 cells the run computes, read and written by name through the table's record view.
struct Cells : certificate::CertificateCells {
    explicit Cells(RecordView& m) : t(m) {}
    double get(const std::string& name) override { return t.num(name); }
    // Stores the value with the field's two decimals; the next read gives what was stored.
    void set(const std::string& name, double v) override { t.setNum(name, v); }
    void add(const std::string& name, double v) { set(name, get(name) + v); }
    RecordView& t;
};

// Everything the build works on.
struct BuildRun {
    OpenTable ber, jar, jogcim, hozcsjk, dolgozo, m30;
    std::string dg1, dg2;
    // The taxable pay codes whose items of the year reached no cell for want of a row.
    std::set<std::string> taxedWithoutRow;
};

std::string var(const char* name) { return xb::getVar(name).str(); }

// Texts compare as many characters as the right-hand text has.
bool beginsWith(const std::string& s, std::string_view with) { return s.compare(0, with.size(), with) == 0; }

void waitForKey(const std::string& message) {
    xb::Screen& s = scr();
    const std::string image = s.save();
    Muvelet(message, colours::PIROS.orEmpty());
    xb::keyboard().inkey(0);
    s.restore(image);
}

bool inRange(const BuildRun& r, const std::string& torzsszam) { return torzsszam >= r.dg1 && torzsszam <= r.dg2; }

// The selection of the employees whose items and results count: the range, and what every
// certificate counts.
bool selected(const BuildRun& r, RecordView& d) {
    return inRange(r, d.text("torzsszam")) && certificate::countsOnCertificate(d);
}

// The certificate record of a tax identifier among the range's visible records; 0 for none.
uint32_t certificateOf(BuildRun& r, const std::string& adoszam) {
    return r.m30->seek(Value(adoszam), false) ? r.m30->recno() : 0;
}

// The employee of a personnel number, read when the walk reaches a new one.
void lookUp(BuildRun& r, Employee& e, const std::string& torzsszam) {
    if (e.torzsszam == torzsszam && !e.torzsszam.empty()) return;
    e = Employee{};
    e.torzsszam = torzsszam;
    if (!r.dolgozo->seek(Value(torzsszam), false) || !selected(r, r.dolgozo)) return;
    e.selected = true;
    e.adoszam = r.dolgozo.text("adoszam");
    e.amin = r.dolgozo.text("amin");
    e.csjk = r.dolgozo.text("csjk");
    e.ebj2 = r.dolgozo.text("ebj2");
    e.certificate = certificateOf(r, e.adoszam);
}

// A walk over a table in personnel-number order, from the range's first number to its last.
template <class Body>
void walkRange(BuildRun& r, OpenTable& t, Body body) {
    for (t->seek(Value(r.dg1), true); !t->eof() && t.text("torzsszam") <= r.dg2; t->skip()) body();
}

// Step 1: the pay codes' rows and columns checked, and each one's cell resolved once.
std::unordered_map<std::string, PayCode> checkPayCodes(BuildRun& r) {
    std::unordered_map<std::string, PayCode> codes;
    RecordView& j = r.jogcim;
    for (j->goTop(); !j->eof(); j->skip()) {
        const std::string code = j.text("jogcim");
        const double row = j.num("adoelsz1"), column = j.num("adoelsz2");
        PayCode pc;
        pc.broughtIn = code >= "66B" && code.compare(0, 3, "66D") <= 0;
        pc.taxedWithoutRow = row < 1 && beginsWith(j.text("szja"), "I");
        std::string message;
        if (row >= 1) {
            const std::string cell = certificate::cellName(row, column);
            pc.cell = r.m30->fieldPos(cell);
            if (pc.cell < 0) message = certificate::missingCellMessage(code, row, cell);
        }
        if (message.empty() && !certificate::admissible(row, column))
            message = certificate::inadmissibleMessage(code, row);
        if (!message.empty()) waitForKey(message);
        codes[code] = pc;
    }
    return codes;
}

// Step 2: the range's certificates marked deleted.
void removeRange(BuildRun& r) {
    xb::Table& m = *r.m30;
    for (m.goTop(); !m.eof(); m.skip()) m.deleteRecord();
}

// Whether the employee brought data of an earlier employer of the year, as the brought-in
// data screen stores them: an item without a payment date, or a month of the brought-in
// family contribution allowance, with an amount. A payroll item's code says nothing of it:
// the net pay's transfer and the union fee sort above "600" too.
bool broughtIn(BuildRun& r, const std::string& torzsszam) {
    const Value key(torzsszam);
    RecordView& b = r.ber;
    for (bool on = b->seek(key, false); on; on = b->skipInKey(key))
        if (b.date("kida").empty() && b.num("osszeg") != 0) return true;
    RecordView& h = r.hozcsjk;
    for (int month = 1; month <= kMonths; ++month)
        if (h->seek(Value(torzsszam + xb::str(month, 2, 0)), false) &&
            (h.num("jalap") != 0 || h.num("jarul") != 0 || h.num("erv") != 0))
            return true;
    return false;
}

// Step 4: one record per tax identifier of the selected employees, with the row-0 mark.
void makeRecords(BuildRun& r) {
    RecordView& d = r.dolgozo;
    RecordView& m = r.m30;
    for (d->seek(Value(r.dg1), true); !d->eof() && d.text("torzsszam") <= r.dg2; d->skip()) {
        if (!selected(r, d)) continue;
        const std::string adoszam = d.text("adoszam");
        if (!m->seek(Value(adoszam), false)) m->appendBlank();
        m.setText("torzsszam", d.text("torzsszam"));
        m.setText("adoszam", adoszam);
        m.setText("nev", d.text("nev"));
        m.setText("mhely", d.text("mhely"));
        // A record another employee of the tax identifier marked keeps the mark.
        if (!beginsWith(m.text("s0a"), "I")) m.setText("s0a", broughtIn(r, d.text("torzsszam")) ? "I" : "N");
    }
}

// Step 5: every pay item of the range into the cell its pay code names.
void addPayItems(BuildRun& r, const std::unordered_map<std::string, PayCode>& codes, Cells& cells) {
    RecordView& b = r.ber;
    Employee e;
    walkRange(r, r.ber, [&] {
        lookUp(r, e, b.text("torzsszam"));
        if (!e.selected || e.certificate == 0) return;
        r.m30->goTo(e.certificate);
        const std::string code = b.text("jogcim");
        const auto it = codes.find(code);
        const PayCode pc = it == codes.end() ? PayCode{} : it->second;
        const double osszeg = b.num("osszeg");
        if (pc.cell >= 0) cells.t->put(pc.cell, Value(cells.t->get(pc.cell).num() + osszeg));
        if (pc.taxedWithoutRow) r.taxedWithoutRow.insert(xb::rtrim(code));
        if (pc.broughtIn) cells.add("CHOZOTT", osszeg);
        const int month = static_cast<int>(xb::val(b.text("honap")).num());
        if (e.amin.find_first_of("678") == 0 && b.num("szja100") == 0 && month >= 1 && month <= kMonths &&
            code != "154" && code != "157")
            cells.add(monthCell(month, 'a'), b.num("szjaalap"));
    });
}

// Step 6: the payroll results of the range into their cells and the monthly table.
void addResults(BuildRun& r, Cells& cells) {
    RecordView& j = r.jar;
    Employee e;
    walkRange(r, r.jar, [&] {
        lookUp(r, e, j.text("torzsszam"));
        if (!e.selected) return;
        if (e.certificate == 0) {
            waitForKey(j.text("torzsszam"));
            return;
        }
        r.m30->goTo(e.certificate);
        cells.add("S55B", j.num("szak"));
        cells.add("S65D", j.num("szja"));
        cells.add("S65D", j.num("linado"));
        if (!beginsWith(j.text("nev"), " ")) {
            // What the payments used of the family allowance: each payment's csalkedv is what
            // was still available to it, so a second payment of a month would count it again.
            cells.add("S610B", j.num("csak") + j.num("csjk"));
            cells.add("S611B", j.num("ehazkedv"));
        }
        cells.add("S45B", j.num("fogykedv"));
        cells.add(std::string(certificate::kExemptUnder25), j.num("ak_25"));
        const int month = static_cast<int>(xb::val(j.text("honap")).num());
        if ((j.num("csalkedv") >= 0 || beginsWith(e.csjk, "I")) && month >= 1 && month <= kMonths) {
            const double jarszor = beginsWith(e.ebj2, "I") ? 0.17 : 0.14;
            // The contribution the family allowance took off: the year's rules keep it in the
            // health-service contribution, computed and paid.
            const double reduction = j.num("szamtb_mv") - j.num("tb_mv");
            const std::string a = monthCell(month, 'a'), b = monthCell(month, 'b'), c = monthCell(month, 'c');
            if (!e.amin.empty() && e.amin.find_first_of("678") == 0) {
                cells.set(b, cells.get(a) * jarszor);
            } else {
                cells.add(a, j.num("tb_mv_a"));
                cells.add(b, j.num("szamtb_mv"));
            }
            cells.add(c, reduction);
        }
    });
}

// Step 8: the marks, the layout mark and the brought-in allowance of one record.
void markRecord(BuildRun& r, Cells& c) {
    RecordView& m = r.m30;
    const std::string torzsszam = m.text("torzsszam");
    const bool found = r.dolgozo->seek(Value(torzsszam), false);
    const std::string allampolg = found ? r.dolgozo.text("allampolg") : std::string();
    double ekho = 0;
    const Value key(torzsszam);
    RecordView& b = r.ber;
    for (bool on = b->seek(key, false); on; on = b->skipInKey(key))
        if (b.text("jogcim") == "29E") ekho += b.num("osszeg");
    if (certificate::cellsCallForMark(c) || !beginsWith(allampolg, "HU") || ekho > 0) m.setText("s655a", "X");
    if (xb::alltrim(m.text("s655a")).empty()) m.setText("s655b", "X");
    m.setText("snyil", "....");
    RecordView& h = r.hozcsjk;
    for (int month = 1; month <= kMonths; ++month) {
        if (!h->seek(Value(torzsszam + xb::str(month, 2, 0)), false)) continue;
        c.add(monthCell(month, 'a'), h.num("jalap"));
        c.add(monthCell(month, 'b'), h.num("jarul"));
        c.add(monthCell(month, 'c'), h.num("erv"));
    }
}

// bemasol: the range's certificates rebuilt, the steps as whole passes in their order.
void bemasol(BuildRun& r) {
    const auto codes = checkPayCodes(r);  // 1
    removeRange(r);                       // 2
    // 3: the selection is tested employee by employee (selected()).
    makeRecords(r);  // 4
    Cells cells(r.m30);
    addPayItems(r, codes, cells);  // 5
    addResults(r, cells);          // 6
    xb::Table& m = *r.m30;
    for (m.goTop(); !m.eof(); m.skip()) certificate::deriveCells(cells, certificate::CellsFrom::Collected);  // 7
    for (m.goTop(); !m.eof(); m.skip()) markRecord(r, cells);                                                 // 8
    m.clearFilter();  // 9
    m.commit();
    r.jar.select();
}

// The taxable pay codes the certificates left out, named in a box that blocks nothing, with
// where their row is set; a list too long for the box is shown whole as a list of its own.
void taxedWithoutRowNotice(const std::set<std::string>& codes) {
    const auto whole = leftOutCodesNotice({.intro = "A következő jogcímek adóköteles összege nem került az igazolásba",
                                           .head = "(igazolási sor 0): ",
                                           .listTitle = "Igazolási sor nélküli adóköteles jogcímek:"},
                                          codes);
    if (codes.empty()) return;
    const char* const where = "Az igazolási sor és oszlop a jogcím Adoelsz sor/oszl mezője:";
    const char* const screen = "1. Törzskezelés / 7. Jogcimek definiálása menüpont";
    Uzenet(std::string(where) + ";" + screen, colours::PIROS.str());
    if (whole.empty()) return;
    ListRun run({.pdfName = "M30_list", .rowLimit = 60});
    if (!run.ok()) return;
    for (const auto& line : whole)
        if (!run.line(1, 0, line)) return;
    if (run.line(2, 0, where) && run.line(1, 0, screen)) run.finish();
}

// Step 3: each table exclusively with its order on the personnel number or the code.
bool openPayrollTables(BuildRun& r) {
    return (r.ber = openStoredPayrollAs("ber", {.exclusive = true, .indexes = {"ber"}, .reportBusy = ""}, kSummaryStoreBusy)) &&
           (r.jar = openStoredPayrollAs("jar", {.exclusive = true, .indexes = {"jar"}, .reportBusy = ""}, kSummaryStoreBusy)) &&
           (r.jogcim = openTable("jogcim", {.exclusive = true, .indexes = {"jogcim"}, .reportBusy = ""}));
}

// The reference list of the certificate rows: the company's copy when it holds one, else the
// year directory's; read shared, in code order in memory, never written.
struct ReferenceRow {
    std::string jogcim;
    double adoelsz1 = 0, adoelsz2 = 0;
};
bool readReferenceList(std::vector<ReferenceRow>& rows) {
    const bool own = xb::os::fileExists(xb::alltrim(shared::path.str()) + "\\jc_2020", ".dbf");
    OpenTable t = own ? openTable("jc_2020", {.noIndexes = true, .reportBusy = ""})
                      : openTemplate("jc_2020", {.reportBusy = ""});
    if (!t) return false;
    for (t->goTop(); !t->eof(); t->skip()) {
        if (t->deleted()) continue;
        rows.push_back({t.text("jogcim"), t.num("adoelsz1"), t.num("adoelsz2")});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.jogcim < b.jogcim; });
    return true;
}

// Step 7 on "Igen": every listed pay code takes the list's row and column.
void takeReferenceRows(BuildRun& r, const std::vector<ReferenceRow>& rows) {
    RecordView& j = r.jogcim;
    for (const ReferenceRow& row : rows) {
        if (!j->seek(Value(row.jogcim), false)) continue;
        j.setNum("adoelsz1", row.adoelsz1);
        j.setNum("adoelsz2", row.adoelsz2);
    }
    j->commit();
}

// Step 6: the range dialog on the employee lookups; the questions follow it whether or not it
// was left with Esc.
void rangeDialog(BuildRun& r) {
    r.dolgozo.select();
    parameterScreen(ParameterFrame{.bottom = 12, .question = ""}, [](xb::GetList& list) {
        labelledRange(list,
                      {.row = 8, .from = "Dolgozótól (\x19):", .to = "      -ig  (\x19):",
                       .lookups = kEmployeeRange, .picture = "@K"},
                      lookupCall);
    });
    r.dolgozo->goTop();
}

}  // namespace

void bemas() {
    xb::Routine frame("BEMAS");
    xb::Private own;
    own.declare("wtorzs", Value(std::string(11, ' ')));
    own.declare("dg1", Value(std::string()));
    own.declare("dg2", Value(std::string()));
    // 1
    xb::tableSettings().deletedHidden = true;
    xb::entrySettings().confirm = true;
    scr().setCursor(1);
    const std::string path = xb::alltrim(shared::path.str());
    if (!certificate::renewCertificateTable(path, certificate::Renewal::IfMissing)) return;
    DefaultDirectory dir(path);  // 2
    BuildRun r;
    // 3: a payment store a crash left is completed before the payroll is read.
    if (!openPayrollTables(r)) return;
    std::vector<ReferenceRow> reference;
    if (!readReferenceList(reference)) return;
    r.hozcsjk = openTable("hozcsjk", {.exclusive = true, .indexes = {"hozcsjk"}, .reportBusy = ""});
    if (!r.hozcsjk) return;
    r.dolgozo = openTable("dolgozo", {.exclusive = true, .indexes = {"dolgozo"}, .reportBusy = ""});
    if (!r.dolgozo) return;
    // 4
    r.dolgozo->goTop();
    const std::string first = r.dolgozo.text("torzsszam");
    r.dolgozo->goBottom();
    const std::string last = r.dolgozo.text("torzsszam");
    r.dolgozo->goTop();
    xb::setVar("dg1", Value(first));
    xb::setVar("dg2", Value(last));
    // 5: the layout tested before the index is built, since an older layout may lack its key.
    if (!certificate::renewCertificateTable(path, certificate::Renewal::IfOutdated)) return;
    r.m30 = certificate::openCertificates(certificate::kBuildOrder, {.exclusive = true, .reportBusy = ""});
    if (!r.m30) return;
    // 6
    const std::string wdg1 = first, wdg2 = last;
    rangeDialog(r);
    bool wok = false;
    // 7
    if (IgenNem(14, 35, " Kéri a jogcimek összesitési kódjainak ", " automatikus beállitását ?             ",
                " (Ellenörizze a beállitásokat!)        ", "", colours::FZOLD.orEmpty())) {
        wok = true;
        takeReferenceRows(r, reference);
    }
    // 8
    wok = false;
    xb::keyboard().setKey(xb::K_DOWN, {});
    xb::keyboard().setKey(xb::K_F6, {});
    if (xb::keyboard().lastKey() != xb::K_ESC)
        wok = IgenNem(14, 35, "", " összesit     ?     ", "", "", colours::FZOLD.orEmpty());
    r.dg1 = var("dg1");
    r.dg2 = var("dg2");
    // 9
    if (wok && r.dg1 == wdg1 && r.dg2 == wdg2) {
        if (!certificate::renewCertificateTable(path, certificate::Renewal::Always, &r.m30)) return;
    }
    // 10
    r.m30 = OpenTable();
    r.m30 = certificate::openCertificates(certificate::kBuildOrder, {.exclusive = true, .reportBusy = ""});
    if (!r.m30) return;
    const std::string dg1 = r.dg1, dg2 = r.dg2;
    RecordView& mv = r.m30;
    r.m30->setFilter([&mv, dg1, dg2] { return mv.text("torzsszam") >= dg1 && mv.text("torzsszam") <= dg2; },
                     "torzsszam >= dg1  .and. torzsszam <= dg2");
    r.m30->goTop();
    // 11
    if (wok) bemasol(r);
    // 12: the tables closed before the notice waits.
    const std::set<std::string> leftOut = std::move(r.taxedWithoutRow);
    r = BuildRun();
    taxedWithoutRowNotice(leftOut);
}

}  // namespace quorvel
