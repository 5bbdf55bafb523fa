// The page output the contribution summary and the posting summary share: their page headers,
// the contribution summary's column heads, the page check that begins a page with the running
// summary's header, and the labelled line of a base and an amount.
#pragma once

#include <string_view>

#include "src/ui/list_run.h"
#include "src/ui/open_table.h"

namespace quorvel::summary {

// The contribution summary's page header (nlapszam advanced first). .F. only when the common
// page header or the printer set-up was given up on the list's first page: a later page goes
// on without the rest of its header.
bool jarfe1(OpenTable& kparam);
// The contribution summary's column heads on the next two rows.
bool jarfe2(ListRun& run);
// The posting summary's page header, ending with the category name in aminnev; lapdob := 0.
bool felad_fe(OpenTable& kparam);
// The header of the summary that runs: the posting summary's when dg1 holds eleven blanks,
// else the contribution summary's. The header a summary's ListRun is given.
bool pageHeader(OpenTable& kparam);
// A new page with the running summary's header when the print row is past `sorok`.
bool fejeles(ListRun& run, int sorok);
// `szoveg` at column 30, `alap` at 58 and `jarulek` at 68 on the next row, unless the two
// add up to 0; a page first when the row is past 60.
bool sor_ki(ListRun& run, std::string_view szoveg, double alap, double jarulek);
// One line of a block on the next row: the label at `col`, the base (when given) at 58 and the
// amount at 68, each in "999999999", printed whole when it does not fit.
bool amountLine(ListRun& run, int col, std::string_view label, const double* base, double amount);

}  // namespace quorvel::summary
