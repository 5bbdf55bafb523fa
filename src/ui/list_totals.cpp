// Totals that never print as asterisks, and the end of a list whose printer was given up.
#include "src/ui/list_totals.h"

#include <algorithm>

#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/ui/colours.h"
#include "src/ui/shared_state.h"
#include "src/ui/messages.h"

namespace quorvel {

std::string pic(double value, std::string_view picture) { return xb::transform(xb::Value(value), picture); }

namespace {

// Writes over what stands at `col`, first padding a shorter line with blanks: three characters at
// column 10 make a line of 4 grow to 13. `col` must not be negative, as it is converted to an
// unsigned position.
void place(std::string& line, int col, std::string_view s) {
    const size_t at = static_cast<size_t>(col);
    if (line.size() < at + s.size()) line.resize(at + s.size(), ' ');
    line.replace(at, s.size(), s);
}

// Tests `from` up to but not including `to`; positions past the line's end count as blank, and an
// empty span is blank.
bool blank(const std::string& line, int from, int to) {
    for (int i = from; i < to; ++i)
        if (i < static_cast<int>(line.size()) && line[static_cast<size_t>(i)] != ' ') return false;
    return true;
}

// Starts printing at the first character that is not blank, so the column passed on stands for the
// leading blanks. A blank line still moves the print row down.
bool emit(ListRun& run, int down, const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return run.line(down, 0, "");
    return run.line(down, static_cast<int>(first), xb::rtrim(line.substr(first)));
}

// A whole number's digits in groups of three, as a picture with commas shows them.
std::string grouped(const std::string& digits) {
    const size_t first = digits.find_first_of("0123456789");
    if (first == std::string::npos) return digits;
    std::string out = digits.substr(0, first);
    const std::string d = digits.substr(first);
    // A comma goes in where the digits left are a multiple of three: 1234567 becomes 1,234,567. A
    // sign before the digits was copied ahead and is not counted.
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) out += ',';
        out += d[i];
    }
    return out;
}

}  // namespace

bool totalsRow(ListRun& run, const std::vector<ListRun::Cell>& texts, const std::vector<Total>& totals,
               int down) {
    std::string line, extra;
    for (const ListRun::Cell& c : texts) place(line, c.col, c.text);
    for (const Total& t : totals) {
        std::string s = pic(t.value, t.picture);
        // The right edge is kept for a number too wide for its picture. At column 10 the picture
        // 999,999 ends before column 17, so 12,345,678 starts at 7 and needs columns 7 to 9 blank.
        const int end = t.col + static_cast<int>(s.size());
        if (s.find('*') == std::string::npos) {
            place(line, t.col, s);
            continue;
        }
        s = xb::alltrim(xb::str(t.value, 20, 0));
        if (t.picture.find(',') != std::string_view::npos) s = grouped(s);
        const int start = std::max(0, end - static_cast<int>(s.size()));
        if (blank(line, start, t.col))
            place(line, start, s);
        else
            place(extra, start, s);
    }
    if (!emit(run, down, line)) return false;
    // The extra row passes through line() as well, with its own page break test.
    return extra.empty() || emit(run, 1, extra);
}

void printingStopped(ListRun& run) {
    // The output is ended first, so the message box comes up with the screen as the device again.
    run.abandon();
    Uzenet(" A nyomtatás megszakadt! ", colours::PIROS.str());
}

}  // namespace quorvel
