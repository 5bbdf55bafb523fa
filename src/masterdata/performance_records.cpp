// The performance records teljes: the browser of one day's records (the filter on the day
// wdatum, which the record screens' date field edits), its record screens and the amount
// proposed from the operation's rate.
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/dbedit.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/performance.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/reading.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_vars.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

using xb::Value;

constexpr int kDolgozo = 2, kDarab = 10, kTeljes = 11;
constexpr const char* kDayFilter = "datum =wdatum";

const WriteBackTexts kRefused{"Rekord foglalt, a módosítás nem történt meg!",
                              "A rekordot közben módosították, a módosítás nem történt meg!"};

xb::WorkAreas& areas() { return *xb::WorkAreas::active(); }
xb::Table& teljesTable() { return *areas().table(kTeljes); }
void selectTeljes() { areas().select(kTeljes); }

// A prompt at column 10 and its field right after it.
xb::Get& field(xb::GetList& list, int row, std::string_view prompt, const char* var, std::string_view picture = {}) {
    xb::screen().say(row, 10, prompt);
    return list.add(row, 10 + xb::len(prompt), var, picture);
}

xb::Get& employeeField(xb::GetList& list) {
    return field(list, 11, "Törszszám (v)   : ", "wtorzs").when([] { return lookupCall("dghlp"); }).valid([] {
        return lookupCall("dgvan");
    });
}

// The fields of rows 12 to 16.
void restOfFields(xb::GetList& list) {
    field(list, 12, "Dátum           : ", "wdatum");
    field(list, 13, "Kód (v)         : ", "wkod").when([] { return lookupCall("dbhlp"); }).valid([] {
        return lookupCall("dbvan");
    });
    field(list, 14, "óra             : ", "wora", "9999.9").when([] { return helpki(); });
    field(list, 15, "Darab           : ", "wdarab", "9999.9").valid([] { return oszam(); });
    field(list, 16, "összeg          : ", "wosszeg", "999999");
}

// The record screens' frame over a saved screen, put back when the screen ends.
class Frame {
public:
    Frame() : saved_(xb::screen().save()) {
        xb::screen().setCursor(1);
        xb::screen().clear(10, 8, 18, 70);
        xb::screen().box(10, 8, 18, 70, memText("SIMA"));
    }
    ~Frame() { close(); }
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
    xb::Table& d = *areas().table(kDolgozo);
    if (!d.seek(xb::getVar("wtorzs"), false)) return Value(std::string{});
    return d.get("nev");
}

FieldValues typedValues() {
    return {{"torzsszam", xb::getVar("wtorzs")}, {"nev", employeeName()},
            {"datum", xb::getVar("wdatum")},     {"kod", xb::getVar("wkod")},
            {"ora", xb::getVar("wora")},         {"darab", xb::getVar("wdarab")},
            {"osszeg", xb::getVar("wosszeg")}};
}

bool confirmed() {
    if (xb::keyboard().lastKey() == xb::K_ESC) {
        releaseDown();
        return false;
    }
    return IgenNem(14, 35, "", "          O.k. ?     ", "", "", memText("FZOLD"));
}

// The record under the browse cursor, as the day's filter and the hidden deletions show it:
// Enter and Del act on nothing else.
bool visibleRecord() {
    xb::Table& t = teljesTable();
    if (t.eof() || (xb::tableSettings().deletedHidden && t.deleted())) return false;
    return t.compileCondition(kDayFilter)();
}

int EmptyTL();
int ExceptTL(int key, int column);

int UserTL(int mode, int column) {
    switch (mode) {
        case xb::dbe::Idle: return 1;
        case xb::dbe::Empty: return EmptyTL();
        case xb::dbe::Except: return ExceptTL(xb::keyboard().lastKey(), column);
        default: xb::screen().tone(20, 0.1); return 1;
    }
}

// The day has no record: the new-record screen at once. When it stores none, the browse
// waits for a key (Esc leaves it, Ins opens the screen again) instead of opening the screen
// over and over.
int EmptyTL() {
    for (;;) {
        ujrecTL();
        xb::Table& t = teljesTable();
        t.goTop();
        if (!t.eof()) return xb::dbe::Refresh;
        for (;;) {
            const int key = xb::keyboard().inkey(0);
            if (key == xb::K_ESC) return xb::dbe::Abort;
            if (key == xb::K_INS) break;
            xb::screen().tone(100, 1);
        }
    }
}

int ExceptTL(int key, int /*column*/) {
    switch (key) {
        case xb::K_ESC: return xb::dbe::Abort;
        case xb::K_ENTER:
            if (!visibleRecord()) break;
            modrecTL();
            return xb::dbe::Refresh;
        case xb::K_DEL:
            if (!visibleRecord()) break;
            torrecTL();
            return xb::dbe::Refresh;
        case xb::K_INS: ujrecTL(); return xb::dbe::Refresh;
        default: break;
    }
    xb::screen().tone(100, 1);
    return xb::dbe::Continue;
}

}  // namespace

bool oszam() {
    xb::Table* d = areas().table(areas().areaOf("darab"));
    const double rate = d && !d->eof() ? d->get("osszeg").num() : 0;
    const xb::Value pieces = xb::getVar("wdarab");
    xb::setVar("wosszeg", Value(xb::round((pieces.isNum() ? pieces.num() : 0) * rate, 0)));
    const Value nev = d ? d->get("nev") : Value(std::string{});
    xb::screen().say(13, 40, nev.isChar() ? nev.str() : std::string{});
    return true;
}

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
    xb::screen().say(11, 40, xb::trim(areas().table(kDolgozo)->get("nev").str()));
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
    frame.close();
    if (yes) {
        selectTeljes();
        // A refused append is reported there and writes nothing.
        if (appendRecord(typedValues())) teljesTable().unlock();
    }
    selectTeljes();
    return true;
}

bool modrecTL() {
    xb::Routine routine("MODRECTL");
    xb::Private p;
    const RecordImage loaded = readRecord(teljesTable());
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
    if (yes) {
        selectTeljes();
        const FieldValues values = typedValues();
        selectTeljes();
        if (writeBack(loaded, values, kRefused)) teljesTable().unlock();
    }
    selectTeljes();
    return true;
}

bool torrecTL() {
    xb::Routine routine("TORRECTL");
    xb::Private p;
    const RecordImage loaded = readRecord(teljesTable());
    declareWork(p, true);
    Frame frame;
    {
        xb::GetList list;
        employeeField(list);
        restOfFields(list);
        list.clear();
    }
    const bool yes = IgenNem3(14, 35, " FIGYELEM!", "     Törölhetem ?     ", "", "", memText("FPIROS"));
    xb::setVar("wok", Value(yes ? "I" : "N"));
    selectTeljes();
    frame.close();
    if (yes) {
        xb::Table& t = teljesTable();
        if (!REC_LOCK(5))
            Uzenet("Rekord foglalt, a törlés nem történt meg!", memText("PIROS"));
        else if (!unchanged(t, loaded))
            Uzenet("A rekordot közben módosították, a törlés nem történt meg!", memText("PIROS"));
        else
            t.deleteRecord();
        t.unlock();
    }
    selectTeljes();
    return true;
}

void teljes() {
    xb::Routine routine("TELJES");
    if (!xb::os::fileExists("TELJES", ".dbf")) {
        Uzenet("Fejlesztés alatt");
        return;
    }
    xb::Private own;
    own.declare("wdatum", Value(xb::Date::today()));
    xb::tableSettings().deletedHidden = true;
    xb::os::setDefaultDirectory(memText("path"));
    struct Back {
        ~Back() {
            releaseDown();
            xb::os::setDefaultDirectory("");
        }
    } back;

    OpenOptions o;
    o.area = 1;
    OpenTable kparam = openTable("kparam", o);
    if (kparam) kparam.release();
    o.area = kDolgozo;
    o.indexes = {"dolgozo", "dolgozon", "dolgozom"};
    OpenTable dolgozo = openTable("dolgozo", o);
    if (!dolgozo) {
        FileFoglalt();
        return;
    }
    dolgozo.release();
    o.area = kDarab;
    o.indexes = {};
    o.rebuild = true;
    OpenTable darab = openTable("darab", o);
    if (!darab) {
        FileFoglalt();
        return;
    }
    o.area = kTeljes;
    OpenTable teljes = openTable("teljes", o);
    if (!teljes) {
        FileFoglalt();
        return;
    }

    {
        xb::GetList list;
        field(list, 12, "Dátum           : ", "wdatum");
        xb::read(list);
    }
    xb::Table& t = *teljes;
    t.setFilter(kDayFilter);
    t.goTop();

    xb::Screen& s = xb::screen();
    BillAdatBe(21, 4);
    s.box(5, 3, 19, 76, memText("SIMA"));
    s.say(19, 14, "/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/", memText("SARGAF"));
    xb::DbEditSpec view;
    view.top = 6;
    view.left = 4;
    view.bottom = 18;
    view.right = 75;
    view.columns = {"torzsszam", "nev", "kod", "ora", "darab", "osszeg", "datum"};
    view.pictures = {"@!", "@X", "@X", "999.99", "9999.9", "999999", "@X"};
    view.headings = {"Dolgozó", "Név", "Kód", "óra", "Darab", "összeg", "Dátum"};
    view.headSep = "\xC4";
    xb::WorkAreaSource source(areas(), kTeljes);
    xb::dbedit(source, view, UserTL);
}

}  // namespace quorvel
