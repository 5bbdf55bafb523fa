// The payment places of the company: their browser and record screens, and the quick add
// from the payment-place field of the work-place screens.
#include <string>

#include "platform/dbf/workareas.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/org_fields.h"
#include "src/ui/browse_edit.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"

namespace quorvel {
namespace {

// Every screen here, the quick add included, gets its own fresh copy of this form. The code is
// field 0 and the name field 1, and ujreckh1 relies on that order.
EditForm paymentPlaceForm() {
    EditForm f;
    f.alias = "kifhely";
    f.read = FormRead::Modal;
    EditField code = editField("Kifizetöhely   : ", "wkifhely", "kifhely", "!!!!!!");
    // The false means Esc does not let the field go: an empty, non-numeric or taken code is
    // refused even then.
    code.check = newCode("wkifhely", "khvan", false);
    code.key = true;
    code.shownPicture = "999999";
    EditField name = editField("Kif.hely neve  : ", "wnev", "nev");
    name.check = notEmpty("wnev");
    f.fields = {code, name};
    f.writeOrder = {"nev", "kifhely"};
    f.quickAddCodeText = "Kifizetöhely   : ";
    return f;
}

}  // namespace

void ujreckh() { newRecord(paymentPlaceForm()); }
void modreckh() { modifyRecord(paymentPlaceForm()); }
void torreckh() { deleteRecord(paymentPlaceForm()); }

void ujreckh1() {
    const int area = areas().areaOf("kifhely");
    if (area == 0) {
        FileFoglalt();
        // Esc is queued and read back at once, so it becomes the last key instead of waiting for
        // the next read.
        xb::keyboard().putKey(xb::K_ESC);
        xb::keyboard().inkey();
        return;
    }
    EditForm f = paymentPlaceForm();
    f.read = FormRead::BeOlvas;
    // Index 1 is the name field of paymentPlaceForm; only this local copy is changed.
    f.fields[1].own = true;  // the work place's own name stays
    quickAdd(f);
}

void khely() {
    OpenTable places;
    BrowseMember m;
    m.tables = {browseTable("kparam"), browseTable("kifhely", places, {"kifhely"})};
    // The flags go by position in m.tables: 0 is kparam, 1 is kifhely.
    m.tables[0].plain = true;
    m.tables[0].keepOpen = true;
    m.tables[1].rebuild = true;
    m.shown = &places;
    m.columns = {{"kifhely", "@!", "Kifizet&kho.hely"}, {"nev", "@X", "Név"}};
    m.onNew = ujreckh;
    m.onModify = modreckh;
    m.onDelete = torreckh;
    m.releaseDown = false;
    runBrowse(m);
}

}  // namespace quorvel
