// The monthly return 2208 as the tax menus call it.
#pragma once

namespace quorvel {

// Preparation of the month's return from the payroll.
void havados();
// Set-up of the pay codes' return row codes from the year's reference list.
void jcoszko2();
// The per-employee sheets of a return.
void thab();
// The employer summary, sheets 01 and 02.
void hav_ossz();
// The XML file of the return.
void hav_xml();

}  // namespace quorvel
