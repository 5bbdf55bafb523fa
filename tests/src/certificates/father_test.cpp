// The father's working-time allowance certificate against hand-written golden pages: the
// default employee from the payroll results, the allowance days of every month and payment
// date, and an empty payroll.
#include <string>

#include "platform/os/path.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/registration_fixture.h"

using certtest::CertificatesTest;

namespace {

class Father : public CertificatesTest {};

TEST_F(Father, TheDaysOfEveryMonthAndPaymentDate) {
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sameAsGolden("father.txt", "months"));
    EXPECT_EQ(var("pdffile"), "APA_");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    EXPECT_TRUE(sawText(" Igazolás a munkaidô kedvezményröl "));
    EXPECT_TRUE(sawText("Dolgozótól       (v): 10         "));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(Father, AnEmployeeWithoutAllowanceGetsZeroDays) {
    term.type("4").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sameAsGolden("father.txt", "none"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Father, AnEmptyPayrollLeavesTheFieldBlankUntilANumberIsGiven) {
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tNEV\n");
    // The blank number is refused; an unknown one too; then "4".
    term.key(xb::K_ENTER).type("77").key(xb::K_ENTER).key(xb::K_HOME).type("4 ").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sameAsGolden("father.txt", "none"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Father, EscAndNoLeaveTheWorkFileAlone) {
    fixture::writeFile(workFilePath(), "earlier list");
    term.key(xb::K_ESC);
    quorvel::apa_ig();
    term.key(xb::K_ENTER).key(xb::K_RIGHT).key(xb::K_ENTER);
    quorvel::apa_ig();
    EXPECT_EQ(workFile(), "earlier list");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace

namespace {

TEST_F(Father, F6ChoosesTheEmployeeByNameAndIsUnboundAfterwards) {
    // The first name in name order is Fekete Béla, number "4".
    term.key(xb::K_F6).key(xb::K_CTRL_PGUP).key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sawText(" Dolgozó (NÉV szerint)"));
    EXPECT_TRUE(sameAsGolden("father.txt", "none"));
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_F6), nullptr);
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_DOWN), nullptr);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
