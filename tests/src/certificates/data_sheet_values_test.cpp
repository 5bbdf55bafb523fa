// The values of one employee's data sheet computed from his data in memory: the routing of
// items into cells by the pay code's row and column, the four-children months, the under-25
// share, the cells from the record and the results, the formatted texts, and the monthly
// columns of the contributions part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "platform/text/dates.h"
#include "src/certificates/data_sheet.h"
#include "support/fixture_install.h"

namespace {

using quorvel::PayCode;
using quorvel::RecordImage;
using quorvel::datasheet::CarryOver;
using quorvel::datasheet::Company;
using quorvel::datasheet::Employee;
using quorvel::datasheet::ValueTable;
using xb::Date;
using xb::Value;

// A blank record of the table's layout as the company's table holds it.
const RecordImage& blank(const std::string& table) {
    static std::map<std::string, RecordImage> made;
    if (const auto it = made.find(table); it != made.end()) return it->second;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("data_sheet_values_" + std::to_string(getpid()));
    const std::string path = (dir / (table + ".dbf")).string();
    fixture::makeTable(path, table, {{}});
    RecordImage r;
    {
        auto t = xb::Table::open(path, {true, true});
        t->goTop();
        r = quorvel::readRecord(*t);
        t->close();
    }
    std::filesystem::remove_all(dir);
    return made.emplace(table, std::move(r)).first->second;
}

// Sets a field the record has (any letter case).
void put(RecordImage& r, const std::string& field, Value v) {
    for (size_t i = 0; i < r.fields.size(); ++i)
        if (xb::os::sameName(r.fields[i], field)) {
            r.values[i] = std::move(v);
            return;
        }
    ADD_FAILURE() << "no field " << field;
}

// A record of the table's layout holding the values given, every other field blank.
RecordImage record(const std::string& table, std::vector<std::pair<std::string, Value>> fields) {
    RecordImage r = blank(table);
    for (auto& [name, v] : fields) put(r, name, std::move(v));
    return r;
}
RecordImage result(std::vector<std::pair<std::string, Value>> fields) { return record("jar", std::move(fields)); }

RecordImage item(const std::string& code, double amount, const std::string& honap = " 3", Date kida = {}) {
    return record("ber", {{"torzsszam", Value("00001")}, {"jogcim", Value(code)}, {"honap", Value(honap)},
                          {"osszeg", Value(amount)}, {"kida", Value(kida)}, {"ig", Value(Date())}});
}

const Date kApril8 = Date::fromYmd(2022, 4, 8);
const Date kMay6 = Date::fromYmd(2022, 5, 6);

class DataSheetValues : public ::testing::Test {
protected:
    void SetUp() override { xb::setDateFormat("yyyy.mm.dd"); }
    // A pay code with its data-sheet row and column and its under-25 flag.
    void code(const std::string& c, int row, int col, char ak = ' ') {
        PayCode p;
        p.found = true;
        p.jogcim = c;
        p.adatlap1 = row;
        p.adatlap2 = col;
        p.AK_25 = ak;
        codes[c] = p;
    }
    ValueTable main() {
        const quorvel::datasheet::CodeLookup lookup = [this](std::string_view c) -> const PayCode& {
            static const PayCode none;
            const auto it = codes.find(std::string(c));
            return it == codes.end() ? none : it->second;
        };
        return quorvel::datasheet::mainPartValues(e, company, lookup, carry, leftOut);
    }
    static Value get(const ValueTable& t, const std::string& name) {
        for (const auto& [n, v] : t)
            if (n == name) return v;
        ADD_FAILURE() << "no value " << name;
        return {};
    }
    static double num(const ValueTable& t, const std::string& name) { return get(t, name).num(); }
    static std::string text(const ValueTable& t, const std::string& name) { return get(t, name).str(); }
    static bool has(const ValueTable& t, const std::string& name) {
        for (const auto& [n, v] : t)
            if (n == name) return true;
        return false;
    }

    Employee e{.dolgozo = record("dolgozo", {{"torzsszam", Value("00001")}, {"nev", Value("Kovács Ödön")},
                                             {"amin_ny", Value("20")}, {"am4gyertol", Value(Date())},
                                             {"am4gyerig", Value(Date())}, {"ktghanyad", Value(0.0)},
                                             {"amin", Value(" ")}}),
               .items = {},
               .results = {},
               .broughtIn = {},
               .wkida = {}};
    Company company{"Minta 'Kft'", "7621", "Pécs      ", "Fő utca 1.", "12345678242"};
    std::map<std::string, PayCode> codes;
    CarryOver carry;
    quorvel::datasheet::LeftOutCodes leftOut;

    void set(const std::string& field, Value v) { put(e.dolgozo, field, std::move(v)); }
};

TEST_F(DataSheetValues, ItemsGoToTheCellOfTheirRowAndColumn) {
    struct Case {
        int row, col;
        std::map<std::string, double> cells;  // every other cell of rows 1 to 12 stays 0
        bool placed = true;
    };
    const std::vector<Case> cases{
        // Rows 1, 4 and 5: column d whatever the code's column, but column 5 goes the general way.
        {1, 2, {{"s01d", 1000}, {"s22d", 1000}}},
        {1, 5, {{"s01e", 1000}, {"s608b", 1000}}},
        {4, 1, {{"s04d", 1000}, {"s22d", 1000}}},
        // Column 0 or 6 and above: column c.
        {8, 0, {{"s08c", 1000}, {"s08b", 1000}, {"s07c", 1000}, {"s07b", 1000}}},
        {8, 7, {{"s08c", 1000}, {"s08b", 1000}, {"s07c", 1000}, {"s07b", 1000}}},
        // Row 2 column c: column b is c + d.
        {2, 3, {{"s02c", 1000}, {"s02b", 1000}}},
        {3, 4, {{"s03d", 1000}, {"s03b", 1000}, {"s22d", 1000}}},
        // Row 7 column d takes no column e or f.
        {7, 4, {{"s07d", 1000}, {"s07b", 1000}, {"s22d", 1000}}},
        // No such cell: counted nowhere, the code named.
        {100, 3, {}, false},
        {608, 3, {}, false},
        {30, 5, {}, false},
        {0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.col));
        codes.clear();
        leftOut = {};
        code("101", c.row, c.col);
        e.items = {item("101", 1000)};
        const ValueTable t = main();
        for (const auto& [name, v] : t) {
            // Columns b to f of rows 01 to 12, and the totals.
            const bool rowCell = name.size() == 4 && name[0] == 's' && name[1] <= '1' && name[3] != 'a' &&
                                 name.substr(1, 2) >= "01" && name.substr(1, 2) <= "12";
            if (!rowCell && name != "s22d" && name != "s608b") continue;
            const auto want = c.cells.find(name);
            EXPECT_EQ(v.num(), want == c.cells.end() ? 0.0 : want->second) << name;
        }
        EXPECT_EQ(leftOut.noCell.empty(), c.placed);
        if (!c.placed) {
            EXPECT_EQ(*leftOut.noCell.begin(), "101");
        }
    }
}

TEST_F(DataSheetValues, ATaxableCodeWithoutARowIsNamedAndCountsNowhere) {
    struct Case {
        const char* name;
        int row;
        char szja;
        double amount;
        bool named;
    };
    const Case cases[] = {
        {"taxable, no row", 0, 'I', 1000, true},
        {"taxable, no amount", 0, 'I', 0, false},
        {"not taxable", 0, 'N', 1000, false},
        {"taxable with a row", 1, 'I', 1000, false},
        {"a row that names no cell", 100, 'I', 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codes.clear();
        leftOut = {};
        code("110", c.row, 4);
        codes["110"].szja = c.szja;
        code("101", 1, 4);
        e.items = {item("101", 5000), item("110", c.amount), item("999", 700)};
        const ValueTable t = main();
        EXPECT_EQ(num(t, "s01d"), c.row == 1 ? 5000 + c.amount : 5000);
        EXPECT_EQ(leftOut.taxedWithoutRow, c.named ? std::set<std::string>{"110"} : std::set<std::string>{});
    }
}

TEST_F(DataSheetValues, FourChildrenMonthsAreComparedByMonthAlone) {
    // From March of an earlier year, open end: months 3 to 12 enter column e, 0 to 2 do not.
    set("am4gyertol", Value(Date::fromYmd(2019, 3, 10)));
    code("101", 1, 4);
    code("102", 3, 4);
    code("103", 7, 4);
    // A month past 12 counts nowhere.
    e.items = {item("101", 1, " 2"), item("101", 10, " 3"),  item("101", 100, "12"), item("101", 1000, "00"),
               item("101", 10000, "  "), item("102", 7, "03"), item("103", 5, " 5"), item("101", 100000, "13")};
    ValueTable t = main();
    EXPECT_EQ(num(t, "s01d"), 11111);
    EXPECT_EQ(num(t, "s01e"), 110);
    EXPECT_EQ(num(t, "s03e"), 7);
    EXPECT_EQ(num(t, "s07e"), 0);
    EXPECT_EQ(num(t, "s608b"), 117);
    // An end in April closes the period after month 4, whatever its year.
    set("am4gyerig", Value(Date::fromYmd(2025, 4, 1)));
    e.items = {item("101", 1, " 4"), item("101", 10, " 5")};
    t = main();
    EXPECT_EQ(num(t, "s01e"), 1);
}

TEST_F(DataSheetValues, TheUnder25ShareIsHandedOutInItemOrder) {
    code("101", 1, 4, 'I');
    code("102", 3, 4, 'I');
    code("103", 4, 4, 'I');
    code("104", 1, 4, ' ');
    struct Case {
        double exemption;
        std::vector<RecordImage> items;
        std::map<std::string, double> f;
    };
    const std::vector<Case> cases{
        // At most 433700 an item; the rest to the next.
        {500000, {item("101", 450000), item("103", 100000)}, {{"s01f", 433700}, {"s04f", 66300}}},
        // A code without the flag takes none.
        {500000, {item("104", 450000), item("103", 100000)}, {{"s01f", 0}, {"s04f", 100000}}},
        // An item of the general rule takes its share and ends the remainder for every later item.
        {500000, {item("101", 450000), item("102", 50000), item("103", 10000)},
         {{"s01f", 433700}, {"s03f", 50000}, {"s04f", 0}}},
        // A negative amount gives a negative share and raises the remainder.
        {1000, {item("101", -500), item("103", 2000)}, {{"s01f", -500}, {"s04f", 1500}}},
    };
    for (const Case& c : cases) {
        e.results = {result({{"ak_25", Value(c.exemption / 2)}, {"kida", Value(kApril8)}, {"nev", Value("K")}}),
                     result({{"ak_25", Value(c.exemption / 2)}, {"kida", Value(kMay6)}, {"nev", Value("K")}})};
        e.items = c.items;
        const ValueTable t = main();
        double sum = 0;
        for (const auto& [name, want] : c.f) {
            EXPECT_EQ(num(t, name), want) << name;
            sum += want;
        }
        EXPECT_EQ(num(t, "s609b"), sum);
    }
}

TEST_F(DataSheetValues, CellsFromTheRecord) {
    struct Case {
        double csalkedv, gyermek, ehazkedv;
        double s611a, s612a;
    };
    const Case cases[] = {
        {66670 * 2, 2, 33335, 1, 1}, {133330, 1, 0, 1, 0}, {220000 * 3, 3, 1000, 1, 2},
        {66671, 1, 0, 2, 0},         {0, 2, 0, 0, 0},      {66670, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        set("csalkedv", Value(c.csalkedv));
        set("gyermek", Value(c.gyermek));
        set("ehazkedv", Value(c.ehazkedv));
        const ValueTable t = main();
        EXPECT_EQ(num(t, "s611a"), c.s611a) << c.csalkedv << "/" << c.gyermek;
        EXPECT_EQ(num(t, "s612a"), c.s612a) << c.ehazkedv;
    }
    // s07a: the cost declaration code, 1 when row 7's column c is 10 % of column b within 10.
    set("ktghanyad", Value(3.0));
    set("ktg_kulf", Value(" 12"));
    code("171", 7, 3);
    code("172", 7, 4);
    code("173", 9, 4);
    const struct {
        double c, d, s07a;
    } rows[] = {{1000, 9000, 1}, {1000, 8000, 3}, {1009, 9081, 1}, {0, 0, 1}};
    for (const auto& r : rows) {
        e.items = {item("171", r.c), item("172", r.d / 2), item("173", r.d / 2)};
        const ValueTable t = main();
        EXPECT_EQ(num(t, "s07a"), r.s07a) << r.c << " " << r.d;
        EXPECT_EQ(num(t, "s02a"), 3);
        EXPECT_EQ(num(t, "s06a"), 3);
        EXPECT_EQ(num(t, "s03a"), 12);
        EXPECT_EQ(num(t, "s07b"), r.c + r.d);
    }
    // Categories 1, 2, 5 to 8 mark row 21.
    for (const auto& [amin, want] : std::vector<std::pair<const char*, double>>{{"1", 1}, {"8", 1}, {"3", 0}, {" ", 0}}) {
        set("amin", Value(amin));
        EXPECT_EQ(num(main(), "s21a"), want) << amin;
    }
}

TEST_F(DataSheetValues, ResultsAndTheDerivedRows) {
    code("165", 165, 2);
    code("167", 167, 2);
    code("173", 173, 2);
    code("056", 56, 2);
    e.items = {item("165", 1000), item("167", 2000), item("173", 4000), item("056", 100)};
    e.results = {
        result({{"nev", Value("Kovács Ödön")}, {"szak", Value(300.0)}, {"szja", Value(5000.0)},
                {"linado", Value(100.0)}, {"ehazkedv", Value(5000.0)}, {"csak", Value(10000.0)},
                {"fogykedv", Value(7.0)}, {"szha_d_alp", Value(1000.0)}, {"szha_dolg", Value(130.0)}}),
        // Brought in: no name, so no allowances of rows 611 and 612.
        result({{"nev", Value("  ")}, {"szak", Value(1.0)}, {"szja", Value(10.0)}, {"ehazkedv", Value(99.0)},
                {"csak", Value(99.0)}, {"fogykedv", Value(1.0)}, {"szha_d_alp", Value(1.0)}}),
    };
    const ValueTable t = main();
    EXPECT_EQ(num(t, "s01d"), -301);
    EXPECT_EQ(num(t, "s55b"), 301);
    EXPECT_EQ(num(t, "s611b"), 5000);
    EXPECT_EQ(num(t, "s612b"), 10000);
    EXPECT_EQ(num(t, "s610b"), 8);
    EXPECT_EQ(num(t, "s289a"), 1001);
    EXPECT_EQ(num(t, "s289b"), 130);
    // Rows 165 to 176 unrounded: d and e 15 % of b, c = b.
    EXPECT_DOUBLE_EQ(num(t, "s165d"), 150);
    EXPECT_EQ(num(t, "s176b"), 7000);
    EXPECT_EQ(num(t, "s176c"), 7000);
    EXPECT_DOUBLE_EQ(num(t, "s176e"), 1050);
    EXPECT_DOUBLE_EQ(num(t, "s67e"), 1050);
    EXPECT_DOUBLE_EQ(num(t, "s56a"), 15);
    // 5110 - 1050 - 15.
    EXPECT_DOUBLE_EQ(num(t, "s65b"), 4045);
    EXPECT_EQ(text(t, "s165a"), "        ");
    EXPECT_EQ(carry.s165c + carry.s167c + carry.s173c, 7000);
    EXPECT_EQ(num(t, "s287b"), 0);
    EXPECT_EQ(carry.s22d, -301);
    EXPECT_EQ(carry.s286b, -301);
    // Formatted: STR 8 or 9, asterisks when too wide.
    EXPECT_EQ(text(t, "wsor01d"), "    -301");
    EXPECT_EQ(text(t, "wsor176e"), "     1050");
    EXPECT_EQ(text(t, "wsor67e"), "    1050");
    EXPECT_EQ(text(t, "wsor611b"), "     5000");
    EXPECT_FALSE(has(t, "wsor30a"));
    EXPECT_FALSE(has(t, "wsor165a"));
    EXPECT_TRUE(has(t, "s30a"));
    EXPECT_EQ(num(t, "cs21e"), 0);
    // Against more than the width holds.
    e.results = {result({{"nev", Value("K")}, {"szak", Value(-123456789.0)}})};
    EXPECT_EQ(text(main(), "wsor01d"), "********");
    // Row 65 never goes below 0.
    e.results = {result({{"nev", Value("K")}, {"szja", Value(10.0)}})};
    e.items = {item("056", 1000)};
    EXPECT_EQ(num(main(), "s65b"), 0);
}

TEST_F(DataSheetValues, TextsOfTheEmployeeAndTheCompany) {
    set("titulus", Value("dr. "));
    set("nev", Value("Kovács Ödön         "));
    set("adoszam", Value("8412345678"));
    set("lakhely", Value("Pécs      "));
    set("utca", Value("Fő '+betuvel(1)+'  "));
    set("kozterjel", Value("utca  "));
    set("hazszam", Value("1/A   "));
    set("irsz", Value("7621"));
    set("kilepes", Value(Date::fromYmd(2022, 6, 30)));
    set("szul_dat", Value(Date::fromYmd(1980, 1, 15)));
    set("mnyp", Value("12  "));
    set("rokk_kezd", Value(Date::fromYmd(2021, 3, 5)));
    code("600", 0, 0);
    e.items = {item("100", 1, " 1"), item("600", 1, "  ")};
    ValueTable t = main();
    EXPECT_EQ(text(t, "wnev"), "dr. Kovács Ödön" + std::string(25, ' '));
    EXPECT_EQ(text(t, "wszsz"), "8412345678" + std::string(30, ' '));
    EXPECT_EQ(text(t, "wvaros"), "Pécs");
    EXPECT_EQ(text(t, "wutca"), "Fő '+betuvel(1)+' utca 1/A");
    EXPECT_EQ(text(t, "wadosz"), "12345678-2-42");
    EXPECT_EQ(text(t, "wkilepe"), "2022.06.30");
    EXPECT_EQ(text(t, "wszulido"), "1980.01.15" + std::string(30, ' '));
    EXPECT_EQ(text(t, "wceg1"), "Minta `Kft`");
    EXPECT_EQ(text(t, "wceg2"), "7621Pécs");
    EXPECT_EQ(text(t, "wmnyp"), "0012");
    EXPECT_EQ(text(t, "wmnypki"), "    .  .  ");
    EXPECT_EQ(text(t, "wsor610k"), " 21.03.05");
    EXPECT_EQ(text(t, "wsor610v"), "   .  .  ");
    EXPECT_EQ(text(t, "wnyt"), " ");
    EXPECT_EQ(text(t, "kormunk"), "Igen");
    e.items = {item("599", 1)};
    EXPECT_EQ(text(main(), "kormunk"), "Nem");
}

TEST_F(DataSheetValues, AnEmployeeOf60CountsThePaymentDateTyped) {
    set("amin_ny", Value("60"));
    code("101", 1, 4);
    code("10B", 0, 0);
    e.wkida = kApril8;
    RecordImage end1 = item("10B", 0, " 3", kApril8), end2 = item("10B", 0, " 3", kApril8),
                other = item("10B", 0, " 4", kMay6);
    put(end1, "ig", Value(Date::fromYmd(2022, 3, 31)));
    put(end2, "ig", Value(Date::fromYmd(2022, 4, 2)));
    put(other, "ig", Value(Date::fromYmd(2022, 5, 1)));
    e.items = {item("101", 1000, " 3", kApril8), item("101", 50, " 4", kMay6), end1, end2, other};
    e.results = {result({{"nev", Value("K")}, {"kida", Value(kApril8)}, {"szak", Value(10.0)}}),
                 result({{"nev", Value("K")}, {"kida", Value(kMay6)}, {"szak", Value(1.0)}})};
    ValueTable t = main();
    EXPECT_EQ(num(t, "s01d"), 990);
    // The last 10B item of the chosen date.
    EXPECT_EQ(text(t, "wkilepe"), "2022.04.02");
    // An empty answer: only what has no payment date.
    e.wkida = Date();
    e.items.push_back(item("101", 7, "  "));
    t = main();
    EXPECT_EQ(num(t, "s01d"), 7);
    EXPECT_EQ(text(t, "wkilepe"), "    .  .  ");
}

TEST_F(DataSheetValues, MonthlyColumnsOfTheContributionsPart) {
    set("adoszam", Value("8412345678"));
    e.results = {
        // With a social-security base: its three fields alone.
        result({{"honap", Value(" 3")}, {"tb_mv_a", Value(100000.0)}, {"szamtb_mv", Value(18500.0)},
                {"tb_mv", Value(18000.0)}, {"ebjalap", Value(5.0)}, {"ebj", Value(5.0)}}),
        // Without: the other group.
        result({{"honap", Value("03")}, {"tb_mv_a", Value(0.0)}, {"ebjalap", Value(2000.0)},
                {"szamebjt", Value(10.0)}, {"szamebjp", Value(20.0)}, {"szamnyj", Value(30.0)}, {"ebj", Value(1.0)},
                {"ebj2", Value(2.0)}, {"nyj", Value(3.0)}, {"mnypn", Value(4.0)}}),
        result({{"honap", Value("12")}, {"tb_mv_a", Value(1.0)}, {"szamtb_mv", Value(1.0)}, {"tb_mv", Value(0.0)}}),
        // In no month and in no total.
        result({{"honap", Value("00")}, {"tb_mv_a", Value(7.0)}}),
        result({{"honap", Value("  ")}, {"tb_mv_a", Value(7.0)}}),
        result({{"honap", Value("13")}, {"tb_mv_a", Value(7.0)}}),
    };
    e.broughtIn = {record("hozcsjk", {{"honap", Value(3.0)}, {"jalap", Value(500.0)}, {"jarul", Value(50.0)},
                                      {"erv", Value(20.0)}, {"levont", Value(30.0)}}),
                   record("hozcsjk", {{"honap", Value(3.0)}, {"jalap", Value(1.0)}, {"jarul", Value(0.0)},
                                      {"erv", Value(1.0)}, {"levont", Value(0.0)}})};
    CarryOver c;
    c.s22d = 123;
    c.s165c = 1;
    c.s167c = 2;
    c.s173c = 4;
    c.s287b = 99;
    c.s289a = 5;
    c.s289b = 6;
    const ValueTable t = quorvel::datasheet::contributionsValues(e, company, c);
    const auto s = [&](const char* name) { return text(t, name); };
    // a: 100000 + 2000 + 501; b: 18500 + 60 + 50; c: b - d of the results (18560 - 18010) + 21; d: 18010 + 30.
    EXPECT_EQ(s("wcsjk03a"), "   102501");
    EXPECT_EQ(s("wcsjk03b"), "    18610");
    EXPECT_EQ(s("wcsjk03c"), "      571");
    EXPECT_EQ(s("wcsjk03d"), "    18040");
    EXPECT_EQ(s("wcsjk12a"), "        1");
    EXPECT_EQ(s("wcsjk12c"), "        1");
    EXPECT_EQ(s("wcsjk01a"), "        0");
    EXPECT_EQ(s("wcsjk13a"), "   102502");
    EXPECT_EQ(s("wcsjk13c"), "      572");
    EXPECT_FALSE(has(t, "wcsjk14a"));
    EXPECT_EQ(s("wsor286b"), "      123");
    EXPECT_EQ(s("wsor287b"), "        7");
    EXPECT_EQ(s("wsor289a"), "        5");
    EXPECT_EQ(s("wsor289b"), "        6");
    EXPECT_EQ(s("wszsz"), "8412345678" + std::string(30, ' '));
    EXPECT_EQ(s("wadosz"), "12345678-2-42");
}

}  // namespace
