// The engine's totals over records. The inputs give only the employee's records, read
// through the table's index from the employee's first key, so each total counts what a pass
// over the whole table under the same condition would count, without reading the others.
#include "src/engine/engine.h"

namespace quorvel {

namespace {

bool payment(const PayItem& it, const ScanKey& k) { return it.honap == k.who && it.kida == k.wkida; }

bool otherOfMonth(const JarRecord& j, const ScanKey& k) {
    return j.torzsszam == k.wtorzs && j.honap == k.who && j.kida != k.wkida;
}

bool earlierSinceEntry(const JarRecord& j, const ScanKey& k) {
    return j.torzsszam == k.wtorzs && j.kida < k.wkida && j.kida >= k.belepes;
}

}  // namespace

ScanKey scanKey(const EngineRun& run) {
    return ScanKey{run.key.wtorzs, run.key.who, run.key.wkida, run.d.belepes};
}

// A payment date may carry items of two months; each month's payment takes only its own,
// so that the date's tax is not deducted twice.
PercentTaxes scanJ1(const std::vector<PayItem>& items, const ScanKey& k) {
    PercentTaxes t;
    for (const PayItem& it : items) {
        if (!payment(it, k)) continue;
        t.TH_linado += it.linado;
        t.TH_forrado += it.forrado;
    }
    return t;
}

double scanJ2(const std::vector<JarRecord>& results, const ScanKey& k) {
    double s = 0;
    for (const JarRecord& j : results)
        if (otherOfMonth(j, k)) s += j.ak_25;
    return s;
}

BroughtIn scanJ3(const std::vector<HozcsjkRecord>& hozcsjk, const ScanKey& k) {
    BroughtIn b;
    int m = static_cast<int>(val(k.who));
    for (const HozcsjkRecord& h : hozcsjk) {
        if (h.torzsszam != k.wtorzs || h.honap != m) continue;
        b.hcsjk_alap += h.jalap;
        b.hcsjk_erv += h.erv;
    }
    return b;
}

// The brought-in record already carries the brought-in tax, which J5 counts; only the
// payment's own "602" items are added to it.
double scanJ4(const std::vector<PayItem>& items, const ScanKey& k) {
    double s = 0;
    for (const PayItem& it : items)
        if (it.jogcim == "602" && payment(it, k)) s += it.osszeg;
    return s;
}

CumulativeSums scanJ5(const std::vector<JarRecord>& results, const ScanKey& k) {
    CumulativeSums s;
    for (const JarRecord& j : results) {
        if (j.torzsszam != k.wtorzs || j.kida == k.wkida) continue;
        s.gszjaalap += j.szjaalap;
        s.gszja += j.szja;
        s.glinado += j.linado;
    }
    return s;
}

MemberBases scanT1T4(const std::vector<JarRecord>& results, const ScanKey& k) {
    MemberBases b;
    for (const JarRecord& j : results) {
        if (!earlierSinceEntry(j, k)) continue;
        b.TG_nyjalap += j.nyjalap;
        b.TG_ebjalap += j.ebjalap;
        b.TG_szochozalap += j.szochozalp;
        b.TG_tb_mv_a += j.tb_mv_a;
    }
    return b;
}

double scanT5(const std::vector<PayItem>& items, const ScanKey& k) {
    static const char* const codes[] = {"1TG", "155", "156", "146", "132", "180"};
    double s = 0;
    for (const PayItem& it : items) {
        if (!payment(it, k)) continue;
        for (const char* c : codes)
            if (it.jogcim == c) {
                s += it.osszeg;
                break;
            }
    }
    return s;
}

double scanT7(const std::vector<JarRecord>& results, const ScanKey& k) {
    double s = 0;
    double m = val(k.who);
    for (const JarRecord& j : results)
        if (earlierSinceEntry(j, k) && val(j.honap) == m) s += j.tb_mv_a;
    return s;
}

double scanE1(const std::vector<PayItem>& items, const ScanKey& k) {
    double s = 0;
    for (const PayItem& it : items)
        if ((it.jogcim == "14E" || it.jogcim == "14F") && payment(it, k)) s += it.osszeg;
    return s;
}

double scanHeuszolgjar(const std::vector<JarRecord>& results, const ScanKey& k) {
    double s = 0;
    for (const JarRecord& j : results)
        if (otherOfMonth(j, k)) s += j.euszolgjar;
    return s;
}

double scanMonthTbBases(const std::vector<JarRecord>& results, const ScanKey& k) {
    double s = 0;
    for (const JarRecord& j : results)
        if (otherOfMonth(j, k)) s += j.tb_mv_a + j.TB_A_KIEG;
    return s;
}

double scanMonthSzocHozAlap(const std::vector<JarRecord>& results, const ScanKey& k) {
    double s = 0;
    for (const JarRecord& j : results)
        if (otherOfMonth(j, k)) s += j.szochozalp;
    return s;
}

MonthBases scanMonthMemberBases(const std::vector<JarRecord>& results, const ScanKey& k) {
    MonthBases b;
    for (const JarRecord& j : results) {
        if (!otherOfMonth(j, k)) continue;
        b.nyjalap += j.nyjalap;
        b.ebjalap += j.ebjalap;
        b.szochozalp += j.szochozalp;
    }
    return b;
}

}  // namespace quorvel
