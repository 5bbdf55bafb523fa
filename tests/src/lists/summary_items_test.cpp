// The wage summaries' line order: items put in in any order come out by group, pay code and
// record number, whether they stayed in memory or went through sorted runs of the work file,
// and the work file goes with the order.
#include "src/lists/summary_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/value/error.h"
#include "tests/support/temp_dir.h"

namespace {

using quorvel::summary_items::Entry;
using quorvel::summary_items::ItemOrder;

// n items in a scrambled record order over a few groups (the empty one among them) and
// pay codes, several items sharing a group and a code.
std::vector<Entry> scrambled(int n) {
    const std::vector<std::string> groups{"", "MS1   ", "MS10  ", "GY2", "Árpád utca"};
    const std::vector<std::string> codes{"100", "110", "1TG", "300", "150"};
    std::vector<Entry> out;
    uint32_t draw = 20221231;
    for (int i = 0; i < n; ++i) {
        draw = draw * 48271u % 2147483647u;
        Entry e;
        e.group = groups[draw % groups.size()];
        e.code = codes[(draw >> 7) % codes.size()];
        e.torzsszam = std::to_string(10000 + i);
        e.osszeg = static_cast<double>(draw % 100000) - 20000;
        e.nap = draw % 23;
        e.ora = 0.5 * (draw % 200);
        e.szjaalap = e.osszeg / 2;
        e.count = 1 + i % 3;
        e.recno = static_cast<uint32_t>(((i * 7919) % n) + 1);
        out.push_back(e);
    }
    return out;
}

std::vector<Entry> sorted(std::vector<Entry> v) {
    std::sort(v.begin(), v.end(), [](const Entry& x, const Entry& y) {
        return std::tie(x.group, x.code, x.recno) < std::tie(y.group, y.code, y.recno);
    });
    return v;
}

// Everything taken from the order, each take checked against the peek before it.
std::vector<Entry> drained(ItemOrder& order) {
    std::vector<Entry> out;
    order.close();
    for (;;) {
        const Entry* next = order.peek();
        Entry e;
        const bool more = order.take(e);
        EXPECT_EQ(more, next != nullptr);
        if (!more) break;
        out.push_back(e);
    }
    return out;
}

void expectSame(const std::vector<Entry>& got, const std::vector<Entry>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const Entry &g = got[i], &w = want[i];
        EXPECT_EQ(std::tie(g.group, g.code, g.torzsszam, g.recno), std::tie(w.group, w.code, w.torzsszam, w.recno))
            << "line " << i;
        EXPECT_EQ(std::tie(g.osszeg, g.nap, g.ora, g.szjaalap, g.count),
                  std::tie(w.osszeg, w.nap, w.ora, w.szjaalap, w.count))
            << "line " << i;
    }
}

TEST(SummaryItems, ComeOutInPrintOrderInMemoryAndThroughRuns) {
    // Runs of 7: a last run held in memory, an exact number of runs, one item, none; and a
    // run as large as the default, which keeps a small year in memory.
    for (const auto& [items, runEntries] : std::vector<std::pair<int, size_t>>{
             {500, 7}, {49, 7}, {1, 7}, {0, 7}, {500, quorvel::summary_items::kRunEntries}}) {
        SCOPED_TRACE(std::to_string(items) + " items in runs of " + std::to_string(runEntries));
        fixture::TempDir dir("summaryitems");
        std::string workFile;
        {
            ItemOrder order(dir / "wrk1_2.srt", runEntries);
            for (const Entry& e : scrambled(items)) {
                order.add(e);
                if (order.full()) order.spill();
            }
            expectSame(drained(order), sorted(scrambled(items)));
            EXPECT_EQ(order.runsWritten() > 0, static_cast<size_t>(items) >= runEntries);
            workFile = order.workFile();
            if (!workFile.empty()) {
                EXPECT_TRUE(std::filesystem::exists(workFile));
            }
        }
        EXPECT_TRUE(dir.names().empty()) << "the work file is left behind";
    }
}

TEST(SummaryItems, AWorkFileCutUnderTheListIsReported) {
    fixture::TempDir dir("summaryitems");
    ItemOrder order(dir / "wrk1.srt", 4);
    for (const Entry& e : scrambled(40)) {
        order.add(e);
        if (order.full()) order.spill();
    }
    std::filesystem::resize_file(order.workFile(), std::filesystem::file_size(order.workFile()) - 3);
    try {
        drained(order);
        FAIL() << "a cut work file was read as whole";
    } catch (const xb::Error& e) {
        EXPECT_EQ(e.message(), "A bérösszesítő munkafájlja sérült.");
    }
}

}  // namespace
