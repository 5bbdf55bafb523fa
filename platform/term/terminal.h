// The terminal back end (ncursesw): shows the virtual screen in a real terminal and reads
// its keyboard in raw mode.
//
//   int main() {
//       xb::TerminalBackend terminal;   // attached to xb::screen() and xb::keyboard()
//       ...
//   }
//
// Cells are drawn as Unicode (box, block and shade characters, the glyphs of the codes
// below 32), attributes as colour pairs (bright and blink where the terminal has them), and
// only the changed cells are sent. Every control key reaches the program (no break key),
// escape sequences become key codes (key_decoder.h), a lone Esc counts at once. The locale
// is taken from the environment for the character type only (numbers keep their C form);
// when it is not UTF-8, C.UTF-8 is used, so the box characters show in any environment.
// The terminal is restored however the program ends: the destructor, exit(), an uncaught
// exception, SIGTERM, SIGINT, SIGHUP or SIGQUIT.
#pragma once

#include <memory>

#include "platform/term/backend.h"

namespace xb {

class TerminalBackend final : public TermBackend {
public:
    // Takes over the terminal and attaches itself. Throws xb::Error with a Hungarian message
    // when there is no terminal, its type is unknown, or it is smaller than 80 x 25 and the
    // user leaves with Esc instead of enlarging the window.
    TerminalBackend();
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    // The character-type locale in use ("C.UTF-8" after the fallback).
    const char* locale() const;

    void changed(const Screen& screen) override;
    void present(const Screen& screen) override;
    int waitKey(double timeout) override;
    int peekKey() override;
    void discardPending() override;
    bool colorCapable() const override;
    void tone(double hz, double ticks) override;
    MemoryFigures memory() override { return systemMemory(); }
    double now() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The Unicode character a cell shows for a code page 852 code: the code page's own, the
// PC glyphs for the codes below 32 (CHR(24) an up arrow, 0x15 the section sign), a visible
// dash for 240 (a soft hyphen in the code page) and a blank for 0 and 255.
char32_t cellGlyph(unsigned char c);

}  // namespace xb
