// The certificate request list on its screens: the browser's frame and the modify screen as
// the user sees them, and a list another workstation holds.
#include <gtest/gtest.h>

#include "platform/term/keys.h"
#include "src/monthly_return/preparation/summary.h"
#include "src/ui/open_table.h"
#include "support/peer.h"
#include "support/snapshot_backend.h"
#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

class RequestScreens : public ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        fixture::makeTable(path("hav0103.dbf"), "hav0103");
        add("hav0103", "TORZSSZAM\tNEV\tADOAZON\tSZUL_DAT\tMINOSEG\tKERELEM\tKEDVKEZD\n"
                       "1\tEGY ANNA\t8100000001\t19900102\t402\tX\t20220310\n");
    }
    // Every live record, its fields joined by "|".
    std::string records() {
        auto t = xb::Table::open(path("hav0103.dbf"), {.exclusive = true});
        std::string out;
        for (t->goTop(); !t->eof(); t->skip()) {
            if (t->deleted()) continue;
            for (const char* f : {"adoazon", "minoseg", "kerelem"}) out += t->get(f).str() + "|";
            out += t->get("kedvkezd").date().dtos() + "\n";
        }
        return out;
    }
};

TEST_F(RequestScreens, TheBrowserFrameAndTheModifyScreenLeftWithEsc) {
    fixture::SnapshotBackend snap(term, fixture::SnapshotBackend::Shots::EveryWait);
    // Enter; 123 typed over minoseg and the cursor passed on to 3+gyermek; Esc; Esc leaves.
    term.key(xb::K_ENTER).type("123").key(xb::K_ESC).key(xb::K_ESC);
    wa.select(28);
    ASSERT_TRUE(wa.use("hav0103", {.exclusive = 1, .alias = "", .readOnly = false}));
    OpenTable requests(wa, 28);
    kerelem(requests);
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(wa.used(28));
    ASSERT_GE(snap.shots.size(), 2u);
    const std::string& list = snap.shots.front();
    const std::string title = "Kérelem a munkaerőpiacra lépők kedvezményének igényléséhez";
    const std::string hint = "/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/";
    EXPECT_EQ(fixture::shotText(list, 5, 9, static_cast<int>(title.size())), title);
    EXPECT_EQ(fixture::shotText(list, 19, 14, static_cast<int>(hint.size())), hint);
    // Both in the same colour, which is not the frame's.
    EXPECT_EQ(fixture::shotAttr(list, 5, 9), fixture::shotAttr(list, 19, 14));
    EXPECT_NE(fixture::shotAttr(list, 5, 9), fixture::shotAttr(list, 5, 3));
    // The modify screen: labels from column 8, fields from 25, the stored date of birth shown.
    bool modify = false;
    for (const std::string& s : snap.shots) {
        if (fixture::shotText(s, 14, 8, 16) != "Szül. dat     : ") continue;
        modify = true;
        EXPECT_EQ(fixture::shotText(s, 14, 25, 10), "1990.01.02");
        EXPECT_EQ(fixture::shotText(s, 9, 25, 10), "8100000001");
        EXPECT_EQ(fixture::shotText(s, 17, 8, 16), "Kedvezm.kezd. : ");
    }
    EXPECT_TRUE(modify);
    EXPECT_EQ(records(), "8100000001|402|X|20220310\n");
}

TEST_F(RequestScreens, AListAnotherWorkstationHoldsIsLeftAsItWas) {
    fixture::makeTable(path("hav11.dbf"), "hav11");
    add("hav11", "ADOSZAM\tHONAP\tJELLEG\tAKJC\tALKMIN\n8100000002\t03\tE \t21\t0 40200101001\n");
    add("dolgozo", "ADOSZAM\tTORZSSZAM\tNEV\tSZHAKKEZD\n8100000002\t2\tKET BELA\t20220301\n");
    auto s11 = xb::Table::open(path("hav11.dbf"), {.exclusive = true});
    auto d = xb::Table::open(path("dolgozo.dbf"), {.exclusive = true});
    d->indexOn("adoszam", path("dolgozoA.ntx"));
    fixture::Peer peer(fixture::holding(path("hav0103.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    fixture::SnapshotBackend snap(term);
    // The five tries of the open wait a second each, then the message waits for a key.
    term.timeout(5).key(' ');
    hav_ker(*s11, *d, "03");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(fixture::shown(snap.shots, "File foglalt ")) << term.dump();
    EXPECT_FALSE(wa.used(28));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(records(), "8100000001|402|X|20220310\n");
}

}  // namespace
}  // namespace quorvel::test
