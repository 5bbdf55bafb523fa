// The working-day calendar: the months of the company's ido, their working days and paid
// holidays changed one month at a time. No month is added or removed here, and the month
// text stays as the shipped records hold it, which is what the payroll seeks.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/side_tables.h"
#include "src/ui/browse_edit.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

constexpr int kArea = 5;

xb::WorkAreas& areas() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "ido");
    return *wa;
}

xb::Value fieldOr(const RecordImage& r, const char* name, xb::Value missing) {
    const xb::Value* v = r.field(name);
    return v ? *v : missing;
}

}  // namespace

void ujrecid() {}

void modrecid() {
    xb::WorkAreas& wa = areas();
    const int area = wa.selected();
    xb::Table& t = wa.current();
    // Only a month the browse shows can be changed.
    if (t.eof()) return;
    const RecordImage loaded = readRecord(t);

    xb::Private p;
    p.declare("whonap", fieldOr(loaded, "HONAP", xb::Value("  ")));
    p.declare("wmunap", fieldOr(loaded, "MUNAP", xb::Value(0.0, 5, 2)));
    p.declare("wfunap", fieldOr(loaded, "FUNAP", xb::Value(0.0, 5, 2)));
    xb::VarRef wok = p.declare("wok", xb::Value("I"));

    xb::Screen& s = xb::screen();
    s.setCursor(1);
    const std::string kep = s.save();
    s.clear(10, 8, 18, 70);
    s.box(10, 8, 18, 70, frames::SIMA.orEmpty());
    {
        // The month is shown and cannot be entered.
        xb::GetList shown;
        labelledField(shown, 11, 18, "Hónap        : ", "whonap");
    }
    xb::GetList list;
    labelledField(list, 12, 18, "Munkanap     : ", "wmunap", "99.99");
    labelledField(list, 13, 18, "Fizetett ünn.: ", "wfunap", "99.99");
    // Any value the picture takes: the days are not compared with the month's.
    xb::read(list);

    wok->value = xb::Value("N");
    if (xb::keyboard().lastKey() == xb::K_ESC)
        releaseDown();
    else if (askOk())
        wok->value = xb::Value("I");
    s.restore(kep);
    s.setCursor(0);

    if (wok->value.str() == "I" && xb::keyboard().lastKey() != xb::K_ESC) {
        wa.select(area);
        const FieldValues values = {{"MODOSIT", xb::Value(1)},
                                    {"MUNAP", xb::getVar("wmunap")},
                                    {"FUNAP", xb::getVar("wfunap")}};
        writeBack(loaded, values, {edit_text::kLockedChange, edit_text::kChangedChange});
        // Another workstation may want the month next.
        t.unlock();
    }
    wa.select(area);
}

void ido() {
    BrowseMember m;
    BrowseTable kparam = browseTable("kparam", 1);
    kparam.plain = true;
    kparam.keepOpen = true;
    // The months come with the company's copy of the template; their index is only opened.
    m.tables = {kparam, browseTable("ido", kArea, {"ido"})};
    m.browsed = kArea;
    m.columns = {{"honap", "99", "Hónap"}, {"munap", "99.99", "Munkanap"}, {"funap", "99.99", "Fizetett ünnep"}};
    m.box = {5, 3, 20, 74};
    m.hintRow = 20;
    m.view = {6, 4, 19, 73};
    // Only Enter changes anything: Ins and Del redraw, and an empty calendar waits for a key.
    m.onNew = ujrecid;
    m.onModify = modrecid;
    m.releaseDown = false;
    runBrowse(m);
}

}  // namespace quorvel
