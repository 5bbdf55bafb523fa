// The per-employee sheets of the monthly return 2208 XML file: one layout walk, driven by
// a parameter record per sheet, over the employee's pages of the sheet.
//
// The tables are read by alias as the export holds them: `hav` on the employee, `dolgozo`
// on him, `hav00` on its record, the sheet tables in their adoszam + honap orders; the
// variables `who`, `wjelleg`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/monthly_return/sheet_form.h"
#include "src/monthly_return/xml_emitter.h"

namespace quorvel {

// How one sheet's layout is walked.
struct SheetWalk {
    const char* table;        // "hav04"
    const char* layout;       // "f_hab04"
    int lap1 = 0, lap2 = 0;   // DBszamu's arguments
    const char* rowsOf = "";  // only the layout rows of this sheet code; "" every row
    int copied = 6;           // entries a.. copied (the rest read as empty)
    int emptyTest = 5;        // a row whose entries a.. are all empty is passed over
    bool blankBlockSkips = false;
    int exported = 6;         // columns a.. written
    enum class Letter { Own, FifthOfEntry, Own386d } letter = Letter::Own;
    bool gated = false;       // nothing at all without a page
};

const SheetWalk& sheetWalk(int sheet);  // 4 .. 7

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
std::vector<uint32_t> employeePages(const SheetWalk& walk, int count);

// The export's per-employee writers share these.
struct EmployeeXml {
    XmlReturnOut& out;
    EmitterState& state;
    EmitterFacts facts;
};

// The close of the form before and the employee's form head (fe90908M).
void fe90908M(XmlReturnOut& out, EmitterState& state);
// The employee form's main sheet (N90908M).
void N90908M(XmlReturnOut& out);
// Sheets 04 to 07 of the employee: the header lines and the cells of every page.
void writeSheet(EmployeeXml& x, int sheet, const PreparedLayout& layout);
// The facts the emitter's rules read for the employee on whom dolgozo stands.
EmitterFacts employeeFacts();

}  // namespace quorvel
