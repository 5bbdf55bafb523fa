// The eight transfer files against their hand-written golden bytes, and a reader that parses
// every file by its layout: the fixture's items, then a generated company of a few hundred.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/fixture_install.h"
#include "tests/src/bank/bank_fixture.h"

using banktest::BankTest;
using banktest::col;
using banktest::Item;
using banktest::splitLines;

namespace {

std::string goldenBytes(const std::string& name) {
    return fixture::readFile(std::string(QUORVEL_SOURCE_DIR) + "/tests/golden/bank/" + name);
}
// The fraction is cut off and zeros fill from the left: amount(483332, 16) gives
// "0000000000483332". The digits must fit the width, because width - s.size() is unsigned and
// would wrap round to a huge count.
std::string amount(double x, size_t width) {
    std::string s = std::to_string(static_cast<long long>(x));
    return std::string(width - s.size(), '0') + s;
}
// Adding n blanks before the cut brings short and long text alike to exactly n bytes. The count is
// of bytes, not of characters.
std::string padded(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }

// The group file read by its layout: header, items in order, trailer with count and sum, and
// the end the variant gives it.
void readGroup(const std::string& bytes, const std::vector<Item>& items, bool endMark, const std::string& mark = "    ") {
    const auto p = splitLines(bytes);
    // Without the end mark the trailer has no line end and is left in p.tail, so only the header
    // and the items count as lines. With it the trailer is a line too. An ASSERT_ here leaves only
    // the reader, and the calling test goes on.
    ASSERT_EQ(p.lines.size(), items.size() + (endMark ? 2 : 1));
    const std::string& h = p.lines[0];
    // The length is settled before any column is read. Columns count from 1, so column 174 is the
    // last byte of the header.
    ASSERT_EQ(h.size(), 174u);
    EXPECT_EQ(col(h, 1, 8), "01ATUTAL");
    EXPECT_EQ(col(h, 11, 8), "12345678");
    EXPECT_EQ(col(h, 19, 4), mark);
    EXPECT_EQ(col(h, 35, 24), "111111112222222233333333");
    EXPECT_EQ(col(h, 174, 1), " ");
    double sum = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& r = p.lines[i + 1];
        ASSERT_EQ(r.size(), 249u);
        EXPECT_EQ(col(r, 1, 2), "02");
        // The serial starts at 1 and follows the order of items, so the caller must pass them in
        // the order the file has them.
        EXPECT_EQ(col(r, 3, 6), amount(double(i + 1), 6));
        EXPECT_EQ(col(r, 17, 10), amount(items[i].osszeg, 10));
        EXPECT_EQ(col(r, 27, 24), padded(items[i].szamla, 24));
        EXPECT_EQ(col(r, 51, 11), padded(items[i].torzsszam, 11));
        EXPECT_EQ(col(r, 75, 35), padded(items[i].nev, 35));
        sum += items[i].osszeg;
    }
    const std::string& t = endMark ? p.lines[p.lines.size() - 1] : p.tail;
    ASSERT_EQ(t.size(), 24u);
    // The fixture's three items with a sum of 483332 give "03", "000003" and "0000000000483332",
    // which make up the 24 characters.
    EXPECT_EQ(t, "03" + amount(double(items.size()), 6) + amount(sum, 16));
    EXPECT_EQ(p.tail, endMark ? "\x1A" : t);
}

void readOtp(const std::string& bytes, const std::vector<Item>& items) {
    const auto p = splitLines(bytes);
    ASSERT_EQ(p.lines.size(), items.size() + 2);
    // Header, items and trailer all share one length here, unlike the group file.
    for (const auto& l : p.lines) ASSERT_EQ(l.size(), 178u);
    EXPECT_EQ(col(p.lines[0], 1, 9), "80201OISA");
    double sum = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& r = p.lines[i + 1];
        EXPECT_EQ(col(r, 1, 5), "88000");
        EXPECT_EQ(col(r, 6, 7), amount(double(i + 1), 7));
        // The two ranges adjoin, columns 13 to 26 and 27 to 33, so one comparison covers 21 bytes.
        EXPECT_EQ(col(r, 13, 14) + col(r, 27, 7), amount(items[i].osszeg, 14) + "000HUF ");
        EXPECT_EQ(col(r, 43, 11), padded(items[i].torzsszam, 11));
        EXPECT_EQ(col(r, 63, 24), padded(items[i].szamla, 24));
        sum += items[i].osszeg;
    }
    const std::string& t = p.lines.back();
    // The two literals join into 21 characters: 88888 and the first sixteen digits of the number
    // that the group file's header carries in full.
    EXPECT_EQ(col(t, 1, 21), "88888" "1111111122222222");
    // Count, sum and three zeros fill 7 + 14 + 3 columns; the fixture gives "0000003",
    // "00000000483332" and "000".
    EXPECT_EQ(col(t, 74, 24), amount(double(items.size()), 7) + amount(sum, 14) + "000");
    EXPECT_EQ(p.tail, "\x1A");
}

void readMak(const std::string& bytes, const std::vector<Item>& items) {
    const auto p = splitLines(bytes);
    // One line more than the items: there is a header but no trailer, so no count or sum is read
    // back.
    ASSERT_EQ(p.lines.size(), items.size() + 1);
    ASSERT_EQ(p.lines[0].size(), 147u);
    EXPECT_EQ(col(p.lines[0], 26, 24), "111111112222222233333333");
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& r = p.lines[i + 1];
        ASSERT_EQ(r.size(), 186u);
        EXPECT_EQ(col(r, 1, 6), amount(double(i + 1), 6));
        EXPECT_EQ(col(r, 15, 10), amount(items[i].osszeg, 10));
        EXPECT_EQ(col(r, 25, 24), padded(items[i].szamla, 24));
        // The number's field is 24 wide here, against 11 in the group and OTP files.
        EXPECT_EQ(col(r, 49, 24), padded(items[i].torzsszam, 24));
        EXPECT_EQ(col(r, 73, 32), padded(items[i].nev, 32));
    }
    EXPECT_EQ(p.tail, "\x1A");
}

void readBb(const std::string& bytes, const std::vector<Item>& items) {
    // Each record is 291 characters and a two-byte line end, and one CHR(26) closes the file:
    // three items make 880 bytes. There is neither header nor trailer.
    ASSERT_EQ(bytes.size(), 293 * items.size() + 1);
    const auto p = splitLines(bytes);
    ASSERT_EQ(p.lines.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& r = p.lines[i];
        ASSERT_EQ(r.size(), 291u);
        EXPECT_EQ(col(r, 1, 47), std::string(20, ' ') + "410" + "111111112222222233333333");
        EXPECT_EQ(col(r, 84, 24), padded(items[i].szamla, 24));
        EXPECT_EQ(col(r, 108, 32), padded(items[i].nev, 32));
        EXPECT_EQ(col(r, 148, 18), amount(items[i].osszeg, 12) + ".00HUF");
        // Columns 283 to 291 reach the end of the record, so the trailing blanks are checked as
        // well.
        EXPECT_EQ(col(r, 283, 9), "HU000    ");
    }
    EXPECT_EQ(p.tail, "\x1A");
}


}  // namespace

TEST_F(BankTest, EveryRoutineWritesItsGoldenFile) {
    // keys queues the keystrokes and must come before run, which reads them while the routine
    // works. Both are std::function because the key lambdas capture the fixture.
    struct Case {
        const char* what;
        std::function<void()> keys;
        std::function<void()> run;
        const char* file;
        const char* golden;
    } cases[] = {
        {"HVB: the typed folder, made, then the pause",
         [this] { groupForm(true); term.timeout(); }, quorvel::HVB, "12345678.121", "hvb.121"},
        {"Monor", [this] { groupForm(false); }, quorvel::monor, "12345678.121", "monor.121"},
        {"MKB: CR LF and CHR(26) after the trailer", [this] { groupForm(false); }, quorvel::MKB,
         "12345678.121", "mkb.121"},
        {"Raiffeisen: T208, the advice before, the count after",
         [this] { term.key(' '); groupForm(false); }, quorvel::raiff, "12345678.121",
         "raiff.121"},
        {"K&H: .CAT", [this] { term.key(' '); groupForm(false); }, quorvel::KandH,
         "12345678.CAT", "kandh.cat"},
        {"OTP: the name from the compile day and the serial", [this] { otpForm(); }, quorvel::otp,
         "M1234567.051", "otp.txt"},
        {"State Treasury: stored order, the preset name kept",
         [this] { makForm(); term.keys({xb::K_ENTER, xb::K_ENTER}); }, quorvel::MAK, "CSA04061.txt",
         "mak.txt"},
        {"BB", [this] { term.key(' '); bbForm(); }, quorvel::bpBank, "ATUTAL.TXT", "bb.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Four of the cases write 12345678.121, so a file left by an earlier case could be taken
        // for this one's. The count of one file below also relies on the empty start.
        std::filesystem::remove_all(bankDir());
        c.keys();
        term.key(' ');  // the count or the file named
        c.run();
        // A key left over means that the routine stopped early or asked for less than the case
        // expects.
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_EQ(output(c.file), goldenBytes(c.golden));
        EXPECT_EQ(bankFiles().size(), 1u);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
    EXPECT_TRUE(sawText("Tételszam:     3, Összeg:    483332"));
    EXPECT_TRUE(sawText("A tényleges utalás előtt küldjön a bankjába egy TESZ utalást!"));
}

TEST_F(BankTest, TheReaderOverTheFixtureAndAGeneratedCompany) {
    // The fixture's files as the reader sees them.
    readGroup(goldenBytes("hvb.121"), netItems(), false);
    readGroup(goldenBytes("raiff.121"), netItems(), true, "T208");
    readOtp(goldenBytes("otp.txt"), netItems());
    // This file keeps the stored order, so the second and third items change places.
    readMak(goldenBytes("mak.txt"), {netItems()[0], netItems()[2], netItems()[1]});
    readBb(goldenBytes("bb.txt"), netItems());

    // A few hundred employees with random amounts and names, one net-pay item each.
    uint64_t s = 20220610;
    // A multiplicative generator with a fixed seed, so the amounts come from the same sequence on
    // every run. The state stays below 2147483647 and the product fits 64 bits; a seed of zero
    // would stay zero.
    auto next = [&s] { return s = s * 48271 % 2147483647; };
    const char* names[] = {"Kovács", "Szűcs", "Őri", "Tóth", "Nagy", "Ádám", "Üveges", "Kis"};
    std::string dolgozo = "TORZSSZAM\tNEV\tLAKHELY\tUTCA\tHAZSZAM\n";
    std::string ber = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tSZAMLA\n";
    std::vector<Item> items;
    for (int i = 1; i <= 300; ++i) {
        char num[12];
        // The numbers run from 00000001001 to 00000001300, 11 digits and the closing null in 12
        // bytes. They rise with i, so stored order and number order agree and one items vector
        // serves all four readers.
        std::snprintf(num, sizeof num, "%011d", 1000 + i);
        // The language leaves the order of these next() calls open, so names may differ between
        // compilers. The test still holds, because the same string goes into the tables and into
        // items.
        const std::string nev = std::string(names[next() % 8]) + " " + names[next() % 8] + std::to_string(next() % 1000);
        const double osszeg = double(next() % 2000000);
        char acct[25];
        // Eight and sixteen digits make the 24 of the account field, and the last part keeps each
        // account distinct.
        std::snprintf(acct, sizeof acct, "%08d%016d", 11773016, i);
        dolgozo += std::string(num) + "\t" + nev + "\tSzeged\tTisza utca\t" + std::to_string(i) + "\n";
        // All rows share one date and one pay code, so a single selection in the form takes all
        // 300. The amount goes through long because to_string of a double would add six decimals.
        ber += std::string(num) + "\t" + nev + "\t 5\t20220606\t900\t" + std::to_string(long(osszeg)) + "\t" + acct + "\n";
        items.push_back({num, nev, acct, osszeg});
    }
    tsv("dolgozo", dolgozo);
    tsv("ber", ber);
    groupForm(true);
    // The timeout ends HVB's pause and the blank answers the message after it, as in the golden
    // case.
    term.timeout().key(' ');
    quorvel::HVB();
    readGroup(output("12345678.121"), items, false);
    otpForm();
    term.key(' ');
    quorvel::otp();
    readOtp(output("M1234567.051"), items);
    makForm();
    // The two Enters keep the preset file name, and the blank answers the closing message.
    term.keys({xb::K_ENTER, xb::K_ENTER, ' '});
    quorvel::MAK();
    readMak(output("CSA04061.txt"), items);
    // This blank is for the advice shown before the form, so it has to be queued ahead of the
    // form's keys.
    term.key(' ');
    bbForm();
    term.key(' ');
    quorvel::bpBank();
    readBb(output("ATUTAL.TXT"), items);
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
}
