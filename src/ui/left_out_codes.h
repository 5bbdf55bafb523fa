// The pay codes a run could not place on its form (no return row, no certificate cell, no data
// sheet or statistical row), named in one red box that a key closes and that blocks nothing.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// What the box names: its first line (`intro`, the run's own words), the head of the code list on
// its second line ("(bevallási sor 0): "), and the title of the full list (`listTitle`) for a
// list too long for the box's line.
struct LeftOutCodesText {
    std::string_view intro;
    std::string_view head;
    std::string_view listTitle;
};

// Shows the box when `codes` is not empty. A list too long for the box's line ends in "..."
// there, and the whole list comes back as lines (the first one `listTitle`), so that the run
// can print it among its notices and no code is left unnamed; empty when the box held them all.
std::vector<std::string> leftOutCodesNotice(const LeftOutCodesText& text, const std::set<std::string>& codes);

}  // namespace quorvel
