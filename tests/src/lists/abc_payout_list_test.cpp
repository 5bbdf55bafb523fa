// The alphabetical payout list against hand-written golden text, its two forms and its
// page break.
#include <string>

#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

// Each test queues its keys on the scripted terminal first, then runs the list, which reads them
// in that order, and last checks the work file or the screen. firstForm() passes the first form
// with six Enters, so the keys queued after it belong to the second form. An empty script at the
// end shows that the list asked for as much as was typed.
class AbcList : public PaydayTest {
protected:
    void firstForm() {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    }
};

TEST_F(AbcList, DefaultsAndTheNumberOrderOnItsBounds) {
    firstForm();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::kiflito();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("kiflito.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "Kifizlist_jar");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    // The second run writes the same work file again, so the first golden comparison has to come
    // before it.
    firstForm();
    term.type("n").type("00002").key(xb::K_ENTER).type("00004").keys({xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    quorvel::kiflito();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("kiflito.txt", "range"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(AbcList, EscInTheFirstFormStillAsksTheEmployeesAndEscThereEndsTheList) {
    term.key(xb::K_ESC).key(xb::K_ESC);
    quorvel::kiflito();
    EXPECT_TRUE(sawText("Dolgozótól      (v) :de Mol Anna"));
    EXPECT_FALSE(sawText("A válogatás indulhat"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/wrk1_3.txt")));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(AbcList, EntriesPastRow58GoOnANewPage) {
    std::string jar = "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tKIFHELY\tKIF\n";
    for (int i = 1; i <= 20; ++i) jar += "00004\tNagy Ilona\t 3\t20220408\tM1\tK1\t10\n";
    tsv(company("jar.dbf"), "jar", jar);
    firstForm();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::kiflito();
    const std::string out = workFile();
    // Without a form feed this takes the whole text, and the count below then finds all 20 entries
    // and fails.
    const std::string page1 = out.substr(0, out.find('\f'));
    // The header ends on row 10; entries of three rows from row 11: the 17th ends on row 61.
    size_t entries = 0;
    for (size_t at = 0; (at = page1.find("2022.04.08", at)) != std::string::npos; ++at) ++entries;
    // The 16th entry ends on row 58 exactly (10 + 16 * 3), which is not yet past the limit, so a
    // 17th still goes on this page.
    EXPECT_EQ(entries, 17u);
    EXPECT_NE(out.find("Lapszám: 2"), std::string::npos);
    EXPECT_NE(out.find("összesen : "), std::string::npos);
}

}  // namespace
