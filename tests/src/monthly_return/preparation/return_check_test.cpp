// The return check table through its screen: a company without its own bevel, a month
// typed, the browse left; a second month starting again from an empty table.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "src/monthly_return/monthly_return.h"
#include "support/peer.h"
#include "support/snapshot_backend.h"
#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

class CheckTableScreen : public ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        inst.buildYear("2022", {"bevel"});
        // Stored out of personnel-number order: the rows follow the payments as stored.
        add("jar", "TORZSSZAM\tNEV\tHONAP\tSZOCHOZADO\n"
                   "2\tKETTO\t 3\t70\n"
                   "1\tEGY\t 3\t100\n"
                   "4\tNEGY\t 4\t10\n"
                   "1\tEGY\t 3\t50\n");
        fixture::makeTable(path("hav07.dbf"), "hav07");
        add("hav07", "TORZSSZAM\tNEV\tHONAP\tJELLEG\tS386C\n1\tEGY\t03\tE \t150\n");
        fixture::makeTable(path("hav11.dbf"), "hav11");
        add("hav11", "TORZSSZAM\tNEV\tHONAP\tJELLEG\tS678C\n3\tHAROM\t04\tE \t30\n");
    }
    // The month typed, Esc in the browse; the rows of bevel in their last order.
    std::string run(const char* month) {
        term.type(month).key(xb::K_ENTER).key(xb::K_ESC);
        Bev_el();
        EXPECT_EQ(term.scriptLeft(), 0u);
        wa.closeAll();
        auto t = xb::Table::open(path("bevel.dbf"), {.exclusive = true});
        std::string out;
        for (t->goTop(); !t->eof(); t->skip())
            out += xb::rtrim(t->get("torzsszam").str()) + " " + xb::rtrim(t->get("nev").str()) + " " +
                   std::to_string(static_cast<int>(t->get("szochozado").num())) + " " +
                   std::to_string(static_cast<int>(t->get("xml").num())) + "\n";
        return out;
    }
};

TEST_F(CheckTableScreen, TheMonthTypedBuildsTheTableFromTheYearTemplate) {
    ASSERT_FALSE(std::filesystem::exists(path("bevel.dbf")));
    fixture::SnapshotBackend snap(term, fixture::SnapshotBackend::Shots::EveryWait);
    EXPECT_EQ(run("3"), "2 KETTO 70 0\n1 EGY 150 150\n");
    EXPECT_TRUE(fixture::shown(snap.shots, "Havi bevallás ellenőrzáse:"));
    EXPECT_TRUE(fixture::shown(snap.shots, "Hónap(1-12)  : 3"));
    EXPECT_EQ(xb::getVar("who").str(), "3 ");
    EXPECT_TRUE(std::filesystem::exists(path("x.ntx")));
    EXPECT_EQ(run("4"), "4 NEGY 10 0\n3 HAROM 0 30\n");
}

TEST_F(CheckTableScreen, ABusyTableEndsItAfterTheMessage) {
    fixture::Peer peer(fixture::holding(path("hav11.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    fixture::SnapshotBackend snap(term);
    // The five tries of the open wait a second each, then the message waits for a key.
    term.type("3").key(xb::K_ENTER).timeout(5).key(' ');
    Bev_el();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(fixture::shown(snap.shots, "File foglalt ")) << term.dump();
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

}  // namespace
}  // namespace quorvel::test
