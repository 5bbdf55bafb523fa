// The employees' standing pay codes run by key scripts over a company's `havijc`: the typed
// search, the form's pictures and checks, the name taken at every save, the notice on the
// codes the payroll computes by itself, and what another workstation's locks refuse.
#include <gtest/gtest.h>

#include "src/lookup/lookup.h"
#include "src/paycodes/paycodes.h"
#include "src/ui/browse_edit.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

constexpr int kCtrlY = 25;

std::string number(const char* n) { return xb::padr(n, 11); }

fixture::Record employee(const char* n, const char* name) {
    return {{"torzsszam", Value(number(n))}, {"nev", Value(name)}};
}

fixture::Record standing(const char* n, const char* code, double amount, const char* name = "") {
    return {{"torzsszam", Value(number(n))}, {"jogcim", Value(code)}, {"osszeg", Value(amount)}, {"nev", Value(name)}};
}

class StandingCodes : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(company("dolgozo.dbf"), "dolgozo",
                           {employee("0100", "Bodnár Béla"), employee("1100", "Ács Péter"),
                            employee("1250", "Kiss Anna"), employee("2000", "Nagy Éva")});
        fixture::makeTable(company("jogcim.dbf"), "jogcim",
                           {{{"jogcim", Value("101")}, {"nev", Value("Távolléti díj")}},
                            {{"jogcim", Value("200")}, {"nev", Value("Prémium havi")}},
                            {{"jogcim", Value("300")}, {"nev", Value("Letiltás bírósági")}}});
        codes({standing("0100", "200", 1000, "Bodnár Béla"), standing("1100", "200", 2000, "Ács Péter"),
               standing("1250", "300", 3000, "Kiss Anna"), standing("2000", "200", 4000, "Nagy Éva")});
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    void codes(const std::vector<fixture::Record>& r) { fixture::makeTable(company("havijc.dbf"), "havijc", r); }
    // The screen until its script ends; a script that does not fit shows where it stopped.
    void run() {
        try {
            quorvel::jcelo();
        } catch (...) {
            if (!back.shots.empty()) ADD_FAILURE() << term.dump();
            throw;
        }
    }
    std::vector<fixture::Row> stored() { return fixture::readTable(company("havijc.dbf")); }
    // The rows of row 22 that the screen showed.
    bool searchShown(const std::string& text) const {
        for (const std::string& s : back.shots)
            if (fixture::shotText(s, 22, 0, static_cast<int>(text.size())) == text) return true;
        return false;
    }
};

// In an open change screen: a new amount, the rest as it stands, confirmed.
void newAmount(xb::HeadlessBackend& term, const char* amount) {
    term.key(xb::K_ENTER).key(xb::K_ENTER);  // the personnel number and the pay code pass
    term.key(kCtrlY).type(amount).key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
}

TEST_F(StandingCodes, TheTypedSearchGrowsAndStartsAfreshAfterACursorKey) {
    term.type("1").type("2");
    term.key(xb::K_ENTER);
    newAmount(term, "7");  // lands on the first key from "12": 1250
    term.key(xb::K_UP);    // a cursor key: the text starts afresh
    term.type("2");
    term.key(xb::K_ENTER);
    newAmount(term, "9");  // "2" alone, not "122": 2000
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(searchShown("12    "));
    EXPECT_TRUE(searchShown("2    "));
    EXPECT_FALSE(searchShown("122"));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].num("OSSZEG"), 1000);
    EXPECT_EQ(rows[1].num("OSSZEG"), 2000);
    EXPECT_EQ(rows[2].num("OSSZEG"), 7);
    EXPECT_EQ(rows[3].num("OSSZEG"), 9);
}

TEST_F(StandingCodes, AKeyTheScreenDoesNotKnowSoundsAndEmptiesTheSearch) {
    term.type("1").key('?').type("2");  // "?" is no search character
    term.key(xb::K_ENTER);
    newAmount(term, "9");
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    int low = 0;
    for (const auto& t : term.tones()) low += t.hz == 100;
    EXPECT_EQ(low, 1);
    EXPECT_EQ(stored()[3].num("OSSZEG"), 9);
}

TEST_F(StandingCodes, ALongSearchStaysWithinTheScreen) {
    for (int i = 0; i < 90; ++i) term.type("9");
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(searchShown(std::string(80, '9')));
}

TEST_F(StandingCodes, ANewCodeKeepsEveryValueAsTyped) {
    term.key(xb::K_INS);
    term.type("1100").key(xb::K_ENTER);
    term.type("300");  // a full field is left by itself
    term.type("5000").key(xb::K_ENTER);
    term.type("12.5");
    term.type("60000").key(xb::K_ENTER);
    term.type("1000").key(xb::K_ENTER);
    term.type("2500").key(xb::K_ENTER);
    term.type("117730160000000012345678");  // fills its field
    term.type("12.Pk.345/2022").key(xb::K_ENTER);
    term.type("200000").key(xb::K_ENTER);
    term.type("40000").key(xb::K_ENTER);
    term.type("Ács Péterné").key(xb::K_ENTER);
    term.type("1111").type("Budapest").key(xb::K_ENTER);
    term.type("Fő utca 1.").key(xb::K_ENTER);
    term.type("Első Bank").key(xb::K_ENTER);
    term.type("2222").type("Győr").key(xb::K_ENTER);
    term.type("Bank tér 2.").key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // "  Igen  "
    for (int i = 0; i < 8; ++i) term.key(xb::K_RIGHT);  // to the account's column
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Számlaszám      :  11773016-00000000-12345678"));
    EXPECT_FALSE(sawText("A jogcim automatikusan számfejthetö"));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 5u);
    const auto& r = rows[4];
    EXPECT_EQ(r["TORZSSZAM"].str(), number("1100"));
    EXPECT_EQ(r.text("NEV"), "Ács Péter");
    EXPECT_EQ(r["JOGCIM"].str(), "300");
    EXPECT_EQ(r.num("OSSZEG"), 5000);
    EXPECT_DOUBLE_EQ(r.num("SZAZALEK"), 12.5);
    EXPECT_EQ(r.num("KERET"), 60000);
    EXPECT_EQ(r.num("MIN"), 1000);
    EXPECT_EQ(r.num("EDDIGLEVON"), 2500);
    EXPECT_EQ(r["SZAMLA"].str(), "117730160000000012345678");
    EXPECT_EQ(r.text("HATAROZAT"), "12.Pk.345/2022");
    EXPECT_EQ(r.num("TELJ_OSSZ"), 200000);
    EXPECT_EQ(r.num("HATRALEK"), 40000);
    EXPECT_EQ(r.text("KEDVEZM"), "Ács Péterné");
    EXPECT_EQ(r["K_IRSZ"].str(), "1111");
    EXPECT_EQ(r.text("K_VAROS"), "Budapest");
    EXPECT_EQ(r.text("K_UTCA"), "Fő utca 1.");
    EXPECT_EQ(r.text("BANK"), "Első Bank");
    EXPECT_EQ(r["B_IRSZ"].str(), "2222");
    EXPECT_EQ(r.text("B_VAROS"), "Győr");
    EXPECT_EQ(r.text("B_UTCA"), "Bank tér 2.");
    // The browse shows the account without separators.
    EXPECT_TRUE(sawText("117730160000000012345678"));
}

TEST_F(StandingCodes, AnUnknownEmployeeOrCodeKeepsTheCursorWithoutAWord) {
    term.key(xb::K_INS);
    term.type("9999").key(xb::K_ENTER);              // no such employee: stays
    term.key(xb::K_HOME).key(kCtrlY).type("2000").key(xb::K_ENTER);
    term.type("999").key(xb::K_ENTER);               // no such code: stays
    term.key(xb::K_HOME).key(kCtrlY).type("200").key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Prémium ha"));  // the code's name, ten characters
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4]["TORZSSZAM"].str(), number("2000"));
    EXPECT_EQ(rows[4]["JOGCIM"].str(), "200");
    EXPECT_EQ(rows[4].text("NEV"), "Nagy Éva");
}

TEST_F(StandingCodes, ACodePickedFromTheListIsTakenAndDownThenMovesOn) {
    term.key(xb::K_INS);
    term.type("2000").key(xb::K_ENTER);
    term.key(xb::K_DOWN);                          // the pay-code list, on its first code
    term.key(xb::K_DOWN).key(xb::K_ENTER);         // 200 chosen
    term.key(xb::K_DOWN).type("7").key(xb::K_PGDN);  // past the amount to the percentage
    term.key(xb::K_ENTER);                         // "  Igen  "
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Prémium ha"));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4]["JOGCIM"].str(), "200");
    EXPECT_EQ(rows[4].num("OSSZEG"), 0);
    EXPECT_DOUBLE_EQ(rows[4].num("SZAZALEK"), 7);
}

TEST_F(StandingCodes, AnEmptyTableOffersTheNewScreenAndDelOpensNothing) {
    codes({});
    term.key(xb::K_ESC);  // the new-record screen the empty browse opened
    term.key(xb::K_DEL);
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Törszszám (v): "));
    EXPECT_FALSE(sawText("Törölhetem ?"));
    int low = 0;
    for (const auto& t : term.tones()) low += t.hz == 100;
    EXPECT_EQ(low, 1);
    EXPECT_TRUE(stored().empty());
}

TEST_F(StandingCodes, ATableHeldElsewhereEndsTheScreenWithItsMessage) {
    Peer peer(fixture::holding(company("havijc.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);        // the retries of the open
    term.key(xb::K_ENTER);  // the key after "File foglalt "
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_FALSE(sawText("Törzs"));
}

TEST_F(StandingCodes, PgDnBeforeTheCodeBringsTheFormBackWithItsValues) {
    term.key(xb::K_INS);
    term.type("2000").key(xb::K_PGDN);  // the code never visited
    term.timeout();                     // the message
    term.key(xb::K_ENTER);              // the number still passes
    term.type("200").type("750").key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Kitöltetlen mezö: Jogcím"));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4]["TORZSSZAM"].str(), number("2000"));
    EXPECT_EQ(rows[4]["JOGCIM"].str(), "200");
    EXPECT_EQ(rows[4].num("OSSZEG"), 750);
}

TEST_F(StandingCodes, AChangeKeepsNoCodeThatLeftTheCatalogue) {
    codes({standing("1100", "999", 2000, "Ács Péter")});
    term.key(xb::K_ENTER).key(xb::K_PGDN);  // saved at once from the personnel number
    term.timeout();                         // the message
    term.key(xb::K_ESC);                    // the form back: left
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Ismeretlen jogcím: 999"));
    EXPECT_FALSE(sawText("O.k. ?"));
    EXPECT_EQ(stored()[0]["JOGCIM"].str(), "999");
}

struct CarriedCase {
    const char* what;
    bool afterChange;  // otherwise after a new-record screen left with Esc
    const char* number;
};

class CarriedNumber : public StandingCodes, public ::testing::WithParamInterface<CarriedCase> {};

// The new-record screen starts from the personnel number the browse's last screen had.
TEST_P(CarriedNumber, StartsTheNextNewRecord) {
    const CarriedCase& c = GetParam();
    if (c.afterChange) {
        term.type("12").key(xb::K_ENTER).key(xb::K_ESC);  // the change screen of 1250
    } else {
        term.key(xb::K_INS).type("2000").key(xb::K_ENTER).key(xb::K_ESC);
    }
    term.key(xb::K_INS).key(xb::K_ENTER);  // the number as it stands
    term.type("200").key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4]["TORZSSZAM"].str(), number(c.number));
    EXPECT_EQ(rows[4]["JOGCIM"].str(), "200");
}

INSTANTIATE_TEST_SUITE_P(LastShown, CarriedNumber,
                         ::testing::Values(CarriedCase{"AfterAChange", true, "1250"},
                                           CarriedCase{"AfterANewOneLeftWithEsc", false, "2000"}),
                         [](const auto& p) { return std::string(p.param.what); });

struct NoticeCase {
    const char* what;
    bool confirm;  // otherwise the form is left with Esc
    int notice;    // the key that closes the notice
};

class AutoComputed : public StandingCodes, public ::testing::WithParamInterface<NoticeCase> {};

// An empty table: the new-record screen opens at once.
TEST_P(AutoComputed, TheNoticeInformsAndTheFormDecides) {
    const NoticeCase& c = GetParam();
    codes({});
    term.type("0100").key(xb::K_ENTER).type("101").type("3000");
    term.key(c.confirm ? xb::K_PGDN : xb::K_ESC);
    term.key(c.notice);
    if (c.confirm) term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);                   // the browse (empty after Esc)
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A jogcim automatikusan számfejthetö"));
    EXPECT_EQ(sawText("O.k. ?"), c.confirm);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), c.confirm ? 1u : 0u);
    if (c.confirm) {
        EXPECT_EQ(rows[0]["JOGCIM"].str(), "101");
    }
}

INSTANTIATE_TEST_SUITE_P(Code101, AutoComputed,
                         ::testing::Values(NoticeCase{"Saved", true, xb::K_ENTER},
                                           NoticeCase{"SavedNoticeClosedWithEsc", true, xb::K_ESC},
                                           NoticeCase{"LeftWithEscNoticeClosedWithEnter", false, xb::K_ENTER}),
                         [](const auto& p) { return std::string(p.param.what); });

struct NameCase {
    const char* what;
    const char* typedNumber;  // nullptr: the number as stored
    const char* storedNumber;
    const char* name;
};

class NameAtSave : public StandingCodes, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameAtSave, IsTheEmployeesCurrentName) {
    const NameCase& c = GetParam();
    codes({standing("1100", "200", 2000, "Régi név")});
    term.key(xb::K_ENTER);
    if (c.typedNumber) term.key(kCtrlY).type(c.typedNumber);
    term.key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["TORZSSZAM"].str(), number(c.storedNumber));
    EXPECT_EQ(rows[0].text("NEV"), c.name);
    EXPECT_EQ(rows[0].num("OSSZEG"), 2000);
}

INSTANTIATE_TEST_SUITE_P(EverySave, NameAtSave,
                         ::testing::Values(NameCase{"SameEmployee", nullptr, "1100", "Ács Péter"},
                                           NameCase{"MovedToAnother", "1250", "1250", "Kiss Anna"}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(StandingCodes, ARefusedAppendIsSaidAndChangesNoRecord) {
    const auto before = stored();
    Peer peer(lockingFile(company("havijc.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    term.key(xb::K_DOWN);  // off the first record: the append must not land on the one shown
    term.key(xb::K_INS);
    term.type("2000").key(xb::K_ENTER).type("300").type("555").key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.timeout(11);       // the file lock's ten retries and the message
    term.key(xb::K_ESC);
    run();
    peer.finish();
    EXPECT_TRUE(sawText(quorvel::edit_text::kAppendFailed));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), before.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["TORZSSZAM"].str(), before[i]["TORZSSZAM"].str());
        EXPECT_EQ(rows[i]["JOGCIM"].str(), before[i]["JOGCIM"].str());
        EXPECT_EQ(rows[i].num("OSSZEG"), before[i].num("OSSZEG"));
        EXPECT_EQ(rows[i].text("NEV"), before[i].text("NEV"));
    }
}

struct LockCase {
    const char* what;
    int key;
    const char* message;
};

class HeldElsewhere : public StandingCodes, public ::testing::WithParamInterface<LockCase> {};

TEST_P(HeldElsewhere, IsSaidAndNothingIsWritten) {
    const LockCase& c = GetParam();
    Peer peer(lockingRecord(company("havijc.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    term.key(c.key);
    if (c.key == xb::K_ENTER) newAmount(term, "7");
    else term.key('I');
    term.timeout();  // the refusal
    term.key(xb::K_ESC);
    run();
    peer.finish();
    EXPECT_TRUE(sawText(c.message));
    const auto rows = stored();
    EXPECT_EQ(rows[0].num("OSSZEG"), 1000);
    EXPECT_FALSE(rows[0].deleted);
}

INSTANTIATE_TEST_SUITE_P(
    ChangeAndDelete, HeldElsewhere,
    ::testing::Values(LockCase{"Change", xb::K_ENTER, quorvel::edit_text::kLockedChange},
                      LockCase{"Delete", xb::K_DEL, quorvel::edit_text::kLockedDelete}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(StandingCodes, TheLockOfAChangeIsLetGoOnceItIsWritten) {
    // Once the question is off the screen the change is written (the table is not read here:
    // closing a file of this process would let go of its locks).
    int other = -1;
    back.onWait = [&] {
        if (other != -1 || !sawText("O.k. ?") || shown({back.shots.back()}, "O.k. ?")) return;
        Peer peer(lockingRecord(company("havijc.dbf"), 1));
        other = peer.receive() == '.' ? 0 : 1;
        peer.finish();
    };
    term.key(xb::K_ENTER);
    newAmount(term, "7");
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(stored()[0].num("OSSZEG"), 7);
}

TEST_F(StandingCodes, ADeleteHidesTheRecordAndLeavesTheOthers) {
    term.key(xb::K_DOWN).key(xb::K_DEL).key(xb::K_ENTER);  // Enter alone: the cancel choice
    term.key(xb::K_DEL).key('I');
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Törölhetem ?"));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].deleted);
    EXPECT_TRUE(rows[1].deleted);
    EXPECT_FALSE(rows[2].deleted);
    EXPECT_EQ(rows[1].num("OSSZEG"), 2000);
}

}  // namespace
