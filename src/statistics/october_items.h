// The October survey's derived sheet items and the office file's values, as plain values.
// Private to src/statistics/.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/value/date.h"

namespace quorvel::survey {

// A number as two digits with leading zeros, a fraction rounded first.
std::string twoDigits(double n);
// Item 03 from the first character of iskola; blanks for a code outside the table.
std::string educationCode1405(std::string_view iskola);
// Item 05: "5" for under 60 hours a month, else "1" or "2" by amin.
std::string employmentForm(double kotoraheti, std::string_view amin);
// Item 06.
std::string contractType(std::string_view amin_ny, std::string_view amin);
// Item 09: whole years and further months from entry to leaving or 2022.12.31; "00" and
// "00" without an entry date.
std::pair<std::string, std::string> serviceTime(const xb::Date& belepes, const xb::Date& kilepes);
// Whether the walk passes an employee over: entry after 2022.10.04, or leaving before
// 2022.10.28.
bool passedOver(const xb::Date& belepes, const xb::Date& kilepes);
// A number of the office's file: whole, halves away from zero, no leading blanks, the minus
// kept; one wider than its picture is written whole.
std::string fileNumber(double v, int digits);
// The same with leading zeros up to `digits` ("00025").
std::string paddedNumber(double v, int digits);

}  // namespace quorvel::survey
