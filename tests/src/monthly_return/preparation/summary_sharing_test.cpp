// The employer summary and another workstation: while the summary's editors of sheets 01
// and 02 are open, a second process finds the payroll results and sheet 01 held; once the
// summary's tables are closed it can open them again.
#include <gtest/gtest.h>

#include <string>

#include "platform/dbf/table.h"
#include "platform/term/keys.h"
#include "support/peer.h"
#include "support/snapshot_backend.h"
#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

// The peer: on each order it tries to open jar and hav01 as another workstation would and
// reports 'B' when both are busy, 'F' when both open, '?' for anything between.
int tryingTables(int in, int out, const std::string& jar, const std::string& hav01) {
    for (char order = fixture::Peer::receiveOn(in); order; order = fixture::Peer::receiveOn(in)) {
        int busy = 0;
        for (const std::string& path : {jar, hav01}) {
            try {
                auto t = xb::Table::open(path, {.exclusive = false});
            } catch (const xb::TableBusy&) {
                ++busy;
            }
        }
        fixture::Peer::sendOn(out, busy == 2 ? 'B' : busy == 0 ? 'F' : '?');
    }
    return 0;
}

class SummarySharing : public ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        inst.buildYear("2022", {"f_hab01", "f_hab02"});
        for (const char* t : {"hav00", "hav01", "hav02", "hav04", "hav05", "hav06", "hav07", "hav08", "hav09", "hav10",
                              "hav11", "hav12", "hav0103"})
            fixture::makeTable(path(std::string(t) + ".dbf"), t);
        add("jar", "TORZSSZAM\tHONAP\tTERMADO\tTERMADONK\n1\t 3\t1000\t500\n");
    }
    // Whether a screen row shows the text (plain letters only).
    bool showing(const std::string& text) const {
        for (int r = 0; r < 25; ++r)
            if (term.row(r).find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SummarySharing, TheEditorsKeepThePayrollAndSheet01FromOtherWorkstations) {
    // Forked before the summary opens anything, so it holds none of the summary's files.
    fixture::Peer peer([this](int in, int out) { return tryingTables(in, out, path("jar.dbf"), path("hav01.dbf")); });
    fixture::SnapshotBackend screens(term);
    std::string seen;  // the peer's answer at the first wait of each editor
    bool asked01 = false, asked02 = false;
    screens.onWait = [&] {
        for (auto [title, asked] : {std::pair{"01 - Havi", &asked01}, std::pair{"02 - Havi", &asked02}}) {
            if (*asked || !showing(title)) continue;
            *asked = true;
            peer.send('?');
            seen += peer.receive();
        }
    };
    // Month "3", kind "e", Igen; Esc on the two pages of sheet 01 and the three of sheet 02;
    // "N" in the request window.
    term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER);
    term.keys({xb::K_ESC, xb::K_ESC}).keys({xb::K_ESC, xb::K_ESC, xb::K_ESC}).type("N");
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(seen, "BB");
    // The summary leaves its tables to the menu loop; closed, they are free again.
    peer.send('?');
    EXPECT_EQ(peer.receive(), 'B');
    wa.closeAll();
    peer.send('?');
    EXPECT_EQ(peer.receive(), 'F');
    EXPECT_EQ(peer.finish(), 0);
}

}  // namespace
}  // namespace quorvel::test
