// The piece-rate operations: the company's darab, each a code, a name and the rate paid for
// one piece, kept in the browse-and-edit family. The code field lets an existing code pass:
// the save looks for it under the table's file lock and says so when it is there.
#include <string>

#include "platform/os/path.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/side_tables.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"

namespace quorvel {
namespace {

// The new-record screen's labels are one blank wider than those of the other two.
EditForm operationForm(bool isNew) {
    EditForm f;
    f.alias = "darab";
    f.codeTakenText = side_texts::kOperationExists;
    EditField kod = editField(isNew ? "Kód             : " : "Kód            : ", "wkod", "kod", "!!!!!!");
    kod.key = true;
    kod.shownPicture = "999999";
    if (isNew) kod.valid = ".not.empty(wkod )  .or. lastkey() = 27";
    EditField nev = editField(isNew ? "Müvelet neve    : " : "Müvelet neve   : ", "wnev", "nev");
    nev.valid = "(.not. empty(wnev) )";
    EditField osszeg = editField(isNew ? "összeg          : " : "összeg         : ", "wosszeg", "osszeg", "9999.99");
    f.fields = {kod, nev, osszeg};
    return f;
}

}  // namespace

void ujrecdb() { newRecord(operationForm(true)); }
void modrecdb() { modifyRecord(operationForm(false)); }
void torrecdb() { deleteRecord(operationForm(false)); }

void darab() {
    // The feature needs the year directory's template; the company's copy is opened by the
    // company's directory, never by whichever directory is the default.
    if (!xb::os::fileExists(".\\darab.dbf")) {
        Uzenet("Fejlesztés alatt");
        return;
    }
    OpenTable operations;
    BrowseMember m;
    BrowseTable kparam = browseTable("kparam");
    kparam.plain = true;
    kparam.keepOpen = true;
    BrowseTable table = browseTable("darab", operations, {"darab"});
    table.rebuild = true;
    m.tables = {kparam, table};
    m.shown = &operations;
    m.columns = {{"kod", "@!", "Kód"}, {"nev", "@X", "Név"}, {"osszeg", "@!", "összeg"}};
    m.onNew = ujrecdb;
    m.onModify = modrecdb;
    m.onDelete = torrecdb;
    runBrowse(m);
}

}  // namespace quorvel
