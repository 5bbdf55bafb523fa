// The pay-item copies between ber and a work table: the fields each takes, the pay code's
// in-use mark, and a target record that another workstation holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/text/cp852.h"
#include "src/payroll/payroll.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// Single pay items are copied both ways between ber and the work table kisber, by berbe() and by
// kisbe(). Both write into the current record of the selected work area and read the current
// record of the other table, so a test opens the tables, selects the target and places it on a
// record before the call. close() has to follow before the files are read back from disk.
constexpr const char* kItem =
    "TORZSSZAM\tNEV\tHONAP\tJOGCIM\tOSSZEG\tNAP\tSZAMLA\tHATAROZAT\tLINADO\tSZHASZAZ\n"
    "00001\tKovács Ödön\t 2\t%s\t1500\t2.5\t111122223333444455556666\tH-12\t225\t15.5\n";

class PayItemCopies : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        tsv(company("jogcim.dbf"), "jogcim", "JOGCIM\tNEV\tTIPUS\n600\tHozott bér\t1\n");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    static void tsv(const std::string& hostPath, const char* schema, const std::string& text) {
        fixture::makeTableTsv(hostPath, schema, xb::cp852::toUtf8(text));
    }
    // Puts the code in place of the single %s of kItem. A further percent sign in that text would
    // be taken as a conversion, and text beyond 511 bytes would be cut off.
    static std::string item(const char* code) {
        char buf[512];
        std::snprintf(buf, sizeof buf, kItem, code);
        return buf;
    }
    // kisber is opened straight into a work area, without a handle, and stays selected at the end.
    // A test that writes into ber has to select it first.
    void open() {
        quorvel::OpenOptions o;
        o.indexes = {"jogcim"};
        codes_ = quorvel::openTable("jogcim", o);
        o.indexes = {"ber"};
        ber_ = quorvel::openTable("ber", o);
        wa.select(0);
        ASSERT_TRUE(wa.use("1\\kisber"));
    }
    // The work areas are closed first; the handles are then released, since the areas they stood
    // for are gone.
    void close() {
        wa.closeAll();
        codes_.release();
        ber_.release();
    }
    quorvel::OpenTable codes_, ber_;
};

struct StoreCase {
    const char* what;
    const char* code;
    // Compared with the field's untrimmed value, so an unmarked code is a single space and not an
    // empty string.
    const char* flag;  // the code's mark afterwards
};

class Berbe : public PayItemCopies, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(Berbe, CopiesAllButTheSocialTaxPercentage) {
    const StoreCase& c = GetParam();
    fixture::makeTable(company("ber.dbf"), "ber");
    tsv(company("kisber.dbf"), "kisber", item(c.code));
    open();
    wa.select("ber");
    // The blank record appended here is the target that berbe() fills.
    ASSERT_TRUE(quorvel::ADD_REC(5));
    EXPECT_TRUE(quorvel::berbe());
    // The copy reads jogcim and kisber on its way, yet the caller must find its own table selected
    // afterwards.
    EXPECT_EQ(wa.alias(), "BER");
    close();
    const auto rows = fixture::readTable(company("ber.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("JOGCIM"), c.code);
    EXPECT_EQ(rows[0].text("NEV"), std::string("Kovács Ödön"));
    EXPECT_EQ(rows[0]["HONAP"].str(), " 2");
    EXPECT_EQ(rows[0].num("OSSZEG"), 1500);
    EXPECT_EQ(rows[0].num("NAP"), 2.5);
    EXPECT_EQ(rows[0].text("SZAMLA"), "111122223333444455556666");
    EXPECT_EQ(rows[0].text("HATAROZAT"), "H-12");
    EXPECT_EQ(rows[0].num("LINADO"), 225);
    // The source item carries 15.5 here, so a zero shows that the field was left out of the copy.
    EXPECT_EQ(rows[0].num("SZHASZAZ"), 0);
    // The table holds code 600 alone. With 999 the lookup finds nothing, the item is still copied,
    // and 600 keeps its blank mark.
    EXPECT_EQ(fixture::readTable(company("jogcim.dbf"))[0]["FLAG"].str(), c.flag);
}

INSTANTIATE_TEST_SUITE_P(Codes, Berbe,
                         ::testing::Values(StoreCase{"KnownCodeIsMarked", "600", "1"},
                                           StoreCase{"UnknownCodeIsCopiedUnmarked", "999", " "}),
                         [](const auto& p) { return std::string(p.param.what); });

// The opposite direction keeps SZHASZAZ: the 15.5 of the ber item arrives in kisber, where berbe()
// would have dropped it.
TEST_F(PayItemCopies, KisbeTakesEveryFieldTheSocialTaxPercentageToo) {
    tsv(company("ber.dbf"), "ber", item("600"));
    fixture::makeTable(company("kisber.dbf"), "kisber");
    open();
    ber_->goTop();
    wa.select("kisber");
    ASSERT_TRUE(wa.appendBlank());
    EXPECT_TRUE(quorvel::kisbe());
    EXPECT_EQ(wa.alias(), "KISBER");
    close();
    const auto rows = fixture::readTable(company("kisber.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("JOGCIM"), "600");
    EXPECT_EQ(rows[0].num("OSSZEG"), 1500);
    EXPECT_EQ(rows[0].text("HATAROZAT"), "H-12");
    EXPECT_EQ(rows[0].num("SZHASZAZ"), 15.5);
}

// The lock on the target decides the whole copy. When it cannot be had, berbe() returns false,
// record 1 keeps its code and amount source of 00009 and 7, and code 600 is not marked as used.
TEST_F(PayItemCopies, ATargetHeldElsewhereGetsNothing) {
    tsv(company("ber.dbf"), "ber", "TORZSSZAM\tJOGCIM\tOSSZEG\n00009\t100\t7\n");
    tsv(company("kisber.dbf"), "kisber", item("600"));
    Peer peer(lockingRecord(company("ber.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    open();
    wa.select("ber");
    ber_->goTo(1);
    EXPECT_FALSE(quorvel::berbe());
    close();
    const auto rows = fixture::readTable(company("ber.dbf"));
    EXPECT_EQ(rows[0].text("TORZSSZAM"), "00009");
    EXPECT_EQ(rows[0].num("OSSZEG"), 7);
    EXPECT_EQ(fixture::readTable(company("jogcim.dbf"))[0]["FLAG"].str(), " ");
}

}  // namespace
