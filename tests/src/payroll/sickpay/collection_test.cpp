// The sick-pay calculator's income collection over sheets 08 and 09 built by code in this
// installation's company directory and in a 2021 installation beside it.
#include <filesystem>
#include <sstream>

#include "src/payroll/sickpay/sickpay_run.h"
#include "tests/support/screens_fixture.h"

namespace {

using namespace quorvel::sickpay;
using xb::Date;

Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }

const char* const kHead08 = "TORZSSZAM\tHONAP\tJELLEG\tS526A\tS526B\tS526C\tS527A\tS527B\tS527C\n";
const char* const kHead09 = "TORZSSZAM\tHONAP\tJELLEG\tS568C\n";
const std::string kEmp = "00000000007";

// A page of sheet 08: the employee, month and kind with up to two lost periods.
std::string page08(const std::string& t, int m, const std::string& kind = "E", std::string p1 = "\t\t",
                   std::string p2 = "\t\t") {
    char mm[3];
    std::snprintf(mm, sizeof mm, "%02d", m);
    return t + "\t" + mm + "\t" + kind + "\t" + p1 + "\t" + p2 + "\n";
}
std::string page09(const std::string& t, int m, double base, const std::string& kind = "E") {
    char mm[3];
    std::snprintf(mm, sizeof mm, "%02d", m);
    std::ostringstream o;
    o << t << "\t" << mm << "\t" << kind << "\t" << base << "\n";
    return o.str();
}

class SickPayCollection : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        std::filesystem::create_directories(inst.dir("2022/1"));
    }
    // The sheets of a company directory ("2022/1", "2021/4").
    void sheets(const std::string& dir, const std::string& rows08, const std::string& rows09) {
        std::filesystem::create_directories(inst.dir(dir));
        fixture::makeTableTsv(inst.dir(dir + "/hav08.dbf"), "hav08", kHead08 + rows08);
        fixture::makeTableTsv(inst.dir(dir + "/hav09.dbf"), "hav09", kHead09 + rows09);
    }
    // Every month from `from` to `to` of a year, base month x 1000, no lost days.
    static void months(int year, int from, int to, std::string& r08, std::string& r09) {
        for (int m = from; m <= to; ++m) {
            r08 += page08(kEmp, m);
            r09 += page09(kEmp, m, year % 10 * 100000 + m * 1000);
        }
    }
    SickPayRun run(Date end, const std::string& ii = "4") {
        SickPayRun r;
        r.wszamvege = end;
        r.ii = ii;
        return r;
    }
};

TEST_F(SickPayCollection, SeventeenMonthsBackToJanuaryOfLastYear) {
    std::string a08, a09, b08, b09;
    months(2022, 1, 12, a08, a09);
    months(2021, 1, 12, b08, b09);
    a08 += page08("00000000008", 5, "E", "01\t20220501\t20220531");  // another employee's
    sheets("2022/1", a08, a09);
    sheets("2021/4", b08, b09);
    SickPayRun r = run(d(2022, 5, 31));
    ASSERT_TRUE(felgyujtes(r, kEmp));
    EXPECT_EQ(r.db, 17);
    EXPECT_EQ(r.sz_ido_K[0], d(2022, 5, 1));
    EXPECT_EQ(r.sz_ido_V[0], d(2022, 5, 31));
    EXPECT_EQ(r.EBJ_alap[0], 205000);
    EXPECT_EQ(r.sz_ido_V[3], d(2022, 2, 28));
    EXPECT_EQ(r.Jov_nap[3], 28);
    EXPECT_EQ(r.sz_ido_K[5], d(2021, 12, 1));
    EXPECT_EQ(r.EBJ_alap[5], 112000);
    EXPECT_EQ(r.sz_ido_V[15], d(2021, 2, 28));
    EXPECT_EQ(r.Jov_nap[15], 28);
    EXPECT_EQ(r.sz_ido_K[16], d(2021, 1, 1));
    EXPECT_EQ(r.sz_alap2[16], 101000);
    EXPECT_EQ(r.KIes_nap[0], 0);
    EXPECT_TRUE(r.sz_ido_K[17].empty());
    EXPECT_EQ(r.Jov_nap[17], 0);
    EXPECT_EQ(wa.table(8), nullptr);  // the sheet tables closed again
    EXPECT_EQ(wa.table(9), nullptr);

    // A second collection gives the same arrays.
    SickPayRun again = run(d(2022, 5, 31));
    again.Jov_nap[20] = 99;
    ASSERT_TRUE(felgyujtes(again, kEmp));
    EXPECT_EQ(again.Jov_nap, r.Jov_nap);
    EXPECT_EQ(again.sz_ido_K, r.sz_ido_K);
    EXPECT_EQ(again.EBJ_alap, r.EBJ_alap);
}

TEST_F(SickPayCollection, AMonthWithoutSheet08StopsBeforeLastYear) {
    std::string a08, a09;
    months(2022, 4, 5, a08, a09);
    a09 += page09(kEmp, 3, 50000);  // a sheet 09 alone does not carry on
    months(2022, 1, 2, a08, a09);
    sheets("2022/1", a08, a09);
    // No 2021 installation at all, and no previous company: nothing asks for it.
    SickPayRun r = run(d(2022, 5, 31), "");
    ASSERT_TRUE(felgyujtes(r, kEmp));
    EXPECT_EQ(r.db, 2);
    EXPECT_EQ(r.sz_ido_K[1], d(2022, 4, 1));
    EXPECT_TRUE(r.megszakit);
    EXPECT_TRUE(r.sz_ido_K[2].empty());
}

TEST_F(SickPayCollection, LostDaysPagesAndKinds) {
    std::string a08, a09;
    // May: one row with a code and no dates (1 day) and one of 3 days on a second page of
    // the same kind; the bases of both sheet 09 pages add up.
    a08 += page08(kEmp, 5, "E", "01\t\t");
    a08 += page08(kEmp, 5, "E", "24\t20220510\t20220512", "\t20220513\t20220520");  // no code: not lost
    a09 += page09(kEmp, 5, 100000) + page09(kEmp, 5, 23456.5);
    // April: 40 lost days in a 30-day month.
    a08 += page08(kEmp, 4, "E", "01\t20220401\t20220430", "02\t20220301\t20220310");
    a09 += page09(kEmp, 4, 1000);
    // March: a correction beside the original; only the correction counts.
    a08 += page08(kEmp, 3, "E", "01\t20220301\t20220310") + page08(kEmp, 3, "H ", "01\t20220301\t20220302");
    a09 += page09(kEmp, 3, 300000) + page09(kEmp, 3, 310000, "H ");
    // February: original, correction and self-revision; the self-revision counts.
    a08 += page08(kEmp, 2, "E") + page08(kEmp, 2, "H ") + page08(kEmp, 2, "O ", "01\t20220201\t20220201");
    a09 += page09(kEmp, 2, 1) + page09(kEmp, 2, 2, "H ") + page09(kEmp, 2, 200000, "O ");
    sheets("2022/1", a08, a09);
    SickPayRun r = run(d(2022, 5, 31), "");
    ASSERT_TRUE(felgyujtes(r, kEmp));
    ASSERT_EQ(r.db, 4);
    EXPECT_EQ(r.KIes_nap[0], 4);
    EXPECT_EQ(r.Jov_nap[0], 27);
    EXPECT_EQ(r.Jov_nap2[0], 27);
    EXPECT_EQ(r.EBJ_alap[0], 123456.5);
    EXPECT_EQ(r.KIes_nap[1], 40);
    EXPECT_EQ(r.Jov_nap[1], -10);
    EXPECT_EQ(r.KIes_nap[2], 2);
    EXPECT_EQ(r.Jov_nap[2], 29);
    EXPECT_EQ(r.EBJ_alap[2], 310000);
    EXPECT_EQ(r.KIes_nap[3], 1);
    EXPECT_EQ(r.Jov_nap[3], 27);
    EXPECT_EQ(r.sz_alap[3], 200000);
}

TEST_F(SickPayCollection, FortyLostDaysInAThirtyOneDayMonth) {
    sheets("2022/1", page08(kEmp, 3, "E", "01\t20220301\t20220331", "02\t20220301\t20220309"), page09(kEmp, 3, 5));
    SickPayRun r = run(d(2022, 3, 31), "");
    ASSERT_TRUE(felgyujtes(r, kEmp));
    EXPECT_EQ(r.db, 1);
    EXPECT_EQ(r.KIes_nap[0], 40);
    EXPECT_EQ(r.Jov_nap[0], -9);
}

TEST_F(SickPayCollection, APeriodEndingLastYearStartsAtItsOwnMonth) {
    std::string a08, a09, b08, b09;
    months(2022, 1, 12, a08, a09);
    months(2021, 1, 12, b08, b09);
    sheets("2022/1", a08, a09);
    sheets("2021/4", b08, b09);
    SickPayRun r = run(d(2021, 10, 31));
    ASSERT_TRUE(felgyujtes(r, kEmp));
    EXPECT_EQ(r.db, 10);
    EXPECT_EQ(r.sz_ido_K[0], d(2021, 10, 1));
    EXPECT_EQ(r.EBJ_alap[0], 110000);
    SickPayRun dec = run(d(2021, 12, 31));
    ASSERT_TRUE(felgyujtes(dec, kEmp));
    EXPECT_EQ(dec.db, 12);
    EXPECT_EQ(dec.sz_ido_K[0], d(2021, 12, 1));
}

TEST_F(SickPayCollection, LastYearNeededButNotThere) {
    std::string a08, a09;
    months(2022, 1, 2, a08, a09);
    sheets("2022/1", a08, a09);
    // No company of last year's register: the message says so and nothing is collected on.
    SickPayRun r = run(d(2022, 2, 28), "");
    term.keys({xb::K_ENTER});
    EXPECT_FALSE(felgyujtes(r, kEmp));
    EXPECT_TRUE(sawText("2021. évi"));
    // The company's directory there without its sheets: the missing table is named.
    std::filesystem::create_directories(inst.dir("2021/4"));
    SickPayRun s = run(d(2022, 2, 28), "4");
    term.keys({xb::K_ENTER});
    EXPECT_FALSE(felgyujtes(s, kEmp));
    EXPECT_TRUE(sawText("hiánya"));
}

}  // namespace
