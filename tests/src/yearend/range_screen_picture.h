// What a year-end run's range screen shows while it waits: its frame, title, labels and field
// values built from where the screen puts them, compared with the screen's picture cell by
// cell over the frame's rectangle; and where the cursor stood at each key wait.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/screen.h"
#include "platform/text/cp852.h"
#include "src/ui/shared_state.h"
#include "support/snapshot_backend.h"

namespace range_screen {

struct Placed {
    int row, col;
    std::string text;
};

// The single-line frame over the rectangle, blanks inside, the texts written over them.
struct Picture {
    int top, left, bottom, right;
    std::vector<Placed> texts;
};

inline std::vector<std::string> rowsOf(const Picture& p) {
    const std::string frame = quorvel::frames::SIMA.str();
    const int width = p.right - p.left + 1;
    std::vector<std::string> rows;
    for (int r = p.top; r <= p.bottom; ++r) {
        std::string row(static_cast<size_t>(width), ' ');
        if (r == p.top || r == p.bottom) {
            row.assign(static_cast<size_t>(width), frame[r == p.top ? 1 : 5]);
            row.front() = frame[r == p.top ? 0 : 6];
            row.back() = frame[r == p.top ? 2 : 4];
        } else {
            row.front() = frame[7];
            row.back() = frame[3];
        }
        rows.push_back(row);
    }
    for (const Placed& t : p.texts) {
        const std::string& text = t.text;
        std::string& row = rows.at(static_cast<size_t>(t.row - p.top));
        row.replace(static_cast<size_t>(t.col - p.left), text.size(), text);
        row.resize(static_cast<size_t>(width));
    }
    return rows;
}

// Every row of the rectangle as the picture has it.
inline void expectPicture(const std::string& shot, const Picture& p) {
    const std::vector<std::string> want = rowsOf(p);
    for (int r = p.top; r <= p.bottom; ++r) {
        const std::string got = fixture::shotText(shot, r, p.left, p.right - p.left + 1);
        EXPECT_EQ(xb::cp852::toUtf8(got), xb::cp852::toUtf8(want[static_cast<size_t>(r - p.top)])) << "row " << r;
    }
}

// The cursor at a key wait: its place and its shape.
struct Cursor {
    int row, col, shape;
    bool operator==(const Cursor&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Cursor& c) {
    return o << "(" << c.row << ", " << c.col << ", shape " << c.shape << ")";
}
inline Cursor cursorNow() {
    const xb::Screen& s = xb::screen();
    return {s.row(), s.col(), s.cursor()};
}

// The first key wait in each field, the fields taken in their order: each one's first wait at
// or after the previous field's. A field the screen never waited in fails the test, and the
// list ends before it.
inline std::vector<size_t> firstWaits(const std::vector<Cursor>& at, const std::vector<Cursor>& fields) {
    std::vector<size_t> first;
    for (const Cursor& f : fields) {
        size_t i = first.empty() ? 0 : first.back();
        while (i < at.size() && !(at[i] == f)) ++i;
        if (i >= at.size()) {
            ADD_FAILURE() << "no key wait in the field at " << f;
            break;
        }
        first.push_back(i);
    }
    return first;
}

}  // namespace range_screen
