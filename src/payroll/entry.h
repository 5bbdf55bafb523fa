// The payroll entry of one employee's payment (`csz`) and the work file it computes in.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/date.h"

namespace quorvel {

struct JarEredmeny;
class NoticeSink;
struct PayrollRun;

// The work file's name and alias: "KISBER" followed by the workstation character.
std::string workFileName();

// Empties the work file: deletes every record visible under its filter, each under its lock;
// a refused lock is tried again for `wait` seconds (Esc gives up). False, with the records
// from the refused one on left, when a lock was not granted. A work file held alone and
// without a filter is emptied for real (ZAP).
bool kb_zap(const PayrollRun& t, double wait = 5);

// How an entry ended.
enum class EntryEnd {
    Stored,      // F10 and "Igen": the payment was stored
    NotStored,   // left without storing (Esc, "Nem", a check or a message that stops it)
    Busy,        // another workstation is computing the same payment
    StoreFailed  // the store could not be made (a file fault, or its journal stays to be completed)
};

// The entry of the run's payment (its employee is the one on whom `dolgozo` stands) on the
// run's tables. The employee's payment is locked for the whole call.
EntryEnd csz(PayrollRun& run);

// computePayment (src/payroll/payroll.h) on the run's tables `t`: the employee on whom
// `t.dolgozo` stands, the work file `t.work`, `jar`, `jogcim`, `kparam` and `hozcsjk` when
// open. False, with nothing computed, when one of the others is missing.
bool computePayment(const PayrollRun& t, JarEredmeny& r, NoticeSink& notices, const std::string& who,
                    xb::Date wkida, bool drawPanel);

// The host directory of the company the runs work on (`path`).
std::string companyHostDirectory();

// A store that was not made told: its message, after a box naming the employee of an earlier
// store when it tells what became of that one (StoreResult::earlier).
struct StoreResult;
void tellStoreFailure(const StoreResult& r);

}  // namespace quorvel
