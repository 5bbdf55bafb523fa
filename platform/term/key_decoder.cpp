// Decoding of terminal input into key codes.
#include "platform/term/key_decoder.h"

#include <vector>

#include "platform/term/cp852_table.h"
#include "platform/term/keys.h"

namespace xb {

namespace {

struct Mods {
    bool shift = false, alt = false, ctrl = false;
};

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl).
Mods modsOf(int param) {
    Mods m;
    int bits = param > 1 ? param - 1 : 0;
    m.shift = bits & 1;
    m.alt = bits & 2;
    m.ctrl = bits & 4;
    return m;
}

int functionKey(int n, Mods m) {
    if (m.ctrl) return ctrlFKey(n);
    if (m.alt) return altFKey(n);
    if (m.shift) return shiftFKey(n);
    return fKey(n);
}

int cursorKey(char c, Mods m) {
    switch (c) {
        case 'A': return K_UP;
        case 'B': return K_DOWN;
        case 'C': return m.ctrl ? K_CTRL_RIGHT : K_RIGHT;
        case 'D': return m.ctrl ? K_CTRL_LEFT : K_LEFT;
        case 'H': return m.ctrl ? K_CTRL_HOME : K_HOME;
        case 'F': return m.ctrl ? K_CTRL_END : K_END;
        case 'P': case 'Q': case 'R': case 'S': return functionKey(c - 'P' + 1, m);
    }
    return 0;
}

// A character with modifiers, as the CSI-u and modifyOtherKeys forms report it.
int characterKey(int code, Mods m) {
    switch (code) {
        case 13: return m.ctrl ? K_CTRL_ENTER : K_ENTER;
        case 9: return m.shift ? K_SH_TAB : K_TAB;
        case 8: case 127: return m.ctrl ? K_CTRL_BS : K_BS;
        case 27: return K_ESC;
    }
    if (code < 128) {
        char c = static_cast<char>(code);
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (m.ctrl && letter) return ctrlKey(c);
        if (m.alt && altKey(c)) return altKey(c);
        return code >= 32 ? code : 0;
    }
    int cp = term_cp852::fromUnicode(static_cast<char32_t>(code));
    return cp > 0 ? cp : 0;
}

// Keys of the "CSI n ~" form (also rxvt's "^" ctrl, "$" shift and "@" ctrl-shift finals).
int tildeKey(int n, Mods m) {
    switch (n) {
        case 1: case 7: return m.ctrl ? K_CTRL_HOME : K_HOME;
        case 4: case 8: return m.ctrl ? K_CTRL_END : K_END;
        case 2: return K_INS;
        case 3: return K_DEL;
        case 5: return m.ctrl ? K_CTRL_PGUP : K_PGUP;
        case 6: return m.ctrl ? K_CTRL_PGDN : K_PGDN;
        case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10, m);
        case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11, m);
        case 23: case 24: return functionKey(n - 12, m);
    }
    return 0;
}

int ss3Key(char c, Mods m) {
    if (int k = cursorKey(c, m)) return k;
    if (c == 'M') return K_ENTER;
    if (c >= 'p' && c <= 'y') return '0' + (c - 'p');
    switch (c) {
        case 'j': return '*';
        case 'k': return '+';
        case 'l': return ',';
        case 'm': return '-';
        case 'n': return '.';
        case 'o': return '/';
        case 'X': return '=';
    }
    return 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (char c : bytes) bytes_.push_back(static_cast<unsigned char>(c));
}

KeyDecoder::Parse KeyDecoder::parseEscape(int& key, size_t& used) const {
    const size_t n = bytes_.size();
    if (n == 1) return Parse::Incomplete;
    const unsigned char b1 = bytes_[1];

    if (b1 == '[') {
        if (n == 2) return Parse::Incomplete;
        if (bytes_[2] == '[') {  // Linux console F1 to F5: ESC [ [ A .. E
            if (n == 3) return Parse::Incomplete;
            used = 4;
            unsigned char c = bytes_[3];
            if (c >= 'A' && c <= 'E') {
                key = fKey(c - 'A' + 1);
                return Parse::Key;
            }
            return Parse::Skip;
        }
        size_t i = 2;
        bool privateForm = false;
        std::vector<int> params;
        int current = -1;
        for (;; ++i) {
            if (i >= n) return i > 40 ? (used = i, Parse::Skip) : Parse::Incomplete;
            unsigned char c = bytes_[i];
            if (c >= '0' && c <= '9') {
                current = (current < 0 ? 0 : current) * 10 + (c - '0');
                if (current > 100000) current = 100000;
            } else if (c == ';' || c == ':') {
                params.push_back(current);
                current = -1;
            } else if (c == '<' || c == '=' || c == '>' || c == '?') {
                privateForm = true;
            } else {
                break;
            }
        }
        params.push_back(current);
        const unsigned char final = bytes_[i];
        used = i + 1;
        if (privateForm || final < 0x20 || final > 0x7E) return Parse::Skip;
        auto param = [&](size_t k, int dflt) {
            return k < params.size() && params[k] >= 0 ? params[k] : dflt;
        };
        Mods m = modsOf(param(1, 1));
        switch (final) {
            case 'Z': key = K_SH_TAB; break;
            case 'u': key = characterKey(param(0, 0), m); break;
            case '~': case '^': case '$': case '@':
                if (final == '^' || final == '@') m.ctrl = true;
                if (final == '$' || final == '@') m.shift = true;
                key = param(0, 0) == 27 ? characterKey(param(2, 0), m) : tildeKey(param(0, 0), m);
                break;
            default: key = final < 0x80 ? cursorKey(static_cast<char>(final), m) : 0;
        }
        return key ? Parse::Key : Parse::Skip;
    }

    if (b1 == 'O') {
        if (n == 2) return Parse::Incomplete;
        size_t i = 2;
        int mod = 1;
        while (i < n && bytes_[i] >= '0' && bytes_[i] <= '9') mod = bytes_[i++] - '0';
        if (i >= n) return Parse::Incomplete;
        used = i + 1;
        key = ss3Key(static_cast<char>(bytes_[i]), modsOf(mod));
        return key ? Parse::Key : Parse::Skip;
    }

    if (b1 < 0x80 && altKey(static_cast<char>(b1))) {
        key = altKey(static_cast<char>(b1));
        used = 2;
        return Parse::Key;
    }
    // Esc followed by anything else: Esc, and the rest is read on its own.
    key = K_ESC;
    used = 1;
    return Parse::Key;
}

KeyDecoder::Parse KeyDecoder::parseUtf8(int& key, size_t& used) const {
    const unsigned char b0 = bytes_[0];
    size_t len = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3
                 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
    used = 1;
    if (len == 0) return Parse::Skip;
    char32_t u = b0 & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if (i >= bytes_.size()) return Parse::Incomplete;
        unsigned char c = bytes_[i];
        if ((c & 0xC0) != 0x80) return Parse::Skip;
        u = (u << 6) | (c & 0x3F);
    }
    used = len;
    int cp = term_cp852::fromUnicode(u);
    if (cp < 128) return Parse::Skip;  // not in the code page (or an overlong ASCII form)
    key = cp;
    return Parse::Key;
}

std::optional<int> KeyDecoder::next(bool settled) {
    while (!bytes_.empty()) {
        const unsigned char b = bytes_[0];
        int key = 0;
        size_t used = 1;
        Parse p;
        if (b == 0x1B) {
            p = parseEscape(key, used);
            if (p == Parse::Incomplete) {
                if (!settled) return std::nullopt;
                // What came is all there is: Esc O alone is Alt-O, anything else is Esc.
                key = bytes_.size() == 2 && bytes_[1] == 'O' ? altKey('O') : K_ESC;
                used = key == K_ESC ? 1 : 2;
                p = Parse::Key;
            }
        } else if (b >= 0x80) {
            p = parseUtf8(key, used);
            if (p == Parse::Incomplete) {
                if (!settled) return std::nullopt;
                p = Parse::Skip;
                used = 1;
            }
        } else {
            // Backspace sends DEL and Ctrl+Backspace sends BS on the terminals of today.
            key = b == 127 ? K_BS : b == 8 ? K_CTRL_BS : b;
            p = key ? Parse::Key : Parse::Skip;
        }
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(used));
        if (p == Parse::Key) return key;
    }
    return std::nullopt;
}

}  // namespace xb
