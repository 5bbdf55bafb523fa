// The colour pairs and box strings, texts copied exactly (blanks included).
#include "src/ui/colours.h"

#include <string_view>

#include "platform/memvar/memvar.h"
#include "platform/term/screen.h"

namespace quorvel {

namespace {

struct Pair {
    const char* name;
    const char* colour;
    const char* mono;
};

constexpr Pair kPairs[] = {
    {"FEHER", "n/w, w+/n", "n/w, w+/n"},
    {"PIROS", "w+/r", "n/w"},
    {"FPIROS", "w+/r", "w+/n"},
    {"KEK", "w+/b, n/gb,,,w/b", "n/w, w+/n,,,n/w"},
    {"FKEK", "w+/b, n/gb,,,w/b", "w+/n, n/w,,,w/n"},
    {"CIAN", "n/gb, w+/b", "n/w, w+/n"},
    {"ZOLD", "n/g, w+/g", "n/w, w+/n"},
    {"FZOLD", "n/g, w+/g", "w+/n, n/w"},
    {"CIANF", "gb+/n", "w/n"},
    {"ZOLDF", "g+/n, n/w", "w/n, n/w"},
    {"SARGAF", "gr+/n, n/w", "w/n, n/w"},
    {"FSARGAK", "gr+/b, n/w", "w/n, n/w"},
    {"VKEK", "bg+/b,b/bg,,, bg+/b", "w+/n, n/w,,, w+/n"},
    {"ALAPSZIN", "w+/b", "w+/n"},
    {"FEKETE", "w/n,  n/w ,,, w+/n", "w/n, n/w ,,, w+/n"},
    {"VSZIN", "w+/n, n/w,,, w/n", "w+/n, n/w,,, w/n"},
    {"KIEMELT", "w+/n, w+/b,,, bg/n", "w+/n, n/w,,, w/n"},
    {"VILLOG", "n*/gb", "n*/w"},
    {"MKSZIN", "n/w", "n/w"},
    {"MKBSZIN", "r+/n", "b+/n"},
    {"USZIN", "n/w", "n/w"},
    {"BASZIN", "n/g", "w/n"},
    {"BKSZIN", "w+/g", "w+/n"},
    {"BKBSZIN", "gr+/g", "b+/n"},
};

struct Frame {
    const char* name;
    const char* chars;
};

constexpr Frame kFrames[] = {
    {"DUPLA", "╔═╗║╝═╚║ "},
    {"SIMA", "┌─┐│┘─└│ "},
    {"HATTER", "░░░░░░░░░"},
    {"VASTAG", "█▀███▄██ "},
    {"KETVONAL", "═══ ═══  "},
    {"URES", "         "},
    {"ARNYEK", "  ▄█▀▀▀  "},
};

}  // namespace

void declareColourPairs() {
    const bool szines = xb::screen().isColor();
    xb::declarePublic("SZINES", xb::Value(szines));
    const char* zoldf = "";
    for (const Pair& p : kPairs) {
        const char* value = szines ? p.colour : p.mono;
        xb::declarePublic(p.name, xb::Value(value));
        if (std::string_view(p.name) == "ZOLDF") zoldf = value;
    }
    xb::declarePublic("MASZIN", xb::Value(zoldf));
}

void declareBoxStrings() {
    for (const Frame& f : kFrames) xb::declarePublic(f.name, xb::Value(f.chars));
}

void declareColoursAndBoxes() {
    declareColourPairs();
    declareBoxStrings();
}

}  // namespace quorvel
