// The working-day calendar: the months of the company's ido, their working days and paid
// holidays changed one month at a time. No month is added or removed here, and the month
// text is never written: it stays as the shipped records hold it, which is what the payroll
// seeks.
#include "platform/memvar/memvar.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/side_tables.h"
#include "src/ui/browse_edit.h"

namespace quorvel {
namespace {

EditForm monthForm() {
    EditForm f;
    f.alias = "ido";
    // A plain read: any value the picture takes, the days not compared with the month's.
    f.read = FormRead::Modal;
    EditField honap = editField("Hónap        : ", "whonap", "honap");
    honap.key = true;
    EditField munap = editField("Munkanap     : ", "wmunap", "munap", "99.99");
    EditField funap = editField("Fizetett ünn.: ", "wfunap", "funap", "99.99");
    honap.row = 11;
    munap.row = 12;
    funap.row = 13;
    honap.col = munap.col = funap.col = 18;
    EditField modosit = editField("", "wmodosit", "modosit");
    modosit.hidden = true;
    modosit.own = true;
    f.fields = {honap, munap, funap, modosit};
    f.writeOrder = {"modosit", "munap", "funap"};
    // A stored month is marked as changed by hand.
    f.beforeWrite = [] { xb::setVar("wmodosit", xb::Value(1)); };
    return f;
}

}  // namespace

void ujrecid() {}

void modrecid() { modifyRecord(monthForm()); }

void ido() {
    OpenTable months;
    BrowseMember m;
    BrowseTable kparam = browseTable("kparam");
    kparam.plain = true;
    kparam.keepOpen = true;
    // The months come with the company's copy of the template; their index is only opened.
    m.tables = {kparam, browseTable("ido", months, {"ido"})};
    m.shown = &months;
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
