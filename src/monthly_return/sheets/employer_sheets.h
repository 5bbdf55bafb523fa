// The editors of the employer sheets 01 and 02 of the monthly return: the one record of the
// month `who` and kind `wjelleg`, edited on its layout-driven form without a page browser.
// The employer summary opens them after its sums.
//
// The caller holds hav01 and hav02 open with the index honap+jelleg and hands each editor its
// table; a confirmed edit of a month and kind that has no record yet appends it first.
#pragma once

#include <string>
#include <vector>

#include "src/ui/open_table.h"

namespace quorvel {

void hav_01(OpenTable& hav01);
void hav_02(OpenTable& hav02);

// The fields each editor edits, in load and store order.
const std::vector<std::string>& employerSheetFields(int sheet);

}  // namespace quorvel
