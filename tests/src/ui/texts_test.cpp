// The text helpers' edge cases, and what the checks show.
#include <gtest/gtest.h>

#include <vector>

#include "platform/memvar/memvar.h"
#include "src/ui/texts.h"

using namespace quorvel;

namespace {

class RecordingScreen : public HelperScreen {
public:
    void uzenet(const std::string& text, const std::string& colour) override {
        shown.push_back(text + "|" + colour);
    }
    void say(int row, int col, const std::string& text) override {
        shown.push_back(std::to_string(row) + "," + std::to_string(col) + "|" + text);
    }
    std::vector<std::string> shown;
};

class TextHelpers : public ::testing::Test {
protected:
    void SetUp() override { setHelperScreen(&screen); }
    void TearDown() override { setHelperScreen(nullptr); }
    RecordingScreen screen;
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
    EXPECT_TRUE(screen.shown.empty());
    for (const char* bad : {" 123", "12a", "-5", "1 2", "+1"}) {
        screen.shown.clear();
        EXPECT_FALSE(numdat(bad)) << bad;
        ASSERT_EQ(screen.shown.size(), 1u) << bad;
        EXPECT_EQ(screen.shown[0], " Numerikus adatot kérek ! |FEHER");
    }
}

TEST_F(TextHelpers, SzemszamWarnsButNeverRefuses) {
    // 1..10 weighted: 1*1+2*2+3*3+4*4+5*5+6*6+7*7+8*8+9*9 + 10*1 = 295; 295 mod 11 = 9.
    EXPECT_TRUE(szemszam("12345678919"));
    EXPECT_TRUE(screen.shown.empty());
    EXPECT_TRUE(szemszam("12345678911"));
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0], "24,40|Hibás személyi szám!");
    screen.shown.clear();
    EXPECT_TRUE(szemszam(""));  // the sum 0 matches the missing eleventh digit's 0
    EXPECT_TRUE(szemszam("           "));
    EXPECT_TRUE(screen.shown.empty());
    // A remainder of 10 matches no digit: 1*1 + 9*1 = 10.
    EXPECT_TRUE(szemszam("10000000100"));
    EXPECT_EQ(screen.shown.size(), 1u);
}

TEST_F(TextHelpers, TheSharedVariableForms) {
    xb::Routine routine("UJRECDG");
    xb::Private p;
    p.declare("wszemszam", xb::Value("12345678911"));
    p.declare("cegadoszam", xb::Value("87654321-1-42"));
    EXPECT_TRUE(szemszam());
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(cadosz(), "87654321142");
    xb::Private inner;
    inner.declare("wszemszam", xb::Value(0));
    EXPECT_THROW(szemszam(), xb::Error);
}
