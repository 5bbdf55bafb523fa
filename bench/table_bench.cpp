// Benchmark of the table engine on a deterministic data set that any engine can generate:
// 200,000 records of NAME C(30), AMOUNT N(12,2), DDATE D, FLAG L, NOTES M; appends with
// commit and close, two index builds, 100,000 seeks, scans in record and index order and a
// memo scan, for exclusive and for shared opens; peak memory at the end.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/functions.h"
#include "platform/os/path.h"

namespace {

using xb::Date;
using xb::Table;
using xb::Value;

uint32_t kN = 200000;  // the data set's size; another count only for looking closer
const std::string kAlpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct Minstd {
    uint64_t s;
    uint32_t next() {
        s = s * 48271 % 2147483647;
        return static_cast<uint32_t>(s);
    }
};

double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string hex8(uint32_t i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(static_cast<uint64_t>(i) * 2654435761u));
    return buf;
}

long peakKb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

void line(const char* what, double seconds, const std::string& check = {}) {
    std::printf("  %-34s %8.3f s  %s\n", what, seconds, check.c_str());
}

void run(xb::WorkAreas& wa, bool exclusive) {
    std::printf("%s opens:\n", exclusive ? "exclusive" : "shared");
    const std::string name = exclusive ? "bex" : "bsh";
    wa.createTable(name, {{"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 12, 2}, {"DDATE", 'D', 8, 0},
                          {"FLAG", 'L', 1, 0}, {"NOTES", 'M', 10, 0}});
    wa.select(1);
    xb::WorkAreas::UseOptions opt;
    opt.exclusive = exclusive ? 1 : 0;

    // Append with commit and close.
    double t0 = now();
    if (!wa.use(name, opt)) std::abort();
    Table& t = wa.current();
    const Date base = Date::fromYmd(2000, 1, 1);
    Minstd g{20240601};
    Value vName, vAmount, vDate, vFlag, vNotes;
    for (uint32_t i = 1; i <= kN; ++i) {
        uint32_t r1 = g.next(), r2 = g.next(), r3 = g.next(), r4 = g.next(), r5 = g.next();
        if (!t.appendBlank()) std::abort();
        vName.assignStr(hex8(i) + " " + kAlpha.substr(r1 % 26, 21));
        vAmount.assignNum((static_cast<double>(r2 % 200000001) - 100000000) / 100);
        vDate.assignDate(base + static_cast<int>(r3 % 9000));
        vFlag.assignLogic(r4 % 2 == 1);
        char num[16];
        std::snprintf(num, sizeof num, "%07u", i);
        std::string memo = std::string("Memo ") + num + " ";
        std::string piece = kAlpha.substr(r5 % 26, 10);
        for (uint32_t k = 0; k < 1 + r5 % 20; ++k) memo += piece;
        vNotes.assignStr(memo);
        t.put(0, vName);
        t.put(1, vAmount);
        t.put(2, vDate);
        t.put(3, vFlag);
        t.put(4, vNotes);
    }
    t.commit();
    wa.close();
    line("append (with commit and close)", now() - t0);

    if (!wa.use(name, opt)) std::abort();
    Table& u = wa.current();
    t0 = now();
    wa.indexOn("NAME", name + "n");
    line("INDEX ON NAME", now() - t0);
    t0 = now();
    wa.indexOn("DTOS(DDATE)+NAME", name + "d");
    line("INDEX ON DTOS(DDATE)+NAME", now() - t0);
    wa.setIndex({name + "n", name + "d"});

    // Seeks of the 8-character prefix of random records.
    Minstd s{987654321};
    uint32_t bad = 0;
    t0 = now();
    for (int k = 0; k < 100000; ++k) {
        uint32_t rec = s.next() % kN + 1;
        if (!u.seek(Value(hex8(rec))) || u.recno() != rec) ++bad;
    }
    line("100,000 seeks", now() - t0, bad ? "MISSED " + std::to_string(bad) : "all found");

    char buf[64];
    Value v;
    u.setOrder(0);
    t0 = now();
    double sum = 0;
    for (u.goTop(); !u.eof(); u.skip()) {
        u.get(1, v);
        sum += v.numUnchecked();
    }
    std::snprintf(buf, sizeof buf, "sum %.2f", sum);
    line("scan: sum AMOUNT, record order", now() - t0, buf);

    u.setOrder(1);
    t0 = now();
    sum = 0;
    for (u.goTop(); !u.eof(); u.skip()) {
        u.get(1, v);
        sum += v.numUnchecked();
    }
    std::snprintf(buf, sizeof buf, "sum %.2f", sum);
    line("scan: sum AMOUNT, index order", now() - t0, buf);

    u.setOrder(0);
    t0 = now();
    uint64_t chars = 0;
    for (u.goTop(); !u.eof(); u.skip()) {
        u.get(4, v);
        chars += v.strUnchecked().size();
    }
    std::snprintf(buf, sizeof buf, "%llu characters", static_cast<unsigned long long>(chars));
    line("scan: read every memo", now() - t0, buf);
    wa.close();
    std::printf("  peak memory so far %ld kB\n", peakKb());
}

// A shared table followed by 20 MB of zero bytes (what a crash can leave): the count is
// refreshed by every RECCOUNT(), GO BOTTOM and skip past the end.
void zeroTail(xb::WorkAreas& wa) {
    std::printf("shared open, 20 MB of zeros after 1,000 records:\n");
    wa.createTable("btl", {{"ID", 'N', 8, 0}});
    xb::WorkAreas::UseOptions opt;
    opt.exclusive = 1;
    wa.select(1);
    if (!wa.use("btl", opt)) std::abort();
    for (int i = 1; i <= 1000; ++i) {
        if (!wa.current().appendBlank()) std::abort();
        wa.current().put(0, Value(i));
    }
    wa.close();
    const std::string path = xb::os::findFile("btl", ".dbf");
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) std::abort();
    // (In pieces: the benchmark's own buffer is no part of the engine's peak.)
    std::string zeros(64 << 10, '\0');
    for (int i = 0; i < 20 * 16; ++i) std::fwrite(zeros.data(), 1, zeros.size(), f);
    std::fclose(f);
    opt.exclusive = 0;
    double t0 = now();
    if (!wa.use("btl", opt)) std::abort();
    Table& t = wa.current();
    line("open", now() - t0);
    t0 = now();
    uint32_t n = 0;
    for (int i = 0; i < 5; ++i) n = t.recCount();
    line("5 x RECCOUNT()", now() - t0, std::to_string(n) + " records");
    t0 = now();
    for (int i = 0; i < 5; ++i) {
        t.goBottom();
        t.skip();
    }
    line("5 x GO BOTTOM, SKIP", now() - t0, t.eof() ? "at the end" : "NOT AT THE END");
    wa.close();
    unlink(path.c_str());
}

}  // namespace

// Arguments, both optional: a record count other than the data set's (for profiling: the
// check values then do not apply) and "exclusive", "shared" or "tail" to run one part only.
int main(int argc, char** argv) {
    if (argc > 1) kN = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    std::string only = argc > 2 ? argv[2] : "";
    char tmpl[] = "/tmp/table_bench.XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return 1;
    xb::os::setWorkingDirectory(dir);
    xb::os::setInstallationRoot(dir);
    xb::WorkAreas wa;
    wa.install();
    // DTOS comes with the standard functions; until they are registered, the obvious one.
    if (!xb::functions().find("DTOS"))
        xb::functions().add("DTOS", [](xb::Args a) { return Value(a[0].date().dtos()); }, 1, 1);
    std::printf("table benchmark: %u records (check: sum of AMOUNT -3541536329.41, memo texts 23619070 characters)\n",
                kN);
    if (only.empty() || only == "exclusive") run(wa, true);
    if (only.empty() || only == "shared") run(wa, false);
    if (only.empty() || only == "tail") zeroTail(wa);
    std::printf("peak memory %ld kB\n", peakKb());
    std::string cmd = std::string(dir);
    for (const char* f : {"bex.dbf", "bex.dbt", "bexn.ntx", "bexd.ntx", "bsh.dbf", "bsh.dbt", "bshn.ntx", "bshd.ntx"})
        unlink((cmd + "/" + f).c_str());
    rmdir(dir);
    return 0;
}
