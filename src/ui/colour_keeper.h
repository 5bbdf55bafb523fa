// Keeps the colour setting in force and sets it back when the scope ends.
#pragma once

#include "platform/term/screen.h"

namespace quorvel {

class ColourKeeper {
public:
    ColourKeeper() : saved_(xb::screen().colors()) {}
    ~ColourKeeper() { xb::screen().setColors(saved_); }
    ColourKeeper(const ColourKeeper&) = delete;
    ColourKeeper& operator=(const ColourKeeper&) = delete;
    const xb::ColorSet& saved() const { return saved_; }

private:
    xb::ColorSet saved_;
};

}  // namespace quorvel
