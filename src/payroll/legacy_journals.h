// The journals earlier versions wrote, one file a store (`payjournal<t>.jrn`): one still
// standing is completed under its payment's lock and removed, a torn one of ours removed, and
// the temporaries that killed processes of this host left behind cleared
// (doc/payroll-store-log.md). Private to the payroll folder.
#pragma once

#include <string>
#include <vector>

#include "src/payroll/payroll_store.h"

namespace quorvel {

inline constexpr const char* kJournalPrefix = "payjournal";
// The end of a temporary's name.
inline constexpr const char* kTemporaryEnd = ".tmp";

// Whether a file name is a journal's.
bool isJournal(const std::string& name);

// The journals' temporaries that killed processes of this host left among `names`; a live
// writer's, and any of another host, stay.
void clearLeftoverTemporaries(const std::string& dir, const std::vector<std::string>& names);

// What became of one journal: 1 completed (or a torn one removed), 0 left (its lock is held
// elsewhere), -1 failed; whether it was the journal of the payment `held` locks, and the file
// fault that made it fail.
struct Completion {
    int done = 0;
    bool ofHeld = false;
    std::string cause;
};

// Completes the journal `name` of the company directory under its payment's lock.
Completion completeOne(const std::string& name, const PayrollRun& t, const StoreOptions& o, const EmployeeLock* held);

}  // namespace quorvel
