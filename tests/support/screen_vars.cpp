// The shared variables of the screen tests.
#include "support/screen_vars.h"

#include "platform/memvar/memvar.h"
#include "src/ui/colours.h"

namespace fixture {

// Sets up the public variables that screen tests start from, the switches through declarePublics,
// which a fixture can also call with its own list.
void declareScreenVariables() {
    quorvel::declareColoursAndBoxes();
    const char* columns[] = {"YPOZ",      "XPOZ",      "MENUNEV",   "BETUPOZ",  "ATLEPHET",
                             "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
    // Each value is the name's place counted from 1, YPOZ 1 to ARNYEKOS 10, so reordering the
    // names renumbers the columns.
    for (int i = 0; i < 10; ++i) xb::declarePublic(columns[i], xb::Value(i + 1));
    declarePublics({{"lMenuLehuz", false},
                    {"lKepernyore", true},
                    {"MostNyomtat", false},
                    {"ProcName", ""},
                    {"nJog", 9},
                    {"cAktDir", ""}});
}

// Declares the pairs in list order; an empty list declares nothing.
void declarePublics(std::initializer_list<std::pair<const char*, xb::Value>> publics) {
    for (const auto& [name, value] : publics) xb::declarePublic(name, value);
}

}  // namespace fixture
