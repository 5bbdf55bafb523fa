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
// The survey's reference year: 2022, or 2021 for the previous-year survey.
constexpr int kSurveyYear = 2022;
// Item 09: whole years and further months from entry to leaving or the reference year's
// 31 December; "00" and "00" without an entry date.
std::pair<std::string, std::string> serviceTime(const xb::Date& belepes, const xb::Date& kilepes,
                                                int year = kSurveyYear);
// Item 07: the month and day of entry; "01" and "01" for an entry before the reference year,
// or none.
std::pair<std::string, std::string> entryItem(const xb::Date& belepes, int year = kSurveyYear);
// Item 08: the month and day of leaving; "12" and "31" with no leaving date or one after the
// reference year.
std::pair<std::string, std::string> leavingItem(const xb::Date& kilepes, int year = kSurveyYear);
// Whether the walk passes an employee over: entry after 4 October of the reference year, or
// leaving before 28 October.
bool passedOver(const xb::Date& belepes, const xb::Date& kilepes, int year = kSurveyYear);

// The October survey from the scope to the completion window, for the reference year 2022
// or 2021: the year decides the walk's dates, items 07 to 09 and the head record's MEV
// ("22", entered with MHO; "19", shown only, for 2021). The 2021 run also keeps kparam and
// jogcim open, and frames its sheets at once under their own title.
void octoberSurvey(int year);
// The completion window naming the file written in the APEH folder of the year directory.
bool completionWindow();
// A number of the office's file: whole, halves away from zero, no leading blanks, the minus
// kept; one wider than its picture is written whole.
std::string fileNumber(double v, int digits);
// The same with leading zeros up to `digits` ("00025").
std::string paddedNumber(double v, int digits);

}  // namespace quorvel::survey
