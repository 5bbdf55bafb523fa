// The guidance window of the employee record screen, and the one of the SZHA relief dates.
#include "src/masterdata/employee_guidance.h"

#include <string>

#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

// How the three dates of a relief type are filled in.
struct ReliefGuide {
    const char* code;  // matched as the screens compare texts: the type begins with it
    const char* name;
    // At most seven lines fit: the name takes row 4 and the window's lower frame is row 12. With
    // the note on row 9 the limit is four.
    std::vector<const char*> lines;  // start, end and switch lines, from row 5
    bool before2019;                 // the note on row 9
};

// An entry whose switch date alone stays empty takes just the third line, as "22" and "06" do.
const char* const kNotFilled[] = {"   KEZDETE - Nem tölt ", "   VÉGE    - Nem tölt ", "   VÁLTÁS  - Nem tölt "};

// Built on the first call and kept until the program ends, so the pointers taken from an entry
// stay good while the window is up. No code here begins another, so the order of entries does not
// matter; a one-character code would have to come after the longer ones it begins.
const std::vector<ReliefGuide>& reliefGuides() {
    static const std::vector<ReliefGuide> guides = {
        {"17", "KTV védett kor", {kNotFilled[0], kNotFilled[1], kNotFilled[2]}, false},
        {"18", "Szakképzetlen ", {kNotFilled[0], kNotFilled[1], kNotFilled[2]}, false},
        {"19", "Mezőgazdasági ", {kNotFilled[0], kNotFilled[1], kNotFilled[2]}, false},
        {"20", "Munkaerőpiacra lépők  ",
         {"   KEZDETE - a kedvezmény igénybevételének    ", "       kezdő dátuma (NAV igazolás kell hozzá) ",
          "   VÉGE    - kezdete + 3 év                   ", "   VÁLTÁS  - kezdete + 2 év                   "},
         false},
        {"21", "Munkaerőpiacra lépők 3+ gyermek",
         {"   KEZDETE - a kedvezmény igénybevételének    ", "       kezdő dátuma (NAV igazolás kell hozzá +",
          "       családi pótlék jogosultság igazolás)   ", "   VÉGE    - kezdete + 5 év                   ",
          "   VÁLTÁS  - kezdete + 3 év                   "},
         false},
        {"22", "Megváltozott munkaképességű foglalkoztatott  ",
         {"   KEZDETE - a jogosultság kezdő dátuma a     ", "       törvényben meghatározott igazolás/     ",
          "       dokumentum szerint                     ", "   VÉGE    - Nem tölt, kivéve megszünt jogo-  ",
          "       sultság esetén (határozat dokumentum   ", "       szerinti vége                          ",
          kNotFilled[2]},
         false},
        {"23", "Közfoglalkoztatott ", {kNotFilled[0], kNotFilled[1], kNotFilled[2]}, false},
        {"24", "Kutató (Phd, Dr)  ", {kNotFilled[0], kNotFilled[1], kNotFilled[2]}, false},
        // Doctoral candidates have no relief type of their own in the code table: no entry.
        {"06", "25 év alatti pályakezdő",
         {"   KEZDETE - a kedvezmény igénybevételének kezdő dátuma ",
          "   VÉGE    - kezdete + 2 év vagy a dolgozó 25. születésnapja", kNotFilled[2]},
         true},
        {"09", "Tartós álláskereső foglalkoztatott  ",
         {"   KEZDETE - az igazolás érvényességi kezdő dátuma  ", "   VÉGE    - az igazolás kezdete + 3 év  ",
          "   VÁLTÁS  - az igazolás kezdete + 2 év  "},
         true},
        {"10", "GYED, GYES utái/alatti kedvezmény  ",
         {"   KEZDETE - a kedvezmény igénybevételének kezdő dátuma ",
          "   VÉGE    - GYES vége után 45 vagy 69 hónap (max 3 v.5 év",
          "   VÁLTÁS  - az igazolás kezdete + 2 év (+3 év)  "},
         true},
        {"11", "Szabad vállalkozási zóna ",
         {"   KEZDETE - a kedvezmény igénybevételének kezdő dátuma ", "   VÉGE    - az igazolás kezdete + 3 év  ",
          "   VÁLTÁS  - az igazolás kezdete + 2 év   "},
         true},
    };
    return guides;
}

}  // namespace

// Rows and columns of the lines are screen positions, not offsets in the window. The lines are
// written after the frame, so they must keep to rows 4 to bottom - 1 and columns 6 to 74 or they
// overwrite it.
void guidanceWindow(int bottom, const char* title, const std::vector<GuidanceLine>& lines) {
    xb::Screen& s = scr();
    const std::string savedScreen = s.save();
    s.clear(3, 5, bottom, 75);  // the cursor to its corner
    s.box(3, 5, bottom, 75, frames::SIMA.str());
    s.say(3, 8, title, colours::CIAN.str());
    for (const GuidanceLine& l : lines) {
        // A null colour means the screen's current one.
        if (l.colour) s.say(l.row, l.col, l.text, l.colour->str());
        else s.say(l.row, l.col, l.text);
    }
    // Zero waits without a time limit; the text stays up until a key comes, and only then is the
    // old screen put back.
    xb::keyboard().inkey(0);
    s.restore(savedScreen);
}

// The result is true on both paths, so the guidance never refuses a value.
bool datkitolt() {
    const std::string tipus = varText("wszhaktip");
    // Only the first character decides: a type starting with a blank counts as not filled in, and
    // no window opens.
    if (tipus.empty() || tipus[0] == ' ') return true;
    std::vector<GuidanceLine> lines;
    for (const ReliefGuide& g : reliefGuides()) {
        // Position 0 is the only one tried: "20 " finds "20", while "120" does not.
        if (tipus.rfind(g.code, 0) != 0) continue;
        lines.push_back({4, 6, g.name, &colours::KIEMELT});
        int row = 5;
        // Type "22" has seven lines and fills rows 5 to 11.
        for (const char* line : g.lines) lines.push_back({row++, 6, line, nullptr});
        if (g.before2019) lines.push_back({9, 6, "   Kezdete minden esetben < 2019.01.01", nullptr});
        break;
    }
    // A type without an entry leaves the list empty: the window still opens, with its title alone,
    // and waits for a key.
    guidanceWindow(12, "kitöltése ", lines);
    return true;
}

}  // namespace quorvel
