// The certificate family (register entry, notification, labour register data sheet) against
// hand-written golden pages, its selection window and its ends.
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/os/process.h"
#include "src/ui/dates.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/registration_fixture.h"

using certtest::CertificatesTest;

namespace {

class Registration : public CertificatesTest {
protected:
    // Work places on their defaults, employees "1" to "10", the question answered yes, the
    // viewer closed.
    void firstTwo() {
        // Personnel numbers compare as text, so "10" comes directly after "1" and before "2"; the
        // range "1" to "10" therefore holds exactly two employees, not ten.
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("10").key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    }
};

// One certificate of the family: name serves both as the trace label and as the section of the
// golden file, title is looked for on the screen, and pdf is the value expected in pdffile.
struct Member {
    const char* name;
    void (*run)();
    const char* title;
    const char* pdf;
};
const std::vector<Member> kMembers = {
    {"donyil", quorvel::donyil, " Nyilvántartásba vétel ", "NyilvVet"},
    {"dobe", quorvel::dobe, " Igazolás a biztosítotti bejelentésről", "BizBeJel"},
    {"EMUNYI", quorvel::EMUNYI, " Egységes Munkaügyi Nyilvántartás ", "MuBeJel"},
};

TEST_F(Registration, TwoEmployeesPrintOnePageEach) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        firstTwo();
        m.run();
        EXPECT_TRUE(sameAsGolden("registration.txt", m.name));
        EXPECT_EQ(var("pdffile"), m.pdf);
        EXPECT_EQ(var("nyom_mod"), "MAX");
        EXPECT_TRUE(sawText(m.title));
        // A key left over would be read by the next member's window, so the script has to be used
        // up in each round.
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

// The last number offered is "5" and not "10", because the bounds follow the text order of the
// numbers. M9 is not offered although an employee works there, since the work-place table lacks
// it.
TEST_F(Registration, TheWindowOffersTheTablesBounds) {
    term.key(xb::K_ESC);
    quorvel::donyil();
    // Work places from the work-place table, employees from the first and last number.
    EXPECT_TRUE(sawText("Munkahelytől     (v): M1    "));
    EXPECT_TRUE(sawText("        -ig      (v): M2    "));
    EXPECT_TRUE(sawText("Dolgozótól       (v): 1          "));
    EXPECT_TRUE(sawText("      -ig        (v): 5          "));
}

TEST_F(Registration, EscAndNoPrintNothing) {
    // Text from before the runs shows that neither of them opened the work file for writing: Esc
    // in the first, the no answer in the second.
    fixture::writeFile(workFilePath(), "earlier list");
    term.key(xb::K_ESC);
    quorvel::donyil();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_RIGHT).key(xb::K_ENTER);
    quorvel::dobe();
    EXPECT_EQ(workFile(), "earlier list");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(Registration, AWorkPlaceTheTableLacksKeepsTheCursor) {
    // "M9" is refused silently; the cursor stays until "M1" is typed.
    term.type("M9").key(xb::K_ENTER).key(xb::K_HOME).type("M1").key(xb::K_ENTER);
    // The upper work place and the lower employee number keep their defaults; "1" as the upper
    // number narrows the run to one employee.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("1").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::donyil();
    const std::string out = workFile();
    // A form feed goes out only before a second or later certificate, so its absence proves a
    // single page.
    EXPECT_EQ(out.find('\f'), std::string::npos);  // one certificate: employee "1"
    EXPECT_NE(out.find("Kovács Ödön"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Registration, NoEmployeeInBothRangesPrintsOnlyTheEnd) {
    // Employee "2" works at M9, outside every range the checks admit.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("2").key(xb::K_ENTER).type("2").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::EMUNYI();
    // The list still starts and closes with nobody selected, so the result is compared with a
    // golden section of its own rather than with an empty file.
    EXPECT_TRUE(sameAsGolden("registration.txt", "empty"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// The employees are read in number order, not by work place, so a person outside the range says
// nothing about those after him. Stopping at "10" would lose "3" and "5".
TEST_F(Registration, ANarrowedWorkPlaceRangeStillReadsToTheEnd) {
    // M1 only: "1" and, after "10" (M2) and "2" (M9), "3" and "5" (M1): three pages; "4" (M2)
    // none.
    term.key(xb::K_ENTER).type("M1").key(xb::K_ENTER).keys({xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::dobe();
    const std::string out = workFile();
    EXPECT_NE(out.find("Kovács Ödön"), std::string::npos);
    EXPECT_NE(out.find("Őri Tamás"), std::string::npos);
    // Employee "10" of M2, inside the number range but outside the work places.
    EXPECT_EQ(out.find("Szűcs Éva"), std::string::npos);
    EXPECT_EQ(out.find("Fekete"), std::string::npos);
    EXPECT_NE(out.find("Vörös Pál"), std::string::npos);
    // Pages are numbered by certificates printed, not employees read: a page 3 without a page 4
    // means exactly three were selected.
    EXPECT_NE(out.find("Lapszám: 3"), std::string::npos);
    EXPECT_EQ(out.find("Lapszám: 4"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Registration, TheViewersPdfShowsTheSectionSignAndTheAccents) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("10").key(xb::K_ENTER).key(xb::K_ENTER);
    // Where the other tests answer N after Esc, F11 is pressed here to get the PDF.
    term.key(xb::K_ESC).key(xb::K_F11).timeout();
    quorvel::donyil();
    // The file goes to the company's directory, its name made of today's date and the lower-case
    // form of the NyilvVet name the run sets.
    const std::string pdf = company(quorvel::hhnn(xb::Date::today()) + "_nyilvvet.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Needs the pdftotext program on the machine; the final "-" sends the text to standard output,
    // where it is captured for the checks below.
    const auto text = xb::runProgram({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    // The accented literals are in CP852 while pdftotext was asked for UTF-8, so they are
    // converted before the search. The section sign is written directly as its two UTF-8 bytes.
    const auto utf8 = [](const char* s) { return xb::cp852::toUtf8(s); };
    EXPECT_NE(text.output.find("TBJ. 46.\xc2\xa7 (1) bek."), std::string::npos) << text.output;
    EXPECT_NE(text.output.find(utf8("Kovács Ödön")), std::string::npos);
    EXPECT_NE(text.output.find(utf8("Szűcs Éva")), std::string::npos);
    EXPECT_NE(text.output.find(utf8("nyilvántartásba vételéről")), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
