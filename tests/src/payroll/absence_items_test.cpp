// The correction of stored absence items through the headless screen: the search, the form
// that moves an item to another payment date with every index of ber current, and the
// company without items.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp852.h"
#include "src/payroll/payroll.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;

namespace {

class AbsenceItems : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        tsv("jogcim.dbf", "jogcim", "JOGCIM\tNEV\n100\tAlapbér\n191\tSzabadság\n");
        tsv("jar.dbf", "jar", "TORZSSZAM\tHONAP\tKIDA\tKIF\n00002\t 3\t20220410\t1000\n");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    void tsv(const std::string& file, const char* schema, const std::string& text) {
        fixture::makeTableTsv(company(file), schema, xb::cp852::toUtf8(text));
    }
};

TEST_F(AbsenceItems, MovingAnItemToAnotherPaymentDateKeepsTheIndexesCurrent) {
    tsv("ber.dbf", "ber",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tNAP\tTOL\tIG\n"
        "00001\tKiss Anna\t 3\t20220410\t100\t300000\t20\t20220301\t20220331\n"
        "00002\tNagy Béla\t 3\t20220410\t100\t250000\t18\t20220301\t20220331\n"
        "00002\tNagy Béla\t 3\t20220410\t191\t14000\t2\t20220310\t20220311\n");
    term.type("0000").type("2");                  // the search: on 00002's first item by code
    term.key(xb::K_DOWN);                         // its "191"
    term.key(xb::K_ENTER);                        // the form
    term.type("20220314").type("20220315");       // from, to
    term.type("20220420");                        // the payment date
    term.key(xb::K_ENTER);                        // "O.k. ?" yes
    term.key(xb::K_ESC);
    quorvel::ctav();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto rows = fixture::readTable(company("ber.dbf"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]["KIDA"].date(), xb::Date::fromYmd(2022, 4, 20));
    EXPECT_EQ(rows[2]["TOL"].date(), xb::Date::fromYmd(2022, 3, 14));
    EXPECT_EQ(rows[2]["IG"].date(), xb::Date::fromYmd(2022, 3, 15));
    EXPECT_EQ(rows[2].num("OSSZEG"), 14000);
    EXPECT_EQ(rows[1]["KIDA"].date(), xb::Date::fromYmd(2022, 4, 10));
    EXPECT_EQ(xb::getVar("wkida").date(), xb::Date::fromYmd(2022, 4, 20));
    // Every index of ber finds the item where it now stands.
    quorvel::OpenOptions o;
    o.indexes = {"berd", "ber", "berm"};
    quorvel::OpenTable ber = quorvel::openTable("ber", o);
    ASSERT_TRUE(ber);
    EXPECT_FALSE(ber->seek(xb::Value("00002      " " 3" "2022.04.10" "191"), false));
    ASSERT_TRUE(ber->seek(xb::Value("00002      " " 3" "2022.04.20" "191"), false));
    EXPECT_EQ(ber->recno(), 3u);
    ber->setOrder(2);
    long n = 0;
    for (ber->goTop(); !ber->eof(); ber->skip(1)) ++n;
    EXPECT_EQ(n, 3);
    // No result record was opened for an item that had a payment date.
    EXPECT_FALSE(sawText("KIF"));
    // The form named the item's pay code beside it.
    bool named = false;
    for (const std::string& shot : back.shots) named = named || fixture::shotText(shot, 11, 40, 9) == "Szabadság";
    EXPECT_TRUE(named) << term.dump();
}

TEST_F(AbsenceItems, AnItemWithoutPaymentDateOpensTheEmployeesResults) {
    tsv("ber.dbf", "ber", "TORZSSZAM\tNEV\tHONAP\tJOGCIM\tOSSZEG\n00002\tNagy Béla\t 3\t191\t14000\n");
    term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ENTER);
    term.type("20220410");
    term.key(xb::K_ENTER);   // "O.k. ?" yes
    term.key(xb::K_ESC);     // the results' browse
    term.key(xb::K_ESC);
    quorvel::ctav();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("KIF"));
    EXPECT_EQ(fixture::readTable(company("ber.dbf"))[0]["KIDA"].date(), xb::Date::fromYmd(2022, 4, 10));
}

TEST_F(AbsenceItems, TheBrowseSoundsByTheUsersSettingAndForgetsTheSearchAtTheTop) {
    tsv("ber.dbf", "ber",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
        "00001\tKiss Anna\t 3\t20220410\t100\t300000\n"
        "00002\tNagy Béla\t 3\t20220410\t100\t250000\n");
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound);
        xb::setVar("lHang", xb::Value(sound));
        const size_t tonesBefore = term.tones().size();
        back.shots.clear();
        term.type("00");          // the search shows what was typed
        term.key(xb::K_UP);       // the top: the typed number is forgotten
        term.type("0");           // a search from the start again
        term.key(xb::K_F11);      // a key of no meaning
        term.key(xb::K_ESC);
        quorvel::ctav();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("Gépelje be a törzsszámot!-00-"));
        EXPECT_FALSE(sawText("Gépelje be a törzsszámot!-000-"));
        EXPECT_TRUE(sawText("Gépelje be a törzsszámot!-0-"));
        EXPECT_FALSE(sawText("Ins-Tétel felvitel"));
        std::vector<double> hz;
        for (size_t i = tonesBefore; i < term.tones().size(); ++i) hz.push_back(term.tones()[i].hz);
        EXPECT_EQ(hz, sound ? (std::vector<double>{20, 100}) : std::vector<double>{});
    }
}

TEST_F(AbsenceItems, NoItemsNoBrowse) {
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    term.key(' ');
    quorvel::ctav();
    EXPECT_TRUE(sawText("Elöbb számfejteni kellene !"));
}

}  // namespace
