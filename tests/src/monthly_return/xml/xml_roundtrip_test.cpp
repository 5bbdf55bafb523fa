// The return file read back and set against its tables through the shipped layouts: a
// generated month of fifty employees with random pages of every sheet, names with accents,
// "&", "<" and "ł", and the reader's own eye for a changed or missing field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "platform/text/cp852.h"
#include "src/monthly_return/sheets/sheet_form.h"
#include "src/monthly_return/xml/xml_export.h"
#include "tests/src/monthly_return/xml/xml_run_of.h"
#include "support/golden.h"
#include "support/return_reader.h"
#include "support/temp_dir.h"
#include "tests/src/monthly_return/correction_fixture.h"
#include "xml_schema_helper.h"

using namespace correction_test;
using namespace quorvel;
using xb::Value;

namespace {

using Problems = std::vector<std::string>;

// A test calls generate() to fill the tables, or writes small ones itself, and then open() to put
// them into their work areas, since the export and the reader both work on open tables. SetUp
// leaves a header, parameters and empty employer tables, so that open() finds each file it names.
class XmlRoundTrip : public CorrectionTest {
protected:
    void SetUp() override {
        CorrectionTest::SetUp();
        inst.buildYear("2022", {"f_hab01", "f_hab02", "f_hab08", "f_hab09", "f_hab10", "f_hab11", "f_hab12"});
        fixture::makeTableTsv(year("1/hav00.dbf"), "hav00",
                              xb::cp852::toUtf8("ADOSZAM\tNEV\tTOL\tIG\n12345678213\tKovács & Társa <Kft.>\t20220301\t20220331\n"));
        fixture::makeTableTsv(year("1/kparam.dbf"), "kparam", "TARTC2\tTBKIFH\nNI\tI\n");
        for (const char* t : {"hav01", "hav02", "hav0103"}) fixture::makeTable(year(std::string("1/") + t + ".dbf"), t);
    }

    // A fixed start makes each run produce the same month, so a failure can be repeated.
    uint64_t seed = 20220301;
    // A multiplicative generator modulo 2147483647; the product stays below 2^47, so it cannot
    // overflow 64 bits. The seed must not be 0, which would stay 0 for ever, and n must be
    // positive. The result lies between 0 and n - 1.
    int next(int n) {
        seed = seed * 48271 % 2147483647;
        return static_cast<int>(seed % static_cast<uint64_t>(n));
    }

    // A field the table does not have is skipped without a word, which lets one list of fields
    // serve sheet tables of different shapes. A misspelt name is skipped just as quietly.
    static void put(xb::Table& t, const std::string& field, const Value& v) {
        if (t.fieldPos(field) >= 0) t.put(field, v);
    }

    // March has 31 days, so 1 + next(31) is a valid date for each draw.
    Value march() { return Value(xb::Date::fromYmd(2022, 3, 1 + next(31))); }

    // A value for a cell of its field's type: half of them empty, amounts with halves.
    Value randomCell(const xb::FieldDef& f) {
        // The empty value has to match the field's type: 0, an empty date or an empty string.
        // Types other than N and D are handled as text.
        if (next(2)) return f.type == 'N' ? Value(0) : f.type == 'D' ? Value(xb::Date()) : Value(std::string());
        if (f.type == 'D') return march();
        if (f.type == 'N') {
            // Two places are kept back for the decimal point and the minus sign, and six digits is
            // the ceiling. Width 10 with 2 decimals gives 6 digits, so amounts from 1 to 999999;
            // width 3 without decimals gives 1 digit, so 1 to 9.
            const int digits = std::min(6, f.width - f.decimals - 2);
            double x = 1 + next(static_cast<int>(std::pow(10, std::max(1, digits)) - 1));
            // Halves appear only where the field can store them, about one time in three. With the
            // sign change on the next line they exercise rounding on both sides of zero.
            if (f.decimals > 0 && next(3) == 0) x += 0.5;
            if (next(10) == 0) x = -x;
            return Value(x);
        }
        static const char* texts[] = {"11", "12", "X", "I", "K & B", "<1>", "ła", "22", "69", "1"};
        // The text is cut to the field's width, so "K & B" becomes "K " in a field of two.
        return Value(std::string(texts[next(10)]).substr(0, static_cast<size_t>(f.width)));
    }

    // The cells the shipped layout of a sheet table names.
    static std::set<std::string> layoutCells(const std::vector<std::string>& layouts) {
        std::set<std::string> names;
        for (const std::string& l : layouts)
            for (const LayoutRow& r : loadLayout(l))
                for (const std::string& e : r.adat) {
                    // Trimmed and in capitals, because the callers look field names up in this set
                    // by exact match.
                    const std::string n = xb::cp852::upper(xb::trim(e));
                    // Only entries that begin with S and a digit, such as S74C, count as cells.
                    // The cast is needed because isdigit is undefined for negative values, which
                    // accented bytes can be where char is signed.
                    if (n.size() > 1 && n[0] == 'S' && std::isdigit(static_cast<unsigned char>(n[1]))) names.insert(n);
                }
        return names;
    }

    // Fifty employees of March's "E" return, each with random pages of every sheet, some of
    // another kind; one of them also in February's return.
    void generate() {
        const char* surnames[] = {"ÁRVAI", "KISS & TÁRSA", "ŐRI", "SZŰCS", "NAGY <B>"};
        const char* given[] = {"ŁUKASZ", "ÉVA", "ÜLLŐ ÖDÖN", "ANNA", "GÉZA"};
        const char* alkmin[] = {"1 20 123456789", "1 46 000000001", "1 34 000000000", "1 41 000000000",
                                "3 20 000002002", "2 10 000001001", "1 35 000000001", "7 30 000000002"};
        const char* amin[] = {"46", "20", "10", "120"};
        fixture::makeTable(year("1/dolgozo.dbf"), "dolgozo");
        fixture::makeTable(year("1/hav.dbf"), "hav");
        xb::os::setDefaultDirectory("1");
        wa.select(1);
        ASSERT_TRUE(wa.use("dolgozo", {.exclusive = 1, .alias = "", .readOnly = false}));
        // Taken while area 1 is current, since current() follows the selection. Areas 1 and 2 stay
        // open while the sheet tables pass through area 5, and both references are used again at
        // the end.
        xb::Table& d = wa.current();
        wa.select(2);
        ASSERT_TRUE(wa.use("hav", {.exclusive = 1, .alias = "", .readOnly = false}));
        xb::Table& hav = wa.current();
        struct Sheet {
            const char* table;
            std::vector<std::string> layouts;
            // The most pages one employee can get in this table: next(most + 1) gives 0 to most,
            // so some employees have none.
            int most;
        } sheets[] = {{"hav04", {"f_hab04"}, 2}, {"hav05", {"f_hab05"}, 1}, {"hav06", {"f_hab06"}, 3},
                      {"hav07", {"f_hab07"}, 1}, {"hav08", {"f_hab08"}, 2}, {"hav09", {"f_hab09"}, 2},
                      {"hav10", {"f_hab10"}, 1}, {"hav11", {"f_hab11"}, 1}, {"hav12", {"f_hab12"}, 2}};
        for (const Sheet& s : sheets) {
            const std::set<std::string> cells = layoutCells(s.layouts);
            wa.select(5);
            ASSERT_TRUE(wa.use(s.table, {.exclusive = 1, .alias = "", .readOnly = false}));
            xb::Table& t = wa.current();
            // Each table starts from its own seed, so its rows do not depend on how many numbers
            // the tables before it drew. The fifth character tells them apart: hav04 starts from
            // 20220689, hav12 from 20220495.
            seed = 20220301 + static_cast<uint64_t>(s.table[4] - '0') * 97;
            for (int i = 0; i < 50; ++i) {
                // Ten digits, different for each i, from 8000000000 to 8000388031. The employee
                // loop further down uses the same formula, which is what ties pages to people.
                const std::string id = std::to_string(8000000000LL + i * 7919);
                for (int k = 0, n = next(s.most + 1); k < n; ++k) {
                    t.appendBlank();
                    put(t, "ADOSZAM", Value(id));
                    put(t, "HONAP", Value("03"));
                    // About one page in eight is of kind "H" and must stay out of the "E" return.
                    put(t, "JELLEG", Value(next(8) ? "E " : "H "));
                    // The start date is random and sometimes empty while LAP counts upwards, so
                    // the index order, which goes by date in most sheet tables, need not follow
                    // LAP.
                    put(t, "TOL", next(6) ? march() : Value(xb::Date()));
                    put(t, "LAP", Value(k + 1));
                    put(t, "ALKMIN", Value(alkmin[next(8)]));
                    put(t, "BIZTOL", Value(xb::Date::fromYmd(2022, 3, 1)));
                    put(t, "BIZIG", Value(xb::Date::fromYmd(2022, 3, 31)));
                    put(t, "S520A", Value(next(2) ? "    " : "1234"));
                    put(t, "S402A", Value(next(2) ? "IN N  I   " : ""));
                    // Only fields that the layout names get random values. S402A and S520A are
                    // left out because they were given set texts just above, which a random cell
                    // would overwrite.
                    for (const xb::FieldDef& f : t.fields())
                        if (cells.count(f.name) && f.name != "S402A" && f.name != "S520A") put(t, f.name, randomCell(f));
                }
            }
            // Flushed and closed before the next table takes over area 5.
            t.flush();
            wa.close();
        }
        // The employer sheets of the month, both kinds, and four requests (two pages).
        for (const char* table : {"hav01", "hav02"}) {
            // Skipping three characters of the table's name leaves the sheet number: "hav01" gives
            // "01", hence f_hab01.
            const std::set<std::string> cells = layoutCells({std::string("f_hab") + (table + 3)});
            wa.select(5);
            ASSERT_TRUE(wa.use(table, {.exclusive = 1, .alias = "", .readOnly = false}));
            xb::Table& t = wa.current();
            // The "H" record is written first, so an export that took the month's first record
            // instead of looking for its kind would read the wrong amounts.
            for (const char* kind : {"H ", "E "}) {
                t.appendBlank();
                put(t, "HONAP", Value("03"));
                put(t, "JELLEG", Value(kind));
                for (const xb::FieldDef& f : t.fields())
                    if (cells.count(f.name)) put(t, f.name, randomCell(f));
            }
            t.flush();
            wa.close();
        }
        fixture::makeTableTsv(year("1/hav0103.dbf"), "hav0103",
                              xb::cp852::toUtf8("ADOAZON\tTAJ\tNEV\tSZULHELY\tSZUL_DAT\tKERELEM\n"
                                                "8111111111\t111111111\tÁRVAI ŁUKASZ\tPécs\t19800101\tX\n"
                                                "8222222222\t222222222\tKISS & FIA\tGyőr\t19810202\t\n"
                                                "8333333333\t333333333\tNAGY <B> ÉVA\t\t\tX\n"
                                                "8444444444\t444444444\tSZŰCS ANNA\tEger\t19830404\tX\n"));
        fixture::makeTableTsv(year("1/hav00.dbf"), "hav00",
                              xb::cp852::toUtf8("ADOSZAM\tADOAZON\tNEV\tTOL\tIG\tDB\tDB2\n"
                                                "12345678213\t8123456789\tKovács & Társa <Kft.>\t20220301\t20220331\t49\t3\n"));
        // Reset so that the employees do not depend on the draws made for the sheets.
        seed = 20220301;
        for (int i = 0; i < 50; ++i) {
            const std::string id = std::to_string(8000000000LL + i * 7919);
            const std::string nev = std::string(surnames[next(5)]) + " " + given[next(5)];
            d.appendBlank();
            put(d, "ADOSZAM", Value(id));
            put(d, "NEV", Value(nev));
            put(d, "TORZSSZAM", Value(std::to_string(i + 1)));
            put(d, "AMIN_NY", Value(amin[next(4)]));
            put(d, "TB_MV", Value(next(3) ? "N" : "I"));
            put(d, "NYJ", Value(next(2) ? "I" : "N"));
            put(d, "TARTC2", Value(next(2) ? "I" : "N"));
            put(d, "TITULUS", Value(next(5) ? "" : "dr."));
            put(d, "TAJ", Value("123456789"));
            put(d, "SZULHELY", Value("Pécs & Győr"));
            // Days stop at 28, which exists in every month, so no draw makes an invalid date.
            put(d, "SZUL_DAT", Value(xb::Date::fromYmd(1970 + next(30), 1 + next(12), 1 + next(28))));
            hav.appendBlank();
            put(hav, "ADOSZAM", Value(id));
            put(hav, "NEV", Value(nev));
            // The eighth employee has only a February record although his sheet pages are marked
            // March. He must get no form, hence 49 forms for 50 people.
            put(hav, "HONAP", Value(i == 7 ? "02" : "03"));
            put(hav, "JELLEG", Value("E "));
        }
        d.flush();
        hav.flush();
        // Both tables are held exclusively, so they must be closed before open() can take them
        // again in other areas.
        wa.select(1);
        wa.close();
        wa.select(2);
        wa.close();
    }

    // The tables as the export holds them, in its orders.
    void open(const char* kind = "E ") {
        xb::os::setDefaultDirectory("1");
        // The variables are set before the tables are opened because the filter on hav12 refers to
        // wjelleg.
        xb::setVar("who", Value("03"));
        xb::setVar("wjelleg", Value(kind));
        xb::setVar("path", Value("1"));
        for (size_t i = 0; i < kSheetTables.size(); ++i) {
            wa.select(16 + static_cast<int>(i));
            ASSERT_TRUE(wa.use(kSheetTables[i], {.exclusive = 1, .alias = "", .readOnly = false}));
            // The first two tables are keyed without the start date; the others have it ahead of
            // the kind, so an employee's pages are grouped by date first.
            wa.indexOn(i < 2 ? "adoszam + honap+ jelleg" : "adoszam + honap+ dtoc(tol)+jelleg", kSheetTables[i]);
        }
        // Hides the hav12 rows of the other kind from whoever reads the table; the condition
        // follows the variable, so "H " shows only the "H" pages.
        wa.table(wa.areaOf("hav12"))->setFilter("jelleg=wjelleg");
        wa.select(4);
        ASSERT_TRUE(wa.use("dolgozo", {.exclusive = 1, .alias = "", .readOnly = false}));
        // Indexed by tax number for finding a person, while hav below stays in record order.
        wa.indexOn("adoszam", "temp");
        wa.select(3);
        ASSERT_TRUE(wa.use("hav", {.exclusive = 1, .alias = "", .readOnly = false}));
        const char* tables[] = {"hav00", "kparam", "hav01", "hav02", "hav0103"};
        for (int i = 0; i < 5; ++i) {
            wa.select(40 + i);
            ASSERT_TRUE(wa.use(tables[i], {.exclusive = 1, .alias = "", .readOnly = false}));
            if (i == 2 || i == 3) wa.indexOn("honap+jelleg", tables[i]);
        }
    }

    // Changes the first match only. When nothing matches, the text comes back as it was, so the
    // caller has to make sure beforehand that it is there.
    static std::string replaced(std::string s, const std::string& what, const std::string& with) {
        const size_t p = s.find(what);
        return p == std::string::npos ? s : s.replace(p, what.size(), with);
    }
};

}  // namespace

TEST(ReturnReaderPlaces, CellIdentifiers) {
    struct Case {
        const char* eazon;
        bool cell;
        const char* code;
        int page, row;
        char block, column;
    } cases[] = {{"0B0003C0010CA", true, "0B", 3, 10, 'C', 'C'},
                 {"0L0002C0716EA", true, "0L", 2, 716, 'C', 'E'},
                 {"0E0001E0402GA", true, "0E", 1, 402, 'E', 'G'},
                 {"0B0001B001A", false, "", 0, 0, 0, 0},
                 {"0B00X1C0010CA", false, "", 0, 0, 0, 0}};
    // An identifier is two characters of code, four digits of page, a block letter, four digits of
    // row and a column letter: 0B0003C0010CA is page 3, block C, row 10, column C. The shorter
    // 0B0001B001A and the one with a letter in its page number are no cells, so they yield no
    // place to compare.
    for (const Case& c : cases) {
        const auto p = returnread::cellPlace(c.eazon);
        ASSERT_EQ(p.has_value(), c.cell) << c.eazon;
        if (!p) continue;
        EXPECT_EQ(p->code, c.code);
        EXPECT_EQ(p->page, c.page);
        EXPECT_EQ(p->block, c.block);
        EXPECT_EQ(p->row, c.row);
        EXPECT_EQ(p->column, c.column);
    }
}

TEST_F(XmlRoundTrip, AGeneratedMonthOfFiftyEmployeesReadsBackAsItsTables) {
    generate();
    open();
    fixture::TempDir dir("qrvxmlr");
    // The count returned is of employee forms: fifty people less the one who is only in February.
    EXPECT_EQ(xmlrun::writeOnOpenTables(dir / "r.xml"), 49);
    const std::string bytes = fixture::readFile(dir / "r.xml");
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(returnread::compareWithTables(bytes), Problems{});

    // Every sheet reached the file, on more than one page where pages repeat.
    const std::vector<returnread::Form> forms = returnread::readForms(bytes);
    // The 49 employee forms and the employer's. An ASSERT, because forms[0] is read further down.
    ASSERT_EQ(forms.size(), 50u);
    std::set<std::string> pages;
    for (const returnread::Form& f : forms)
        for (const returnread::Field& x : f.fields)
            if (const auto p = returnread::cellPlace(x.eazon)) pages.insert(p->code + std::to_string(p->page));
    for (const char* p : {"0B1", "0B2", "0C1", "0D2", "0E1", "0F2", "0G1", "0H1", "0I1", "0J1", "0K1", "0L2"})
        EXPECT_TRUE(pages.count(p)) << p;
    // The employer form carries sheet 01 and 02 cells and the second page of requests.
    std::set<std::string> employer;
    // The set above mixes all the forms, so page 0D2 there could have come from an employee. Here
    // only the employer's form is read, and seven characters keep code, page and block:
    // 0D0002C0350BA gives "0D0002C".
    for (const returnread::Field& x : forms[0].fields) employer.insert(x.eazon.substr(0, 7));
    for (const char* p : {"0B0001C", "0F0001C", "0D0002B", "0D0002C"}) EXPECT_TRUE(employer.count(p)) << p;
}

// The reader is no rubber stamp: a value changed, a cell taken out and a page added are
// each told.
TEST_F(XmlRoundTrip, TheReaderTellsAChangedAMissingAndAStrayField) {
    generate();
    open();
    fixture::TempDir dir("qrvxmlr");
    xmlrun::writeOnOpenTables(dir / "r.xml");
    const std::string bytes = fixture::readFile(dir / "r.xml");
    const std::vector<returnread::Form> forms = returnread::readForms(bytes);
    ASSERT_GE(forms.size(), 2u);
    // The first cell with a value other than "0" in the first employee's form.
    const returnread::Field* cell = nullptr;
    // Values with "&", "<" or ">" are passed over because they stand escaped in the file, and the
    // line rebuilt below from the plain value would not be found.
    for (const returnread::Field& f : forms[1].fields)
        if (returnread::cellPlace(f.eazon) && f.value != "0" && f.value.find_first_of("&<>") == std::string::npos) {
            cell = &f;
            break;
        }
    ASSERT_NE(cell, nullptr);
    // The reader gives values in code page 852 while the file is windows-1250, so the value is
    // converted back to match byte for byte.
    const std::string line = "<mezo eazon=\"" + cell->eazon + "\">" + xb::cp852::toWindows1250(cell->value) + "</mezo>";
    // Without this check a line that was not found would leave the file unchanged, and the cases
    // below would fail with no hint of the cause.
    ASSERT_NE(bytes.find(line), std::string::npos) << line;

    // The generator never produces "7x", so the cell surely differs from its table, and exactly
    // one problem naming it is expected.
    const Problems changed =
        returnread::compareWithTables(replaced(bytes, line, "<mezo eazon=\"" + cell->eazon + "\">7x</mezo>"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NE(changed[0].find(cell->eazon), std::string::npos) << changed[0];

    const Problems missing = returnread::compareWithTables(replaced(bytes, line, ""));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("is missing"), std::string::npos) << missing[0];

    // Only the page number is replaced: 0B0001C0300DA would become 0B0099C0300DA. The generator
    // makes at most three pages, so no table row can account for it.
    const std::string stray = cell->eazon.substr(0, 2) + "0099" + cell->eazon.substr(6);
    // The stray cell keeps the neighbour's value, so its place alone gives it away.
    const Problems added = returnread::compareWithTables(
        replaced(bytes, line, line + "<mezo eazon=\"" + stray + "\">" + xb::cp852::toWindows1250(cell->value) + "</mezo>"));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(added[0].find(stray), std::string::npos) << added[0];
}

// Golden (a): a correction of kind "H" for a month whose return has no employee of that kind.
TEST_F(XmlRoundTrip, AReturnOfKindHWithNoEmployee) {
    const char* head = "SSZ\tPARANCS\tTEXT1\tSOR\tTX\tADAT_A\tADAT_B\tADAT_C\tADAT_D\tADAT_E\tADAT_F\tLAPOK\tBLOKK\n";
    // This layout and the next replace those that SetUp built, leaving one row for each sheet.
    fixture::makeTableTsv(year("f_hab01.dbf"), "f_hab01", std::string(head) + "10\tNN\t\t1\t\t\t\tS1C\t\t\t\t0B\tC\n");
    fixture::makeTableTsv(year("f_hab02.dbf"), "f_hab02", std::string(head) + "10\tNN\t\t74\t\t\t\tS74C\tS74D\t\t\t0F\tC\n");
    fixture::makeTableTsv(year("1/hav00.dbf"), "hav00",
                          xb::cp852::toUtf8("ADOSZAM\tNEV\tTOL\tIG\n12345678213\tKovács & Társa Kft.\t20220301\t20220331\n"));
    // Both kinds stand in the month with different amounts, 5 against 7 here and 99 against 120 in
    // hav02, so the output shows which record was taken.
    fixture::makeTableTsv(year("1/hav01.dbf"), "hav01", "HONAP\tJELLEG\tS1C\n03\tE \t5\n03\tH \t7\n");
    fixture::makeTableTsv(year("1/hav02.dbf"), "hav02", "HONAP\tJELLEG\tS74C\tS74D\n03\tE \t99\t1\n03\tH \t120\t0\n");
    // Employees in the month's first return only, and one in February's correction.
    fixture::makeTableTsv(year("1/hav.dbf"), "hav",
                          "ADOSZAM\tNEV\tHONAP\tJELLEG\n8111111111\tKOVACS ANNA\t03\tE \n8222222222\tSZABO BELA\t02\tH \n");
    // This page is of kind "E" and so must not appear in the "H" file.
    pages("hav04", "S300D", {"8111111111\tKOVACS ANNA\t03\tE \t20220301\t\t1\t1000"});
    open("H ");
    fixture::TempDir dir("qrvxmlr");
    // No hav record has both month 03 and kind "H", so no employee form is counted, yet the file
    // must still be written with the employer's form.
    EXPECT_EQ(xmlrun::writeOnOpenTables(dir / "12_3H.xml"), 0);
    const std::string bytes = fixture::readFile(dir / "12_3H.xml");
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("xml/kind_h_without_employees.golden")["expected"], "WINDOWS-1250",
                               "\r\n"));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(returnread::compareWithTables(bytes), Problems{});
}
