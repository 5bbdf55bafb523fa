// Every lookup member by its name: the WHEN hooks, pick lists and checks of the coded fields
// (work places, payment places, pay codes, pension funds, operations, employees, companies,
// early-retirement jobs, qualifications, activities and every type of the code table), each
// one declaration run by the frame's generic functions, and reachable from evaluated text
// (WHEN and VALID clauses held as text) through the function registry.
//
// The members take no arguments and work on the calling screen's variables by name, with
// the screen's tables open under their aliases (see lookup_frame.h and typed_lookup.h).
#pragma once

#include <functional>
#include <string_view>

namespace quorvel {

// Runs the member of that name (any letter case): a WHEN hook or a pick list gives true, a
// check its answer. An unknown name is an xb::Error.
bool lookupCall(std::string_view name);
// Whether a member of that name exists.
bool isLookupMember(std::string_view name);

// Registers every member and the browser key functions (key_27, keyn27, key_DG_TSZ, keynev,
// called with the mode and column) in the function registry; the start-up calls it once.
void registerLookupFunctions();

// The quick-add screens that mhvan_ and khvan_ open for a code not yet in the table; the
// organisation screens install them. Without one the check refuses the code.
enum class QuickAdd { WorkPlace, PaymentPlace };
void setQuickAddScreen(QuickAdd which, std::function<void()> screen);

// Key functions of the payroll run's employee lists (mode, column): key_DG_TSZ ends on Esc
// or Enter as key_27; keynev takes the employee with Enter (wtorzs, wnev), soft-seeks the
// capital of a search key in the name order, pushes the code 255 and redraws (2), and
// sounds a tone for any other key.
int key_DG_TSZ(int mode, int column);
int keynev(int mode, int column);

}  // namespace quorvel
