// The leaving-certificate run: the choice of employees and sheets, the check screen, the
// question about last year's items, and the sheets against hand-written golden text.
#include <filesystem>
#include <string>

#include "src/certificates/certificates.h"
#include "tests/src/certificates/leaving_fixture.h"

using leavingtest::LeavingTest;

namespace {

class LeavingRun : public LeavingTest {
protected:
    // The selection screen: the ranges as they are, the four sheet choices, only the leavers
    // of `day` (yyyymmdd) or everyone when it is empty, and the confirmation.
    void select(const std::string& sheets, const std::string& day, const std::string& employee = {}) {
        term.keys({xb::K_ENTER, xb::K_ENTER});
        for (int bound = 0; bound < 2; ++bound) {
            if (!employee.empty()) term.type(employee);
            term.key(xb::K_ENTER);
        }
        term.type(sheets);
        if (day.empty()) {
            term.type("N");
        } else {
            term.type("I").type(day);
        }
        term.key(xb::K_ENTER);
    }
    // The check screen left as it is.
    void keepFigures() { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }
    // The key after the run, then the viewer left.
    void leave() { term.key(xb::K_ENTER).key(xb::K_ESC).key('N'); }
    static bool same(const std::string& out, const std::string& section) {
        return golden::sameAs(out, golden::load("certificates/leaving_sheets.txt")[section], "CP852", "\r\n");
    }
};

TEST_F(LeavingRun, EmployerCertificateWithoutCourtOrders) {
    select("INNN", "20220520");
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet1_plain"));
    EXPECT_EQ(var("pdffile"), "MUVISZ_ig");
    EXPECT_EQ(var("nyom_mod"), "MAX");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, EmployerCertificateListsTheMaintenanceOrdersOfItsRange) {
    select("INNN", "", "00003");
    term.type("N");  // last year's items are another person's
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet1_orders"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, JobSeekerSheetPrintsTheFiguresAsEdited) {
    select("NINN", "20220520");
    // 16. typed over, then the edit left with Esc on 17.
    term.key(xb::K_ENTER).type("01234567").key(xb::K_ESC);
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet2_edited"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, CourtOrderSheet) {
    struct Case {
        const char* employee;
        const char* day;
        bool asked;
        const char* section;
    };
    for (const Case& c : {Case{"", "20220520", false, "sheet3_none"}, Case{"00003", "", true, "sheet3_orders"}}) {
        SCOPED_TRACE(c.section);
        select("NNIN", c.day, c.employee);
        if (c.asked) term.type("N");
        keepFigures();
        leave();
        quorvel::muvisz();
        EXPECT_TRUE(same(workFile(), c.section));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(LeavingRun, HealthInsuranceIncomeOfClassSix) {
    select("NNNI", "", "00002");
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet4_class6"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
