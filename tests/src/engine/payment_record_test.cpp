// The result record writer on the program's open tables, as the entry screen confirms.
#include <gtest/gtest.h>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/datactx.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "src/engine/jar_eredmeny.h"
#include "src/payroll/result_record.h"
#include "src/payroll/payroll_run.h"
#include "support/fixture_install.h"
#include "support/temp_dir.h"

namespace {

using quorvel::ResultRecordStatus;
using xb::Value;

xb::Date ymd(int y, int m, int d) { return xb::Date::fromYmd(y, m, d); }

}  // namespace

// One payment taken through the whole path on open work areas: the parties are read, the record is
// built, then written, then `jarbair` does the same in one call, and the payment's item is
// removed. The steps build on each other, since each finds `jar` as the one before left it, so
// their order can't be changed freely.
TEST(PaymentRecord, OnTheOpenTables) {
    fixture::TempDir dir("jarbairtab");
    xb::tableSettings() = {};
    xb::tableSettings().deletedHidden = true;
    xb::os::setWorkingDirectory(dir.path());
    const std::string a = "00000000001";
    // Only the first item belongs to the payment confirmed below. The February item stays when
    // that one is deleted, so the deletion has to come from the payment's key and not from an
    // empty work file.
    fixture::makeTable(dir / "kisber1.dbf", "kisber",
                       {{{"torzsszam", Value(a)}, {"honap", Value(" 3")}, {"kida", Value(ymd(2022, 4, 5))},
                         {"jogcim", Value("100")}, {"osszeg", Value(300000.0)}},
                        {{"torzsszam", Value(a)}, {"honap", Value(" 2")}, {"kida", Value(ymd(2022, 3, 5))},
                         {"jogcim", Value("100")}, {"osszeg", Value(300000.0)}}});
    fixture::makeTable(dir / "jar.dbf", "jar",
                       {{{"torzsszam", Value(a)}, {"honap", Value("  ")}, {"kif", Value(1.0)}}});  // brought in
    fixture::makeTable(dir / "dolgozo.dbf", "dolgozo",
                       {{{"torzsszam", Value(a)}, {"nev", Value("Alma 1")}, {"mhely", Value("000001")},
                         {"amin", Value("1")}, {"amin_ny", Value("20 ")}, {"nyugdijas", Value("N")},
                         {"mnyp", Value("0012")}, {"belepes", Value(ymd(2022, 3, 10))}}});
    fixture::makeTable(dir / "kparam.dbf", "kparam", {{{"targyev", Value("2022")}, {"nyj", Value(0.1)}}});
    fixture::makeTable(dir / "mhely.dbf", "mhely", {{{"mhely", Value("000001")}, {"kifhely", Value("K7")}}});

    xb::WorkAreas wa;
    wa.install();
    // The area numbers matter: the `OpenTable` handles further down refer to the tables by these
    // same numbers.
    wa.select(1);
    ASSERT_TRUE(wa.use("kisber1", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.indexOn("torzsszam + honap + dtoc(kida)", "kberd1");
    wa.select(2);
    ASSERT_TRUE(wa.use("jar", {.exclusive = 0, .alias = {}, .readOnly = false}));
    wa.indexOn("torzsszam + honap + dtoc(kida)", "jard");
    wa.select(3);
    ASSERT_TRUE(wa.use("dolgozo", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.select(4);
    ASSERT_TRUE(wa.use("kparam", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.select(5);
    ASSERT_TRUE(wa.use("mhely", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.indexOn("mhely", "mhely");
    wa.select(1);
    // The run's tables as the entry holds them, on the payment of 5 April.
    quorvel::PayrollRun run;
    run.work = quorvel::OpenTable(wa, 1);
    run.jar = quorvel::OpenTable(wa, 2);
    run.dolgozo = quorvel::OpenTable(wa, 3);
    run.kparam = quorvel::OpenTable(wa, 4);
    run.mhely = quorvel::OpenTable(wa, 5);
    run.payment = {a, " 3", ymd(2022, 4, 5)};
    xb::Routine routine("teszt");
    xb::Private p;
    p.declare("KB_file", Value("KISBER1"));

    quorvel::JarEredmeny r;
    r.wpenz = 300000;
    r.tszjaalap = 300000;
    r.wnyj = 30000;
    quorvel::CollectingNotices n;
    quorvel::ResultRecordValues values;
    // This goes before the build, which is given no employee of its own and has to take him from
    // the run.
    ASSERT_TRUE(quorvel::readPaymentParties(run));
    ASSERT_EQ(quorvel::buildPaymentRecord(run, r, n, values).status, ResultRecordStatus::Built);
    EXPECT_EQ(wa.table(2)->recCount(), 1u);  // nothing written yet
    const auto first = quorvel::writePaymentRecord(run, values);
    EXPECT_EQ(first.status, ResultRecordStatus::Appended);
    // The write alone ends on the result table, so the work file is selected again before the next
    // call.
    EXPECT_EQ(wa.alias(), "JAR");
    wa.select(1);
    EXPECT_EQ(quorvel::jarbair(run, r, n).status, ResultRecordStatus::Rewritten);
    // `readTable` goes to the file by its path and not through the work area, so the changes are
    // committed first.
    wa.table(2)->commit();
    auto rows = fixture::readTable(dir / "jar.dbf");
    ASSERT_EQ(rows.size(), 2u);
    // Found in two steps: the employee's `mhely` 000001 leads to the row of the `mhely` table that
    // holds K7.
    EXPECT_EQ(rows[1].text("kifhely"), "K7");
    EXPECT_EQ(rows[1].text("mnyp"), "0012");
    EXPECT_EQ(rows[1].num("nyj1"), 30000);
    // The days follow the payment's month, " 3", and not its date in April: 10 to 31 March with
    // both ends counted is 31 - 10 + 1 = 22.
    EXPECT_EQ(rows[1].num("arszolg"), 22);  // entered on 10 March
    EXPECT_EQ(r.warszolg, 22);

    // The payment's item removed: its record goes, the brought-in record stays.
    wa.select(1);
    // Record 1 is the March item paid on 5 April. With deleted records hidden, the payment has no
    // item from here on.
    wa.current().goTo(1);
    wa.current().deleteRecord();
    const auto gone = quorvel::jarbair(run, r, n);
    EXPECT_EQ(gone.status, ResultRecordStatus::Deleted);
    EXPECT_EQ(gone.recno, first.recno);
    EXPECT_EQ(wa.alias(), "KISBER1");
    // The work file is left with a filter on it. The text is compared whole, so a change of
    // spacing or case fails here too.
    EXPECT_EQ(wa.current().filterText(), "dolgozo->torzsszam = torzsszam .and. honap = who .and. kida = wkida");
    wa.table(2)->commit();
    rows = fixture::readTable(dir / "jar.dbf");
    EXPECT_FALSE(rows[0].deleted);
    EXPECT_TRUE(rows[1].deleted);
    // Confirmed again with nothing left to delete: it still ends on the work file.
    wa.select(2);
    EXPECT_EQ(quorvel::jarbair(run, r, n).status, ResultRecordStatus::NothingToDelete);
    EXPECT_EQ(wa.alias(), "KISBER1");

    run.kparam.close();  // without kparam nothing is built
    EXPECT_EQ(quorvel::jarbair(run, r, n).status, ResultRecordStatus::NoPayment);
    wa.closeAll();
    xb::setDataContext(nullptr);
}
