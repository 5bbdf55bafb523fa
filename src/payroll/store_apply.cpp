// The apply of a stored payment to `ber`, `jogcim` and `jar`, and the items a store takes
// from the work file.
#include "src/payroll/store_apply.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/value/error.h"
#include "src/paycodes/paycodes.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/store_locks.h"
#include "src/ui/open_table.h"

namespace quorvel {

namespace {

bool sameText(const xb::Value& v, const std::string& s, size_t width) {
    return v.isChar() && padded(v.str(), width) == padded(s, width);
}

// The payment's order of ber (berd) and jar (jard), found by its key's beginning in whatever
// indexes the run opened.
constexpr const char* kPaymentKey = "torzsszam+honap+dtoc(kida)";

bool itemOf(xb::Table& t, const PaymentKey& key) {
    return !t.deleted() && sameText(t.get("torzsszam"), key.torzsszam, 11) &&
           (broughtIn(key) || sameText(t.get("honap"), key.honap, 2)) && t.get("kida").isDate() &&
           t.get("kida").date() == key.kida;
}

// The record numbers of the payment's live items in `ber`.
std::vector<uint32_t> paymentItems(xb::Table& ber, const PaymentKey& key) {
    std::vector<uint32_t> out;
    const int saved = ber.order();
    if (setOrderLeadingWith(ber, kPaymentKey)) {
        const bool any = broughtIn(key);
        // The walk keeps to the key's entries: the hidden items of the employees after him are
        // never read.
        const xb::Value k(padded(key.torzsszam, 11) + (any ? std::string() : padded(key.honap, 2)));
        for (ber.seek(k, false); !ber.eof() && sameText(ber.get("torzsszam"), key.torzsszam, 11) &&
                                 (any || sameText(ber.get("honap"), key.honap, 2));
             ber.skipInKey(k))
            if (itemOf(ber, key)) out.push_back(ber.recno());
    } else {
        ber.setOrder(0);
        for (ber.goTop(); !ber.eof(); ber.skip())
            if (itemOf(ber, key)) out.push_back(ber.recno());
    }
    ber.setOrder(saved);
    return out;
}

// The brought-in result record (blank month, empty payment date), which the payroll's result
// writer leaves alone: the employee's record rewritten with the values (a new one when he has
// none), or removed.
bool writeBroughtInResult(xb::Table& jar, const ResultRecordValues& v) {
    uint32_t rec = 0;
    const int saved = jar.order();
    auto mine = [&] {
        return !jar.deleted() && sameText(jar.get("torzsszam"), v.torzsszam, 11) && sameText(jar.get("honap"), "  ", 2) &&
               (!jar.get("kida").isDate() || jar.get("kida").date().empty());
    };
    if (setOrderLeadingWith(jar, kPaymentKey)) {
        const xb::Value k(padded(v.torzsszam, 11));
        for (jar.seek(k, false); !jar.eof() && sameText(jar.get("torzsszam"), v.torzsszam, 11); jar.skipInKey(k))
            if (mine()) {
                rec = jar.recno();
                break;
            }
    } else {
        jar.setOrder(0);
        for (jar.goTop(); !jar.eof() && !rec; jar.skip())
            if (mine()) rec = jar.recno();
    }
    jar.setOrder(saved);
    if (v.remove) {
        if (!rec) return true;
        jar.goTo(rec);
        if (!jar.rlock()) return false;
        jar.deleteRecord();
    } else {
        if (rec) {
            jar.goTo(rec);
            if (!jar.rlock()) return false;
        } else if (!jar.appendBlank()) {
            return false;
        }
        for (const auto& [name, value] : v.fields)
            if (jar.fieldPos(name) >= 0) jar.put(name, value);
    }
    jar.flush();
    return true;
}

// A table in exclusive use keeps its index changes in memory until a commit: it is committed
// (synced) as before, so that a checkpoint never empties a log ahead of them.
void writeOut(xb::Table& t) {
    if (t.exclusive()) t.commit();
    else t.flush();
}

// The apply's reads and changes of a table whose file lock the store holds take each of its
// indexes' locks once; they are let go when its part is written out.
class IndexLocksKept {
public:
    explicit IndexLocksKept(xb::Table& t) : t_(t) { t_.keepIndexLocks(true); }
    ~IndexLocksKept() {
        try {
            t_.keepIndexLocks(false);
        } catch (...) {
            // (what the apply did not write out stays for its completion)
        }
    }
    IndexLocksKept(const IndexLocksKept&) = delete;
    IndexLocksKept& operator=(const IndexLocksKept&) = delete;
    // The part written out and the locks let go.
    void done() {
        writeOut(t_);
        t_.keepIndexLocks(false);
    }

private:
    xb::Table& t_;
};

}  // namespace

bool applyPayment(const StoredPayment& p, uint32_t berCountBefore, const PayrollRun& t, std::string& why, bool* marked) {
    xb::Table& ber = *t.ber;
    IndexLocksKept berIndexes(ber);
    // Records a crashed apply claimed but never filled: blank keys past the count before it.
    const uint32_t count = ber.recCount();
    for (uint32_t r = berCountBefore + 1; berCountBefore > 0 && r <= count; ++r) {
        ber.goTo(r);
        if (!ber.eof() && !ber.deleted() && xb::Value(ber.get("torzsszam")).str().find_first_not_of(' ') == std::string::npos &&
            ber.get("jogcim").str().find_first_not_of(' ') == std::string::npos)
            ber.deleteRecord();
    }
    for (uint32_t r : paymentItems(ber, p.key)) {
        ber.goTo(r);
        ber.deleteRecord();
    }
    for (const ItemFields& item : p.items) {
        if (!ber.appendBlank()) {
            why = "ber";
            return false;
        }
        for (const auto& [name, v] : item) {
            const int pos = ber.fieldPos(name);
            if (pos >= 0 && !v.isNil()) ber.put(pos, v);
        }
    }
    berIndexes.done();
    // The in-use marks after the items, each under its record's lock when it is granted at
    // once: best effort, a refused one leaves its mark unset and is not reported.
    if (t.jogcim) {
        bool changed = false;
        // A mark the pay-code cache already holds set (one check of the file) is not set again.
        PayCodeCache* codes = &payCodeCache(t.jogcim->path());
        try {
            codes->check();
        } catch (const xb::Error&) {
            codes = nullptr;  // each code sought in the table
        }
        std::vector<std::string> seen;
        for (const ItemFields& item : p.items)
            for (const auto& [name, v] : item) {
                if (name != "jogcim" || !v.isChar()) continue;
                const std::string code = payCodeKey(v.str());
                if (std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
                seen.push_back(code);
                if (codes && codes->checked(code).used()) continue;
                if (t.jogcim->seek(v, false) && t.jogcim->rlock()) {
                    if (t.jogcim->get("flag").str() != "1") {
                        t.jogcim->put("flag", xb::Value("1"));
                        changed = true;
                    }
                }
            }
        t.jogcim->unlock();
        writeOut(*t.jogcim);
        if (marked) *marked = changed;
    }
    if (p.withResult) {
        if (!t.jar) {
            why = "jar";
            return false;
        }
        IndexLocksKept jarIndexes(*t.jar);
        const bool written =
            broughtIn(p.key) ? writeBroughtInResult(*t.jar, p.result) : writeResultRecord(*t.jar, p.result).ok();
        if (!written) {
            why = "jar";
            return false;
        }
        jarIndexes.done();
    }
    return true;
}

void syncApplied(const PayrollRun& t) {
    if (t.ber) t.ber->commit();
    if (t.jar) t.jar->commit();
    if (t.jogcim) t.jogcim->commit();
}

std::vector<ItemFields> itemsOfPayment(xb::Table& work, const PaymentKey& key) {
    std::vector<ItemFields> out;
    for (work.goTop(); !work.eof(); work.skip()) {
        if (!itemOf(work, key)) continue;
        ItemFields f;
        for (const char* name : kItemFields) {
            const int pos = work.fieldPos(name);
            if (pos >= 0) f.emplace_back(name, work.get(pos));
        }
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace quorvel
