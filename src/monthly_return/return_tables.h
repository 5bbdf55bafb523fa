// The fourteen tables of the monthly return as one description (names, the preparation's
// keys, the cells each sheet has), cells reached by name with their field positions resolved
// once per table, and the re-creation and layout tests of a company's copies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/value/date.h"
#include "platform/value/value.h"
#include "src/ui/record_view.h"

namespace quorvel {

struct ReturnTableInfo {
    std::string name;
    // The key the preparation builds into the table's index file; "" when it does not open it.
    std::string preparationKey;
    bool employeeTable;  // identified by adoszam, honap and jelleg (hav, hav04..hav12)
};

// The fourteen tables in the order uj_fajlok copies them.
const std::vector<ReturnTableInfo>& returnTables();
// The nine sheet tables hav04..hav12.
const std::vector<std::string>& sheetTables();

// The cell types the code relies on.
enum class CellKind { Number, Text, Date };
struct CellUse {
    std::string table;
    std::string cell;  // lower case, "s520a"
    CellKind kind;
};
// Every cell and named field that the preparation and its computations read or write.
const std::vector<CellUse>& cellsInUse();

// The return tables' record view (src/ui/record_view.h) for the layouts of earlier years that
// a company's copy may still have: a cell the table lacks reads as 0, blanks or the empty date,
// and has() tells; nothing is written at the end of the table, where a seek that found nothing
// leaves it. A write of a field the table lacks is a program fault (xb::Error).
class Fields : public RecordView {
public:
    using RecordView::RecordView;

    double num(std::string_view name) { return RecordView::num(name, 0); }
    std::string text(std::string_view name) { return RecordView::text(name, {}); }  // as stored
    std::string trimmed(std::string_view name) { return RecordView::trimmed(name, {}); }
    xb::Date date(std::string_view name) { return RecordView::date(name, xb::Date()); }
    void set(std::string_view name, const xb::Value& v) {
        if (!table().eof()) RecordView::set(name, v);
    }
    void setNum(std::string_view name, double v) { set(name, xb::Value(v)); }
    void setText(std::string_view name, std::string_view v) { set(name, xb::Value(v)); }
    void setDate(std::string_view name, xb::Date d) { set(name, xb::Value(d)); }
    void add(std::string_view name, double v) { setNum(name, num(name) + v); }
};

// "S" + row + column, lower case: cellName(304, "D") == "s304d".
std::string cellName(int row, std::string_view column);

// The layout tests on a company's copies (company directory `dir`, a host path): the table
// is missing, hav07 still has KORJAR (last year's layout), hav02 lacks S110D (an older one).
bool returnTableMissing(const std::string& dir, std::string_view table);
// The tables whose layout is outdated, among those open: a structure test is only ever
// taken from a table that is open.
bool outdatedLayout(xb::Table& hav07, xb::Table& hav02);

// uj_fajlok over tables the caller holds exclusively (or that are missing): every table
// replaced by an empty copy of its template from the year directory `yearDir` into the
// company directory `companyDir` (host paths). `only` limits it to the tables named (a
// missing table created from its template); empty: all fourteen.
void uj_fajlok(const std::string& yearDir, const std::string& companyDir,
               const std::vector<std::string>& only = {});

}  // namespace quorvel
