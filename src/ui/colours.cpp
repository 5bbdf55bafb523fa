// The colour pairs and box strings, texts copied exactly (blanks included).
#include "src/ui/colours.h"

#include <string_view>

#include "platform/memvar/memvar.h"
#include "platform/term/screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

struct Pair {
    const char* name;
    const char* colour;
    const char* mono;
};

constexpr Pair kPairs[] = {
    {colours::FEHER.name(), "n/w, w+/n", "n/w, w+/n"},
    {colours::PIROS.name(), "w+/r", "n/w"},
    {colours::FPIROS.name(), "w+/r", "w+/n"},
    {colours::KEK.name(), "w+/b, n/gb,,,w/b", "n/w, w+/n,,,n/w"},
    {colours::FKEK.name(), "w+/b, n/gb,,,w/b", "w+/n, n/w,,,w/n"},
    {colours::CIAN.name(), "n/gb, w+/b", "n/w, w+/n"},
    {colours::ZOLD.name(), "n/g, w+/g", "n/w, w+/n"},
    {colours::FZOLD.name(), "n/g, w+/g", "w+/n, n/w"},
    {colours::CIANF.name(), "gb+/n", "w/n"},
    {colours::ZOLDF.name(), "g+/n, n/w", "w/n, n/w"},
    {colours::SARGAF.name(), "gr+/n, n/w", "w/n, n/w"},
    {colours::FSARGAK.name(), "gr+/b, n/w", "w/n, n/w"},
    {colours::VKEK.name(), "bg+/b,b/bg,,, bg+/b", "w+/n, n/w,,, w+/n"},
    {colours::ALAPSZIN.name(), "w+/b", "w+/n"},
    {colours::FEKETE.name(), "w/n,  n/w ,,, w+/n", "w/n, n/w ,,, w+/n"},
    {colours::VSZIN.name(), "w+/n, n/w,,, w/n", "w+/n, n/w,,, w/n"},
    {colours::KIEMELT.name(), "w+/n, w+/b,,, bg/n", "w+/n, n/w,,, w/n"},
    {colours::VILLOG.name(), "n*/gb", "n*/w"},
    {colours::MKSZIN.name(), "n/w", "n/w"},
    {colours::MKBSZIN.name(), "r+/n", "b+/n"},
    {colours::USZIN.name(), "n/w", "n/w"},
    {colours::BASZIN.name(), "n/g", "w/n"},
    {colours::BKSZIN.name(), "w+/g", "w+/n"},
    {colours::BKBSZIN.name(), "gr+/g", "b+/n"},
};

struct Frame {
    const char* name;
    const char* chars;
};

constexpr Frame kFrames[] = {
    {frames::DUPLA.name(), "╔═╗║╝═╚║ "},
    {frames::SIMA.name(), "┌─┐│┘─└│ "},
    {frames::HATTER.name(), "░░░░░░░░░"},
    {frames::VASTAG.name(), "█▀███▄██ "},
    {frames::KETVONAL.name(), "═══ ═══  "},
    {frames::URES.name(), "         "},
    {frames::ARNYEK.name(), "  ▄█▀▀▀  "},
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
