// The sheet field emitter: identifiers, value formats, the cells whose 0 is written, the
// overrides and the absence code carried from sheet 08 to sheet 09.
#include <gtest/gtest.h>

#include <map>

#include "platform/dbf/table.h"
#include "platform/value/error.h"
#include "src/monthly_return/xml/xml_emitter.h"
#include "support/fixture_install.h"
#include "support/temp_dir.h"

using namespace quorvel;
using xb::Value;

namespace {

// One sheet table holding every cell the cases name.
class XmlEmitterCells : public ::testing::Test {
protected:
    // The columns must cover each cell the tests set or emit, because EmitterCell::resolve throws
    // on a name the table lacks. S999A must stay out of the list: the last test relies on its
    // absence.
    void SetUp() override {
        std::vector<xb::FieldDef> fields;
        for (const char* n : {"S7A", "S10C", "S74C", "S74D", "S165C", "S165D", "S300A", "S301A", "S301B", "S301D",
                              "S330A", "S331B", "S385A", "S385C", "S386C", "S386D", "S564D", "S572D", "S573C",
                              "S573D", "S574C", "S576C", "S626C", "S634C", "S640C"})
            fields.push_back({n, 'N', 12, 0});
        fields.push_back({"S310A", 'D', 8, 0});
        fields.push_back({"S311A", 'C', 20, 0});
        fields.push_back({"S526A", 'C', 2, 0});
        xb::Table::create(dir / "hav09.dbf", fields);
        table = xb::Table::open(dir / "hav09.dbf", {true, false});
    }

    // A new record with these cells set; the rest blank.
    void record(const std::map<std::string, Value>& cells) {
        // The new record becomes the current one, and emit reads whichever record is current.
        // Records of earlier calls stay in the table, so nothing set before leaks into the next
        // case.
        table->appendBlank();
        for (const auto& [name, v] : cells) table->put(name, v);
    }

    // The lines one call writes (without their line ends).
    std::string emit(const std::string& cell, const EmitterFacts& facts = {}, char oszl = 0,
                     const std::string& lapok = "0I", const std::string& page = "0001") {
        // The same file name serves each call, so the returned text is that of one m09_ki call
        // alone. Only state carries over from call to call.
        ExportFile file(dir / "e.xml", {.codePage = CodePage::Windows1250, .lineEnd = "\n"});
        XmlReturnOut out(file);
        const EmitterCell c = EmitterCell::resolve(*table, cell);
        // With oszl left at 0 the column letter is the last character of the name, so a name
        // padded with blanks needs its letter passed explicitly.
        m09_ki(out, state, facts, *table, lapok, "A", oszl ? oszl : cell.back(), c, page);
        file.commit();
        return fixture::readFile(dir / "e.xml");
    }

    // Must stay declared above table: members are destroyed in reverse order, so the table goes
    // before the directory that holds its file.
    fixture::TempDir dir{"qrvemit"};
    std::unique_ptr<xb::Table> table;
    // Shared by the emit calls of one test, which is how a code met on one record can affect a
    // later one. Each test starts with a fresh state, as gtest builds a new fixture object for it.
    EmitterState state;
};

EmitterFacts facts(int month, const char* companyTartc2, const char* amin, double nyszerell = 0,
                   const char* employeeTartc2 = "", const char* koronov = "") {
    EmitterFacts f;
    f.month = month;
    f.companyTartc2 = companyTartc2;
    f.amin_ny = amin;
    f.nyszerell = nyszerell;
    f.employeeTartc2 = employeeTartc2;
    f.koronov = koronov;
    return f;
}

// The comparison is exact, blanks around the element included. The value goes in as given, so a
// text with special characters must be passed already escaped.
std::string line(const std::string& id, const std::string& value) {
    return "      <mezo eazon=\"" + id + "\">" + value + "</mezo>          ";
}

}  // namespace

TEST(XmlEmitter, IdentifierOfSheetPageBlockRowAndColumn) {
    // The row is padded to four digits and the column letter upper-cased, with a closing A: 0B,
    // 0003, C, 10 and c give 0B 0003 C 0010 C A.
    EXPECT_EQ(fieldIdentifier("0B", "0003", "C", 10, 'c'), "0B0003C0010CA");
    EXPECT_EQ(fieldIdentifier("0C", "0001", "D", 7, 'a'), "0C0001D0007AA");
    EXPECT_EQ(fieldIdentifier("0G", "0002", "A", 386, 'd'), "0G0002A0386DA");
}

TEST_F(XmlEmitterCells, ValueFormatsAndTheLine) {
    record({{"S10C", Value(-56.0)}, {"S7A", Value(1234.4)}, {"S300A", Value(12345678901.0)},
            {"S310A", Value(xb::Date::fromYmd(2022, 3, 15))}, {"S311A", Value("  Kiss & Fia  ")}});
    // The lower-case name finds column S10C, and a negative amount keeps its sign.
    EXPECT_EQ(emit("s10c", {}, 'c', "0B", "0003"), line("0B0003A0010CA", "-56"));
    EXPECT_EQ(emit("S7A  ", {}, 'a'), line("0I0001A0007AA", "1234"));
    // Mended: every digit, never the asterisks of a nine-character field.
    EXPECT_EQ(emit("S300A"), line("0I0001A0300AA", "12345678901"));
    EXPECT_EQ(emit("S310A"), line("0I0001A0310AA", "20220315"));
    // Leading blanks survive, trailing ones are cut and the ampersand is escaped.
    EXPECT_EQ(emit("S311A"), line("0I0001A0311AA", "  Kiss &amp; Fia"));
    // The column letter is the caller's, not the name's.
    EXPECT_EQ(emit("S386D", {}, 'd'), "");
    // Changes the record in hand instead of adding one: the call that wrote nothing for the blank
    // cell now writes 5.
    table->put("S386D", Value(5.0));
    EXPECT_EQ(emit("S386D", {}, 'd'), line("0I0001A0386DA", "5"));
    EXPECT_EQ(emit(""), "");
}

TEST_F(XmlEmitterCells, EmptyValuesWriteNothing) {
    record({{"S311A", Value("     ")}});
    for (const char* c : {"S300A", "S310A", "S311A", "S7A"}) EXPECT_EQ(emit(c), "") << c;
}

TEST_F(XmlEmitterCells, ZerosWrittenByTheirRules) {
    const EmitterFacts amin46 = facts(0, "", "46", 3);
    // Differs from amin46 in nyszerell alone, 7 against 3, and that is enough to suppress the 0 of
    // S574C.
    const EmitterFacts pensioner46 = facts(0, "", "46", 7);
    const EmitterFacts koronov = facts(0, "", "", 0, "", "I");
    const EmitterFacts petrol = facts(3, "NI", "", 0, "I");
    // Only the month differs from petrol: S385C gets its 0 in month 3 and none in month 7.
    const EmitterFacts petrolJuly = facts(7, "NI", "", 0, "I");
    const EmitterFacts amin120 = facts(0, "", "120");
    // The record holds the neighbouring cells a rule looks at, while the emitted cell stays blank.
    // With S301B at 5 the blank S301D gives a line with 0; without it, nothing.
    struct Case {
        std::map<std::string, Value> record;
        const char* cell;
        EmitterFacts facts;
        bool written;  // a line with 0
    } cases[] = {
        {{}, "S330A", {}, true},
        {{}, "S331B", {}, true},
        {{{"S301B", Value(5.0)}}, "S301D", {}, true},
        {{{"S301B", Value(5.0)}}, "S301A", {}, true},
        {{}, "S301D", {}, false},
        {{{"S74C", Value(120.0)}}, "S74D", {}, true},
        {{}, "S74D", {}, false},
        {{{"S165C", Value(3.0)}}, "S165D", {}, true},
        {{}, "S165D", koronov, true},
        {{}, "S165C", koronov, true},
        {{}, "S165C", {}, false},
        {{}, "S574C", amin46, true},
        {{}, "S574C", pensioner46, false},
        {{}, "S626C", facts(0, "", "20"), true},
        {{}, "S626C", {}, false},
        {{}, "S640C", facts(0, "", "20"), true},
        {{}, "S385C", petrol, true},
        {{}, "S385C", petrolJuly, false},
        {{}, "S385C", amin120, true},
        {{{"S385A", Value(9.0)}}, "S385C", {}, true},
        {{}, "S386C", amin46, true},
        {{{"S386D", Value(9.0)}}, "S386C", {}, true},
        {{}, "S386C", facts(4, "IN", "", 0, "I"), false},
        {{}, "S300A", amin46, false},
    };
    for (const Case& c : cases) {
        record(c.record);
        // stoi stops at the column letter, so S301D yields row 301 and column D. Sheet, page and
        // block repeat what emit passes by default and must change together with it.
        const std::string id = fieldIdentifier("0I", "0001", "A", std::stoi(std::string(c.cell).substr(1)),
                                               std::string(c.cell).back());
        // One record is appended per case in a new table, so the record number in a failure
        // message is the position of the case in the list.
        EXPECT_EQ(emit(c.cell, c.facts), c.written ? line(id, "0") : "") << c.cell << " record " << table->recno();
    }
}

// A cell holding an amount can still be left out because of its neighbours. S572D at 500 is
// dropped when either S573C or S564D is 1, but written when both are.
TEST_F(XmlEmitterCells, OverridesLeaveOutAWrittenCell) {
    struct Case {
        std::map<std::string, Value> record;
        const char* cell;
        const char* value;  // nullptr: nothing
    } cases[] = {
        {{{"S574C", Value(1000.0)}, {"S576C", Value(1.0)}}, "S574C", nullptr},
        {{{"S574C", Value(1000.0)}}, "S574C", "1000"},
        {{{"S572D", Value(500.0)}, {"S573C", Value(1.0)}}, "S572D", nullptr},
        {{{"S572D", Value(500.0)}, {"S564D", Value(1.0)}}, "S572D", nullptr},
        {{{"S572D", Value(500.0)}, {"S573C", Value(1.0)}, {"S564D", Value(1.0)}}, "S572D", "500"},
        {{{"S573D", Value(7.0)}, {"S573C", Value(1.0)}}, "S573D", nullptr},
    };
    for (const Case& c : cases) {
        record(c.record);
        const std::string cell = c.cell;
        const std::string id = fieldIdentifier("0I", "0001", "A", std::stoi(cell.substr(1)), cell.back());
        EXPECT_EQ(emit(cell), c.value ? line(id, c.value) : "") << cell << " record " << table->recno();
    }
}

// Mended: the absence code is the employee's own (reset at his form's head), and the amount
// is the S626C of the page in hand.
TEST_F(XmlEmitterCells, AbsenceCodeDecidesOnlyItsOwnEmployeesZeros) {
    const EmitterFacts amin30 = facts(0, "", "30");
    // Employee 1: sheet 08 page with absence code 11, sheet 09 page with S626C 0.
    record({{"S526A", Value("11")}});
    EXPECT_EQ(emit("S526A", amin30), line("0I0001A0526AA", "11"));
    EXPECT_EQ(state.tavollet, "11");
    // This blank record has no absence code of its own, so the 11 that lets the zeros below be
    // written can come only from state.
    record({});
    EXPECT_EQ(emit("S626C", amin30), line("0I0001A0626CA", "0"));
    EXPECT_EQ(emit("S634C", amin30), line("0I0001A0634CA", "0"));
    EXPECT_EQ(emit("S640C", amin30), line("0I0001A0640CA", "0"));
    // A page of his with an amount: its own S626C counts, not the one written before.
    record({{"S626C", Value(5000.0)}});
    EXPECT_EQ(emit("S634C", amin30), "");
    // Employee 2, whose S526A is blank: carried over, employee 1's code would write his zeros.
    state.reset();
    record({{"S526A", Value("  ")}});
    EXPECT_EQ(emit("S526A", amin30), "");
    record({});
    // Same facts and an equally blank record as for employee 1, where S634C gave a 0; the code in
    // state is the only difference.
    EXPECT_EQ(emit("S634C", amin30), "");
    EXPECT_EQ(emit("S640C", amin30), "");
    // The code is held at the full width of the field, so a blank one is two blanks and not an
    // empty string.
    EXPECT_EQ(state.tavollet, "  ");
}

TEST_F(XmlEmitterCells, ANameItsTableLacksOrNoCellStopsTheResolve) {
    for (const char* bad : {"S999A", "X12A", "SA", "S0A"}) {
        // Row 0, a missing row number and a wrong first letter are refused just like a well-formed
        // name without a column.
        EXPECT_THROW(EmitterCell::resolve(*table, bad), xb::Error) << bad;
    }
    // A name of blanks is no error: it resolves to an empty cell.
    EXPECT_TRUE(EmitterCell::resolve(*table, "   ").empty());
    EXPECT_EQ(EmitterCell::resolve(*table, "s74d ").row(), 74);
}
