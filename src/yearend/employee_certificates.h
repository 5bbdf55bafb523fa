// What the EKHO and the simplified-employment certificates share: their tables opened after
// the store journals, their range screen, the walk over the range, and the issuer and employee
// blocks.
#pragma once

#include <functional>
#include <string>

#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"

namespace quorvel::certificates {

// The store journals completed (a store still in progress stops the run with its message),
// then kparam directly, dolgozo exclusively in personnel-number order with the name order
// second (F6), `jogcim` when asked for, and ber exclusively. A table that cannot be had gives
// "File foglalt " and false; the tables opened so far close with their handles. Then the
// employee range dg1 (with wtorzs) and dg2 declared in `vars` from dolgozo's first and last
// number, dolgozo at its first.
bool openTables(xb::Private& vars, OpenTable& kparam, OpenTable& dolgozo, OpenTable& ber,
                OpenTable* jogcim = nullptr);

// The range screen of both certificates, on the lists' parameter screen: the frame from row 6,
// column 10 to row 14, column 75, the employee range on row 8 (dg1 after its label at column
// 16, dg2 at column 54) and the fields `more` adds; Down and F6 let go once the fields are
// read. False when it was left with Esc or the question "  Listázás indulhat  ?  " was not
// answered yes; on the yes, wok "I".
bool rangeScreen(const std::function<void(xb::GetList&)>& more = {});

// The run once the range screen was answered yes: the selection read once, the cursor hidden,
// wsorsz the company's serial number as text for the sheets, the list started from `setup`;
// then the employees of the range in personnel-number order, dolgozo current at each call of
// `each` and selected again after it, until `each` gives false; spulfi the list's work file
// and the list finished. A list that cannot start ends the run at once.
using EachEmployee = std::function<bool(ListRun& run, const std::string& torzsszam, const SelectionValues& chosen)>;
void certifyEachEmployee(OpenTable& dolgozo, ListSetup setup, const EachEmployee& each);

// The issuer's block (the company's name, address and tax number) and the employee's (name,
// tax identifier, two address lines), from print row `firstRow` on, kparam and dolgozo current.
void issuerAndEmployee(ListRun& run, OpenTable& kparam, OpenTable& dolgozo, int firstRow);

}  // namespace quorvel::certificates
