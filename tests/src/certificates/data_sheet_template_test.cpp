// The data sheet's template lines: the expression a line becomes with its macro references,
// a test template printed down the page (parts, order, new pages, empty lines, functions,
// references with and without the dot), typed values that stay text, and the lines that
// cannot be prepared or evaluated.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/cp852.h"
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

namespace {

// The names the sheet offers its template: the texts of the main part, its formatted cells,
// and the contributions part's texts.
std::set<std::string> sheetTexts() {
    std::set<std::string> names{"wnev",    "wszsz",    "wvaros",    "wutca", "wirsz", "wnyt",   "wadosz",
                                "wkilepe", "wtorzs",   "wszulido",  "wszulhely", "wceg1", "wceg2", "wceg3",
                                "wmnyp",   "wmnypki",  "kormunk",   "wsor610k", "wsor610v", "wsor67e",
                                "wsor286b", "wsor287b", "wsor289a", "wsor289b"};
    const auto two = [](int r) { return (r < 10 ? "0" : "") + std::to_string(r); };
    for (int r = 1; r <= 22; ++r)
        for (char c : std::string("abcdef")) names.insert("wsor" + two(r) + c);
    for (int r = 40; r <= 70; ++r)
        for (char c : std::string("abcd")) names.insert("wsor" + two(r) + c);
    for (int r = 165; r <= 176; ++r)
        for (char c : std::string("bcde")) names.insert("wsor" + std::to_string(r) + c);
    for (int r = 608; r <= 612; ++r)
        for (char c : std::string("ab")) names.insert("wsor" + std::to_string(r) + c);
    for (int m = 1; m <= 13; ++m)
        for (char c : std::string("abcd")) names.insert("wcsjk" + two(m) + c);
    return names;
}

TEST(ShippedDataSheetTemplate, EveryReferenceNamesATextOfTheSheetAndEveryLinePrepares) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/schema/data/adatlap.tsv");
    ASSERT_TRUE(in);
    const std::set<std::string> known = sheetTexts();
    std::vector<TemplateRecord> records;
    std::string line;
    bool header = true;
    size_t references = 0;
    bool contributions = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            EXPECT_EQ(line, "SSZ\tSOROK\tPARAM");
            header = false;
            continue;
        }
        const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        ASSERT_NE(t2, std::string::npos) << line;
        TemplateRecord r{std::stod(line.substr(0, t1)), xb::cp852::fromUtf8(line.substr(t1 + 1, t2 - t1 - 1)),
                         line.substr(t2 + 1)};
        EXPECT_LE(r.sorok.size(), 254u) << line;
        EXPECT_NE(r.ssz, 50000) << line;
        contributions = contributions || r.ssz > 50000;
        for (size_t at = r.sorok.find('&'); at != std::string::npos; at = r.sorok.find('&', at + 1)) {
            size_t end = at + 1;
            while (end < r.sorok.size() && (std::isalnum(static_cast<unsigned char>(r.sorok[end])) || r.sorok[end] == '_'))
                ++end;
            const std::string name = r.sorok.substr(at + 1, end - at - 1);
            EXPECT_TRUE(known.count(name)) << name << " in " << line;
            ++references;
        }
        records.push_back(r);
    }
    EXPECT_TRUE(contributions);
    EXPECT_GT(references, 0u);
    quorvel::registerCertificateFunctions();
    const SheetTemplate t(records);
    for (const auto& p : t.problems()) ADD_FAILURE() << p.ssz << ": " << p.message;
}

}  // namespace
