// The helpers as evaluated text calls them: registered by name, reading the tax year, the
// current employee and the company's tax number where the helpers do.
#include <gtest/gtest.h>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/text/dates.h"
#include "platform/expr/fake_tables.h"
#include "src/ui/dates.h"
#include "src/ui/ui_functions.h"

using xb::Date;
using xb::Value;

namespace {

class UiFunctions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quorvel::registerUiFunctions(); }
    void SetUp() override { xb::setDateFormat("yyyy.mm.dd"); }

    Value eval(const char* text) { return xb::Expr::compile(text).eval(); }

    xbtest::FakeTables tables;
};

}  // namespace

TEST_F(UiFunctions, PureHelpersByName) {
    EXPECT_EQ(eval("nulfel(3, 2) + NULFEL(-5, 3)").str(), "030-5");
    EXPECT_EQ(eval("eeeehhnn(ctod('2022/03/05')) + eehhnn(ctod('2022/03/05'))").str(),
              "20220305220305");
    EXPECT_EQ(eval("eeeehh(stod('20220305')) + '|' + hhnn(stod('20220305')) + nn(stod('20220305'))").str(),
              "202203|030505");
    EXPECT_EQ(eval("eeeehhnn(ctod(''))").str(), "        ");
    EXPECT_EQ(eval("TH_kezd('2022', '03')").date(), Date::fromYmd(2022, 3, 1));
    EXPECT_EQ(eval("TH_vege('2024', '02')").date(), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(eval("TH_N_nap('2022', '12')").num(), 31);
    EXPECT_TRUE(eval("szokoev(2024) .and. !szokoev(1900)").logic());
    EXPECT_EQ(eval("vezetek('Minta Anna') + '/' + kereszt('Minta Anna')").str(), "Minta/Anna");
}

TEST_F(UiFunctions, TaxYearAndEmployeeFromTheTables) {
    tables.open(1, "kparam", {{"targyev", Value("2022")}});
    tables.open(2, "dolgozo", {{"belepes", Value(Date::fromYmd(2022, 3, 10))},
                               {"kilepes", Value(Date::fromYmd(2022, 9, 15))}});
    tables.select(2);
    EXPECT_EQ(quorvel::targyev(), 2022);
    EXPECT_EQ(eval("Ho_napszam(2)").num(), 28);
    EXPECT_EQ(eval("dtonnn(stod('20221231'))").num(), 365);
    EXPECT_TRUE(eval("nnntod(366)").date().empty());
    EXPECT_EQ(eval("nnntod(60)").date(), Date::fromYmd(2022, 3, 1));
    EXPECT_EQ(eval("TH_MVkezd(kparam->targyev, '02')").date(), Date::fromYmd(2022, 3, 10));
    EXPECT_EQ(eval("TH_MVkezd(kparam->targyev, '04')").date(), Date::fromYmd(2022, 4, 1));
    EXPECT_EQ(eval("TH_MVvege(kparam->targyev, '09')").date(), Date::fromYmd(2022, 9, 15));
    EXPECT_EQ(eval("TH_MVvege(kparam->targyev, '10')").date(), Date::fromYmd(2022, 10, 31));

    tables.set(1, "targyev", Value("2024"));
    EXPECT_EQ(eval("Ho_napszam(2)").num(), 29);
    EXPECT_EQ(quorvel::nnntod(366), Date::fromYmd(2024, 12, 31));
}

TEST_F(UiFunctions, MissingTablesAreHungarianErrors) {
    try {
        eval("Ho_napszam(2)");
        FAIL() << "no error without kparam";
    } catch (const xb::Error& e) {
        EXPECT_EQ(e.message(), "A kparam tábla nincs megnyitva");
    }
    tables.open(1, "kparam", {{"evszam", Value("2022")}});
    EXPECT_THROW(quorvel::targyev(), xb::Error);
    EXPECT_THROW(eval("TH_MVkezd('2022', '03')"), xb::Error);
}

TEST_F(UiFunctions, CadoszReadsTheSharedTaxNumber) {
    xb::Routine routine("SABLON");
    {
        xb::Private p;
        p.declare("cegadoszam", Value("12345678-2-41"));
        EXPECT_EQ(eval("cadosz()").str(), "12345678241");
        EXPECT_EQ(eval("'<adoszam>' + cadosz() + '</adoszam>'").str(),
                  "<adoszam>12345678241</adoszam>");
    }
    xb::Private p;
    p.declare("cegadoszam", Value(false));  // declared at start-up, not yet set
    try {
        eval("cadosz()");
        FAIL() << "no error for a logical tax number";
    } catch (const xb::Error& e) {
        EXPECT_EQ(e.message(), "A cég adószáma (cegadoszam) nincs beállítva");
    }
}
