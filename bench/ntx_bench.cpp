// Index benchmark: build 200,000 keys of 30 bytes from entries in record order, 100,000
// random seeks, a full walk, 10,000 random inserts and removes; prints the times.
#include <sys/resource.h>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbf/ntx.h"
#include "platform/value/error.h"

namespace {

// Seconds on the monotonic clock, which a change of the wall clock does not move; only the
// difference of two calls has a meaning.
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// MINSTD, as in the table benchmark.
struct Minstd {
    // Kept between 1 and 2147483646: a zero would stay zero for good. 64 bits, because the product
    // with 48271 outgrows 32 before the remainder is taken.
    uint64_t s;
    uint32_t draw() {
        s = s * 48271 % 2147483647;
        return uint32_t(s);
    }
};

// The alphabet twice over, so that 21 letters can start at any of the 26 offsets: the last, 25,
// ends at 46 of 52.
const std::string kAlpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The NAME of record i: hexadecimal of a multiplicative hash, a blank, 21 letters.
std::string nameOf(uint32_t i, uint32_t r) {
    char hex[9];
    // The product is cut to 32 bits. As the multiplier is odd, no two record numbers share their
    // eight digits: 1 gives 9E3779B1, 2 gives 3C6EF362. Neighbouring records so land far apart in
    // key order.
    std::snprintf(hex, sizeof hex, "%08X", uint32_t(uint64_t(i) * 2654435761u));
    return std::string(hex) + " " + kAlpha.substr(r % 26, 21);
}

}  // namespace

int main() {
    const uint32_t n = 200000;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "ntx_bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "name.ntx").string();
    try {
        Minstd rng{20240601};
        // One slot more than the records, as record numbers start at 1 and index this vector
        // directly; slot 0 stays empty.
        std::vector<std::string> names(n + 1);
        std::vector<xb::NtxIndex::Entry> entries;
        entries.reserve(n);
        for (uint32_t i = 1; i <= n; ++i) {
            names[i] = nameOf(i, rng.draw());
            entries.push_back({names[i], i});
        }

        double t0 = now();
        xb::NtxIndex::build(path, "NAME", "", 30, 0, false, std::move(entries));
        double tBuild = now() - t0;

        auto idx = xb::NtxIndex::open(path);
        Minstd pick{987654321};
        uint32_t found = 0;
        t0 = now();
        for (int k = 0; k < 100000; ++k) {
            uint32_t rec = pick.draw() % n + 1;
            // The eight digits alone tell the records apart, so a prefix seek can be checked by
            // the record number it lands on.
            if (idx->seek(std::string_view(names[rec]).substr(0, 8)) && idx->recno() == rec) ++found;
        }
        double tSeek = now() - t0;

        t0 = now();
        uint32_t walked = 0;
        for (bool ok = idx->first(); ok; ok = idx->next()) ++walked;
        double tWalk = now() - t0;

        // Inserts of new records and removes of existing ones, alternating.
        t0 = now();
        uint32_t removed = 0;
        for (uint32_t k = 0; k < 10000; ++k) {
            if (k % 2 == 0) {
                // Numbers above n, so an insert never repeats an existing record: k = 0 gives
                // 200001, k = 2 gives 200003.
                uint32_t rec = n + 1 + k;
                idx->insert(nameOf(rec, pick.draw()), rec);
            } else {
                uint32_t rec = pick.draw() % n + 1;
                // The same record can be drawn twice, so the count may stay below the 5,000
                // attempts.
                if (idx->remove(names[rec], rec)) ++removed;
            }
        }
        // Inside the timed part, so that the writing out counts too.
        idx->flush();
        double tChange = now() - t0;

        // Shared use: every seek under the shared lock, every change under the exclusive
        // lock and written out at its release.
        t0 = now();
        for (int k = 0; k < 100000; ++k) {
            uint32_t rec = pick.draw() % n + 1;
            idx->lockShared();
            idx->seek(std::string_view(names[rec]).substr(0, 8));
            idx->unlock();
        }
        double tSharedSeek = now() - t0;
        t0 = now();
        for (uint32_t k = 0; k < 10000; ++k) {
            idx->lockExclusive();
            if (k % 2 == 0) {
                // Starts at 220001, past the 209999 where the first round of inserts ended.
                uint32_t rec = n + 20001 + k;
                idx->insert(nameOf(rec, pick.draw()), rec);
            } else {
                uint32_t rec = pick.draw() % n + 1;
                idx->remove(names[rec], rec);
            }
            idx->unlock();
        }
        double tSharedChange = now() - t0;

        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("NTX index, %u keys of 30 bytes (%.1f MB file)\n", n,
                    double(std::filesystem::file_size(path)) / 1e6);
        std::printf("  build from unsorted entries   %8.3f s\n", tBuild);
        std::printf("  100,000 random seeks           %8.3f s  (%u found on their record)\n", tSeek, found);
        std::printf("  full walk                      %8.3f s  (%u entries)\n", tWalk, walked);
        std::printf("  10,000 inserts and removes     %8.3f s  (%u removed)\n", tChange, removed);
        std::printf("  shared: 100,000 locked seeks   %8.3f s\n", tSharedSeek);
        std::printf("  shared: 10,000 locked changes  %8.3f s\n", tSharedChange);
        // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, the names and
        // entries made above included.
        std::printf("  peak memory                    %8.1f MB\n", double(ru.ru_maxrss) / 1024);
    } catch (const xb::Error& e) {
        std::fprintf(stderr, "ntx_bench: %s\n", e.describe().c_str());
        return 1;
    }
    // The index went out of scope with the try block, before its directory is deleted.
    std::filesystem::remove_all(dir);
    return 0;
}
