// The state a payroll run works on, one object passed by reference from the group or the
// individual run into the entry of each employee and from there down to the result writer
// and the store: the run's tables, open for the whole run, the payment being computed, and
// the employee and company records its computation read. A caller outside the runs that
// stores or completes payments (the brought-in data, a completion of the company's stores)
// opens the tables it needs into one and leaves the rest closed. Private to the payroll
// folder.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/engine/jar_eredmeny.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"

namespace xb::os {
class File;
}

namespace quorvel {

class PayCodeCache;

// What a run read once of a table no run writes (the calendar, the work places): it holds
// while one fstat of the table's file, made once for each employee's entry (`round`), says
// nothing wrote to it or put another file under its name since it was read, as the pay-code
// cache checks `jogcim`.
class ReadOnce {
public:
    ReadOnce();
    ~ReadOnce();
    ReadOnce(ReadOnce&&) noexcept;
    ReadOnce& operator=(ReadOnce&&) noexcept;
    // True when what was read of `t` since the last false still holds; false when it is to be
    // read again (the file's stamp is taken then, before the read).
    bool holds(const xb::Table& t, uint64_t round);

private:
    std::unique_ptr<xb::os::File> file_;
    std::string path_;
    uint64_t generation_ = 0, round_ = 0;
};

struct PayrollRun {
    // The run's tables, closed when the run ends. `teljes` is open only when the company has
    // a performance file; `work` is the workstation's work file (its alias is KB_file).
    OpenTable kparam, mhely, dolgozo2, dolgozo, hoz_tart, help, jogcim, teljes, havijc, ido, ber, jar, hozcsjk, work;
    // The payment the entry computes: the employee on whom `dolgozo` stands, the month and
    // the payment date.
    PaymentKey payment;
    // The employee (`dolgozo`) and the company (`kparam`) as the payment's last computation
    // read them: its result record is built from these, not read again at its store.
    EmployeeData employee;
    CompanyParams company;
    // The group run: its stores leave the store's clock out (its checkpoint is put off).
    bool group = false;
    // The employee's earlier results and brought-in allowance as his entry's first computation
    // read them: nothing writes them before his store, so the entry's later computations take
    // them from here. Forgotten at each entry (`forgetEmployeeRecords`).
    struct EmployeeRecords {
        std::string torzsszam;
        bool results = false, hozcsjk = false;
        std::vector<JarRecord> jar;
        std::vector<HozcsjkRecord> brought;
    };
    mutable EmployeeRecords records;
    // The group run's lock of the employee's payment, taken as it looks at his codes when
    // nobody holds it, and the stored items that look found under it (by record, in `berd`
    // order, from his entry date on): the entry that follows at once takes the lock over and
    // loads those items without seeking them again. Gone with the round, and when a message
    // waits for a key in between (`roundBroken`).
    struct HeldPayment {
        std::unique_ptr<EmployeeLock> lock;
        bool itemsFound = false;
        std::vector<uint32_t> items;
    };
    mutable HeldPayment held;
    void forgetEmployeeRecords() const {
        records = {};
        held = {};
        ++entryRound;
    }
    // A message is to wait for its key: the entry looks at the tables afresh, and the payment
    // is not held meanwhile.
    void roundBroken() const {
        entryRoundTaken = false;
        held = {};
    }
    // The calendar's months and the work places' payment places as the run read them.
    struct CalendarMonth {
        bool inTable = false;                       // found by its number
        bool indexAsked = false, inIndex = false;  // found by its index (either form)
        double munap = 0, funap = 0;
    };
    mutable ReadOnce calendarRead, placesRead;
    mutable uint64_t entryRound = 1;  // one more at each entry, and after its store
    // The group run began the entry's round with its look at the employee's codes just before.
    mutable bool entryRoundTaken = false;
    // The round in which the performance file was found empty.
    mutable uint64_t performanceEmptyRound = 0;
    // The pay-code cache as the entry's generation last checked it (codeOf), and the keyboard's
    // waits then (xb::Keyboard::waits).
    mutable uint64_t codesRound = 0, codesWaits = 0;
    mutable const PayCodeCache* codesChecked = nullptr;
    // The entry's generation runs: the computations between its passes take the pay codes as
    // its check found them, as its items do (and so does the browse's first computation, which
    // follows it, when no key was waited for since that check).
    mutable bool generating = false;
    // The group run's store looked at the pay codes (for their in-use marks), with the
    // keyboard's waits then: the round of the employee the run goes on to takes them as it found
    // them when no key was waited for in between.
    mutable const PayCodeCache* codesLookedAtStore = nullptr;
    mutable uint64_t codesLookedWaits = 0;
    mutable std::map<std::string, CalendarMonth> calendar;  // by the month as the run gives it
    mutable std::map<std::string, std::string> paymentPlaces;  // by work place, trimmed

    // The work file; an xb::Error when it is not open.
    xb::Table& workFile() const;
};

// A run's table as a plain pointer: nullptr when it is not open.
inline xb::Table* tableOf(const OpenTable& t) { return t ? &*t : nullptr; }

// The employee and the company records into the run; false, with nothing read, when
// `dolgozo` or `kparam` is not open or `dolgozo` stands at its end.
bool readPaymentParties(PayrollRun& run);

// The engine's run of the run's payment on its tables (computePayment of payroll.h), the
// employee and the company read into the run first.
bool computePayment(PayrollRun& run, JarEredmeny& r, NoticeSink& notices, bool drawPanel);

}  // namespace quorvel
