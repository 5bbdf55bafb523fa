// The leaving-certificate run muvisz: the choice of employees and sheets, each employee's
// reference period, contribution base, months and sick-leave days, the check screen, and the
// question whether last year's items under the personnel number are the same person's.
#include <algorithm>
#include <cmath>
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
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "src/certificates/leaving.h"
#include "src/payroll/payroll.h"
#include "src/ui/dates.h"
#include "src/ui/list_totals.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/tax_year.h"

namespace quorvel {
namespace leaving {

using xb::Date;
using xb::Value;

// val reads " 3" and "03" alike as 3, so the two stored forms of a month compare equal.
int month(const RecordImage& r) { return static_cast<int>(xb::val(r.text("honap")).num()); }

// Picks the period by the leaving date, then counts its months from entry on. Leaving on 15 May of
// the tax year after entering on 16 June of the year before gives 1 April to 31 March; the whole
// months are 12 - 6 + 3 = 9, June adds 15/30, so atlagho is 9.5, kNap 16 and atlagkezd 1 April.
ReferencePeriod referencePeriod(Date kilepes, Date belepes) {
    ReferencePeriod p;
    constexpr int prev = kPreviousYear, year = kTaxYear;
    // Leaving before the limit: the four quarters from `from` to `to`.
    struct Row {
        Date limit, from, to;
    };
    // The first row whose limit lies after the leaving date wins, so the limits must stay
    // ascending. A limit is itself excluded: leaving on 31 March takes the first row, on 1 April
    // the second.
    const Row rows[] = {
        {Date::fromYmd(year, 4, 1), Date::fromYmd(prev, 1, 1), Date::fromYmd(prev, 12, 31)},
        {Date::fromYmd(year, 7, 1), Date::fromYmd(prev, 4, 1), Date::fromYmd(year, 3, 31)},
        {Date::fromYmd(year, 10, 1), Date::fromYmd(prev, 7, 1), Date::fromYmd(year, 6, 30)},
        {Date::fromYmd(year + 1, 1, 1), Date::fromYmd(prev, 10, 1), Date::fromYmd(year, 9, 30)},
        {Date::fromYmd(year + 1, 4, 1), Date::fromYmd(year, 1, 1), Date::fromYmd(year, 12, 31)},
    };
    // The empty date lies below every limit. Past the table no period is set, so nothing of an
    // earlier employee carries over.
    for (const Row& r : rows) {
        if (kilepes < r.limit) {
            p.atlagk = r.from;
            p.atlagv = p.atlagveg = r.to;
            // For someone who entered within the period it starts at the entry date; an empty
            // belepes sorts lowest and leaves the period's own start.
            p.atlagkezd = std::max(r.from, belepes);
            p.known = true;
            break;
        }
    }
    if (!p.known) return p;
    // Back to the first day of its calendar quarter.
    for (const int y : {prev, year})
        for (const int m : {1, 4, 7, 10}) {
            // At most one quarter matches: once moved to its quarter's first day, the date lies
            // before the start of the later ones. October's quarter ends at 1 January of the next
            // year.
            const Date start = Date::fromYmd(y, m, 1);
            const Date next = m == 10 ? Date::fromYmd(y + 1, 1, 1) : Date::fromYmd(y, m + 3, 1);
            if (p.atlagkezd >= start && p.atlagkezd < next) p.atlagkezd = start;
        }
    // Taken from belepes itself and not from atlagkezd, which by now is moved back to the
    // quarter's start and would count months before the entry.
    const Date s = std::max(p.atlagk, belepes), e = p.atlagv;
    // Whole months after the starting month; that month itself is added below as a fraction. An
    // entry after the period's end falls into the second branch and gives 0.
    if (s.year() == prev)
        p.atlagho = 12 - s.month() + (e.year() == year ? e.month() : 0);
    else
        p.atlagho = e > s ? e.month() - s.month() : 0;
    p.kNap = s.day();
    if (e > s) {
        // The share of the starting month from the entry day on, that day included: a start on the
        // 1st adds exactly 1, on the 16th of a 30-day month 0.5.
        const double hNap = Ho_napszam(s.month());
        p.atlagho += (hNap - p.kNap + 1) / hNap;
    }
    return p;
}

// Matching first ten characters of the names settle it without a question. Otherwise, with no item
// there is nobody to ask about and the answer is no; with one, the user decides, and a further
// call for the same number takes the remembered answer.
bool van_elozo_eve(Tables& t, const RecordImage* first) {
    const std::string nev = t.dolgozo.text("nev"), torzs = t.dolgozo.text("torzsszam");
    // Blanks stand in for the missing name, so the comparison below needs no case of its own for
    // nullptr.
    const std::string lastNev = first ? first->text("nev") : std::string(30, ' ');
    if (xb::left(lastNev, 10) == xb::left(nev, 10)) return true;
    if (!first) return false;
    std::string azonos;
    // Mar_volt holds just the last number asked about. That is enough because the run finishes one
    // employee before it moves to the next.
    if (varText("Mar_volt") != torzs) {
        // Set before the field is made, since the field edits the variable by name; the answer
        // starts as yes.
        xb::setVar("azonos", Value("I"));
        xb::Screen& s = xb::screen();
        const std::string saved = s.save();
        s.clear(15, 15, 20, 65);
        s.box(15, 15, 20, 65, frames::SIMA.str());
        s.say(15, 20, " Előző évi adatok keresése ", colours::CIAN.str());
        s.say(16, 18, first->text("torzsszam") + first->text("nev"));
        s.say(17, 18, torzs + nev);
        {
            xb::GetList list;
            labelledField(list, 19, 18, "Azonos munkavállaló?    ", "azonos", "!").valid(isOneOf("azonos", "IN"));
            s.say(18, 20, varText("Mar_volt"));
            xb::read(list);
        }
        azonos = varText("azonos");
        // Kept apart from azonos, which the next question resets to "I".
        xb::setVar("Elozo_valasz", Value(azonos));
        s.restore(saved);
    } else {
        azonos = varText("Elozo_valasz");
    }
    // Set last: the test above still needs the number of the previous question.
    xb::setVar("Mar_volt", Value(torzs));
    return azonos == "I";
}

}  // namespace leaving

namespace {

using leaving::Employee;
using leaving::Tables;
using xb::Date;
using xb::Value;

// One employee's items and results read under the store's locks, which are released before
// anything is shown or printed. .F. when the locks were not had in time.
bool readStored(Tables& t, const std::string& torzs, bool withResults, Employee& e) {
    // Emptied before the locks are tried, so a failure leaves nothing of an earlier employee.
    // ber21 is left alone, as the caller still holds pointers into it.
    e.ber.clear();
    e.jar.clear();
    StoreLocks locks(t.ber, t.jar);
    if (!locks.ok()) return false;
    xb::Table& ber = *t.ber;
    // The index keeps one employee's items together, so reading stops at the first other number.
    // The records are copied out, and the locks go when the function returns.
    if (ber.seek(Value(torzs)))
        for (; !ber.eof() && ber.get("torzsszam").str() == torzs; ber.skip()) e.ber.push_back(readRecord(ber));
    if (withResults) {
        xb::Table& jar = *t.jar;
        // jar is open with two orders and only the order jar is used for the seek by personnel
        // number, so the current one is put back afterwards.
        const int saved = jar.order();
        t.jar.order("jar");
        if (jar.seek(Value(torzs)))
            for (; !jar.eof() && jar.get("torzsszam").str() == torzs; jar.skip()) e.jar.push_back(readRecord(jar));
        jar.setOrder(saved);
    }
    return true;
}

// Last year's items under the personnel number, in the order of ber21's index.
void readPrevious(Tables& t, const std::string& torzs, Employee& e) {
    // Needs no store lock, because the run holds ber21 exclusively.
    e.ber21.clear();
    xb::Table& b = *t.ber21;
    if (b.seek(Value(torzs)))
        for (; !b.eof() && b.get("torzsszam").str() == torzs; b.skip()) e.ber21.push_back(readRecord(b));
}

// The pay code's flags; `found` false for a code the catalogue lacks.
struct Code {
    bool found = false;
    std::string tbMv, jarulko;
};
// For a missing code the texts stay empty as well. The seek moves jogcim's record pointer.
Code payCode(Tables& t, const std::string& code) {
    Code c;
    xb::Table& j = *t.jogcim;
    if (j.seek(Value(code))) {
        c.found = true;
        c.tbMv = t.jogcim.text("tb_mv");
        c.jarulko = t.jogcim.text("jarulko");
    }
    return c;
}

// One counted item: its amount into the contribution base, its days off the months.
void countItem(Tables& t, const RecordImage& item, double& mpjalap, double& atlagho) {
    // The two tests are independent, so one item can both add to the base and shorten the months.
    // An unknown code does neither.
    const Code c = payCode(t, item.text("jogcim"));
    if (!c.found) return;
    if (c.tbMv == "I") mpjalap += item.num("osszeg");
    // Both end days count: an item from 10 to 19 June takes (9 + 1) / 30, about 0.33 month.
    // atlagho may fall below 0 here; oneEmployee limits it once all items are counted.
    if (xb::val(c.jarulko).num() > 10) {
        const double hNap = Ho_napszam(leaving::month(item));
        // A brought-in item has no month to take its days from.
        if (hNap > 0)
            atlagho -= static_cast<double>(item.date("ig") - item.date("tol") + 1) / hNap;
    }
}

// The check screen: the figures as the sheets will print them, corrected by the user.
void checkScreen(Tables& t) {
    // The fields edit the variables by name, so oneEmployee must have set them before this call,
    // and corrections stay in those variables.
    xb::Screen& s = xb::screen();
    s.say(5, 20, "Dolgozó: " + t.dolgozo.text("nev"), colours::CIAN.str());
    s.say(6, 11, "belépés:" + xb::dtoc(t.dolgozo.date("belepes")));
    s.say(7, 11, "kilépés:" + xb::dtoc(t.dolgozo.date("kilepes")));
    xb::GetList list;
    labelledField(list, 9, 11, "15. Négy negyedév kezdete  : ", "atlagk");
    s.say(9, 54, "(vég:" + xb::dtoc(xb::getVar("atlagveg").date()) + ")");
    labelledField(list, 10, 11, "16. TBJ, MPJ alapja        : ", "mpjalap", "99999999");
    labelledField(list, 11, 11, "17. Négy negyedév hónapszám: ", "atlagho", "99.99");
    const xb::Get& brutto = labelledField(list, 12, 11, "21. Alapbér (brutto/netto) : ", "brutto", "99999999");
    // The first column behind the gross field, so that the slash and the net field follow it
    // whatever the label's length.
    const int slash = brutto.col() + brutto.width();
    s.say(12, slash, "/");
    list.add(12, slash + 1, "netto", "99999999");
    xb::read(list);
    list.clear();
}

// How one employee's steps ended.
enum class Outcome { Printed, StoreBusy, OutputFailed };

// Steps of one employee up to and through the sheets.
Outcome oneEmployee(Tables& t) {
    // Works in a fixed order: wages and period, last year's items with the identity question, this
    // year's items under the locks, the check screen, the sheets. Both points where the user may
    // be waited for lie outside the locks. dolgozo must stay on the employee throughout.
    const std::string torzs = t.dolgozo.text("torzsszam");
    double brutto = t.dolgozo.num("alapber");
    // An alapber of 1000 with bfor "2" gives brutto 174000 and netto 174000 - 58290 = 115710. Both
    // are starting values that the check screen lets the user change.
    if (t.dolgozo.text("bfor") == "2") brutto *= 174;
    xb::setVar("brutto", Value(brutto));
    xb::setVar("netto", Value(std::round(brutto - brutto * 0.335)));
    xb::Screen& s = xb::screen();
    s.clear(5, 10, 20, 70);
    s.box(5, 10, 20, 70, frames::SIMA.str());

    const leaving::ReferencePeriod p = leaving::referencePeriod(t.dolgozo.date("kilepes"), t.dolgozo.date("belepes"));
    // Set even when the period is unknown, so that the empty dates replace those of the employee
    // before.
    xb::setVar("atlagk", Value(p.atlagk));
    xb::setVar("atlagv", Value(p.atlagv));
    xb::setVar("atlagkezd", Value(p.atlagkezd));
    xb::setVar("atlagveg", Value(p.atlagveg));
    xb::setVar("k_nap", Value(static_cast<double>(p.kNap)));
    // Running totals, put into the variables of the same names only after both years' items are
    // counted.
    double atlagho = p.atlagho, mpjalap = 0;
    s.say(19, 16, t.dolgozo.text("nev"));

    Employee e;
    readPrevious(t, torzs, e);
    // Last year's items from the first quarter of the period on.
    const RecordImage* first = nullptr;
    // Points into e.ber21, so that vector must not change while these are in use.
    std::vector<const RecordImage*> counted;
    // The items are compared by month alone, which is enough since ber21 holds a single year. With
    // atlagkezd on 1 April the items of April to December are kept; a period starting in the tax
    // year keeps none.
    if (p.known && p.atlagkezd.year() == kPreviousYear)
        for (const RecordImage& item : e.ber21)
            if (leaving::month(item) >= p.atlagkezd.month()) {
                if (!first) first = &item;
                counted.push_back(&item);
            }
    s.say(19, 46, torzs + xb::str(p.atlagkezd.month(), 2));
    if (leaving::van_elozo_eve(t, first))
        for (const RecordImage* item : counted)
            if (p.atlagk.year() <= kPreviousYear && p.atlagk.month() <= leaving::month(*item))
                countItem(t, *item, mpjalap, atlagho);

    // The results are read only for an employee whose amin is "6"; for others e.jar stays empty.
    if (!readStored(t, torzs, t.dolgozo.text("amin") == "6", e)) return Outcome::StoreBusy;
    double bszNap = 0;
    for (const RecordImage& item : e.ber) {
        // Only months up to the period's end count. For a leaving date in May that is March, so an
        // April item is left out; a period ending last year takes nothing from this year. An item
        // without a month passes as month 0: its amount counts, its days do not.
        if (p.known && p.atlagv.year() == kTaxYear && leaving::month(item) <= p.atlagv.month())
            countItem(t, item, mpjalap, atlagho);
        // Summed over all of this year's items, whether or not they fall in the period.
        if (item.text("jogcim") == "103") bszNap += item.num("nap");
    }
    xb::setVar("bsz_nap", Value(bszNap));
    xb::setVar("mpjalap", Value(mpjalap));
    // Rounded to the two decimals of the screen's field and held at 0 from below: 9.5 less 10/30
    // becomes 9.17.
    xb::setVar("atlagho", Value(std::max(0.0, xb::round(atlagho, 2))));

    checkScreen(t);
    return leaving::muvisz1(t, e) ? Outcome::Printed : Outcome::OutputFailed;
}

// The run's own fields below the ranges.
void sheetChoices(xb::GetList& list) {
    const struct {
        int row;
        const char* label;
        const char* var;
    } rows[] = {
        {12, "A munkáltatói igazolást nyomtassam ?                    ", "wok1"},
        {13, "A munkanélküli járadék megállapíás igazolást nyomtassam?", "wok2"},
        {14, "A birósági végzés adatlapját nyomtassam ?               ", "wok3"},
        {15, "A jövedelemigazolást nyomtassam ?                       ", "wok4"},
        {17, "Csak a kilépetteket?                                    ", "wok5"},
    };
    for (const auto& r : rows) labelledField(list, r.row, 6, r.label, r.var, "!").valid(isOneOf(r.var, "IN"));
}

// The leaving date asked when only the leavers are wanted; .F. when it was left with Esc.
bool leavingDate() {
    // Runs after the selection form's read, so the last key tells first how that form was left
    // and, at the end, how the date field was. Without the leavers-only choice no date is asked
    // and wkid keeps today's date.
    xb::Keyboard& kb = xb::keyboard();
    if (kb.lastKey() == xb::K_ESC) return false;
    if (varText("wok5") != "I") return true;
    {
        xb::GetList list;
        labelledField(list, 18, 10, "Kilépés dátuma: ", "wkid");
        xb::read(list);
        list.clear();
    }
    kb.setKey(xb::K_DOWN, {});
    return kb.lastKey() != xb::K_ESC;
}

OpenTable open(std::string_view table, OpenOptions options) {
    options.reportBusy = "";
    return openTable(table, options);
}

}  // namespace

void muvisz() {
    xb::Routine frame("MUVISZ");
    // Declared before the first setVar. The steps hand their figures to one another through these
    // names, which end with the run.
    xb::Private own{"wok1", "wok2", "wok3", "wok4", "wok5", "wkid", "brutto", "netto", "atlagk", "atlagv",
                    "atlagkezd", "atlagveg", "atlagho", "mpjalap", "bsz_nap", "k_nap", "H_nap", "Mar_volt",
                    "Elozo_valasz", "azonos", "hdb", "hat_db", "kiirni", "rejov", "sum_rejov", "sum_nrjov"};
    xb::setVar("nyom_mod", Value("MAX"));
    xb::setVar("pdffile", Value("MUVISZ_ig"));
    // Must precede the opens below, which name their tables without a directory.
    DefaultDirectory inCompany(shared::path.str());

    Tables t;
    {
        // Last year's items start empty, in the layout of this year's.
        OpenTable shape = open("ber", {.noIndexes = true});
        if (!shape) return;
        // An existing ber21 is left as it is. The braces close shape before ber is opened again as
        // part of the stored payroll.
        shape->copyStructureIfMissing(xb::os::fileForWrite("ber21", ".dbf"));
    }
    // Each open returns from the run when it fails, and the tables already held in t are closed
    // with it.
    if (!(t.kparam = open("kparam", {.direct = true}))) return;
    if (!(t.mhely = open("mhely", {.indexes = {"mhely"}}))) return;
    if (!(t.dolgozo = open("dolgozo", {.indexes = {"dolgozo", "dolgozom"}}))) return;
    if (!(t.jogcim = open("jogcim", {.indexes = {"jogcim"}}))) return;
    if (!(t.havijc = open("havijc", {.noIndexes = true}))) return;
    if (!(t.ber = openStoredPayroll("ber", {"ber"}))) return;
    // Opened alone: the run may build its index.
    if (!(t.ber21 = open("ber21", {.exclusive = true, .indexes = {"ber21"}}))) return;
    if (!(t.jar = openStoredPayroll("jar", {"jar", "jarm"}))) return;

    RangeSelection sel({.title = " Munkáltatói igazolás ",
                        .left = 5,
                        .right = 75,
                        .promptCol = 6,
                        .extraFields = sheetChoices,
                        .afterRead = leavingDate,
                        .pdfName = "MUVISZ_ig",
                        .printMode = "MAX"});
    sel.takeWorkPlaceDefaults(t.jar);
    xb::Table& dolgozo = *t.dolgozo;
    t.dolgozo.order("dolgozo");
    takeBounds(dolgozo, "torzsszam", "dg1", "wtorzs", "dg2");
    for (const char* v : {"wok1", "wok2", "wok3", "wok4", "wok5"}) xb::setVar(v, Value("I"));
    xb::setVar("wkid", Value(Date::today()));
    // Blank, so it differs from a real personnel number and the first doubtful employee is asked
    // about.
    xb::setVar("Mar_volt", Value(std::string(10, ' ')));
    xb::setVar("Elozo_valasz", Value(" "));

    if (!sel.ask()) return;
    if (!sel.startOutput()) return;

    t.dolgozo.select();
    // The loop relies on this order: it starts at the first chosen work place and stops at the
    // first one beyond the last.
    t.dolgozo.order("dolgozom");  // work place, then personnel number
    // The form's own answers read once beside the ranges, as the form left them.
    struct Answers {
        std::string wok5;
        Date wkid;
    } answers;
    readOwnSelection(answers, {{"wok5", &Answers::wok5}, {"wkid", &Answers::wkid}});
    const TextRange& workPlaces = sel.chosen().workPlaces;
    // If no employee has exactly the first work place, the walk starts at the top; sel.inRange
    // then passes over those before the range.
    if (!dolgozo.seek(Value(workPlaces.first))) dolgozo.goTop();
    const bool onlyLeavers = answers.wok5 == "I";
    const Date wkid = answers.wkid;
    const std::string& mh2 = workPlaces.last;
    while (!dolgozo.eof() && !(t.dolgozo.text("mhely") > mh2)) {
        // Leavers must have left on exactly wkid. The separate test for an empty kilepes keeps a
        // blank wkid from matching everyone who has not left.
        const bool picked = sel.inRange(dolgozo) && (!onlyLeavers || (!t.dolgozo.date("kilepes").empty() &&
                                                                     t.dolgozo.date("kilepes") == wkid));
        if (picked) {
            const Outcome done = oneEmployee(t);
            if (done == Outcome::StoreBusy) {
                // The output is abandoned before the message is shown, and the remaining employees
                // are not processed.
                sel.run().abandon();
                storeBusy();
                return;
            }
            if (done == Outcome::OutputFailed) return printingStopped(sel.run());
        }
        xb::screen().say(19, 16, t.dolgozo.text("nev"));
        t.dolgozo.select();
        dolgozo.skip();
    }
    xb::keyboard().wait("Press any key to continue...");
    sel.finish();
}

}  // namespace quorvel
