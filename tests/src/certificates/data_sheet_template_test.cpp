// The data sheet's template lines: the expression a line becomes with its macro references,
// a test template printed down the page (parts, order, new pages, empty lines, functions,
// references with and without the dot), typed values that stay text, and the lines that
// cannot be prepared or evaluated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/value/error.h"
#include "src/certificates/certificates.h"
#include "src/certificates/data_sheet.h"
#include "tests/support/screens_fixture.h"

namespace {

using quorvel::datasheet::lineExpression;
using quorvel::datasheet::SheetTemplate;
using quorvel::datasheet::TemplateRecord;

TEST(DataSheetLine, ReferencesBecomeCallsThatGiveText) {
    const struct {
        const char* sorok;
        const char* expression;
    } cases[] = {
        {"Egy sor", "'Egy sor'"},
        {"", "''"},
        // In a literal: the literal split around the call and kept one operand.
        {"Név: &wnev. vége", "('Név: '+MACROTEXT(\"wnev\",\"&wnev.\")+' vége')"},
        {"&wnev", "(''+MACROTEXT(\"wnev\",\"&wnev\")+'')"},
        // The name ends at the first character that cannot belong to it.
        {"&s01a-&s01b.x", "(''+MACROTEXT(\"s01a\",\"&s01a\")+'-'+MACROTEXT(\"s01b\",\"&s01b.\")+'x')"},
        // In an expression part: a text value, never expression text.
        {"a'+&wnev+'b", "'a'+MACROTEXT(\"wnev\",\"&wnev\")+'b'"},
        // An ampersand before no name stays as it is.
        {"A & B &1", "'A & B &1'"},
        {"x'+STR(1,8)+'y", "'x'+STR(1,8)+'y'"},
    };
    for (const auto& c : cases) EXPECT_EQ(lineExpression(c.sorok), c.expression) << c.sorok;
}

class DataSheetTemplate : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        quorvel::registerCertificateFunctions();
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::printChannel().setDevice(xb::Device::Screen);
        ScreensTest::TearDown();
    }
    // The parts printed in the order given into a file; its bytes.
    std::string printed(const SheetTemplate& t, const std::vector<bool>& parts) {
        const std::string file = inst.dir("lap.txt");
        xb::PrintChannel& pc = xb::printChannel();
        pc.setPrinterToFile(file);
        pc.setDevice(xb::Device::Printer);
        pc.setPrc(0, 0);
        for (bool mainPart : parts) t.print(mainPart, "00001 Próba Péter");
        pc.closePrinter();
        pc.setDevice(xb::Device::Screen);
        return fixture::readFile(file);
    }
    xb::Private vars{"wnev", "wutca", "s01a", "wcsjk01a"};
};

std::vector<TemplateRecord> testTemplate() {
    return {
        {20, "Összeg:'+STR(1234.5,8)+' szóval: '+betuvel(12)+'", ""},
        {10, "Név: &wnev. vége", ""},
        {5, "Első sor", "LAP"},
        {50010, "Havi: &wcsjk01a.", ""},
        {20, "Második húszas", ""},
        {30, "", ""},
        {50000, "Soha", ""},
        {40, "Utca: &wutca", ""},
        {45, "Új lap", "LAPOS"},
        {49999, "Cella: &s01a. és '+&wnev+'", ""},
        {50020, "Vége", ""},
    };
}

TEST_F(DataSheetTemplate, PartsPrintInLineOrderWithTheirPages) {
    xb::setVar("wnev", xb::Value("Kovács O'Neil"));
    // A typed street that would end the literal and call a function stays text.
    xb::setVar("wutca", xb::Value("Fő '+betuvel(1)+' utca"));
    xb::setVar("s01a", xb::Value(5.0));
    xb::setVar("wcsjk01a", xb::Value("     1200"));
    const SheetTemplate t(testTemplate());
    ASSERT_TRUE(t.problems().empty());
    // Two sheets: the second begins on a new page; "LAP" first on a sheet only moves down.
    const std::string sheet =
        "\r\n\r\n\r\nElső sor"
        "\r\nNév: Kovács O'Neil vége"
        "\r\nÖsszeg:    1235 szóval: Tizenkettö Forint"
        "\r\nMásodik húszas"
        "\r\n"
        "\r\nUtca: Fő '+betuvel(1)+' utca"
        "\r\n\f\r\n\r\n\r\nÚj lap"
        "\r\nCella: &s01a. és Kovács O'Neil"
        "\r\nHavi:      1200"
        "\r\nVége";
    EXPECT_EQ(printed(t, {true, false, true, false}), sheet + "\f" + sheet);
}

TEST_F(DataSheetTemplate, LinesThatCannotBePreparedAreNamed) {
    const SheetTemplate t({{10, "Jó sor", ""}, {20, "Rossz'+(+'", ""}, {30, "Ismeretlen'+NINCSILYEN(1)+'", ""}});
    ASSERT_EQ(t.problems().size(), 2u);
    EXPECT_EQ(t.problems()[0].ssz, 20);
    EXPECT_EQ(t.problems()[1].ssz, 30);
    EXPECT_FALSE(t.problems()[0].message.empty());
}

TEST_F(DataSheetTemplate, AFailingLineNamesItselfAndTheEmployee) {
    const struct {
        const char* sorok;
        const char* says;
    } cases[] = {
        {"x'+nincsilyenvaltozo+'", "Adatlap sablon 70. sora, 00001 Próba Péter;"},
        {"'+1+'", "Adatlap sablon 70. sora, 00001 Próba Péter;"},
        {"'+STR(1)+'' == 'x", ";Az eredmény nem szöveg"},
    };
    for (const auto& c : cases) {
        const SheetTemplate t({{10, "Előtte", ""}, {70, c.sorok, ""}});
        ASSERT_TRUE(t.problems().empty()) << c.sorok;
        try {
            printed(t, {true});
            ADD_FAILURE() << c.sorok;
        } catch (const xb::Error& e) {
            EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
        }
        xb::printChannel().closePrinter();
        xb::printChannel().setDevice(xb::Device::Screen);
    }
}

TEST_F(DataSheetTemplate, ApostrophesOfTheCompanyNameBecomeBackquotes) {
    EXPECT_EQ(quorvel::datasheet::apcsere("O'Neil 'és' Társa"), "O`Neil `és` Társa");
    quorvel::datasheet::registerDataSheetFunctions();
    EXPECT_EQ(xb::Expr::compile("apcsere(\"a'b\")").eval().str(), "a`b");
}

}  // namespace
