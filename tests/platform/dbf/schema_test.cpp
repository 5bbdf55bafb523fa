// The template-table builder: schema files, empty tables from them, shipped records.
#include <gtest/gtest.h>

#include <dirent.h>

#include "dbf_test_util.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"

using dbftest::TempDir;
using xb::FieldDef;
using xb::Schema;
using xb::Table;

// Covers tabs or blanks between columns, a leading indent, a CRLF ending, an empty line and a
// lower-case field name in one text, since hand-kept files may mix them.
TEST(Schema, ParsesFieldsCommentsAndTheMemoMark) {
    Schema s = xb::parseSchema(
        "# dolgozo: the employee master table\n"
        "\n"
        "TORZSSZAM  C  6\r\n"
        "  nev\tC 30\n"
        "BRUTTO     N  10  2\n"
        "DB         N  3\n"
        "SZULDATUM  D\n"
        "AKTIV      L  1\n"
        "MEGJ       M\n",
        "Dolgozo");
    // The name was passed as "Dolgozo": table names come back in lower case, field names in upper
    // case.
    EXPECT_EQ(s.table, "dolgozo");
    EXPECT_TRUE(s.memoFile);
    // Types of fixed size may omit the width: D becomes 8 and M becomes 10, while L accepts an
    // explicit 1.
    EXPECT_EQ(s.fields, (std::vector<FieldDef>{{"TORZSSZAM", 'C', 6, 0}, {"NEV", 'C', 30, 0}, {"BRUTTO", 'N', 10, 2},
                                               {"DB", 'N', 3, 0}, {"SZULDATUM", 'D', 8, 0}, {"AKTIV", 'L', 1, 0},
                                               {"MEGJ", 'M', 10, 0}}));
    // Neither text has an M field, so only the mark can ask for a memo file. A blank between # and
    // ! turns it into a plain comment.
    EXPECT_TRUE(xb::parseSchema("#! memo\nA C 1\n", "x").memoFile);
    EXPECT_FALSE(xb::parseSchema("# ! memo\nA C 1\n", "x").memoFile);
}

TEST(Schema, RefusesWhatTheFormatDoesNotAllow) {
    // Each entry breaks one rule. For "N N 5 4", width 5 leaves room for 3 decimals at most, so 4
    // is refused.
    const char* bad[] = {
        "",                        // no field
        "# only comments\n",
        "NEV C\n",                 // a text field needs its width
        "NEV C 255\n",
        "NEV C 0\n",
        "NEV C 10 2\n",
        "N N 20\n",
        "N N 5 4\n",               // decimals at most width - 2
        "N N\n",
        "D D 6\n",
        "L L 2\n",
        "M M 4\n",
        "X Q 3\n",
        "TOOLONGNAME1 C 3\n",
        "A-B C 3\n",
        "A C 3\nA C 4\n",
        "A C x\n",
        "A C 3 0 9\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(xb::parseSchema(text, "t", "t.txt"), xb::Error);
    }
    try {
        xb::parseSchema("A C 3\nB N 5 4\n", "t", "schema/t.txt");
        FAIL();
    } catch (const xb::Error& e) {
        // The path takes 12 characters and ":2" the other two. The first line is valid, so lines
        // count from 1.
        EXPECT_EQ(e.text().substr(0, 14), "schema/t.txt:2");  // names the line
    }
}

TEST(Schema, BuildsEmptyTablesAndLoadsShippedRecords) {
    TempDir dir;
    Schema s = xb::parseSchema("KOD C 3\nNEV C 12\nOSSZEG N 8 2\nNAP D\nJO L\nMEGJ M\n", "t");
    xb::createTableFromSchema(s, dir / "t.dbf");
    auto t = Table::open(dir / "t.dbf", {true, false});
    EXPECT_TRUE(t->hasMemoFile());
    EXPECT_EQ(t->recCount(), 0u);
    // The header line picks the columns, in its own order and in either case. A row may stop
    // early, as "B2" does, and the fields it leaves out stay blank.
    size_t n = xb::appendShippedRecords(*t,
                                        "# comment\n"
                                        "nev\tKOD\tOSSZEG\tNAP\tJO\tMEGJ\n"
                                        // UTF-8, as the files are: "Árvíztűrő", "kettő", "három"
                                        "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91\tA1\t-12.5\t20220131\tT\tegy\\tkett\xC5\x91\\nh\xC3\xA1rom \\\\\n"
                                        "\tB2\n"
                                        "\xC3\x9Cres\t\t\t\t\t\n",
                                        "t.tsv");
    EXPECT_EQ(n, 3u);
    t->goTop();
    // Width is measured after conversion from UTF-8: the name is 13 bytes there but 9 characters,
    // so it fits the 12 wide field with three blanks of padding.
    EXPECT_EQ(t->get("NEV").str(), "Árvíztűrő   ");
    EXPECT_EQ(t->get("KOD").str(), "A1 ");
    EXPECT_DOUBLE_EQ(t->get("OSSZEG").num(), -12.5);
    EXPECT_EQ(t->get("NAP").date(), xb::Date::fromYmd(2022, 1, 31));
    EXPECT_TRUE(t->get("JO").logic());
    EXPECT_EQ(t->get("MEGJ").str(), "egy\tkettő\nhárom \\");
    t->skip();
    EXPECT_EQ(t->get("NEV").str(), std::string(12, ' '));
    EXPECT_EQ(t->get("OSSZEG").num(), 0);
    EXPECT_TRUE(t->get("NAP").date().empty());
    // Each text has a header and one faulty row. With OSSZEG at N 8 2, 123456.5 needs "123456.50",
    // nine characters for a width of eight; 20220230 has eight digits but is no calendar day.
    struct Bad {
        const char* tsv;
    } bad[] = {
        {"NINCS\nx\n"},                      // unknown field
        {"KOD\tKOD\nx\tx\n"},
        {"KOD\nABCD\n"},                     // longer than the field: nothing is cut
        {"OSSZEG\n1.234\n"},                 // more decimals than it keeps
        {"OSSZEG\n123456.5\n"},              // does not fit
        {"OSSZEG\n12,5\n"},
        {"NAP\n20220230\n"},
        {"NAP\n2022013\n"},
        {"JO\nI\n"},
        {"NEV\n\xE2\x82\xACur\xC3\xB3\n"},                     // not in code page 852
        {"NEV\nx\\q\n"},
        {"KOD\tNEV\na\tb\tc\n"},             // more columns than the header
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.tsv);
        // All cases share one table, so the count is taken anew for each and a stray record fails
        // only the case that left it.
        uint32_t before = t->recCount();
        EXPECT_THROW(xb::appendShippedRecords(*t, b.tsv, "bad.tsv"), xb::Error);
        EXPECT_EQ(t->recCount(), before);  // a bad line adds no half record
    }
}

TEST(Schema, EveryShippedSchemaBuildsAndEveryShippedRecordLoads) {
    TempDir dir;
    const std::string root = QUORVEL_SOURCE_DIR "/schema";
    DIR* d = ::opendir(root.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> names;
    while (auto* e = ::readdir(d)) {
        std::string n = e->d_name;
        // The length test keeps the subtraction from wrapping on short names such as "." and also
        // drops a bare ".txt".
        if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") names.push_back(n.substr(0, n.size() - 4));
    }
    ::closedir(d);
    // Without a lower limit, an empty or wrong directory would let the loop below pass with
    // nothing checked.
    ASSERT_GT(names.size(), 50u);
    size_t loaded = 0;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        Schema s = xb::readSchemaFile(root + "/" + name + ".txt");
        EXPECT_EQ(s.table, name);
        std::string p = dir / (name + ".dbf");
        xb::createTableFromSchema(s, p);
        {
            // This exclusive open must end with its block, before loadShippedRecords opens the
            // same path.
            auto t = Table::open(p, {true, false});
            EXPECT_EQ(t->fields(), s.fields);
            EXPECT_EQ(t->hasMemoFile(), s.memoFile);
        }
        std::string tsv = root + "/data/" + name + ".tsv";
        // Records are optional for a schema, but a data file with content must yield at least one.
        if (!dbftest::readFile(tsv).empty()) {
            size_t n = xb::loadShippedRecords(p, tsv);
            EXPECT_GT(n, 0u);
            ++loaded;
        }
    }
    EXPECT_GT(loaded, 5u);
    auto param = Table::open(dir / "param.dbf", {false, true});
    EXPECT_EQ(param->get("D_FNEV").str().substr(0, 7), "DeMo BT");
}
