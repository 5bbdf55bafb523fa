// The producer register by key scripts: the tables a company lacks, the new, modify and
// delete screens, a code that is registered already (also in name order), Esc on the code, the
// closing message and its hidden keys, and the take-over of work place "999" with its
// prefix rule, its deleted records, a blank code and a record another workstation holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "src/producers/producers.h"
#include "src/ui/browse_edit.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "tests/src/producers/producers_fixture.h"

using namespace producerstest;

namespace {

constexpr int kCtrlY = 25;  // clears the field from the cursor

class ProducerRegister : public ProducersTest {
protected:
    void producers(const std::string& rows) {
        tsv(company("osterm.dbf"), "osterm", "FELIR\tNEV\tADOSZAM\tNEME\tALLAMPOLG\tREGSZAM\n" + rows);
        tsv(company("felvas.dbf"), "felvas", "FELIR\tNEV\tIDOSZAK\tDATUM\tALLAT\n");
    }
    void employees(const std::string& rows) {
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tMHELY\tFELIR\tCSALADI\tREGSZAM\tADOSZAM\tSZEMSZAM\tLEANY\tANYJANEVE\tSZULHELY\t"
            "SZUL_DAT\tTAJ\n" +
            rows);
    }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const fixture::Row& r : live("osterm.dbf")) out.push_back(r["FELIR"].str());
        return out;
    }
};

TEST_F(ProducerRegister, ACompanyWithoutTheTablesGetsThemAndAnEmptyRegisterOpensTheNewScreen) {
    ASSERT_FALSE(std::filesystem::exists(company("osterm.dbf")));
    play(term, "ab1234567");   // the code, read alone; a full field leaves it
    play(term, "CS-1|Kiss Anna|8123456789");
    // Full fields leave by themselves: the sex code, the date, the TAJ and the company number.
    play(term, "2|Kovács Anna|Nagy Mária|Szeged|19700315123456789" "12345678901" "Gazda|");
    play(term, "|");           // "  Igen  "
    play(term, "<~");          // the browse, the closing message timing out
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(std::filesystem::exists(company("felvas.dbf")));
    const auto rows = live("osterm.dbf");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["FELIR"].str(), "AB1234567");
    EXPECT_EQ(rows[0].text("CSALADI_UJ"), "CS-1");
    EXPECT_EQ(rows[0].text("NEV"), "Kiss Anna");
    EXPECT_EQ(rows[0].text("ADOSZAM"), "8123456789");
    EXPECT_EQ(rows[0].text("NEME"), "2");
    EXPECT_EQ(rows[0].text("ALLAMPOLG"), "HUN");
    EXPECT_EQ(rows[0].text("LEANY"), "Kovács Anna");
    EXPECT_EQ(rows[0].text("ANYJA"), "Nagy Mária");
    EXPECT_EQ(rows[0].text("SZULHELY"), "Szeged");
    EXPECT_EQ(rows[0].text("TAJ"), "123456789");
    EXPECT_EQ(rows[0]["SZULDATE"].date(), xb::Date::fromYmd(1970, 3, 15));
    EXPECT_EQ(rows[0].text("CEGADOSZ"), "12345678901");
    EXPECT_EQ(rows[0].text("TEVAZON"), "Gazda");
    EXPECT_EQ(rows[0].text("REGSZAM"), "");
    EXPECT_TRUE(sawAt(5, 5, " Őstermelők felvitele "));
    EXPECT_TRUE(sawAt(19, 8, "/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/F5-Kód/F6-ABC/"));
    EXPECT_TRUE(sawAt(7, 10, "Őstermelő (FELIR): "));
    EXPECT_TRUE(sawAt(19, 10, "Tevékenység      : "));
    EXPECT_TRUE(sawText("Östermelők karbantartása befejeződött"));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(ProducerRegister, ABusyRegisterIsReportedAndLeftWithTheYearDirectoryAsDefault) {
    producers("ZZ0000001\tAladár\t\t1\tHUN\t\n");
    screens_test::Peer peer([path = company("osterm.dbf")](int in, int out) {
        auto t = xb::Table::open(path, {true, false});
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);  // the pauses between the tries of the open
    play(term, "x");  // the key after "File foglalt "
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_FALSE(sawText("Östermelők karbantartása befejeződött"));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(ProducerRegister, ACompanyWithoutTheTableWhoseTemplateIsMissingTooIsToldWhichTable) {
    std::filesystem::remove(year("felvas.dbf"));
    try {
        quorvel::osterm();
        ADD_FAILURE() << "no error";
    } catch (const xb::Error& e) {
        EXPECT_NE(std::string(e.what()).find("felvas.dbf"), std::string::npos);
    }
    // The register's own table was made all the same; no screen was shown.
    EXPECT_TRUE(std::filesystem::exists(company("osterm.dbf")));
    EXPECT_FALSE(sawText("Őstermelők felvitele"));
}

TEST_F(ProducerRegister, ARegisteredCodeAsksNoFurtherFieldAndStoresNothingWhateverTheAnswer) {
    struct Case {
        const char* name;
        const char* before;  // keys in the browse before Ins
        const char* answer;  // to "O.k. ?"
        bool said;           // the refusal shown
    };
    const Case cases[] = {
        {"yes", "", "|~", true},
        {"no", "", "\x1b", false},
        {"yes after F6", "\x01", "|~", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        producers("AB1234567\tRégi Gazda\t\t1\tHUN\tR1\nZZ0000001\tAladár\t\t1\tHUN\t\n");
        for (const char* k = c.before; *k; ++k)
            if (*k == '\x01') term.key(xb::K_F6);
        term.key(xb::K_INS);
        play(term, "AB1234567");
        play(term, c.answer);
        play(term, "<~");
        quorvel::osterm();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(codes(), (std::vector<std::string>{"AB1234567", "ZZ0000001"}));
        EXPECT_EQ(sawText("Ez az őstermelő már szerepel, a felvitel nem történt meg!"), c.said);
        EXPECT_TRUE(sawText("O.k. ?"));
    }
}

TEST_F(ProducerRegister, F6AndF5ChangeTheOrderWithoutARedraw) {
    producers("AB0000001\tZoltán\t\t1\tHUN\t\nZZ0000001\tAladár\t\t1\tHUN\t\n");
    term.key(xb::K_F6);
    term.key(xb::K_INS);  // the new-producer screen: Esc on the code and on the rest ...
    play(term, "<<");
    term.key(xb::K_F5);   // ... then a redraw in name order
    term.key(xb::K_INS);
    play(term, "<<");
    play(term, "<~");
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    // What the first row of the browse shows at each key wait, runs of one kept once.
    std::vector<std::string> seen;
    for (const std::string& shot : back.shots) {
        std::string row = screens_test::shotText(shot, 9, 4, 16);
        if (row != "AB0000001 Zoltán" && row != "ZZ0000001 Aladár") row = "screen";
        if (seen.empty() || seen.back() != row) seen.push_back(row);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"AB0000001 Zoltán", "screen", "ZZ0000001 Aladár", "screen",
                                              "AB0000001 Zoltán"}));
    EXPECT_EQ(live("osterm.dbf").size(), 2u);
}

TEST_F(ProducerRegister, TwoWorkstationsAddingOneCodeStoreItOnce) {
    producers("ZZ0000001\tAladár\t\t1\tHUN\t\n");
    // This workstation waits at its "O.k. ?" while the other one stores the same code.
    int other = -1;
    back.onWait = [&] {
        if (other != -1 || !sawText("O.k. ?")) return;
        screens_test::Peer peer([] {
            xb::WorkAreas w2;
            w2.install();
            w2.setExclusiveDefault(false);
            quorvel::OpenTable t = quorvel::openTable("osterm", {.indexes = {"osterm", "ostnev"}, .directory = "1"});
            if (!t || !quorvel::ADD_REC(5)) return 1;
            t->put("felir", Value("AB1234567"));
            t->put("nev", Value("Másik Gazda"));
            t->flush();
            t->unlock();
            return 0;
        });
        other = peer.finish();
    };
    term.key(xb::K_INS);
    play(term, "AB1234567|Egyik Gazda#");
    play(term, "|~");  // "  Igen  ", then told the code is taken now
    play(term, "<~");
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(sawText("Ez az őstermelő már szerepel, a felvitel nem történt meg!"));
    const auto rows = live("osterm.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text("NEV"), "Másik Gazda");
}

TEST_F(ProducerRegister, EscOnTheCodeStillReadsTheOtherFieldsOfAnUnknownCode) {
    producers("ZZ0000001\tAladár\t\t1\tHUN\t\n");
    term.key(xb::K_INS);
    play(term, "<");             // Esc on the (blank) code
    play(term, "|Béla Gazda#");  // the other fields are read; PgDn ends the read
    play(term, "|<~");
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = live("osterm.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text("NEV"), "Béla Gazda");
}

TEST_F(ProducerRegister, EscInTheOtherFieldsStoresNothingAndAsksNothing) {
    producers("ZZ0000001\tAladár\t\t1\tHUN\t\n");
    term.key(xb::K_INS);
    play(term, "AB7654321Béla<");
    play(term, "<~");
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(codes(), std::vector<std::string>{"ZZ0000001"});
    EXPECT_FALSE(sawText("O.k. ?"));
}

TEST_F(ProducerRegister, TheModifyScreenKeepsTheCodeAndTheRegistrationNumber) {
    producers("AB1234567\tRégi Gazda\t8123456789\t1\tHUN\tR-77\n");
    term.key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // past the family-farm identifier
    term.key(kCtrlY);
    play(term, "Új Gazda#|<~");
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = live("osterm.dbf");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "Új Gazda");
    EXPECT_EQ(rows[0].text("FELIR"), "AB1234567");
    EXPECT_EQ(rows[0].text("REGSZAM"), "R-77");
    EXPECT_EQ(rows[0].text("ADOSZAM"), "8123456789");
}

TEST_F(ProducerRegister, TheDeleteScreenMarksTheProducerAndLeavesItsTickets) {
    producers("AB1234567\tRégi Gazda\t\t1\tHUN\t\n");
    tsv(company("felvas.dbf"), "felvas", "FELIR\tNEV\tIDOSZAK\tDATUM\tALLAT\nAB1234567\tRégi Gazda\t3\t20220310\t100\n");
    term.key(xb::K_DEL);
    term.key(xb::K_LEFT).key(xb::K_LEFT).key(xb::K_ENTER);  // from " Visszavon " to "  Igen  "
    play(term, "<<");  // the new-record screen of the now empty browse: Esc on the code and after it
    play(term, "<~");
    quorvel::osterm();
    EXPECT_TRUE(sawText("Törölhetem ?"));
    const auto rows = stored("osterm.dbf");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].deleted);
    EXPECT_EQ(live("felvas.dbf").size(), 1u);
}

TEST_F(ProducerRegister, TheClosingMessageLeavesWithoutATakeOverOnATimeOutOrAnyOtherKey) {
    for (const char* closing : {"~", "x", "\r"}) {
        SCOPED_TRACE(closing);
        producers("ZZ0000001\tAladár\t\t1\tHUN\t\n");
        employees("00001\tKiss Béla\t999\tAB0000001\t\t\t\t1\t\t\t\t\t\n");
        play(term, "<");
        play(term, closing);
        quorvel::osterm();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(codes(), std::vector<std::string>{"ZZ0000001"});
        EXPECT_EQ(live("dolgozo.dbf").size(), 1u);
    }
}

// The employees of the take-over: work places "999", "9990", "M1" and "99"; a long place of
// birth and tax number; a code registered already; a blank code; two deleted earlier, one of
// them with the code of a deleted producer.
class TakeOver : public ProducerRegister {
protected:
    void SetUp() override {
        ProducerRegister::SetUp();
        producers("AB0000009\tMár Megvan\t\t1\tHUN\t\nAB0000007\tTörölt Gazda\t\t1\tHUN\t\n");
        markDeleted(company("osterm.dbf"), 2);
        employees(
            "00001\tKiss Béla\t999\tAB0000001\t1234567890123\tR-1\t81234567890\t1700101\tKiss Béla\t"
            "Nagy Ilona\tHódmezővásárhely-Ú\t19700101\t123456789\n"
            "00002\tNagy Éva\t9990\tAB0000002\t\t\t8222222222\t2\tSzabó Éva\tKiss Irén\tPécs\t19800202\t222222222\n"
            "00003\tMarad Pál\tM1\tAB0000003\t\t\t\t1\t\t\t\t\t\n"
            "00004\tMarad Ödön\t99\tAB0000004\t\t\t\t1\t\t\t\t\t\n"
            "00005\tMeglévő Tibor\t999\tAB0000009\t\t\t\t1\t\t\t\t\t\n"
            "00006\tKód Nélkül\t999\t\t\t\t\t2\t\t\t\t\t\n"
            "00007\tTörölt Tamás\t999\tAB0000007\t\t\t\t1\t\t\t\t\t\n"
            "00008\tTörölt Új\t999\tAB0000008\t\t\t\t1\t\t\t\t\t\n");
        markDeleted(company("dolgozo.dbf"), 7);
        markDeleted(company("dolgozo.dbf"), 8);
    }
    std::vector<std::string> employeesLeft() const {
        std::vector<std::string> out;
        for (const fixture::Row& r : live("dolgozo.dbf")) out.push_back(r.text("TORZSSZAM"));
        return out;
    }
};

TEST_F(TakeOver, CtrlF5MovesTheEmployeesOfWorkPlacesBeginningWith999) {
    play(term, "<");
    term.key(xb::K_CTRL_F5);
    play(term, "~");
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Vége"));
    EXPECT_FALSE(sawText("átvétele nem sikerült"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"AB0000009", "AB0000001", "AB0000002", "         "}));
    EXPECT_EQ(employeesLeft(), (std::vector<std::string>{"00003", "00004"}));
    const auto rows = live("osterm.dbf");
    const fixture::Row& kiss = rows[1];
    EXPECT_EQ(kiss.text("NEV"), "Kiss Béla");
    EXPECT_EQ(kiss.text("CSALADI"), "1234567890123");
    EXPECT_EQ(kiss.text("REGSZAM"), "R-1");
    EXPECT_EQ(kiss.text("ADOSZAM"), "8123456789");  // cut to the producer's ten places
    EXPECT_EQ(kiss.text("NEME"), "1");              // the first place of the sex code
    EXPECT_EQ(kiss.text("ALLAMPOLG"), "HUN");
    EXPECT_EQ(kiss.text("LEANY"), "Kiss Béla");
    EXPECT_EQ(kiss.text("ANYJA"), "Nagy Ilona");
    EXPECT_EQ(kiss.text("SZULHELY"), "Hódmezővásárhel");
    EXPECT_EQ(kiss["SZULDATE"].date(), xb::Date::fromYmd(1970, 1, 1));
    EXPECT_EQ(kiss.text("TAJ"), "123456789");
    EXPECT_EQ(kiss.text("CSALADI_UJ"), "");
    EXPECT_EQ(kiss.text("CEGADOSZ"), "");
    EXPECT_EQ(kiss.text("TEVAZON"), "");
    EXPECT_EQ(rows[2].text("NEME"), "2");
    EXPECT_TRUE(xb::tableSettings().deletedHidden);
}

TEST_F(TakeOver, CtrlF6TakesDeletedEmployeesTooAndADeletedProducerCountsAsRegistered) {
    play(term, "<");
    term.key(xb::K_CTRL_F6);
    play(term, "~");
    quorvel::osterm();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(xb::tableSettings().deletedHidden);
    // AB0000007's producer is the deleted one; AB0000008 comes from a deleted employee.
    EXPECT_EQ(codes(), (std::vector<std::string>{"AB0000009", "AB0000001", "AB0000002", "         ", "AB0000008"}));
    EXPECT_EQ(stored("osterm.dbf").size(), 6u);
    EXPECT_EQ(employeesLeft(), (std::vector<std::string>{"00003", "00004"}));
}

TEST_F(TakeOver, AnEmployeeHeldByAnotherWorkstationStaysAndIsCountedAndASecondRunFinishesHim) {
    {
        screens_test::Peer peer(fixture::lockingRecord(company("dolgozo.dbf"), 2));
        ASSERT_EQ(peer.receive(), '.');
        play(term, "<");
        term.key(xb::K_CTRL_F5);
        play(term, "~");
        quorvel::osterm();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("1 dolgozó átvétele nem sikerült."));
        EXPECT_EQ(employeesLeft(), (std::vector<std::string>{"00002", "00003", "00004"}));
        // His producer is stored; the employee waits for the next take-over.
        EXPECT_EQ(codes().size(), 4u);
    }
    back.shots.clear();
    play(term, "<");
    term.key(xb::K_CTRL_F5);
    play(term, "~");
    quorvel::osterm();
    EXPECT_FALSE(sawText("átvétele nem sikerült"));
    EXPECT_EQ(employeesLeft(), (std::vector<std::string>{"00003", "00004"}));
    EXPECT_EQ(codes().size(), 4u);
}

TEST_F(TakeOver, ABusyEmployeeTableIsReportedAndNothingIsTaken) {
    screens_test::Peer peer([path = company("dolgozo.dbf")](int in, int out) {
        auto t = xb::Table::open(path, {true, false});
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    play(term, "<");
    term.key(xb::K_CTRL_F6);
    term.timeout(5);  // the pauses between the tries of the open
    play(term, "x");   // the key after "File foglalt "
    quorvel::osterm();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_TRUE(xb::tableSettings().deletedHidden);
    EXPECT_EQ(codes().size(), 1u);
}

}  // namespace
