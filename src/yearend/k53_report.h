// The K53 report's data line, apart from its run so that its columns can be checked alone.
#pragma once

#include <string>
#include <string_view>

#include "src/ui/record_view.h"

namespace quorvel::k53_report {

// The 110 columns of one k53 record's line: "08K53", the company's tax digits, the line's
// number, the kind's first character, the predecessor's tax number, the name and tax
// identifier without leading blanks, the three amounts zero-filled and the line code.
std::string dataLine(RecordView& k53, double number, std::string_view kind, std::string_view predecessor);

}  // namespace quorvel::k53_report
