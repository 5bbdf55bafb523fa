// Checks over a table's index orders that tests of crashes and several workstations share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/dbf/table.h"

namespace fixture {

// Every attached order holds every record of the table, each once: what a store or a restore
// cut short must never leave otherwise.
inline void expectOrdersHoldEveryRecord(xb::Table& tb) {
    std::vector<uint32_t> plain;
    tb.setOrder(0);
    for (tb.goTop(); !tb.eof(); tb.skip()) plain.push_back(tb.recno());
    for (int n = 1; n <= tb.orderCount(); ++n) {
        tb.setOrder(n);
        std::vector<uint32_t> inOrder;
        for (tb.goTop(); !tb.eof(); tb.skip()) inOrder.push_back(tb.recno());
        std::sort(inOrder.begin(), inOrder.end());
        EXPECT_EQ(inOrder, plain) << tb.path() << " order " << tb.indexFile(n);
    }
}

}  // namespace fixture
