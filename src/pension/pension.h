// The private pension funds' lists as the menus call them: the fee list and the monthly fee
// return.
#pragma once

namespace quorvel {

// The fee list for a range of months, payment dates and funds, itemised or as totals, with
// fund totals and a grand total. Before its screen it writes every payroll result's fund code
// in its four-digit form, so that the results group by fund.
void mnypli();

// The monthly fee return for one month: the employer's summary sheet and insert pages per
// fund, or the sole proprietor's sheet.
void mnypbe();

}  // namespace quorvel
