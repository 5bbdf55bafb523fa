// The text helpers' edge cases, and what the checks show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/term/headless.h"
#include "src/ui/texts.h"
#include "support/screen_vars.h"
#include "support/snapshot_backend.h"

using namespace quorvel;

namespace {

// The checks draw on the headless screen; a message box leaves a picture at its key wait.
class TextHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::declareScreenVariables();
        xb::screen().cls();
    }
    // The centre line of the message box in a picture, for a 26-character message
    // (centred from column 27), with "|FEHER" when it is drawn in that colour.
    static std::string box(const std::string& shot) {
        const bool feher = fixture::shotAttr(shot, 12, 27) == xb::screen().standardOf(xb::getVar("FEHER").str());
        return fixture::shotText(shot, 12, 27, 26) + (feher ? "|FEHER" : "|?");
    }
    // Row 24 from column 40 as szemszam writes it; blank when nothing was written.
    std::string row24() const { return term.text(24, 40, 20); }

    xb::HeadlessBackend term;
    fixture::SnapshotBackend snap{term};
};

}  // namespace

TEST_F(TextHelpers, Nulfel) {
    EXPECT_EQ(nulfel(3, 2), "03");
    EXPECT_EQ(nulfel(5, 2), "05");
    EXPECT_EQ(nulfel(2022, 4), "2022");
    EXPECT_EQ(nulfel(0, 2), "00");
    EXPECT_EQ(nulfel(123, 2), "**");
    EXPECT_EQ(nulfel(-5, 3), "0-5");
    EXPECT_EQ(nulfel(2.5, 2), "03");  // a fraction rounds
    EXPECT_EQ(nulfel(7, 5), "00007");
}

TEST_F(TextHelpers, FamilyAndGivenName) {
    EXPECT_EQ(vezetek("Minta Anna Mária"), "Minta");
    EXPECT_EQ(kereszt("Minta Anna Mária"), "Anna Mária");
    std::string padded = "Minta Anna Mária              ";  // a 30-character name field
    EXPECT_EQ(kereszt(padded), "Anna Mária          ");
    EXPECT_EQ(vezetek("Kovács-Nagy Éva"), "Kovács-Nagy");
    EXPECT_EQ(vezetek("Kovács Nagy Éva"), "Kovács");
    EXPECT_EQ(kereszt("Kovács Nagy Éva"), "Nagy Éva");
    EXPECT_EQ(vezetek("Anna"), "");
    EXPECT_EQ(kereszt("Anna"), "Anna");
    EXPECT_EQ(kereszt("Abcdefghijklmnopqrstuvwxyz"), "Abcdefghijklmnopqrst");
    EXPECT_EQ(vezetek(" Anna"), "");
    EXPECT_EQ(kereszt(" Anna"), "Anna");
    EXPECT_EQ(vezetek(""), "");
    EXPECT_EQ(kereszt(""), "");
}

TEST_F(TextHelpers, Cadosz) {
    EXPECT_EQ(cadosz("12345678-2-41"), "12345678241");
    EXPECT_EQ(cadosz("12345678 2-41"), "12345678 24");  // a blank stays, the last digit goes
    EXPECT_EQ(cadosz("1234567824199"), "12345678241");
    EXPECT_EQ(cadosz("12345678-2-41XYZ"), "12345678241");
    EXPECT_EQ(cadosz("ABC-1"), "ABC1");
    EXPECT_EQ(cadosz(""), "");
}

TEST_F(TextHelpers, Numdat) {
    EXPECT_TRUE(numdat("0123  "));
    EXPECT_TRUE(numdat("    "));
    EXPECT_TRUE(numdat(""));
    EXPECT_TRUE(snap.shots.empty());
    for (const char* bad : {" 123", "12a", "-5", "1 2", "+1"}) {
        snap.shots.clear();
        term.timeout();
        EXPECT_FALSE(numdat(bad)) << bad;
        ASSERT_EQ(snap.shots.size(), 1u) << bad;
        EXPECT_EQ(box(snap.shots[0]), " Numerikus adatot kérek ! |FEHER");
    }
}

TEST_F(TextHelpers, SzemszamWarnsButNeverRefuses) {
    // 1..10 weighted: 1*1+2*2+3*3+4*4+5*5+6*6+7*7+8*8+9*9 + 10*1 = 295; 295 mod 11 = 9.
    const std::string blank(20, ' ');
    EXPECT_TRUE(szemszam("12345678919"));
    EXPECT_EQ(row24(), blank);
    EXPECT_TRUE(szemszam("12345678911"));
    EXPECT_EQ(row24(), "Hibás személyi szám!");
    xb::screen().cls();
    EXPECT_TRUE(szemszam(""));  // the sum 0 matches the missing eleventh digit's 0
    EXPECT_TRUE(szemszam("           "));
    EXPECT_EQ(row24(), blank);
    // A remainder of 10 matches no digit: 1*1 + 9*1 = 10.
    EXPECT_TRUE(szemszam("10000000100"));
    EXPECT_EQ(row24(), "Hibás személyi szám!");
}

TEST_F(TextHelpers, TheSharedVariableForms) {
    xb::Routine routine("UJRECDG");
    xb::Private p;
    p.declare("wszemszam", xb::Value("12345678911"));
    p.declare("cegadoszam", xb::Value("87654321-1-42"));
    EXPECT_TRUE(szemszam());
    EXPECT_EQ(row24(), "Hibás személyi szám!");
    EXPECT_EQ(cadosz(), "87654321142");
    xb::Private inner;
    inner.declare("wszemszam", xb::Value(0));
    EXPECT_THROW(szemszam(), xb::Error);
}
