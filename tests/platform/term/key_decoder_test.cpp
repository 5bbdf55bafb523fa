// Terminal bytes to key codes, and the glyphs the terminal draws for the cells.
#include <gtest/gtest.h>

#include <vector>

#include "platform/term/key_decoder.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

using namespace xb;

namespace {

std::vector<int> decode(std::string_view bytes, bool settled = true) {
    KeyDecoder d;
    d.feed(bytes);
    std::vector<int> keys;
    while (auto k = d.next(settled)) keys.push_back(*k);
    return keys;
}

}  // namespace

TEST(KeyDecoder, SequencesOfTheXtermFamily) {
    struct Case {
        const char* bytes;
        int key;
    } cases[] = {
        {"\x1b[A", K_UP},          {"\x1bOA", K_UP},           {"\x1b[B", K_DOWN},
        {"\x1b[C", K_RIGHT},       {"\x1b[D", K_LEFT},         {"\x1b[H", K_HOME},
        {"\x1b[F", K_END},         {"\x1bOH", K_HOME},         {"\x1b[1~", K_HOME},
        {"\x1b[4~", K_END},        {"\x1b[5~", K_PGUP},        {"\x1b[6~", K_PGDN},
        {"\x1b[2~", K_INS},        {"\x1b[3~", K_DEL},         {"\x1b[Z", K_SH_TAB},
        {"\x1bOP", K_F1},          {"\x1bOQ", K_F2},           {"\x1bOS", K_F4},
        {"\x1b[15~", K_F5},        {"\x1b[21~", K_F10},        {"\x1b[23~", K_F11},
        {"\x1b[24~", K_F12},       {"\x1b[11~", K_F1},         {"\x1b[[A", K_F1},
        {"\x1b[[E", K_F5},         {"\x1b[15;5~", K_CTRL_F5},  {"\x1b[17;5~", K_CTRL_F6},
        {"\x1b[20;5~", K_CTRL_F9}, {"\x1b[23;5~", K_CTRL_F11}, {"\x1b[24;5~", K_CTRL_F12},
        {"\x1b[20;3~", K_ALT_F9},  {"\x1b[1;2P", shiftFKey(1)}, {"\x1b[1;5P", ctrlFKey(1)},
        {"\x1bO5P", ctrlFKey(1)},  {"\x1b[11^", ctrlFKey(1)},  {"\x1b[1;5D", K_CTRL_LEFT},
        {"\x1b[1;5C", K_CTRL_RIGHT}, {"\x1b[1;5H", K_CTRL_HOME}, {"\x1b[1;5F", K_CTRL_END},
        {"\x1b[5;5~", K_CTRL_PGUP}, {"\x1b[6;5~", K_CTRL_PGDN}, {"\x1b[1;2A", K_UP},
        {"\x1b[13;5u", K_CTRL_ENTER}, {"\x1b[27;5;13~", K_CTRL_ENTER}, {"\x1b[127;5u", K_CTRL_BS},
        {"\x1b[9;2u", K_SH_TAB},   {"\x1bOM", K_ENTER},        {"\x1bOq", '1'},
        {"\x1bx", K_ALT_X},        {"\x1bX", K_ALT_X},         {"\x1b" "1", altKey('1')},
        {"\x1b", K_ESC},           {"\x1bO", altKey('O')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), std::vector<int>{c.key}) << std::string(c.bytes + 1);
    }
}

TEST(KeyDecoder, ControlKeysReachTheProgram) {
    // Ctrl-C is PgDn's code and no break; Ctrl-J is Ctrl+Enter; Backspace sends DEL.
    EXPECT_EQ(decode("\x03\x0b\x0e\x17\x10\r\t\n"),
              (std::vector<int>{K_PGDN, K_CTRL_K, K_CTRL_N, K_CTRL_W, K_CTRL_P, K_ENTER, K_TAB,
                                K_CTRL_ENTER}));
    EXPECT_EQ(decode("\x7f\x08"), (std::vector<int>{K_BS, K_CTRL_BS}));
    EXPECT_EQ(decode(std::string_view("a\0b", 3)), (std::vector<int>{'a', 'b'}));
}

TEST(KeyDecoder, Utf8BecomesCodePage852) {
    EXPECT_EQ(decode("\xc5\xae\xc5\x91\xc5\xb1\xc3\xa9\x41"),
              (std::vector<int>{222, 139, 251, 130, 'A'}));  // Ů ő ű é A in UTF-8
    EXPECT_EQ(decode("\xe2\x95\x94"), std::vector<int>{201});  // ╔
    EXPECT_EQ(decode("\xe2\x82\xac" "x"), std::vector<int>{'x'});  // € is not in the code page
    EXPECT_EQ(decode("\xff\xc5" "a"), std::vector<int>{'a'});   // broken bytes are dropped
}

TEST(KeyDecoder, UnfinishedInputWaitsUntilItSettles) {
    KeyDecoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.next(false));
    EXPECT_TRUE(d.unfinished());
    d.feed("[2");
    EXPECT_FALSE(d.next(false));
    d.feed("1~\xc5");
    EXPECT_EQ(d.next(false), K_F10);
    EXPECT_FALSE(d.next(false));
    d.feed("\xae");
    EXPECT_EQ(d.next(false), 222);
    d.feed("\x1b");
    EXPECT_EQ(d.next(true), K_ESC);  // a lone Esc counts once nothing more comes
    EXPECT_EQ(decode("\x1b[1"), (std::vector<int>{K_ESC, '[', '1'}));
    EXPECT_EQ(decode("\x1b\x1b[A"), (std::vector<int>{K_ESC, K_UP}));
    EXPECT_EQ(decode("\x1b[<0;3;4M\x1b[?1;2c" "k"), std::vector<int>{'k'});  // reports skipped
    EXPECT_EQ(decode("\x1b;"), (std::vector<int>{K_ESC, ';'}));
}

TEST(CellGlyph, BoxBlockArrowAndDashGlyphs) {
    struct Case {
        unsigned char code;
        char32_t glyph;
    } cases[] = {
        {201, 0x2554},  // ╔
        {205, 0x2550},  // ═
        {176, 0x2591},  // ░
        {219, 0x2588},  // █
        {223, 0x2580},  // ▀
        {24, 0x2191},   // up arrow
        {25, 0x2193},   // down arrow
        {26, 0x2192},   // right arrow
        {0x15, 0x00A7}, // section sign
        {240, '-'},     // the soft hyphen of the code page, shown as a dash
        {222, 0x016E},  // Ů
        {139, 0x0151},  // ő
        {174, 0x00AB},  // «
        {0, ' '},
        {255, ' '},
        {'A', 'A'},
    };
    for (const Case& c : cases) EXPECT_EQ(cellGlyph(c.code), c.glyph) << int(c.code);
}
