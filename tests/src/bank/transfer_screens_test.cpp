// The forms of the eight routines with their defaults, the advice before the forms that
// have it, the State Treasury's second form after an Esc in the first, and a payroll store
// on another workstation holding the pay items' file lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/text/dates.h"
#include "src/ui/dates.h"
#include "tests/src/bank/bank_fixture.h"

using banktest::BankTest;
using banktest::splitLines;
using fixture::shotText;

namespace {

struct Row {
    int row;
    std::string text;  // from column 11
};

}  // namespace

TEST_F(BankTest, EachFormWithItsDefaults) {
    const std::string today = xb::dtoc(xb::Date::today()), tomorrow = xb::dtoc(xb::Date::today() + 1);
    const std::string folder = "bank/";
    const std::vector<Row> groupRows = {
        {7, "Kifiz. dat.-tól               : 2022.04.05"},
        {8, "           -ig                : 2022.04.05"},
        {9, "Jogcím                        :    "},
        {10, "Eredeti példány(0), Másolat(n): 0"},
        {11, "Input sorszám                 : 9999"},
        {12, "Összeállitás dátuma           : " + today},
        {13, "Átutalás dátuma               : " + tomorrow},
        {14, "Fájl útvonala                 : " + folder + std::string(21, ' ')},
    };
    struct Case {
        void (*run)();
        const char* title;
        bool advice;
        std::vector<Row> rows;
    } cases[] = {
        {quorvel::HVB, " Munkabér átutalás - HVB ", false, groupRows},
        {quorvel::monor, " Munkabér átutalás - Monor és Vid. TKSZ. ", false, groupRows},
        {quorvel::MKB, " Munkabér átutalás - MKB ", false, groupRows},
        {quorvel::raiff, " Munkabér átutalás - Raiffeisen Bank ", true, groupRows},
        {quorvel::KandH, " Munkabér átutalás - K & H  ", true, groupRows},
        {quorvel::otp, " Munkabér átutalás - OTP ", false,
         {{10, "Input sorszám                 : 01 "},
          {11, "Összeállitás dátuma           : " + today},
          {12, "Átutalás dátuma               : " + tomorrow},
          {13, "Fájl útvonala                 : " + folder}}},
        {quorvel::bpBank, " Munkabér átutalás - BP Bank ", true,
         {{10, "Átutalás dátuma               : " + tomorrow}, {11, "Fájl útvonala                 : " + folder}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        back.shots.clear();
        if (c.advice) term.key(' ');
        term.key(xb::K_ESC);
        c.run();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        ASSERT_FALSE(back.shots.empty());
        // The advice is up before any field can be edited.
        if (c.advice) {
            EXPECT_TRUE(fixture::shown({back.shots.front()}, "A tényleges utalás előtt küldjön a bankjába egy TESZ utalást!"));
        }
        const std::string& form = back.shots.back();
        EXPECT_EQ(shotText(form, 5, 20, int(std::string(c.title).size())), c.title);
        for (const Row& r : c.rows) EXPECT_EQ(shotText(form, r.row, 11, int(r.text.size())), r.text) << r.row;
        // The fixed folder stops at the frame, whose right side stands on every row; HVB's
        // typed folder is a field of 31 characters from column 43, over it.
        const std::string side(1, xb::getVar("SIMA").str().at(3));
        for (int row = 6; row < 20; ++row) {
            if (c.run != quorvel::HVB || row != 14) {
                EXPECT_EQ(shotText(form, row, 70, 1), side) << row;
            }
        }
    }
    // The bank folder is made before the form, the files are not.
    EXPECT_TRUE(std::filesystem::is_directory(bankDir()));
    EXPECT_TRUE(bankFiles().empty());
}

TEST_F(BankTest, TheStateTreasurysSecondFormFollowsAnEscInTheFirst) {
    term.key(xb::K_ESC);  // the first form
    term.keys({xb::K_ENTER, xb::K_ENTER, ' '});  // the second form, the file named
    quorvel::MAK();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const std::string& first = back.shots.front();
    EXPECT_EQ(shotText(first, 5, 20, 42), " Munkabér átutalás - Magyar Államkincstár ");
    EXPECT_EQ(shotText(first, 10, 11, 32), "Kezdeményező azonosítója      : ");
    EXPECT_EQ(shotText(first, 11, 11, 51), "Közlemény (3xKTK kód + összeg) (elválasztó jel:,,/)");
    EXPECT_EQ(shotText(first, 13, 11, 36), "Input sorszám                 : 0000");
    const std::string name = "CSA" + quorvel::hhnn(xb::Date::today() + 1) + "1.txt";
    EXPECT_TRUE(sawText("Fájlnév                       : " + name));
    EXPECT_TRUE(sawText("Fájl útvonala                 : bank/"));
    // The second form's folder line keeps the frame's right side.
    const std::string side(1, xb::getVar("SIMA").str().at(3));
    int seen = 0;
    for (const std::string& shot : back.shots) {
        if (shotText(shot, 16, 11, 7) != "Fájlnév" || fixture::shown({shot}, "Indulhat") ||
            fixture::shown({shot}, "A fájl elkészült"))
            continue;
        ++seen;
        for (int row = 6; row < 20; ++row) EXPECT_EQ(shotText(shot, row, 70, 1), side) << row;
    }
    EXPECT_GT(seen, 0);
    // Esc left kd1, kd2 and the pay code blank: a file of the header and CHR(26).
    EXPECT_EQ(output(name).size(), 147u + 3);
}

TEST_F(BankTest, APayrollStoreHoldingThePayItemsLock) {
    groupForm(false);
    term.key(' ');  // the file named
    quorvel::monor();  // the indexes built, an earlier file
    const std::string earlier = output("12345678.121");
    ASSERT_EQ(splitLines(earlier).lines.size(), 4u);
    const std::string ber = company("ber.dbf"), ntx = company("ber.ntx");

    {  // Held all the time: the bounded wait, "File foglalt ", nothing written.
        fixture::Peer peer(fixture::lockingFile(ber));
        ASSERT_EQ(peer.receive(), '.');
        groupForm(false);
        term.timeout(10).key(' ');
        quorvel::monor();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(output("12345678.121"), earlier);
    }
    {  // A store that ends during the wait: the file holds what it stored.
        fixture::Peer peer([&](int in, int out) {
            // The index key is read through the work area, as the payroll's store has it.
            xb::os::setDefaultDirectory("1");
            wa.select(1);
            if (!wa.use("ber")) ::_exit(93);
            xb::Table* t = &wa.current();
            t->setIndex({ntx});
            if (!t->flock()) ::_exit(91);
            fixture::Peer::sendOn(out);
            fixture::Peer::receiveOn(in);
            if (!t->appendBlank()) ::_exit(92);
            t->put("torzsszam", xb::Value("00000000007"));
            t->put("nev", xb::Value("Új Elek"));
            t->put("kida", xb::Value(xb::Date::fromYmd(2022, 4, 5)));
            t->put("jogcim", xb::Value("900"));
            t->put("osszeg", xb::Value(7000.0));
            t->commit();
            t->unlock();
            fixture::Peer::sendOn(out);
            fixture::Peer::receiveOn(in);
        });
        ASSERT_EQ(peer.receive(), '.') << peer.finish();
        bool stored = false;
        back.onWait = [&] {
            if (!stored && term.scriptLeft() == 2) {
                peer.send();
                stored = peer.receive() == '.';
            }
        };
        groupForm(false);
        term.timeout().key(' ');  // the wait for the lock, the file named
        quorvel::monor();
        back.onWait = nullptr;
        EXPECT_TRUE(stored);
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        const auto p = splitLines(output("12345678.121"));
        ASSERT_EQ(p.lines.size(), 5u);
        EXPECT_EQ(banktest::col(p.lines[4], 51, 11), "00000000007");
        EXPECT_EQ(p.tail, "03000004" + std::string(10, '0') + "490332");
    }
}
