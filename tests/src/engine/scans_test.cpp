// The scans read only the employee's records through the index, and must count exactly what
// one pass over the whole table under the scan's condition counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "src/engine/engine.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/table_inputs.h"
#include "tests/support/fixture_install.h"
#include "tests/support/temp_dir.h"

using namespace quorvel;

namespace {

struct Minstd {
    uint64_t s = 20220601;
    uint32_t next() { return static_cast<uint32_t>(s = s * 48271 % 2147483647); }
    int upTo(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

std::string number(int n) {
    std::string s = std::to_string(n);
    return std::string(11 - s.size(), '0') + s;
}

xb::Date dayOf2022(int n) { return xb::Date::fromYmd(2022, 1, 1) + n; }

// The fields of the current record, as the reference pass reads them.
struct Rec {
    bool deleted;
    std::string torzsszam, honap;
    xb::Date kida;
    double ak_25, szjaalap, szja, linado, nyjalap, ebjalap, szochozalp, tb_mv_a, TB_A_KIEG, euszolgjar;
};

// The inputs over the selected table, lent to a run as its `which`; the table stays open.
TableInputs inputsOver(xb::WorkAreas& wa, OpenTable PayrollRun::*which, const EmployeeData& d) {
    PayrollRun run;
    run.*which = OpenTable(wa, wa.selected());
    TableInputs in(run, nullptr, d, CompanyParams{});
    (run.*which).release();
    return in;
}

class JarScans : public ::testing::Test {
protected:
    void SetUp() override {
        xb::os::setWorkingDirectory(dir.path());
        fixture::makeTable(dir.path() + "/jar.dbf", "jar");
        wa.install();
        wa.select(1);
        ASSERT_TRUE(wa.use("jar", {.exclusive = 1, .alias = {}, .readOnly = false}));
        xb::Table& t = wa.current();
        Minstd rnd;
        // 60 employees, a few records each, in no order: payments of the year, a
        // brought-in record (blank month, empty date) for some, deleted records among them.
        for (int i = 0; i < 900; ++i) {
            ASSERT_TRUE(t.appendBlank());
            int emp = 1 + rnd.upTo(60);
            bool broughtIn = rnd.upTo(20) == 0;
            int month = 1 + rnd.upTo(12);
            t.put("torzsszam", xb::Value(number(emp)));
            t.put("honap", xb::Value(broughtIn ? std::string("  ") : monthText(month)));
            t.put("kida", broughtIn ? xb::Value(xb::Date()) : xb::Value(dayOf2022(rnd.upTo(380))));
            for (const char* f : {"ak_25", "szjaalap", "szja", "linado", "nyjalap", "ebjalap",
                                  "szochozalp", "tb_mv_a", "tb_a_kieg", "euszolgjar"})
                t.put(f, xb::Value(static_cast<double>(rnd.upTo(500000))));
            if (rnd.upTo(7) == 0) t.deleteRecord();
        }
        wa.indexOn("torzsszam + honap + dtoc(kida)", "jard");
    }
    void TearDown() override {
        wa.closeAll();
        xb::setDataContext(nullptr);
    }

    std::vector<Rec> everyRecord() {
        std::vector<Rec> all;
        xb::Table& t = wa.current();
        int saved = t.order();
        t.setOrder(0);
        for (t.goTop(); !t.eof(); t.skip(1)) {
            Rec r{t.deleted(), t.get("torzsszam").str(), t.get("honap").str(), t.get("kida").date(),
                  t.get("ak_25").num(), t.get("szjaalap").num(), t.get("szja").num(),
                  t.get("linado").num(), t.get("nyjalap").num(), t.get("ebjalap").num(),
                  t.get("szochozalp").num(), t.get("tb_mv_a").num(), t.get("tb_a_kieg").num(),
                  t.get("euszolgjar").num()};
            all.push_back(r);
        }
        t.setOrder(saved);
        return all;
    }

    fixture::TempDir dir{"qrvscan"};
    xb::WorkAreas wa;
};

TEST_F(JarScans, EveryScanCountsWhatAFullPassCounts) {
    std::vector<Rec> all = everyRecord();
    Minstd rnd;
    rnd.s = 77;
    for (int round = 0; round < 120; ++round) {
        int emp = 1 + rnd.upTo(62);  // two numbers without records
        ScanKey k{number(emp), monthText(1 + rnd.upTo(12)), dayOf2022(rnd.upTo(380)),
                  rnd.upTo(4) == 0 ? xb::Date() : dayOf2022(rnd.upTo(300))};
        if (round % 10 == 0) k.wkida = xb::Date();  // the brought-in record's own key
        SCOPED_TRACE(k.wtorzs + " " + k.who);

        EmployeeData d;
        d.torzsszam = k.wtorzs;
        TableInputs in = inputsOver(wa, &PayrollRun::jar, d);
        const std::vector<JarRecord>& res = in.results();

        // The reference: one pass over every record, the conditions as the scans state them.
        double j2 = 0, heu = 0, tbm = 0, szm = 0, t7 = 0;
        MonthBases month;
        CumulativeSums j5;
        MemberBases t14;
        size_t own = 0;
        for (const Rec& r : all) {
            if (r.deleted || r.torzsszam != k.wtorzs) continue;
            ++own;
            if (r.honap == k.who && r.kida != k.wkida) {
                j2 += r.ak_25;
                heu += r.euszolgjar;
                tbm += r.tb_mv_a + r.TB_A_KIEG;
                szm += r.szochozalp;
                month.nyjalap += r.nyjalap;
                month.ebjalap += r.ebjalap;
                month.szochozalp += r.szochozalp;
            }
            if (r.kida != k.wkida) {
                j5.gszjaalap += r.szjaalap;
                j5.gszja += r.szja;
                j5.glinado += r.linado;
            }
            if (r.kida < k.wkida && r.kida >= k.belepes) {
                t14.TG_nyjalap += r.nyjalap;
                t14.TG_ebjalap += r.ebjalap;
                t14.TG_szochozalap += r.szochozalp;
                t14.TG_tb_mv_a += r.tb_mv_a;
                if (val(r.honap) == val(k.who)) t7 += r.tb_mv_a;
            }
        }
        EXPECT_EQ(res.size(), own);
        EXPECT_EQ(scanJ2(res, k), j2);
        EXPECT_EQ(scanHeuszolgjar(res, k), heu);
        EXPECT_EQ(scanMonthTbBases(res, k), tbm);
        EXPECT_EQ(scanMonthSzocHozAlap(res, k), szm);
        MonthBases sm = scanMonthMemberBases(res, k);
        EXPECT_EQ(sm.nyjalap, month.nyjalap);
        EXPECT_EQ(sm.ebjalap, month.ebjalap);
        EXPECT_EQ(sm.szochozalp, month.szochozalp);
        CumulativeSums s5 = scanJ5(res, k);
        EXPECT_EQ(s5.gszjaalap, j5.gszjaalap);
        EXPECT_EQ(s5.gszja, j5.gszja);
        EXPECT_EQ(s5.glinado, j5.glinado);
        MemberBases s14 = scanT1T4(res, k);
        EXPECT_EQ(s14.TG_nyjalap, t14.TG_nyjalap);
        EXPECT_EQ(s14.TG_ebjalap, t14.TG_ebjalap);
        EXPECT_EQ(s14.TG_szochozalap, t14.TG_szochozalap);
        EXPECT_EQ(s14.TG_tb_mv_a, t14.TG_tb_mv_a);
        EXPECT_EQ(scanT7(res, k), t7);
    }
}

TEST_F(JarScans, ReadsOnlyTheEmployeesRecordsAndLeavesTheOrder) {
    xb::Table& t = wa.current();
    ASSERT_EQ(t.order(), 1);
    EmployeeData d;
    d.torzsszam = number(5);
    TableInputs in = inputsOver(wa, &PayrollRun::jar, d);
    int visited = 0;
    forEmployeeRecords(t, d.torzsszam, [&] { ++visited; });
    size_t own = 0;
    for (const Rec& r : everyRecord())
        if (!r.deleted && r.torzsszam == d.torzsszam) ++own;
    EXPECT_EQ(static_cast<size_t>(visited), own);
    EXPECT_EQ(in.results().size(), own);
    EXPECT_EQ(t.order(), 1);
}

// The brought-in family allowance through `hozcsjk`'s own index (personnel number and the
// month as STR(honap, 2)): every record of the employee and month, the month compared as a
// number, deleted ones left out.
TEST(BroughtInScan, ThroughTheIndexMatchesAFullPass) {
    fixture::TempDir dir{"qrvscan"};
    xb::os::setWorkingDirectory(dir.path());
    fixture::makeTable(dir.path() + "/hozcsjk.dbf", "hozcsjk");
    xb::WorkAreas wa;
    wa.install();
    wa.select(1);
    ASSERT_TRUE(wa.use("hozcsjk", {.exclusive = 1, .alias = {}, .readOnly = false}));
    xb::Table& t = wa.current();
    Minstd rnd;
    struct Ref {
        bool del;
        std::string torzs;
        int honap;
        double jalap, erv;
    };
    std::vector<Ref> refs;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(t.appendBlank());
        Ref r{rnd.upTo(6) == 0, number(1 + rnd.upTo(8)), 1 + rnd.upTo(12),
              static_cast<double>(rnd.upTo(900000)), static_cast<double>(rnd.upTo(90000))};
        t.put("torzsszam", xb::Value(r.torzs));
        t.put("honap", xb::Value(static_cast<double>(r.honap)));
        t.put("jalap", xb::Value(r.jalap));
        t.put("erv", xb::Value(r.erv));
        if (r.del) t.deleteRecord();
        refs.push_back(r);
    }
    wa.indexOn("torzsszam+str(honap,2)", "hozcsjk");
    for (int emp = 1; emp <= 9; ++emp)
        for (int m = 1; m <= 12; ++m) {
            ScanKey k{number(emp), monthText(m), xb::Date::fromYmd(2022, 3, 10), xb::Date()};
            EmployeeData d;
            d.torzsszam = k.wtorzs;
            TableInputs in = inputsOver(wa, &PayrollRun::hozcsjk, d);
            BroughtIn want;
            for (const Ref& r : refs) {
                if (r.del || r.torzs != k.wtorzs || r.honap != m) continue;
                want.hcsjk_alap += r.jalap;
                want.hcsjk_erv += r.erv;
            }
            BroughtIn got = scanJ3(in.hozcsjk(), k);
            EXPECT_EQ(got.hcsjk_alap, want.hcsjk_alap) << emp << " " << m;
            EXPECT_EQ(got.hcsjk_erv, want.hcsjk_erv) << emp << " " << m;
        }
    wa.closeAll();
    xb::setDataContext(nullptr);
}

// The work file's scans take the payment's own items (its month and payment date), whatever
// other months the payment date carries; a work file of two employees with deleted items
// gives the same through its index as a full pass.
TEST(WorkFileScans, PaymentItemsThroughTheIndexMatchAFullPass) {
    fixture::TempDir dir{"qrvscan"};
    xb::os::setWorkingDirectory(dir.path());
    fixture::makeTable(dir.path() + "/kisber1.dbf", "kisber");
    xb::WorkAreas wa;
    wa.install();
    wa.select(1);
    ASSERT_TRUE(wa.use("kisber1", {.exclusive = 1, .alias = {}, .readOnly = false}));
    xb::Table& t = wa.current();
    Minstd rnd;
    const char* codes[] = {"100", "14E", "14F", "1TG", "155", "602", "180", "300"};
    struct Ref {
        bool del;
        std::string torzs, honap, jogcim;
        xb::Date kida;
        double osszeg, linado, forrado;
    };
    std::vector<Ref> refs;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(t.appendBlank());
        Ref r{rnd.upTo(6) == 0, number(1 + rnd.upTo(2)), monthText(2 + rnd.upTo(2)), codes[rnd.upTo(8)],
              xb::Date::fromYmd(2022, 3, 1 + rnd.upTo(3) * 5), static_cast<double>(rnd.upTo(90000)),
              static_cast<double>(rnd.upTo(9000)), static_cast<double>(rnd.upTo(900))};
        t.put("torzsszam", xb::Value(r.torzs));
        t.put("honap", xb::Value(r.honap));
        t.put("jogcim", xb::Value(r.jogcim));
        t.put("kida", xb::Value(r.kida));
        t.put("osszeg", xb::Value(r.osszeg));
        t.put("linado", xb::Value(r.linado));
        t.put("forrado", xb::Value(r.forrado));
        if (r.del) t.deleteRecord();
        refs.push_back(r);
    }
    wa.indexOn("torzsszam + honap + dtoc(kida)", "kberd1");
    for (int emp = 1; emp <= 2; ++emp)
        for (int m = 2; m <= 3; ++m)
            for (int day = 1; day <= 11; day += 5) {
                ScanKey k{number(emp), monthText(m), xb::Date::fromYmd(2022, 3, day), xb::Date()};
                EmployeeData d;
                d.torzsszam = k.wtorzs;
                TableInputs in = inputsOver(wa, &PayrollRun::work, d);
                double lin = 0, forr = 0, e1 = 0, t5 = 0, j4 = 0;
                for (const Ref& r : refs) {
                    if (r.del || r.torzs != k.wtorzs || r.honap != k.who || r.kida != k.wkida) continue;
                    lin += r.linado;
                    forr += r.forrado;
                    if (r.jogcim == "14E" || r.jogcim == "14F") e1 += r.osszeg;
                    if (r.jogcim == "1TG" || r.jogcim == "155" || r.jogcim == "180") t5 += r.osszeg;
                    if (r.jogcim == "602") j4 += r.osszeg;
                }
                PercentTaxes pt = scanJ1(in.items(), k);
                EXPECT_EQ(pt.TH_linado, lin);
                EXPECT_EQ(pt.TH_forrado, forr);
                EXPECT_EQ(scanE1(in.items(), k), e1);
                EXPECT_EQ(scanT5(in.items(), k), t5);
                EXPECT_EQ(scanJ4(in.items(), k), j4);
            }
    wa.closeAll();
    xb::setDataContext(nullptr);
}

}  // namespace
