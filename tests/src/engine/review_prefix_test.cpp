// Codes of the employee record compared as the system compares them: a value matches a code
// when it begins with it ("200" is "20"), a value shorter than the code never does ("9" is
// not "99"). Each row is one whole run of a wage of 50000 in March.
#include <gtest/gtest.h>

#include <string>

#include "src/engine/engine.h"
#include "src/engine/memory_inputs.h"

using namespace quorvel;

namespace {

struct PrefixRun {
    MemoryInputs in;
    RunKey key{"00000000001", " 3", xb::Date::fromYmd(2022, 4, 5)};
    JarEredmeny r;

    PrefixRun(const std::string& amin_ny, const std::string& adoazon) {
        CompanyParams& k = in.company;
        k.targyev = "2022";
        k.minber = 200000;
        k.TB_mv = 0.185;
        k.SzocHozAdo = 0.13;
        k.tbj2 = 8400;
        k.AK_25_max = 433700;
        EmployeeData& d = in.employee;
        d.torzsszam = key.wtorzs;
        d.amin = "1";
        d.amin_ny = amin_ny;
        d.adoazon = adoazon;
        d.nyugdijas = "N";
        d.TB_mv = "I";
        d.belepes = xb::Date::fromYmd(2015, 1, 1);
        PayCode& pc = in.addCode("100");
        pc.tipus = '1';
        pc.szja = 'I';
        pc.kifiz = 'I';
        pc.TB_MV = 'I';
        pc.szochoz = 'I';
        PayItem it;
        it.torzsszam = key.wtorzs;
        it.honap = " 3";
        it.kida = key.wkida;
        it.jogcim = "100";
        it.osszeg = 50000;
        it.szjaalap = 50000;
        in.workItems.push_back(it);
        // An earlier result of the year, taxed at nothing: the cumulative mode catches it up.
        JarRecord j;
        j.torzsszam = key.wtorzs;
        j.honap = " 2";
        j.kida = xb::Date::fromYmd(2022, 3, 5);
        j.szjaalap = 100000;
        j.tb_mv_a = 100000;
        j.szochozalp = 100000;
        in.jarRecords.push_back(j);
        CollectingNotices notices;
        JARadki(r, in, notices, key);
    }
};

TEST(EngineCodePrefix, InsuranceCodeOfTheFloorAndOfTheHealthServiceGroup) {
    struct Row {
        const char* amin_ny;
        double shortfall;    // the floor 60000 less the base 50000, or no floor
        double healthServ;   // "15" to "17": the month's amount (no allowance after 48 months)
        double socialTax;    // not computed for the health-service group
    };
    const Row rows[] = {
        {"20", 10000, 0, 7800},   // raised to the floor 60000
        {"200", 10000, 0, 7800},  // begins with "20"
        {"2", 0, 0, 6500},        // shorter than "20": no floor
        {"21", 0, 0, 6500},
        {"", 0, 0, 6500},
        {"150", 0, 8400, 0},      // begins with "15"
        {"1", 0, 0, 6500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.amin_ny);
        PrefixRun run(row.amin_ny, "");
        EXPECT_DOUBLE_EQ(run.r.valos_tb_mv_a_kieg, row.shortfall);
        EXPECT_DOUBLE_EQ(run.r.weuszolgjar, row.healthServ);
        EXPECT_DOUBLE_EQ(run.r.weuszolgkedv, 0);
        EXPECT_DOUBLE_EQ(run.r.wSzocHozAdo, row.socialTax);
    }
}

TEST(EngineCodePrefix, CumulativeModeByTheBeginningOfTheTaxMode) {
    // Cumulative: (100000 + 50000) x 0.15 - 0 = 22500; otherwise the payment's 50000 x 0.15.
    const std::pair<const char*, double> rows[] = {
        {"99", 22500}, {"991", 22500}, {"9", 7500}, {"", 7500}, {"3", 7500},
    };
    for (const auto& [adoazon, advance] : rows) {
        SCOPED_TRACE(adoazon);
        PrefixRun run("20", adoazon);
        EXPECT_DOUBLE_EQ(run.r.szjaelo, advance);
    }
}

}  // namespace
