// The payment date, month and employee checks of the payroll runs: the proposals, the
// acceptance rules of the run's form and the warnings given before an employee is computed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/date.h"

namespace quorvel {

// The payment date to propose: `wkida` when it is set; otherwise the first of `today` and the
// 30 days after it whose day is the company's payment day, or today + 31 when none is.
xb::Date wkida_beall(xb::Date wkida, xb::Date today, int payDay);
// The month to propose from the payment date: its month after the 10th, the month before it
// up to the 10th ("12" for the 1st to the 10th of January); right-aligned in two characters.
std::string who_beall(xb::Date wkida);
// The acceptance rules of the form's payment date and month fields.
bool kidaAccepted(xb::Date wkida, int targyev);
bool whoAccepted(std::string_view who);
// A month as typed ("5", "05", "5 ") in the form of `who` and of `ber` and `jar` (" 5"); the
// text unchanged when it holds no month from 1 to 12.
std::string normaliseMonth(std::string_view who);
// The numeric value of a month text; 0 when it holds none.
int monthNumber(std::string_view who);
// The condition of the date and month warning: the payment date lies neither in the month nor
// on the 1st to the 10th of the month after (month numbers only, years not compared).
bool kidaMisfits(xb::Date wkida, std::string_view who);
extern const char* const kKidaMisfits;
// The entry-date warnings of an employee, in their order.
std::vector<std::string> entryDateWarnings(xb::Date belepes, xb::Date wkida, int targyev, std::string_view who);
// Whether the under-25 allowance flag needs the warning.
bool under25Misflagged(xb::Date szul_dat, std::string_view ak_25, int targyev, std::string_view who);
extern const char* const kUnder25Misflagged;

// Whether an employee of `kotora` daily and `kotoraheti` weekly hours works the general
// schedule (no daily hours count as general).
bool generalSchedule(double kotora, double kotoraheti);

// The time items of an employee's month by class, wage form and the absence-fee switch: which
// generator makes them, with its base code and paid-holiday code (blank: no holiday item).
struct TimeItemCodes {
    enum Kind { None, Days, Hours, Single } kind = None;
    std::string jc1, jc2 = "   ";
};
TimeItemCodes timeItemCodes(std::string_view amin, std::string_view bfor, bool newFee);

// What decides the pay codes of the items an employee's first payment of a month generates.
struct GenerationFacts {
    std::string amin, bfor;      // employment class and wage form
    bool newFee = false;         // the run's absence-fee switch is on
    bool generalSchedule = true;
    bool calendarMonth = true;   // the calendar holds the month
    double funap = 0;            // the month's paid holidays
    // The month's performance records: the priced amount and its hours, the unpriced hours.
    double teljber = 0, teljora = 0, obora = 0;
};
// Those pay codes, in the order the items are made.
std::vector<std::string> generatedCodes(const GenerationFacts& f);
// The refusal naming the pay codes the company lacks.
std::string missingCodesMessage(const std::vector<std::string>& codes);

}  // namespace quorvel
