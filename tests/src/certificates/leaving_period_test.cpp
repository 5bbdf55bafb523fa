// The reference period of a leaving employee: the four calendar quarters before the quarter
// of leaving, the first quarter of the items, and the months worked in them.
#include <cmath>
#include <string>

#include "platform/text/dates.h"
#include "src/certificates/leaving.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_vars.h"
#include "tests/src/certificates/leaving_fixture.h"

using leavingtest::LeavingTest;

namespace {

xb::Date d(const char* text) { return *text ? xb::ctod(text) : xb::Date(); }

class LeavingPeriod : public LeavingTest {};

TEST_F(LeavingPeriod, QuartersBeforeLeavingAndTheMonthsInThem) {
    quorvel::DefaultDirectory inCompany(quorvel::memText("path"));
    quorvel::OpenTable kparam = quorvel::openTable("kparam", {.direct = true});  // the year of the month lengths
    struct Case {
        const char *kilepes, *belepes, *atlagk, *atlagv, *atlagkezd;
        double atlagho;
    };
    const Case cases[] = {
        // Only last year's quarters.
        {"2022.03.31", "2020.01.01", "2021.01.01", "2021.12.31", "2021.01.01", 12},
        {"2022.04.01", "2020.01.01", "2021.04.01", "2022.03.31", "2021.04.01", 12},
        {"2022.06.30", "2020.01.01", "2021.04.01", "2022.03.31", "2021.04.01", 12},
        {"2022.12.15", "2020.01.01", "2021.10.01", "2022.09.30", "2021.10.01", 12},
        {"2023.02.10", "2020.01.01", "2022.01.01", "2022.12.31", "2022.01.01", 12},
        {"2023.03.31", "2020.01.01", "2022.01.01", "2022.12.31", "2022.01.01", 12},
        // Still employed: the empty date is below every limit.
        {"", "2020.01.01", "2021.01.01", "2021.12.31", "2021.01.01", 12},
        // Entered mid-month: 12 - 5 + 3 and 17 of May's 31 days; the items from the quarter's start.
        {"2022.05.20", "2021.05.15", "2021.04.01", "2022.03.31", "2021.04.01", 10.548387},
        // Entered this year: 12 - 2 and 19 of February's 28 days.
        {"2023.01.15", "2022.02.10", "2022.01.01", "2022.12.31", "2022.01.01", 10.678571},
        // Entered after the period's end.
        {"2022.08.31", "2022.08.01", "2021.07.01", "2022.06.30", "2022.07.01", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kilepes) + " " + c.belepes);
        const auto p = quorvel::leaving::referencePeriod(d(c.kilepes), d(c.belepes));
        EXPECT_TRUE(p.known);
        EXPECT_EQ(xb::dtoc(p.atlagk), c.atlagk);
        EXPECT_EQ(xb::dtoc(p.atlagv), c.atlagv);
        EXPECT_EQ(xb::dtoc(p.atlagveg), c.atlagv);
        EXPECT_EQ(xb::dtoc(p.atlagkezd), c.atlagkezd);
        EXPECT_NEAR(p.atlagho, c.atlagho, 1e-6);
    }
}

TEST_F(LeavingPeriod, LeavingPastThePeriodTableSetsNoPeriod) {
    quorvel::DefaultDirectory inCompany(quorvel::memText("path"));
    quorvel::OpenTable kparam = quorvel::openTable("kparam", {.direct = true});
    for (const char* day : {"2023.04.01", "2023.05.01", "2024.01.01"}) {
        SCOPED_TRACE(day);
        const auto p = quorvel::leaving::referencePeriod(d(day), d("2020.01.01"));
        EXPECT_FALSE(p.known);
        EXPECT_TRUE(p.atlagk.empty());
        EXPECT_TRUE(p.atlagv.empty());
        EXPECT_TRUE(p.atlagkezd.empty());
        EXPECT_TRUE(p.atlagveg.empty());
        EXPECT_EQ(p.atlagho, 0);
    }
}

}  // namespace
