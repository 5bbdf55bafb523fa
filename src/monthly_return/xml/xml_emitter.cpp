// The sheet field emitter: identifiers, value formats and the cells whose 0 is written.
#include "src/monthly_return/xml/xml_emitter.h"

#include <algorithm>
#include <initializer_list>

#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/dates.h"

namespace quorvel {

namespace {

// The match is exact and case-sensitive, so callers trim or upper-case first; "46 " would not
// equal "46".
bool oneOf(std::string_view v, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

bool in(std::string_view name, std::initializer_list<std::string_view> list) { return oneOf(name, list); }

// Pads but never cuts: 74 gives "0074", while 12345 would keep five digits and lengthen the
// identifier. A resolved cell cannot reach that, its row being read from at most three digits.
std::string four(int n) {
    std::string s = std::to_string(n);
    return s.size() >= 4 ? s : std::string(4 - s.size(), '0') + s;
}

// A position of -1 or a value that is not numeric counts as 0, so a rule reading it sees no
// amount.
double numberOf(xb::Table& t, int pos) {
    if (pos < 0) return 0;
    const xb::Value v = t.get(pos);
    return v.isNum() ? v.numUnchecked() : 0;
}

}  // namespace

// For instance "0B", "0001", "C", 12 and 'b' make "0B0001C0012BA".
std::string fieldIdentifier(std::string_view lapok, std::string_view ii, std::string_view blokk, int row,
                            char oszl) {
    std::string id;
    id.reserve(13);
    id.append(lapok).append(ii).append(blokk).append(four(row));
    id += xb::cp852::upper(oszl);
    id += 'A';
    return id;
}

// All decisions that depend on the name are taken here once, so m09_ki only switches on the stored
// rule. The positions kept are those of this table's fields; the cell must be emitted from a table
// of the same structure.
EmitterCell EmitterCell::resolve(const xb::Table& sheet, std::string_view name) {
    EmitterCell c;
    c.name_ = xb::cp852::upper(xb::alltrim(name));
    if (c.name_.empty()) return c;
    const std::string& n = c.name_;
    const std::string table = sheet.path();
    // Every field a rule reads goes through this check as well, because numberOf would otherwise
    // quietly turn a missing one into 0.
    auto field = [&](const std::string& f) {
        const int pos = sheet.fieldPos(f);
        if (pos < 0) throw xb::Error("A lap táblájában nincs " + f + " mező", "HAVXML", table);
        return pos;
    };
    // The row is the number of the leading digits of characters 2 to 4; a name that is no
    // s-cell would carry row 0000, which the form has not.
    int row = 0;
    // "S74D" stops at the D and gives 74, "S110D" gives 110; a name such as "ALKMIN" has no digit
    // in second place, stays at 0 and is refused below.
    for (size_t i = 1; i < n.size() && i < 4 && xb::cp852::isDigit(n[i]); ++i) row = row * 10 + (n[i] - '0');
    if (n[0] != 'S' || row == 0) throw xb::Error("Nem cella: " + n, "HAVXML", table);
    c.row_ = row;
    c.pos_ = field(n);
    const std::string r = std::to_string(row);
    auto ref = [&](int i, const std::string& f) { c.ref_[i] = field(f); };

    if (in(n, {"S74D", "S99D", "S110D", "S123D", "S124D", "S135D", "S136D", "S153D", "S154D", "S155D", "S156D",
               "S157D", "S160D", "S161D"})) {
        c.zero_ = Zero::RefNotZero;
        // The reference is column C of the same row: the 0 of S74D is written when S74C is not 0.
        ref(0, "S" + r + "C");
    } else if (n == "S165D") {
        c.zero_ = Zero::S165D;
        ref(0, "S165C");
    } else if (n == "S165C") {
        c.zero_ = Zero::Koronov;
    } else if ((row == 301 || row == 302 || row == 305 || row == 306) && in(n.substr(n.size() - 1), {"A", "C", "D"})) {
        c.zero_ = Zero::RefPositive;
        // S301C writes its 0 while S301B is above 0. Column B is not in this branch, so its own 0
        // is left out.
        ref(0, "S" + r + "B");
    } else if (n == "S321A" || n == "S321B") {
        // One of the two references is the cell itself. With S321A at 0 and S321B at 5 the sum is
        // 5, and both cells are written.
        c.zero_ = Zero::SumPositive;
        ref(0, "S321A");
        ref(1, "S321B");
    } else if (n == "S322B") {
        c.zero_ = Zero::S322B;
        ref(0, "S320A");
        ref(1, "S321A");
        ref(2, "S321B");
    } else if (n == "S323B") {
        c.zero_ = Zero::RefPositive;
        ref(0, "S322B");
    } else if (row == 330 || row == 331) {
        // Applies to every column of these two rows.
        c.zero_ = Zero::Always;
    } else if (n == "S574C") {
        c.zero_ = Zero::S574C;
    } else if (n == "S577C" || n == "S579C") {
        c.zero_ = Zero::Amin46;
    } else if (n == "S605C") {
        c.zero_ = Zero::RefPositive;
        ref(0, "S603C");
    } else if (in(n, {"S626C", "S629C", "S633C"})) {
        c.zero_ = Zero::AminList;
    } else if (n == "S634C") {
        c.zero_ = Zero::S634C;
        ref(0, "S626C");
    } else if (n == "S640C" || n == "S643C") {
        c.zero_ = Zero::S640C;
        ref(0, "S626C");
    } else if (n == "S676C") {
        c.zero_ = Zero::RefNotZero;
        ref(0, "S676A");
    } else if (n == "S678A") {
        c.zero_ = Zero::RefNotZero;
        ref(0, "S673A");
    } else if (n == "S678C") {
        c.zero_ = Zero::RefNotZero;
        ref(0, "S673C");
    } else if (n == "S694C") {
        c.zero_ = Zero::RefNotZero;
        ref(0, "S694A");
    } else if (n == "S702A" || n == "S703C") {
        c.zero_ = Zero::RefPositive;
        ref(0, "S701C");
    } else if (n == "S385C") {
        c.zero_ = Zero::Sheet07;
        ref(0, "S385A");
    } else if (n == "S386C") {
        c.zero_ = Zero::Sheet07;
        ref(0, "S386D");
    }

    // A separate chain, since a cell may have both a zero rule and an override: S574C got its zero
    // rule above and is still subject to S576C here.
    if (n == "S574C") {
        c.override_ = Override::S574C;
        c.over_[0] = field("S576C");
    } else if (n == "S572C") {
        c.override_ = Override::S572C;
        c.over_[0] = field("S573C");
    } else if (n == "S572D" || n == "S573D") {
        c.override_ = Override::S572D;
        c.over_[0] = field("S573C");
        c.over_[1] = field("S564D");
    }
    // S526A has to be emitted before S634C, S640C and S643C of the same employee, whose zero rules
    // read the absence code it leaves in the state.
    c.capturesAbsence_ = n == "S526A";
    c.capturesAmount_ = n == "S626C";
    return c;
}

// Works in three steps: the value's type and the zero rule decide whether to write, the override
// may withdraw that, and only then does the line go out and the state change. Rule fields come
// from the same record as the cell, so the caller positions the sheet first.
bool m09_ki(XmlReturnOut& out, EmitterState& state, const EmitterFacts& facts, xb::Table& sheet,
            std::string_view lapok, std::string_view blokk, char oszl, const EmitterCell& cell,
            std::string_view ii) {
    if (cell.empty()) return true;
    const xb::Value v = sheet.get(cell.pos_);
    const std::string amin = xb::alltrim(facts.amin_ny);
    auto ref = [&](int i) { return numberOf(sheet, cell.ref_[i]); };

    std::string value;
    bool write = false;
    // A type other than date, character or number passes all three branches and writes nothing.
    if (v.isDate()) {
        write = !v.date().empty();
        if (write) value = eeeehhnn(v.date());
    } else if (v.isChar()) {
        value = Win_kod(v.strUnchecked());
        write = !value.empty();
    } else if (v.isNum()) {
        const double x = v.numUnchecked();
        // A negative amount is written like a positive one; only an exact 0 is put to the cell's
        // rule.
        write = x != 0;
        if (!write) {
            using Z = EmitterCell::Zero;
            switch (cell.zero_) {
                case Z::Never: break;
                case Z::Always: write = true; break;
                case Z::RefNotZero: write = ref(0) != 0; break;
                case Z::RefPositive: write = ref(0) > 0; break;
                case Z::SumPositive: write = ref(0) + ref(1) > 0; break;
                case Z::S322B: write = ref(0) + ref(1) > 0 || ref(2) > 0; break;
                case Z::S165D: write = ref(0) != 0 || facts.koronov == "I"; break;
                case Z::Koronov: write = facts.koronov == "I"; break;
                case Z::S574C: write = amin == "46" && facts.nyszerell != 7; break;
                case Z::Amin46: write = amin == "46"; break;
                case Z::AminList: write = oneOf(amin, {"20", "30", "34", "35", "37", "39", "41", "46"}); break;
                // The amount is this page's own S626C, not the last one written in the run.
                case Z::S634C:
                    write = oneOf(state.tavollet, {"11", "12", "22", "69", "71"}) && ref(0) == 0;
                    break;
                case Z::S640C:
                    // "22" is absent here: with that code and S626C at 0, S634C writes its 0, but
                    // S640C does so only for kind "20".
                    write = amin == "20" || (oneOf(state.tavollet, {"11", "12", "69", "71"}) && ref(0) == 0);
                    break;
                case Z::Sheet07: {
                    // The flag is the second character of the company's text but the first of the
                    // employee's: "NI" and "I" qualify in March, not in July. The size tests keep
                    // short texts from being indexed past their end.
                    const bool allowance = facts.month >= 2 && facts.month <= 6 &&
                                           facts.companyTartc2.size() > 1 && facts.companyTartc2[1] == 'I' &&
                                           !facts.employeeTartc2.empty() && facts.employeeTartc2[0] == 'I';
                    write = allowance || amin == "46" || amin == "120" || ref(0) != 0;
                    break;
                }
            }
        }
        if (write) value = fieldNumber(x);
    }

    using O = EmitterCell::Override;
    // Overrides apply to filled cells as well as zeros and can only withhold: an S574C of 500 is
    // left out when S576C is 20.
    switch (cell.override_) {
        case O::None: break;
        case O::S574C: write = write && numberOf(sheet, cell.over_[0]) == 0; break;
        case O::S572C: write = write && numberOf(sheet, cell.over_[0]) != 0; break;
        case O::S572D:
            write = write && numberOf(sheet, cell.over_[0]) != 0 && numberOf(sheet, cell.over_[1]) != 0;
            break;
    }
    // A cell left out returns before the captures, so a blank S526A leaves the previous absence
    // code standing until the state is reset or another one is written.
    if (!write) return true;

    std::string line;
    line.reserve(48 + value.size());
    line.append("      <mezo eazon=\"")
        .append(fieldIdentifier(lapok, ii, blokk, cell.row_, oszl))
        .append("\">")
        .append(value)
        .append("</mezo>          ");
    out.line(line);

    // The stored text is kept, trimmed, rather than the converted value, because the rules compare
    // it with plain codes such as "11".
    if (cell.capturesAbsence_ && v.isChar()) state.tavollet = xb::alltrim(v.strUnchecked());
    if (cell.capturesAmount_ && v.isNum()) state.tavossz = v.numUnchecked();
    return true;
}

}  // namespace quorvel
