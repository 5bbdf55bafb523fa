// Key codes as the keyboard reading gives them (INKEY, LASTKEY, SETKEY): control keys and
// the cursor block share the control-character codes, function keys are negative, Alt
// combinations lie above 255, printable characters are their code page 852 code.
#pragma once

namespace xb {

inline constexpr int K_NONE = 0;  // what a read that times out gives

inline constexpr int K_HOME = 1;
inline constexpr int K_CTRL_RIGHT = 2;
inline constexpr int K_PGDN = 3;
inline constexpr int K_RIGHT = 4;
inline constexpr int K_UP = 5;
inline constexpr int K_END = 6;
inline constexpr int K_DEL = 7;
inline constexpr int K_BS = 8;
inline constexpr int K_TAB = 9;
inline constexpr int K_CTRL_ENTER = 10;
inline constexpr int K_ENTER = 13;
inline constexpr int K_LEFT = 19;
inline constexpr int K_INS = 22;
inline constexpr int K_CTRL_END = 23;
inline constexpr int K_DOWN = 24;
inline constexpr int K_CTRL_LEFT = 26;
inline constexpr int K_ESC = 27;
inline constexpr int K_F1 = 28;
inline constexpr int K_CTRL_HOME = 29;
inline constexpr int K_CTRL_PGDN = 30;
inline constexpr int K_CTRL_PGUP = 31;
inline constexpr int K_SPACE = 32;
inline constexpr int K_CTRL_BS = 127;
inline constexpr int K_PGUP = 18;
inline constexpr int K_SH_TAB = 271;

// Ctrl + letter: 1 for A to 26 for Z (so Ctrl-W is 23, the code of Ctrl-End as well).
constexpr int ctrlKey(char letter) {
    return (letter >= 'a' && letter <= 'z') ? letter - 'a' + 1 : letter - 'A' + 1;
}
inline constexpr int K_CTRL_C = ctrlKey('C');
inline constexpr int K_CTRL_K = ctrlKey('K');
inline constexpr int K_CTRL_N = ctrlKey('N');
inline constexpr int K_CTRL_P = ctrlKey('P');
inline constexpr int K_CTRL_W = ctrlKey('W');

// F1 is 28; F2 to F10 are -1 to -9; F11 and F12 are -40 and -41.
constexpr int fKey(int n) { return n == 1 ? 28 : n <= 10 ? 1 - n : n == 11 ? -40 : -41; }
// Shift-F1 .. Shift-F10 are -10 .. -19, Shift-F11 -42, Shift-F12 -43.
constexpr int shiftFKey(int n) { return n <= 10 ? -9 - n : n == 11 ? -42 : -43; }
// Ctrl-F1 .. Ctrl-F10 are -20 .. -29, Ctrl-F11 -44, Ctrl-F12 -45.
constexpr int ctrlFKey(int n) { return n <= 10 ? -19 - n : n == 11 ? -44 : -45; }
// Alt-F1 .. Alt-F10 are -30 .. -39, Alt-F11 -46, Alt-F12 -47.
constexpr int altFKey(int n) { return n <= 10 ? -29 - n : n == 11 ? -46 : -47; }

inline constexpr int K_F2 = fKey(2), K_F3 = fKey(3), K_F4 = fKey(4), K_F5 = fKey(5),
                     K_F6 = fKey(6), K_F7 = fKey(7), K_F8 = fKey(8), K_F9 = fKey(9),
                     K_F10 = fKey(10), K_F11 = fKey(11), K_F12 = fKey(12);
inline constexpr int K_CTRL_F5 = ctrlFKey(5), K_CTRL_F6 = ctrlFKey(6), K_CTRL_F9 = ctrlFKey(9),
                     K_CTRL_F11 = ctrlFKey(11), K_CTRL_F12 = ctrlFKey(12);
inline constexpr int K_ALT_F9 = altFKey(9);

// Alt + letter or digit: 256 + the key's PC scan code (Alt-X 301); 0 when there is none.
constexpr int altKey(char c) {
    constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr int firstScan[] = {16, 30, 44};
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= '1' && c <= '9') return 376 + (c - '1');
    if (c == '0') return 385;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == c) return 256 + firstScan[r] + i;
    return 0;
}
inline constexpr int K_ALT_X = altKey('X');

static_assert(K_ALT_X == 301 && altKey('Q') == 272 && altKey('A') == 286 && altKey('M') == 306);
static_assert(K_F2 == -1 && K_F10 == -9 && K_F12 == -41 && K_CTRL_F5 == -24 &&
              K_CTRL_F12 == -45 && K_ALT_F9 == -38 && K_CTRL_W == 23);

}  // namespace xb
