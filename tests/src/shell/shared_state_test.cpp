// The named shared variables: each one is a variable the start-up declares, read with the
// type it has, and the same variable that evaluated text reaches by name.
#include <gtest/gtest.h>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "src/shell/vars.h"
#include "src/ui/colours.h"
#include "src/ui/shared_state.h"

using namespace quorvel;

namespace {

// Declares the variables anew before each test. The steps run from 1 to 20 in rising order, and
// the colours and boxes follow, so both tests start with the named variables in place.
struct SharedState : ::testing::Test {
    void SetUp() override {
        for (int step = 1; step <= 20; ++step) declareSharedVars(step);
        declareColoursAndBoxes();
    }
};

}  // namespace

TEST_F(SharedState, EveryNamedVariableIsDeclaredWithItsType) {
    // str() throws when the variable holds another type, so a plain read proves both the
    // declaration and the type. The name in the message tells which entry of the list failed.
    for (const SharedText* v : {&shared::path, &shared::cegszama, &shared::cegnev, &shared::cegnevc, &shared::cegnevH,
                                &shared::cegadoszam, &shared::cegtbtorzsszam, &shared::cegugyintez, &shared::cegtelefon,
                                &shared::cegtelep, &shared::ceghelyseg, &shared::cegutca, &shared::cegirany,
                                &shared::afamod, &shared::who, &shared::terminal, &shared::nyom_mod, &shared::pdffile,
                                &shared::WIN_NYOM, &shared::cNyTipus, &shared::cNyKimenet, &shared::cCodePage})
        EXPECT_NO_THROW(v->str()) << v->name();
    for (const SharedLogic* v : {&shared::lBT, &shared::lHarmasKf, &shared::lUtk, &shared::lDeviza, &shared::lFolyo,
                                 &shared::lRFolyo, &shared::lIdoSor, &shared::lKepernyore})
        EXPECT_NO_THROW(v->on()) << v->name();
    EXPECT_NO_THROW(shared::wkida.date());
    EXPECT_NO_THROW(colours::SZINES.on());
    // Only the company selection gives these their values and types.
    xb::setVar("M_KONYV_TI", xb::Value("1"));
    // The start-up leaves wsorszam a logical false, which num() could not read as 3, so values of
    // the final types are put in first.
    xb::setVar("MostNyomtat", xb::Value(false));
    xb::setVar("wsorszam", xb::Value(3));
    EXPECT_EQ(shared::M_KONYV_TI.str(), "1");
    EXPECT_FALSE(shared::MostNyomtat.on());
    EXPECT_EQ(shared::wsorszam.num(), 3);
    // Just a non-empty text is asked of each colour and frame; the exact value is not pinned here.
    for (const SharedText* c : {&colours::FEHER, &colours::PIROS, &colours::FPIROS, &colours::KEK, &colours::FKEK,
                                &colours::CIAN, &colours::ZOLD, &colours::FZOLD, &colours::CIANF, &colours::ZOLDF,
                                &colours::SARGAF, &colours::FSARGAK, &colours::VKEK, &colours::ALAPSZIN,
                                &colours::FEKETE, &colours::VSZIN, &colours::KIEMELT, &colours::VILLOG,
                                &colours::MKSZIN, &colours::MKBSZIN, &colours::USZIN, &colours::BASZIN,
                                &colours::BKSZIN, &colours::BKBSZIN, &frames::DUPLA, &frames::SIMA, &frames::HATTER,
                                &frames::VASTAG, &frames::KETVONAL, &frames::URES, &frames::ARNYEK})
        EXPECT_FALSE(c->str().empty()) << c->name();
}

TEST_F(SharedState, TextsAndExpressionsSeeTheSameVariable) {
    // Writes through the handle, then reads by name in evaluated text.
    shared::path.handle() = "12";
    // The doubled backslash is one character in the string. It ends the name, so &path gives 12
    // and the rest stays: 12\dolgozo.
    EXPECT_EQ(xb::macroSubstitute("&path\\dolgozo"), "12\\dolgozo");
    // The other direction: set by name, read through the shared object.
    xb::setVar("cegnev", xb::Value("Alfa Kft."));
    EXPECT_EQ(shared::cegnev.str(), "Alfa Kft.");
    EXPECT_EQ(xb::Expr::compile("cegnev + path").eval().str(), "Alfa Kft.12");
    // A variable of another type, or none, is an error that names it; orEmpty tolerates both.
    xb::setVar("path", xb::Value(1));
    // path now holds the number 1, so str() refuses it while orEmpty() answers with an empty text.
    EXPECT_THROW(shared::path.str(), xb::Error);
    EXPECT_EQ(shared::path.orEmpty(), "");
}
