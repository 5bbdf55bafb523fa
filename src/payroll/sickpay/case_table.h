// The sick-pay calculator's case table, its screens beside the entry forms (the period
// shown, the F5 breakdown, the information window) and the printed sheet.
#pragma once

#include <string>
#include <vector>

#include "platform/value/date.h"
#include "src/payroll/sickpay/sickpay_run.h"
#include "src/ui/open_table.h"

namespace xb {
class Table;
}

namespace quorvel::sickpay {

// The runs of the calculator and the register.
void runCalculator();
void runRegister();

// The benefit kind's name (1 to 6) without padding; "" for any other value.
std::string kindName(int weljog);
// The daily base method's name (1 to 5) padded to the menu's width; "" for any other value.
std::string methodName(int el_szam);
// A stored flag as the case shows it: "Igen" for "I", "Nem" otherwise.
std::string yesNo(const std::string& flag);
// The company's copy of the case table in the template's layout: copied from the year
// directory when missing, an older layout rebuilt with its cases kept. False (reported)
// when the copy could not be made or another workstation holds the table.
bool ensureCaseTable();
// The company's case table opened with NET_USE (5 seconds) in a free work area, without
// the register's orders; empty, reported, when it could not be had.
OpenTable openCaseTable(bool exclusive);
// The 30 fields of the case into the current (just appended) record of `t`.
void writeCase(xb::Table& t, const SickPayRun& r, const Employee& e);

// The calculation period, its income and days on the calculator's screen.
void showPeriod(const SickPayRun& r);
// The breakdown window of F5, a page of 17 months at a time (PgDn, PgUp), any other key
// closing it.
void TP_A_szam(const SickPayRun& r);
// The information window after the print.
bool TB_info();

// What the sheet prints besides the stored case.
struct SheetContext {
    std::string wtorzs;
    int el_szam = 0;
    xb::Date szul_dat;
    std::string ceg1, aszolgtel;
    xb::Date today;
};
// The sheet's body lines of the current record of `t` (no page header), each a text with
// its row offset from the first line and its column.
struct SheetText {
    int row, col;
    std::string text;
};
std::vector<SheetText> sheetBody(xb::Table& t, const SheetContext& c);
// `szamlap`: the sheet of the current record of `t` as one list of the report output (its
// own PDF name "Tappenz_lap", print mode "MAX"), the page header first.
void szamlap(xb::Table& t, const SheetContext& c);

}  // namespace quorvel::sickpay
