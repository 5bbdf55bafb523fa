// The supplementary employee data (dolgozo2): at most one record per employee with the extra
// hours, the early-retirement job and its years, and the sick-pay base; its browser and
// record screens in the browse-and-edit family.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

enum class Screen { New, Modify, Delete };

// A table of the browse by its alias (the screens are routines of their own).
xb::Table* tableIn(const char* alias) {
    const int area = areas().areaOf(alias);
    return area ? areas().table(area) : nullptr;
}

// The name of the employee with the typed number, from the employee register.
void takeEmployeeName() {
    xb::Table* d = tableIn("dolgozo");
    if (!d) return;
    if (d->seek(xb::getVar("wtorzs"), false)) xb::setVar("wnev", d->get("nev"));
}

// Another live record of the typed number; `own` is the record being changed (0: none).
bool numberTaken(uint32_t own) {
    xb::Table* t = tableIn("dolgozo2");
    if (!t) return false;
    const std::string wanted = xb::trim(xb::getVar("wtorzs").str());
    bool taken = false;
    if (t->seek(xb::getVar("wtorzs"), false)) {
        for (; !t->eof() && xb::trim(t->get("torzsszam").str()) == wanted; t->skip()) {
            if (!t->deleted() && t->recno() != own) {
                taken = true;
                break;
            }
        }
    }
    if (taken) Uzenet("Létező rekord", colours::FEHER.str());
    return taken;
}

EditForm supplementForm(Screen kind) {
    EditForm f;
    f.alias = "dolgozo2";
    f.box = {5, 3, 22, 76};
    f.uniqueKey = false;  // "Létező rekord" instead, and deleted records do not count

    EditField number = editField("Törszszám (v)   : ", "wtorzs", "torzsszam");
    number.row = 6;
    number.col = 4;
    number.enter = [] { return lookupCall("dghlp"); };
    number.check = [kind] {
        if (!lookupCall("dgvan")) return false;
        // dgvan left the register on that employee
        if (kind == Screen::New) scr().say(6, 40, xb::trim(tableIn("dolgozo")->get("nev").str()));
        return true;
    };
    number.key = kind == Screen::New;  // read by itself first; the change may move the record to another employee

    EditField name = editField("", "wnev", "nev");
    name.row = 6;
    name.col = 39;
    if (kind == Screen::New) name.hidden = true;
    else name.displayOnly = true;

    auto at = [](EditField e, int row) {
        e.row = row;
        e.col = 4;
        return e;
    };
    EditField hours = at(editField("EÜ dolg. többlet munkaóra : ", "wora", "ora", "999"), 8);
    EditField job = at(editField("Korkedv.-re jogosító m.kör: ", "wkkmk", "kkmk"), 10);
    job.enter = [] { return lookupCall("kmkhlp"); };
    EditField from = at(editField("    kezdete               : ", "wkkkezd", "kkkezd"), 11);
    EditField to = at(editField("    vége                  : ", "wkkveg", "kkveg"), 12);
    EditField base = at(editField("Táppénz alap              : ", "wtpalap", "tpalap", "99999.99"), 14);
    EditField jobName = editField("", "wkkmknev", "kkmknev");
    jobName.hidden = true;

    f.fields = {number, name, hours, job, from, to, base, jobName};
    f.writeOrder = {"torzsszam", "nev", "ora", "kkmk", "tpalap", "kkmknev", "kkkezd", "kkveg"};
    f.beforeWrite = [] {
        takeEmployeeName();
        xb::setVar("wkkmknev", xb::Value(xb::space(60)));
    };
    if (kind == Screen::New) {
        f.keyAlone = true;
        f.refuseWrite = [] { return numberTaken(0); };
    } else {
        f.refuseWrite = [] {
            xb::Table* t = tableIn("dolgozo2");
            return numberTaken(t ? t->recno() : 0);
        };
    }
    return f;
}

void ujrecD2() { newRecord(supplementForm(Screen::New)); }
void modrecD2() { modifyRecord(supplementForm(Screen::Modify)); }
void torrecD2() { deleteRecord(supplementForm(Screen::Delete)); }

// The company gets the year's list of entitling jobs when it has none of its own.
void copyJobList() {
    if (!xb::os::fileExists("kkmk", ".dbf")) return;
    const std::string utvon = xb::alltrim(shared::path.str()) + "\\kkmk.dbf";
    if (xb::os::fileExists(utvon)) return;
    try {
        xb::os::copyFileIfMissing("kkmk.dbf", utvon);
    } catch (const xb::Error&) {
        // nothing copied: the opening of the list says that it cannot be had
    }
}

}  // namespace

void dolg2() {
    xb::os::setDefaultDirectory("");
    if (!xb::os::fileExists("dolgozo2", ".dbf")) return;
    copyJobList();
    xb::Private own;
    own.declare("wkkmk", xb::Value(xb::space(5)));
    own.declare("wtpalap", xb::Value(0.0));
    OpenTable supplements;
    BrowseMember m;
    m.tables = {browseTable("dolgozo", {"dolgozo", "dolgozon", "dolgozom"}), browseTable("kkmk", {"kkmk"}),
                browseTable("dolgozo2", supplements, {"dolgozo2"})};
    m.shown = &supplements;
    m.box = {5, 3, 19, 76};
    m.view = {6, 4, 18, 75};
    m.columns = {{"TORZSszam", "@!", "Dolgozó"}, {"nev", "@X", "Név"}};
    m.onNew = ujrecD2;
    m.onModify = modrecD2;
    m.onDelete = torrecD2;
    runBrowse(m);
    xb::os::setDefaultDirectory("");
}

}  // namespace quorvel
