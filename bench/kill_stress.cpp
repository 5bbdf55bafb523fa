// Stress run of the table engine under kills (not a benchmark, not part of the tests): two
// shared writers append to and change a table with two indexes and are killed with SIGKILL
// at random points, round after round; after every round the next open (with its repair of
// interrupted changes) must find both indexes equal to a fresh build from the records.
//
//   kill_stress [kills=500] [seed=1]
//
// Prints one line per 50 kills and a summary; the exit status is 1 when any index differed.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/ntx.h"
#include "platform/dbf/table.h"

namespace {

using xb::Table;
using xb::Value;

void pause(unsigned micros) {
    timespec ts{static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000};
    nanosleep(&ts, nullptr);
}

[[noreturn]] void writer(const std::string& p, const std::string& a, const std::string& b, unsigned s, int ready) {
    try {
        auto t = Table::open(p, {false, false});
        t->setIndex({a, b});
        for (int i = 0;; ++i) {
            s = s * 1103515245u + 12345u;
            uint32_t count = t->recCount();
            if (count > 10 && s % 4 == 0) {
                t->goTo(1 + (s >> 8) % count);
                if (!t->rlock()) continue;
            } else if (!t->appendBlank()) {
                continue;
            }
            t->put("id", Value(static_cast<double>(t->recno())));
            t->put("name", Value(std::to_string((s >> 4) % 100000) + "-" + std::to_string(t->recno())));
            t->put("code", Value(std::to_string((s >> 12) % 977)));
            if (i == 3) {
                char c = '.';
                (void)!::write(ready, &c, 1);
            }
        }
    } catch (const xb::Error& e) {
        std::fprintf(stderr, "writer %d: %s\n", int(getpid()), e.describe().c_str());
    }
    _exit(3);
}

// "" when the index holds every record once at its field's key and nothing else.
std::string agrees(const std::string& dbf, const std::string& ntx, const char* field) {
    std::vector<std::pair<std::string, uint32_t>> want, got;
    {
        auto t = Table::open(dbf, {false, true});
        for (uint32_t r = 1; r <= t->recCount(); ++r) {
            t->goTo(r);
            want.emplace_back(t->get(field).str(), r);
        }
    }
    std::sort(want.begin(), want.end());
    try {
        auto idx = xb::NtxIndex::open(ntx, true);
        for (bool ok = idx->first(); ok && got.size() <= want.size(); ok = idx->next())
            got.emplace_back(std::string(idx->key()), idx->recno());
    } catch (const xb::Error& e) {
        return e.describe();
    }
    if (got == want) return "";
    return std::to_string(got.size()) + " entries for " + std::to_string(want.size()) + " records";
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 500;
    unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    char tmpl[] = "/tmp/kill_stress.XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) return 2;
    const std::string dir = d, p = dir + "/w.dbf", a = dir + "/wn.ntx", b = dir + "/wc.ntx";
    ::signal(SIGPIPE, SIG_IGN);
    Table::create(p, {{"ID", 'N', 8, 0}, {"NAME", 'C', 60, 0}, {"CODE", 'C', 30, 0}});
    {
        auto t = Table::open(p, {true, false});
        t->indexOn("NAME", a);
        t->indexOn("CODE", b);
    }
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    int done = 0, bad = 0, rounds = 0;
    while (done < kills) {
        ++rounds;
        pid_t pids[2];
        int fds[2][2];
        for (int w = 0; w < 2; ++w) {
            if (::pipe(fds[w]) != 0) return 2;
            unsigned s = next();
            pids[w] = ::fork();
            if (pids[w] == 0) {
                ::close(fds[w][0]);
                writer(p, a, b, s, fds[w][1]);
            }
            ::close(fds[w][1]);
        }
        for (int w = 0; w < 2; ++w) {
            char c;
            (void)!::read(fds[w][0], &c, 1);
            ::close(fds[w][0]);
        }
        for (int w = 0; w < 2; ++w) {
            pause(100 + next() % 12000);
            ::kill(pids[w], SIGKILL);
        }
        for (int w = 0; w < 2; ++w) {
            int st = 0;
            ::waitpid(pids[w], &st, 0);
            if (!(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL)) std::printf("round %d: writer ended by itself\n", rounds);
            ++done;
        }
        try {
            auto t = Table::open(p, {false, false});  // the next station
            t->setIndex({a, b});
        } catch (const xb::Error& e) {
            std::printf("round %d: the next open failed: %s\n", rounds, e.describe().c_str());
            ++bad;
            continue;
        }
        for (auto [ntx, field] : {std::pair{a, "NAME"}, std::pair{b, "CODE"}}) {
            std::string why = agrees(p, ntx, field);
            if (!why.empty()) {
                ++bad;
                std::printf("round %d: %s differs from a fresh build: %s\n", rounds, field, why.c_str());
            }
        }
        if (done % 50 == 0) {
            auto t = Table::open(p, {false, true});
            std::printf("%d kills, %u records\n", done, t->recCount());
            std::fflush(stdout);
        }
    }
    uint32_t records;
    {
        auto t = Table::open(p, {false, true});
        records = t->recCount();
    }
    std::printf("%d kills in %d rounds, %u records: %d index%s differed from a fresh build after the next open\n",
                done, rounds, records, bad, bad == 1 ? "" : "es");
    // (With the temporary files of rebuilds that a kill interrupted.)
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return bad ? 1 : 0;
}
