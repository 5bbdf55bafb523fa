// The pay-code list with bank accounts against hand-written golden text; an item of an
// employee whose payment is being stored waits for the store.
#include <string>

#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

// The tests type a pay code into the form of quorvel::bankli(), let the list run and compare its
// work file with golden text, or make sure that no file came out. Keys are queued before each call
// and must be used up by it. The page test replaces the items table with equal rows, so that rows
// and total can be worked out by hand.
class BankList : public PaydayTest {};

TEST_F(BankList, DefaultsARangeOnItsBoundsAndNoPayCode) {
    // A pay code typed to its end leaves its field.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("100").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    quorvel::bankli();
    EXPECT_TRUE(sawText("Alapbér"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bankli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_TRUE(std::filesystem::exists(company("wknber_3.ntx")));
    // M2 brings no extra key with it: three Enters follow the pay code here, just as in the first
    // run.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("100").key(xb::K_ENTER).type("M2").keys({xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    quorvel::bankli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bankli.txt", "range"), "CP852", "\r\n"));
    // PgDn skips the pay code, which gives a list of its own and not a refusal as for an unknown
    // code.
    term.key(xb::K_PGDN).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::bankli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bankli.txt", "nocode"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(BankList, AnUnknownPayCodeKeepsTheCursorAndEscPrintsNothing) {
    // The refused code leaves the cursor in its field, so this Esc is pressed there.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("777").key(xb::K_ESC);
    quorvel::bankli();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(sawText("A válogatás indulhat"));
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/wrk1_3.txt")));
}

TEST_F(BankList, ItemsPastRow58GoOnANewPageUnderTheFullHeader) {
    std::string ber = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\n";
    for (int i = 0; i < 60; ++i) ber += "00001\tKovács Ödön\t 3\t20220408\t100\tM1\t10\n";
    tsv(company("ber.dbf"), "ber", ber);
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("100").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    quorvel::bankli();
    const std::string out = workFile();
    const std::string page1 = out.substr(0, out.find('\f'));
    // The header ends on row 9: items on rows 10 to 59.
    size_t items = 0;
    for (size_t at = 0; (at = page1.find("Kovács Ödön", at)) != std::string::npos; ++at) ++items;
    // Rows 10 to 59 hold 50 items: the one that starts with row 58 filled still goes on row 59,
    // and the other 10 follow on page 2.
    EXPECT_EQ(items, 50u);
    const size_t page2 = out.find("Lapszám: 2");
    ASSERT_NE(page2, std::string::npos);
    EXPECT_NE(out.find("Jogcím           :       Alapbér", page2), std::string::npos);
    // The total is 60 items of 10, those of page 1 included.
    EXPECT_NE(out.find("összesen : " + std::string(29, ' ') + "     600", page2), std::string::npos);
}

}  // namespace
