// The insurance-period certificate's check list against its hand-written golden, the pack it
// starts with, the relationship numbering (also with a record another process holds) and the
// insured test.
#include <string>
#include <vector>

#include "src/certificates/insurance_period.h"
#include "src/certificates/insurance_period_rows.h"
#include "src/ui/open_table.h"
#include "tests/src/certificates/insurance_period_collection_fixture.h"

namespace {

using bike_test::CollectionTest;
namespace ip = quorvel::insurance_period;

class CheckList : public CollectionTest {
protected:
    // The list over the company's rows as they stand, its viewer left; the work text file.
    std::string runList() {
        term.key(xb::K_ESC).key('N');
        quorvel::OpenTable kparam = quorvel::openTable("kparam", {.direct = true});
        quorvel::OpenTable nye11 = ip::openCertificateRows(ip::kCollection);
        EXPECT_TRUE(kparam && nye11);
        EXPECT_TRUE(ip::jellen(nye11, kparam));
        return workFile();
    }
};

TEST_F(CheckList, ListsEveryErrorAndWarningInIndexOrder) {
    const golden::Case g = golden::load("certificates/insurance_period_check.txt");
    fixture::makeTableTsv(company("nye11.dbf"), "nye11", g["rows"]);
    const std::string out = runList();
    EXPECT_TRUE(golden::sameAs(out, goldenText("insurance_period_check.txt", "expected"), "CP852",
                               "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(CheckList, PacksTheDeletedRowsFirstAndChecksNoneOfThem) {
    tsv(company("nye11.dbf"), "nye11",
        "TAJ\tTORZSSZAM\tSORSZAM\tNEV\tNEME\tANYJA_NEVE\tSZUL_HELY\tSZUL_IDO\n"
        "111111111\t00001\t4\tKovács Ödön\tF\t\tPécs\t19700101\n"
        "111111111\t00001\t4\tKovács Ödön\tF\tNagy Mária\tPécs\t19700101\n");
    {
        quorvel::OpenTable t = ip::openCertificateRows(ip::kCollection);
        t->goTo(1);
        t->deleteRecord();
    }
    const std::string out = runList();
    EXPECT_EQ(out.find("Hibás Anyja neve"), std::string::npos);
    const std::vector<fixture::Row> left = rows();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].deleted);
    EXPECT_EQ(left[0].text("ANYJA_NEVE"), "Nagy Mária");
}

class Numbering : public CollectionTest {
protected:
    void number() {
        quorvel::OpenTable d = quorvel::openTable("dolgozo", {.noIndexes = true});
        ASSERT_TRUE(d);
        ip::JV_sor(d);
        // dolgtaj is its only order afterwards.
        EXPECT_EQ(d->orderCount(), 1);
        EXPECT_EQ(d->indexKey(), "taj");
    }
    std::vector<double> numbers() const {
        std::vector<double> out;
        for (const fixture::Row& r : fixture::readTable(company("dolgozo.dbf"))) out.push_back(r.num("NYJVSOR"));
        return out;
    }
};

TEST_F(Numbering, CountsTheRecordsOfEachTajInRecordOrder) {
    // A, A, B give 1, 2, 1; three records of one TAJ apart in the file; blank TAJ numbers are
    // numbered together as one person; an old number is overwritten.
    tsv(company("dolgozo.dbf"), "dolgozo",
        "TORZSSZAM\tTAJ\tNYJVSOR\n"
        "00001\t111111111\t7\n"
        "00002\t111111111\t0\n"
        "00003\t222222222\t0\n"
        "00004\t\t0\n"
        "00005\t111111111\t0\n"
        "00006\t\t0\n");
    number();
    EXPECT_EQ(numbers(), (std::vector<double>{1, 2, 1, 1, 3, 2}));
}

TEST_F(Numbering, ARecordAnotherProcessHoldsKeepsItsNumber) {
    tsv(company("dolgozo.dbf"), "dolgozo",
        "TORZSSZAM\tTAJ\tNYJVSOR\n"
        "00001\t111111111\t5\n"
        "00002\t111111111\t5\n"
        "00003\t111111111\t5\n");
    fixture::Peer peer(fixture::lockingRecord(company("dolgozo.dbf"), 2));
    ASSERT_EQ(peer.receive(), '.');
    number();
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    // No retry and no message; the records after it go on counting.
    EXPECT_EQ(numbers(), (std::vector<double>{1, 5, 3}));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST(InsuredTest, NotAPensionerOrAPensionerPayingThePensionContribution) {
    struct Case {
        const char* nyugdijas;
        std::vector<double> nyj;
        bool insured;
    };
    for (const Case& c : {Case{"N", {}, true}, Case{"N", {0}, true}, Case{"I", {}, false},
                          Case{"I", {0, 0}, false}, Case{"I", {0, 1500}, true}, Case{"X", {200, -200}, false},
                          Case{"I", {-300}, true}}) {
        SCOPED_TRACE(std::string(c.nyugdijas) + " " + std::to_string(c.nyj.size()));
        quorvel::EmployeePayroll p;
        for (double v : c.nyj) p.results.push_back({.nyj = v});
        EXPECT_EQ(ip::BIZTOSITOTT(c.nyugdijas, p), c.insured);
    }
}

}  // namespace
