// The family-allowance and tax-credit declarations against hand-written golden forms: their
// filters, the page feed before each later family form, and two tax-credit declarations to
// a page with the cut line after the first.
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/registration_fixture.h"

using certtest::CertificatesTest;

namespace {

class Declaration : public CertificatesTest {
protected:
    // Work places M1 to M2 (the default upper bound, M9 of an employee, is no work place the
    // table holds), employees from the first to `last` ("" keeps the default), yes, viewer shut.
    void window(const std::string& last) {
        term.key(xb::K_ENTER).type("M2").key(xb::K_ENTER).key(xb::K_ENTER);
        if (!last.empty()) term.type(last);
        term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    }
};

TEST_F(Declaration, FamilyFormsForTheEmployeesThatPass) {
    window("");
    quorvel::csk_nyilat();
    EXPECT_TRUE(sameAsGolden("declarations.txt", "csk_nyilat"));
    EXPECT_EQ(var("pdffile"), "CSK_Nyil");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    EXPECT_TRUE(sawText(" CSK Nyilatkozat nyomtatása "));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(Declaration, TaxCreditDeclarationsTwoToAPage) {
    struct Case {
        const char* section;
        const char* last;
    };
    for (const Case& c : std::vector<Case>{{"aj_nyil_one", "1"}, {"aj_nyil_two", "2"}, {"aj_nyil_three", ""}}) {
        SCOPED_TRACE(c.section);
        window(c.last);
        quorvel::aj_nyil();
        EXPECT_TRUE(sameAsGolden("declarations.txt", c.section));
        EXPECT_EQ(var("pdffile"), "AjNyil");
        EXPECT_EQ(var("nyom_mod"), "MAX");
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
    EXPECT_TRUE(sawText(" Nyilatkozat nyomtatása "));
}

TEST_F(Declaration, TheWorkPlaceDefaultsComeFromTheEmployees) {
    // M9 is an employee's, so it is offered, yet its check refuses it and the cursor stays.
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::csk_nyilat();
    EXPECT_TRUE(sawText("Munkahelytől     (v): M1    "));
    EXPECT_TRUE(sawText("        -ig      (v): M9    "));
    EXPECT_TRUE(sawText("      -ig        (v): 5          "));
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Declaration, NobodyPassingPrintsTheEndAlone) {
    // Employee "4" alone: category A, relationship code 60.
    term.key(xb::K_ENTER).type("M2").key(xb::K_ENTER).type("4").key(xb::K_ENTER).type("4").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::csk_nyilat();
    EXPECT_TRUE(sameAsGolden("declarations.txt", "csk_nyilat_none"));
    term.key(xb::K_ENTER).type("M2").key(xb::K_ENTER).type("4").key(xb::K_ENTER).type("4").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::aj_nyil();
    // The dot comes first, on row 0.
    EXPECT_TRUE(sameAsGolden("declarations.txt", "aj_nyil_none"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace

namespace {

TEST_F(Declaration, EscAndNoLeaveTheWorkFileAlone) {
    fixture::writeFile(workFilePath(), "earlier list");
    for (void (*run)() : {quorvel::csk_nyilat, quorvel::aj_nyil}) {
        term.key(xb::K_ESC);
        run();
        term.key(xb::K_ENTER).type("M2").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_RIGHT).key(xb::K_ENTER);
        run();
    }
    EXPECT_EQ(workFile(), "earlier list");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace
