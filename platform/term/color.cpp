// Colour-string parsing and its normalised text form.
#include "platform/term/color.h"

namespace xb {

namespace {

struct Side {
    int colour = 0;
    bool plus = false;
    bool blink = false;
    bool inverse = false;
    bool blank = false;
};

bool parseSide(std::string_view s, Side& side) {
    for (char c : s) {
        switch (c) {
            case 'n': case 'N': break;
            case 'b': case 'B': case 'u': case 'U': side.colour |= 1; break;
            case 'g': case 'G': side.colour |= 2; break;
            case 'r': case 'R': side.colour |= 4; break;
            case 'w': case 'W': side.colour |= 7; break;
            case 'i': case 'I': side.inverse = true; break;
            case 'x': case 'X': side.blank = true; break;
            case '+': side.plus = true; break;
            case '*': side.blink = true; break;
            default: return false;
        }
    }
    return true;
}

}  // namespace

std::optional<uint8_t> parseColorPair(std::string_view pair) {
    std::string s;
    for (char c : pair)
        if (c != ' ' && c != '\t') s += c;
    if (s.empty()) return std::nullopt;
    size_t slash = s.find('/');
    if (slash != std::string::npos && s.find('/', slash + 1) != std::string::npos)
        return std::nullopt;
    Side fg, bg;
    std::string_view fgText = std::string_view(s).substr(0, slash);
    std::string_view bgText =
        slash == std::string::npos ? std::string_view() : std::string_view(s).substr(slash + 1);
    if (!parseSide(fgText, fg) || !parseSide(bgText, bg)) return std::nullopt;

    int f = fg.colour, b = bg.colour;
    if (fg.inverse || bg.inverse) {
        f = 0;
        b = 7;
    }
    if (fg.blank || bg.blank) f = b;
    int attr = f | (b << 4);
    if (fg.plus && !(fg.blank || bg.blank)) attr |= 0x08;
    if (bg.plus || fg.blink || bg.blink) attr |= 0x80;
    return static_cast<uint8_t>(attr);
}

void applyColorString(std::string_view text, ColorSet& colors) {
    size_t slot = 0, start = 0;
    while (slot < colors.attr.size()) {
        size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : comma - start);
        if (auto attr = parseColorPair(part)) colors.attr[slot] = *attr;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
        ++slot;
    }
}

std::string colorPairText(uint8_t attr) {
    static const char* const names[] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
    std::string s = names[attr & 7];
    if (attr & 0x08) s += '+';
    if (attr & 0x80) s += '*';
    s += '/';
    s += names[(attr >> 4) & 7];
    return s;
}

std::string colorSetText(const ColorSet& colors) {
    std::string s;
    for (size_t i = 0; i < colors.attr.size(); ++i) {
        if (i) s += ',';
        s += colorPairText(colors.attr[i]);
    }
    return s;
}

}  // namespace xb
