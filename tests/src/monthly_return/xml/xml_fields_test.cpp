// The return XML files' field writers and document format: the code-page conversion, the
// value texts, and a document of two forms against a hand-written golden file, read back by
// libxml2 against the schema.
#include <gtest/gtest.h>

#include "platform/text/cp852.h"
#include "platform/value/date.h"
#include "src/monthly_return/monthly_return.h"
#include "support/fixture_install.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "support/xml_check.h"
#include "xml_schema_helper.h"

using namespace quorvel;

namespace {

xb::Date ymd(int y, int m, int d) { return xb::Date::fromYmd(y, m, d); }

}  // namespace

// Leading blanks are kept and trailing ones cut, so "  Ár  " keeps its first two blanks, and a
// text of blanks alone becomes empty.
TEST(XmlFields, WinKodGivesWindows1250AndEscapes) {
    struct Case {
        const char* in;  // code page 852 (the literals are compiled to it)
        const char* out;  // windows-1250 bytes
    } cases[] = {
        {"  Ár  ", "  \xC1r"},
        {"é", "\xE9"},
        {"Ö", "\xD6"},
        {"ű", "\xFB"},
        {"őŐűŰ", "\xF5\xD5\xFB\xDB"},
        {"A&B", "A&amp;B"},
        {"", ""},
        {"    ", ""},
        // Mended: "<" ">" are escaped, and letters outside the Hungarian eighteen get their own
        // windows-1250 bytes instead of their code page 852 ones (0x84, 0x88, 0x83, 0x98).
        {"a<b>c", "a&lt;b&gt;c"},
        {"ä", "\xE4"},
        {"ł", "\xB3"},
        {"â", "\xE2"},
        {"ś", "\x9C"},
        // A control byte is no XML character: a blank.
        {"a\x07" "b\tc", "a b c"},
    };
    // The message turns the input into UTF-8, since raw code page 852 bytes would be unreadable in
    // the test log.
    for (const Case& c : cases) EXPECT_EQ(Win_kod(c.in), c.out) << xb::cp852::toUtf8(c.in);
}

// Rounding is to whole numbers: 2.5 gives 3 and -2.5 gives -3, and -0.3 gives "0" with no minus
// sign. The long values go past 32 bits and must come out digit by digit, without an exponent.
TEST(XmlFields, NumbersWithAllTheirDigitsHalvesAwayFromZero) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {{-1234, "-1234"}, {1234.6, "1235"}, {0.3, "0"}, {-0.3, "0"}, {0, "0"},
                 {2.5, "3"},       {-2.5, "-3"},     {9999999999, "9999999999"},
                 {-123456789012, "-123456789012"}, {1e16, "10000000000000000"}, {-2.5e16, "-25000000000000000"}};
    for (const Case& c : cases) EXPECT_EQ(fieldNumber(c.in), c.out) << c.in;
}

TEST(XmlFields, DocumentOfTwoFormsAsTheGoldenFileGivesIt) {
    fixture::TempDir dir("qrvxmlf");
    ExportFile file(dir / "r.xml", {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
    XmlReturnOut out(file);
    // Name and tax number carry trailing blanks, as fixed-width fields do; the name is expected
    // back without them at the end of this test.
    const XmlDeclarant company{"Kovács & Társa Kft.      ", "12345678-2-13  ", ""};
    xmlFirstFormHead(out, kForm2208A, company, {ymd(2022, 3, 1), ymd(2022, 3, 31)});
    ad_kar(out, "0A0001C0001AA", "  Ár  ");
    ad_num(out, "0A0001C0002AA", -1234);
    ad_num(out, "0A0001C0003AA", 1234.6);
    // This value rounds to zero and the next is zero itself, so the golden file fixes what ad_num
    // does with both, beside ad_num0 given the same zero.
    ad_num(out, "0A0001C0004AA", 0.3);
    ad_num(out, "0A0001C0005AA", 0);
    ad_num0(out, "0A0001C0006AA", 0);
    ad_dat(out, "0A0001C0007AA", ymd(2022, 1, 5));
    // An empty date here and a blank text on the next line fix how empty values are treated.
    ad_dat(out, "0A0001C0008AA", xb::Date());
    ad_kar(out, "0A0001C0009AA", "   ");
    ad_num(out, "0A0001C0010AA", 1234567890123.0);
    ad_num(out, "0A0001C0011AA", -2.5);
    // No call ends the first form, so starting the second has to close it. The identifier
    // 0A0001C0001AA is used again below, which the schema allows because identifiers must be
    // unique only within one form.
    xmlPersonFormHead(out, kForm2208M, company, {"Öböl Ődön <ł> Űrös", "8123456789"},
                      {ymd(2022, 3, 1), xb::Date()});
    ad_kar(out, "0A0001C0001AA", "é");
    xmlDocumentEnd(out);
    file.commit();

    const std::string bytes = fixture::readFile(dir / "r.xml");
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("xml/document.golden")["expected"], "WINDOWS-1250", "\r\n"));
    EXPECT_EQ(xmlcheck::problems(bytes), "");
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    // The name went from code page 852 to windows-1250 with "<" and ">" escaped; reading it
    // through libxml2 and converting back must give the very same bytes.
    EXPECT_EQ(xb::cp852::fromUtf8(xmlcheck::text(
                  bytes, "//*[local-name()='munkavallalo']/*[local-name()='nev']")),
              "Öböl Ődön <ł> Űrös");
    EXPECT_EQ(xb::cp852::fromUtf8(xmlcheck::text(bytes, "//*[local-name()='adozo']/*[local-name()='nev']")),
              "Kovács & Társa Kft.");
}

TEST(XmlFields, TheSchemaRefusesADuplicateOrMalformedIdentifier) {
    fixture::TempDir dir("qrvxmlf");
    // Each call writes a whole document over the same r.xml and returns its bytes, with the one
    // date as both start and end of the period.
    auto document = [&](const std::function<void(XmlReturnOut&)>& fields, xb::Date tol) {
        ExportFile file(dir / "r.xml", {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
        XmlReturnOut out(file);
        xmlFirstFormHead(out, kForm2208A, {"Cég", "1", ""}, {tol, tol});
        fields(out);
        xmlDocumentEnd(out);
        file.commit();
        return fixture::readFile(dir / "r.xml");
    };
    const auto once = [](XmlReturnOut& o) { ad_num(o, "0A0001C0001AA", 1); };
    const auto twice = [](XmlReturnOut& o) {
        ad_num(o, "0A0001C0001AA", 1);
        ad_num(o, "0A0001C0001AA", 2);
    };
    // The sound document comes first, so the refusals that follow can be put down to the
    // identifier alone.
    EXPECT_EQ(xmltest::schemaProblems(document(once, ymd(2022, 3, 1))), "");
    EXPECT_NE(xmltest::schemaProblems(document(twice, ymd(2022, 3, 1))), "");
    // The row number has three digits instead of four, making the identifier 12 characters long
    // where 0A0001C0001AA has 13.
    EXPECT_NE(xmltest::schemaProblems(document([](XmlReturnOut& o) { ad_num(o, "0A0001C001AA", 1); },
                                               ymd(2022, 3, 1))),
              "");
    // A form head with an empty period still has to satisfy the schema.
    EXPECT_EQ(xmltest::schemaProblems(document(once, xb::Date())), "");
}
