// Routing and contributions over the variants their rules single out: one payment of 100000
// whose code enters every base, varied by the employee's switches and the company's set-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/engine/engine.h"
#include "src/engine/memory_inputs.h"

using namespace quorvel;

namespace {

xb::Date ymd(int y, int m, int d) { return xb::Date::fromYmd(y, m, d); }

// The month is two characters padded with a blank, and the payment on 5 May falls in the month
// after the one paid for. base() copies these three values into its item, so the item belongs to
// this run.
const RunKey kKey{"00000000001", " 4", ymd(2022, 5, 5)};

// Builds the starting inputs fresh on each call, so a test can change its copy without touching
// another's. The three parts have to agree: the item carries the run's employee, month and payment
// date, and its jogcim names the code added just before it.
MemoryInputs base() {
    MemoryInputs in;
    CompanyParams& k = in.company;
    k.minber = 200000;
    // These four old rates stay above 0 on purpose: a contribution of 0 in the results then comes
    // from the rules and not from a missing rate.
    k.nyj = 0.1;
    k.ebj = 0.04;
    k.ebj2 = 0.03;
    k.mvj = 0.015;
    k.TB_mv = 0.185;
    k.SzocHozAdo = 0.13;
    k.szak = 0.01;
    // With the rate 0.01 the fee on 100000 is 1000, well under this maximum, so only the case that
    // sets the maximum to 0 is affected by it.
    k.szakmax = 5000;
    k.tbj2 = 8400;
    EmployeeData& d = in.employee;
    d.torzsszam = kKey.wtorzs;
    d.amin = "1";
    d.amin_ny = "20";
    d.nyugdijas = "N";
    d.TB_mv = "I";
    d.nyj = d.EBJ = d.EBJ2 = d.mvj = d.szak = "I";
    // Lies before the payment date of the run, which the pension base depends on; one case moves
    // it past that date to lose the base.
    d.belepes = ymd(2015, 1, 1);
    d.szabi = 25;
    // The sick-leave case is measured against this number: 18 days taken against 15 leave 3 over.
    d.bszabi = 15;
    PayCode& pc = in.addCode("100");
    pc.tipus = '1';
    pc.szja = pc.kifiz = pc.TB_MV = pc.szochoz = pc.nyj = pc.ebj = pc.mvj = pc.szak = 'I';
    PayItem it;
    it.torzsszam = kKey.wtorzs;
    it.honap = kKey.who;
    it.kida = kKey.wkida;
    it.jogcim = "100";
    it.osszeg = 100000;
    it.szjaalap = 100000;
    it.tol = ymd(2022, 4, 1);
    it.ig = ymd(2022, 4, 30);
    in.workItems.push_back(it);
    return in;
}

// One variant: change edits a fresh base() before the run, check reads the result and the notices
// after it. The text in what is also the trace shown on a failure, and the loop below reads its
// beginning.
struct Case {
    const char* what;
    std::function<void(MemoryInputs&)> change;
    std::function<void(const JarEredmeny&, const CollectingNotices&)> check;
};

TEST(Contributions, Variants) {
    const Case cases[] = {
        // The separate pension, health and labour-market contributions were merged into the
        // single social-security one: with every switch on and the old rates they charge nothing.
        {"every base; floor 60000 below the base",
         [](MemoryInputs&) {},
         [](const JarEredmeny& r, const CollectingNotices& n) {
             EXPECT_EQ(r.wszak, 1000);
             EXPECT_EQ(r.wnyjalap, 100000);
             EXPECT_EQ(r.webjalap, 100000);
             EXPECT_EQ(r.wmvjalap, 100000);
             EXPECT_EQ(r.wnyj, 0);
             EXPECT_EQ(r.webj, 0);
             EXPECT_EQ(r.webj2, 0);
             EXPECT_EQ(r.wmvj, 0);
             // 100000 x 0.185 = 18500, and the tax below is 100000 x 0.13 = 13000. The latter is
             // absent from the deductions in wkif.
             EXPECT_EQ(r.wTB_mv, 18500);
             EXPECT_EQ(r.wSzocHozAdo, 13000);
             // 100000 - tax (100000 - 1000) x 0.15 = 14850 - union fee 1000 - 18500
             EXPECT_EQ(r.wkif, 65650);
             // An ordinary payment must raise no notice at all.
             EXPECT_TRUE(n.texts.empty());
         }},
        {"a private fund's rate beside the pension rate: still nothing",
         [](MemoryInputs& in) { in.company.mnyp = 0.015; },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.wnyj, 0);
             EXPECT_EQ(r.wkif, 65650);
         }},
        {"the contribution at the rate nyj_10 is charged as before",
         [](MemoryInputs& in) {
             in.company.nyj_10 = 0.1;
             // base() adds the single code 100, so the first entry of the table is the code of the
             // payment. Both the company's rate and this flag are set for the charge.
             in.codes.begin()->second.nyj_10 = 'I';
         },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.wnyj_10, 10000);
             EXPECT_EQ(r.wnyj, 0);
             EXPECT_EQ(r.wTB_mv, 18500);
             // The 65650 of the first case less the 10000 charged here; the tax and the other
             // deductions do not move.
             EXPECT_EQ(r.wkif, 55650);
         }},
        {"union-fee maximum 0: no union fee",
         [](MemoryInputs& in) { in.company.szakmax = 0; },
         [](const JarEredmeny& r, const CollectingNotices&) { EXPECT_EQ(r.wszak, 0); }},
        {"not a union member: no union-fee base",
         [](MemoryInputs& in) { in.employee.szak = "N"; },
         [](const JarEredmeny& r, const CollectingNotices&) { EXPECT_EQ(r.wszakalap, 0); }},
        {"not liable to the pension contribution",
         [](MemoryInputs& in) { in.employee.nyj = "N"; },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.wnyjalap, 100000);
             EXPECT_EQ(r.wnyj, 0);
         }},
        {"payment date before the entry: no pension base, the others stay",
         [](MemoryInputs& in) { in.employee.belepes = ymd(2022, 6, 1); },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.wnyjalap, 0);
             EXPECT_EQ(r.webjalap, 100000);
         }},
        {"pensioner: no social contribution tax base, no floor",
         [](MemoryInputs& in) { in.employee.nyugdijas = "I"; },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.wSzocHozAlap, 0);
             EXPECT_EQ(r.wSzocHozAdo, 0);
             EXPECT_EQ(r.valos_tb_mv_a_kieg, 0);
         }},
        {"class 5: social contribution tax 0",
         [](MemoryInputs& in) { in.employee.amin = "5"; },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.wSzocHozAlap, 0);
             EXPECT_EQ(r.wSzocHozAdo, 0);
             EXPECT_EQ(r.wkivaalap, 0);
         }},
        {"code 46 without social security: social contribution tax 0",
         [](MemoryInputs& in) {
             in.employee.amin_ny = "46";
             in.employee.TB_mv = "N";
         },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.wSzocHozAlap, 0);
             EXPECT_EQ(r.wSzocHozAdo, 0);
             EXPECT_EQ(r.wTB_mv, 0);
         }},
        {"health-service switch of an employee with code 20: the whole monthly amount, no tax",
         [](MemoryInputs& in) { in.employee.euszolg = "I"; },
         [](const JarEredmeny& r, const CollectingNotices&) {
             EXPECT_EQ(r.weuszolgjar, 8400);
             EXPECT_EQ(r.wSzocHozAdo, 0);  // left as it was
         }},
        {"code 16 with the switch off: no health-service contribution",
         [](MemoryInputs& in) {
             in.employee.amin_ny = "16";
             in.employee.euszolg = "N";
         },
         [](const JarEredmeny& r, const CollectingNotices&) { EXPECT_EQ(r.weuszolgjar, 0); }},
        {"a health-service contribution in another payment of the month: this one adds none",
         [](MemoryInputs& in) {
             // The record below shares the employee and the month with the run but has another
             // payment date, 20 April, so it stands for an earlier payment that already bore the
             // 8400.
             in.employee.amin_ny = "15";
             JarRecord j;
             j.torzsszam = kKey.wtorzs;
             j.honap = kKey.who;
             j.kida = ymd(2022, 4, 20);
             j.euszolgjar = 8400;
             in.jarRecords.push_back(j);
         },
         [](const JarEredmeny& r, const CollectingNotices&) { EXPECT_EQ(r.weuszolgjar, 0); }},
        {"KIVA company: the base moves to the small-business tax base",
         [](MemoryInputs& in) { in.company.KIVA = "I"; },
         [](const JarEredmeny& r, const CollectingNotices&) {
             // The full 100000 appears here while the social contribution base drops to 0, so the
             // amount is never taxed under both.
             EXPECT_EQ(r.wkivaalap, 100000);
             EXPECT_EQ(r.wkiva_kedv_al_max, 100000);
             EXPECT_EQ(r.wSzocHozAlap, 0);
             EXPECT_EQ(r.wSzocHozAdo, 0);
         }},
        {"sick-leave days over the second entitlement",
         [](MemoryInputs& in) {
             PayCode& pc = in.addCode("120");
             pc.tipus = '1';
             pc.szabi = '2';
             // Copying the first item keeps the employee, month and payment date of the run; only
             // the code, the amount and the days differ. With the amount at 0 the item adds days
             // and no money.
             PayItem it = in.workItems[0];
             it.jogcim = "120";
             it.osszeg = 0;
             it.nap = 18;
             in.workItems.push_back(it);
         },
         [](const JarEredmeny& r, const CollectingNotices& n) {
             EXPECT_EQ(r.wbszabi, 18);
             // Asserted, because the next lines index the first notice and would read past the end
             // of an empty list.
             ASSERT_EQ(n.texts.size(), 1u);
             // The notice ends in the excess, 18 - 15 = 3, right-aligned in three characters.
             EXPECT_EQ(n.texts[0].substr(n.texts[0].size() - 3), "  3");
             EXPECT_EQ(n.colours[0], NoticeSink::Colour::Red);
         }},
        {"a month outside 1 to 12 computes without the month's items",
         [](MemoryInputs& in) {
             // The item moves to month 13 together with the key, which the loop below changes for
             // this case.
             in.workItems[0].honap = "13";
             in.employee.amin_ny = "15";
         },
         [](const JarEredmeny& r, const CollectingNotices&) {
             // the month has no days: no health-service days and no contribution
             EXPECT_EQ(r.wtb_mv_a, 100000);
             EXPECT_EQ(r.euszolgnap, 0);
             EXPECT_EQ(r.weuszolgjar, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryInputs in = base();
        c.change(in);
        // Must follow change, since a case may have appended an item or altered a code.
        in.sortItems();
        JarEredmeny r;
        CollectingNotices n;
        RunKey key = kKey;
        // The case is recognised by the start of its description. Rewording that text without
        // changing this test would run it with month 4 while its item says 13.
        if (std::string(c.what).rfind("a month outside", 0) == 0) key.who = "13";
        JARadki(r, in, n, key);
        c.check(r, n);
    }
}

// Items that are not earnings (codes from "300") leave the period of the standing codes as
// the earlier run left it; a class-8 member's code-137 item still counts in Wkiski.
TEST(Routing, PeriodAndMemberItems) {
    MemoryInputs in = base();
    in.workItems[0].jogcim = "300";
    in.addCode("300").tipus = '3';
    PayCode& k137 = in.addCode("137");
    k137.tipus = '1';
    k137.szochoz = 'I';
    // Copied after the first item became a code-300 item, so every field that matters here is set
    // again below.
    PayItem it = in.workItems[0];
    it.jogcim = "137";
    it.osszeg = 7000;
    it.tol = it.ig = xb::Date();
    in.workItems.push_back(it);
    in.employee.amin = "8";
    // The 137 item was appended behind the 300 one; sorting puts it first, in the order of the
    // codes.
    in.sortItems();
    JarEredmeny r;
    // March stands for what an earlier run left behind. It differs from the April dates of the
    // items, so the checks can tell a kept period from a newly written one.
    r.wtol = ymd(2022, 3, 1);
    r.wig = ymd(2022, 3, 31);
    CollectingNotices n;
    JARadki(r, in, n, kKey);
    EXPECT_EQ(r.Wkiski, 7000);
    // 137 sorts below "300": its empty period is the last one below
    EXPECT_TRUE(r.wtol.empty());

    MemoryInputs only300 = base();
    only300.workItems[0].jogcim = "300";
    only300.addCode("300").tipus = '3';
    JarEredmeny r2;
    r2.wtol = ymd(2022, 3, 1);
    r2.wig = ymd(2022, 3, 31);
    JARadki(r2, only300, n, kKey);
    // The item itself runs from 1 to 30 April, yet March is still there: a code from 300 up does
    // not write the period.
    EXPECT_EQ(r2.wtol, ymd(2022, 3, 1));
    EXPECT_EQ(r2.wig, ymd(2022, 3, 31));
}

// A code missing from the table reads blank flags: its item enters no base and no total, but
// its own code still decides the period of the standing codes.
TEST(Routing, MissingCodeReadsBlankFlags) {
    MemoryInputs in = base();
    // No such code is added to the table. As text it sorts below 300, which is why its dates still
    // count.
    in.workItems[0].jogcim = "2XX";
    // 2 and 29 April differ from the 1 and 30 April of base(), so the period checked below can
    // only come from this item.
    in.workItems[0].tol = ymd(2022, 4, 2);
    in.workItems[0].ig = ymd(2022, 4, 29);
    JarEredmeny r;
    CollectingNotices n;
    JARadki(r, in, n, kKey);
    EXPECT_EQ(r.kn_adoalap, 0);
    EXPECT_EQ(r.wtb_mv_a, 0);
    EXPECT_EQ(r.wSzocHozAlap, 60000);  // raised to the floor all the same
    EXPECT_EQ(r.wpenz, 0);
    EXPECT_EQ(r.wtol, ymd(2022, 4, 2));
    EXPECT_EQ(r.wig, ymd(2022, 4, 29));
    // The missing code passes silently: the caller gets no notice of it.
    EXPECT_TRUE(n.texts.empty());
}

}  // namespace
