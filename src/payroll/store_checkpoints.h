// This process's registry of its store logs and when each is checkpointed: at a log's
// interval, once put off at the next store or key wait past its time, and at exit
// (doc/payroll-store-log.md). Private to the payroll folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/file.h"
#include "src/payroll/payroll_store.h"
#include "src/payroll/store_logs.h"

namespace quorvel {

// This process's log of the workstation `o.terminal` in the company, made on first use
// (and the checkpoint at process exit registered with it).
OwnLog& ownLog(const StoreOptions& o);
// This process's log at `path`; null when it is none of them.
OwnLog* ownLogAt(const std::string& path);
// The checkpoint of one log: the files its applied records wrote synced, the log emptied and
// synced, the payment locks it kept let go.
bool checkpointLog(OwnLog& log);
// The checkpoint of a log that has had its interval's stores or seconds, or must have one.
void checkpointIfDue(OwnLog& log, const StoreOptions& o);

// The stores whose syncs run apart completed (completePending, the run's tables left where
// they stood): all of them; those of the payment whose lock lies at `place`, before its next
// computation.
void completePendingStores();
void completePendingOf(const std::string& companyHostDir, const std::pair<std::string, uint64_t>& place);

// A payment lock at `place` of the company (its lock file `lockFile`, whatever path names it)
// this process keeps only for a store not yet checkpointed (no EmployeeLock on it); null when
// none.
std::shared_ptr<PaymentLockHold> keptPaymentLock(const std::string& companyHostDir, const std::pair<std::string, uint64_t>& place,
                                                 const xb::os::FileId& lockFile);

}  // namespace quorvel
