// The payment's result record on a real `jar` table: found or appended by its key, the same
// record however often it is written, the brought-in record and the month's other payments
// left alone, and every refusal returned with nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/datactx.h"
#include "platform/os/path.h"
#include "src/paycodes/paycodes.h"
#include "src/engine/engine.h"
#include "src/engine/memory_inputs.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/result_record.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/temp_dir.h"

namespace {

using quorvel::ResultRecordStatus;
using xb::Value;

xb::Date ymd(int y, int m, int d) { return xb::Date::fromYmd(y, m, d); }

// Holds one complete payment as plain inputs (`in`, `r`, `extra`, `key`) and a real `jar` table in
// area 1. A test changes the inputs, calls `confirm()` and compares the outcome with what `rows()`
// reads from the file. Inputs and records carry over from one `confirm()` to the next within a
// test, and several tests depend on that.
class ResultRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        xb::os::setWorkingDirectory(dir.path());
        fixture::makeTable(dir / "jar.dbf", "jar");
        wa.install();
        wa.setExclusiveDefault(false);
        {
            wa.select(1);
            // Opened exclusively just to build the three indexes, then closed; `reopen()` takes
            // the table shared, which the tests with a second station need.
            ASSERT_TRUE(wa.use("jar", {.exclusive = 1, .alias = "jar", .readOnly = false}));
            wa.indexOn("torzsszam", "jar");
            wa.indexOn("mhely + torzsszam", "jarm");
            // Number, month and payment date together are the key of a payment's record; the date
            // is needed because a month can have several payments.
            wa.indexOn("torzsszam + honap + dtoc(kida)", "jard");
            wa.close();
        }
        reopen();

        EmployeeDefaults();
        in.company.targyev = "2022";
        in.company.nyj = 0.1;
        in.company.ebj = 0.07;
        in.company.mvj = 0.015;
        in.company.TB_mv = 0.185;
        // Given at the full width of six, as the lookup in `mhely` returns it; the tests read it
        // back as "K1".
        extra.kifhely = "K1    ";
        // An item for the key is what makes `confirm()` write. With none, the same call deletes
        // the payment's record.
        addItem(key);
        r.wpenz = 300000;
        r.tszjaalap = 300000;
        r.wnyjalap = 300000;
        r.wnyj = 30000;
        r.szjaelo = 45000;
        r.wkif = 166502;
        r.wkerkul = -2;
    }
    void TearDown() override {
        wa.closeAll();
        xb::setDataContext(nullptr);
    }

    void EmployeeDefaults() {
        quorvel::EmployeeData& d = in.employee;
        d.torzsszam = "00000000007";
        d.nev = "Alma Anna";
        d.mhely = "000001";
        d.amin = "1";
        d.amin_ny = "20 ";
        d.nyugdijas = "N";
        d.belepes = ymd(2015, 4, 1);
    }
    void reopen() {
        wa.select(1);
        ASSERT_TRUE(wa.use("jar", {.exclusive = 0, .alias = "jar", .readOnly = false}));
        // The same three indexes are named in the same order by the second station in the last
        // test, so both keep them up to date as they write.
        wa.setIndex({"jard", "jarm", "jar"});
    }
    xb::Table& jar() { return *wa.table(1); }
    // Items pile up in `in.workItems`. Adding one for another key leaves the earlier ones, so a
    // test that wants a payment without items clears the list.
    void addItem(const quorvel::RunKey& k, const char* code = "100", double amount = 300000) {
        quorvel::PayItem it;
        it.torzsszam = k.wtorzs;
        it.honap = k.who;
        it.kida = k.wkida;
        it.jogcim = code;
        it.osszeg = amount;
        in.workItems.push_back(it);
    }
    // `r` is handed over to be changed as well as read: the service days come back in
    // `r.warszolg`.
    quorvel::ResultRecordOutcome confirm(const quorvel::RunKey& k) {
        return quorvel::jarbair(r, in, notices, k, extra, jar());
    }
    quorvel::ResultRecordOutcome confirm() { return confirm(key); }
    // Commits first because the file is read by its path. Deleted records are among the rows, with
    // their flag set, so sizes count them too.
    std::vector<fixture::Row> rows() {
        jar().commit();
        return fixture::readTable(dir / "jar.dbf");
    }
    // Every field of a record as text, to compare two moments.
    static std::string image(const fixture::Row& row) {
        // The deletion mark leads the text, so a record that was merely deleted or recalled no
        // longer compares equal.
        std::string out = row.deleted ? "*" : " ";
        for (const auto& [name, value] : row.fields) {
            out += name + "=";
            if (value.isChar()) out += value.str();
            // `std::to_string` gives six decimals; a smaller difference between two moments would
            // not show.
            if (value.isNum()) out += std::to_string(value.num());
            if (value.isDate()) out += value.date().dtos();
            out += ";";
        }
        return out;
    }
    // A record of another payment or the brought-in record, appended as another station would.
    void appendOther(const std::string& honap, xb::Date kida, double kif) {
        ASSERT_TRUE(jar().appendBlank());
        jar().put("torzsszam", xb::Value(in.employee.torzsszam));
        jar().put("honap", xb::Value(honap));
        jar().put("kida", xb::Value(kida));
        jar().put("kif", xb::Value(kif));
        jar().unlock();
    }

    // Declared before `wa`, so it is destroyed after it, when the work areas no longer hold files
    // in the directory.
    fixture::TempDir dir{"jarbair"};
    xb::WorkAreas wa;
    quorvel::MemoryInputs in;
    quorvel::JarEredmeny r;
    quorvel::CollectingNotices notices;
    quorvel::ResultRecordInputs extra;
    quorvel::RunKey key{"00000000007", " 3", ymd(2022, 3, 10)};
};

}  // namespace

// The second confirmation has to find the first one's record by its key and leave it the same
// field for field, with the same record number.
TEST_F(ResultRecordTest, ConfirmingTwiceLeavesOneRecord) {
    const auto first = confirm();
    ASSERT_EQ(first.status, ResultRecordStatus::Appended);
    const std::string once = image(rows().at(0));
    const auto second = confirm();
    EXPECT_EQ(second.status, ResultRecordStatus::Rewritten);
    EXPECT_EQ(second.recno, first.recno);
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(image(all[0]), once);
    const fixture::Row& rec = all[0];
    EXPECT_EQ(rec.text("torzsszam"), "00000000007");
    EXPECT_EQ(rec["honap"].str(), " 3");
    EXPECT_EQ(rec["kida"].date(), ymd(2022, 3, 10));
    EXPECT_EQ(rec.text("kifhely"), "K1");
    EXPECT_EQ(rec.num("szjaalap"), 300000);
    EXPECT_EQ(rec.num("nyjalap"), 300000);
    EXPECT_EQ(rec.num("kif"), 166502);
    EXPECT_EQ(rec.num("kerkul"), -2);
    // The sum of `szjaelo` 45000 and `linszja`, which is zero here; the test of the sums gives
    // both a value.
    EXPECT_EQ(rec.num("befado"), 45000);
    // Entry in 2015 and no exit, so all of March counts.
    EXPECT_EQ(rec.num("arszolg"), 31);
    EXPECT_EQ(rec.text("korjar"), "N");
    EXPECT_EQ(rec.num("Kor_szha"), 0);
    // Found again through the key after the table is opened anew.
    reopen();
    EXPECT_EQ(confirm().status, ResultRecordStatus::Rewritten);
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(ResultRecordTest, APaymentWithoutItemsDeletesOnlyItsRecord) {
    // Each of the three misses the key 7 / " 3" / 10 March in a different way: blank month and
    // date, another date, another month. A lookup that left out part of the key would hit one of
    // them.
    appendOther("  ", xb::Date(), 111);             // the brought-in record
    appendOther(" 3", ymd(2022, 3, 25), 222);       // the month's other payment
    appendOther(" 2", ymd(2022, 3, 10), 333);       // February paid on the same date
    ASSERT_EQ(confirm().status, ResultRecordStatus::Appended);
    const auto before = rows();

    // From here `confirm()` takes the deleting path.
    in.workItems.clear();
    const auto gone = confirm();
    EXPECT_EQ(gone.status, ResultRecordStatus::Deleted);
    const auto after = rows();
    ASSERT_EQ(after.size(), 4u);
    // The payment was appended last, as the fourth record, so the first three are the ones that
    // must be untouched.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(image(after[i]), image(before[i])) << i;
    EXPECT_TRUE(after[3].deleted);
    // Nothing left to delete, and the deleted record is not written into again, even where
    // deleted records are not hidden.
    xb::tableSettings().deletedHidden = false;
    EXPECT_EQ(confirm().status, ResultRecordStatus::NothingToDelete);
    addItem(key);
    EXPECT_EQ(confirm().status, ResultRecordStatus::Appended);
    // Four records and the new one: the deleted record keeps its place in the file and isn't
    // recalled for the new write.
    EXPECT_EQ(rows().size(), 5u);
}

TEST_F(ResultRecordTest, ABlankMonthNeverReachesTheBroughtInRecord) {
    appendOther("  ", xb::Date(), 111);
    const auto before = rows();
    // This key equals that of the brought-in record in all three parts, so a plain lookup would
    // find it.
    const quorvel::RunKey blank{"00000000007", "  ", xb::Date()};
    addItem(blank);
    // Refused both with an item, when the record would be overwritten, and below without one, when
    // it would be deleted.
    EXPECT_EQ(confirm(blank).status, ResultRecordStatus::NoPayment);
    in.workItems.clear();
    EXPECT_EQ(confirm(blank).status, ResultRecordStatus::NoPayment);
    const auto after = rows();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(image(after[0]), image(before[0]));
}

// Days are counted from the later of the month's start and the entry to the earlier of the month's
// end and the exit, both ends included.
TEST_F(ResultRecordTest, ServiceDays) {
    struct Case {
        int month;
        xb::Date belepes, kilepes;
        int days;
    };
    // Entry on 10 June gives 30 - 10 + 1 = 21, and 10 to 20 July gives 11. In the last row the
    // exit of May 2021 must not cut May 2022 to 17 days, so the year is compared as well as the
    // month.
    const Case cases[] = {
        {3, ymd(2015, 4, 1), xb::Date(), 31},
        {2, ymd(2015, 4, 1), xb::Date(), 28},
        {4, ymd(2015, 4, 1), xb::Date(), 30},
        {5, ymd(2015, 4, 1), ymd(2022, 5, 17), 17},
        {6, ymd(2022, 6, 10), xb::Date(), 21},
        {7, ymd(2022, 7, 10), ymd(2022, 7, 20), 11},
        {5, ymd(2015, 4, 1), ymd(2021, 5, 17), 31},  // the same month of another year
    };
    for (const Case& c : cases) {
        in.employee.belepes = c.belepes;
        in.employee.kilepes = c.kilepes;
        // Day 28 exists in every month, so one expression makes a valid date for all the rows.
        const quorvel::RunKey k{"00000000007", quorvel::monthText(c.month), ymd(2022, c.month, 28)};
        addItem(k);
        const auto out = confirm(k);
        // `ok()` and not a fixed status: the two rows for May share one key, so the first appends
        // a record and the second rewrites it.
        ASSERT_TRUE(out.ok());
        // Reads the record the outcome names, not whatever record the table stands on after the
        // call.
        jar().goTo(out.recno);
        EXPECT_EQ(jar().get("arszolg").num(), c.days) << c.month;
        EXPECT_EQ(r.warszolg, c.days);
    }
}

TEST_F(ResultRecordTest, FundByTheExitDate) {
    in.employee.mnyp = 12;
    in.employee.mnypCode = "0012";
    struct Case {
        xb::Date exit;
        int month;
        const char* fund;
    };
    // The month of the exit still counts as membership and the next one doesn't. The last row
    // needs the year: by month numbers alone, 1 against 12, the member would lose his fund too
    // early.
    const Case cases[] = {
        {xb::Date(), 6, "0012"},
        {ymd(2022, 5, 15), 5, "0012"},
        {ymd(2022, 5, 15), 6, ""},
        {ymd(2021, 12, 31), 1, ""},
        {ymd(2023, 1, 31), 12, "0012"},  // leaving the fund next year: a member all this year
    };
    for (const Case& c : cases) {
        in.employee.mnyp_ki = c.exit;
        const std::string got = quorvel::fundInMonth(in.employee, c.month, 2022);
        // The code comes back padded. If it is all blanks, `find_last_not_of` returns `npos`, and
        // `npos` + 1 wraps to 0, which gives the empty string expected for no fund.
        EXPECT_EQ(got.substr(0, got.find_last_not_of(' ') + 1), c.fund) << c.exit.dtos() << " " << c.month;
    }
    in.employee.mnyp_ki = xb::Date();
    in.employee.mnypCode.clear();  // inputs that give only the number: its four digits
    EXPECT_EQ(quorvel::fundInMonth(in.employee, 3, 2022), "0012");
    in.employee.mnypCode = "0012";
    in.employee.mnyp_ki = ymd(2022, 5, 15);
    const quorvel::RunKey june{"00000000007", " 6", ymd(2022, 6, 10)};
    addItem(june);
    const auto out = confirm(june);
    ASSERT_TRUE(out.ok());
    jar().goTo(out.recno);
    // Once the fund has been left, the stored field is four blanks, not zeros and not the old
    // code.
    EXPECT_EQ(jar().get("mnyp").str(), "    ");
}

// The whole contribution goes into `nyj1` for a fund member and into `nyj2` for anyone else, and
// the other field gets zero.
TEST_F(ResultRecordTest, PensionContributionFollowsTheFundMembershipOfEachWrite) {
    in.employee.mnyp = 12;
    in.employee.mnypCode = "0012";
    ASSERT_TRUE(confirm().ok());
    auto rec = rows().at(0);
    EXPECT_EQ(rec.num("nyj1"), 30000);
    EXPECT_EQ(rec.num("nyj2"), 0);
    // He leaves the fund; the payment is confirmed again: the member's field is cleared.
    in.employee.mnyp = 0;
    in.employee.mnypCode = "0000";
    ASSERT_TRUE(confirm().ok());
    rec = rows().at(0);
    // The second write goes into the same record, so the zero has to be written. If the field were
    // just skipped, the old 30000 would stay and the contribution would stand in both.
    EXPECT_EQ(rec.num("nyj1"), 0);
    EXPECT_EQ(rec.num("nyj2"), 30000);
}

// The amounts are chosen so that a missing or extra part shows in the sum. Many stored fields add
// a `Q` amount to the payment's own, as 1000 + 10 = 1010 for `nyj`.
TEST_F(ResultRecordTest, SumsAndBasesOfTheRecord) {
    r.wnyj = 1000;
    r.QNYJ = 10;
    r.webj = 2000;
    r.QEBJ = 100;
    r.webj2 = 300;
    r.wmvj = 400;
    r.QMVJ = 40;
    r.wTB_mv = 5000;
    r.wnyj_10 = 777;
    r.wszak = 500;
    r.QSZAK = 50;
    r.hnyjalap = 1000;
    r.QNYJalap = 200;
    r.hebjalap = 3000;
    r.QEBJalap = 400;
    r.webjalap = 250000;
    r.wmvjalap = 260000;
    r.valos_tb_mv_a_kieg = 20000;
    r.wtb_mkalap = 1234;
    r.wkedv27 = 5500;
    r.linszja = 1500;
    in.company.nyj = 0;  // without a pension rate the computed base stays out
    ASSERT_TRUE(confirm().ok());
    const auto rec = rows().at(0);
    EXPECT_EQ(rec.num("nyj"), 1010);
    // In all 8850. The pairs are summed first: 2000 + 100 for `ebj`, 400 + 40 for `mvj`. The 550
    // of `szak` is not part of it.
    EXPECT_EQ(rec.num("befjar"), 1010 + 0 + 2100 + 300 + 440 + 5000);  // without nyj_10
    EXPECT_EQ(rec.num("nyj_10"), 777);
    EXPECT_EQ(rec.num("szak"), 550);
    // 300000 less the 500 of `wszak`; the 50 of `QSZAK` is not taken off.
    EXPECT_EQ(rec.num("szjaalap"), 299500);
    // Only 1000 + 200: the 300000 in `wnyjalap` is left out because the company's rate is zero.
    EXPECT_EQ(rec.num("nyjalap"), 1200);
    // Here the rate is set, so the computed base counts: 250000 + 3000 + 400.
    EXPECT_EQ(rec.num("ebjalap"), 253400);
    EXPECT_EQ(rec.num("mvjalap"), 260000);
    EXPECT_EQ(rec.num("TB_A_KIEG"), 20000);
    // 20000 x 0.185, the supplement of the base at the company's `TB_mv` rate.
    EXPECT_EQ(rec.num("TB_KIEG"), 3700);
    // Two fields that must hold the same amount are compared with each other, whatever that amount
    // is.
    EXPECT_EQ(rec.num("szh_mk"), rec.num("szh_mkalap"));
    EXPECT_EQ(rec.num("szhak27"), rec.num("szhakedv"));
    EXPECT_EQ(rec.num("befado"), 46500);
    EXPECT_EQ(rec.num("mnypn"), 0);
    EXPECT_EQ(rec.num("felszolg"), 0);
}

TEST_F(ResultRecordTest, SmallBusinessTaxByEmploymentClass) {
    struct Case {
        const char* amin;
        double kivaalap, kivakalap, maxAllowance;
        double storedBase, storedAllowance;
    };
    // Class "8" stores nothing. Class "7" cuts both amounts to 300000, though the allowance's own
    // limit of 320000 would let more through. Class "1" stores both as they are, even above a
    // limit of 100000.
    const Case cases[] = {
        {"8", 250000, 200000, 300000, 0, 0},
        {"7", 350000, 340000, 320000, 300000, 300000},  // capped by the stored tax base 300000
        {"1", 350000, 340000, 100000, 350000, 340000},
    };
    // The rows share one key and so one record; each must replace what the row before stored, the
    // zeros of the first included.
    for (const Case& c : cases) {
        in.employee.amin = c.amin;
        r.wkivaalap = c.kivaalap;
        r.wkivakalap = c.kivakalap;
        r.wkiva_kedv_al_max = c.maxAllowance;
        const auto out = confirm();
        ASSERT_TRUE(out.ok());
        jar().goTo(out.recno);
        EXPECT_EQ(jar().get("kivaal").num(), c.storedBase) << c.amin;
        EXPECT_EQ(jar().get("kivakal").num(), c.storedAllowance) << c.amin;
    }
}

TEST_F(ResultRecordTest, PandemicReliefFields) {
    // Same value as in the defaults, repeated because the relief depends on it and the end of the
    // test changes it.
    in.employee.amin_ny = "20 ";
    r.wSzocHozAdo = 26000;
    r.wkedv27 = 6000;
    ASSERT_TRUE(confirm().ok());
    EXPECT_EQ(rows().at(0).text("korjar"), "N");
    EXPECT_EQ(rows().at(0).num("Kor_szha"), 0);
    in.company.korjar = "I";
    ASSERT_TRUE(confirm().ok());
    EXPECT_EQ(rows().at(0).text("korjar"), "I");
    // 26000 - 6000: the tax less the allowance in `wkedv27`.
    EXPECT_EQ(rows().at(0).num("Kor_szha"), 20000);
    // Not relieved any more: the amount already stored stays.
    in.employee.amin_ny = "10 ";
    r.wSzocHozAdo = 30000;
    ASSERT_TRUE(confirm().ok());
    // Unlike the contribution fields, this one is left alone when the relief doesn't apply. Had it
    // been computed again it would be 30000 - 6000 = 24000, and had it been cleared, 0.
    EXPECT_EQ(rows().at(0).num("Kor_szha"), 20000);
}

TEST_F(ResultRecordTest, AValueThatDoesNotFitIsNamedAndNothingIsWritten) {
    ASSERT_TRUE(confirm().ok());
    const auto before = rows();
    r.wpenz = 12345678901.0;  // eleven digits in a field of ten
    const auto out = confirm();
    EXPECT_EQ(out.status, ResultRecordStatus::DoesNotFit);
    EXPECT_EQ(out.field, "penz");
    ASSERT_EQ(rows().size(), 1u);
    // The size is checked before the record is touched, so the fields ahead of `penz` are not
    // changed either.
    EXPECT_EQ(image(rows()[0]), image(before[0]));

    // The first step alone touches no table.
    quorvel::ResultRecordValues values;
    // The build gets the table's field list and not the table, which is enough to check widths.
    const auto built = quorvel::buildResultRecord(r, in, notices, key, extra, jar().fields(), values);
    EXPECT_EQ(built.status, ResultRecordStatus::DoesNotFit);
    EXPECT_EQ(built.field, "penz");
    // A refused build hands over no partial values that a later write could store.
    EXPECT_TRUE(values.fields.empty());
}

TEST_F(ResultRecordTest, ARefusedLockOrAppendIsReturnedAndWritesNothing) {
    ASSERT_TRUE(confirm().ok());
    // The other station must get the lock on record 1, so this one first gives up any it holds.
    jar().unlock();
    const auto before = rows();
    // A changed amount, so that a write that slipped through would show in the image compared
    // below.
    r.wpenz = 1;
    {
        fixture::Peer peer(fixture::lockingRecord(dir / "jar.dbf", 1));
        // Waits for the other station's signal; confirming earlier could come before its lock and
        // succeed.
        ASSERT_EQ(peer.receive(), '.');
        const auto out = confirm();
        EXPECT_EQ(out.status, ResultRecordStatus::LockRefused);
        in.workItems.clear();
        EXPECT_EQ(confirm().status, ResultRecordStatus::LockRefused);  // nor deleted
        addItem(key);
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
    EXPECT_EQ(image(rows().at(0)), image(before[0]));
    {
        fixture::Peer peer(fixture::lockingFile(dir / "jar.dbf"));
        ASSERT_EQ(peer.receive(), '.');
        // A key with no record yet, so the call has to append, and that is what the other
        // station's file lock stops.
        const quorvel::RunKey april{"00000000007", " 4", ymd(2022, 4, 10)};
        addItem(april);
        EXPECT_EQ(confirm(april).status, ResultRecordStatus::AppendRefused);
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
    // The refused append left no blank record behind.
    EXPECT_EQ(rows().size(), 1u);
}

// Questions to the user belong to the build. Were they raised in the write, a record would stay
// locked while someone reads them, and each retry would ask again.
TEST_F(ResultRecordTest, RemindersComeInTheFirstStepBeforeAnyLock) {
    in.employee.csalkedv = 10000;
    in.employee.csalkedvsz = 20000;
    in.employee.gyermek = 1;
    extra.dependants = [] { return std::vector<quorvel::Dependant>{}; };
    quorvel::ResultRecordValues values;
    const auto built = quorvel::buildResultRecord(r, in, notices, key, extra, jar().fields(), values);
    EXPECT_EQ(built.status, ResultRecordStatus::Built);
    EXPECT_EQ(notices.texts.size(), 2u);
    // The build has finished and the file is still empty.
    EXPECT_EQ(rows().size(), 0u);
    EXPECT_EQ(quorvel::writeResultRecord(jar(), values).status, ResultRecordStatus::Appended);
    // The values can be written again as they are: the second write finds the first one's record
    // by the key in them.
    EXPECT_EQ(quorvel::writeResultRecord(jar(), values).status, ResultRecordStatus::Rewritten);
    EXPECT_EQ(rows().size(), 1u);
    // Still the two from the build, after two writes.
    EXPECT_EQ(notices.texts.size(), 2u);
}

TEST_F(ResultRecordTest, TheWritersInputsFromTheOpenTables) {
    quorvel::PayrollRun run;
    // A run with no tables open still gives inputs, with the place as six blanks.
    EXPECT_EQ(quorvel::resultRecordInputs(run, in.employee).kifhely, "      ");  // mhely not open
    // The wanted work place is the second record, so taking the table's first row would give K2.
    fixture::makeTable(dir / "mhely.dbf", "mhely",
                       {{{"mhely", Value("000002")}, {"kifhely", Value("K2")}},
                        {{"mhely", Value("000001")}, {"kifhely", Value("K1")}}});
    fixture::makeTable(dir / "hoz_tart.dbf", "hoz_tart",
                       {{{"dolgozo", Value("00000000007")}, {"eltmin", Value("1")}, {"kapcsolat", Value("3")}}});
    wa.select(2);
    ASSERT_TRUE(wa.use("mhely", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.indexOn("mhely", "mhely");
    wa.select(3);
    ASSERT_TRUE(wa.use("hoz_tart", {.exclusive = 1, .alias = "HOZ_tart", .readOnly = false}));
    run.mhely = quorvel::OpenTable(wa, 2);
    run.hoz_tart = quorvel::OpenTable(wa, 3);
    const auto extra2 = quorvel::resultRecordInputs(run, in.employee);
    EXPECT_EQ(extra2.kifhely, "K1    ");
    ASSERT_TRUE(extra2.dependants);
    // One row of `hoz_tart` carries this employee's number.
    EXPECT_EQ(extra2.dependants().size(), 1u);
    EXPECT_EQ(extra2.FEB_NAP, 28);
    in.employee.mhely = "000009";  // not a work place of the table
    // A failed search gives blanks and not the K1 found a moment ago.
    EXPECT_EQ(quorvel::resultRecordInputs(run, in.employee).kifhely, "      ");
}

TEST_F(ResultRecordTest, AComputedPaymentIsStoredAsTheEngineLeftIt) {
    quorvel::PayCode& wage = in.addCode("100");
    wage.tipus = '1';
    wage.szja = wage.kifiz = wage.TB_MV = wage.szochoz = 'I';
    in.employee.TB_mv = "I";
    in.company.SzocHozAdo = 0.13;
    in.company.minber = 200000;
    in.sortItems();
    // Drops the amounts SetUp entered by hand, so what is stored below comes from `JARadki`.
    r = quorvel::JarEredmeny{};
    quorvel::JARadki(r, in, notices, key);
    ASSERT_TRUE(confirm().ok());
    // A fresh result for the second run, so nothing of the first can add up in it.
    quorvel::JarEredmeny again;
    quorvel::JARadki(again, in, notices, key);  // a second run before the second confirmation
    r = again;
    ASSERT_EQ(confirm().status, ResultRecordStatus::Rewritten);
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    const fixture::Row& rec = all[0];
    EXPECT_GT(r.wpenz, 0);
    EXPECT_EQ(rec.num("penz"), r.wpenz);
    EXPECT_EQ(rec.num("tb_mv"), r.wTB_mv);
    EXPECT_EQ(rec.num("tb_mv_a"), r.wtb_mv_a);
    EXPECT_EQ(rec.num("szja"), r.szjaelo);
    EXPECT_EQ(rec.num("SzocHozAdo"), r.wSzocHozAdo);
    EXPECT_EQ(rec.num("SzocHozAlp"), r.wSzocHozAlap);
    EXPECT_EQ(rec.num("kif"), r.wkif);
    // The stored record must balance: the amount paid less its rounding equals the gross less the
    // deductions. A net of 166504 with a rounding of -2 is paid as 166502, and 166502 - (-2) gives
    // 166504 back.
    EXPECT_EQ(rec.num("kif") - rec.num("kerkul"),
              rec.num("penz") - rec.num("szja") - rec.num("linado") - rec.num("tb_mv") - rec.num("levon") -
                  rec.num("szak") - rec.num("nyj") - rec.num("ebj") - rec.num("ebj2") - rec.num("mvj") -
                  rec.num("szha_dolg") - rec.num("nyj_10"));
}

// Both stations write their own record thirty times over the same shared file. In the end there
// must be one record for each employee, with no field from the other's.
TEST_F(ResultRecordTest, TwoWorkstationsConfirmingTheirOwnPaymentsAtOnce) {
    // Both sets of values are built before the second station starts, so the loops do nothing but
    // write and meet more often.
    quorvel::ResultRecordValues mine, theirs;
    ASSERT_EQ(quorvel::buildResultRecord(r, in, notices, key, extra, jar().fields(), mine).status,
              ResultRecordStatus::Built);
    in.employee.torzsszam = "00000000008";
    in.employee.nev = "Barack Bea";
    const quorvel::RunKey other{"00000000008", " 3", ymd(2022, 3, 10)};
    addItem(other);
    // Changed after `mine` was built, which keeps its 166502; the two amounts tell the records
    // apart at the end.
    r.wkif = 99995;
    ASSERT_EQ(quorvel::buildResultRecord(r, in, notices, other, extra, jar().fields(), theirs).status,
              ResultRecordStatus::Built);
    fixture::Peer peer([&](int, int out) {
        // The other workstation: its own work areas on the same files.
        xb::setDataContext(nullptr);
        xb::WorkAreas station;
        station.install();
        station.select(1);
        if (!station.use("jar", {.exclusive = 0, .alias = "jar", .readOnly = false})) return 91;
        station.setIndex({"jard", "jarm", "jar"});
        // Signals that the table is open; the test waits for this so that the two loops overlap.
        fixture::Peer::sendOn(out);
        for (int i = 0; i < 30; ++i) {
            const auto o = quorvel::writeResultRecord(station.current(), theirs);
            // Under contention a refused lock or append is a normal outcome and the next round
            // tries again. Any other failure ends the station with 92, which `finish()` then
            // reports in place of 0.
            if (!o.ok() && o.status != ResultRecordStatus::LockRefused && o.status != ResultRecordStatus::AppendRefused)
                return 92;
            station.current().unlock();
        }
        return 0;
    });
    ASSERT_EQ(peer.receive(), '.');
    for (int i = 0; i < 30; ++i) {
        const auto o = quorvel::writeResultRecord(jar(), mine);
        EXPECT_TRUE(o.ok() || o.status == ResultRecordStatus::LockRefused || o.status == ResultRecordStatus::AppendRefused);
        // Releases the record after each round, as the other station does, so neither holds the
        // file against the other for the whole loop.
        jar().unlock();
    }
    EXPECT_EQ(peer.finish(), 0);
    const auto all = rows();
    // A second append by either station in place of a rewrite would make this more than two.
    ASSERT_EQ(all.size(), 2u);
    for (const fixture::Row& row : all) {
        EXPECT_FALSE(row.deleted);
        EXPECT_EQ(row.num("kif"), row.text("torzsszam") == "00000000007" ? 166502 : 99995);
        EXPECT_EQ(row.text("nev"), row.text("torzsszam") == "00000000007" ? "Alma Anna" : "Barack Bea");
    }
}
