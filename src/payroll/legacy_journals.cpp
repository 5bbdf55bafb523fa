// The journals of earlier versions: completed, removed, their temporaries cleared.
#include "src/payroll/legacy_journals.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/os/file.h"
#include "platform/os/replace_file.h"
#include "platform/value/error.h"
#include "src/payroll/journal_codec.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/store_apply.h"
#include "src/payroll/store_locks.h"

namespace quorvel {

namespace {

// The journal a temporary of the kit was written for ("payjournal1.jrn" of
// "payjournal1.jrn.<pid>-<n>.<host>.tmp"); empty for any other name.
std::string journalOfTemporary(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t jrn = lower.find(".jrn.");
    if (lower.rfind(kJournalPrefix, 0) != 0 || jrn == std::string::npos || lower.compare(lower.size() - 4, 4, kTemporaryEnd) != 0)
        return {};
    return name.substr(0, jrn + 4);
}

std::string readAll(const std::string& path) {
    std::unique_ptr<xb::os::File> f = xb::os::fileSystem().open(path, xb::os::OpenMode::ReadOnly);
    std::string out(static_cast<size_t>(f->size()), '\0');
    size_t got = out.empty() ? 0 : f->read(out.data(), out.size(), 0);
    out.resize(got);
    return out;
}

void removeJournal(const std::string& dir, const std::string& name) {
    xb::os::fileSystem().remove(inDirectory(dir, name));
    xb::os::fileSystem().syncDirectory(dir);
}

}  // namespace

void clearLeftoverTemporaries(const std::string& dir, const std::vector<std::string>& names) {
    std::vector<std::string> done;
    for (const std::string& n : names) {
        const std::string journal = journalOfTemporary(n);
        if (journal.empty() || std::find(done.begin(), done.end(), journal) != done.end()) continue;
        done.push_back(journal);
        xb::os::removeLeftoverTemporaries(inDirectory(dir, journal));
    }
}

bool isJournal(const std::string& name) {
    const std::string lower = [&] {
        std::string s;
        for (char c : name) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    return lower.rfind(kJournalPrefix, 0) == 0 && lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".jrn") == 0;
}

std::string journalName(const std::string& terminal) {
    std::string t;
    for (char c : terminal)
        if (std::isalnum(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else t += "_" + hexOf(std::string(1, c));
    return std::string(kJournalPrefix) + t + ".jrn";
}

Completion completeOne(const std::string& name, const PayrollRun& t, const StoreOptions& o, const EmployeeLock* held) {
    const std::string path = inDirectory(o.companyHostDir, name);
    StoredPayment p;
    uint32_t before = 0;
    std::string bytes;
    Completion c;
    const auto ended = [&c](int done, std::string cause = {}) {
        c.done = done;
        c.cause = std::move(cause);
        return c;
    };
    try {
        bytes = readAll(path);
    } catch (const xb::Error&) {
        return ended(0);  // gone meanwhile: completed by another
    }
    if (!decodeJournal(bytes, p, before)) {
        // Only a journal never renamed into place can be torn; a foreign file is left alone.
        if (bytes.rfind(kJournalMagic, 0) != 0) return ended(-1);
        removeJournal(o.companyHostDir, name);
        return ended(1);
    }
    std::unique_ptr<EmployeeLock> own;
    c.ofHeld = held && sameKey(held->key(), p.key);
    if (!c.ofHeld) {
        own = EmployeeLock::tryTake(o.companyHostDir, p.key);
        if (!own) return ended(0);
    }
    if (!xb::os::fileSystem().exists(path)) return ended(1);  // completed by the lock's last holder
    HeldLocks locks{t};
    if (!t.ber || !(locks.ber = lockWithin(*t.ber, o.lockWait))) return ended(-1);
    if (p.withResult && (!t.jar || !(locks.jar = lockWithin(*t.jar, o.lockWait)))) return ended(-1);
    std::string why;
    try {
        if (!applyPayment(p, before, t, why)) return ended(-1);
        syncApplied(t);
        removeJournal(o.companyHostDir, name);
    } catch (const xb::Error& e) {
        return ended(-1, storeFaultCause(e));
    }
    return ended(1);
}

}  // namespace quorvel
