// The pay-code record read from jogcim, and the cache of a company's codes kept in step with
// the table when another workstation changes it.
#include "src/paycodes/paycodes.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/text/text.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using fixture::Peer;

// Names in ASCII: the text is read as UTF-8.
const char* const kCodes =
    "JOGCIM\tNEV\tTIPUS\tKIFIZ\tSZJA\tSZJA100\tSZAZALEK\tKULADOZO\tSZAMITAS\tNYJ\tEBJ\tTB_MV\tSZOCHOZ"
    "\tSTATISZT\tADATLAP1\tADOELSZ1\tADOELSZ2\tHAVIBEV\tHAVIBEV2\tJARULEK\tJARULKO\tFLAG\n"
    "100\tAlapber\t1\tI\tI\t0\t0\t\t1\tI\tI\tI\tI\t14 22\t10\t1\t0\t304\tC\t1\t\t1\n"
    "11A\tTermeszetbeni\t2\tN\tI\t15\t0\tI\t8\tN\tN\tN\tN\t06\t0\t0\t0\t0\t\t2\t\t\n"
    "602\tHozott ado\tA\tH\tN\t0\t0\t\t0\t\t\t\t\t\t0\t12\t4\t0\t\t0\t24\t\n"
    "7\tLevonas\t3\tI\tN\t16\t50\tN\t\tN\tN\tN\tN\t\t0\t0\t0\t0\t\t0\t\t\n";

void setMtime(const std::string& path, time_t secondsAgo) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec mtimeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

// Changes the name of a code the way a screen does: shared open, record lock, write, unlock.
void rename(const std::string& path, const std::string& code, const std::string& name) {
    auto t = xb::Table::open(path, {});
    for (uint32_t r = 1; r <= t->recCount(); ++r) {
        t->goTo(r);
        if (t->get("jogcim").str() != code) continue;
        if (!t->rlock()) throw std::runtime_error("no lock");
        t->put("nev", xb::Value(name));
        t->unlock();
    }
    t->close();
}

class PayCodeTest : public ::testing::Test {
protected:
    fixture::TempDir dir{"paycode"};
    std::string path = dir / "jogcim.dbf";
    void SetUp() override { fixture::makeTableTsv(path, "jogcim", kCodes); }
};

TEST_F(PayCodeTest, FieldsReadWithTheirMeaning) {
    PayCodeCache cache(path);
    struct Case {
        const char* code;
        const char* nev;
        bool earnings, deduction, money, inKind, notPaid;
        char lastPass;
        bool taxable, flat, computed;
        std::array<int, 3> stat;
        int returnRow;
        char returnCol;
        int certRow, certCol, sheetRow, absence;
        bool bonus, used;
    };
    const Case cases[] = {
        {"100", "Alapber", true, false, true, false, false, ' ', true, false, true, {14, 22, 0}, 304, 'C', 1, 1,
         10, 0, false, true},
        {"11A", "Termeszetbeni", true, false, false, true, false, ' ', true, true, false, {6, 0, 0}, 0, ' ', 0, 1,
         0, 0, true, false},
        {"602", "Hozott ado", false, false, false, false, true, ' ', false, false, false, {0, 0, 0}, 0, ' ', 12, 4,
         0, 24, false, false},
        {"7", "Levonas", false, true, true, false, false, ' ', false, true, false, {0, 0, 0}, 0, ' ', 0, 1, 0, 0,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const PayCode& p = cache.find(c.code);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(p.jogcim, payCodeKey(c.code));
        EXPECT_EQ(p.nev.substr(0, std::string(c.nev).size()), c.nev);
        EXPECT_EQ(p.earnings(), c.earnings);
        EXPECT_EQ(p.deduction(), c.deduction);
        EXPECT_EQ(p.paidInMoney(), c.money);
        EXPECT_EQ(p.inKind(), c.inKind);
        EXPECT_EQ(p.notPaid(), c.notPaid);
        EXPECT_EQ(p.lastPassResult(), c.lastPass);
        EXPECT_EQ(p.taxable(), c.taxable);
        EXPECT_EQ(p.flatTax(), c.flat);
        EXPECT_EQ(p.computed(), c.computed);
        EXPECT_EQ(p.statisticsRows(), c.stat);
        EXPECT_EQ(p.monthlyReturnRow(), c.returnRow);
        EXPECT_EQ(p.havibev2, c.returnCol);
        EXPECT_EQ(p.certificateRow(), c.certRow);
        EXPECT_EQ(p.certificateColumn(), c.certCol);
        EXPECT_EQ(p.dataSheetRow(), c.sheetRow);
        EXPECT_EQ(p.absenceCode(), c.absence);
        EXPECT_EQ(p.bonus(), c.bonus);
        EXPECT_EQ(p.used(), c.used);
    }
    // The flat tax follows the code's percentage, scaled by the item's only when the code has one.
    EXPECT_DOUBLE_EQ(cache.find("11A").flatTaxOf(10000, 40), 1500);
    EXPECT_DOUBLE_EQ(cache.find("7").flatTaxOf(10000, 40), 640);
    EXPECT_EQ(cache.find("11A").kuladozo, 'I');
    EXPECT_EQ(cache.find("100").nyj, 'I');
    EXPECT_EQ(cache.find("602").nyj, ' ');  // blank: neither yes nor no
    EXPECT_FALSE(PayCode::yes(cache.find("602").nyj) || PayCode::no(cache.find("602").nyj));
}

TEST_F(PayCodeTest, AMissingCodeReadsAsTheBlankRecord) {
    PayCodeCache cache(path);
    // Compared exactly on the three characters: neither a prefix nor a longer code matches.
    for (const char* code : {"999", "10", "1", "100X", "11a", ""}) {
        SCOPED_TRACE(code);
        const PayCode& p = cache.find(code);
        EXPECT_FALSE(p.found);
        EXPECT_EQ(p.tipus, ' ');
        EXPECT_EQ(p.kifiz, ' ');
        EXPECT_EQ(p.szja100, 0);
        EXPECT_EQ(p.havibev, 0);
        EXPECT_FALSE(p.earnings() || p.deduction() || p.computed());
    }
    EXPECT_TRUE(cache.find("7  ").found);
}

TEST_F(PayCodeTest, AnotherWorkstationsChangeIsSeenAtTheNextLookUp) {
    setMtime(path, 60);  // read long after the last change: the cache trusts its stamp
    PayCodeCache cache(path);
    EXPECT_EQ(cache.find("100").nev.substr(0, 7), "Alapber");

    Peer peer([&] {
        rename(path, "100", "Órabér");
        auto t = xb::Table::open(path, {});
        t->appendBlank();
        t->put("jogcim", xb::Value("26K"));
        t->put("tipus", xb::Value("1"));
        t->goTo(4);
        if (!t->rlock()) return 1;
        t->deleteRecord();
        t->unlock();
        t->close();
        return 0;
    });
    ASSERT_EQ(peer.finish(), 0);

    EXPECT_EQ(cache.find("100").nev.substr(0, 6), "Órabér");
    EXPECT_TRUE(cache.find("26K").found);
    EXPECT_EQ(cache.find("26K").tipus, '1');
    EXPECT_FALSE(cache.find("7").found);  // deleted records are invisible
}

TEST_F(PayCodeTest, TheStampDecidesWhenTheTableIsReadAgain) {
    // Unchanged, the codes stand as read; a change is seen even when it sets the file's
    // modification time back (the change time, which no writer sets, moves).
    setMtime(path, 60);
    PayCodeCache settled(path);
    EXPECT_EQ(settled.find("100").nev.substr(0, 7), "Alapber");
    EXPECT_EQ(settled.find("100").nev.substr(0, 7), "Alapber");
    EXPECT_EQ(settled.loads(), 1u);
    timespec kept = mtimeOf(path);
    rename(path, "100", "Bér2");
    timespec times[2] = {kept, kept};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(settled.find("100").nev.substr(0, 4), "Bér2");

    // Read within the file time's granularity: a change that keeps size and time is still seen.
    setMtime(path, 0);
    PayCodeCache fresh(path);
    EXPECT_EQ(fresh.find("100").nev.substr(0, 4), "Bér2");
    kept = mtimeOf(path);
    rename(path, "100", "Bér3");
    timespec again[2] = {kept, kept};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), again, 0), 0);
    EXPECT_EQ(fresh.find("100").nev.substr(0, 4), "Bér3");
}

// Sets a code's in-use mark the way the store does: shared open, seek, record lock, write.
void markInUse(const std::string& path, const std::string& code) {
    auto t = xb::Table::open(path, {});
    for (uint32_t r = 1; r <= t->recCount(); ++r) {
        t->goTo(r);
        if (xb::rtrim(t->get("jogcim").str()) != code) continue;
        if (!t->rlock()) throw std::runtime_error("no lock");
        t->put("flag", xb::Value("1"));
        t->unlock();
    }
    t->commit();
    t->close();
}

TEST_F(PayCodeTest, AnInUseMarkIsTakenOverWithoutReadingTheTableAgain) {
    setMtime(path, 60);
    PayCodeCache cache(path);
    EXPECT_EQ(cache.find("11A").flag, ' ');
    EXPECT_EQ(cache.loads(), 1u);
    // This workstation's store marks two codes, one of them twice; the file's time is now
    // fresh, so every look-up of the next seconds compares the bytes.
    markInUse(path, "11A");
    EXPECT_EQ(cache.find("11A").flag, '1');
    markInUse(path, "602");
    markInUse(path, "11A");
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(cache.find("602").flag, '1');
        EXPECT_EQ(cache.find("100").nev.substr(0, 7), "Alapber");
    }
    EXPECT_EQ(cache.loads(), 1u);

    // Another workstation's change of anything else is read at the next look-up.
    Peer peer([&] {
        rename(path, "602", "Hozott2");
        return 0;
    });
    ASSERT_EQ(peer.finish(), 0);
    EXPECT_EQ(cache.find("602").nev.substr(0, 7), "Hozott2");
    EXPECT_EQ(cache.find("602").flag, '1');
    EXPECT_EQ(cache.loads(), 2u);
}

TEST_F(PayCodeTest, WhatIsMoreThanAnInUseMarkReadsTheTableAgain) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        std::function<void(PayCodeCache&)> seen;
    } cases[] = {
        {"the mark and the name of one code",
         [](const std::string& p) {
             markInUse(p, "602");
             rename(p, "602", "Hozott2");
         },
         [](PayCodeCache& c) {
             EXPECT_EQ(c.find("602").flag, '1');
             EXPECT_EQ(c.find("602").nev.substr(0, 8), "Hozott2 ");
         }},
        {"a new code",
         [](const std::string& p) {
             auto t = xb::Table::open(p, {});
             t->appendBlank();
             t->put("jogcim", xb::Value("26K"));
             t->put("flag", xb::Value("1"));
             t->close();
         },
         [](PayCodeCache& c) { EXPECT_TRUE(c.find("26K").found); }},
        {"a code deleted",
         [](const std::string& p) {
             auto t = xb::Table::open(p, {});
             t->goTo(2);
             if (!t->rlock()) throw std::runtime_error("no lock");
             t->deleteRecord();
             t->close();
         },
         [](PayCodeCache& c) { EXPECT_FALSE(c.find("11A").found); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fixture::makeTableTsv(path, "jogcim", kCodes);
        setMtime(path, 60);
        PayCodeCache cache(path);
        ASSERT_TRUE(cache.find("11A").found);
        Peer peer([&] {
            k.change(path);
            return 0;
        });
        ASSERT_EQ(peer.finish(), 0);
        k.seen(cache);
        EXPECT_EQ(cache.loads(), 2u);
    }
}

// A computation checks once and reads its codes as that check left them; another
// workstation's change is seen at the next check, and so is a new file put in the table's
// place (a re-index or an upgrade writes one), though the cache kept the old one open.
TEST_F(PayCodeTest, TheNextCheckSeesAChangeAndATableReplaced) {
    setMtime(path, 60);
    PayCodeCache cache(path);
    cache.check();
    EXPECT_EQ(cache.checked("100").nev.substr(0, 7), "Alapber");
    Peer peer([&] {
        rename(path, "100", "Bér2");
        return 0;
    });
    ASSERT_EQ(peer.finish(), 0);
    EXPECT_EQ(cache.checked("100").nev.substr(0, 7), "Alapber");
    cache.check();
    EXPECT_EQ(cache.checked("100").nev.substr(0, 4), "Bér2");
    const std::string other = dir / "uj.dbf";
    fixture::makeTableTsv(other, "jogcim", kCodes);
    rename(other, "100", "Bér3");
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    cache.check();
    EXPECT_EQ(cache.checked("100").nev.substr(0, 4), "Bér3");
    EXPECT_EQ(cache.loads(), 3u);
}

TEST_F(PayCodeTest, AMissingTableIsReportedNotReadAsNoCodes) {
    PayCodeCache cache(dir / "nincs.dbf");
    EXPECT_THROW(cache.find("100"), xb::Error);
}

TEST(CompanyPayCodes, TheLookUpReadsTheCurrentCompanysTable) {
    fixture::Installation inst;
    inst.buildCompany();
    fixture::makeTableTsv(inst.dir("2022/2/jogcim.dbf"), "jogcim", "JOGCIM\tNEV\tTIPUS\nA01\tMasik\t3\n");
    xb::declarePublic("path", xb::Value("1"));
    EXPECT_EQ(payCode("A01").tipus, '1');
    EXPECT_EQ(payCode("L01").tipus, '4');
    xb::declarePublic("path", xb::Value("2"));
    EXPECT_EQ(payCode("A01").tipus, '3');
    EXPECT_FALSE(payCode("L01").found);
    xb::releaseVar("path");
}

}  // namespace
}  // namespace quorvel
