// The per-employee sheets of the monthly return 2208 XML file: one layout walk, driven by
// a parameter record per sheet, over the employee's pages of the sheet.
//
// The tables are the export's (XmlRun): `hav` on the employee, `dolgozo` on him, `hav00` on
// its record, the sheet tables in their adoszam + honap orders; with the run's month and kind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/monthly_return/sheets/sheet_form.h"
#include "src/monthly_return/xml/xml_emitter.h"
#include "src/monthly_return/xml/xml_util.h"

namespace quorvel {

// How one sheet's layout is walked: which rows, which columns, which pages.
struct SheetWalk {
    int sheet = 0;             // 4 .. 12; 91 and 92 the sheets 09-01 and 09-02
    const char* code;          // the header identifiers' sheet code ("0B")
    const char* table;         // "hav04"
    const char* layout;        // "f_hab04"
    int lap1 = 0, lap2 = 0;    // DBszamu's arguments
    const char* rowsOf = "";   // only the layout rows of this sheet code; "" every row
    const char* emptyTest;     // a row whose entries in these columns are all empty is passed over
    bool blankBlockSkips = false;
    const char* exported;      // the columns written, in order
    bool cutAAbove582 = false; // column a left out when its entry's row is above "582"
    bool from615 = false;      // the row only when column a's or c's row is "615" or more
    enum class Letter { Own, FifthOfEntry, Own386d } letter = Letter::Own;
    bool gated = false;        // nothing at all without a page
};

// 4 .. 12, 91, 92.
const SheetWalk& sheetWalk(int sheet);

// The page filter of sheet 08 on the record hav08 stands on: false for a record without a
// relationship code, hours and the kinds 34 and 41; true also on the end-of-file record.
bool lap_08_ki();

// The export's page counts of the employee on whom hav stands, before his form: had04 ...
// had12 and had091 from DBszamu, had09 0 when he has sheet 12 pages; had092 is left to its
// writer. Each writer sets its own count again on entry.
void hav_DB(XmlRun& run);

// A sheet's layout read once per export and resolved against its sheet table. A row naming
// a field the table lacks, or no s-cell, is an xb::Error "Hibás elrendezés tábla: f_hab04
// (ssz 12)".
struct PreparedLayout {
    struct Row {
        std::string lapok, blokk;
        bool s402a = false;                // sheet 07's flag row
        std::vector<EmitterCell> cells;    // per exported column; empty ones write nothing
        std::vector<char> letters;
    };
    std::vector<Row> rows;
};
PreparedLayout prepareLayout(const SheetWalk& walk, const std::vector<LayoutRow>& rows, const xb::Table& sheet);

// The employee's pages of a sheet, as record numbers: the first `count` records of his month
// that pass the sheet's test and carry the kind `wjelleg`; one seek and one walk.
std::vector<uint32_t> employeePages(XmlRun& run, const SheetWalk& walk, int count);

// The export's per-employee writers share these.
struct EmployeeXml {
    XmlRun& run;
    XmlReturnOut& out;
    EmitterState& state;
    EmitterFacts facts;
    // The absence code of each of his sheet 08 pages by its start date: a sheet 09 page's
    // zeros follow the code of the sheet 08 page with the same start.
    std::vector<std::pair<std::string, std::string>> absenceByTol = {};
};

// The close of the form before and the employee's form head (fe90908M).
void fe90908M(XmlRun& run, XmlReturnOut& out, EmitterState& state);
// The employee form's main sheet (N90908M).
void N90908M(XmlRun& run, XmlReturnOut& out);
// A sheet of the employee: its header lines and the cells of every page. Sheet 08 sets its
// page filter on hav08 for the rest of the export.
void writeSheet(EmployeeXml& x, int sheet, const PreparedLayout& layout);
// The facts the emitter's rules read for the employee on whom dolgozo stands.
EmitterFacts employeeFacts(XmlRun& run);

}  // namespace quorvel
