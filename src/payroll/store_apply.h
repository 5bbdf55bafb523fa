// The apply of a stored payment to the tables: the payment's live items in `ber` replaced by
// its new ones, its pay codes marked as used in `jogcim`, its result record in `jar` written
// or removed; written to the files without syncing, so that applying a record again leaves
// the same tables. The caller holds the payment's lock and the file locks of `ber` and `jar`
// (src/payroll/store_locks.h). Private to the payroll folder.
#pragma once

#include <cstdint>
#include <string>

#include "src/payroll/payroll_store.h"

namespace quorvel {

// The brought-in data (an empty payment date) are every item of the employee without one,
// whatever month it names.
inline bool broughtIn(const PaymentKey& key) { return key.kida.empty(); }

// Applies a payment on tables whose file locks are held, written to the files but not synced
// (a store's checkpoint, or the completion that applies it, syncs them). Throws on an I/O
// error; false with `why` (the table) when a table refused a change. `marked`: whether
// `jogcim` was written.
bool applyPayment(const StoredPayment& p, uint32_t berCountBefore, const PayrollRun& t, std::string& why,
                  bool* marked = nullptr);

// What an apply wrote made durable: before the record that holds it can go.
void syncApplied(const PayrollRun& t);

}  // namespace quorvel
