// Totals that never print as asterisks, and the end of a list whose printer was given up: the
// rules every list on ListRun follows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/ui/list_run.h"

namespace quorvel {

// A number in its picture.
std::string pic(double value, std::string_view picture);

// One cell of a totals row: a number in its picture ending where the picture ends.
struct Total {
    int col;
    double value;
    std::string_view picture;
};

// A row of texts and totals, one row down (or `down`). A total that does not fit its
// picture is printed whole, ending at its column's last position over the blank columns to
// its left; where those are not blank, on one extra row below at the same place. Printed
// whole, a number keeps the group commas of a picture that has them.
bool totalsRow(ListRun& run, const std::vector<ListRun::Cell>& texts, const std::vector<Total>& totals,
               int down = 1);

// A list that cannot start or go on because the printer was given up: the output ended, and
// the screen says why ("A nyomtatás megszakadt!").
void printingStopped(ListRun& run);

}  // namespace quorvel
