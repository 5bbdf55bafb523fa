// A small program on the terminal back end for the tmux test: draws frames, shades and
// accented text, and echoes the code of every key it reads. Alt-X ends it, Alt-C ends it
// with an uncaught exception.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/term/cp852_table.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/term/terminal.h"
#include "platform/value/error.h"

using namespace xb;

int main() {
    try {
        TerminalBackend terminal;
        Screen& s = screen();
        Keyboard& kb = keyboard();
        s.setColor("w/n, n/w");
        s.cls();
        s.setCursor(0);
        s.box(1, 2, 6, 44, "╔═╗║╝═╚║ ", "w+/b");
        s.say(2, 4, "Árvíztűrő tükörfúrógép ŐŰ őű", "w+/b");
        s.say(3, 4, std::string("Nyilak: ") + '\x18' + '\x19' + " jel: [" + '\xF0' + "]", "w+/b");
        s.say(4, 4, "Árnyék: ░▒▓█▀▄", "w+/b");
        s.say(5, 4, std::string("Színes: ") + (s.isColor() ? "igen" : "nem") + "  Locale: " +
                        terminal.locale(), "w+/b");
        s.box(8, 2, 10, 44, "┌─┐│┘─└│ ");
        s.say(9, 4, "PIROS", "w+/r");
        s.say(0, 0, "KÉSZ pid=" + std::to_string(getpid()) + " ");
        std::string history;
        for (;;) {
            int k = kb.inkey(0);
            history += std::to_string(k) + " ";
            if (history.size() > 70) history.erase(0, history.find(' ', history.size() - 70) + 1);
            s.clear(12, 0, 14, 79);
            s.say(12, 2, "Kód: " + std::to_string(k) + " Utolsó: " + std::to_string(kb.lastKey()));
            s.say(13, 2, "Kódok: " + history);
            if (k >= 32 && k <= 255 && k != 127) s.say(14, 2, std::string("Betű: ") + static_cast<char>(k));
            if (k == K_ALT_X) break;
            if (k == altKey('C')) throw std::runtime_error("Alt-C");
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", term_cp852::toUtf8(e.message()).c_str());
        return 2;
    }
    return 0;
}
