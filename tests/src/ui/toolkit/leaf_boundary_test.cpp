// The leaf boundary: what a clerk is told of an error that ends a menu choice.
#include <string>

#include "src/ui/prelude.h"
#include "toolkit_fixture.h"

using namespace quorvel;
using toolkit_test::ToolkitTest;

namespace {

class LeafBoundary : public ToolkitTest {};

}  // namespace

// The leaf boundary names a damaged index by its file and the service that rebuilds it, a long
// name keeping its end; any other error shows as it describes itself.
TEST_F(LeafBoundary, ADamagedIndexIsNamedWithTheServiceThatRebuildsIt) {
    const struct {
        xb::Error error;
        const char* shown;
    } cases[] = {
        {xb::Error("Sérült indexfájl: a tábla végén túli rekordszám", "NTX", "/home/bureau/Quorvel/2022/1/dolgozom.ntx"),
         "Hiba: Sérült index, indexeljen (Szervíz / Indexelés): dolgozom.ntx"},
        {xb::Error("Sérült indexfájl: rossz kulcshossz", "NTX", "c:\\Quorvel\\2022\\1\\hav04.ntx"),
         "Hiba: Sérült index, indexeljen (Szervíz / Indexelés): hav04.ntx"},
        {xb::Error("Sérült indexfájl: csonka", "NTX", "/q/" + std::string(30, 'a') + "_berlista_munkaallomas.ntx"),
         "Hiba: Sérült index, indexeljen (Szervíz / Indexelés): ..._munkaallomas.ntx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        snap.shots.clear();
        term.key(xb::K_ESC);
        EXPECT_FALSE(guarded([&] { throw c.error; }));
        ASSERT_EQ(snap.shots.size(), 1u);
        std::string shown;
        for (int r = 0; r < 25; ++r) shown += fixture::shotRow(snap.shots[0], r) + "\n";
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_NE(shown.find("A művelet megszakadt, az adatbázisokat lezártam."), std::string::npos);
    }
    EXPECT_EQ(damagedIndexText(xb::Error("Betelt a lemez", "write", "/q/ber.dbf")), "");
}
