// The declarant header editor on the tables the export run holds: the street split, the
// refresh from the company and the month, the counts of private persons, the form's layout
// and flag checks through key scripts, the write-backs after the form and the self-revision
// window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text/cp852.h"
#include "platform/value/date.h"
#include "src/monthly_return/xml/xml_employer.h"
#include "src/monthly_return/xml/xml_run.h"
#include "src/ui/open_table.h"
#include "tests/src/monthly_return/xml/xml_run_of.h"
#include "support/temp_dir.h"
#include "support/xml_check.h"
#include "tests/src/monthly_return/correction_fixture.h"

using namespace correction_test;

namespace {

using xb::Value;

std::string utf8(const std::string& s) { return xb::cp852::toUtf8(s); }

TEST(StreetSplit, TheFirstMarkerOfTheTableDecidesWhereverItStands) {
    struct Case {
        const char* street;
        const char* name;
        const char* type;
        const char* number;
    };
    const Case cases[] = {
        {"Malom utca 12.", "Malom", "utca", "12."},
        {"Fő tér 5", "Fő", "tér", "5"},
        {"Kert út 3/A", "Kert", "út", "3/A"},
        {"Malom u. 7", "Malom", "utca", "7"},
        {"Hegy K. U 3", "Hegy K.", "utca", "3"},
        {"Szabadság ut 1", "Szabadság", "ut", "1"},
        // " tér " is sought as stored, so the upper-case one is no marker.
        {"Fő TÉR 5", "Fő TÉR 5", " ", " "},
        {"Vár tér Hegy utca 3", "Vár tér Hegy", "utca", "3"},
        // A marker needs its leading blank.
        {"Utcai tér 2", "Utcai", "tér", "2"},
        // The stored field's blanks close the marker; nothing after it.
        {"Malom utca", "Malom", "utca", ""},
        {"Petőfi Sándor", "Petőfi Sándor", " ", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.street);
        const quorvel::StreetParts p = quorvel::splitStreet(xb::padr(c.street, 25));
        EXPECT_EQ(xb::trim(p.name), xb::trim(c.name));
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(c.number[0] == ' ' ? p.number : xb::trim(p.number), c.number);
    }
}

// The house number is the twenty characters from the marker's trailing blank on.
TEST(StreetSplit, TheHouseNumberIsTwentyCharactersLong) {
    EXPECT_EQ(quorvel::splitStreet("Fő utca 123456789012345678901234").number, "1234567890123456789");
}

// A company (1) with its parameters, a header record and a return of March; the editor run
// on the tables open as the export opens them.
class DeclarantHeader : public CorrectionTest {
protected:
    void SetUp() override {
        CorrectionTest::SetUp();
        fixture::makeTableTsv(year("1/hav00.dbf"), "hav00", "NEV\n\n");
        kparam("");
        xb::setVar("cegadoszam", Value("12345678-2-13"));
        xb::os::setDefaultDirectory("1");
    }
    void TearDown() override {
        held.clear();
        xb::os::setDefaultDirectory("");
        CorrectionTest::TearDown();
    }
    // The company parameters: a company of its own seat, with `more` (tab-separated names
    // and a value line) beside them.
    void kparam(const std::string& more, const std::string& values = "") {
        fixture::makeTableTsv(year("1/kparam.dbf"), "kparam",
                              utf8("TARGYEV\tCEG1\tCIRSZ\tCCIM\tCUTCA\tASZOLGTEL\tASZOLGNEV\tKIVA\tTARSAS" + more +
                                   "\n2022\tMinta Kft.\t1111\tBudapest\tMalom utca 12.\t061234567\tKiss Éva\tI\tI" +
                                   values + "\n"));
    }
    void header(const std::string& tsv) { fixture::makeTableTsv(year("1/hav00.dbf"), "hav00", utf8(tsv)); }

    // behav00 as the run calls it, after `keys`; the header record read back.
    fixture::Row run(const std::string& who = "3 ", const std::string& wjelleg = "E ", double osdb = 0) {
        xb::Private own;
        own.declare("wjelleg", Value(wjelleg));
        own.declare("osdb", Value(osdb));
        xb::setVar("who", Value(who));
        for (const char* t : {"kparam", "hav", "dolgozo", "hav00"}) {
            quorvel::OpenOptions o;
            o.exclusive = std::string(t) != "kparam";
            if (std::string(t) == "dolgozo") o.indexes = {"dolgozoA"};
            held.push_back(quorvel::openTable(t, o));
            // In record order, as the run reads them; dolgozo by tax identifier.
            if (held.back() && std::string(t) != "dolgozo") held.back()->setOrder(0);
        }
        for (auto& t : held) EXPECT_TRUE(t);
        // The run appends a blank record to an empty header table.
        if (held.back()->eof()) held.back()->appendBlank();
        held.back().select();
        xmlrun::OpenRun opened;
        quorvel::XmlRun& run = opened.run;
        quorvel::behav00(run);
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(wa.alias(wa.selected()), "HAV00");
        held.clear();
        return rows("hav00").front();
    }
    // Enter through the entries before the n-th (counted from 1).
    void toEntry(int n) {
        for (int i = 1; i < n; ++i) term.key(xb::K_ENTER);
    }
    static std::string date(const Value& v) { return v.date().dtos(); }

    std::vector<quorvel::OpenTable> held;
};

TEST_F(DeclarantHeader, AnEmptyHeaderIsFilledFromTheCompany) {
    xb::setVar("cegadoszam", Value("99999999-9-99"));
    term.key(xb::K_ESC);
    const fixture::Row h = run();
    const std::pair<const char*, const char*> expected[] = {
        {"ADOSZAM", "99999999999"}, {"ADOAZON", ""},         {"NEV", "Minta Kft."}, {"IRSZ", "1111"},
        {"VAROS", "Budapest"},      {"KOZTER", "Malom"},     {"JELLEG", "utca"},    {"HSZ", "12."},
        {"LIRSZ", "1111"},          {"LVAROS", "Budapest"},  {"LKOZTER", "Malom"},  {"LJELLEG", "utca"},
        {"LHSZ", "12."},            {"UGYTEL1", "061234567"}, {"UGYNEV", "Kiss Éva"}, {"KIVA", "X"},
        {"HELYESBIT", ""},          {"ONELLENOR", ""},       {"ISMETELT", ""}};
    for (const auto& [field, value] : expected) EXPECT_EQ(h.text(field), value) << field;
    EXPECT_EQ(date(h["TOL"]), "20220301");
    EXPECT_EQ(date(h["IG"]), "20220331");
    EXPECT_TRUE(h["ONELLDAT"].date().empty());
}

TEST_F(DeclarantHeader, AFilledMailPostcodeKeepsTheMailAddressAndATenDigitNumberIsAnIdentifier) {
    xb::setVar("cegadoszam", Value("8123456789"));
    header("LIRSZ\tLVAROS\tLKOZTER\tLJELLEG\tLHSZ\n2600\tVác\tHíd\ttér\t1\n");
    term.key(xb::K_ESC);
    const fixture::Row h = run();
    EXPECT_EQ(h.text("ADOSZAM"), "");
    EXPECT_EQ(h.text("ADOAZON"), "8123456789");
    EXPECT_EQ(h.text("KOZTER"), "Malom");
    for (const auto& [field, value] : {std::pair{"LIRSZ", "2600"}, {"LVAROS", "Vác"}, {"LKOZTER", "Híd"},
                                       {"LJELLEG", "tér"}, {"LHSZ", "1"}})
        EXPECT_EQ(h.text(field), value) << field;
}

// Once named, the header keeps what the user entered whatever the company holds; the
// period, the counts, KIVA and the kind are refreshed all the same. A business association's
// identifier that could not be blanked is read as blank.
TEST_F(DeclarantHeader, AFilledHeaderNameKeepsItsIdentificationAndAddresses) {
    kparam("\tEVAZON", "\t8111111111");
    header("NEV\tADOSZAM\tADOAZON\tTITULUS\tVEZETEKNEV\tUTONEV\tIRSZ\tVAROS\tKOZTER\tJELLEG\tHSZ\tLIRSZ\t"
           "UGYTEL1\tUGYNEV\tKIVA\tHELYESBIT\tONELLENOR\tONELLDAT\tISMETELT\tDB\tKOR_KOD\tKOR_NEV\tNOV_KOD\tNOV_NEV\n"
           "Régi Bt.\t11111111111\t8000000000\tifj.\tNAGY\tPÁL\t9999\tGyőr\tFő\ttér\t5\t9999\t0699\tNagy Pál\t"
           "\tH\tX\t20220101\tX\t99\t\trégi\t 123\tmarad\n");
    term.key(xb::K_ESC);
    const fixture::Row h = run("03", "E ");
    const std::pair<const char*, const char*> kept[] = {
        {"NEV", "Régi Bt."}, {"ADOSZAM", "11111111111"}, {"ADOAZON", "8000000000"}, {"TITULUS", "ifj."},
        {"VEZETEKNEV", "NAGY"}, {"UTONEV", "PÁL"}, {"IRSZ", "9999"}, {"VAROS", "Győr"}, {"KOZTER", "Fő"},
        {"JELLEG", "tér"}, {"HSZ", "5"}, {"UGYTEL1", "0699"}, {"UGYNEV", "Nagy Pál"}, {"NOV_NEV", "marad"}};
    for (const auto& [field, value] : kept) EXPECT_EQ(h.text(field), value) << field;
    EXPECT_EQ(h.text("KOR_NEV"), "");  // its code begins with a blank
    EXPECT_EQ(date(h["TOL"]), "20220301");
    EXPECT_EQ(h.num("DB"), 2);
    EXPECT_EQ(h.text("KIVA"), "X");
    EXPECT_EQ(h.text("HELYESBIT"), "");
    EXPECT_EQ(h.text("ONELLENOR"), "");
    EXPECT_TRUE(h["ONELLDAT"].date().empty());
    EXPECT_EQ(h.text("ISMETELT"), "");
}

TEST_F(DeclarantHeader, ASoleProprietorIsNamedFromTheEmployeeOfHisIdentifier) {
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                          "ADOSZAM\tNEV\tTITULUS\tTORZSSZAM\n8111111111\tKOVACS ANNA MARIA\tdr.\t1\n");
    header("NEV\tADOAZON\tTITULUS\tVEZETEKNEV\tUTONEV\nRégi Bt.\t8000000000\tifj.\tNAGY\tPÁL\n");
    struct Case {
        const char* evazon;
        const char* tarsas;
        const char* adoazon;
        const char* titulus;
        const char* vezeteknev;
        const char* utonev;
    };
    const Case cases[] = {
        {"8111111111", "N", "8111111111", "dr.", "KOVACS", "ANNA MARIA"},
        // Not among the employees: the name parts go blank.
        {"8999999999", "N", "8999999999", "", "", ""},
        // Blank in its first three characters, or a business association: nothing changes.
        {"   1111111", "N", "8000000000", "ifj.", "NAGY", "PÁL"},
        {"8111111111", "I", "8000000000", "ifj.", "NAGY", "PÁL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.evazon + std::string(" ") + c.tarsas);
        fixture::makeTableTsv(year("1/kparam.dbf"), "kparam",
                              std::string("TARGYEV\tEVAZON\tTARSAS\n2022\t") + c.evazon + "\t" + c.tarsas + "\n");
        header("NEV\tADOAZON\tTITULUS\tVEZETEKNEV\tUTONEV\nRégi Bt.\t8000000000\tifj.\tNAGY\tPÁL\n");
        term.key(xb::K_ESC);
        const fixture::Row h = run();
        EXPECT_EQ(h.text("ADOAZON"), c.adoazon);
        EXPECT_EQ(h.text("TITULUS"), c.titulus);
        EXPECT_EQ(h.text("VEZETEKNEV"), c.vezeteknev);
        EXPECT_EQ(h.text("UTONEV"), c.utonev);
        EXPECT_EQ(h.text("NEV"), "Régi Bt.");
    }
}

// The data provider's telephone: the ten characters of the first part, the rest in the
// second; a number that fits leaves the second part as it stood.
TEST_F(DeclarantHeader, ALongTelephoneContinuesInTheSecondPart) {
    struct Case {
        const char* phone;
        const char* ugytel1;
        const char* ugytel2;
    };
    const Case cases[] = {
        {"0699", "0699", "18"},
        {"06-1-55501", "06-1-55501", "18"},
        {"06-1-555-0100", "06-1-555-0", "100"},
        {"06-1-555-0100 m.1234", "06-1-555-0", "100 m.1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        fixture::makeTableTsv(year("1/kparam.dbf"), "kparam",
                              std::string("TARGYEV\tCEG1\tASZOLGTEL\n2022\tMinta Kft.\t") + c.phone + "\n");
        header("NEV\tUGYTEL2\n\t18\n");
        term.key(xb::K_ESC);
        const fixture::Row h = run();
        EXPECT_EQ(h.text("UGYTEL1"), c.ugytel1);
        EXPECT_EQ(h.text("UGYTEL2"), c.ugytel2);
    }
}

// The whole number of twenty characters reaches the file's contact telephone, read back by a
// real parser.
TEST_F(DeclarantHeader, TheWholeTelephoneReachesTheFile) {
    for (const char* phone : {"06-1-555-0100", "06-1-555-0100 m.1234"}) {
        SCOPED_TRACE(phone);
        fixture::makeTableTsv(year("1/kparam.dbf"), "kparam",
                              std::string("TARGYEV\tCEG1\tASZOLGTEL\tTARTC2\n2022\tMinta Kft.\t") + phone + "\tNN\n");
        fixture::makeTableTsv(year("1/hav00.dbf"), "hav00", "NEV\n\n");
        term.key(xb::K_ESC);
        run();
        for (const char* t : {"hav00", "kparam"}) {
            quorvel::OpenOptions o;
            o.exclusive = std::string(t) == "hav00";
            held.push_back(quorvel::openTable(t, o));
            ASSERT_TRUE(held.back());
        }
        held.front().select();
        fixture::TempDir dir("qrvtel");
        quorvel::ExportFile file(dir / "r.xml", {.codePage = quorvel::CodePage::Windows1250, .lineEnd = "\r\n"});
        quorvel::XmlReturnOut out(file);
        xmlrun::OpenRun opened;
        quorvel::XmlRun& run = opened.run;
        quorvel::fe90908(run, out);
        quorvel::N90908A(run, out);
        quorvel::xmlDocumentEnd(out);
        file.commit();
        held.clear();
        const std::string bytes = fixture::readFile(dir / "r.xml");
        EXPECT_EQ(xmlcheck::problems(bytes), "");
        EXPECT_EQ(xmlcheck::text(bytes, "//*[local-name()='mezo'][@eazon='0A0001C027A']"), phone);
        EXPECT_EQ(xmlcheck::text(bytes, "//*[local-name()='adozo']/*[local-name()='nev']"), "Minta Kft.");
    }
}

// Three employees of the month, one of pension type 7 under his master name, and two
// producers: db 5, db2 1. The same employee under another name on the return: db2 0.
// A pensioner first in tax identifier order whose number 12 only begins with the 1 of the
// return is not that employee.
TEST_F(DeclarantHeader, ThePrivatePersonsCountTheProducersAndThoseBesideAPension) {
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                          "ADOSZAM\tNEV\tTORZSSZAM\tNYSZERELL\n"
                          "8000000000\tKOVACS ANNAMARIA\t12\t7\n"
                          "8111111111\tKOVACS ANNA\t1\t0\n"
                          "8222222222\tSZABO BELA\t2\t7\n"
                          "8333333333\tKOLOSI EVA\t3\t2\n");
    for (const char* name : {"SZABO BELA", "SZABO B. ISTVAN"}) {
        SCOPED_TRACE(name);
        fixture::makeTableTsv(year("1/hav.dbf"), "hav",
                              std::string("ADOSZAM\tNEV\tTORZSSZAM\tHONAP\tJELLEG\n"
                                          "8111111111\tKOVACS ANNA\t1\t03\tE \n"
                                          "8222222222\t") +
                                  name +
                                  "\t2\t 3\tE \n"
                                  "8333333333\tKOLOSI EVA\t3\t3 \tE \n"
                                  "8222222222\tSZABO BELA\t2\t02\tE \n"
                                  "8222222222\tSZABO BELA\t2\t03\tH \n");
        term.key(xb::K_ESC);
        const fixture::Row h = run("3 ", "E ", 2);
        const bool same = std::string(name) == "SZABO BELA";
        EXPECT_EQ(h.num("DB"), 5);
        EXPECT_EQ(h.num("DB2"), same ? 1 : 0);
    }
}

// The 48 entries stand where the form's rows and columns put them, one column apart.
TEST_F(DeclarantHeader, TheFormLaysItsEntriesOutByRowAndColumn) {
    header("BARKOD\tJOGELOD\tADOSZAM\tADOAZON\tKULF_ALLAM\tKULF_AZON\tTITULUS\tVEZETEKNEV\tUTONEV\tNEV\tIRSZ\tVAROS\t"
           "KULF_ORSZ\tUGYTEL1\tUGYTEL2\tUGYNEV\tBEVJEL\tBEVTIP\tBEVFAJ\tKORMHIV\n"
           "BK1\tJE2\t12345678213\t8111111111\tAUT\tFA9\tdr.\tNAGY\tPAL\tCeg\t1111\tBudapest\t"
           "Osztrak Koztarsasag es szomsze\t0611\t0622\tKiss\tB1\tT2\tF3\t4\n");
    term.key(xb::K_ESC);
    run();
    struct At {
        int row, col;
        const char* text;
    };
    const At at[] = {{3, 30, "Vonalkód: BK1"},
                     {3, 50, "Jogelőd: JE2"},
                     {4, 6, "Adoszám     : 12345678213"},
                     {4, 40, "Adóazon     : 8111111111"},
                     {5, 42, " AUT/ FA9"},
                     {7, 20, "dr.     NAGY"},
                     {7, 48, "  PAL"},
                     {8, 6, "Cégnév      : Ceg"},
                     {9, 6, "Cím:  1111 Budapest"},
                     {9, 36, "  Külf.orsz.: Osztrak Koztarsasag   "},
                     {15, 6, "Ügyint. tel/ név  :  0611       / 0622       Kiss"},
                     {16, 6, "Időszak           :  2022.03.01 2022.03.31"},
                     {17, 6, "Bevallás jellege / típusa / fajtája:  B1/ T2/ F3"},
                     {18, 6, "Magánszem. száma  :       2"},
                     {18, 40, "Nyugdij mellett f.:       0"},
                     {19, 6, "KIVA (X)          :  X"},
                     {19, 40, "Kormányhiv( 1234) :  4"},
                     {20, 6, "Tbj.56.§/A( 12)   :   "},
                     {20, 40, "Adóazon haszn( 1) :   "},
                     {21, 6, "Csak EFO          :   "},
                     {21, 40, "MÁK bevallása     :   "},
                     {22, 6, "Kedvezm igény(X/ ):   "}};
    for (const At& a : at) EXPECT_EQ(term.text(a.row, a.col, xb::len(a.text)), a.text) << a.text;
    EXPECT_EQ(term.text(10, 6, 20), "Közter/jelleg/hsz : ");
    EXPECT_EQ(term.text(12, 6, 7), "Lev.cím");
    EXPECT_EQ(term.text(13, 6, 20), "Közter/jelleg/hsz : ");
    EXPECT_EQ(term.text(14, 6, 20), "Ép/Lép/Emelet/ajtó: ");
}

// Each flag takes a value contained in its allowed text, upper-cased; a refused one keeps
// the cursor in its entry until an allowed one is typed.
TEST_F(DeclarantHeader, TheFlagsAcceptWhatTheirAllowedTextContains) {
    fixture::makeTableTsv(year("1/kparam.dbf"), "kparam", "TARGYEV\tKIVA\n2022\tN\n");
    struct Case {
        int entry;
        const char* field;
        const char* refused;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {{42, "KIVA", "1", "x", "X"},    {43, "KORMHIV", "5", "4", "4"}, {44, "TBJ56", "3", "2", "2"},
                          {45, "AJBEV", "x", "1", "1"},   {46, "CSAKEFO", "1", "x", "X"}, {47, "MAKBEV", "4", "3", "3"},
                          {48, "KEDV_IG", "1", "x", "X"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        toEntry(c.entry);
        term.type(c.refused).type(c.typed);
        if (c.entry < 48) term.key(xb::K_ESC);  // the last entry ends the form when left
        const fixture::Row h = run();
        EXPECT_EQ(h.text(c.field), c.stored);
    }
}

// A foreign country is cut to the form's twenty characters only when the user changes it.
TEST_F(DeclarantHeader, ALongForeignCountryIsKeptUnlessChanged) {
    const std::string longName = "Nagy-Britannia es Eszak-Irorsz";  // the field's 30
    header("NEV\tKULF_ORSZ\tKULF_LORSZ\nCeg\t" + longName + "\t" + longName + "\n");
    term.key(xb::K_ESC);
    fixture::Row h = run();
    EXPECT_EQ(h.text("KULF_ORSZ"), longName);
    EXPECT_EQ(h.text("KULF_LORSZ"), longName);

    toEntry(14);
    term.key(xb::ctrlKey('Y')).type("Ausztria").key(xb::K_ENTER).key(xb::K_ESC);
    h = run();
    EXPECT_EQ(h.text("KULF_ORSZ"), "Ausztria");
    EXPECT_EQ(h.text("KULF_LORSZ"), longName);
}

TEST_F(DeclarantHeader, TheKindSetsTheCorrectionAndSelfRevisionMarks) {
    header("NEV\tONELLDAT\tISMETELT\tNOV_KOD\tNOV_NEV\nCeg\t20220101\tX\t  12\tregi\n");
    term.key(xb::K_ESC);
    fixture::Row h = run("3 ", "H ");
    EXPECT_EQ(h.text("NOV_NEV"), "");  // its code begins with two blanks
    EXPECT_EQ(h.text("HELYESBIT"), "H");
    EXPECT_EQ(h.text("ONELLENOR"), "");
    EXPECT_TRUE(h["ONELLDAT"].date().empty());
    EXPECT_EQ(h.text("ISMETELT"), "");
    EXPECT_FALSE(sawText("Önellenőrzés esedékessége"));

    // The header form left with Esc, the due date as proposed, a lower-case x for the repeat.
    term.key(xb::K_ESC).key(xb::K_ENTER).type("x");
    h = run("3 ", "O ");
    EXPECT_EQ(h.text("HELYESBIT"), "H");
    EXPECT_EQ(h.text("ONELLENOR"), "X");
    EXPECT_EQ(h["ONELLDAT"].date(), xb::Date::today() + 15);
    EXPECT_EQ(h.text("ISMETELT"), "X");
    EXPECT_EQ(term.text(6, 11, 42), "Önellenőrzés esedékessége               : ");
    EXPECT_EQ(term.text(8, 11, 42), "Jelölje X-szel az ismételt önellenőrzést: ");
}

}  // namespace
