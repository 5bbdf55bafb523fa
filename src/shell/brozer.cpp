// The raw table browser of Ctrl-F12: any table of the installation, every field, read-only.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/shell/menus.h"
#include "src/shell/shell_hooks.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"

namespace quorvel {

namespace {

using xb::Value;

// The table the typed name stands for, inside the installation; "" and a message when it
// names none.
std::string typedTable(const std::string& typed) {
    if (typed.empty()) return {};
    try {
        xb::os::mapPath(typed);
    } catch (const xb::Error&) {
        Uzenet("Csak a telepítés táblái nyithatók meg:;" + typed, colours::PIROS.str());
        return {};
    }
    if (!xb::os::fileExists(typed, ".dbf")) {
        Uzenet("Nincs ilyen tábla:;" + typed, colours::PIROS.str());
        return {};
    }
    return typed;
}

}  // namespace

bool Brozer() {
    xb::Routine frame("BROZER");
    xb::Private own;
    own.declare("cNev", Value(xb::space(12)));
    xb::Screen& s = xb::screen();
    const std::string image = s.save();
    s.say(22, 10, "Name : ");
    xb::GetList list;
    list.add(22, 18, "cNev");
    xb::read(list);
    const std::string name = typedTable(xb::trim(xb::getVar("cNev").str()));
    if (name.empty()) {
        s.restore(image);
        return true;
    }
    xb::WorkAreas& wa = areas();
    const int before = wa.selected();
    {
        // Busy, "File foglalt "; nothing more after the box of an unreadable table.
        OpenTable t = openTableFile(name, {.reportBusy = ""});
        if (!t) {
            wa.select(before);
            s.restore(image);
            return true;
        }
        t->goTop();
        xb::dbedit(xb::DbEditSpec{});
    }
    wa.select(before);
    // The browse covered the whole screen of the routine that the key interrupted.
    s.restore(image);
    return true;
}

}  // namespace quorvel
