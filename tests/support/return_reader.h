// The monthly return's XML file read back: the forms as a reader of the file gets them, and
// every field of the employee forms set against the tables it was written from, through
// the sheets' layouts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace returnread {

// Texts in code page 852, as the tables hold them.
struct Field {
    std::string eazon, value;
};
struct Form {
    std::string kind;  // "2208A", "2208M"
    std::string declarantName, declarantTaxNumber, declarantId;
    std::string personName, personId;  // the employee of a 2208M
    std::string from, to;
    std::vector<Field> fields;
};

// The forms in file order; an ill-formed file gives none and says why in `problem`.
std::vector<Form> readForms(const std::string& bytes, std::string* problem = nullptr);

// Where a thirteen-character cell identifier points: sheet code, page, block, row, column.
struct CellPlace {
    std::string code;
    int page = 0;
    char block = 0;
    int row = 0;
    char column = 0;
};
std::optional<CellPlace> cellPlace(std::string_view eazon);

struct Options {
    // The file is a whole export: one 2208M per hav record of the month and kind, in stored
    // order, after the 2208A, whose head is hav00's. Otherwise (a writer's test that puts
    // a few sheets under a head of its own) each 2208M is matched to his hav record by id.
    bool wholeReturn = true;
    // The employee sheets the file was given (4 .. 12; 91 and 92 the annexes 09-01, 09-02).
    std::vector<int> sheets = {4, 5, 6, 7, 8, 9, 91, 92, 10, 11, 12};
};

// Every disagreement, one line each, between the file's forms and the tables open by alias
// as the export leaves them (hav, hav00, dolgozo by adoszam, hav04 ... hav12 in the export's
// orders) with who and wjelleg set, the layouts read from the year directory: a field whose
// value is not its cell's, a field that no layout cell or page gives, a page or a form too
// many, and a cell the emitter always writes (a filled text or date, a number not 0) that
// is missing. Empty when the file and the tables agree. The tables' positions change.
std::vector<std::string> compareWithTables(const std::string& bytes, const Options& options = {});

}  // namespace returnread
