// The insurance-period certificate print cnylis: a range of employees, and for each one of them
// (nyeli) the 128-column certificate from his stored rows, to the printer or to the viewer.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "src/certificates/insurance_period.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

using xb::Value;
namespace ip = insurance_period;

// Prints one certificate per employee for a chosen range of personnel numbers. The entry routine
// declares the named variables, opens the three tables, asks for the range and then walks the
// employees in number order. For each one the certificate rows with his TAJ are gathered once as
// record numbers grouped by type, and the head, the sections and the closing print from those
// numbers. All of them move the one record pointer of nye11, so a value needed later must be
// copied before another row is visited. The result of the closing's last line travels back to the
// walk and decides whether the next employee is printed.
constexpr const char* kRoutine = "CNYLIS";
// As wide as the framed lines, whose bars stand at columns 0 and 127.
const std::string kRule(128, '-');

// The text comparisons of the range: only as many characters as the right-hand text has.
bool below(std::string_view a, std::string_view b) { return a.substr(0, b.size()) < b; }
// A short bound works as a prefix: against "12" the number "1299" is cut to "12" and is not above,
// while "1300" is cut to "13" and is. An empty bound excludes nobody, in this test or in the one
// before it.
bool above(std::string_view a, std::string_view b) { return a.substr(0, b.size()) > b; }

// The tables of one run, owned by cnylis and passed on by reference, so a move of a record pointer
// in any helper is seen by the others.
struct PrintRun {
    OpenTable kparam, dolgozo, nye11;
};

// One certificate's place on the page: the head at its own rows (a row above the print row
// ejects first, so every certificate after the first starts on a new page), the rest on the
// lines that follow.
struct Page {
    ListRun& run;
    // Turns a page row into the advance that the run expects. With the print row at 60, row 3
    // gives 3 - 60 = -57, and this negative advance is the case that ejects.
    bool at(int row, int col, std::string_view text) { return run.line(row - xb::printChannel().prow(), col, text); }
    bool next(int col, std::string_view text) { return run.line(1, col, text); }
    // Stays on the current line, so a line is begun with next and then filled from left to right.
    bool same(int col, std::string_view text) { return run.at(col, text); }
    // A framed line with nothing inside.
    bool empty() { return next(0, "|") && same(127, "|"); }
};

std::string pic(const Value& v, const char* picture) { return xb::transform(v, picture); }

// The employee's rows, found by his TAJ in the TAJ index and taken in record order, type by
// type: each section walks its own type's rows as stored.
struct PersonRows {
    // The smallest record number of any type, which supplies the personal data of the head.
    uint32_t first = 0;                               // the first row of all; 0: none
    std::map<int, std::vector<uint32_t>> byType;      // record numbers in record order
    uint32_t firstOf(int type) const {
        auto it = byType.find(type);
        // An absent type and an empty list both give 0, which Row takes as a row that does not
        // exist.
        return it == byType.end() || it->second.empty() ? 0 : it->second.front();
    }
};

PersonRows personRows(OpenTable& nye11, const std::string& taj) {
    PersonRows rows;
    xb::Table& t = *nye11;
    // The walk ends at the first row with another TAJ, so it needs the TAJ order to be in force;
    // without it, rows lying apart would be lost.
    for (bool found = t.seek(Value(taj)); found && !t.eof() && nye11.text("taj") == taj; t.skip(1)) {
        // Deleted rows must be dropped here, because the sections go to the stored numbers without
        // testing the mark again.
        if (t.deleted()) continue;
        const uint32_t rec = t.recno();
        // Index order need not be record order: rows met as 40, 12, 25 leave 12 here.
        if (rows.first == 0 || rec < rows.first) rows.first = rec;
        rows.byType[static_cast<int>(nye11.num("sorszam"))].push_back(rec);
    }
    // Puts 40, 12, 25 into the order 12, 25, 40, which firstOf relies on when it takes the front.
    for (auto& [type, recs] : rows.byType) std::sort(recs.begin(), recs.end());
    return rows;
}

// A field of one row: the stored text, or blanks (0 for a number) when the row does not exist.
struct Row {
    // A reference to the shared table, not a copy of the record. Once a second Row has moved the
    // pointer, an older Row reads the newer one's record.
    OpenTable& t;
    bool exists;
    Row(OpenTable& table, uint32_t rec) : t(table), exists(rec != 0) {
        // Record 0 moves nothing; the readers below test exists and never touch whatever record
        // happens to be current.
        if (exists) t->goTo(rec);
    }
    std::string text(const char* f) { return exists ? t.text(f) : std::string(); }
    std::string trimmed(const char* f) { return exists ? t.trimmed(f) : std::string(); }
    Value num(const char* f) { return exists ? Value(t.num(f)) : Value(); }
    // A field through its picture; blank for a row that does not exist.
    std::string through(const char* f, const char* picture, bool number) {
        // Without this a missing row would go through the picture and could print its separators,
        // such as the slashes of a date.
        if (!exists) return {};
        // The flag says whether the field is stored as a number or as text. With @R the extra
        // signs are inserted: the text "0415" through "@R 99/99" prints as 04/15.
        return pic(number ? Value(t.num(f)) : Value(t.text(f)), picture);
    }
    // A number in its field's width.
    std::string number(const char* f) {
        if (!exists) return {};
        return xb::str(t.num(f), t->fields()[static_cast<size_t>(t->fieldPos(f))].width, 0);
    }
};

bool printHead(PrintRun& r, const PersonRows& rows, Page& p) {
    OpenTable& k = r.kparam;
    // Everything needed from this row is copied into strings at once, because rel and addr further
    // down move the same table to other records.
    Row first(r.nye11, rows.first);
    const std::string szul_ido = first.through("szul_ido", "@R 9999/99/99", true);
    const std::string taj = first.through("taj", "@R 999-999-999", false);
    const std::string titulus = first.text("titulus"), nev = first.text("nev");
    const std::string leanykori = first.text("leanykori"), anyja = first.text("anyja_neve");
    const std::string szul_hely = first.text("szul_hely"), neme = first.text("neme");
    const std::string adoszam = first.text("adoszam"), allampolg = first.text("allampolg");

    // The only absolute row of the certificate. It brings the new page; every later line is
    // relative to it.
    p.at(3, 0, kRule);
    p.empty();
    p.next(0, "|                    Biztosítási idő és kereset / jövedelem igazolás " +
                  pic(Value(k.text("targyev")), "9999") + ".évre ");
    // Fixed text, not a counter: each certificate is numbered as a single page.
    p.same(110, "Lapszám:  1/1 ");
    p.same(127, "|");
    p.empty();
    p.next(0, "|A biztosított születési dátuma:" + szul_ido);
    p.same(127, "|");
    p.next(0, kRule);
    p.next(0, "|Biztosított adatai:");
    p.same(64, "|Munkáltató adatai:");
    p.same(127, "|");
    p.next(0, "|     TAJ            :" + taj);
    p.same(64, "|     TB törzsszám   :" + pic(Value(shared::cegtbtorzsszam.str()), "@R 9999999999999-9"));
    p.same(127, "|");
    // The test keeps a missing row from printing the lone blank between title and name.
    p.next(0, "|     Neve     :" + (first.exists ? titulus + " " + nev : std::string()));
    p.same(64, "|     Neve           :" + shared::cegnevc.str());
    p.same(127, "|");
    p.next(0, "|     Születési neve :" + leanykori);
    p.same(64, "|     Cime           :" + k.trimmed("ccim"));
    p.same(127, "|");
    p.next(0, "|     Anyja neve     :" + anyja);
    p.same(64, "|     Telephelye     :" + k.trimmed("cutca") + " " + k.text("cirsz"));
    p.same(127, "|");
    p.next(0, "|     Születési helye:" + szul_hely);
    p.same(64, "|     TB kifizetöhely:" + k.text("tbkifh"));
    p.same(127, "|");
    p.next(0, "|     Neme           :" + neme);
    // The tax number is read from the certificate row, where writeHeader stored the employer's
    // value, while the address and telephone-side fields beside it come from kparam.
    p.same(64, "|     Adószám        :" + adoszam);
    p.same(127, "|");
    p.next(0, "|     Állampolgársága:" + allampolg);
    p.same(64, "|");
    p.same(127, "|");

    // Moves nye11 away from the head's first row; from here on that Row must not be read.
    Row rel(r.nye11, rows.firstOf(ip::kRelationship));
    p.next(0, "|     Alkalmazás min.:" + rel.text("alk_min"));
    p.same(64, "|     Adóazonositó   :" + rel.text("adoazon"));
    p.same(127, "|");

    Row addr(r.nye11, rows.firstOf(ip::kAddress));
    p.next(0, "|     Lakcime        :" + (addr.exists ? addr.text("irsz") + " " + addr.text("helyseg") : std::string()));
    p.same(64, "|");
    p.same(127, "|");
    p.next(0, "|                     " + (addr.exists ? addr.trimmed("kozternev") + " " + addr.trimmed("kozterjel") + " " +
                                                        addr.trimmed("hazszam")
                                                  : std::string()));
    p.same(64, "|");
    p.same(127, "|");
    p.next(0, "|                     " +
                  (addr.exists ? addr.trimmed("kulfirsz") + " " + addr.trimmed("orszag") : std::string()));
    p.same(64, "|");
    p.same(127, "|");
    p.next(0, kRule);
    // 127 dashes and the bar make up the same 128 columns as the rule.
    return p.next(0, std::string(127, '-') + "|");
}

// The rows of one section: each row of the type that passes the section's test gets its line.
template <class Test, class Line>
void eachRow(PrintRun& r, const PersonRows& rows, int type, Test passes, Line line) {
    // A type without rows prints nothing here, so its section shows only the heading already
    // written by the caller.
    auto it = rows.byType.find(type);
    if (it == rows.byType.end()) return;
    for (uint32_t rec : it->second) {
        Row row(r.nye11, rec);
        // The test and the line share one Row, so both see the same record; neither may move nye11
        // in between.
        if (passes(row)) line(row);
    }
}

void printSections(PrintRun& r, const PersonRows& rows, bool vallalk, Page& p) {
    auto all = [](Row&) { return true; };
    auto closed = [&p] { p.same(127, "|"); };

    p.next(0, "|9. Biztosításban     |9.5.A szolgál.|   TB.járulék köt. kereset   |     TB járulék összege                                    |");
    p.next(0, "|   töltött idö       |  idö naptári |9.6. Jövedelem|9.7.Jutalom,  |  9.8.levont  |9.9.befizetett                              |");
    p.next(0, "|    -tól  |   -ig    |  napjai      |              |  év végi r.  |              |                                            |");
    eachRow(r, rows, ip::kInsuredPeriod, all, [&p](Row& row) {
        p.next(0, "|");
        p.same(4, row.through("biz_elso", "@R 99/99", false));
        p.same(14, row.through("biz_utol", "@R 99/99", false));
        p.same(29, row.through("nap", "999", true));
        p.same(42, row.through("tbj_k_jov", "99999999", true));
        p.same(57, row.through("tbj_k_jut", "99999999", true));
        p.same(72, row.through("tbj", "99999999", true));
        // The paid contribution is the deducted one; the line's bar stands inside the last
        // heading column.
        p.same(87, row.through("tbj", "99999999", true));
        // This section ends its lines at column 97 and does not use closed().
        p.same(97, "|");
    });

    p.next(0, kRule);
    p.next(0, "|10.Biztosítás szüneteltetése (munkabérrel ellátatlanság)      -tól    -ig   jogcim                                            |");
    // A suspension without a start day, stored as four blanks, gets no line.
    eachRow(r, rows, ip::kSuspension, [](Row& row) { return row.text("szun_elso") != "    "; }, [&](Row& row) {
        p.next(0, "|");
        p.same(62, row.through("szun_elso", "@R 99/99", false));
        p.same(70, row.through("szun_utol", "@R 99/99", false));
        p.same(77, row.text("szun_jogc"));
        closed();
    });

    p.next(0, kRule);
    p.next(0, "|11.Munkaidö                     Heti óra                                                                                      |");
    p.next(0, "|                               Teljes Rész                                          -tól    -ig                               |");
    eachRow(r, rows, ip::kWorkingTime, [](Row& row) { return row.num("heti_ora").num() != 0; }, [&](Row& row) {
        p.next(0, "|");
        // Forty hours or more go under the full-time heading, fewer under the part-time one. The
        // row builder workingTime keeps to this border: 4 hours a day are stored as 20 and print
        // at column 40, and a part-time row that would reach 40 is cut to 39.
        p.same(row.num("heti_ora").num() >= 40 ? 34 : 40, row.number("heti_ora"));
        p.same(84, row.through("m_i_tol", "@R 99/99", false));
        p.same(92, row.through("m_i_ig", "@R 99/99", false));
        closed();
    });

    p.next(0, kRule);
    p.next(0, "|12.Munkakör, foglalkozás:        FEOR      megnevezés                               -tól    -ig                               |");
    eachRow(r, rows, ip::kJob, [](Row& row) { return row.text("feor") != "    "; }, [&](Row& row) {
        p.next(0, "|");
        p.same(34, row.text("feor"));
        p.same(44, row.text("munkakor"));
        p.same(84, row.through("m_k_tol", "@R 99/99", false));
        p.same(92, row.through("m_k_ig", "@R 99/99", false));
        closed();
    });

    p.next(0, kRule);
    p.next(0, "|14.Megjegyzés:                                                                                                                |");
    // Only the first 17 characters decide. A remark that begins with 17 blanks is passed over even
    // if text follows; padding lets a shorter text be compared in the same way.
    eachRow(
        r, rows, ip::kRemark,
        [](Row& row) { return xb::padr(row.text("megjegy"), 17).substr(0, 17) != std::string(17, ' '); },
        [&](Row& row) {
            p.next(0, "|");
            p.same(4, row.text("megjegy"));
            closed();
        });

    // Printed only for the employment classes picked out in nyeli, the same four for which fotevek
    // writes rows.
    if (vallalk) {
        p.next(0, kRule);
        p.next(0, "|15.Fötevékenység                                                                                                              |");
        p.next(0, "|   Kezd  Vég   TEAOR   Megnevezés                                                                                             |");
        eachRow(r, rows, ip::kMainActivity, all, [&](Row& row) {
            p.next(0, "|");
            p.same(4, row.through("tev_kezd", "9999", false));
            p.same(10, row.through("tev_veg", "9999", false));
            p.same(16, row.through("teaor", "9999", false));
            p.same(24, row.text("tevek"));
            closed();
        });
    }

    p.next(0, kRule);
    p.next(0, "|16.EÜ dolgozók többlet munkaideje                                                                                             |");
    eachRow(r, rows, ip::kHealthExtra, [](Row& row) { return row.num("ora").num() > 0; }, [&](Row& row) {
        p.next(0, "|");
        p.same(34, "Óra:");
        p.same(44, row.through("ora", "9999", true));
        closed();
    });
}

bool printClosing(Page& p) {
    p.next(0, kRule);
    // Each advance of three leaves two empty lines above the text.
    p.run.line(3, 0, "Kijelentjük, hogy a fenti adatokat a valóságnak megfelelöen közöltük.");
    p.run.line(3, 0, "Kelt: .............................");
    p.run.line(3, 98, ".............................");
    // Sits directly under the dotted line, at the same column, and its result is what nyeli
    // returns.
    return p.next(98, "      cégszerü aláirás       ");
}

// nyeli: the certificate of the employee dolgozo stands on.
bool nyeli(PrintRun& r, ListRun& run) {
    Page p{run};
    const std::string taj = r.dolgozo.text("taj");
    r.nye11.select();
    const PersonRows rows = personRows(r.nye11, taj);
    bool vallalk = false;
    // Without a relationship row the number is 0, the block is skipped and the main-activity
    // section is left out.
    if (const uint32_t rel = rows.firstOf(ip::kRelationship)) {
        r.nye11->goTo(rel);
        const std::string alk_min = r.nye11.text("alk_min");
        vallalk = alk_min == "21" || alk_min == "26" || alk_min == "36" || alk_min == "38";
    }
    printHead(r, rows, p);
    printSections(r, rows, vallalk, p);
    const bool ok = printClosing(p);
    r.nye11->goTop();
    return ok;
}

// The range window; .F. after Esc or an answer other than yes.
bool rangeWindow() {
    xb::Keyboard& kb = xb::keyboard();
    const bool go = parameterScreen(
        ParameterFrame{.bottom = 22, .title = " BIKE   lista ", .afterRead = [&kb] {
                           // An empty handler takes F6 out of use once the range has been read.
                           kb.setKey(xb::K_F6, {});
                           return true;
                       }},
        [](xb::GetList& list) {
            xb::Screen& s = scr();
            s.say(7, 11, "A Szerviz / BIKE   összesítés menüpont ");
            s.say(8, 11, "vérehajtása után futtatandó");
            labelledRange(list,
                          {.row = 10, .from = "Dolgozótól       (v):", .to = "      -ig        (v):",
                           .lookups = kEmployeeRange, .picture = "@K"},
                          lookupCall);
        });
    // Stays "N", as cnylis declared it, when the window is left without a yes.
    if (go) xb::setVar("wok", Value("I"));
    return go;
}

}  // namespace

void cnylis() {
    xb::Routine frame(kRoutine);
    // The walk over dolgozo has no deleted test of its own and depends on this setting.
    xb::tableSettings().deletedHidden = true;
    // The run's variables, which the lookups read and set by name.
    xb::Private vars;
    for (const char* name : {"wtorzs", "wtaj", "wtorzsszam", "wnev", "dg1", "dg2"}) vars.declare(name, Value(""));
    vars.declare("wok", Value("N"));
    vars.declare("wsorsz", Value(""));
    vars.declare("spulfi", Value(""));
    // Must stand before the tables are opened, since they are named without a path.
    DefaultDirectory inCompany(shared::path.str());

    // Declared after the variables and the directory, so it is destroyed before they are.
    PrintRun r;
    // kparam has no retry in the print; one that cannot be had is refused as the others are.
    r.kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!r.kparam) return;
    r.kparam->goTop();
    // Personnel-number order for the range and the walk; the name order second, for F6.
    r.dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""});
    if (!r.dolgozo) return;
    r.nye11 = ip::openCertificateRows(ip::kPrint);
    if (!r.nye11) {
        FileFoglalt();
        return;
    }

    r.dolgozo.select();
    takeBounds(*r.dolgozo, "torzsszam", "dg1", "wtorzs", "dg2");
    r.dolgozo->goTop();

    if (!rangeWindow()) return;
    // A copy of the range, so the bounds of the walk stay fixed whatever later happens to the
    // named variables; dg1 and dg2 below refer into it and need it alive.
    const TextRange employees = readSelectionValues().employees;
    const std::string &dg1 = employees.first, &dg2 = employees.last;
    const Value& serial = shared::wsorszam.value();
    // A numeric serial loses its padding, so 7 becomes "7"; a value of another type gives an empty
    // text.
    xb::setVar("wsorsz", Value(serial.isNum() ? xb::trim(xb::str(serial.num(), 10, 0)) : std::string()));

    // Automatic breaks are off because Page starts the new pages itself, through its absolute row.
    ListRun run({.pdfName = "BIKE", .printMode = "MIN", .startStyle = "Alap|Condens|", .autoBreak = false});
    // The printer given up at its wait: nothing printed, and the screen says so.
    if (!run.ok()) return printingStopped(run);
    r.dolgozo.select();
    // The soft seek starts at the first number not before dg1 when that number itself is missing;
    // if there is none, the table is at its end and the loop does not run.
    for (r.dolgozo->seek(Value(dg1), true); !r.dolgozo->eof(); r.dolgozo->skip(1)) {
        const std::string torzsszam = r.dolgozo.text("torzsszam");
        // Numbers rise along the index, so nobody after this one can be in the range.
        if (above(torzsszam, dg2)) break;
        if (below(torzsszam, dg1)) continue;
        const double amin_ny = xb::valNumber(r.dolgozo.text("amin_ny"));
        // Only classes above 0 and below 96 get a certificate: "21" prints, while a blank, which
        // counts as 0, and "96" are passed over.
        if (amin_ny <= 0 || amin_ny >= 96) continue;
        // A refused line ends the whole walk, not just this employee, and control still reaches
        // finish.
        if (!nyeli(r, run)) break;
        // nyeli leaves nye11 selected, so the employee table is made current again before the next
        // step.
        r.dolgozo.select();
    }
    xb::setVar("spulfi", Value(listWorkFile()));
    run.finish();
}

}  // namespace quorvel
