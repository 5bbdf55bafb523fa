// The settlement sheet M29 as one record: its fields in one list, the three copies between the
// current sheet and its work variables, and the data screen that F_M29 lays out page by page.
#pragma once

#include <string>
#include <vector>

#include "src/ui/layout_form.h"
#include "src/ui/record_screen.h"

namespace xb {
class Table;
}

namespace quorvel::settlement {

// One field of the sheet with the empty value of its work variable ("w" + field).
struct SheetField {
    const char* field;
    int textWidth;  // 0: a number
};

// The sheet's fields in the order all three copies take them: the identification, the sheet
// number, the kind, the flag of row 0 and the 104 numeric cells.
const std::vector<SheetField>& sheetFields();
// Its work variable's name ("wM29sor", "ws24d").
std::string workVariable(const SheetField& f);
// The one field only the store and the data screen handle.
bool isSheetNumber(const SheetField& f);

// The register's work variables, declared in `p` with their starting values: kinull29's and,
// besides them, wkiegkod, wonadozo and wM29sor.
void declareSheetVariables(xb::Private& p);

// The work variables emptied (wM29sor as it was); loaded from the current record of `m29`
// (all but the sheet number), which is returned as read; stored back into it, the sheet
// number included, when no other holder changed it since `loaded`.
void kinull29();
RecordImage beolv29(xb::Table& m29);
bool rekmo29(const RecordImage& loaded);

// The frame and header of the data screen.
void TOROL29();
// The data screen over the current record of `m29`: its sheet number into wM29sor, then the
// lines of the form description `layout` page by page into the work variables. Returns the
// key that ended the last page; Esc, after a message naming it, when the description cannot
// be read.
int ad29(xb::Table& m29);
// The same over lines already read.
int ad29(xb::Table& m29, const std::vector<LayoutRow>& rows);
// The form that lays the lines out (the placement of the cells, the page ends).
const FormSheet& dataScreen();

}  // namespace quorvel::settlement
