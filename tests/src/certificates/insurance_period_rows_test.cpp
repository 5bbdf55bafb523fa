// The insurance-period certificate's row builders over a small company written as text: the
// personal, address, relationship and pension-fund rows, the contribution and earnings rows
// with their reconciliation, cuts and day rules, the absence, working-time and job rows, the
// further rows, the address routines, the in-memory read of one employee's payroll, and an
// append that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/fault_fs.h"
#include "platform/text/cp852.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/certificates/insurance_period_rows.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_vars.h"
#include "tests/support/screens_fixture.h"

namespace {

using quorvel::EmployeePayroll;
using quorvel::OpenTable;
using quorvel::RowContext;

class InsurancePeriodRows : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        std::filesystem::create_directories(company(""));
        tsv("kparam", "TARGYEV\tMINBER\tTEAOR\tFOTEV\n2022\t200000\t4711\tÉlelmiszer-kiskereskedelem\n");
        tsv("jogcim",
            "JOGCIM\tNEV\tNYJ\tTBJ\tJARULEK\tJARULKO\n"
            "100\tAlapbér\tI\tI\t1\t\n"
            "200\tJutalom\tI\tI\t2\t\n"
            "150\tFizetés nélküli\tN\tN\t0\t11\n"
            "160\tSzülési szabadság\tN\tN\t0\t22\n"
            "170\tTáppénz\tN\tN\t0\t0\n"
            "205\tGYED\tN\tN\t0\t\n"
            "210\tGYES\tN\tN\t0\t\n"
            "29E\tEKHO alap\tN\tN\t0\t\n"
            "300\tMegbízási díj\tI\tN\t0\t\n");
        tsv("dolgozo2", "TORZSSZAM\tORA\tKKMK\tKKKEZD\tKKVEG\n");
        tsv("ber", "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n");
        tsv("jar", "TORZSSZAM\tHONAP\tTB_MV_A\tTB_MV\tNYJ\n");
    }

    // A table of the company from text, replacing it (the literals are code page 852, a
    // fixture's text UTF-8).
    void tsv(const char* table, const std::string& text) {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }

    quorvel::RowHeader header{"2022", "1234567890", "12345678242", " "};
    xb::Date nyug_ig_k{}, nyug_ig_v{};

    // Runs `build` for the employee `torzsszam` on a new, empty nye11 held exclusively, the
    // tables open as the collection run has them, and gives back every row of nye11 in record
    // order, deleted ones included.
    std::vector<fixture::Row> rowsOf(const std::string& torzsszam,
                                     const std::function<void(RowContext&)>& build) {
        fixture::makeTable(company("nye11.dbf"), "nye11");
        {
            quorvel::DefaultDirectory inCompany(quorvel::memText("path"));
            OpenTable kparam = quorvel::openTable("kparam", {.direct = true});
            OpenTable dolgozo = quorvel::openTable("dolgozo", {.indexes = {"dolgozo"}});
            OpenTable dolgozo2 = quorvel::openTable("dolgozo2", {.indexes = {"dolgozo2"}});
            OpenTable jogcim = quorvel::openTable("jogcim", {.indexes = {"jogcim"}});
            OpenTable ber = quorvel::openTable("ber", {.indexes = {"ber"}});
            OpenTable jar = quorvel::openTable("jar", {.indexes = {"jar"}});
            OpenTable nye11 = quorvel::openTable("nye11", {.exclusive = true, .noIndexes = true});
            EXPECT_TRUE(dolgozo->seek(xb::Value(torzsszam))) << torzsszam;
            quorvel::PeriodPayCodes codes(jogcim);
            EmployeePayroll pay;
            EXPECT_TRUE(quorvel::readEmployeePayroll(ber, jar, codes, dolgozo.text("torzsszam"), pay));
            RowContext c{nye11, dolgozo, dolgozo2, kparam, header, pay, nyug_ig_k, nyug_ig_v};
            build(c);
        }
        return fixture::readTable(company("nye11.dbf"));
    }

    static std::string num(const fixture::Row& r, const char* f) { return xb::alltrim(xb::str(r.num(f), 10, 0)); }
};

// A type-9 row in brief: days, the pension group, the social-security group, the allowance
// code, and "*" when the row is deleted.
std::string type9(const fixture::Row& r) {
    auto n = [&](const char* f) { return xb::alltrim(xb::str(r.num(f), 10, 0)); };
    return n("sorszam") + " " + r.text("biz_elso") + "-" + r.text("biz_utol") + " " + n("nap") + " nyj " +
           n("nyj_k_jov") + "/" + n("nyj_k_jut") + "/" + n("le_nyj") + "/" + n("be_nyj") + " tbj " +
           n("tbj_k_jov") + "/" + n("tbj_k_jut") + "/" + n("tbj") + " " + r.text("kedvkod") +
           (r.deleted ? "*" : "");
}

const char* const kPeople =
    "TORZSSZAM\tNEV\tTITULUS\tTAJ\tMHELY\tLEANY\tANYJANEVE\tSZULHELY\tSZUL_DAT\tSZEMSZAM\tALLAMPOLG\tIRSZ\t"
    "LAKHELY\tUTCA\tKOZTERJEL\tHAZSZAM\tAMIN\tAMIN_NY\tNYJVSOR\tMNYP\tMNYPDAT\tMNYP_KI\tNYUGDIJAS\tBELEPES\tKILEPES\n"
    // A man with a blank birth name, a fund member whose membership lasts.
    "00001\tKovács Ödön\tdr.\t123456789\tM1\t\tNagy Mária\tBudapest\t19350101\t1350101123\tHUN\t1011\t"
    "Budapest\tFő\tutca\t1.\t2\t20\t2\t12\t20100301\t\tN\t20150101\t\n"
    // A woman with a blank birth name and no birth date; a fund code of zeros.
    "00002\tSzűcs Éva\t\t987654321\tM2\t\tKiss Ilona\tPécs\t\t2800102123\tmag\t7621\tPécs\tKirály\tutca\t3.\t"
    "2\t20\t1\t0000\t\t\tN\t20150101\t\n"
    // No sex code, a birth name of her own, an ended membership; another citizenship.
    "00003\tŐri Tímea\t\t111222333\tM2\tTóth Tímea\tTóth Éva\tGyőr\t19751231\t\tROU\t9021\tGyőr\tBaross\tút\t"
    "7.\t2\t20\t1\t0012\t20050101\t20220630\tN\t20150101\t\n"
    // A blank fund code.
    "00004\tNagy Ilona\t\t444555666\tM1\t\tFehér Anna\tSzeged\t19900505\t2900505123\t\t6720\tSzeged\tKárász\t"
    "utca\t5.\t2\t20\t1\t\t\t\tN\t20150101\t\n";

TEST_F(InsurancePeriodRows, PersonalAddressRelationshipAndFundRows) {
    tsv("dolgozo", kPeople);
    auto all = [](RowContext& c) {
        quorvel::appendBlankRow(c);  // the run's blank row for the type-4 row
        quorvel::biztosit(c);
        quorvel::lakcim(c);
        quorvel::jogviszo(c);
        quorvel::nyupetar(c);
    };
    struct Case {
        const char* torzsszam;
        const char *leanykori, *neme, *allampolg;
        double szul_ido;
        bool fundRow;
        const char* penztar;
        double tag_kezd, tag_veg;
    };
    const Case cases[] = {
        {"00001", "", "F", "HUN", 19350101, true, "0012", 20100301, 0},
        {"00002", "Szűcs Éva", "N", "mag", 0, false, "", 0, 0},
        {"00003", "Tóth Tímea", "N", "ROU", 19751231, true, "0012", 20050101, 20220630},
        {"00004", "Nagy Ilona", "N", "", 19900505, false, "", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.torzsszam);
        const auto rows = rowsOf(k.torzsszam, all);
        ASSERT_EQ(rows.size(), k.fundRow ? 4u : 3u);
        const std::vector<int> types = {4, 5, 7, 8};
        for (size_t i = 0; i < rows.size(); ++i) {
            const fixture::Row& r = rows[i];
            EXPECT_EQ(r.num("sorszam"), types[i]);
            // The header in every row.
            EXPECT_EQ(r.text("targyev"), "2022");
            EXPECT_EQ(r.text("tb_torzs"), "1234567890");
            EXPECT_EQ(r.text("adoszam"), "12345678242");
            EXPECT_EQ(r.text("adoazon"), "");
            EXPECT_EQ(r.text("torzsszam"), k.torzsszam);
            EXPECT_FALSE(r.text("taj").empty());
            EXPECT_FALSE(r.text("mhely").empty());
            EXPECT_FALSE(r.text("nev").empty());
            EXPECT_FALSE(r.deleted);
        }
        EXPECT_EQ(rows[0].text("leanykori"), k.leanykori);
        EXPECT_EQ(rows[0].text("neme"), k.neme);
        EXPECT_EQ(rows[0].text("allampolg"), k.allampolg);
        EXPECT_EQ(rows[0].num("szul_ido"), k.szul_ido);
        // Types 4 and 5 carry no relationship number; type 7 carries 1.
        EXPECT_EQ(rows[0].num("jogviszony"), 0);
        EXPECT_EQ(rows[1].num("jogviszony"), 0);
        EXPECT_EQ(rows[2].num("jogviszony"), 1);
        EXPECT_EQ(rows[2].text("alk_min"), "20");
        if (k.fundRow) {
            EXPECT_EQ(rows[3].text("penztar"), k.penztar);
            EXPECT_EQ(rows[3].num("tag_kezd"), k.tag_kezd);
            EXPECT_EQ(rows[3].num("tag_veg"), k.tag_veg);
        }
    }
    const auto first = rowsOf("00001", all);
    EXPECT_EQ(first[0].text("titulus"), "dr.");
    EXPECT_EQ(first[0].text("anyja_neve"), "Nagy Mária");
    EXPECT_EQ(first[0].text("szul_hely"), "Budapest");
    EXPECT_EQ(first[3].num("jogviszony"), 2);  // the fund row carries nyjvsor
    // The address as it stands; the foreign postcode and country one blank even so.
    const fixture::Row& a = first[1];
    EXPECT_EQ(a.text("irsz"), "1011");
    EXPECT_EQ(a.text("helyseg"), "Budapest");
    EXPECT_EQ(a.text("kozternev"), "Fő");
    EXPECT_EQ(a.text("kozterjel"), "utca");
    EXPECT_EQ(a.text("hazszam"), "1.");
    EXPECT_EQ(a["kulfirsz"].str(), std::string(16, ' '));
    EXPECT_EQ(a.text("orszag"), "");
    EXPECT_EQ(a.text("epulet"), "");
}

// A citizenship field wider than the employee table's own three characters shows the rule on
// "MAGYAR" in any case, followed by further words or not.
TEST_F(InsurancePeriodRows, HungarianCitizenshipInAnyCaseIsHun) {
    tsv("dolgozo", kPeople);
    std::vector<xb::FieldDef> fields;
    {
        auto t = xb::Table::open(company("dolgozo.dbf"), {true, true});
        for (const auto& f : t->fields()) {
            xb::FieldDef d = f;
            if (d.name == "ALLAMPOLG") d.width = 20;
            fields.push_back(d);
        }
    }
    struct Case {
        const char *typed, *stored;
    };
    // Any other text is copied, into the row's three characters.
    const Case cases[] = {{"Magyar", "HUN"}, {"MAGYAR ÁLLAMPOLGÁR", "HUN"}, {"magyar", "HUN"},
                          {"HUN", "HUN"},    {"Magya", "Mag"},             {"Román", "Rom"},
                          {"", ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        std::filesystem::remove(company("dolgozo.dbf"));
        xb::Table::create(company("dolgozo.dbf"), fields);
        fixture::appendRecords(company("dolgozo.dbf"), {{{"torzsszam", xb::Value("00001")},
                                                         {"nev", xb::Value("Kovács Ödön")},
                                                         {"allampolg", xb::Value(k.typed)}}});
        const auto rows = rowsOf("00001", [](RowContext& c) {
            quorvel::appendBlankRow(c);
            quorvel::biztosit(c);
        });
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text("allampolg"), k.stored);
    }
}

// Contribution and earnings rows of employees who are neither pensioners nor of code "41".
// Minimum wage 200 000, the year 365 days; each employee below is one case.
TEST_F(InsurancePeriodRows, ContributionAndEarningsRows) {
    tsv("dolgozo",
        "TORZSSZAM\tNEV\tTAJ\tMHELY\tAMIN\tAMIN_NY\tNYJVSOR\tNYUGDIJAS\tBELEPES\tKILEPES\n"
        "00001\tReconciled bonus\t100000001\tM1\t2\t20\t2\tN\t20150101\t\n"
        "00002\tEarnings cut\t100000002\tM1\t1\t20\t1\tN\t20150101\t\n"
        "00003\tShortfall added\t100000003\tM1\t\t20\t1\tN\t20150101\t\n"
        "00004\tGYED March\t100000004\tM1\t\t20\t1\tN\t20150101\t\n"
        "00005\tGYES March April\t100000005\tM1\t\t20\t1\tN\t20150101\t\n"
        "00006\tGYED January\t100000006\tM1\t2\t20\t1\tN\t20150101\t\n"
        "00007\tEntry June\t100000007\tM1\t2\t20\t1\tN\t20220601\t\n"
        "00008\tNothing\t100000008\tM1\t2\t20\t1\tN\t20150101\t\n"
        "00009\tEntrepreneur\t100000009\tM1\t2\t21\t1\tN\t20150101\t\n"
        "00010\tBenefits all year\t100000010\tM1\t2\t20\t1\tN\t20221201\t\n"
        "00011\tEntry March\t100000011\tM1\t\t20\t1\tN\t20220305\t\n"
        "00012\tLeft October\t100000012\tM1\t\t20\t1\tN\t20150101\t20221020\n"
        "00013\tLeaves next year\t100000013\tM1\t\t20\t1\tN\t20150101\t20230115\n");
    tsv("ber",
        "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n"
        // 100 days of absence under code 11; code 22 does not count.
        "00001\t 1\t100\t100000\t\t\n"
        "00001\t 1\t200\t50000\t\t\n"
        "00001\t 2\t150\t0\t20220201\t20220511\n"
        "00001\t 3\t160\t0\t20220301\t20220305\n"
        "00001\t 2\t29E\t30000\t\t\n"
        "00001\t 5\t29E\t20000\t\t\n"
        "00002\t 1\t100\t200000\t\t\n"
        "00002\t 1\t200\t10000\t\t\n"
        "00002\t 2\t29E\t10000\t\t\n"
        "00002\t 3\t29E\t-10000\t\t\n"
        "00003\t 1\t100\t50000\t\t\n"
        "00003\t 1\t200\t20000\t\t\n"
        "00004\t 3\t205\t150000\t20220315\t20220414\n"
        "00004\t 1\t100\t150000\t\t\n"
        "00004\t 2\t100\t150000\t\t\n"
        // The month stored as "03" is March, and it sorts after " 4".
        "00005\t03\t210\t40000\t20220301\t20220331\n"
        "00005\t 4\t210\t40000\t20220401\t20220430\n"
        // Two GYED items of May: the first in the index decides, and it is 0.
        "00006\t 1\t205\t100000\t20220101\t20220131\n"
        "00006\t 5\t205\t0\t20220501\t20220515\n"
        "00006\t 5\t205\t50000\t20220516\t20220531\n"
        "00006\t 6\t100\t600000\t\t\n"
        "00007\t 3\t205\t50000\t20220301\t20220331\n"
        "00009\t 1\t100\t100000\t\t\n"
        "00010\t12\t205\t100000\t20221201\t20221231\n"
        "00010\t12\t29E\t5000\t\t\n"
        // A pay code jogcim lacks counts nowhere.
        "00011\t 4\t999\t70000\t20220401\t20220410\n");
    tsv("jar",
        "TORZSSZAM\tHONAP\tTB_MV_A\tTB_MV\tNYJ\n"
        "00001\t 1\t70000\t13000\t0\n"
        "00001\t 2\t50000\t9200\t0\n"
        "00002\t 1\t150000\t27750\t0\n"
        "00003\t 1\t100000\t18500\t0\n"
        "00004\t 1\t150000\t27750\t0\n"
        "00004\t 2\t150000\t27750\t0\n"
        "00006\t 6\t600000\t111000\t0\n"
        "00009\t 1\t100000\t18500\t0\n"
        "00010\t12\t100000\t0\t0\n");
    struct Case {
        const char* torzsszam;
        std::vector<std::string> rows;  // the type-9 rows in the order written
    };
    const Case cases[] = {
        // J 100 000, U 50 000, B 120 000: U becomes 20 000. Days: 120 000 / (200 000 × 12 / 365 ×
        // (365 - 100)) × 365 + 0.5 = 25.64, so 26 for class 2. 29E sums to 50 000: "02".
        {"00001", {"9 0101-1231 26 nyj 0/0/0/0 tbj 100000/20000/22200 02"}},
        // J 200 000, U 10 000, B 150 000: J 150 000, U 0; class 1 has no days; 29E sums to 0.
        {"00002", {"9 0101-1231 0 nyj 0/0/0/0 tbj 150000/0/27750 "}},
        // J 50 000, U 20 000, B 100 000: J 80 000; a blank class keeps the days of the period.
        {"00003", {"9 0101-1231 365 nyj 0/0/0/0 tbj 80000/20000/18500 "}},
        // The GYED item of 15 March to 14 April in month 3; the employment row ends the day
        // before it, and its earnings lose the benefit.
        {"00004",
         {"9 0315-0314 31 nyj 150000/0/0/0 tbj 150000/0/0 ", "9 0101-0314 73 nyj 0/0/0/0 tbj 150000/0/55500 "}},
        // GYES from March: the employment row ends on 28 February; no base, so the benefits
        // leave a negative amount.
        {"00005",
         {"9 0301-0331 31 nyj 40000/0/0/0 tbj 40000/0/0 ", "9 0401-0430 30 nyj 40000/0/0/0 tbj 40000/0/0 ",
          "9 0101-0228 59 nyj 0/0/0/0 tbj -80000/0/0 "}},
        // A benefit from 1 January: the day before is 31 December, so the end stays. May has no
        // row. Days: 500 000 / (200 000 × 12 / 365 × 365) × 365 + 0.5 = 76.54, so 77.
        {"00006",
         {"9 0101-0131 31 nyj 100000/0/0/0 tbj 100000/0/0 ", "9 0101-1231 77 nyj 0/0/0/0 tbj 500000/0/111000 "}},
        // Entry in June, a benefit in March: the end falls before the start and the days to 0.
        {"00007",
         {"9 0301-0331 31 nyj 50000/0/0/0 tbj 50000/0/0 ", "9 0601-0228 0 nyj 0/0/0/0 tbj -50000/0/0 "}},
        // No earnings at all: 0 + 0.5 rounds to 1 day.
        {"00008", {"9 0101-1231 1 nyj 0/0/0/0 tbj 0/0/0 "}},
        // Code "21": no days.
        {"00009", {"9 0101-1231 0 nyj 0/0/0/0 tbj 100000/0/18500 "}},
        // Benefits over the whole employment and no earnings left: the employment row is
        // deleted, the EKHO mark is on it all the same, the benefit row stays.
        {"00010",
         {"9 1201-1231 31 nyj 100000/0/0/0 tbj 100000/0/0 ", "9 1201-1130 0 nyj 0/0/0/0 tbj 0/0/0 02*"}},
        {"00011", {"9 0305-1231 302 nyj 0/0/0/0 tbj 0/0/0 "}},
        {"00012", {"9 0101-1020 293 nyj 0/0/0/0 tbj 0/0/0 "}},
        {"00013", {"9 0101-1231 365 nyj 0/0/0/0 tbj 0/0/0 "}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.torzsszam);
        const auto rows = rowsOf(k.torzsszam, [](RowContext& c) { quorvel::jarjov(c); });
        std::vector<std::string> got;
        for (const auto& r : rows) got.push_back(type9(r));
        EXPECT_EQ(got, k.rows);
        for (const auto& r : rows) {
            EXPECT_EQ(r.text("torzsszam"), k.torzsszam);
            EXPECT_EQ(r.num("jogviszony"), k.torzsszam == std::string("00001") ? 2 : 1);
        }
    }
}

// No minimum wage, or absence all through the period: the days are not reduced.
TEST_F(InsurancePeriodRows, ZeroDivisorKeepsTheDays) {
    tsv("dolgozo",
        "TORZSSZAM\tNEV\tTAJ\tAMIN\tAMIN_NY\tNYJVSOR\tNYUGDIJAS\tBELEPES\tKILEPES\n"
        "00001\tAbsent all year\t100000001\t2\t20\t1\tN\t20150101\t\n"
        "00002\tNo minimum wage\t100000002\t2\t20\t1\tN\t20150101\t\n");
    tsv("ber",
        "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n"
        "00001\t 1\t150\t0\t20220101\t20221231\n"
        "00001\t 1\t100\t10000\t\t\n"
        "00002\t 1\t100\t10000\t\t\n");
    tsv("jar", "TORZSSZAM\tHONAP\tTB_MV_A\tTB_MV\tNYJ\n00001\t 1\t10000\t0\t0\n00002\t 1\t10000\t0\t0\n");
    EXPECT_EQ(type9(rowsOf("00001", [](RowContext& c) { quorvel::jarjov(c); })[0]),
              "9 0101-1231 365 nyj 0/0/0/0 tbj 10000/0/0 ");
    tsv("kparam", "TARGYEV\tMINBER\n2022\t0\n");
    EXPECT_EQ(type9(rowsOf("00002", [](RowContext& c) { quorvel::jarjov(c); })[0]),
              "9 0101-1231 365 nyj 0/0/0/0 tbj 10000/0/0 ");
}

// One row per pension-liable item of an employee of code "41": 10 % of the amount, stored
// without decimals, paid in as deducted; no amount test, and an item without dates.
TEST_F(InsurancePeriodRows, PensionRowPerItem) {
    tsv("dolgozo",
        "TORZSSZAM\tNEV\tTAJ\tAMIN\tAMIN_NY\tNYJVSOR\tNYUGDIJAS\tBELEPES\n"
        "00041\tMegbízott\t100000041\t4\t41\t3\tN\t20150101\n");
    tsv("ber",
        "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n"
        "00041\t 1\t300\t12345\t20220105\t20220131\n"
        "00041\t 2\t300\t-1000\t\t\n"
        "00041\t 2\t205\t5000\t\t\n");
    const auto rows = rowsOf("00041", [](RowContext& c) {
        for (const auto& item : c.payroll.items)
            if (item.code.nyj == "I") quorvel::jarjov_m(c, item);
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(type9(rows[0]), "9 0105-0131 27 nyj 12345/0/1235/1235 tbj 0/0/0 ");
    EXPECT_EQ(type9(rows[1]), "9 0000-0000 1 nyj -1000/0/-100/-100 tbj 0/0/0 ");
    EXPECT_EQ(rows[0].num("jogviszony"), 3);
}

// Suspension rows: one per item whose pay code carries a contribution code, in the order of
// the items (pay code, then month); the days take the item's pay month; no work place.
TEST_F(InsurancePeriodRows, SuspensionRowsTakeThePayMonth) {
    tsv("dolgozo", "TORZSSZAM\tNEV\tTAJ\tMHELY\tNYJVSOR\n00001\tKovács Ödön\t123456789\tM1\t2\n");
    tsv("ber",
        "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n"
        "00001\t 5\t160\t0\t20220502\t20220520\n"
        "00001\t 4\t150\t0\t20220328\t20220402\n"
        "00001\t 2\t150\t0\t20220210\t20220211\n"
        "00001\t03\t150\t0\t\t\n"
        "00001\t 1\t170\t0\t20220110\t20220112\n"
        "00001\t 1\t100\t300000\t\t\n"
        "00001\t 1\t999\t0\t20220110\t20220112\n");
    const auto rows = rowsOf("00001", [](RowContext& c) { quorvel::tavollet(c); });
    std::vector<std::string> got;
    for (const auto& r : rows) {
        got.push_back(num(r, "sorszam") + " " + r.text("szun_jogc") + " " + r.text("szun_elso") + "-" +
                      r.text("szun_utol") + " " + num(r, "jogviszony"));
        EXPECT_EQ(r.text("mhely"), "");
        EXPECT_EQ(r.text("nev"), "Kovács Ödön");
        EXPECT_EQ(r.text("taj"), "123456789");
        EXPECT_EQ(r.text("adoszam"), "12345678242");
    }
    // " 2" and " 4" sort before "03"; the empty dates give day 00.
    const std::vector<std::string> want = {"10 11 0210-0211 2", "10 11 0428-0402 2", "10 11 0300-0300 2",
                                           "10 22 0502-0520 2"};
    EXPECT_EQ(got, want);
}

TEST_F(InsurancePeriodRows, WorkingTimeAndJobRows) {
    tsv("dolgozo",
        "TORZSSZAM\tNEV\tTAJ\tMHELY\tAMIN\tAMIN_NY\tKOTORA\tNYJVSOR\tBELEPES\tKILEPES\tFEOR\tMUNKAKOR\n"
        "00001\tA\t1\tM1\t1\t20\t4\t2\t20220315\t\t36110000\tkönyvelő\n"
        "00002\tB\t2\tM1\t5\t20\t8\t1\t20150101\t20221031\t9331\traktáros\n"
        "00003\tC\t3\tM1\t5\t20\t6\t1\t20150101\t\t9331\traktáros\n"
        "00004\tD\t4\tM1\t2\t20\t8\t1\t20150101\t\t9331\traktáros\n"
        "00005\tE\t5\tM1\t2\t20\t0\t1\t20150101\t\t9331\traktáros\n"
        "00006\tF\t6\tM1\t6\t20\t0\t1\t20150101\t20210630\t9331\traktáros\n"
        "00007\tG\t7\tM1\t1\t21\t8\t1\t20150101\t\t9331\traktáros\n");
    struct Case {
        const char* torzsszam;
        const char* row11;  // type, hours, from, to, relationship
        const char* row12;  // from, to, job code, title
    };
    const Case cases[] = {
        {"00001", "T 40 0315-1231 2", "0315-1231 3611 könyvelő"},
        {"00002", "T 40 0101-1031 1", "0101-1031 9331 raktáros"},
        {"00003", "R 30 0101-1231 1", "0101-1231 9331 raktáros"},
        {"00004", "R 39 0101-1231 1", "0101-1231 9331 raktáros"},
        {"00005", "R 1 0101-1231 1", "0101-1231 9331 raktáros"},
        // A leaving date of an earlier year lies outside the tax year.
        {"00006", "T 40 0101-1231 1", "0101-1231 9331 raktáros"},
        // Code "21": neither row.
        {"00007", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.torzsszam);
        const auto rows = rowsOf(k.torzsszam, [](RowContext& c) {
            quorvel::munido(c);
            quorvel::feor(c);
        });
        if (!*k.row11) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].num("sorszam"), 11);
        EXPECT_EQ(rows[0].text("m_ido_tip") + " " + num(rows[0], "heti_ora") + " " + rows[0].text("m_i_tol") + "-" +
                      rows[0].text("m_i_ig") + " " + num(rows[0], "jogviszony"),
                  k.row11);
        EXPECT_EQ(rows[1].num("sorszam"), 12);
        EXPECT_EQ(rows[1].text("m_k_tol") + "-" + rows[1].text("m_k_ig") + " " + rows[1].text("feor") + " " +
                      rows[1].text("munkakor"),
                  k.row12);
        EXPECT_EQ(rows[1].text("mhely"), "M1");
    }
    // The pensioner's rows: relationship 1 and the period he was asked for, whatever his dates;
    // an empty period gives four blanks.
    nyug_ig_k = xb::Date::fromYmd(2022, 3, 15);
    nyug_ig_v = xb::Date::fromYmd(2022, 6, 30);
    auto pensioner = [](RowContext& c) {
        quorvel::munidoNY(c);
        quorvel::feorNY(c);
    };
    auto rows = rowsOf("00002", pensioner);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("m_i_tol") + "-" + rows[0].text("m_i_ig") + " " + num(rows[0], "jogviszony"), "0315-0630 1");
    EXPECT_EQ(rows[1].text("m_k_tol") + "-" + rows[1].text("m_k_ig") + " " + num(rows[1], "jogviszony"), "0315-0630 1");
    nyug_ig_k = nyug_ig_v = xb::Date();
    rows = rowsOf("00001", pensioner);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["m_i_tol"].str(), "    ");
    EXPECT_EQ(rows[1]["m_k_ig"].str(), "    ");
    EXPECT_EQ(num(rows[0], "jogviszony"), "1");
    EXPECT_TRUE(rowsOf("00007", pensioner).empty());
}

TEST_F(InsurancePeriodRows, MainActivityExtraHoursEarlyRetirementAndRetirementRows) {
    tsv("dolgozo",
        "TORZSSZAM\tNEV\tTAJ\tMHELY\tAMIN_NY\tNYJVSOR\tNYUGDIJAS\tBELEPES\tKILEPES\n"
        "00001\tEntrepreneur\t1\tM1\t21\t2\tN\t20220510\t\n"
        "00002\tEmployee\t2\tM1\t20\t1\tN\t20150101\t\n"
        "00003\tPensioner\t3\tM1\t26\t1\tI\t20150101\t\n"
        "00004\tPensioner June\t4\tM1\t36\t1\tI\t20220615\t20221130\n"
        "00005\tMember\t5\tM1\t38\t1\tN\t20150101\t\n");
    tsv("dolgozo2",
        "TORZSSZAM\tORA\tKKMK\tKKKEZD\tKKVEG\n"
        "00001\t12\t12345\t0101\t1231\n"
        "00002\t0\t     \t0101\t1231\n");
    struct Case {
        const char* torzsszam;
        bool insured;
        const char* row15;  // from, to, code, name; empty: no row
    };
    const Case cases[] = {
        {"00001", true, "0510-1231 4711 Élelmiszer-kiskereskedelem"},
        {"00002", true, ""},
        // Without pension contribution a pensioner counts from April; a later start stays.
        {"00003", false, "0401-1231 4711 Élelmiszer-kiskereskedelem"},
        {"00004", false, "0615-1130 4711 Élelmiszer-kiskereskedelem"},
        {"00003", true, "0101-1231 4711 Élelmiszer-kiskereskedelem"},
        {"00005", true, "0101-1231 4711 Élelmiszer-kiskereskedelem"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.torzsszam);
        const auto rows = rowsOf(k.torzsszam, [&](RowContext& c) { quorvel::fotevek(c, k.insured); });
        if (!*k.row15) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].num("sorszam"), 15);
        EXPECT_EQ(rows[0].text("tev_kezd") + "-" + rows[0].text("tev_veg") + " " + rows[0].text("teaor") + " " +
                      rows[0].text("tevek"),
                  k.row15);
    }
    auto further = [](RowContext& c) {
        quorvel::eutobbl(c);
        quorvel::kedvmkor(c);
        quorvel::nyugdijas(c);
    };
    // Hours 12 and a job code; hours 0 and a blank code; no supplementary record; a pensioner.
    auto rows = rowsOf("00001", further);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].num("sorszam"), 16);
    EXPECT_EQ(rows[0].num("ora"), 12);
    EXPECT_EQ(rows[0].num("jogviszony"), 2);
    EXPECT_EQ(rows[1].num("sorszam"), 17);
    EXPECT_EQ(rows[1].text("kkmk") + " " + rows[1].text("kkkezd") + " " + rows[1].text("kkveg"), "12345 0101 1231");
    EXPECT_EQ(rows[1].text("nev"), "Entrepreneur");
    EXPECT_TRUE(rowsOf("00002", further).empty());
    rows = rowsOf("00003", further);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("sorszam"), 19);
    EXPECT_EQ(rows[0].num("tart3"), 0);
    EXPECT_EQ(rows[0].num("tart4"), 0);
    EXPECT_EQ(rows[0].text("mhely"), "M1");
}

TEST(InsurancePeriodAddress, KindOfPublicPlace) {
    struct Case {
        const char *utca, *kind;
    };
    const Case cases[] = {
        // "ut" inside the first word is met before the word "utca".
        {"Kossuth Lajos utca 5", "ut"},
        {"Ady Endre u 3", "u "},
        {"Rákóczi u. 12", "u."},
        {"Petőfi UTCA 2", "utca"},
        {"Fő tér 1", "tér"},
        {"Szent István TER", "ter"},
        {"Váci út 4", "út"},
        {"Arany János", "u."},
        {"", "u."},
        // A pattern from beyond the twentieth position is not looked for.
        {"Nagyboldogasszony a utca", "u."},
    };
    for (const Case& k : cases)
        EXPECT_EQ(quorvel::KTJEL(k.utca), std::string(k.kind)) << k.utca;
}

TEST(InsurancePeriodAddress, HouseNumber) {
    struct Case {
        const char *utca, *number;
    };
    const Case cases[] = {
        {"Fő utca 12/a", "12"},
        {"Kossuth utca 5", "5"},
        {"Rákóczi út", ""},
        {"", ""},
        {"7 Fő utca 9", "7"},
        {"Petőfi utca 1234567", "1234567"},
        // Digits that run up to the twentieth position, a full field's last digit included.
        {"Petőfi utca 123456789", "00"},
        {"Kossuth Lajos utca 5", "00"},
    };
    for (const Case& k : cases) EXPECT_EQ(quorvel::HAZSZ(k.utca), k.number) << k.utca;
}

TEST(InsurancePeriodDays, MonthDayTextsAndDateNumbers) {
    EXPECT_EQ(quorvel::monthDay(3, 15), "0315");
    EXPECT_EQ(quorvel::monthDay(12, 1), "1201");
    EXPECT_EQ(quorvel::monthDay(3, 0), "0300");
    EXPECT_EQ(quorvel::monthDay(xb::Date()), "0000");
    EXPECT_EQ(quorvel::monthDay(xb::Date::fromYmd(2022, 1, 9)), "0109");
    EXPECT_EQ(quorvel::monthDayDate("0228", 2022), xb::Date::fromYmd(2022, 2, 28));
    EXPECT_TRUE(quorvel::monthDayDate("0229", 2022).empty());
    EXPECT_TRUE(quorvel::monthDayDate("0000", 2022).empty());
    EXPECT_TRUE(quorvel::monthDayDate("    ", 2022).empty());
    EXPECT_EQ(quorvel::dateNumber(xb::Date::fromYmd(1935, 1, 1)), 19350101);
    EXPECT_EQ(quorvel::dateNumber(xb::Date()), 0);
}

// The employee's items in the order of ber's index, his results, and the pay code of each
// item (found or not); the next employee's are not taken.
TEST_F(InsurancePeriodRows, OneEmployeesPayrollReadIntoMemory) {
    tsv("dolgozo", "TORZSSZAM\tNEV\n00001\tA\n000011\tB\n");
    tsv("ber",
        "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n"
        "000011\t 1\t100\t1\t\t\n"
        "00001\t03\t205\t3\t20220301\t20220331\n"
        "00001\t 3\t205\t2\t\t\n"
        "00001\t 1\t999\t4\t\t\n"
        "00001\t 1\t100\t1\t\t\n");
    tsv("jar",
        "TORZSSZAM\tHONAP\tTB_MV_A\tTB_MV\tNYJ\n"
        "00001\t 1\t100\t18\t10\n"
        "000011\t 1\t7\t7\t7\n"
        "00001\t 3\t200\t37\t20\n");
    rowsOf("00001", [](RowContext& c) {
        const EmployeePayroll& p = c.payroll;
        EXPECT_EQ(xb::rtrim(p.torzsszam), "00001");
        std::vector<std::string> got;
        for (const auto& i : p.items)
            got.push_back(i.jogcim + "/" + i.honap + "/" + std::to_string(i.month) + "/" +
                          xb::alltrim(xb::str(i.osszeg, 10, 0)) + "/" + (i.code.found ? "found" : "missing"));
        const std::vector<std::string> want = {"100/ 1/1/1/found", "205/ 3/3/2/found", "205/03/3/3/found",
                                               "999/ 1/1/4/missing"};
        EXPECT_EQ(got, want);
        EXPECT_EQ(p.items[2].tol, xb::Date::fromYmd(2022, 3, 1));
        EXPECT_EQ(p.items[0].code.jarulek, 1);
        EXPECT_EQ(p.items[0].code.tbj, "I");
        ASSERT_EQ(p.results.size(), 2u);
        EXPECT_EQ(p.results[0].tb_mv_a + p.results[1].tb_mv_a, 300);
        EXPECT_EQ(p.results[0].tb_mv + p.results[1].tb_mv, 55);
        EXPECT_EQ(p.results[0].nyj + p.results[1].nyj, 30);
    });
}

// A full disk or an I/O error at any write of a builder: the builder stops with the message
// naming the employee, the rows written before it are whole, and no field of his went into
// another row.
TEST_F(InsurancePeriodRows, AnAppendThatFailsNamesTheEmployee) {
    tsv("dolgozo",
        "TORZSSZAM\tNEV\tTAJ\tMHELY\tAMIN\tAMIN_NY\tNYJVSOR\tNYUGDIJAS\tBELEPES\tIRSZ\n"
        "00001\tElső\t100000001\tM1\t2\t20\t1\tN\t20150101\t1011\n"
        "00002\tMásodik\t100000002\tM2\t2\t20\t1\tN\t20150101\t7621\n");
    tsv("ber",
        "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n"
        "00002\t 1\t205\t100000\t20220101\t20220131\n"
        "00002\t 2\t205\t100000\t20220201\t20220228\n");
    for (auto fault : {xb::os::FaultFileSystem::Fault::DiskFull, xb::os::FaultFileSystem::Fault::IoError}) {
        bool anyFailed = false;
        for (uint64_t at = 1;; ++at) {
            SCOPED_TRACE(at);
            fixture::makeTable(company("nye11.dbf"), "nye11");
            bool failed = false;
            // Installed before nye11 opens, so that its writes go through it; armed only for
            // the second employee.
            xb::os::FaultFileSystem faulty;
            xb::os::setFileSystem(&faulty);
            {
                quorvel::DefaultDirectory inCompany(quorvel::memText("path"));
                OpenTable kparam = quorvel::openTable("kparam", {.direct = true});
                OpenTable dolgozo = quorvel::openTable("dolgozo", {.indexes = {"dolgozo"}});
                OpenTable dolgozo2 = quorvel::openTable("dolgozo2", {.indexes = {"dolgozo2"}});
                OpenTable jogcim = quorvel::openTable("jogcim", {.indexes = {"jogcim"}});
                OpenTable ber = quorvel::openTable("ber", {.indexes = {"ber"}});
                OpenTable jar = quorvel::openTable("jar", {.indexes = {"jar"}});
                OpenTable nye11 = quorvel::openTable("nye11", {.exclusive = true, .noIndexes = true});
                quorvel::PeriodPayCodes codes(jogcim);
                EmployeePayroll pay;
                dolgozo->goTop();
                ASSERT_TRUE(quorvel::readEmployeePayroll(ber, jar, codes, dolgozo.text("torzsszam"), pay));
                RowContext first{nye11, dolgozo, dolgozo2, kparam, header, pay};
                quorvel::lakcim(first);
                quorvel::jogviszo(first);
                dolgozo->skip();
                ASSERT_TRUE(quorvel::readEmployeePayroll(ber, jar, codes, dolgozo.text("torzsszam"), pay));
                RowContext second{nye11, dolgozo, dolgozo2, kparam, header, pay};
                faulty.arm(at, fault);
                try {
                    quorvel::appendBlankRow(second);
                    quorvel::biztosit(second);
                    quorvel::lakcim(second);
                    quorvel::jarjov(second);
                } catch (const xb::Error& e) {
                    failed = true;
                    EXPECT_EQ(e.message().rfind("A BIKE sorok írása nem sikerült: 00002;", 0), 0u) << e.message();
                }
                EXPECT_EQ(failed, faulty.faulted());
                faulty.disarm();
                try {
                    nye11.close();
                } catch (const std::exception&) {
                }
            }
            xb::os::setFileSystem(nullptr);
            const auto rows = fixture::readTable(company("nye11.dbf"));
            // The first employee's rows are whole.
            ASSERT_GE(rows.size(), 2u);
            EXPECT_EQ(rows[0].text("torzsszam") + rows[0].text("irsz") + num(rows[0], "sorszam"), "0000110115");
            EXPECT_EQ(rows[1].text("torzsszam") + rows[1].text("alk_min") + num(rows[1], "sorszam"), "00001207");
            // Every later row is the second employee's, or blank where its write was lost.
            for (size_t i = 2; i < rows.size(); ++i) {
                const std::string t = rows[i].text("torzsszam");
                EXPECT_TRUE(t == "00002" || (t.empty() && rows[i].text("nev").empty())) << i;
            }
            anyFailed = anyFailed || failed;
            if (!failed) {
                // Past the last write: every row is there.
                EXPECT_EQ(rows.size(), 7u);
                break;
            }
        }
        EXPECT_TRUE(anyFailed);
    }
}

}  // namespace

namespace {

// Another workstation's store holds the file lock of jar: after the bounded wait nothing is
// read, and once it is done the employee's payroll reads whole.
TEST_F(InsurancePeriodRows, AStoreInProgressLeavesThePayrollUnread) {
    tsv("dolgozo", "TORZSSZAM\tNEV\n00001\tA\n");
    tsv("ber", "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tTOL\tIG\n00001\t 1\t100\t1000\t\t\n");
    tsv("jar", "TORZSSZAM\tHONAP\tTB_MV_A\tTB_MV\tNYJ\n00001\t 1\t1000\t185\t100\n");
    quorvel::DefaultDirectory inCompany(quorvel::memText("path"));
    OpenTable jogcim = quorvel::openTable("jogcim", {.indexes = {"jogcim"}});
    OpenTable ber = quorvel::openTable("ber", {.indexes = {"ber"}});
    OpenTable jar = quorvel::openTable("jar", {.indexes = {"jar"}});
    quorvel::PeriodPayCodes codes(jogcim);
    EmployeePayroll pay;
    {
        screens_test::Peer peer(fixture::lockingFile(company("jar.dbf")));
        ASSERT_EQ(peer.receive(), '.');
        term.timeout(10);  // FIL_LOCK's pauses
        EXPECT_FALSE(quorvel::readEmployeePayroll(ber, jar, codes, xb::padr("00001", 11), pay));
        EXPECT_TRUE(pay.items.empty());
        EXPECT_TRUE(pay.results.empty());
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
    ASSERT_TRUE(quorvel::readEmployeePayroll(ber, jar, codes, xb::padr("00001", 11), pay));
    EXPECT_EQ(pay.items.size(), 1u);
    ASSERT_EQ(pay.results.size(), 1u);
    EXPECT_EQ(pay.results[0].tb_mv, 185);
    // The locks were released: another workstation takes them at once.
    screens_test::Peer after(fixture::lockingFile(company("ber.dbf")));
    EXPECT_EQ(after.receive(), '.');
    after.send();
    EXPECT_EQ(after.finish(), 0);
}

}  // namespace
