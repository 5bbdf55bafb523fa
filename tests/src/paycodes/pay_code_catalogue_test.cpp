// The pay-code catalogue run by key scripts over a company's `jogcim`: new codes by Ins and
// by "o", the form's checks, the warning on a code in use, a lock held elsewhere, and every
// refusal of bad input with the text it shows or its silence.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "src/lookup/lookup.h"
#include "src/paycodes/paycodes.h"
#include "src/ui/browse_edit.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

constexpr int kCtrlY = 25;

fixture::Record helpEntry(const char* type, const char* code, const char* name) {
    return {{"tipus", Value(type)}, {"kod", Value(code)}, {"nev", Value(name)}};
}

// A code whose every flag the form insists on is answered.
fixture::Record payCode(const char* code, const char* name, const char* flag = " ") {
    return {{"jogcim", Value(code)},   {"nev", Value(name)},      {"tipus", Value("1")},
            {"nyj", Value("I")},       {"ebj", Value("I")},       {"szak", Value("N")},
            {"mvj", Value("N")},       {"szochoz", Value("I")},   {"TB_MV", Value("I")},
            {"kifiz", Value("I")},     {"rendszeres", Value("I")}, {"AM4gyer", Value("N")},
            {"AK_25", Value("N")},     {"kuladozo", Value("N")},  {"letilt", Value("N")},
            {"szamitas", Value("1")},  {"szabi", Value("0")},     {"alap1", Value("0")},
            {"tabla", Value("I")},     {"flag", Value(flag)}};
}

class PayCodeCatalogue : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("help.dbf"), "help",
                           {helpEntry("3", "1", "Jövedelem"), helpEntry("3", "3", "Levonás"),
                            helpEntry("4", "1", "Órabér"), helpEntry("5", "0", "Nincs"),
                            helpEntry("B", "0", "Nincs"), helpEntry("B", "1", "D alapja")});
        codes({});
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    void codes(const std::vector<fixture::Record>& r) { fixture::makeTable(company("jogcim.dbf"), "jogcim", r); }
    std::vector<fixture::Row> stored() { return fixture::readTable(company("jogcim.dbf")); }
};

// From the name of a new code on: the flags without a default answered, then PgDn.
void answerNewCode(xb::HeadlessBackend& term, const char* name) {
    term.type(name).key(xb::K_ENTER);
    term.type("1");                                                     // type
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});    // szja, %, termado, tabla
    term.type("IINN").key(xb::K_ENTER).type("I");                       // nyj..mvj, szochoz, TB_MV
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("NN8").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("N");
    term.key(xb::K_PGDN);
}

struct NewCase {
    const char* what;
    int opener;
    const char* typed;
    bool enter;            // a code shorter than the field is left with Enter
    const char* storedAs;  // nullptr: refused
    bool numericMessage;
};

class NewCode : public PayCodeCatalogue, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewCode, IsCheckedAndStored) {
    const NewCase& c = GetParam();
    codes({payCode("100", "Alapbér")});
    term.key(c.opener);
    if (c.opener != 'O') {
        term.type(c.typed);
        if (c.enter) term.key(xb::K_ENTER);
        if (c.numericMessage) term.key(xb::K_ENTER);  // the message
        if (c.storedAs) {
            answerNewCode(term, "Új jogcím");
            term.key(xb::K_ENTER);  // "  Igen  "
        } else {
            term.key(xb::K_ESC);
        }
    }
    term.key(xb::K_ESC);
    quorvel::jcim();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(sawText(" Numerikus adatot kérek ! "), c.numericMessage);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), c.storedAs ? 2u : 1u);
    if (c.storedAs) {
        const auto& r = rows[1];
        EXPECT_EQ(r["JOGCIM"].str(), c.storedAs);
        EXPECT_EQ(r.text("NEV"), "Új jogcím");
        EXPECT_EQ(r["NYJ"].str(), "I");
        EXPECT_EQ(r["SZAMITAS"].str(), "8");
        EXPECT_EQ(r["SZOCHOZ"].str(), "I");
        EXPECT_EQ(r["LETILT"].str(), "N");
        EXPECT_EQ(r["FLAG"].str(), " ");
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByInsAndO, NewCode,
    ::testing::Values(NewCase{"InsLetter", xb::K_INS, "12A", false, nullptr, true},
                      NewCase{"OLetter", 'o', "12a", false, "12A", false},
                      NewCase{"InsShort", xb::K_INS, "7", true, "7  ", false},
                      NewCase{"OLeadingBlank", 'o', " 12", false, nullptr, false},
                      NewCase{"InsExisting", xb::K_INS, "100", false, nullptr, false},
                      NewCase{"CapitalO", 'O', "", false, nullptr, false}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(PayCodeCatalogue, PgDnPastABlankFlagBringsTheFormBackWithItsValues) {
    codes({payCode("100", "Alapbér")});
    term.key(xb::K_INS).type("200");
    term.type("Prémium").key(xb::K_PGDN);
    term.timeout();           // names the first blank flag
    term.key(xb::K_ENTER);    // the read starts at the code again, which still passes
    answerNewCode(term, "");  // the name kept
    term.key(xb::K_ENTER);
    term.key(xb::K_ESC);
    quorvel::jcim();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Kitöltetlen mezö: Ny.jár köt."));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text("NEV"), "Prémium");
    EXPECT_EQ(rows[1]["NYJ"].str(), "I");
}

struct FormCase {
    const char* what;
    int field;  // Enter presses from the name to the field
    const char* typed;
    const char* column;
    const char* storedAs;  // nullptr: refused, the code stays as it was
};

class FormCheck : public PayCodeCatalogue, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormCheck, AcceptsOrRefuses) {
    const FormCase& c = GetParam();
    codes({payCode("100", "Alapbér")});
    const std::string before = stored()[0][c.column].str();
    term.key(xb::K_ENTER);
    for (int i = 0; i < c.field; ++i) term.key(xb::K_ENTER);
    term.type(c.typed).key(xb::K_ENTER);
    if (c.storedAs) term.key(xb::K_PGDN).key(xb::K_ENTER);
    else term.key(xb::K_ESC);
    term.key(xb::K_ESC);
    quorvel::jcim();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(stored()[0][c.column].str(), c.storedAs ? std::string(c.storedAs) : before);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FormCheck,
    ::testing::Values(FormCase{"LowerCaseInCapitals", 6, "i", "NYJ", "I"},
                      FormCase{"FlagRefusesOtherLetters", 6, "X", "NYJ", nullptr},
                      FormCase{"ThirdValueH", 15, "h", "KIFIZ", "H"},
                      FormCase{"Formula9WithoutEntry", 19, "9", "SZAMITAS", "9"},
                      FormCase{"FormulaOutsideTable", 19, "Z", "SZAMITAS", nullptr},
                      FormCase{"ReturnColumnC", 29, "c", "HAVIBEV2", "C"},
                      FormCase{"ReturnColumnF", 29, "F", "HAVIBEV2", nullptr},
                      FormCase{"TypeOutsideTable", 1, "9", "TIPUS", nullptr}),
    [](const auto& p) { return std::string(p.param.what); });

// Every refusal of the pay-code screens: what the screen says of the bad input (the message
// box's line on row 12, centred) or that it says nothing, the field the cursor stays in, and
// that the catalogue was not written.
struct Refusal {
    const char* what;
    int opener;          // the key that opens the screen on the browse's first code
    const char* script;  // typed as is; '|' Enter, '^' clears the field, '~' a box closing by itself
    const char* says;    // nullptr: refused without a word
    int row, col;        // the cell the refused field starts at
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class PayCodeRefusal : public PayCodeCatalogue, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PayCodeRefusal, SaysWhatItsRuleSaysAndStoresNothing) {
    const Refusal& c = GetParam();
    codes({payCode("100", "Alapbér")});
    const auto before = stored();
    term.key(c.opener);
    for (const char* k = c.script; *k; ++k) {
        if (*k == '|') term.key(xb::K_ENTER);
        else if (*k == '^') term.key(xb::K_HOME).key(kCtrlY);
        else if (*k == '~') term.timeout();
        else term.key(static_cast<unsigned char>(*k));
    }
    constexpr int kEscapes = 2;  // the form, the browse
    term.key(xb::K_ESC).key(xb::K_ESC);
    int cursorRow = -1, cursorCol = -1;
    back.onWait = [&] {
        if (cursorRow >= 0 || term.scriptLeft() != kEscapes) return;
        cursorRow = xb::screen().row();
        cursorCol = xb::screen().col();
    };
    quorvel::jcim();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    // A message box has its double frame on row 10 and its one line on row 12, centred.
    const char corner = var("DUPLA").at(0);
    bool boxed = false, centred = false;
    const int len = c.says ? static_cast<int>(std::string(c.says).size()) : 0;
    for (const std::string& shot : back.shots) {
        boxed = boxed || fixture::shotText(shot, 10, 0, 80).find(corner) != std::string::npos;
        centred = centred || (c.says && fixture::shotText(shot, 12, (80 - len) / 2, len) == c.says);
    }
    if (c.says) {
        EXPECT_TRUE(centred) << c.says;
    } else {
        EXPECT_FALSE(boxed) << "a message box on a silent refusal";
    }
    EXPECT_EQ(cursorRow, c.row);
    EXPECT_GE(cursorCol, c.col);
    EXPECT_LE(cursorCol, c.col + 3);
    const auto after = stored();
    ASSERT_EQ(after.size(), before.size());
    for (const char* f : {"JOGCIM", "NEV", "NYJ", "KIFIZ", "FLAG"})
        EXPECT_EQ(after[0][f].str(), before[0][f].str()) << f;
}

INSTANTIATE_TEST_SUITE_P(
    ByField, PayCodeRefusal,
    ::testing::Values(
        Refusal{"InsCodeWithALetter", xb::K_INS, "12A~", " Numerikus adatot kérek ! ", 2, 13},
        Refusal{"InsCodeAfterABlank", xb::K_INS, " 12~", " Numerikus adatot kérek ! ", 2, 13},
        Refusal{"InsCodeTaken", xb::K_INS, "100", nullptr, 2, 13},
        Refusal{"InsCodeEmpty", xb::K_INS, "|", nullptr, 2, 13},
        Refusal{"OCodeAfterABlank", 'o', " 12", nullptr, 2, 13},
        Refusal{"OCodeTaken", 'o', "100", nullptr, 2, 13},
        Refusal{"OCodeEmpty", 'o', "|", nullptr, 2, 13},
        Refusal{"NewNameEmpty", xb::K_INS, "200|", nullptr, 2, 25},
        Refusal{"NewFlagLeftBlank", xb::K_INS, "200Prémium|1|||||", nullptr, 8, 25},
        Refusal{"NewFlagOtherLetter", xb::K_INS, "200Prémium|1||||X", nullptr, 8, 25},
        Refusal{"ChangedNameEmpty", xb::K_ENTER, "^|", nullptr, 2, 25},
        Refusal{"ChangedFlagOtherLetter", xb::K_ENTER, "||||||X", nullptr, 8, 25},
        Refusal{"ChangedThreeWayFlagOtherLetter", xb::K_ENTER, "|||||||||||||||X", nullptr, 17, 25}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(PayCodeCatalogue, AnEmptyNameCannotBeLeft) {
    codes({payCode("100", "Alapbér")});
    term.key(xb::K_ENTER).key(kCtrlY).key(xb::K_ENTER).key(xb::K_PGDN).key(xb::K_ESC).key(xb::K_ESC);
    quorvel::jcim();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(stored()[0].text("NEV"), "Alapbér");
}

TEST_F(PayCodeCatalogue, ACodeInUseIsWarnedOfAndWrittenInFull) {
    codes({payCode("100", "Alapbér", "1")});
    term.key(xb::K_ENTER).key(kCtrlY).type("Havi alapbér").key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.timeout();         // the warning, unanswered
    term.key(xb::K_ESC);
    quorvel::jcim();
    EXPECT_TRUE(sawText("A jogcim korlátozottan módositható"));
    const auto rows = stored();
    EXPECT_EQ(rows[0].text("NEV"), "Havi alapbér");
    EXPECT_EQ(rows[0]["FLAG"].str(), "1");
}

TEST_F(PayCodeCatalogue, AChangeIsRefusedWhileAnotherWorkstationHoldsTheCode) {
    codes({payCode("100", "Alapbér", "1")});
    Peer peer(lockingRecord(company("jogcim.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    term.key(xb::K_ENTER).key(kCtrlY).type("Havi alapbér").key(xb::K_PGDN);
    term.key(xb::K_ENTER);
    term.timeout();  // the lock's message
    term.key(xb::K_ESC);
    quorvel::jcim();
    EXPECT_TRUE(sawText(quorvel::edit_text::kLockedChange));
    EXPECT_FALSE(sawText("A jogcim korlátozottan módositható"));
    EXPECT_EQ(stored()[0].text("NEV"), "Alapbér");
}

}  // namespace

namespace {

TEST_F(PayCodeCatalogue, ADeleteOfACodeThatItemsUseSaysSoAndEnterAloneKeepsIt) {
    codes({payCode("100", "Alapbér"), payCode("200", "Prémium")});
    fixture::makeTable(company("ber.dbf"), "ber", {{{"jogcim", Value("100")}, {"torzsszam", Value("00000000001")}}});
    fixture::makeTable(company("havijc.dbf"), "havijc");
    term.key(xb::K_DEL).key(xb::K_ENTER);   // Enter alone: the cancel choice
    term.key(xb::K_DOWN).key(xb::K_DEL).key('I');  // the unused code
    term.key(xb::K_UP).key(xb::K_DEL).key('I');    // the used one, deleted on purpose
    term.key(xb::K_ESC);
    term.key(xb::K_ESC);
    quorvel::jcim();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Tételek hivatkoznak rá!"));
    const auto rows = stored();
    EXPECT_TRUE(rows[0].deleted);
    EXPECT_TRUE(rows[1].deleted);
}

}  // namespace

// The codes as they ship, the template's built-in ones and the sample company's own: each
// can be renamed and saved without the clerk touching a flag, since every flag the form
// requires is there.
TEST_F(PayCodeCatalogue, AShippedCodeCanBeSavedAfterItsNameIsChanged) {
    struct Case {
        const char* what;
        const char* first;  // the first code of the browse
    };
    for (const Case& c : {Case{"template", "11H"}, Case{"sample company", "100"}}) {
        SCOPED_TRACE(c.what);
        if (std::string(c.first) == "11H") {
            inst.buildYear("2022", {"jogcim"});
            std::filesystem::copy_file(year("jogcim.dbf"), company("jogcim.dbf"),
                                       std::filesystem::copy_options::overwrite_existing);
        } else {
            fixture::makeTableTsv(company("jogcim.dbf"), "jogcim",
                                  fixture::readFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/demo/jogcim.tsv"));
        }
        std::filesystem::remove(company("jogcim.ntx"));
        back.shots.clear();
        term.key(xb::K_ENTER).key(kCtrlY).type("Átnevezett").key(xb::K_PGDN);
        term.key(xb::K_ENTER);  // "  Igen  "
        term.key(xb::K_ESC);
        quorvel::jcim();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(sawText("Kitöltetlen mezö"));
        bool renamed = false;
        for (const auto& r : stored()) renamed = renamed || (r.text("JOGCIM") == c.first && r.text("NEV") == "Átnevezett");
        EXPECT_TRUE(renamed);
    }
}
