// The test kit itself: the company the installation builder makes, fixture tables from text,
// the golden runner's readable form and diff, and the second process's exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <numeric>

#include "platform/text/cp852.h"
#include "src/ui/catalogue.h"
#include "support/fixture_install.h"
#include "support/golden.h"
#include "support/peer.h"
#include "support/temp_dir.h"

namespace {

// Takes one field's text from each row, keeping row order, so a whole column can be compared or
// searched at once.
std::vector<std::string> column(const std::vector<fixture::Row>& rows, const std::string& field) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.text(field));
    return out;
}

}  // namespace

// Reads the built tables back from disk, so the values checked have passed through the files and
// not just the builder's memory.
TEST(TestKit, TheCompanyHasEmployeesPayCodesAndAMonthsItems) {
    fixture::Installation inst;
    const std::string company = inst.buildCompany();
    EXPECT_EQ(company, inst.dir("2022/1"));
    for (const auto& t : quorvel::newCompanyTables())
        EXPECT_TRUE(std::filesystem::exists(company + "/" + t.name + ".dbf")) << t.name;

    const auto cegek = fixture::readTable(inst.dir("2022/cegek.dbf"));
    // Fatal on any other count, because the next lines index row 0.
    ASSERT_EQ(cegek.size(), 1u);
    // The text keeps the field's padding: the number stands right-aligned in five characters.
    EXPECT_EQ(cegek[0].text("sorszam"), "    1");
    EXPECT_EQ(cegek[0].text("d_cegnev"), "Próba Termelő Kft.");

    const auto dolgozo = fixture::readTable(company + "/dolgozo.dbf");
    EXPECT_EQ(column(dolgozo, "torzsszam"), (std::vector<std::string>{"00001", "00002", "00003"}));
    EXPECT_EQ(dolgozo[1].text("nev"), "Szűcs Éva");
    EXPECT_EQ(dolgozo[2]["kilepes"].date().dtos(), "20220315");
    EXPECT_EQ(dolgozo[0].num("alapber"), 420000);

    const auto jogcim = fixture::readTable(company + "/jogcim.dbf");
    // Only the presence of the four codes below is checked; their order and any further codes in
    // the table don't matter.
    const auto codes = column(jogcim, "jogcim");
    for (const char* c : {"11T", "A01", "A02", "L01"})
        EXPECT_NE(std::find(codes.begin(), codes.end(), c), codes.end()) << c;

    const auto ber = fixture::readTable(company + "/ber.dbf");
    ASSERT_EQ(ber.size(), 5u);
    // A double holds whole amounts of this size exactly, so the sum, 1203261, can be compared with
    // plain equality.
    double total = 0;
    for (const auto& r : ber) {
        EXPECT_EQ(r.text("honap"), " 3");
        EXPECT_EQ(r["kida"].date().dtos(), "20220410");
        total += r.num("osszeg");
    }
    EXPECT_EQ(total, 420000 + 50000 + 560000 + 25000 + 148261);
    EXPECT_EQ(ber[0].num("nap"), 23);
    EXPECT_FALSE(fixture::readTable(company + "/kparam.dbf").empty());  // the template's record
}

TEST(TestKit, AFixtureTableComesFromText) {
    fixture::TempDir dir;
    // Tab-separated text: the first line that is not a comment names the fields, and each later
    // line is a record. The last one leaves OSSZEG, NAP and KIDA empty.
    fixture::makeTableTsv(dir / "ber.dbf", "ber",
                          "# comments are skipped\n"
                          "TORZSSZAM\tHONAP\tOSSZEG\tNAP\tKIDA\n"
                          "00007\t12\t1234\t1.5\t20221231\n"
                          "00008\t 1\t\t\t\n");
    const auto rows = fixture::readTable(dir / "ber.dbf");
    // Two records from four lines: neither the comment nor the field names became a row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("torzsszam"), "00007");
    EXPECT_EQ(rows[0].num("osszeg"), 1234);
    EXPECT_EQ(rows[0].num("nap"), 1.5);
    EXPECT_EQ(rows[0]["kida"].date().dtos(), "20221231");
    // The leading space of the cell survives; it is not trimmed on the way in or out.
    EXPECT_EQ(rows[1].text("honap"), " 1");
    // An empty cell in a date field reads back as an empty date.
    EXPECT_TRUE(rows[1]["kida"].date().empty());
}

TEST(TestKit, TheReadableFormNamesControlBytesAndDecodesTheCodePage) {
    struct Case {
        // A hex escape takes in every hex digit after it, so the first literal is split: unsplit,
        // "\x1BE" would be one escape. A line feed stays a line feed, and text without a final one
        // is marked, except empty text, which stays empty.
        std::string bytes, encoding, readable;
    } cases[] = {
        {"\x1B" "E\x0C" "a\r\n", "CP852", "<ESC>E<FF>a<CR>\n"},
        {"sor", "CP852", "sor<no line end>\n"},
        {"\xF5\xD5\xFB\xDB\t\x1A", "WINDOWS-1250", "őŐűŰ<TAB><SUB><no line end>\n"},
        {"\x8B\x8A\xFB\xEB\n", "CP852", "őŐűŰ\n"},
        {"", "CP852", ""},
    };
    for (const auto& c : cases) {
        // The expected texts are UTF-8, as a golden file is; the literals here are code
        // page 852 and are turned into UTF-8 first.
        EXPECT_EQ(golden::readable(c.bytes, c.encoding), xb::cp852::toUtf8(c.readable)) << c.readable;
    }
    // The first text is the produced one, still in the code page, and the second the expected one
    // in UTF-8. The diff marks expected lines with "-" and produced ones with "+", both in UTF-8.
    const auto result = golden::sameAs("egy\nkettő\nhárom\n", xb::cp852::toUtf8("egy\nkét\nhárom\n"));
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(xb::cp852::toUtf8("- két\n+ kettő\n")), std::string::npos)
        << result.message();
}

TEST(TestKit, AGoldenFileIsReadBySections) {
    const golden::Case c = golden::load("export/csv.golden");
    EXPECT_EQ(c["schema"].substr(0, 4), "NEV ");
    EXPECT_EQ(c["input"].substr(0, 4), "NEV\t");
    // The section keeps its final line end, which a comparison of whole output depends on.
    EXPECT_EQ(c["expected"].back(), '\n');
    EXPECT_EQ(c.sections.count("comment"), 0u);
}

TEST(TestKit, TheSecondProcessReportsHowItEnded) {
    // The function's return value becomes the exit status; an exception that escapes it gives 90,
    // and a function returning nothing gives 0.
    EXPECT_EQ(fixture::Peer([] { return 7; }).finish(), 7);
    EXPECT_EQ(fixture::Peer([] { throw std::runtime_error("x"); }).finish(), 90);
    fixture::Peer echo([](int in, int out) {
        const char c = fixture::Peer::receiveOn(in);
        // Sending back the next character shows that the byte went through the peer: 'a' returns
        // as 'b'.
        fixture::Peer::sendOn(out, static_cast<char>(c + 1));
    });
    // The peer sends only after it has received, so this must come before receive().
    echo.send('a');
    EXPECT_EQ(echo.receive(), 'b');
    EXPECT_EQ(echo.finish(), 0);
    fixture::Peer stuck([] {
        // pause() returns once a signal handler has run, so the loop keeps the peer from ending by
        // itself.
        for (;;) ::pause();
    });
    EXPECT_EQ(stuck.finish(100), -1);  // killed, not waited for without end
}
