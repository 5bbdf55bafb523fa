// The annual data sheet inside the subsystem: the template lines prepared once and printed
// per employee, the values of the two parts computed from one employee's data read into
// memory, and the refill of the pay codes' data-sheet rows from the year's reference list.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/expr/expr.h"
#include "platform/value/date.h"
#include "platform/value/value.h"
#include "src/paycodes/paycodes.h"
#include "src/ui/record_screen.h"

namespace quorvel::datasheet {

// Template lines ---------------------------------------------------------------------------

// One record of the template table adatlap as read.
struct TemplateRecord {
    double ssz = 0;
    std::string sorok;  // the whole field, trailing blanks included
    std::string param;
};

// The expression a line is evaluated as: "'" + sorok + "'" with every macro reference
// (&name, &name.) turned into a call that gives the variable's text value at print time. A
// value is thus never compiled: inside a literal it stands as text where the reference
// stood, inside an expression part it is a text value.
std::string lineExpression(std::string_view sorok);

// Makes apcsere and the macro-reference call of lineExpression reachable by name.
void registerDataSheetFunctions();

// The template of a run: lines of each part in ascending ssz (equal numbers in record
// order), each prepared once. A line numbered exactly 50000 belongs to neither part.
class SheetTemplate {
public:
    struct Problem {
        double ssz;
        std::string message;
    };
    explicit SheetTemplate(std::vector<TemplateRecord> records);
    // Lines that could not be prepared; a run with any prints nothing.
    const std::vector<Problem>& problems() const { return problems_; }
    // Prints the lines of a part through the output device: the main part from row 0 (a new
    // page unless at the top of one), the contributions part on the rows after. A line whose
    // evaluation fails, or gives no text, is an xb::Error naming the line and `who`.
    void print(bool mainPart, std::string_view who) const;

private:
    struct Line {
        double ssz;
        bool newPage;
        xb::Expr expr;
    };
    std::vector<Line> main_, contributions_;
    std::vector<Problem> problems_;
};

// Values ----------------------------------------------------------------------------------

// A table of values by name, in the order they were made; the template lines see them as
// variables.
using ValueTable = std::vector<std::pair<std::string, xb::Value>>;

// What the two parts read of one employee, all in memory.
struct Employee {
    RecordImage dolgozo;
    std::vector<RecordImage> items;       // ber, in order personnel number + pay code + month
    std::vector<RecordImage> results;     // jar, in order personnel number
    std::vector<RecordImage> broughtIn;   // hozcsjk of the employee
    xb::Date wkida;                       // the payment date of an employee of amin_ny "60"
};

// The company's texts the main part prints.
struct Company {
    std::string ceg1, cirsz, ccim, cutca;
    std::string taxNumber;  // cadosz(): the 11 digits
};

// The cells the main part leaves for the contributions part.
struct CarryOver {
    double s286b = 0, s287b = 0, s289a = 0, s289b = 0, s165c = 0, s167c = 0, s173c = 0, s22d = 0;
};

// The pay code of an item; `found` false for a code the company lacks.
using CodeLookup = std::function<const PayCode&(std::string_view code)>;

// The pay codes whose items reached no cell: a row and column that name none (`noCell`), and a
// taxable code with no row at all (`taxedWithoutRow`).
struct LeftOutCodes {
    std::set<std::string> noCell, taxedWithoutRow;
};

// The main part's values (texts, cells, formatted texts) of one employee; the carry-over
// cells are set for the contributions part, and the codes of items left out are added to
// `leftOut`.
ValueTable mainPartValues(const Employee& e, const Company& c, const CodeLookup& code, CarryOver& carry,
                          LeftOutCodes& leftOut);
// The contributions part's texts of one employee.
ValueTable contributionsValues(const Employee& e, const Company& c, const CarryOver& carry);
// The names mainPartValues and contributionsValues give, each once, for the run to declare.
const std::vector<std::string>& valueNames();

// apcsere: every apostrophe replaced by a backquote.
std::string apcsere(std::string_view s);

// Refill ----------------------------------------------------------------------------------

// JC_sor: the question, then each pay code of the reference list written under its record
// lock. jogcim must be open with its code order controlling.
void JC_sor(xb::Table& jogcim);

}  // namespace quorvel::datasheet
