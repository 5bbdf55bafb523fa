// The frame of the lists over the stored payroll: the selection declared in one place, the
// defaults taken from the data, the company scope, and one employee's items read under the
// store's locks in both of their forms, and the open of a run that holds the stored payroll
// alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "tests/support/payment_lock_peer.h"
#include "tests/support/peer.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

TEST(StoredListSelection, SharedNamesStartAsTheScreensExpectAndOthersAsGiven) {
    xb::Routine frame("PROBA");
    xb::Private own;
    quorvel::declareSelection(own, {"kd1", "mh1", "jc1", "absor", "wok", {"mh2", "M9"}, {"kesz", 0.0}});
    EXPECT_TRUE(xb::getVar("kd1").isDate());
    EXPECT_TRUE(xb::getVar("kd1").date().empty());
    EXPECT_EQ(xb::getVar("mh1").str(), "");
    EXPECT_EQ(xb::getVar("jc1").str(), "   ");
    EXPECT_EQ(xb::getVar("absor").str(), "I");
    EXPECT_EQ(xb::getVar("wok").str(), "N");
    EXPECT_EQ(xb::getVar("mh2").str(), "M9");
    EXPECT_EQ(xb::getVar("kesz").num(), 0);
}

TEST(StoredListSelection, ANameAloneThatNoScreenSharesIsAProgramFault) {
    xb::Routine frame("PROBA");
    xb::Private own;
    EXPECT_THROW(quorvel::declareSelection(own, {"mh1", "mh3"}), xb::Error);
}

class StoredListFrame : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Employee "1" has items of codes 100, 300 and 310 stored out of code order; "10"
        // begins with the same digit and must stay apart.
        tsv("ber.dbf", "ber",
            "TORZSSZAM\tJOGCIM\tHONAP\tOSSZEG\n"
            "1\t300\t 4\t40\n"
            "1\t100\t 3\t30\n"
            "10\t100\t 3\t7\n"
            "1\t310\t 3\t31\n"
            "1\t300\t 1\t10\n"
            "2\t100\t 3\t5\n");
        tsv("jar.dbf", "jar", "TORZSSZAM\tHONAP\n1\t 3\n");
    }
    void tsv(const std::string& file, const char* schema, const std::string& text) {
        fixture::makeTableTsv(year("1/" + file), schema, xb::cp852::toUtf8(text));
    }
    // The company's ber (in its first order) and jar, open in the company directory.
    struct Stored {
        const quorvel::CompanyScope company{"Proba", "MAX"};
        quorvel::OpenTable ber = quorvel::openStoredPayroll("ber", {"ber"});
        quorvel::OpenTable jar = quorvel::openStoredPayroll("jar");
    };
    static std::vector<std::string> codes(const std::vector<quorvel::RecordImage>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(xb::alltrim(i.text("jogcim")) + "/" + xb::alltrim(i.text("honap")));
        return out;
    }
};

TEST_F(StoredListFrame, FirstAndLastOfTheOrderLeaveTheTableAtItsLast) {
    const quorvel::CompanyScope company("Proba", "MAX");
    quorvel::OpenTable ber = quorvel::openStoredPayroll("ber", {"ber", "berm"});
    ASSERT_TRUE(ber);
    xb::Routine frame("PROBA");
    xb::Private own;
    quorvel::declareSelection(own, {"jc1", "wjogcim", "jc2", "dg1", "dg2"});
    ber.order("berm");  // mhely + torzsszam, the work places blank: record 1 first, record 6 last
    quorvel::takeBounds(*ber, "jogcim", "jc1", "wjogcim", "jc2");
    EXPECT_EQ(xb::getVar("jc1").str(), "300");
    EXPECT_EQ(xb::getVar("wjogcim").str(), "300");
    EXPECT_EQ(xb::getVar("jc2").str(), "100");
    EXPECT_EQ((*ber).recno(), 6u);
    ber.order("ber");
    quorvel::takeBounds(*ber, "torzsszam", "dg1", nullptr, "dg2");
    EXPECT_EQ(xb::alltrim(xb::getVar("dg1").str()), "1");
    EXPECT_EQ(xb::alltrim(xb::getVar("dg2").str()), "2");

    // A table without records gives blanks of the field's width.
    (*ber).setFilter([] { return false; }, ".F.");
    const quorvel::Bounds none = quorvel::firstAndLast(*ber, "jogcim");
    EXPECT_EQ(none.first, "   ");
    EXPECT_EQ(none.last, "   ");
    EXPECT_TRUE((*ber).eof());
}

TEST_F(StoredListFrame, TheCompanyScopeSetsTheOutputAndGivesBackTheDirectoryItFound) {
    xb::os::setDefaultDirectory("");
    {
        const quorvel::CompanyScope company("Proba", "MAX");
        EXPECT_EQ(xb::getVar("pdffile").str(), "Proba");
        EXPECT_EQ(xb::getVar("nyom_mod").str(), "MAX");
        EXPECT_EQ(xb::os::defaultDirectory(), "1");
        const quorvel::CompanyScope survey("2");
        EXPECT_EQ(xb::os::defaultDirectory(), "2");
    }
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(StoredListFrame, OneEmployeesItemsFromWhereBerStandsInItsOrder) {
    Stored s;
    ASSERT_TRUE(s.ber && s.jar);
    quorvel::OpenTable &ber = s.ber, &jar = s.jar;
    std::vector<quorvel::RecordImage> items;
    (*ber).goTop();
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, items));
    EXPECT_EQ(codes(items), (std::vector<std::string>{"100/3", "300/1", "300/4", "310/3"}));
    // Left on the next employee's first item; the next read takes only what `wanted` takes.
    EXPECT_EQ(xb::alltrim(ber.text("torzsszam")), "10");
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, items, [&] { return ber.num("osszeg") > 100; }));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(xb::alltrim(ber.text("torzsszam")), "2");

    // A first item removed since the walk stood on it is passed over.
    (*ber).goTop();
    ber.select();
    ASSERT_TRUE((*ber).rlock());
    (*ber).deleteRecord();
    (*ber).unlock();
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, items));
    EXPECT_EQ(codes(items), (std::vector<std::string>{"300/1", "300/4", "310/3"}));
}

TEST_F(StoredListFrame, OneEmployeesItemsOfACodeBySeekInRecordOrder) {
    Stored s;
    ASSERT_TRUE(s.ber && s.jar);
    quorvel::OpenTable &ber = s.ber, &jar = s.jar;
    std::vector<quorvel::RecordImage> items;
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, "1", items, "3"));
    EXPECT_EQ(codes(items), (std::vector<std::string>{"300/4", "310/3", "300/1"}));
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, "1", items, "30"));
    EXPECT_EQ(codes(items), (std::vector<std::string>{"300/4", "300/1"}));
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, "1", items, "2"));
    EXPECT_TRUE(items.empty());
}

// A run that holds ber alone, as the year-end builds do: a store a crash left is completed
// before the open; a store still in progress on another workstation keeps the table closed,
// its journal in place, and the run says its own kin of the busy text.
TEST_F(StoredListFrame, AHoldingRunCompletesALeftStoreAndRefusesOneInProgress) {
    tsv("jogcim.dbf", "jogcim", "JOGCIM\n100\n");
    quorvel::StoredPayment pay;
    pay.key = {"2          ", " 3", xb::Date::fromYmd(2022, 3, 31)};
    pay.withResult = false;
    pay.items.push_back({{"torzsszam", Value("2          ")}, {"honap", Value(" 3")},
                         {"kida", Value(xb::Date::fromYmd(2022, 3, 31))}, {"jogcim", Value("100")},
                         {"osszeg", Value(9.0)}});
    const std::string journal = year("1/" + quorvel::journalName("3"));
    const quorvel::OpenOptions alone{.exclusive = true, .indexes = {"ber"}, .reportBusy = ""};
    const quorvel::CompanyScope company{"Proba", "MAX"};

    fixture::writeFile(journal, quorvel::encodeJournal(pay, 2));
    const std::string dir = year("1");
    fixture::Peer storing = fixture::holdPaymentLock(dir, pay.key);
    ASSERT_EQ(storing.receive(), 'L');
    term.key(' ');  // the message
    EXPECT_FALSE(quorvel::openStoredPayrollAs("ber", alone, quorvel::kSummaryStoreBusy));
    EXPECT_TRUE(sawText("A bérek tárolása folyik, az összesítés leállt!"));
    EXPECT_FALSE(wa.areaOf("ber"));
    EXPECT_TRUE(std::filesystem::exists(journal));
    storing.send();
    EXPECT_EQ(storing.finish(), 0);

    // Its store gone, the journal is completed by the open, which then holds ber.
    quorvel::OpenTable ber = quorvel::openStoredPayrollAs("ber", alone, quorvel::kSummaryStoreBusy);
    ASSERT_TRUE(ber);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(term.scriptLeft(), 0u);
    std::vector<quorvel::RecordImage> items;
    quorvel::OpenTable jar = quorvel::openStoredPayroll("jar");
    ASSERT_TRUE(jar);
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, "2", items));
    bool stored = false;
    for (const auto& i : items) stored = stored || i.num("osszeg") == 9;
    EXPECT_TRUE(stored);
}

}  // namespace
