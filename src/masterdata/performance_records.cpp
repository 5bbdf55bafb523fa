// The performance records teljes: the browser of one day's records (the filter on the day
// wdatum, which the record screens' date field edits), its record screens and the amount
// proposed from the operation's rate.
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/performance.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

using xb::Value;

// The filter names the variable instead of holding a date, so a day typed in a record screen
// changes which records pass. wdatum must therefore exist for as long as the filter is set.
constexpr const char* kDayFilter = "datum =wdatum";

// The browse's tables by their aliases (the record screens are routines of their own).
xb::Table& byAlias(const char* alias) {
    const int area = areas().areaOf(alias);
    // Area 0 means that no table is open under the alias. Throwing here lets the callers use the
    // reference without a test of their own; oszam, which tolerates a missing table, does not come
    // this way.
    if (area == 0) throw xb::Error("A tábla nincs nyitva", "TELJES", alias);
    return *areas().table(area);
}
xb::Table& teljesTable() { return byAlias("teljes"); }
void selectTeljes() { areas().select("teljes"); }

// A prompt at column 10 and its field right after it.
xb::Get& field(xb::GetList& list, int row, std::string_view prompt, const char* var, std::string_view picture = {}) {
    xb::screen().say(row, 10, prompt);
    // The field's column follows from the prompt's length: a prompt of 18 characters puts its
    // field at column 28.
    return list.add(row, 10 + xb::len(prompt), var, picture);
}

// Kept apart from the other fields so that ujrecTL can read the number by itself first, while the
// change and delete screens put it in one list with the rest.
xb::Get& employeeField(xb::GetList& list) {
    return field(list, 11, "Törszszám (v)   : ", "wtorzs").when([] { return lookupCall("dghlp"); }).valid([] {
        return lookupCall("dgvan");
    });
}

// The fields of rows 12 to 16.
void restOfFields(xb::GetList& list) {
    // wdatum is not among the variables of declareWork: it belongs to teljes, so a date changed
    // here outlives the record screen and becomes the browsed day.
    field(list, 12, "Dátum           : ", "wdatum");
    field(list, 13, "Kód (v)         : ", "wkod").when([] { return lookupCall("dbhlp"); }).valid([] {
        return lookupCall("dbvan");
    });
    field(list, 14, "óra             : ", "wora", "9999.9");
    // oszam runs when the pieces field is left and fills wosszeg. The amount field comes after it,
    // so the proposal can still be overtyped.
    field(list, 15, "Darab           : ", "wdarab", "9999.9").valid([] { return oszam(); });
    field(list, 16, "összeg          : ", "wosszeg", "999999");
}

// The record screens' frame over a saved screen, put back when the screen ends.
class Frame {
public:
    // The screen is saved in the initialiser, before the body clears and draws over it.
    Frame() : saved_(xb::screen().save()) {
        xb::screen().setCursor(1);
        xb::screen().clear(10, 8, 18, 70);
        xb::screen().box(10, 8, 18, 70, frames::SIMA.str());
    }
    ~Frame() { close(); }
    // The screens close the frame themselves before they store; the flag makes the destructor's
    // later call do nothing, while an early return or an exception still gets the screen restored.
    void close() {
        if (closed_) return;
        closed_ = true;
        xb::screen().restore(saved_);
        xb::screen().setCursor(0);
    }

private:
    std::string saved_;
    bool closed_ = false;
};

// The work variables of a record screen: blank, or the current record's.
void declareWork(xb::Private& p, bool fromRecord) {
    // With fromRecord, teljes has to stand on the record to be shown. The blanks are 11 and 6
    // characters wide for the employee number and the code.
    xb::Table& t = teljesTable();
    p.declare("wtorzs", fromRecord ? t.get("torzsszam") : Value(std::string(11, ' ')));
    p.declare("wkod", fromRecord ? t.get("kod") : Value(std::string(6, ' ')));
    p.declare("wora", fromRecord ? t.get("ora") : Value(0));
    p.declare("wdarab", fromRecord ? t.get("darab") : Value(0));
    p.declare("wosszeg", fromRecord ? t.get("osszeg") : Value(0));
    p.declare("wok", Value("I"));
}

// The employee's name as dolgozo holds it at the moment of storing.
Value employeeName() {
    xb::Table& d = byAlias("dolgozo");
    // The seek moves dolgozo to the typed employee. A number that is not found stores an empty
    // name and does not stop the saving.
    if (!d.seek(xb::getVar("wtorzs"), false)) return Value(std::string{});
    return d.get("nev");
}

FieldValues typedValues() {
    return {{"torzsszam", xb::getVar("wtorzs")}, {"nev", employeeName()},
            {"datum", xb::getVar("wdatum")},     {"kod", xb::getVar("wkod")},
            {"ora", xb::getVar("wora")},         {"darab", xb::getVar("wdarab")},
            {"osszeg", xb::getVar("wosszeg")}};
}

// Esc as the last key counts as a no without asking; otherwise the answer to askOk decides.
bool confirmed() {
    if (xb::keyboard().lastKey() == xb::K_ESC) {
        releaseDown();
        return false;
    }
    return askOk();
}

// The change of the record the screen read, under one attempt at its lock and only while no
// other workstation has saved it since; either refusal is said and nothing is written.
bool store(const RecordImage& loaded, uint32_t recno, bool remove) {
    selectTeljes();
    xb::Table& t = teljesTable();
    // The values are collected before the lock is tried, so the search in dolgozo does not
    // lengthen the time it is held. For a deletion the list is empty and the loop below writes
    // nothing.
    const FieldValues values = remove ? FieldValues{} : typedValues();
    if (!lockAsRead(recno, loaded, remove)) return false;
    // Created only once the lock is held, so a refusal releases nothing. From here each way out
    // unlocks, also an exception from put, and on the normal path only after the flush.
    struct Unlock {
        xb::Table& t;
        ~Unlock() { t.unlock(); }
    } unlock{t};
    if (remove) t.deleteRecord();
    for (const auto& [name, value] : values) t.put(name, value);
    t.flush();
    return true;
}

bool append() {
    selectTeljes();
    xb::Table& t = teljesTable();
    const FieldValues values = typedValues();
    // ADD_REC is given no table, hence the selectTeljes above.
    if (!ADD_REC(5)) {
        Uzenet(edit_text::kAppendFailed, colours::PIROS.str());
        return false;
    }
    for (const auto& [name, value] : values) t.put(name, value);
    t.flush();
    t.unlock();
    return true;
}

}  // namespace

bool oszam() {
    xb::Table* d = areas().table(areas().areaOf("darab"));
    // Without an open darab, or with it at end of file, the rate is 0 and so is the proposed
    // amount.
    const double rate = d && !d->eof() ? d->get("osszeg").num() : 0;
    const xb::Value pieces = xb::getVar("wdarab");
    // For example 12.5 pieces at 3.30 make 41.25, proposed as 41. A pieces value that is not a
    // number counts as 0.
    xb::setVar("wosszeg", Value(xb::round((pieces.isNum() ? pieces.num() : 0) * rate, 0)));
    const Value nev = d ? d->get("nev") : Value(std::string{});
    xb::screen().say(13, 40, nev.isChar() ? nev.str() : std::string{});
    return true;
}

// Two reads: the employee number alone, then the remaining fields. Esc after the first leaves with
// nothing stored, and the frame's destructor restores the screen.
bool ujrecTL() {
    xb::Routine routine("UJRECTL");
    xb::Private p;
    declareWork(p, false);
    Frame frame;
    {
        xb::GetList list;
        employeeField(list);
        xb::read(list);
    }
    if (xb::keyboard().lastKey() == xb::K_ESC) {
        releaseDown();
        selectTeljes();
        return true;
    }
    // Relies on dgvan, the number field's check, having left dolgozo on the chosen employee.
    xb::screen().say(11, 40, xb::trim(byAlias("dolgozo").get("nev").str()));
    selectTeljes();
    bool yes = false;
    {
        xb::GetList list;
        restOfFields(list);
        BeOlvas(list);
        list.clear();
        yes = confirmed();
    }
    xb::setVar("wok", Value(yes ? "I" : "N"));
    // The saved screen goes back before append runs, so its failure message is not wiped out by
    // the restore.
    frame.close();
    if (yes) append();
    selectTeljes();
    return true;
}

bool modrecTL() {
    xb::Routine routine("MODRECTL");
    xb::Private p;
    // Image and record number are taken before any editing. store needs both: the number to lock
    // the same record, the image to notice a change made meanwhile.
    const RecordImage loaded = readRecord(teljesTable());
    const uint32_t recno = teljesTable().recno();
    declareWork(p, true);
    Frame frame;
    bool yes = false;
    {
        xb::GetList list;
        employeeField(list);
        restOfFields(list);
        BeOlvas(list);
        list.clear();
        yes = confirmed();
    }
    xb::setVar("wok", Value(yes ? "I" : "N"));
    frame.close();
    if (yes) store(loaded, recno, false);
    selectTeljes();
    return true;
}

bool torrecTL() {
    xb::Routine routine("TORRECTL");
    xb::Private p;
    const RecordImage loaded = readRecord(teljesTable());
    const uint32_t recno = teljesTable().recno();
    declareWork(p, true);
    Frame frame;
    {
        // The fields are added but never read, so nothing can be edited and oszam does not
        // recalculate the stored amount.
        xb::GetList list;
        employeeField(list);
        restOfFields(list);
        list.clear();
    }
    const bool yes = askDelete();
    xb::setVar("wok", Value(yes ? "I" : "N"));
    selectTeljes();
    frame.close();
    if (yes) store(loaded, recno, true);
    selectTeljes();
    return true;
}

void teljes() {
    xb::Routine routine("TELJES");
    // Tested before the default directory is set to the company's path, so that setting has no
    // part in the answer.
    if (!xb::os::fileExists("TELJES", ".dbf")) {
        Uzenet("Fejlesztés alatt");
        return;
    }
    xb::Private own;
    // Declared before the browse starts, because the day filter and the record screens reach
    // wdatum by name.
    own.declare("wdatum", Value(xb::Date::today()));
    xb::os::setDefaultDirectory(shared::path.str());
    // Stands before records, so on leaving the table handle is destroyed first and the default
    // directory cleared afterwards.
    struct Back {
        ~Back() { xb::os::setDefaultDirectory(""); }
    } back;

    OpenTable records;
    BrowseMember m;
    m.tables = {browseTable("kparam"), browseTable("dolgozo", {"dolgozo", "dolgozon", "dolgozom"}),
                browseTable("darab", {"darab"}), browseTable("teljes", records, {"TELJES"})};
    // Flags by position: 0 kparam, 1 dolgozo, 2 darab, 3 teljes. A table inserted in the list
    // above shifts them.
    m.tables[0].plain = m.tables[0].keepOpen = true;
    m.tables[1].keepOpen = true;
    m.tables[2].rebuild = m.tables[3].rebuild = true;
    m.shown = &records;
    m.columns = {{"torzsszam", "@!", "Dolgozó"}, {"nev", "@X", "Név"},       {"kod", "@X", "Kód"},
                 {"ora", "999.99", "óra"},      {"darab", "9999.9", "Darab"}, {"osszeg", "999999", "összeg"},
                 {"datum", "@X", "Dátum"}};
    m.box = {5, 3, 19, 76};
    m.view = {6, 4, 18, 75};
    // Needs teljes open already, since teljesTable throws otherwise.
    m.before = [] {
        // The day; Esc keeps today's. Its filter reads wdatum, which the record screens edit.
        {
            xb::GetList list;
            field(list, 12, "Dátum           : ", "wdatum");
            xb::read(list);
        }
        teljesTable().setFilter(kDayFilter);
        // Setting a filter does not move the record pointer; going to the top puts it on the day's
        // first record, or at end of file when the day has none.
        teljesTable().goTop();
        return true;
    };
    // The screens return true on every path, also after a no or a refused store, so the result is
    // dropped.
    m.onNew = [] { ujrecTL(); };
    m.onModify = [] { modrecTL(); };
    m.onDelete = [] { torrecTL(); };
    runBrowse(m);
}

}  // namespace quorvel
