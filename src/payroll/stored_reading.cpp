// Reading the stored payroll beside the payroll store: the tables opened once the store
// journals are complete, the store's file locks a reader takes for one employee, and the end
// of a list that could not have them.
#include <algorithm>
#include <ctime>

#include "platform/dbf/workareas.h"
#include "platform/text/text.h"
#include "src/payroll/payroll.h"
#include "src/ui/colours.h"
#include "src/ui/list_run.h"
#include "src/ui/shared_state.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"

namespace quorvel {
namespace {

bool storedPayroll(std::string_view table) { return table == "ber" || table == "jar" || table == "jogcim"; }

// Before the first of the stored payroll's tables opens: a store a crash left half done is
// completed, and a list never reads a store still in progress (that store's few
// milliseconds are waited for).
bool journalsCompleted(std::string_view table, const char* busyMessage) {
    if (!storedPayroll(table)) return true;
    for (const char* alias : {"ber", "jar", "jogcim"})
        if (lentTable(alias)) return true;
    const int was = areas().selected();
    const bool done = completePayrollJournals(xb::alltrim(shared::path.orEmpty()), 2);
    areas().select(was);
    if (!done) Uzenet(busyMessage, colours::PIROS.str());
    return done;
}

}  // namespace

OpenTable openStoredPayroll(std::string_view table, std::vector<std::string> indexes, const char* busyMessage) {
    if (!journalsCompleted(table, busyMessage)) return {};
    return openTable(table, {.indexes = std::move(indexes), .reportBusy = ""});
}

void storeBusy(ListRun& run) {
    run.abandon();
    storeBusy();
}

void storeBusy() { Uzenet(kStoreBusy, colours::PIROS.str()); }

namespace {

// Another list reading holds the lock for one employee only: a few quick tries find it free
// long before the toolkit's wait, whose pauses are meant for a store in progress.
bool lockSoon(xb::WorkAreas& wa, const OpenTable& t) {
    t.select();
    for (int i = 0; i < 200; ++i) {
        if (wa.current().flock()) return true;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return FIL_LOCK(5);
}

}  // namespace

namespace {

double monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double g_longestHeldMs = 0;

}  // namespace

StoreLocks::StoreLocks(const OpenTable& ber, const OpenTable& jar) : ber_(ber), jar_(jar) {
    xb::WorkAreas& wa = areas();
    const int was = wa.selected();
    berLocked_ = lockSoon(wa, ber_);
    if (berLocked_) jarLocked_ = lockSoon(wa, jar_);
    ok_ = berLocked_ && jarLocked_;
    if (ok_) heldFrom_ = monotonicMs();
    wa.select(was);
}

StoreLocks::~StoreLocks() {
    if (ok_) g_longestHeldMs = std::max(g_longestHeldMs, monotonicMs() - heldFrom_);
    if (jarLocked_ && jar_) jar_->unlock();
    if (berLocked_ && ber_) ber_->unlock();
}

double StoreLocks::longestHeldMs() { return g_longestHeldMs; }

void StoreLocks::resetLongestHeld() { g_longestHeldMs = 0; }

}  // namespace quorvel
