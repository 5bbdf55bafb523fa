// The return file parsed by libxml2 and set against its tables. The sheets' walk rules are
// stated here once more, on their own, so that a writer that strays from them is caught.
#include "support/return_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/text/cp852.h"
#include "platform/value/value.h"
#include "src/monthly_return/sheets/pages.h"
#include "src/monthly_return/sheets/sheet_form.h"
#include "src/ui/prelude.h"
#include "src/ui/texts.h"
#include "support/held_by_alias.h"

namespace returnread {

namespace {

using xb::Value;

// Strips blanks alone, the padding of a fixed-width character field. Tabs, line ends and other
// control bytes at the end stay.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// An all-blank string has no first non-blank, so it is caught before substr, which would throw on
// npos.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : rtrim(s.substr(b));
}

// False when s is shorter than the prefix, true for an empty prefix. An empty wjelleg therefore
// lets records of any kind through the checks made with it.
bool begins(const std::string& s, std::string_view with) { return s.compare(0, with.size(), with) == 0; }

// The text of a node and all below it. libxml2 holds it in UTF-8 and the tables hold CP852, so it
// is converted here, once, and later comparisons are byte for byte. The string from
// xmlNodeGetContent belongs to the caller and is freed after the copy.
std::string content(xmlNode* n) {
    xmlChar* s = xmlNodeGetContent(n);
    std::string out = s ? reinterpret_cast<const char*>(s) : "";
    xmlFree(s);
    return xb::cp852::fromUtf8(out);
}

// The type test comes first because the children of an element include the text nodes of the white
// space between its tags.
bool named(xmlNode* n, const char* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Takes a null node and gives null for it, so lookups can be chained through an element that the
// file lacks. Looks at direct children and returns the first of that name.
xmlNode* child(xmlNode* n, const char* name) {
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (named(c, name)) return c;
    return nullptr;
}

// A missing element and an empty one both give "", so a comparison with an empty table field
// accepts either.
std::string childText(xmlNode* n, const char* name) {
    xmlNode* c = child(n, name);
    return c ? content(c) : std::string();
}

// ---- the tables ---------------------------------------------------------------------------

xb::Table* tableOf(std::string_view alias) {
    // Area 0 stands for an alias that is not open. Callers must test the pointer wherever a table
    // is optional.
    const int a = quorvel::areas().areaOf(alias);
    return a ? quorvel::areas().table(a) : nullptr;
}

void select(std::string_view alias) { quorvel::areas().select(quorvel::areas().areaOf(alias)); }

// The field as stored, with its padding: passes08 compares with four blanks and checkEmployer
// looks for two leading ones, so trimming is left to the caller. A field that the table lacks, or
// one of another type, reads as "".
std::string text(xb::Table& t, std::string_view field) {
    if (t.fieldPos(field) < 0) return "";
    const Value v = t.get(field);
    return v.isChar() ? v.str() : "";
}

// A missing or non-numeric field counts as 0, so sums and zero tests need no check of the table's
// structure.
double number(xb::Table& t, std::string_view field) {
    if (t.fieldPos(field) < 0) return 0;
    const Value v = t.get(field);
    return v.isNum() ? v.num() : 0;
}

// A value as the file writes it; "" for what is never written (empty text, empty date).
std::string written(const Value& v) {
    // Dates are written as eight digits, year first, as dtos gives them.
    if (v.isDate()) return v.date().empty() ? "" : v.date().dtos();
    if (v.isNum()) {
        char buf[64];
        double r = std::round(v.num());
        // Rounding -0.4 gives negative zero, which "%.0f" would print as "-0". The assignment
        // replaces it with plain 0.
        if (r == 0) r = 0;
        std::snprintf(buf, sizeof buf, "%.0f", r);
        return buf;
    }
    if (v.isChar()) {
        // The padding goes first and control bytes become blanks after it, so a control byte at
        // the very end leaves one blank behind. The cast to unsigned keeps CP852 letters above
        // 0x7F from looking negative and so below 0x20.
        std::string s = rtrim(v.str());
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        return s;
    }
    return "";
}

// A number is judged before rounding: 0.4 counts as filled although it is written as "0". The
// check for missing cells therefore still asks for it.
bool filled(const Value& v) { return v.isNum() ? v.num() != 0 : !written(v).empty(); }

// ---- the sheets' walk rules -----------------------------------------------------------------

enum class Letter { Own, FifthOfEntry, Own386d };
// How one sheet is walked: the table its pages come from, the layout lines that count, the columns
// that give cells, and how the identifier's letter is chosen. pagesOf uses the table and the test,
// cellsOf the layout rules, checkEmployee the header rule.
struct Sheet {
    int sheet;
    const char* code;
    const char* table;
    const char* layout;
    const char* rows;       // lapok of the rows read; "" every row
    const char* emptyTest;  // a row whose entries here are all empty is passed over
    // When set, a layout line with a blank blokk gives no cells.
    bool blankBlockSkips;
    // The entry columns that give cells. It can differ from emptyTest: sheet 12 looks at e alone
    // to keep a line, then hands over a to g.
    const char* exported;
    // cutA582 drops column a entries with a row text above "582"; from615 passes over a line whose
    // a and c entries both lie below "615".
    bool cutA582, from615;
    // Which letter the identifier gets: the column's own, the fifth character of the entry, or the
    // column's own except that S386D in column a goes under D.
    Letter letter;
    // True when header fields may stand on any page he has, false when they belong to page 1
    // alone.
    bool perPageHeader;
    bool (*test)(const quorvel::PageTables&);
};

// The codes must stay unique, as sheetOfCode returns the first match. Sheets 9, 91 and 92 share
// one table and one layout and are told apart by the lapok of the layout lines; checkEmployee uses
// either 9 or 92 for an employee.
const Sheet kSheets[] = {
    {4, "0B", "hav04", "f_hab04", "0B", "abcde", false, "abcdef", false, false, Letter::Own, false, quorvel::rec_04},
    {5, "0C", "hav05", "f_hab05", "0C", "ab", false, "ab", false, false, Letter::Own, false, quorvel::rec_05},
    {6, "0D", "hav06", "f_hab06", "", "abcde", true, "abc", false, false, Letter::FifthOfEntry, true, quorvel::rec_06},
    {7, "0E", "hav07", "f_hab07", "", "abcde", false, "abcde", false, false, Letter::Own386d, false, quorvel::rec_07},
    {8, "0F", "hav08", "f_hab08", "", "abc", true, "abc", false, false, Letter::Own, true, quorvel::rec_08},
    {9, "0G", "hav09", "f_hab09", "0G", "abcde", true, "abcd", true, false, Letter::Own, true, quorvel::rec_09},
    {91, "0H", "hav09", "f_hab09", "0H", "abcde", true, "abc", true, false, Letter::Own, true, quorvel::rec_091},
    {92, "0I", "hav09", "f_hab09", "0I", "abcde", true, "ac", false, true, Letter::Own, true, quorvel::rec_092},
    {10, "0J", "hav10", "f_hab10", "", "abc", true, "abc", false, false, Letter::Own, true, quorvel::rec_10},
    {11, "0K", "hav11", "f_hab11", "", "abc", true, "abc", false, false, Letter::Own, true, quorvel::rec_11},
    {12, "0L", "hav12", "f_hab12", "", "e", true, "abcdefg", false, false, Letter::Own, true, quorvel::rec_12},
};

// nullptr for a code that is not in the table, such as the main sheet's 0A, which checkEmployee
// handles before it asks.
const Sheet* sheetOfCode(std::string_view code) {
    for (const Sheet& s : kSheets)
        if (code == s.code) return &s;
    return nullptr;
}

// The cells whose 0 the emitter may write; any other 0 in the file is a stray.
bool zeroMayBeWritten(const std::string& name) {
    // Names are in upper case, as the walks store them in Cell.
    static const std::set<std::string> names = {
        "S74D",  "S99D",  "S110D", "S123D", "S124D", "S135D", "S136D", "S153D", "S154D", "S155D", "S156D",
        "S157D", "S160D", "S161D", "S165C", "S165D", "S301A", "S301C", "S301D", "S302A", "S302C", "S302D",
        "S305A", "S305C", "S305D", "S306A", "S306C", "S306D", "S321A", "S321B", "S322B", "S323B", "S385C",
        "S386C", "S574C", "S577C", "S579C", "S605C", "S626C", "S629C", "S633C", "S634C", "S640C", "S643C",
        "S676C", "S678A", "S678C", "S694C", "S702A", "S703C"};
    // These two rows may show a 0 in whatever column they have.
    return names.count(name) || begins(name, "S330") || begins(name, "S331");
}

// Cells an override may hold back although they are filled.
bool mayBeHeldBack(const std::string& name) {
    // This excuses a cell that is absent. One that is in the file still has its value compared.
    return name == "S574C" || name == "S572C" || name == "S572D" || name == "S573D";
}

std::string four(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

// The number after the first letter, three digits at most, ending at the first non-digit: "S386D"
// gives 386, "S74D" gives 74, an empty entry 0.
int rowOf(const std::string& entry) {
    int row = 0;
    for (size_t i = 1; i < entry.size() && i < 4 && entry[i] >= '0' && entry[i] <= '9'; ++i)
        row = row * 10 + (entry[i] - '0');
    return row;
}

// The row of an entry as the walk compares it: characters 2 to 4, as text.
std::string rowText(const std::string& entry) { return entry.size() > 1 ? entry.substr(1, 3) : ""; }

// Folds case by the CP852 table, so accented letters are handled too.
std::string upper(const std::string& s) { return xb::cp852::upper(s); }

// One cell of a page as the walk gives it to the emitter.
struct Cell {
    // The page's record in the sheet's table. 0 for the flags of S402A, which carry their value
    // with them, and for employer cells when the month has no record.
    uint32_t recno;
    std::string name;  // upper case
    std::string flag;  // for sheet 07's flags: the character of s402a
    bool isFlag = false;
};

// The page filter of sheet 08, stated apart from the writer's.
bool passes08(xb::Table& t) {
    // The kind is characters 3 and 4 of alkmin. A record is left out when s520a is four blanks,
    // s523a and s524a add up to 0 and the kind is 34 or 41; all three must hold.
    const std::string a = text(t, "alkmin");
    const std::string kind = a.size() >= 4 ? a.substr(2, 2) : "";
    return !(text(t, "s520a") == "    " && number(t, "s523a") + number(t, "s524a") == 0 &&
             (kind == "34" || kind == "41"));
}

// The employee's pages of a sheet: records of his month with the kind that pass the test.
std::vector<uint32_t> pagesOf(const Sheet& s, xb::Table& hav) {
    // Record numbers in the order of the walk. The place in the list is the page number: the first
    // record is page 0001, the second 0002. hav must stand on the employee's record, since the key
    // is read from it.
    std::vector<uint32_t> pages;
    xb::Table* t = tableOf(s.table);
    if (!t) return pages;
    const std::string adoszam = text(hav, "adoszam"), honap = text(hav, "honap");
    const std::string wjelleg = xb::getVar("wjelleg").str();
    select(s.table);
    // The key is both fields joined with their padding. The table's order must be on that key, so
    // that the month's records lie next to each other; the loop ends at the first one that
    // differs.
    t->seek(Value(adoszam + honap), false);
    bool first = true;
    for (; !t->eof() && text(*t, "adoszam") == adoszam && text(*t, "honap") == honap; t->skip(1)) {
        if (s.sheet == 8 && !passes08(*t)) continue;
        // Looks at the first record that passed the filter, since those filtered out leave the
        // mark set. If its kind is 60 he has no page of this sheet at all, and the list returned
        // here is still empty.
        if (s.sheet == 8 && first) {
            const std::string a = text(*t, "alkmin");
            if (a.size() >= 4 && a.substr(2, 2) == "60") return pages;
        }
        first = false;
        // The test gets handles on the open tables and may move or select them. The record number
        // is kept beforehand, and the sheet's table is selected and positioned again afterwards,
        // as both the jelleg check and the next skip depend on it.
        const uint32_t at = t->recno();
        returntest::HeldByAlias held;
        const bool data = s.test(held.pages());
        select(s.table);
        t->goTo(at);
        // The page counts when the test finds data and jelleg begins with the return's kind.
        if (data && begins(text(*t, "jelleg"), wjelleg)) pages.push_back(at);
    }
    return pages;
}

using Layouts = std::map<std::string, std::vector<quorvel::LayoutRow>>;

// The cells the walk hands to the emitter, by identifier.
std::multimap<std::string, Cell> cellsOf(const Sheet& s, const std::vector<uint32_t>& pages, Layouts& layouts) {
    std::multimap<std::string, Cell> cells;
    if (pages.empty() && s.sheet != 4 && s.sheet != 5) return cells;
    xb::Table& t = *tableOf(s.table);
    // Layouts are kept for the whole comparison, so each is loaded once however many forms there
    // are, and the three sheets on f_hab09 share one.
    auto layout = layouts.find(s.layout);
    if (layout == layouts.end()) layout = layouts.emplace(s.layout, quorvel::loadLayout(s.layout)).first;
    for (const quorvel::LayoutRow& r : layout->second) {
        if (*s.rows && !begins(r.lapok, s.rows)) continue;
        // The entry in the column of that letter, a being index 0. A line with fewer columns gives
        // "", like an empty entry.
        auto entry = [&](char col) {
            const size_t i = static_cast<size_t>(col - 'a');
            return i < r.adat.size() ? upper(trim(r.adat[i])) : std::string();
        };
        if (s.letter == Letter::Own386d && entry('a') == "S402A") {
            // The flags of his page 0001.
            t.goTo(pages.front());
            // One layout line becomes up to seven cells, one for each character of the field: the
            // first is 0E0001E0402AA, the third 0E0001E0402CA. Page 1 exists here, because the
            // sheet without pages has already returned.
            const std::string flags = text(t, "s402a");
            for (size_t k = 0; k < 7 && k < flags.size(); ++k)
                cells.emplace(std::string("0E0001E0402") + static_cast<char>('A' + k) + "A",
                              Cell{0, "S402A", flags.substr(k, 1), true});
            continue;
        }
        bool any = false;
        // A line is kept when one of the tested columns has an entry, whether or not that column
        // is exported.
        for (const char* c = s.emptyTest; *c; ++c) any = any || !entry(*c).empty();
        if (!any) continue;
        const std::string cmd = upper(r.parancs);
        // Commands that begin with C or K mark caption lines, which hold no cells.
        if (begins(cmd, "C") || begins(cmd, "K")) continue;
        if (s.blankBlockSkips && trim(r.blokk).empty()) continue;
        // A comparison of text, not numbers. An empty entry gives "", which sorts below "615", so
        // a line with an empty a column is kept only when c reaches 615.
        if (s.from615 && rowText(entry('a')) < "615" && rowText(entry('c')) < "615") continue;
        for (const char* c = s.exported; *c; ++c) {
            const std::string e = entry(*c);
            if (e.empty()) continue;
            // Touches column a alone: "S582A" stays, "S583A" goes, and the other columns of the
            // same line are still handed over.
            if (s.cutA582 && *c == 'a' && rowText(e) > "582") continue;
            char letter = *c;
            // With this rule the layout column does not matter: an entry "S305D" goes under D
            // wherever it stands. An entry shorter than five characters gets a blank letter.
            if (s.letter == Letter::FifthOfEntry) letter = e.size() >= 5 ? e[4] : ' ';
            if (s.letter == Letter::Own386d && *c == 'a' && e == "S386D") letter = 'd';
            // The same entry gives one cell on each page. With lapok 0B, blokk C, entry S305D and
            // column d, the second page gives 0B0002C0305DA. The container is a multimap because
            // two layout lines can lead to the same identifier.
            for (size_t i = 0; i < pages.size(); ++i)
                cells.emplace(r.lapok + four(static_cast<int>(i + 1)) + r.blokk + four(rowOf(e)) +
                                  static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) + "A",
                              Cell{pages[i], e, "", false});
        }
    }
    return cells;
}

// ---- one employee form ------------------------------------------------------------------------

struct Checker {
    // The caller's list, shared by the checkers of all forms. Findings are added and the check
    // goes on, so one run reports as many differences as it can.
    std::vector<std::string>& out;
    std::string who;  // "form 3 (8111111111)"

    void bad(const std::string& what) { out.push_back(who + ": " + what); }
    void same(const std::string& what, const std::string& got, const std::string& want) {
        if (got != want) bad(what + " is \"" + got + "\", the tables hold \"" + want + "\"");
    }
};

// The title adds its blank only when there is one, so a name without a title does not begin with a
// blank.
std::string personName(xb::Table& d) {
    const std::string nev = text(d, "nev");
    const std::string title = trim(text(d, "titulus"));
    return (title.empty() ? "" : title + " ") + trim(quorvel::vezetek(nev)) + " " + trim(quorvel::kereszt(nev));
}

// Compares in both directions. First it works out from the tables which pages and cells the form
// should have, then holds each field of the file against them, and last looks for cells that
// should be there and are not. hav must stand on the employee's record on entry.
void checkEmployee(const Form& form, xb::Table& hav, const Options& options, Layouts& layouts, Checker& c) {
    xb::Table* hav00 = tableOf("hav00");
    xb::Table* dolgozo = tableOf("dolgozo");
    if (!hav00 || !dolgozo) return c.bad("hav00 or dolgozo not open");
    select("dolgozo");
    // The seek takes the id with its padding, as the key is stored; the trimmed copy below is for
    // comparing with the file.
    dolgozo->seek(Value(text(hav, "adoszam")), false);
    const std::string adoszam = rtrim(text(hav, "adoszam"));
    const std::string nev = text(*dolgozo, "nev");
    c.same("the employee's id", form.personId, adoszam);
    c.same("the employee's name", form.personName, personName(*dolgozo));
    c.same("the declarant's tax number", form.declarantTaxNumber, rtrim(text(*hav00, "adoszam")));

    // The main sheet's fields that come straight from a table.
    const std::map<std::string, std::string> main = {
        {"0A0001C001A", rtrim(text(*hav00, "adoszam"))},
        {"0A0001C007A", adoszam},
        {"0A0001C017A", trim(text(*dolgozo, "titulus"))},
        {"0A0001C018A", trim(quorvel::vezetek(nev))},
        {"0A0001C019A", trim(quorvel::kereszt(nev))},
        {"0A0001C027A", trim(text(*dolgozo, "szulhely"))},
        {"0A0001C028A", dolgozo->fieldPos("szul_dat") >= 0 ? written(dolgozo->get("szul_dat")) : ""},
        {"0A0001D001A", rtrim(text(*dolgozo, "taj"))},
    };

    const bool sheet09 = begins(text(*dolgozo, "amin_ny"), "46") && !begins(text(*dolgozo, "tb_mv"), "I");
    std::map<std::string, std::vector<uint32_t>> pagesByCode;
    std::multimap<std::string, Cell> cells;
    for (const Sheet& s : kSheets) {
        // A sheet left out of the options gets no entry in pagesByCode, so a field of it in the
        // file is reported.
        if (std::find(options.sheets.begin(), options.sheets.end(), s.sheet) == options.sheets.end()) continue;
        if (s.sheet == (sheet09 ? 92 : 9)) continue;
        select("hav");
        const std::vector<uint32_t> pages = pagesOf(s, hav);
        // Stored even when empty, so that the loop below can tell a sheet without pages from a
        // sheet that this form does not have.
        pagesByCode[s.code] = pages;
        cells.merge(cellsOf(s, pages, layouts));
    }

    // Serves twice: to find identifiers written more than once, and afterwards to find cells that
    // were not written.
    std::set<std::string> seen;
    for (const Field& f : form.fields) {
        if (!seen.insert(f.eazon).second) c.bad(f.eazon + " written twice");
        if (begins(f.eazon, "0A")) {
            // Main sheet fields outside this map are passed over without a comparison, and an
            // absent one is not reported.
            if (auto m = main.find(f.eazon); m != main.end()) c.same(f.eazon, f.value, m->second);
            continue;
        }
        const Sheet* s = sheetOfCode(f.eazon.substr(0, 2));
        if (!s) {
            c.bad(f.eazon + " belongs to no sheet");
            continue;
        }
        const auto p = pagesByCode.find(s->code);
        if (p == pagesByCode.end()) {
            c.bad(f.eazon + " of a sheet this form does not have");
            continue;
        }
        const std::vector<uint32_t>& pages = p->second;
        const int page = std::atoi(f.eazon.substr(2, 4).c_str());
        xb::Table& t = *tableOf(s->table);
        // Sheets 04 and 05 may have header fields without a page. From 06 on, 07 included, no page
        // means no field.
        if (s->sheet >= 6 && pages.empty()) {
            c.bad(f.eazon + " of a sheet he has no page of");
            continue;
        }
        // Sheet 08's petrol station flag is the one thirteen-character header field.
        const bool petrol = s->sheet == 8 && f.eazon.size() == 13 && f.eazon.substr(6) == "C00532A";
        // A header identifier is code, page and a five-character tail, 11 in all. The petrol flag
        // has 13, the length of a cell's identifier, so it must be caught here before the cell
        // lookup.
        if (f.eazon.size() == 11 || petrol) {
            // A header field: on a page he has (04, 05, 07 on page 1 alone, also without one).
            const bool fixed = !s->perPageHeader;
            // atoi gives 0 for a page that is not a number, and the lower bound rejects it. The
            // upper bound protects the index into pages below.
            if (page < 1 || (fixed ? page != 1 : page > static_cast<int>(pages.size()))) {
                c.bad(f.eazon + " on a page he has not");
                continue;
            }
            const std::string tail = f.eazon.substr(6);
            // These values come from hav00 and dolgozo alone, so the sheet's own table is not read
            // and a form without a page can be checked.
            if (fixed) {
                const std::map<std::string, std::string> head = {{"B001A", rtrim(text(*hav00, "adoszam"))},
                                                                  {"B003A", adoszam},
                                                                  {"B005A", trim(text(*dolgozo, "titulus"))},
                                                                  {"B006A", trim(quorvel::vezetek(nev))},
                                                                  {"B007A", trim(quorvel::kereszt(nev))}};
                // A tail that is not in the map is accepted without a comparison.
                if (auto m = head.find(tail); m != head.end()) c.same(f.eazon, f.value, m->second);
                continue;
            }
            // Pages count from 1 and the list from 0.
            t.goTo(pages[static_cast<size_t>(page - 1)]);
            std::map<std::string, std::string> head = {{"B006A", trim(text(*dolgozo, "titulus"))},
                                                       {"B007A", trim(quorvel::vezetek(nev))},
                                                       {"B008A", trim(quorvel::kereszt(nev))}};
            // On sheet 12 these three tails are not in the map and so are not compared.
            if (s->sheet != 12) {
                head["B001A"] = std::to_string(page);
                head["B002A"] = rtrim(text(*hav00, "adoszam"));
                head["B004A"] = adoszam;
            }
            if (petrol) {
                const int month = std::atoi(trim(xb::getVar("who").str()).c_str());
                // X for the months 2 to 10 when tartc2 begins with I. Otherwise the expected value
                // is empty, so a flag in the file with any text is reported.
                head["C00532A"] = month >= 2 && month <= 10 && begins(text(*dolgozo, "tartc2"), "I") ? "X" : "";
            }
            // Sheets 6 and 12 do not get these two dates compared; a table without the fields
            // expects them empty.
            if (s->sheet != 12 && s->sheet != 6) {
                head["C001A"] = t.fieldPos("biztol") >= 0 ? written(t.get("biztol")) : "";
                head["C002A"] = t.fieldPos("bizig") >= 0 ? written(t.get("bizig")) : "";
            }
            if (auto m = head.find(tail); m != head.end()) c.same(f.eazon, f.value, m->second);
            continue;
        }
        const auto [from, to] = cells.equal_range(f.eazon);
        if (from == to) {
            c.bad(f.eazon + " (\"" + f.value + "\") is no cell of a page he has");
            continue;
        }
        // Two layout lines may name one cell; the value is that of one of them. A 0 is
        // written only by a cell with a zero rule (or a number below a half).
        std::string want;
        bool match = false;
        for (auto it = from; it != to; ++it) {
            const Cell& cell = it->second;
            if (cell.isFlag) {
                // The flag is compared as it stands, so a blank one matches a field that holds one
                // blank.
                want = cell.flag;
            } else {
                // The loop jumps between pages, so the table is placed on the cell's record before
                // each read.
                t.goTo(cell.recno);
                const Value v = t.get(cell.name);
                want = written(v);
                // A true 0 in a cell without a zero rule gets a text that the file's "0" cannot
                // match, and the message then says that nothing was expected. A value of 0.3 is
                // not 0, so its "0" passes.
                if (v.isNum() && v.num() == 0 && !zeroMayBeWritten(cell.name)) want = "(nothing)";
            }
            match = match || f.value == want;
        }
        if (!match) c.same(f.eazon + " (" + from->second.name + ")", f.value, want);
    }

    // Every cell that the rules always write is in the file.
    for (const auto& [eazon, cell] : cells) {
        if (seen.count(eazon)) continue;
        if (cell.isFlag) {
            // A blank flag may be left out of the file.
            if (!trim(cell.flag).empty()) c.bad(eazon + " (S402A) is missing");
            continue;
        }
        xb::Table& t = *tableOf(sheetOfCode(eazon.substr(0, 2))->table);
        t.goTo(cell.recno);
        // Zero numbers, blank texts and empty dates may be absent. A small fraction such as 0.4
        // may not, as it counts as filled.
        if (filled(t.get(cell.name)) && !mayBeHeldBack(cell.name))
            c.bad(eazon + " (" + cell.name + " = \"" + written(t.get(cell.name)) + "\") is missing");
    }
}


// ---- the employer form --------------------------------------------------------------------------

int sorOf(const quorvel::LayoutRow& r) { return std::atoi(trim(r.sor).c_str()); }

// The record of the month and kind of an employer sheet table; 0 when there is none.
uint32_t monthRecord(xb::Table& t) {
    const int month = std::atoi(trim(xb::getVar("who").str()).c_str());
    const std::string wjelleg = xb::getVar("wjelleg").str();
    // Goes through the table by record number and takes the first match. Records count from 1,
    // which leaves 0 free for none. The month is compared as a number, so "03" and " 3" are the
    // same month.
    for (uint32_t r = 1, n = t.recCount(); r <= n; ++r) {
        t.goTo(r);
        if (!t.eof() && !t.deleted() && std::atoi(trim(text(t, "honap")).c_str()) == month &&
            begins(text(t, "jelleg"), wjelleg))
            return r;
    }
    return 0;
}

// The cells of sheets 01 and 02 as their walks hand them to the emitter: sheet 01 up to the
// first line above row 22, sheet 02 in its three passes (column e of rows 46 to 96 only when
// not 0).
std::multimap<std::string, Cell> employerCells(Layouts& layouts, uint32_t rec01, uint32_t rec02) {
    // Employer sheets have a single page, so the page part is fixed at 0001. A record number of 0
    // is accepted: the cells are still listed, and checkEmployer treats their values as 0.
    std::multimap<std::string, Cell> cells;
    // Returns a reference into the map. Adding another layout does not move it, so it can be held
    // over a whole walk.
    auto layout = [&](const char* name) -> const std::vector<quorvel::LayoutRow>& {
        auto it = layouts.find(name);
        if (it == layouts.end()) it = layouts.emplace(name, quorvel::loadLayout(name)).first;
        return it->second;
    };
    // Only columns a to e are asked for, and adat must have them; there is no check of the length
    // as in cellsOf.
    auto entry = [](const quorvel::LayoutRow& r, char col) { return upper(trim(r.adat[static_cast<size_t>(col - 'a')])); };
    auto caption = [](const quorvel::LayoutRow& r) { return begins(upper(r.parancs), "C") || begins(upper(r.parancs), "K"); };
    auto add = [&](const quorvel::LayoutRow& r, char col, const std::string& name, uint32_t rec) {
        if (!name.empty())
            cells.emplace(r.lapok + "0001" + r.blokk + four(rowOf(name)) +
                              static_cast<char>(std::toupper(static_cast<unsigned char>(col))) + "A",
                          Cell{rec, name, "", false});
    };
    if (tableOf("hav01")) {
        for (const quorvel::LayoutRow& r : layout("f_hab01")) {
            // The line number ends the walk, so lines after the first one above 22 are not looked
            // at, whatever their own number.
            if (sorOf(r) > 22) break;
            if ((entry(r, 'a') + entry(r, 'b') + entry(r, 'c') + entry(r, 'd')).empty() || caption(r)) continue;
            for (char col : {'a', 'b', 'c', 'd'}) add(r, col, entry(r, col), rec01);
        }
    }
    xb::Table* h2 = tableOf("hav02");
    if (!h2) return cells;
    const std::vector<quorvel::LayoutRow>& rows = layout("f_hab02");
    // Takes the lines numbered above `after` up to and including `upTo`, and relies on the layout
    // being in ascending order. `kind` changes which columns count.
    auto pass = [&](int after, int upTo, int kind) {
        size_t i = 0;
        while (i < rows.size() && sorOf(rows[i]) <= after) ++i;
        for (; i < rows.size() && sorOf(rows[i]) <= upTo; ++i) {
            const quorvel::LayoutRow& r = rows[i];
            // Column b has an entry in the third pass alone; in the others it is emptied, and add
            // ignores an empty name.
            const std::string a = entry(r, 'a'), b = kind == 3 ? entry(r, 'b') : "", c = entry(r, 'c'),
                              d = entry(r, 'd'), e = entry(r, 'e');
            // In the first two passes a and b do not keep a line: one with an entry in a alone is
            // passed over.
            if ((c + d + e + (kind == 3 ? a + b : "")).empty() || caption(r)) continue;
            add(r, 'a', a, rec02);
            add(r, 'b', b, rec02);
            add(r, 'c', c, rec02);
            add(r, 'd', d, rec02);
            // The value decides here whether the cell is listed at all, so the record must be read
            // during the walk. Without a record there is no e cell.
            if (!e.empty() && kind == 1) {
                if (!rec02) continue;
                h2->goTo(rec02);
                const Value v = h2->get(e);
                if (!(v.isNum() && v.num() != 0)) continue;
            }
            add(r, 'e', e, rec02);
        }
    };
    pass(45, 96, 1);
    pass(96, 143, 2);
    pass(149, 179, 3);
    return cells;
}

// Works like checkEmployee, but with two sources of expectation: `fixed` holds finished values by
// identifier, `cells` the places in hav01 and hav02 to read. hav00 must be open and on its record.
void checkEmployer(const Form& form, Layouts& layouts, Checker& c) {
    xb::Table& hav00 = *tableOf("hav00");
    const std::string adoszam = rtrim(text(hav00, "adoszam"));
    const std::string adoazon = rtrim(text(hav00, "adoazon"));
    // The identifier counts as given when its number is above this bound. It is read as a double
    // because a ten-digit number such as 8111111111 does not fit an int.
    const bool taxId = std::atof(trim(adoazon).c_str()) > 1234567890;
    // Two leading blanks in vezeteknev mean a company, whose name is in nev. This works because
    // text() keeps the padding.
    const bool company = begins(text(hav00, "vezeteknev"), "  ");
    c.same("the declarant's tax number", form.declarantTaxNumber, adoszam);
    c.same("the declarant's tax identifier", form.declarantId, taxId ? adoazon : "");
    // The parts are joined with blanks and trimmed as a whole, so a missing titulus leaves no
    // blank in front.
    std::string person = trim(text(hav00, "titulus")) + " " + trim(text(hav00, "vezeteknev")) + " " +
                         trim(text(hav00, "utonev"));
    c.same("the declarant's name", form.declarantName, company ? rtrim(text(hav00, "nev")) : trim(person));

    // An empty value here means that the field may be absent, but must be empty when it is
    // written.
    std::map<std::string, std::string> fixed = {
        {"0A0001C002A", adoszam},
        {"0A0001C004A", taxId ? adoazon : ""},
        {"0A0001C009A", rtrim(text(hav00, "vezeteknev"))},
        {"0A0001C010A", rtrim(text(hav00, "utonev"))},
        {"0A0001C014A", company ? rtrim(text(hav00, "nev")) : ""},
        {"0A0001C028A", hav00.fieldPos("tol") >= 0 ? written(hav00.get("tol")) : ""},
        {"0A0001C029A", hav00.fieldPos("ig") >= 0 ? written(hav00.get("ig")) : ""},
        {"0A0001C033A", number(hav00, "db") != 0 ? written(Value(number(hav00, "db"))) : ""},
        {"0A0001C034A", number(hav00, "db2") != 0 ? written(Value(number(hav00, "db2"))) : ""},
        {"0B0001B001A", adoszam},
        {"0B0001B002A", taxId ? adoazon : ""},
        {"0F0001B001A", adoszam},
        {"0F0001B002A", taxId ? adoazon : ""},
    };
    // The requests: three a page, every identifier of page n under page n.
    if (xb::Table* req = tableOf("hav0103"); req && begins(xb::getVar("wjelleg").str(), "E")) {
        // The undeleted records are gathered first, so that a deleted one does not use up a place
        // on a page.
        std::vector<uint32_t> requests;
        for (uint32_t r = 1, n = req->recCount(); r <= n; ++r) {
            req->goTo(r);
            if (!req->eof() && !req->deleted()) requests.push_back(r);
        }
        for (size_t k = 0; k < requests.size(); ++k) {
            req->goTo(requests[k]);
            // Page and place follow from the running number: the fifth request, k = 4, is on page
            // 4 / 3 + 1 = 2 at place 4 % 3 = 1, so its identifiers begin 0D0002C0051.
            const std::string page = four(static_cast<int>(k / 3 + 1));
            const std::string base = "0D" + page + "C005" + std::to_string(k % 3);
            const std::string nev = text(*req, "nev");
            // The page's own fields are set once, with the first request on it.
            if (k % 3 == 0) {
                fixed["0D" + page + "B001A"] = std::to_string(k / 3 + 1);
                fixed["0D" + page + "B002A"] = adoszam;
                fixed["0C" + page + "B003A"] = taxId ? adoazon : "";
            }
            fixed[base + "AA"] = trim(text(*req, "adoazon"));
            fixed[base + "BA"] = trim(text(*req, "taj"));
            fixed[base + "CA"] = trim(text(*req, "titulus"));
            fixed[base + "DA"] = trim(quorvel::vezetek(nev));
            fixed[base + "EA"] = trim(quorvel::kereszt(nev));
            fixed[base + "JA"] = trim(text(*req, "szulhely"));
            fixed[base + "KA"] = req->fieldPos("szul_dat") >= 0 ? written(req->get("szul_dat")) : "";
            fixed[base + "NA"] = trim(text(*req, "kerelem"));
        }
    }

    // A table that is not open is treated like one without a record for the month.
    const uint32_t rec01 = tableOf("hav01") ? monthRecord(*tableOf("hav01")) : 0;
    const uint32_t rec02 = tableOf("hav02") ? monthRecord(*tableOf("hav02")) : 0;
    const std::multimap<std::string, Cell> cells = employerCells(layouts, rec01, rec02);
    std::set<std::string> seen;
    for (const Field& f : form.fields) {
        if (!seen.insert(f.eazon).second) c.bad(f.eazon + " written twice");
        // The finished values come first, so an identifier that is also a layout cell is judged by
        // them alone.
        if (auto m = fixed.find(f.eazon); m != fixed.end()) {
            c.same(f.eazon, f.value, m->second);
            continue;
        }
        const auto [from, to] = cells.equal_range(f.eazon);
        if (from == to) {
            // Unknown fields are reported for these four codes. Others, such as the main sheet
            // fields not listed above, pass without a comparison.
            if (begins(f.eazon, "0B") || begins(f.eazon, "0F") || begins(f.eazon, "0D") || begins(f.eazon, "0C"))
                c.bad(f.eazon + " (\"" + f.value + "\") is no field of the employer's sheets");
            continue;
        }
        std::string want;
        bool match = false;
        for (auto it = from; it != to; ++it) {
            xb::Table& t = *tableOf(begins(f.eazon, "0B") ? "hav01" : "hav02");
            const uint32_t rec = it->second.recno;
            // Without a record the value is 0, which the next lines accept in the file only for
            // cells with a zero rule. The comma puts the table on its record before the field is
            // read.
            const Value v = rec ? (t.goTo(rec), t.get(it->second.name)) : Value(0);
            want = written(v);
            if (v.isNum() && v.num() == 0 && !zeroMayBeWritten(it->second.name)) want = "(nothing)";
            match = match || f.value == want;
        }
        if (!match) c.same(f.eazon + " (" + from->second.name + ")", f.value, want);
    }
    for (const auto& [eazon, cell] : cells) {
        // A cell without a record has nothing in the tables to miss.
        if (seen.count(eazon) || !cell.recno) continue;
        xb::Table& t = *tableOf(begins(eazon, "0B") ? "hav01" : "hav02");
        t.goTo(cell.recno);
        if (filled(t.get(cell.name))) c.bad(eazon + " (" + cell.name + " = \"" + written(t.get(cell.name)) + "\") is missing");
    }
    // Empty expectations are passed over, as a field without a value need not be written.
    for (const auto& [eazon, want] : fixed)
        if (!want.empty() && !seen.count(eazon)) c.bad(eazon + " (\"" + want + "\") is missing");
}

}  // namespace

// The forms in the order of the file. A file that does not parse gives an empty list and the
// parser's message in `problem`; one that parses but has no form gives an empty list and leaves
// `problem` as it was.
std::vector<Form> readForms(const std::string& bytes, std::string* problem) {
    std::vector<Form> forms;
    // The parser fetches nothing from the network and prints nothing itself; its last error is
    // picked up below.
    xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "return.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        if (problem) *problem = e && e->message ? e->message : "not parsed";
        return forms;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
        if (!named(n, "nyomtatvany")) continue;
        Form f;
        // Parts that are missing give null, and childText turns that into empty strings, so an
        // incomplete form is still returned and the comparison reports it.
        xmlNode* info = child(n, "nyomtatvanyinformacio");
        f.kind = childText(info, "nyomtatvanyazonosito");
        xmlNode* adozo = child(info, "adozo");
        f.declarantName = childText(adozo, "nev");
        f.declarantTaxNumber = childText(adozo, "adoszam");
        f.declarantId = childText(adozo, "adoazonosito");
        xmlNode* person = child(info, "munkavallalo");
        f.personName = childText(person, "nev");
        f.personId = childText(person, "adoazonosito");
        xmlNode* period = child(info, "idoszak");
        f.from = childText(period, "tol");
        f.to = childText(period, "ig");
        for (xmlNode* m = child(n, "mezok") ? child(n, "mezok")->children : nullptr; m; m = m->next) {
            if (!named(m, "mezo")) continue;
            // The attribute is a copy that must be freed here. A field without one gets an empty
            // identifier.
            xmlChar* id = xmlGetProp(m, reinterpret_cast<const xmlChar*>("eazon"));
            f.fields.push_back({id ? reinterpret_cast<const char*>(id) : "", content(m)});
            xmlFree(id);
        }
        forms.push_back(std::move(f));
    }
    // The forms hold their own copies of the text, so the tree can go.
    xmlFreeDoc(doc);
    return forms;
}

// Splits a cell's identifier: 0E0001E0402CA is code 0E, page 1, block E, row 402, column C. Header
// identifiers of 11 characters give nullopt. Block and column are not checked, so the 13-character
// header field 0F0001C00532A comes out as row 53, column 2.
std::optional<CellPlace> cellPlace(std::string_view eazon) {
    if (eazon.size() != 13 || eazon.back() != 'A') return std::nullopt;
    for (size_t i = 2; i < 6; ++i)
        if (eazon[i] < '0' || eazon[i] > '9') return std::nullopt;
    for (size_t i = 7; i < 11; ++i)
        if (eazon[i] < '0' || eazon[i] > '9') return std::nullopt;
    CellPlace p;
    p.code = std::string(eazon.substr(0, 2));
    p.page = std::atoi(std::string(eazon.substr(2, 4)).c_str());
    p.block = eazon[6];
    p.row = std::atoi(std::string(eazon.substr(7, 4)).c_str());
    p.column = eazon[11];
    return p;
}

// An empty result means that no difference was found. The return's tables must be open under their
// aliases and the variables who and wjelleg set. Record positions and the selected area are
// changed and not put back.
std::vector<std::string> compareWithTables(const std::string& bytes, const Options& options) {
    std::vector<std::string> out;
    std::string problem;
    const std::vector<Form> forms = readForms(bytes, &problem);
    if (forms.empty()) {
        out.push_back("no form read: " + problem);
        return out;
    }
    xb::Table* hav = tableOf("hav");
    if (!tableOf("hav00")) {
        out.push_back("hav00 not open");
        return out;
    }
    const int month = std::atoi(trim(xb::getVar("who").str()).c_str());
    const std::string wjelleg = xb::getVar("wjelleg").str();

    // The return's records in stored order; a file of the employer form alone needs no hav.
    std::vector<uint32_t> records;
    // Without hav the count is 0 and the list stays empty; employee forms are then reported one by
    // one.
    for (uint32_t r = 1, n = hav ? hav->recCount() : 0; r <= n; ++r) {
        hav->goTo(r);
        if (hav->eof() || hav->deleted()) continue;
        if (std::atoi(trim(text(*hav, "honap")).c_str()) == month && begins(text(*hav, "jelleg"), wjelleg))
            records.push_back(r);
    }

    size_t next = 0;
    // How many forms each person has had so far, for a file that holds only part of the return.
    std::map<std::string, size_t> taken;
    Layouts layouts;
    for (size_t i = 0; i < forms.size(); ++i) {
        const Form& f = forms[i];
        Checker c{out, "form " + std::to_string(i + 1) + " (" + f.kind + " " + f.personId + ")"};
        if (f.kind == "2208A") {
            if (i != 0) c.bad("an employer form after the first");
            // In a partial file the employer form is accepted without a look at its fields.
            if (options.wholeReturn) checkEmployer(f, layouts, c);
            continue;
        }
        if (f.kind != "2208M") {
            c.bad("a form of an unknown kind");
            continue;
        }
        if (!hav) {
            c.bad("hav not open");
            continue;
        }
        uint32_t record = 0;
        // In a whole return the forms must follow the records one to one: the first employee form
        // belongs to the first record, and so on. A missing form therefore shows as differences in
        // those after it.
        if (options.wholeReturn) {
            if (next >= records.size()) {
                c.bad("an employee form too many");
                continue;
            }
            record = records[next++];
        } else {
            // A person's nth form belongs to his nth record. With records 5 and 9, his first form
            // takes 5; his second starts with skip 1, passes 5 and takes 9. The count goes down
            // only on his own records, because the id is tested first.
            size_t skip = taken[f.personId]++;
            for (uint32_t r : records) {
                hav->goTo(r);
                if (rtrim(text(*hav, "adoszam")) == f.personId && skip-- == 0) {
                    record = r;
                    break;
                }
            }
            if (!record) {
                c.bad("no hav record of the month and kind for him");
                continue;
            }
        }
        // The search may have left hav elsewhere, and checkEmployee reads the employee from the
        // current record.
        hav->goTo(record);
        checkEmployee(f, *hav, options, layouts, c);
    }
    // Asked of a whole return alone, since a partial file is expected to leave records without a
    // form.
    if (options.wholeReturn && next < records.size())
        out.push_back(std::to_string(records.size() - next) + " hav records without a form");
    return out;
}

}  // namespace returnread
