// Whole runs of the engine: runs in a row, one employee after another, and a run on the
// program's tables.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "src/engine/engine.h"
#include "src/engine/memory_inputs.h"
#include "src/payroll/payroll.h"
#include "tests/src/engine/tax_fixture.h"
#include "tests/support/fixture_install.h"
#include "tests/support/temp_dir.h"

using namespace quorvel;

namespace {

using engtax_test::ymd;

// Collects the numbers and dates of a result under their names, dates as julian days; fields of
// another kind are left out. The tests compare these maps for exact equality, without a tolerance,
// and a failure shows which name differs.
std::map<std::string, double> valuesOf(JarEredmeny& r) {
    std::map<std::string, double> v;
    for (const std::string& n : JarEredmeny::names()) {
        auto f = r.field(n);
        if (f.kind == JarEredmeny::Ref::Kind::Number) v[n] = *f.number;
        if (f.kind == JarEredmeny::Ref::Kind::Date) v[n] = f.date->julian();
    }
    return v;
}

// Builds on the shared fixture of the same name; the qualified call in the body is what keeps this
// from calling itself.
CompanyParams company2022(const std::string& tartc2 = "0 ") {
    CompanyParams k = engtax_test::company2022();
    k.tartc2 = tartc2;
    return k;
}

// The three paying codes have the same flags, so an item's effect differs by its code only through
// what is set after the loop: jarulek 2 for 150. The absence code 21T gets no contribution flags,
// just its type and jarulko.
void addCodes(MemoryInputs& in) {
    for (const char* c : {"100", "150", "14E"}) {
        PayCode& pc = in.addCode(c);
        pc.tipus = '1';
        pc.szja = 'I';
        pc.kifiz = 'I';
        pc.TB_MV = 'I';
        pc.szochoz = 'I';
        pc.AM4gyer = 'I';
        pc.AK_25 = 'I';
    }
    in.codes["150"].jarulek = 2;
    PayCode& absence = in.addCode("21T");
    absence.tipus = '1';
    absence.jarulko = "21";
}

// The tax base is set equal to the amount, so a test that needs them to differ must change
// szjaalap afterwards.
PayItem item(const std::string& torzs, const char* code, int month, xb::Date kida, double amount) {
    PayItem it;
    it.torzsszam = torzs;
    it.jogcim = payCodeKey(code);
    it.honap = monthText(month);
    it.kida = kida;
    it.osszeg = amount;
    it.szjaalap = amount;
    return it;
}

// An ordinary employee with family allowance, a wage and an absence in March, an earlier
// payment of the month stored.
MemoryInputs ordinary(const std::string& tartc2 = "0 ") {
    MemoryInputs in;
    in.company = company2022(tartc2);
    EmployeeData& d = in.employee;
    d.torzsszam = "00000000002";
    d.amin = "1";
    d.amin_ny = "20";
    d.nyugdijas = "N";
    d.TB_mv = "I";
    d.belepes = ymd(2019, 1, 1);
    d.csalkedv = 400000;
    d.csjk = "I";
    d.szabi = 25;
    d.bszabi = 15;
    addCodes(in);
    in.workItems.push_back(item(d.torzsszam, "100", 3, ymd(2022, 4, 5), 350000));
    // This item and the stored record below describe one earlier payment: both carry 2022.03.20
    // and 40000. Change them together, or the month's earlier amounts no longer agree with its
    // items.
    in.workItems.push_back(item(d.torzsszam, "150", 3, ymd(2022, 3, 20), 40000));
    PayItem absence = item(d.torzsszam, "21T", 3, ymd(2022, 4, 5), 0);
    // 7 to 9 March is three days, all of them weekdays, which is the 3 the tests expect in
    // havi_kieso_nap.
    absence.tol = ymd(2022, 3, 7);
    absence.ig = ymd(2022, 3, 9);
    in.workItems.push_back(absence);
    // Items have to be sorted after the last one is added; the three above were not added in order
    // of payment date.
    in.sortItems();
    JarRecord earlier;
    earlier.torzsszam = d.torzsszam;
    earlier.honap = " 3";
    earlier.kida = ymd(2022, 3, 20);
    earlier.tb_mv_a = 40000;
    earlier.szochozalp = 40000;
    earlier.csak = 40000;
    earlier.csalkedv = 400000;
    in.jarRecords.push_back(earlier);
    return in;
}

// The second run reuses the same result object, so anything the first leaves behind and the engine
// fails to reset would change the values. The 350000 covers this payment alone; with the earlier
// 40000 it would be 390000.
TEST(EngineRun, TwoRunsInARowGiveTheSameResults) {
    MemoryInputs in = ordinary();
    RunKey key{"00000000002", " 3", ymd(2022, 4, 5)};
    JarEredmeny r;
    CollectingNotices n;
    JARadki(r, in, n, key);
    auto first = valuesOf(r);
    JARadki(r, in, n, key);
    EXPECT_EQ(valuesOf(r), first);
    EXPECT_EQ(r.havi_kieso_nap, 3);
    EXPECT_EQ(r.wtb_mv_a, 350000);
}

// A flat-rate sole proprietor's withdrawal caps only his own family allowance: the next
// employee's run reads its own payment's withdrawal (none).
TEST(EngineRun, AFlatRateSoleProprietorBeforeChangesNothingOfTheNextEmployee) {
    // The employee's run is done once on its own as the yardstick, then again after the sole
    // proprietor's, with fresh inputs and a fresh result object. A difference can then only come
    // from state the engine kept between runs.
    RunKey keyB{"00000000002", " 3", ymd(2022, 4, 5)};
    JarEredmeny alone;
    {
        MemoryInputs b = ordinary("1 ");
        CollectingNotices n;
        JARadki(alone, b, n, keyB);
    }

    MemoryInputs a;
    a.company = company2022("1 ");
    a.employee.torzsszam = "00000000001";
    a.employee.amin = "6";
    a.employee.amin_ny = "21";
    a.employee.csalkedv = 400000;
    a.employee.csjk = "I";
    addCodes(a);
    a.workItems.push_back(item("00000000001", "14E", 3, ymd(2022, 4, 5), 150000));
    JarEredmeny ra;
    CollectingNotices na;
    JARadki(ra, a, na, RunKey{"00000000001", " 3", ymd(2022, 4, 5)});
    // The cap is 150000 x 0.185 / 0.15 = 185000, well under the allowance of 400000, so it does
    // take effect. The small addition allows for floating-point rounding.
    EXPECT_LE(ra.wcsalkedv, 150000 * 0.185 / 0.15 + 1e-6);

    MemoryInputs b = ordinary("1 ");
    JarEredmeny after;
    CollectingNotices n;
    JARadki(after, b, n, keyB);
    EXPECT_EQ(valuesOf(after), valuesOf(alone));
    // Equality alone would also hold if both runs were capped alike; a value above 185000 rules
    // that out.
    EXPECT_GT(after.wcsalkedv, 150000 * 0.185 / 0.15);
}

// The same engine on the program's tables: the work file and `jar` hold other employees'
// records and deleted ones; the run leaves the work file selected under the standing filter
// on the payment's first item and `jar` in the order of `jard`.
TEST(EngineRun, OnTheProgramsTables) {
    fixture::TempDir dir{"qrvengine"};
    xb::os::setWorkingDirectory(dir.path());
    // Employee a is the one computed; b's records are there to be passed over.
    const std::string a = "00000000002", b = "00000000003";
    using R = fixture::Record;
    // The amounts 999999 and 777777 must not reach the result: the first is b's, the second is
    // deleted below. The remaining rows repeat the items of ordinary().
    fixture::makeTable(dir.path() + "/kisber1.dbf", "kisber",
                       {
                           R{{"torzsszam", b}, {"honap", " 3"}, {"kida", ymd(2022, 4, 5)}, {"jogcim", "100"}, {"osszeg", 999999.0}},
                           R{{"torzsszam", a}, {"honap", " 3"}, {"kida", ymd(2022, 4, 5)}, {"jogcim", "100"}, {"osszeg", 350000.0}, {"szjaalap", 350000.0}},
                           R{{"torzsszam", a}, {"honap", " 3"}, {"kida", ymd(2022, 4, 5)}, {"jogcim", "100"}, {"osszeg", 777777.0}},
                           R{{"torzsszam", a}, {"honap", " 3"}, {"kida", ymd(2022, 3, 20)}, {"jogcim", "150"}, {"osszeg", 40000.0}, {"szjaalap", 40000.0}},
                           R{{"torzsszam", a}, {"honap", " 3"}, {"kida", ymd(2022, 4, 5)}, {"jogcim", "21T"}, {"tol", ymd(2022, 3, 7)}, {"ig", ymd(2022, 3, 9)}},
                       });
    // b's stored payment comes first and would add 500000 to the month's earlier bases if it were
    // read for a.
    fixture::makeTable(dir.path() + "/jar.dbf", "jar",
                       {
                           R{{"torzsszam", b}, {"honap", " 3"}, {"kida", ymd(2022, 3, 20)}, {"tb_mv_a", 500000.0}, {"szochozalp", 500000.0}},
                           R{{"torzsszam", a}, {"honap", " 3"}, {"kida", ymd(2022, 3, 20)}, {"tb_mv_a", 40000.0}, {"szochozalp", 40000.0}, {"csak", 40000.0}, {"csalkedv", 400000.0}},
                       });
    // am4gyer and ak_25 are not filled here although addCodes sets them. The comparison with the
    // run in memory holds as long as these flags make no difference for this employee.
    fixture::makeTable(dir.path() + "/jogcim.dbf", "jogcim",
                       {
                           R{{"jogcim", "100"}, {"tipus", "1"}, {"szja", "I"}, {"kifiz", "I"}, {"tb_mv", "I"}, {"szochoz", "I"}},
                           R{{"jogcim", "150"}, {"tipus", "1"}, {"szja", "I"}, {"kifiz", "I"}, {"tb_mv", "I"}, {"szochoz", "I"}, {"jarulek", 2.0}},
                           R{{"jogcim", "21T"}, {"tipus", "1"}, {"jarulko", "21"}},
                       });
    // This record and the company's below must carry the same values as ordinary(); a change on
    // one side alone breaks the comparison at the end.
    fixture::makeTable(dir.path() + "/dolgozo.dbf", "dolgozo",
                       {R{{"torzsszam", a}, {"amin", "1"}, {"amin_ny", "20"}, {"nyugdijas", "N"}, {"tb_mv", "I"},
                          {"belepes", ymd(2019, 1, 1)}, {"csalkedv", 400000.0}, {"csjk", "I"}, {"szabi", 25.0}, {"bszabi", 15.0}}});
    fixture::makeTable(dir.path() + "/kparam.dbf", "kparam",
                       {R{{"targyev", "2022"}, {"minber", 200000.0}, {"nyj", 0.1}, {"ebj", 0.04}, {"ebj2", 0.03},
                          {"mvj", 0.015}, {"tb_mv", 0.185}, {"nyj_10", 0.1}, {"szochozado", 0.13}, {"tbj2", 8400.0},
                          {"termado", 0.15}, {"egyesmhj", 0.18}, {"szha_munk", 0.13}, {"szha_dolg", 0.13},
                          {"rokk", 66700.0}, {"ak_25_max", 433700.0}, {"kiva", "N"}, {"korjar", "N"}, {"tartc2", "0"}}});

    xb::WorkAreas wa;
    wa.install();
    wa.select(1);
    ASSERT_TRUE(wa.use("kisber1", {.exclusive = 1, .alias = {}, .readOnly = false}));
    // Record numbers follow the order of creation, so 3 is the item of 777777.
    wa.current().goTo(3);
    wa.current().deleteRecord();  // an emptied item of the payment
    wa.indexOn("torzsszam + honap + dtoc(kida)", "kberd1");
    wa.select(2);
    ASSERT_TRUE(wa.use("jar", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.indexOn("torzsszam", "jar");
    wa.indexOn("torzsszam + honap + dtoc(kida)", "jard");
    // "jar" is put first and so controls the order at the start. The check of indexKey(0) after
    // the run therefore proves that the order was switched to "jard".
    wa.setIndex({"jar", "jard"});
    wa.select(3);
    ASSERT_TRUE(wa.use("jogcim", {.exclusive = 0, .alias = {}, .readOnly = true}));
    wa.select(4);
    ASSERT_TRUE(wa.use("dolgozo", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.select(5);
    ASSERT_TRUE(wa.use("kparam", {.exclusive = 1, .alias = {}, .readOnly = false}));
    // The run starts from the employee's area, so finding KISBER1 selected afterwards is the run's
    // own doing.
    wa.select(4);

    xb::Routine routine("teszt");
    xb::Private p;
    // computePayment has no parameter for the work file; the private variable KB_file holds its
    // alias, and p has to live until the last call.
    p.declare("KB_file", xb::Value("KISBER1"));

    JarEredmeny onTables;
    CollectingNotices n;
    // No employee number is passed either: the employee is the current record of dolgozo, which
    // holds just one.
    ASSERT_TRUE(computePayment(onTables, n, " 3", ymd(2022, 4, 5), false));
    EXPECT_EQ(wa.alias(), "KISBER1");
    xb::Table& work = wa.current();
    EXPECT_EQ(work.filterText(), "dolgozo->torzsszam = torzsszam .and. honap = who .and. kida = wkida");
    // Record 1 is b's, so the first item that passes the filter is record 2.
    EXPECT_EQ(work.recno(), 2u);
    EXPECT_EQ(wa.table(2)->indexKey(0), "torzsszam + honap + dtoc(kida)");

    // The same payment in memory gives the same results.
    MemoryInputs in = ordinary();
    JarEredmeny inMemory;
    JARadki(inMemory, in, n, RunKey{a, " 3", ymd(2022, 4, 5)});
    // The values must be identical to the last bit, whichever source the inputs come from.
    EXPECT_EQ(valuesOf(onTables), valuesOf(inMemory));
    EXPECT_EQ(onTables.wtb_mv_a, 350000);
    EXPECT_EQ(onTables.havi_kieso_nap, 3);

    // With the work file closed the computation must refuse and return false.
    wa.close(1);
    JarEredmeny none;
    EXPECT_FALSE(computePayment(none, n, " 3", ymd(2022, 4, 5), false));
    wa.closeAll();
    // The context is cleared before wa is destroyed, so that it keeps no reference to the closed
    // work areas.
    xb::setDataContext(nullptr);
}

}  // namespace
