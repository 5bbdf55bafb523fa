// The absence list against hand-written golden text, and its page fill.
#include <string>

#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

// Scripted keys take quorvel::tavli() through its form, and the work file it leaves is judged
// whole against golden text or by counting the items on a page. The script has to match the form
// field by field, as one key too many or too few shifts the rest. The first test runs the list
// three times on the same tables; the second replaces the items first.
class AbsenceList : public PaydayTest {};

TEST_F(AbsenceList, DefaultsRangesOnTheirBoundsAndNothingSelected) {
    // Codes typed to their ends leave their fields.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    // Two codes and two Enters pass the same four fields as one code and three Enters in the runs
    // below.
    term.type("300").type("350").keys({xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::tavli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("tavli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "tav_list");
    term.type(" 1").key(xb::K_ENTER).key(xb::K_ENTER).type("M1").key(xb::K_ENTER).key(xb::K_ENTER);
    term.type("00001").key(xb::K_ENTER).type("300").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    quorvel::tavli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("tavli.txt", "range"), "CP852", "\r\n"));
    // PgDn leaves the form at once, so no pay code is entered; a list is still written.
    term.key(xb::K_PGDN).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::tavli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("tavli.txt", "nothing"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(AbsenceList, FiftyTwoItemsFillAPage) {
    std::string ber = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\tTOL\tIG\n";
    for (int i = 1; i <= 53; ++i) ber += "00001\tKovács Ödön\t 3\t20220408\t300\tM1\t1\t20220301\t20220301\n";
    tsv(company("ber.dbf"), "ber", ber);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("300").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::tavli();
    const std::string out = workFile();
    const std::string page1 = out.substr(0, out.find('\f'));
    size_t items = 0;
    // Both dates of an item are the same day, so this pair of dates is found once per item.
    for (size_t at = 0; (at = page1.find("2022.03.01 2022.03.01", at)) != std::string::npos; ++at) ++items;
    EXPECT_EQ(items, 52u);
    const size_t page2 = out.find("Lapszám: 2");
    ASSERT_NE(page2, std::string::npos);
    // Amounts of 1 make the total equal the number of items: 53 covers both pages, and it must
    // stand after the second page's heading.
    EXPECT_NE(out.find("összesen : " + std::string(29, ' ') + "      53", page2), std::string::npos);
}

}  // namespace
