// The result panel on the headless screen: its cells, the conditional ones, and that
// computing or drawing it again changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/headless.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "src/engine/engine.h"
#include "src/engine/memory_inputs.h"
#include "src/engine/panel.h"
#include "src/payroll/result_panel.h"

namespace {

using quorvel::JarEredmeny;

// The tests share one result record between their runs: what one run writes into r is the input of
// the next. A test that runs several cases must therefore reset the fields it depends on.
struct PanelFixture : ::testing::Test {
    PanelFixture() {
        in.employee.torzsszam = "00000000001";
        in.employee.amin = "1";
        in.employee.csjk = "I";
        in.company.TB_mv = 0.185;
        // Several cells show sums of these amounts: LEV is 1000 + 500, TERA 300 + 20, SZHAt 700 +
        // 50, and Sum is the net pay before rounding, 230455 - (-2) = 230457.
        r.wpenz = 350000;
        r.wlevon = 1000;
        r.wszak = 500;
        r.wfogykedv = 0;
        r.wSzocHozAdo = 45500;
        r.wkif = 230455;
        r.wkerkul = -2;
        r.wterm = 12000;
        r.wtermado = 300;
        r.wtermadonk = 20;
        r.wehazkedv = 5000;
        r.wkedv27 = 5500;
        r.kn_adoalap = 350000;
        r.szjaelo = 52425;
        r.wcsak = 10000;
        r.wszha_munk = 700;
        r.wszha_mknk = 50;
        r.wtb_mv_a = 350000;
        r.wTB_mv = 64750;
        r.wcsjk = 66667;
        r.wam4kedv = 0;
        r.wnyj = 1234;
        r.webj = 2345;
        r.webj2 = 3456;
        r.wak_25 = 200000;
        r.linszja = 4500;
    }

    quorvel::EngineRun run(int month = 3) {
        return quorvel::EngineRun(r, c, in, notices, quorvel::RunKey{"00000000001", quorvel::monthText(month),
                                                                     xb::Date::fromYmd(2022, month, 10)});
    }
    std::string at(int row, int col, int len) const { return term.text(row, col, len); }
    // Every result as text, to compare two moments.
    std::string results() {
        std::string out;
        for (const std::string& name : JarEredmeny::names()) {
            // A reference has its pointer set for the kind of field it names, so the pointers are
            // tested before use.
            const JarEredmeny::Ref ref = r.field(name);
            out += name + "=";
            if (ref.number) out += std::to_string(*ref.number);
            if (ref.date) out += std::to_string(ref.date->julian());
            if (ref.text) out += *ref.text;
            out += ';';
        }
        return out;
    }

    // Declared first, so the screen is there before the other members and is destroyed after them.
    xb::HeadlessBackend term;
    quorvel::MemoryInputs in;
    JarEredmeny r;
    quorvel::EngineContext c;
    quorvel::CollectingNotices notices;
};

}  // namespace

TEST_F(PanelFixture, CellsStandWhereTheirLabelsSay) {
    auto rn = run();
    // Setting panel is what makes nyomkov draw; without it the values are computed and the screen
    // is left alone.
    rn.panel = quorvel::drawPanel;
    quorvel::nyomkov(rn);
    // The fixture sets no wszha_dolg, so the expected text is built from the record, after the
    // run.
    const std::string szhal = "SZHAL" + xb::str(r.wszha_dolg, 7, 0);
    struct Cell {
        int row, col;
        std::string text;
    };
    const std::vector<Cell> cells = {
        {20, 0, "BR    350000 "}, {20, 13, "LEV    1500  "}, {20, 26, "Fogy      0  "},
        {20, 39, "SZHA   45500 "}, {20, 52, "EÜsz       0 "}, {20, 65, "Sum   230457   "},
        {21, 0, "TERM   12000 "}, {21, 13, "TERA    320  "}, {21, 26, "EHK    5000  "},
        {21, 39, "SZHAK   5500 "}, {21, 52, "             "},
        {22, 0, "AA    349500 "}, {22, 13, "Ae    52425  "}, {22, 26, "CSAK  10000  "},
        {22, 39, "SZHAt    750 "}, {22, 52, "             "},
        {23, 0, "TBA   350000 "}, {23, 13, "TB    64750  "}, {23, 26, "CSJK  66667  "},
        {23, 39, szhal + " "},     {23, 52, "4gyK      0 "}, {23, 65, "KerKül    -2   "},
        {24, 0, "NYJ     1234 "}, {24, 13, "EBJT   2345  "}, {24, 26, "EBJP   3456  "},
        {24, 39, "25k   200000 "}, {24, 52, "LA      4500 "}, {24, 65, "Kif   230455   "},
    };
    for (const Cell& cell : cells)
        EXPECT_EQ(at(cell.row, cell.col, static_cast<int>(cell.text.size())), cell.text)
            << "row " << cell.row << " column " << cell.col;
    // kn_adoalap less wszak: 350000 - 500.
    EXPECT_EQ(r.adoalap, 349500);  // the tax base before the personal allowances
}

TEST_F(PanelFixture, ConditionalCells) {
    struct Case {
        const char* name;
        int month;
        const char* kiva;
        const char* companyTartc2;
        const char* employeeTartc2;
        const char* csjk;
        double shortfall;
        // Each key packs the place as row x 100 + column: 2152 is row 21, column 52, and 2400 is
        // row 24, column 0.
        std::vector<std::pair<int, std::string>> expected;  // column 52 of row 21, then row 23/24 cells
    };
    // The shortfall row is worked with the company's rate: 20000 x 0.185 = 3700. Its two cells
    // take the places where NYJ and EBJT stand otherwise. Likewise KIVAa takes the place of KutK,
    // so a company with both shows only the former.
    const std::vector<Case> cases = {
        {"petrol-station relief", 3, "N", " I", "I", "I", 0, {{2152, "KutK   40000"}}},
        {"relief hidden by the KIVA cell", 3, "I", " I", "I", "I", 0, {{2152, "KIVAa      0"}, {2252, "Kedv       0"}}},
        {"no relief in November", 11, "N", " I", "I", "I", 0, {{2152, "            "}}},
        {"no relief for a company not taking part", 3, "N", " N", "I", "I", 0, {{2152, "            "}}},
        {"family contribution allowance not claimed", 3, "N", "  ", " ", "N", 0, {{2326, "CSJK      0"}}},
        {"base shortfall", 3, "N", "  ", " ", "I", 20000, {{2400, "TBak   20000"}, {2413, "TB k   3700"}}},
    };
    for (const Case& cs : cases) {
        // The record outlives the case: without these resets the 40000 of the first case would
        // still be there in the cases that expect no relief.
        r.wBenzinKutKedv = 0;
        r.valos_tb_mv_a_kieg = cs.shortfall;
        r.wtb_kieg = 0;
        in.company.KIVA = cs.kiva;
        in.company.tartc2 = cs.companyTartc2;
        in.employee.tartc2 = cs.employeeTartc2;
        in.employee.csjk = cs.csjk;
        auto rn = run(cs.month);
        rn.panel = quorvel::drawPanel;
        quorvel::nyomkov(rn);
        for (const auto& [where, text] : cs.expected)
            EXPECT_EQ(at(where / 100, where % 100, static_cast<int>(text.size())), text) << cs.name;
    }
    // The pandemic relief shows the relieved charges as 0 over the computed ones.
    in.company.KIVA = "N";
    in.company.korjar = "I";
    in.employee.amin_ny = "20 ";
    {
        // The block ends this run before the one below, which uses the same name.
        auto rn = run(3);
        rn.panel = quorvel::drawPanel;
        quorvel::nyomkov(rn);
        EXPECT_EQ(at(20, 39, 12), "SZHA.      0");
        EXPECT_EQ(at(24, 39, 12), "Szkp.      0");
        EXPECT_EQ(r.wSzocHozAdo, 45500);
    }
    in.company.korjar = "N";
    // The relief is computed and kept whether or not its cell shows.
    r.wBenzinKutKedv = 0;
    in.company.KIVA = "I";
    in.company.tartc2 = " I";
    in.employee.tartc2 = "I";
    auto rn = run(3);
    quorvel::nyomkov(rn);
    EXPECT_EQ(r.wBenzinKutKedv, 40000);
}

TEST_F(PanelFixture, TheDividendShareEntersClassSevenOnce) {
    in.employee.amin = "7";
    in.company.KIVA = "I";
    struct Case {
        double kivaalap, kivakalap, share, maxAllowance, taxBase, expectedBase, expectedAllowance;
    };
    // A base of 200000 holding a share of 50000 under a tax base of 300000 stays 200000; with the
    // tax base 100000 the base without the share is capped to it: 150000.
    const Case cases[] = {
        {200000, 180000, 50000, 500000, 300000, 200000, 180000},
        {200000, 180000, 50000, 500000, 100000, 150000, 150000},
        {200000, 180000, 50000, 120000, 300000, 200000, 120000},
    };
    for (const Case& cs : cases) {
        r.wkivaalap = cs.kivaalap;
        r.wkivakalap = cs.kivakalap;
        r.wkiva_oszt = cs.share;
        r.wkiva_kedv_al_max = cs.maxAllowance;
        r.kn_adoalap = cs.taxBase;
        // wszak lowers the tax base, so it is cleared to make the base exactly the case's amount.
        r.wszak = 0;
        auto rn = run();
        // Three passes over the same record: the share has to be taken off before the cap and put
        // back once. If each pass only added it, 200000 would grow by 50000 every time.
        for (int i = 0; i < 3; ++i) quorvel::panelValues(rn);
        EXPECT_EQ(r.wkivaalap, cs.expectedBase) << cs.taxBase;
        EXPECT_EQ(r.wkivakalap, cs.expectedAllowance) << cs.taxBase;
    }
    // The record still holds 200000 and 120000 from the last case, so the zeros show that class
    // "8" clears them.
    in.employee.amin = "8";
    auto rn = run();
    quorvel::panelValues(rn);
    EXPECT_EQ(r.wkivaalap, 0);
    EXPECT_EQ(r.wkivakalap, 0);
}

// The set-up switches on the values that are written back to the record they are computed from:
// the class "7" base with its dividend share, the petrol-station relief and the base shortfall.
TEST_F(PanelFixture, DrawingTwiceChangesNothing) {
    in.employee.amin = "7";
    in.company.KIVA = "I";
    in.company.tartc2 = " I";
    in.employee.tartc2 = "I";
    r.wkivaalap = 200000;
    r.wkiva_oszt = 50000;
    r.wkiva_kedv_al_max = 100000;
    r.valos_tb_mv_a_kieg = 20000;
    auto rn = run();
    rn.panel = quorvel::drawPanel;
    quorvel::nyomkov(rn);
    const std::string screen = xb::screen().save();
    const std::string values = results();
    // First the drawing alone is repeated, then the whole computation, so a failure tells which of
    // the two is not repeatable.
    quorvel::drawPanel(rn);
    EXPECT_EQ(xb::screen().save(), screen);
    EXPECT_EQ(results(), values);
    quorvel::nyomkov(rn);  // computed and drawn again, as the entry screen's F9 does
    EXPECT_EQ(xb::screen().save(), screen);
    EXPECT_EQ(results(), values);
    EXPECT_TRUE(notices.texts.empty());
}

TEST_F(PanelFixture, ARunThatDoesNotDrawLeavesTheScreenAlone) {
    const std::string before = xb::screen().save();
    auto rn = run();
    quorvel::nyomkov(rn);
    EXPECT_EQ(xb::screen().save(), before);
    // The screen is untouched, but the computation has run: 350000 - 500.
    EXPECT_EQ(r.adoalap, 349500);
}
