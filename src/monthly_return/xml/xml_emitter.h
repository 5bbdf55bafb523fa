// The sheet field emitter of the monthly return 2208 XML file: one cell of one page of a
// sheet as one field line, or nothing when the cell is left out.
#pragma once

#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "src/monthly_return/xml/xml_fields.h"

namespace quorvel {

// What the zero rules read besides the sheet record.
struct EmitterFacts {
    int month = 0;                 // who
    std::string companyTartc2;     // kparam
    std::string amin_ny;           // dolgozo
    double nyszerell = 0;          // dolgozo
    std::string employeeTartc2;    // dolgozo
    std::string koronov;           // the f_hab02 row in hand; not "I" elsewhere
};

// The absence code and sheet 09 amount carried between cells. Set to two blanks and 0 at
// the head of every employee's form, so one employee's values never decide another's zeros.
struct EmitterState {
    std::string tavollet = "  ";
    double tavossz = 0;
    void reset() {
        tavollet = "  ";
        tavossz = 0;
    }
};

// A layout cell resolved once against its sheet table: the field, its row number and the
// fields its rules read. An empty name resolves to a cell that writes nothing.
class EmitterCell {
public:
    // A name its table lacks (the cell or a field of its rule) is an xb::Error naming it.
    static EmitterCell resolve(const xb::Table& sheet, std::string_view name);

    bool empty() const { return pos_ < 0; }
    const std::string& name() const { return name_; }  // upper case, trimmed
    int row() const { return row_; }

private:
    friend bool m09_ki(XmlReturnOut&, EmitterState&, const EmitterFacts&, xb::Table&, std::string_view,
                       std::string_view, char, const EmitterCell&, std::string_view);
    enum class Zero : unsigned char {
        Never,
        Always,
        RefNotZero,       // ref[0] != 0
        RefPositive,      // ref[0] > 0
        SumPositive,      // ref[0] + ref[1] > 0
        S322B,            // ref[0] + ref[1] > 0 or ref[2] > 0
        S165D,            // ref[0] != 0 or koronov "I"
        Koronov,          // koronov "I"
        S574C,            // amin_ny "46" and nyszerell not 7
        Amin46,           // amin_ny "46"
        AminList,         // amin_ny one of the insured kinds
        S634C,            // absence code and S626C of the record
        S640C,            // amin_ny "20", or absence code and S626C of the record
        Sheet07,          // S385C, S386C: ref[0] != 0, the allowance flags or amin_ny
    };
    enum class Override : unsigned char { None, S574C, S572C, S572D };

    std::string name_;
    int pos_ = -1;
    int row_ = 0;
    Zero zero_ = Zero::Never;
    Override override_ = Override::None;
    int ref_[3] = {-1, -1, -1};
    int over_[2] = {-1, -1};
    bool capturesAbsence_ = false;  // S526A
    bool capturesAmount_ = false;   // S626C
};

// The 13-character identifier: sheet code, page, block, the row in four digits, the column
// letter in upper case, "A".
std::string fieldIdentifier(std::string_view lapok, std::string_view ii, std::string_view blokk, int row,
                            char oszl);

// Writes the cell of the sheet record on which `sheet` stands, under the identifier made of
// lapok, page ii, blokk, the cell's row and column letter oszl; a line ends in ten blanks.
// True, always.
bool m09_ki(XmlReturnOut& out, EmitterState& state, const EmitterFacts& facts, xb::Table& sheet,
            std::string_view lapok, std::string_view blokk, char oszl, const EmitterCell& cell,
            std::string_view ii);

}  // namespace quorvel
