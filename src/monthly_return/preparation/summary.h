// The employer summary's steps on tables its caller holds, for the leaf and its tests:
// the payroll totals, the sheet 02 sums, the sheet 01 values, the certificate requests and
// the return check table. Private to this folder.
#pragma once

#include <string>

#include "platform/dbf/table.h"

namespace quorvel {

class OpenTable;

struct PayrollTotals {
    double wbkjado = 0, wtermadonk = 0, wszha_munk = 0, wszha_mknk = 0;
};
// Over every jar record of the month `who`, of any kind, payment date and employee.
PayrollTotals payrollTotals(xb::Table& jar, const std::string& who);

// The sheet tables the sheet 02 sums read.
struct Sheet02Sources {
    xb::Table *hav05 = nullptr, *hav07 = nullptr, *hav09 = nullptr, *hav10 = nullptr, *hav11 = nullptr,
              *hav12 = nullptr;
};
// The sheet 02 record of `who` + `wjelleg` (hav02 ordered on honap+jelleg), found or
// appended, gets the month's and kind's sums; its other fields are kept.
void sumSheet02(const Sheet02Sources& src, xb::Table& hav02, const std::string& who, const std::string& wjelleg);
// The sheet 01 record (hav01 ordered on honap+jelleg), found or appended, gets s3c and s14c
// in thousands, s15c and s16c 0, and the row totals s7c and s1c.
void writeSheet01(xb::Table& hav01, const PayrollTotals& t, const std::string& who, const std::string& wjelleg);

// The request list built from hav11 (any order) and dolgozo (ordered on adoszam) into
// hav0103, held exclusively; the browser is not opened.
void buildRequests(xb::Table& hav11, xb::Table& dolgozo, xb::Table& hav0103, const std::string& who);
// hav_ker: hav0103 taken exclusively, the list built, the browser run and
// the table closed. hav11 and dolgozo are the caller's, open as the summary leaves them.
void hav_ker(xb::Table& hav11, xb::Table& dolgozo, const std::string& who);
// The request browser on the request list (hav0103, held exclusively); closes it when the user leaves.
void kerelem(OpenTable& list);

// The check table of the month `who` from jar, hav07 and hav11 into bevel (all held by the
// caller, bevel exclusively); bevel ends ordered on elteres, its index file x beside it.
void buildCheckTable(xb::Table& bevel, xb::Table& jar, xb::Table& hav07, xb::Table& hav11, const std::string& who,
                     const std::string& indexPath);

}  // namespace quorvel
