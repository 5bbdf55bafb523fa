// BeOlvas, Olvas with InsMod, and the key legend BillAdatBe.
#include "src/ui/reading.h"

#include <string>
#include <string_view>

#include "platform/entry/read.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/prelude.h"
#include "src/ui/windows.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

// Cursor shapes as setCursor takes them. InsMod decides by comparing with kNormal, and Olvas hides
// the cursor with 0, which therefore counts as "not normal" there.
constexpr int kNormal = 1;
constexpr int kBlock = 3;

// Ins of BeOlvas: insert mode flips, the cursor follows it.
void flipInsert(const xb::KeyEvent&) {
    // The inner call reads the mode, the outer one sets its opposite and gives back the mode
    // before the change. So wasOn true means that insert mode is now off and the cursor becomes
    // normal.
    const bool wasOn = xb::readInsert(!xb::readInsert());
    scr().setCursor(wasOn ? kNormal : kBlock);
}

struct Cap {
    const char* label;
    // First and last column of the cap, both included, matching the label's length: " ENTER " has
    // 7 characters and runs from 42 to 48.
    int from, to;  // columns after x
};

constexpr Cap kCaps[] = {
    {" \x18 ", 0, 2},        {" \x19 ", 5, 7},      {" Home ", 10, 15},
    {" End ", 18, 22},       {" Insert ", 25, 32},  {" ESC ", 35, 39},
    {" ENTER ", 42, 48},     {" DELETE ", 51, 58},  {" PgUp(Dw) ", 61, 70},
};

}  // namespace

xb::GetList& getList() {
    static xb::GetList list;
    return list;
}

bool BeOlvas(xb::GetList& GetList) {
    // Put back however the read ends, a failing VALID expression included.
    struct Restore {
        // setCursor gives back the shape it replaces, so this one call both sets the cursor for
        // the read and keeps the old shape for the destructor.
        int shape = scr().setCursor(xb::readInsert() ? kBlock : kNormal);
        int row = scr().row();
        int col = scr().col();
        xb::KeyHandler bInsSave = xb::keyboard().setKey(xb::K_INS, flipInsert);
        ~Restore() {
            xb::keyboard().setKey(xb::K_INS, std::move(bInsSave));
            scr().setPos(row, col);
            scr().setCursor(shape);
        }
    } restore;
    xb::readModal(GetList);
    return true;
}

bool Olvas() {
    struct Restore {
        // Runs on an error from the read too, so the next screen never finds this one's fields
        // still in the shared list.
        ~Restore() {
            getList().clear();
            xb::keyboard().setKey(xb::K_INS, {});
            scr().setCursor(0);
        }
    } restore;
    scr().setCursor(kNormal);
    xb::keyboard().setKey(xb::K_INS, [](const xb::KeyEvent& ev) { InsMod(ev); });
    xb::readModal(getList());
    return true;
}

void InsMod(const xb::KeyEvent&) {
    // The cursor's shape decides, not readInsert; both are then set together, so they agree after
    // the key whatever they were before.
    if (scr().cursor() == kNormal) {
        scr().setCursor(kBlock);
        xb::readInsert(true);
    } else {
        scr().setCursor(kNormal);
        xb::readInsert(false);
    }
}

bool BillAdatBe(double y, double x) {
    const bool szines = colours::SZINES.on();
    // In colour the shadows are laid before the labels, on a monochrome screen after them, so in
    // any cell both write, the label wins in the first case and the mark in the second.
    if (szines)
        for (const Cap& c : kCaps) Arnyek(y, x + c.from, y, x + c.to, colours::FEHER.str());
    ColourKeeper keep;
    scr().setColor(colours::FZOLD.str());
    for (const Cap& c : kCaps) scr().say(y, x + c.from, c.label);
    if (!szines)
        for (const Cap& c : kCaps) Arnyek(y, x + c.from, y, x + c.to, colours::FEKETE.str());
    return true;
}

}  // namespace quorvel
