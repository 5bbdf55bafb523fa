// The item form of the payroll entry: the companion split, the flat-rate threshold split
// counted once per payment, the EKHO charges made only for an item written, and the browse's
// detail windows, through the headless screen of a group run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/cp852.h"
#include "src/lookup/lookup.h"
#include "src/payroll/entry.h"
#include "src/payroll/item_forms.h"
#include "src/payroll/payroll.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 10);

void tsv(const std::string& hostPath, const char* schema, const std::string& text) {
    fixture::makeTableTsv(hostPath, schema, xb::cp852::toUtf8(text));
}

TEST(ItemSplit, CompanionCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"14A", "14B"}, {"154", "15B"}, {"157", "15B"}, {"14E", "14F"}, {"13A", "13B"}, {"A01", "13B"}};
    for (const auto& [code, companion] : cases) EXPECT_EQ(quorvel::companionCode(code), companion) << code;
}

TEST(ItemSplit, FlatRateThreshold) {
    struct Case {
        char tartc2;
        double earlier, amount, first, second;
    } cases[] = {
        {'1', 0, 2500000, 300000, 2200000},        // the share above the threshold
        {'I', 0, 1000000, 0, 1000000},             // below it: all under the companion
        {'1', 2000000, 1000000, 600000, 400000},   // the threshold reached by earlier items
        {'1', 1500000, 1000000, 300000, 700000},   // crossed by this one
        {'2', 0, 7000000, 200000, 6800000},
        {'3', 0, 13000000, 100000, 12900000},
        {'X', 9000000, 500000, 0, 500000},         // no flat-rate class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.tartc2) + " " + std::to_string(c.amount));
        const quorvel::SplitParts p = quorvel::flatRateSplit(c.earlier, c.amount, quorvel::flatRateRatio(c.tartc2));
        EXPECT_DOUBLE_EQ(p.first, c.first);
        EXPECT_DOUBLE_EQ(p.second, c.second);
    }
}

class ItemForms : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::allowProgressMarks();
        inst.buildCompany("2022");
        tsv(company("kparam.dbf"), "kparam",
            "TARGYEV\tKIDA\tUTDIJ\tNYJ\tEBJ\tEBJ2\tSZOCHOZADO\tTARTC2\n2022\t10\tN\t0.1\t0.04\t0.03\t0.13\t1\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\tKIFHELY\n000001\tRaktár\tK01\n");
        tsv(company("ido.dbf"), "ido", "HONAP\tMUNAP\tFUNAP\n 3\t22\t1\n");
        fixture::makeTable(company("jar.dbf"), "jar");
        fixture::appendTsv(company("jogcim.dbf"), xb::cp852::toUtf8("JOGCIM\tNEV\tTIPUS\tSZAMITAS\n"
                                                                     "1TG\tTagi munkavégzés\t1\t \n"
                                                                     "13A\tKöltségtérítés\t1\t7\n"
                                                                     "13B\tKöltséghányad\t1\t \n"
                                                                     "29E\tEKHO jövedelem\t1\t \n"
                                                                     "40J\tEKHO nyugdíjas\t4\t \n"));
        xb::setVar("wkida", Value(kPaid));
        xb::setVar("who", Value(" 3"));
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    std::vector<std::string> itemsOf(const std::string& who) {
        std::vector<std::string> out;
        for (const fixture::Row& r : fixture::readTable(company("ber.dbf")))
            if (!r.deleted && r.text("TORZSSZAM") == who)
                out.push_back(r.text("JOGCIM") + "=" + std::to_string(static_cast<long>(r.num("OSSZEG"))) + "/" +
                              std::to_string(static_cast<int>(r.num("SZAZALEK"))));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string waits() const {
        std::string out;
        for (size_t i = back.shots.size() > 30 ? back.shots.size() - 30 : 0; i < back.shots.size(); ++i) {
            for (int r = 0; r < 25; ++r) {
                const std::string row = fixture::shotRow(back.shots[i], r);
                if (row.find_first_not_of(' ') != std::string::npos) out += std::to_string(r) + "|" + xb::cp852::toUtf8(row) + "\n";
            }
            out += "----\n";
        }
        return out;
    }
    // The group run over the work place; 00001's browse gets `items`, is stored, 00002 is left.
    void runWith(const std::vector<int>& items) {
        term.keys({xb::K_ENTER, xb::K_ENTER}).type("000001");
        term.key(xb::K_ENTER);  // the month's earlier payment told
        for (int k : items) term.key(k);
        term.key(xb::K_F10).key('I');
        term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
        try {
            quorvel::ber1();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << waits();
        }
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    }
    // The individual run for member 00005: the base typed with Alt-F9, then stored with F10.
    void runMemberWithBase(const char* base) {
        term.keys({xb::K_ENTER, xb::K_ENTER});                 // date and month
        term.type("00005").keys({xb::K_ENTER, xb::K_ENTER});   // number and name
        term.key(xb::K_ALT_F9).type(base).key(xb::K_ENTER);
        term.key(xb::K_F10).key('I');
        term.key(xb::K_ESC);
        try {
            quorvel::ber2();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << waits();
        }
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    }
    // Ins with a code, the days, hours, percentage and SZHA percentage as proposed and the
    // amount typed; the form ended with PgDn, then `answer` to the question.
    static std::vector<int> newItem(const char* code, const char* amount, int answer = 'I') {
        std::vector<int> k{xb::K_INS};
        for (const char* c = code; *c; ++c) k.push_back(static_cast<unsigned char>(*c));
        k.insert(k.end(), {xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});  // days, hours, %, SZHA %
        for (const char* c = amount; *c; ++c) k.push_back(static_cast<unsigned char>(*c));
        k.push_back(xb::K_PGDN);
        k.push_back(answer);
        return k;
    }
    static std::vector<int> cat(std::vector<std::vector<int>> parts) {
        std::vector<int> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

// A share-of-net-pay earning confirmed at 90 %: its share and the rest under "13B".
TEST_F(ItemForms, AnEarningOfFormula7SplitsOffItsCompanion) {
    runWith(newItem("13A", "10000"));
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"13A=9000/90", "13B=1000/0", "A01=420000/0", "A02=50000/0"}));
}

// Two flat-rate items in one payment: the threshold holds once over both.
TEST_F(ItemForms, TwoFlatRateItemsOfOnePaymentMeetTheThresholdOnce) {
    runWith(cat({newItem("14E", "2500000"), newItem("14E", "1000000")}));
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"14E=300000/60", "14E=600000/60", "14F=2200000/0", "14F=400000/0",
                                                          "A01=420000/0", "A02=50000/0"}));
}

// The year's flat-rate items of other payment dates count through the employee's stored
// items; the stored items of this payment do not, since the store replaces them.
TEST_F(ItemForms, TheYearsOtherFlatRateItemsCountTowardsTheThreshold) {
    fixture::appendTsv(company("ber.dbf"), "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
                                           "00001\t 2\t20220310\t14E\t1500000\n"
                                           "00001\t 2\t20220310\t14F\t500000\n"
                                           "00002\t 2\t20220310\t14E\t9000000\n");
    runWith(newItem("14E", "1000000"));
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"14E=1500000/0", "14E=600000/60", "14F=400000/0",
                                                          "14F=500000/0", "A01=420000/0", "A02=50000/0"}));
}

// Enter changes the item in place: the typed amount is stored, no companion is made.
TEST_F(ItemForms, AChangedItemIsRewrittenInPlace) {
    std::vector<int> k{xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER};  // code .. SZHA %
    for (char c : std::string("430000")) k.push_back(c);
    k.insert(k.end(), {xb::K_PGDN, 'I'});
    runWith(k);
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A01=430000/0", "A02=50000/0"}));
}

// The Down arrow on the pay-code field picks from the pay codes: the code chosen is the item's,
// shown, checked and written as a typed one would be.
TEST_F(ItemForms, APayCodePickedFromTheListIsTheItemsCode) {
    std::string first;
    for (const fixture::Row& r : fixture::readTable(company("jogcim.dbf")))
        if (!r.deleted && (first.empty() || r.text("JOGCIM") < first)) first = r.text("JOGCIM");
    ASSERT_FALSE(first.empty());
    std::vector<int> k{xb::K_INS, xb::K_DOWN, xb::K_ENTER};                        // the list's first code
    k.insert(k.end(), {xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});       // days, hours, %, SZHA %
    for (char c : std::string("1000")) k.push_back(c);
    k.insert(k.end(), {xb::K_PGDN, 'I'});
    runWith(k);
    const std::vector<std::string> items = itemsOf("00001");
    bool picked = false;
    for (const std::string& i : items) picked = picked || i.rfind(first + "=1000/", 0) == 0;
    EXPECT_TRUE(picked) << first << "\n" << waits();
}

// The EKHO charge comes with a "29E" item written, never with one left with Esc or "Nem".
TEST_F(ItemForms, EkhoChargesFollowOnlyAWrittenItem) {
    runWith(cat({{xb::K_INS, '2', '9', 'E', xb::K_ESC},  // left in the form
                 newItem("29E", "100000", xb::K_ESC),    // the question declined
                 newItem("29E", "100000")}));
    // Not a pensioner only when "N": the test employee's blank flag gives the pensioner's charge.
    EXPECT_EQ(itemsOf("00001"),
              (std::vector<std::string>{"29E=100000/100", "40J=9500/100", "A01=420000/0", "A02=50000/0"}));
}

// F8 and F5 show their windows over the browse and give it back after a key; Alt-F9 is
// silent for an employee who is not a member.
TEST_F(ItemForms, TheDetailWindowsShowAndCloseWithAKey) {
    const size_t tones = term.tones().size();
    runWith({xb::K_F8, xb::K_ENTER, xb::K_F5, xb::K_ENTER, xb::K_ALT_F9});
    EXPECT_TRUE(sawText("Számitás : "));
    EXPECT_TRUE(sawText("Adóalap       :"));
    EXPECT_TRUE(sawText("SZHA kedvezmények : "));
    EXPECT_TRUE(sawText("SZHA kedv alap   :"));
    EXPECT_EQ(term.tones().size(), tones);
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A01=420000/0", "A02=50000/0"}));
}

// Alt-F9 for a member: the typed base becomes the social contribution tax base and its tax,
// and F10 stores them as typed.
TEST_F(ItemForms, AMembersBaseTypedWithAltF9IsStored) {
    fixture::appendTsv(company("dolgozo.dbf"), "TORZSSZAM\tNEV\tMHELY\tBELEPES\tAMIN\n00005\tTag Tivadar\t000001\t20200101\t6\n");
    runMemberWithBase("100000");
    bool stored = false;
    for (const fixture::Row& r : fixture::readTable(company("jar.dbf")))
        if (!r.deleted && r.text("TORZSSZAM") == "00005") {
            stored = true;
            EXPECT_EQ(r.num("SZOCHOZADO"), 13000);
            EXPECT_GE(r.num("SZOCHOZALP"), 100000);
        }
    EXPECT_TRUE(stored) << waits();
}

// A second payment of the month: the floor is what the month's earlier payments left of it,
// so a base typed with Alt-F9 is not raised to the whole floor a second time.
TEST_F(ItemForms, AltF9RaisesASecondPaymentOnlyToWhatTheMonthLeftOfTheFloor) {
    // The floor: 30 % of the minimum wage, 60000, of which the earlier payment took 55000.
    tsv(company("kparam.dbf"), "kparam",
        "TARGYEV\tKIDA\tUTDIJ\tNYJ\tEBJ\tEBJ2\tSZOCHOZADO\tTARTC2\tMINBER\n2022\t10\tN\t0.1\t0.04\t0.03\t0.13\t1\t200000\n");
    fixture::appendTsv(company("dolgozo.dbf"), "TORZSSZAM\tNEV\tMHELY\tBELEPES\tAMIN\tAMIN_NY\tTB_MV\n"
                                               "00005\tTag Tivadar\t000001\t20200101\t6\t20\tI\n");
    fixture::appendTsv(company("jar.dbf"), "TORZSSZAM\tHONAP\tKIDA\tSZOCHOZALP\n00005\t 3\t20220305\t55000\n");
    runMemberWithBase("10000");
    bool stored = false;
    for (const fixture::Row& r : fixture::readTable(company("jar.dbf")))
        if (!r.deleted && r.text("TORZSSZAM") == "00005" && r.num("SZOCHOZALP") != 55000) {
            stored = true;
            EXPECT_EQ(r.num("SZOCHOZALP"), 10000);  // the 5000 left is below the typed base
        }
    EXPECT_TRUE(stored) << waits();
}

}  // namespace
