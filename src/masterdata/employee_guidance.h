// The guidance windows of the employee record screen: WHEN hooks that explain how a field is
// filled in, wait for a key and put the screen back, so the field is then entered as usual.
#pragma once

#include <vector>

#include "src/ui/shared_state.h"

namespace quorvel {

// A line of a guidance window; colour is a shared colour pair (&colours::KIEMELT), nullptr
// the colour in force.
struct GuidanceLine {
    int row;
    int col;
    const char* text;
    const SharedText* colour;
};

// Saves the whole screen, clears and frames rows 3 to `bottom`, columns 5 to 75 in the colour
// in force, writes `title` at row 3, column 8 in CIAN and the lines, waits for any key without
// a time limit (the key is consumed, Esc included) and restores the screen.
void guidanceWindow(int bottom, const char* title, const std::vector<GuidanceLine>& lines);

// WHEN of the relief start date wSZHAKkezd: for the relief type wszhaktip just entered, how
// its start, end and switch dates are filled in; nothing for a type beginning with a blank.
// Always true.
bool datkitolt();

}  // namespace quorvel
