// Colour strings ("w+/b, n/gb,,,w/b") and the attribute bytes of the screen's cells.
//
// An attribute byte is the PC text-mode one: bits 0-2 foreground colour, bit 3 bright
// foreground, bits 4-6 background colour, bit 7 blink. Colours: 0 n black, 1 b blue,
// 2 g green, 3 bg cyan, 4 r red, 5 rb magenta, 6 gr brown, 7 w white.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xb {

// The five pairs of a colour setting, in the order a colour string lists them.
enum ColorSlot : int {
    CLR_STANDARD = 0,    // @..SAY, console output, boxes, clearing
    CLR_ENHANCED = 1,    // the current entry field, the selected item
    CLR_BORDER = 2,
    CLR_BACKGROUND = 3,
    CLR_UNSELECTED = 4,  // entry fields that are not current
};

struct ColorSet {
    // "W/N,N/W,N/N,N/N,N/W", the setting a run starts with.
    std::array<uint8_t, 5> attr{0x07, 0x70, 0x00, 0x00, 0x70};
    bool operator==(const ColorSet&) const = default;
};

// One "fg/bg" pair: letters n b g r w (combined: bg or gb cyan, rb magenta, gr brown),
// u underline (blue), i inverse (n/w), x blank (foreground as background); "+" after the
// foreground brightens it, on the background it sets the blink bit, "*" blinks; upper or
// lower case; blanks are ignored; a missing side is n. Empty or malformed: nullopt.
std::optional<uint8_t> parseColorPair(std::string_view pair);

// Applies a colour string to `colors`: every slot the string gives with a well-formed pair
// is replaced; empty, missing and malformed slots keep what they had; pairs past the fifth
// are ignored. Never fails.
void applyColorString(std::string_view text, ColorSet& colors);

// The normalised text of one pair ("W+/B", "N*/BG") and of a whole setting (five pairs,
// comma-separated). applyColorString of the latter gives the same setting back.
std::string colorPairText(uint8_t attr);
std::string colorSetText(const ColorSet& colors);

}  // namespace xb
