// The insurance period worked out from a benefit start, the absences and the entry date: the
// end of the reference period, its start and the continuous-insurance start, as one table of
// cases; the month lines of the count; an end the count cannot start from.
#include "src/masterdata/insurance_period.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quorvel::insurance;

xb::Date d(const char* yyyymmdd) { return xb::Date::fromDtos(yyyymmdd); }

struct Absence {
    bool currentYear;  // an item of ber; otherwise of ber21
    const char* tol;
    const char* ig;
};

// Dates are given as text and results as yyyymmdd numbers. A zero in end or expectedStart is a
// marker and not a date.
struct Case {
    const char* what;
    const char* benefitStart;
    std::vector<Absence> absences;
    const char* entry;
    long end;  // 0: the end worked out from the start is kept
    long expectedEnd;
    long expectedStart;  // 0: the count does not reach 180 days
    long expectedContinuous;
};

// Starts from empty tables and marks the items one after another, so two items that meet can form
// a single run of absence.
DayTables tablesWith(const std::vector<Absence>& absences) {
    DayTables t;
    for (const Absence& a : absences) markAbsence(t, a.currentYear, d(a.tol), d(a.ig));
    return t;
}

TEST(InsurancePeriod, EndStartAndContinuousInsurance) {
    // From 20220510 the end is 28 February. February back to October gives 28+31+31+30+31 = 151
    // days, and the missing 29 run from 2 to 30 September, hence 20210902. A break needs a run of
    // 31 marked days, and the insurance then starts on its last day. The days a month lacks bridge
    // a run: 29 in April, the absent 31st and 1 May make 31. So do 28 days of March after
    // February's three.
    const Case cases[] = {
        {"no absence", "20220510", {}, "20150601", 0, 20220228, 20210902, kFirstDay},
        {"end in the year before", "20220201", {}, "20150601", 0, 20211130, 20210604, kFirstDay},
        {"end on the year's last day", "20220331", {}, "20150601", 0, 20211231, 20210705, kFirstDay},
        {"one absence day reaches exactly 180", "20220510", {{false, "20210915", "20210915"}}, "20150601", 0,
         20220228, 20210901, kFirstDay},
        {"ten absence days of October", "20220510", {{false, "20211001", "20211010"}}, "20150601", 0, 20220228,
         20210823, kFirstDay},
        {"30 days between insured days are no break", "20220510", {{false, "20210702", "20210731"}}, "20150601",
         0, 20220228, 20210902, kFirstDay},
        {"the whole of July is a break", "20220510", {{false, "20210701", "20210731"}}, "20150601", 0, 20220228,
         20210902, 20210731},
        {"April's missing 31st joins the run", "20220510",
         {{false, "20210402", "20210430"}, {false, "20210501", "20210501"}}, "20150601", 0, 20220228, 20210902,
         20210501},
        {"February's missing days join the run", "20220510", {{false, "20210301", "20210328"}}, "20150601", 0,
         20220228, 20210902, 20210328},
        {"entry after the first day", "20220510", {}, "20210615", 0, 20220228, 20210902, 20210615},
        {"no entry date", "20220510", {}, "", 0, 20220228, 20210902, kFirstDay},
        {"a break after the benefit start's month is not seen", "20220510", {{true, "20220601", "20220731"}},
         "20150601", 0, 20220228, 20210902, kFirstDay},
        {"a break in January 2022 is seen for a start in 2021", "20211210", {{true, "20220101", "20220131"}},
         "20150601", 0, 20210930, 20210404, 20220131},
        {"an item of ber marks the tax year whatever its dates", "20220510", {{true, "20210915", "20210915"}},
         "20150601", 0, 20220228, 20210902, kFirstDay},
        {"the end's month 00 starts with December before", "20220510", {}, "20150601", 20220015, 20220228,
         20210705, kFirstDay},
        {"an end in May counts May whole", "20220510", {}, "20150601", 20220531, 20220228, 20211203, kFirstDay},
        {"an end outside the two years", "20220510", {}, "20150601", 20200630, 20220228, 0, kFirstDay},
        {"too few insured days in the two years", "20220510", {{false, "20210101", "20211231"}}, "20150601",
         20210630, 20220228, 0, 20211231},
        {"an item running into the next month", "20220510", {{false, "20210920", "20211010"}}, "20150601", 0,
         20220228, 20210812, kFirstDay},
        {"an item whose end is before its start marks nothing", "20220510", {{false, "20210915", "20210901"}},
         "20150601", 0, 20220228, 20210902, kFirstDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DayTables t = tablesWith(c.absences);
        const xb::Date start = d(c.benefitStart);
        EXPECT_EQ(Elore_3_Ho(start), c.expectedEnd);
        // An end given by the case replaces only the count's starting point; the reference end
        // above and the continuous start below still come from the benefit start.
        const Count count = count180(t, c.end ? c.end : Elore_3_Ho(start));
        EXPECT_EQ(count.reached(), c.expectedStart != 0);
        EXPECT_EQ(count.start, c.expectedStart);
        if (count.reached()) {
            // The count stops inside a month as soon as it has enough, so the total never runs
            // past the limit.
            EXPECT_EQ(count.total, kDaysNeeded);
        }
        EXPECT_EQ(Foly_Kezd(t, dateNumber(start), d(c.entry)), c.expectedContinuous);
    }
}

TEST(InsurancePeriod, EndOfTheReferencePeriod) {
    // The result is the last day of the third month back, across the year's turn if need be; the
    // day within the benefit start's month plays no part.
    EXPECT_EQ(Elore_3_Ho(d("20220110")), 20211031);
    EXPECT_EQ(Elore_3_Ho(d("20220615")), 20220331);
    EXPECT_EQ(Elore_3_Ho(d("20220701")), 20220430);
    EXPECT_EQ(Elore_3_Ho(d("20240520")), 20240229);  // a leap year's February
}

TEST(InsurancePeriod, MonthLinesOfTheCount) {
    DayTables t;
    markAbsence(t, false, d("20210915"), d("20210915"));
    const Count c = count180(t, 20220228);
    std::vector<std::string> lines;
    for (const MonthLine& l : c.lines) lines.push_back(l.text());
    const std::string all31(31, '1');
    // After the year and month come the days counted, the running total and 31 day marks: 1 for a
    // counted day, 0 for an absence, x for a day the month lacks. September has 30 days less the
    // 15th, so 29 are added to 151 and make exactly 180.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         " 2022  2 28  28    1111111111111111111111111111xxx",
                         " 2022  1 31  59    " + all31,
                         " 2021 12 31  90    " + all31,
                         " 2021 11 30 120    111111111111111111111111111111x",
                         " 2021 10 31 151    " + all31,
                         " 2021  9 29 180    " + std::string(14, '1') + "0" + std::string(15, '1') + "x",
                     }));
    // The fixed width is 19 characters of figures and blanks followed by the 31 marks.
    EXPECT_EQ(lines[5].size(), 50u);

    // From November 2021 back to June, which gives only the 27 days still needed.
    const Count june = count180(DayTables(), 20211130);
    // November back to July gives 30+31+30+31+31 = 153 days, which leaves 27 for June. The lines
    // run from the latest month to the earliest.
    ASSERT_EQ(june.lines.size(), 6u);
    EXPECT_EQ(june.lines.back().ho, 6);
    EXPECT_EQ(june.lines.back().days, 27);
    EXPECT_EQ(june.lines.front().ev, 2021);
}

TEST(InsurancePeriod, AnEndWithAMonthAbove12IsNotCounted) {
    // Month 00 is accepted, because the count then begins with December of the year before; months
    // 13 and 99 and a negative number are not.
    EXPECT_TRUE(countableEnd(20220015));
    EXPECT_TRUE(countableEnd(20221231));
    EXPECT_FALSE(countableEnd(20221315));
    EXPECT_FALSE(countableEnd(20229901));
    EXPECT_FALSE(countableEnd(-20220101));
    // Month 13 yields no lines at all and a count that is not reached, so a caller can tell it
    // from a finished one.
    const Count c = count180(DayTables(), 20221301);
    EXPECT_TRUE(c.lines.empty());
    EXPECT_FALSE(c.reached());
}

}  // namespace
