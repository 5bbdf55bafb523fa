// The EKHO charges of an income item: which codes, which amounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/engine/ekho.h"

namespace {

// Joins the charges in the order the engine returns them, so the expected strings check order as
// well as codes and amounts. The cast cuts decimals off; to keep that from hiding a missed
// rounding, 9500.5 would come out as "40A=9500(fraction)". No charges give an empty string.
std::string charges(const quorvel::EkhoInput& in) {
    std::string out;
    for (const auto& c : quorvel::EKHO_SZAM(in)) {
        if (!out.empty()) out += ' ';
        out += c.jogcim + "=" + std::to_string(static_cast<long long>(c.osszeg));
        if (c.osszeg != static_cast<double>(static_cast<long long>(c.osszeg))) out += "(fraction)";
    }
    return out;
}

}  // namespace

TEST(Ekho, ChargesByPensionerCodeOccupationAndMonth) {
    struct Case {
        const char* name;
        const char* jogcim;
        double base;
        const char* nyugdijas;
        const char* amin_ny;
        const char* feor;
        int month;
        const char* expected;
    };
    // On a base of 100000 the rates 0.095, 0.055 and 0.13 give 9500, 5500 and 13000. For 12340 the
    // products are 1172.3 and 678.7, hence 1172 and 679. The rows for months 8 and 9 stand on
    // either side of the limit for 40I.
    const Case cases[] = {
        {"March", "29E", 100000, "N", "20 ", "2511    ", 3, "40A=9500 40T=5500 40I=13000"},
        {"September", "29E", 100000, "N", "20 ", "2511    ", 9, "40A=9500 40T=5500"},
        {"August is the last month of 40I", "29E", 100000, "N", "20 ", "2511    ", 8, "40A=9500 40T=5500 40I=13000"},
        {"FEOR 3721", "29E", 100000, "N", "20 ", "3721    ", 3, "40A=9500 40T=5500"},
        {"code 59", "29E", 100000, "N", "59 ", "2511    ", 3, "40A=9500"},
        {"pensioner", "29E", 100000, "I", "20 ", "2511    ", 3, "40J=9500"},
        {"blank pensioner flag is not N", "29E", 100000, " ", "20 ", "2511    ", 3, "40J=9500"},
        {"rounded halves away", "29E", 12340, "N", "20 ", "2511    ", 9, "40A=1172 40T=679"},
        {"another pay code", "29 ", 100000, "N", "20 ", "2511    ", 3, ""},
        {"wage item", "100", 100000, "N", "20 ", "2511    ", 3, ""},
    };
    for (const Case& c : cases) {
        const quorvel::EkhoInput in{.jogcim = c.jogcim, .osszeg = c.base, .nyugdijas = c.nyugdijas,
                                    .amin_ny = c.amin_ny, .FEOR = c.feor, .targyev = 2022,
                                    .month = c.month, .szochozado = 0.13};
        EXPECT_EQ(charges(in), c.expected) << c.name;
    }
}

// A rate other than the 0.13 of the table above shows that 40I follows the input: with 0.13 it
// would be 1604.85, rounded to 1605. The amounts of 40A and 40T keep to their own rates.
TEST(Ekho, TheSocialContributionRateIsTheCompanys) {
    const quorvel::EkhoInput in{.jogcim = "29E", .osszeg = 12345, .nyugdijas = "N", .amin_ny = "20 ",
                                .FEOR = "", .targyev = 2022, .month = 1, .szochozado = 0.155};
    // 12345 x 0.155 = 1913.475 -> 1913; 12345 x 0.095 = 1172.775 -> 1173; x 0.055 = 678.975 -> 679
    EXPECT_EQ(charges(in), "40A=1173 40T=679 40I=1913");
}
