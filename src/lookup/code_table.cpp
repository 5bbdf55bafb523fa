// The general code table: opening and the maintenance operations helpbe, helpmod, helpdel.
#include "src/lookup/code_table.h"

#include <string>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/lookup/lookup_util.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

// The three values as the private variables of the running operation.
struct HelpArgs {
    HelpArgs(const char* name, std::string_view tipus, std::string_view kod, std::string_view nev)
        : routine(name) {
        p.declare("wtipus", xb::Value(tipus));
        p.declare("wkod", xb::Value(kod));
        p.declare("wnev", xb::Value(nev));
    }
    xb::Routine routine;
    xb::Private p;
};

// Selects help and seeks type + code (no soft seek).
bool seekEntry(std::string_view tipus, std::string_view kod) {
    xb::WorkAreas& wa = lookup::areas();
    wa.select("help");
    return wa.current().seek(xb::Value(std::string(tipus) + std::string(kod)), false);
}

std::string pathText() { return xb::alltrim(shared::path.orEmpty()); }

}  // namespace

bool helpNyit() {
    xb::os::setDefaultDirectory("");
    OpenOptions o;
    o.area = lookup::areas().selected();
    OpenTable help;
    try {
        help = openTable("help", o);
    } catch (...) {
        xb::os::setDefaultDirectory(pathText());
        throw;
    }
    xb::os::setDefaultDirectory(pathText());
    if (!help) return false;
    help.release();  // open until the caller closes its tables
    return true;
}

namespace {
// The entry's three fields, written out at once (no close may come before the flush).
void writeEntry(xb::Table& t, std::string_view tipus, std::string_view kod, std::string_view nev) {
    t.put("tipus", xb::Value(tipus));
    t.put("kod", xb::Value(kod));
    t.put("nev", xb::Value(nev));
    t.flush();
}
}  // namespace

void helpbe(std::string_view tipus, std::string_view kod, std::string_view nev) {
    HelpArgs args("HELPBE", tipus, kod, nev);
    if (seekEntry(tipus, kod)) return;
    if (!ADD_REC()) return;
    xb::Table& t = lookup::areas().current();
    writeEntry(t, tipus, kod, nev);
}

void helpmod(std::string_view tipus, std::string_view kod, std::string_view nev) {
    HelpArgs args("HELPMOD", tipus, kod, nev);
    if (!seekEntry(tipus, kod)) return;
    xb::Table& t = lookup::areas().current();
    if (!t.rlock()) return;
    writeEntry(t, tipus, kod, nev);
}

void helpdel(std::string_view tipus, std::string_view kod, std::string_view nev) {
    HelpArgs args("HELPDEL", tipus, kod, nev);
    if (!seekEntry(tipus, kod)) return;
    xb::Table& t = lookup::areas().current();
    const xb::Value stored = t.get("nev");
    const std::string& name = stored.isChar() ? stored.str() : std::string{};
    // The ordinary comparison of texts: the stored name begins with the given one.
    if (name.compare(0, nev.size(), nev) != 0 || name.size() < nev.size()) return;
    if (!t.rlock()) return;
    t.deleteRecord();
    t.flush();
}

}  // namespace quorvel
