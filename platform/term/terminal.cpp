// The ncursesw back end: drawing, raw keyboard, resizing, and restoring the terminal.
#include "platform/term/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <string>

#include "platform/term/cp852_table.h"
#include "platform/term/key_decoder.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace xb {

char32_t cellGlyph(unsigned char c) {
    static constexpr char32_t low[32] = {
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
        0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
        0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    if (c < 32) return low[c];
    if (c == 127) return 0x2302;
    if (c == 240) return U'-';
    if (c == 255) return U' ';
    return term_cp852::toUnicode(c);
}

namespace {

constexpr double kSequenceSeconds = 0.04;  // the rest of an escape sequence comes within this
constexpr double kThrottleSeconds = 1.0 / 30;

// What a signal handler needs to give the terminal back: async-signal-safe pieces only.
struct RestoreState {
    volatile sig_atomic_t active = 0;
    struct termios saved {};
    char sequence[256] = {};
    size_t sequenceLength = 0;
    struct sigaction previous[4] {};
};
RestoreState g_restore;
constexpr int kFatalSignals[4] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
volatile sig_atomic_t g_resized = 0;
std::terminate_handler g_previousTerminate = nullptr;

void restoreRaw() {
    if (!g_restore.active) return;
    g_restore.active = 0;
    if (g_restore.sequenceLength) {
        ssize_t ignored = write(STDOUT_FILENO, g_restore.sequence, g_restore.sequenceLength);
        (void)ignored;
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_restore.saved);
}

void onFatalSignal(int sig) {
    restoreRaw();
    // SA_RESETHAND has put the default action back; SA_NODEFER lets it act at once.
    raise(sig);
}

void onResize(int) { g_resized = 1; }

void appendCap(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
    size_t n = std::strlen(s);
    if (g_restore.sequenceLength + n >= sizeof g_restore.sequence) return;
    std::memcpy(g_restore.sequence + g_restore.sequenceLength, s, n);
    g_restore.sequenceLength += n;
}

bool isUtf8Codeset() {
    const char* cs = nl_langinfo(CODESET);
    return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// Curses colour numbers of the PC colours n b g bg r rb gr w.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                     COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

struct TerminalBackend::Impl {
    SCREEN* term = nullptr;
    std::string localeName;
    bool colour = false;
    bool sixteen = false;  // bright colours as colours 8-15 (else as bold)
    bool widePairs = false;
    std::bitset<256> pairReady;
    std::array<Cell, Screen::kRows * Screen::kCols> shown{};
    bool redrawAll = true;
    bool tooSmall = false;
    int termRows = 0, termCols = 0;
    int shownCursor = -1;
    double lastPresent = 0;
    KeyDecoder decoder;
    std::deque<int> ready;
    double lastInput = 0;

    void checkSize() {
        struct winsize ws {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            if (ws.ws_row != termRows || ws.ws_col != termCols) {
                termRows = ws.ws_row;
                termCols = ws.ws_col;
                resize_term(termRows, termCols);
            }
        } else {
            termRows = LINES;
            termCols = COLS;
        }
        tooSmall = termRows < Screen::kRows || termCols < Screen::kCols;
        redrawAll = true;
    }

    void showTooSmall(bool startUp) {
        ::erase();
        const std::string lines[] = {
            "A terminál ablaka túl kicsi.",
            "Legalább " + std::to_string(Screen::kCols) + " oszlop és " +
                std::to_string(Screen::kRows) + " sor kell,",
            "most " + std::to_string(termCols) + " oszlop és " + std::to_string(termRows) + " sor.",
            "Nagyítsa meg az ablakot!",
            startUp ? "(Esc: kilépés)" : "",
        };
        int r = 0;
        for (const std::string& l : lines) {
            if (r >= termRows) break;
            std::string u = term_cp852::toUtf8(l);
            mvaddnstr(r++, 0, u.c_str(), -1);
        }
        curs_set(0);
        shownCursor = -1;
        refresh();
    }

    int pairFor(int fg, int bg) {
        int index = widePairs ? 1 + bg * 16 + fg : 1 + bg * 8 + (fg & 7);
        if (!pairReady[static_cast<size_t>(index)]) {
            short f = kCursesColour[fg & 7];
            if (sixteen && (fg & 8)) f = static_cast<short>(f + 8);
            init_pair(static_cast<short>(index), f, kCursesColour[bg & 7]);
            pairReady[static_cast<size_t>(index)] = true;
        }
        return index;
    }

    void cellLook(uint8_t a, attr_t& attrs, int& pair) {
        const int fg = a & 0x0F, bg = (a >> 4) & 7;
        attrs = A_NORMAL;
        pair = 0;
        if (a & 0x80) attrs |= A_BLINK;
        if (colour) {
            pair = pairFor(fg, bg);
            if ((fg & 8) && !sixteen) attrs |= A_BOLD;
        } else {
            if (bg != 0) attrs |= A_REVERSE;
            if (fg & 8) attrs |= A_BOLD;
            if (bg == 0 && (fg & 7) == 1) attrs |= A_UNDERLINE;
        }
    }

    void present(const Screen& s) {
        if (g_resized) {
            g_resized = 0;
            checkSize();
        }
        lastPresent = monotonicSeconds();
        if (tooSmall) {
            showTooSmall(false);
            return;
        }
        if (redrawAll) {
            ::erase();
            clearok(curscr, TRUE);
        }
        for (int r = 0; r < Screen::kRows; ++r) {
            for (int c = 0; c < Screen::kCols; ++c) {
                const Cell cell = s.cell(r, c);
                Cell& old = shown[static_cast<size_t>(r * Screen::kCols + c)];
                if (!redrawAll && cell == old) continue;
                old = cell;
                wchar_t wch[2] = {static_cast<wchar_t>(cellGlyph(cell.ch)), L'\0'};
                attr_t attrs;
                int pair;
                cellLook(cell.attr, attrs, pair);
                cchar_t cc;
                setcchar(&cc, wch, attrs, static_cast<short>(pair), nullptr);
                mvadd_wch(r, c, &cc);
            }
        }
        redrawAll = false;
        int shape = s.cursor();
        int want = shape == 0 ? 0 : shape == 1 ? 1 : 2;
        if (want != shownCursor) {
            curs_set(want);
            shownCursor = want;
        }
        move(s.row(), std::min(s.col(), Screen::maxCol()));
        refresh();
    }

    // Reads whatever the terminal has sent, without waiting.
    void pump() {
        char buf[512];
        for (;;) {
            struct pollfd p {STDIN_FILENO, POLLIN, 0};
            int r = poll(&p, 1, 0);
            if (r <= 0) return;
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n > 0) {
                decoder.feed(std::string_view(buf, static_cast<size_t>(n)));
                lastInput = monotonicSeconds();
                if (static_cast<size_t>(n) < sizeof buf) return;
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                throw Error("A terminál kapcsolata megszakadt.", "INKEY");
            }
        }
    }

    // Moves decoded keys into `ready`.
    void decode() {
        bool settled = monotonicSeconds() - lastInput >= kSequenceSeconds;
        while (auto k = decoder.next(settled)) ready.push_back(*k);
    }

    // Gives the terminal back and takes the handlers away again.
    void shutdown() {
        if (term) {
            curs_set(1);
            endwin();
            delscreen(term);
            term = nullptr;
        }
        g_restore.active = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_restore.saved);
        for (int i = 0; i < 4; ++i) sigaction(kFatalSignals[i], &g_restore.previous[i], nullptr);
        signal(SIGWINCH, SIG_DFL);
        std::set_terminate(g_previousTerminate);
    }

    // Waits for input up to `ms` milliseconds (-1 without limit).
    void waitInput(int ms) {
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        poll(&p, 1, ms);  // EINTR (a resize) simply ends the wait early
    }
};

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw Error("A program csak terminálban futtatható: a bemenete vagy a kimenete nem terminál.");
    if (g_restore.active) throw Error("A terminál már használatban van.");

    // The character type only: a Hungarian LC_NUMERIC must never turn the decimal point of
    // the program's numbers into a comma.
    const char* loc = std::setlocale(LC_CTYPE, "");
    if (!loc || !isUtf8Codeset()) {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            loc = std::setlocale(LC_CTYPE, name);
            if (loc && isUtf8Codeset()) break;
        }
    }
    impl_->localeName = loc ? loc : "C";

    tcgetattr(STDIN_FILENO, &g_restore.saved);
    const char* termName = std::getenv("TERM");
    impl_->term = newterm(nullptr, stdout, stdin);
    if (!impl_->term) {
        std::string name = termName && *termName ? termName : "(nincs megadva)";
        throw Error("Ismeretlen terminál típus: TERM=" + name + ". Állítsa be a TERM változót (például xterm-256color).");
    }
    // A refresh is never cut short by a key waiting on the input: the back end reads the
    // keys itself, so curses would leave the rest of the picture unsent until the next
    // refresh, and a form could stay hidden while the program waits in it.
    typeahead(-1);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);

    if (has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 65) {
        impl_->colour = true;
        impl_->sixteen = COLORS >= 16;
        impl_->widePairs = COLOR_PAIRS >= 129;
    }

    g_restore.sequenceLength = 0;
    appendCap("sgr0");
    appendCap("cnorm");
    appendCap("rmcup");
    g_restore.active = 1;

    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    for (int i = 0; i < 4; ++i) sigaction(kFatalSignals[i], &sa, &g_restore.previous[i]);
    struct sigaction wsa {};
    wsa.sa_handler = onResize;
    sigemptyset(&wsa.sa_mask);
    sigaction(SIGWINCH, &wsa, nullptr);
    static bool exitHook = [] { return std::atexit(restoreRaw) == 0; }();
    (void)exitHook;
    g_previousTerminate = std::set_terminate([] {
        restoreRaw();
        if (g_previousTerminate) g_previousTerminate();
        std::abort();
    });

    impl_->checkSize();
    // Too small at start: say so and wait for a larger window; Esc gives up.
    while (impl_->tooSmall) {
        impl_->showTooSmall(true);
        impl_->waitInput(impl_->decoder.unfinished() ? 50 : -1);
        if (g_resized) {
            g_resized = 0;
            impl_->checkSize();
        }
        impl_->pump();
        impl_->decode();
        bool esc = std::find(impl_->ready.begin(), impl_->ready.end(), K_ESC) != impl_->ready.end();
        impl_->ready.clear();
        if (esc) {
            std::string size = std::to_string(impl_->termCols) + " x " + std::to_string(impl_->termRows);
            impl_->shutdown();
            throw Error("A terminál ablaka túl kicsi (" + size +
                        "): a programnak legalább 80 oszlop és 25 sor kell.");
        }
    }
    attachBackend(this);
}

TerminalBackend::~TerminalBackend() {
    if (&backend() == this) attachBackend(nullptr);
    impl_->shutdown();
}

const char* TerminalBackend::locale() const { return impl_->localeName.c_str(); }

void TerminalBackend::changed(const Screen& screen) {
    if (monotonicSeconds() - impl_->lastPresent >= kThrottleSeconds) impl_->present(screen);
}

void TerminalBackend::present(const Screen& screen) { impl_->present(screen); }

int TerminalBackend::waitKey(double timeout) {
    const double start = monotonicSeconds();
    const double deadline = timeout > 0 ? start + timeout : start;
    for (;;) {
        if (g_resized) {
            g_resized = 0;
            impl_->checkSize();
            impl_->present(screen());
        }
        impl_->pump();
        impl_->decode();
        if (impl_->tooSmall) {
            impl_->ready.clear();  // nothing typed blind into a screen the user cannot see
        } else if (!impl_->ready.empty()) {
            int k = impl_->ready.front();
            impl_->ready.pop_front();
            return k;
        }
        const double t = monotonicSeconds();
        if (timeout == 0 || (timeout > 0 && t >= deadline)) return 0;
        int ms = timeout < 0 ? -1 : static_cast<int>((deadline - t) * 1000) + 1;
        if (impl_->decoder.unfinished()) {
            int rest = static_cast<int>((impl_->lastInput + kSequenceSeconds - t) * 1000) + 1;
            ms = ms < 0 ? std::max(rest, 1) : std::clamp(rest, 1, ms);
        }
        impl_->waitInput(ms);
    }
}

int TerminalBackend::peekKey() {
    impl_->pump();
    impl_->decode();
    return impl_->ready.empty() || impl_->tooSmall ? 0 : impl_->ready.front();
}

void TerminalBackend::discardPending() {
    impl_->pump();
    impl_->decoder.clear();
    impl_->ready.clear();
}

bool TerminalBackend::colorCapable() const { return impl_->colour; }

void TerminalBackend::tone(double /*hz*/, double ticks) {
    // A terminal has one bell; the clicks of a few hundredths of a tick stay silent.
    if (ticks >= 0.5) beep();
}

double TerminalBackend::now() { return monotonicSeconds(); }

}  // namespace xb
