// The work places of the company: their browser and record screens, the quick add from the
// employee's work-place field, and the entry box that gathers a new work place's data.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/org_fields.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

// The five fields as the record screens of work places show them, the code first.
EditForm workPlaceForm() {
    EditForm f;
    f.alias = "mhely";
    EditField code = editField("Munkahely      : ", "wmhely", "mhely", "!!!!!!");
    code.check = newCode("wmhely", "mhvan", true);
    code.key = true;
    code.shownPicture = "999999";
    EditField name = editField("Munkahely neve : ", "wnev", "nev");
    name.check = notEmpty("wnev");
    EditField place = editField("Kifizetöhely(v): ", "wkifhely", "kifhely", "999999");
    place.check = [] { return lookupCall("khvan_"); };
    place.enter = [] { return lookupCall("khhlp"); };
    place.deleteNoPicture = true;
    EditField job = editField("Munkaszám      : ", "wmunkaszam", "munkaszam", "!!9999");
    job.enter = [] { return lookupCall("helpki"); };
    EditField unit = editField("Egység         : ", "wgyujto", "gyujto", "!!9999");
    f.fields = {code, name, place, job, unit};
    f.quickAddCodeText = "Munkahely      :  ";
    // A work place that a live employee has is kept.
    f.refuseDelete = [] {
        xb::WorkAreas& wa = areas();
        const int employees = wa.areaOf("dolgozo");
        if (employees == 0) {
            Uzenet("A dolgozók nem érhetők el, a törlés nem történt meg!", colours::FEHER.str());
            return true;
        }
        wa.select(employees);
        const bool taken = wa.current().seek(xb::getVar("wmhely"), false);
        if (taken) Uzenet("A munkahelyen van dolgozó", colours::FEHER.str());
        return taken;
    };
    return f;
}

}  // namespace

void ujrecmh() { newRecord(workPlaceForm()); }
void modrecmh() { modifyRecord(workPlaceForm()); }
void torrecmh() { deleteRecord(workPlaceForm()); }

void ujrecmh1() {
    const int area = areas().areaOf("mhely");
    if (area == 0) {
        // The employee screen without its work places: nothing to add to, Esc for the check.
        FileFoglalt();
        xb::keyboard().putKey(xb::K_ESC);
        xb::keyboard().inkey();
        return;
    }
    EditForm f = workPlaceForm();
    f.fields[1].own = true;  // the employee's name stays the employee's
    quickAdd(f);
}

bool MH_kelfel() {
    if (lookupCall("mhvan")) return true;
    xb::Private own;
    auto byName = [&](const char* name, int width) {
        if (xb::findVar(name)) xb::setVar(name, xb::Value(xb::space(width)));
        else own.declare(name, xb::Value(xb::space(width)));
    };
    byName("wmhn", 20);
    byName("wkifhely", 6);
    byName("wmunkaszam", 6);
    byName("wgyujto", 6);
    xb::Screen& s = scr();
    s.clear(6, 40, 12, 78);
    s.box(6, 40, 12, 78, frames::SIMA.str());
    s.say(7, 41, "Munkahely felvitel");
    xb::GetList list;
    labelledField(list, 8, 41, "Munkahely neve : ", "wmhn", "@S19").valid(notEmpty("wmhn"));  // scrolls before the frame
    labelledField(list, 9, 41, "Kifizetöhely(v): ", "wkifhely", "999999")
        .valid([] { return lookupCall("khvan"); })
        .when([] { return lookupCall("khhlp"); });
    labelledField(list, 10, 41, "Munkaszám      : ", "wmunkaszam", "!!9999").when([] { return lookupCall("helpki"); });
    labelledField(list, 11, 41, "Egység         : ", "wgyujto", "!!9999");
    xb::read(list);
    return true;
}

void mhely() {
    OpenTable places;
    BrowseMember m;
    m.tables = {browseTable("kparam"), browseTable("dolgozo", {"dolgozom"}), browseTable("mhely", places, {"mhely"}),
                browseTable("kifhely", {"kifhely"})};
    m.tables[0].plain = true;
    m.tables[0].keepOpen = true;  // kparam and the employees stay for the menu to close
    m.tables[1].keepOpen = true;
    m.tables[2].rebuild = true;
    m.shown = &places;
    m.columns = {{"mhely", "@!", "Munkahely"},
                 {"nev", "@X", "Név"},
                 {"kifhely", "@!", "Kifizet&kho.hely"},
                 {"munkaszam", "@!", "Mmunkaszám"},
                 {"gyujto", "@!", "Egység"}};
    m.onNew = ujrecmh;
    m.onModify = modrecmh;
    m.onDelete = torrecmh;
    runBrowse(m);
}

void registerMasterdataScreens() {
    setQuickAddScreen(QuickAdd::WorkPlace, ujrecmh1);
    setQuickAddScreen(QuickAdd::PaymentPlace, ujreckh1);
}

}  // namespace quorvel
