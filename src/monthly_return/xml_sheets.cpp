// The layout walk of the per-employee sheets and the employee's form head.
#include "src/monthly_return/xml_sheets.h"

#include <cstdlib>
#include <functional>

#include "platform/dbf/workareas.h"
#include "platform/expr/functions.h"
#include "platform/memvar/memvar.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/pages.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/xml_util.h"
#include "src/ui/prelude.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

using xb::Value;

xb::Table& tableOf(std::string_view alias) { return returns::tableOf(alias, "HAVXML"); }

using returns::text;

using xb::rtrim;

using returns::begins;

using returnxml::dateOf;
using returnxml::numOf;

// Writes an employee's form head, main sheet and sheets into the return XML, finding its tables by
// alias among the open work areas and the run's month and kind in the variables who and wjelleg.
// kWalks holds the parameters of the sheets, prepareLayout resolves layout rows against them, and
// writeSheet combines the result with the page records from employeePages. The aliases must be
// open, with hav and dolgozo on the employee, before a writer is called. Sheet 08 goes before 09,
// 09-01 and 09-02, because it leaves its absence codes in EmployeeXml for them.
bool (*testOf(int sheet))() {
    switch (sheet) {
        case 4: return rec_04;
        case 5: return rec_05;
        case 6: return rec_06;
        case 7: return rec_07;
        case 8: return rec_08;
        case 9: return rec_09;
        case 91: return rec_091;
        case 92: return rec_092;
        case 10: return rec_10;
        case 11: return rec_11;
        // Reached for sheet 12 only, as employeePages takes the number from a kWalks record and
        // the rest are listed above.
        default: return rec_12;
    }
}

// Characters `from` (1-based) .. from + n - 1 of a text; "" past its end.
std::string chars(const std::string& s, size_t from, size_t n) {
    // Without the bound test substr would throw for a start beyond the end. A field cut short
    // gives a shorter part: chars("12345", 3, 6) is "345".
    return from - 1 < s.size() ? s.substr(from - 1, n) : std::string();
}

// The row number of an entry as the walk's rules compare it: characters 2 to 4, as text.
std::string rowText(const std::string& entry) { return chars(entry, 2, 3); }

// The employee's name: title, surname, given names.
std::string personName(xb::Table& dolgozo) {
    const std::string nev = text(dolgozo, "nev");
    // Trimmed before the test, so a title of blanks counts as none and puts no blank in front of
    // the surname.
    const std::string title = xb::trim(text(dolgozo, "titulus"));
    return (title.empty() ? "" : title + " ") + xb::trim(vezetek(nev)) + " " + xb::trim(kereszt(nev));
}

// The header lines of sheets 04, 05 and 07 (page 0001), code "0B", "0C", "0E".
void fixedHeader(XmlReturnOut& out, const std::string& code) {
    // The page number is fixed in the identifiers and no sheet record is read, so the lines can be
    // written for sheets 04 and 05 without a page.
    xb::Table& hav00 = tableOf("hav00");
    xb::Table& hav = tableOf("hav");
    xb::Table& dolgozo = tableOf("dolgozo");
    const std::string nev = text(dolgozo, "nev");
    ad_kar(out, code + "0001B001A", text(hav00, "adoszam"));
    ad_kar(out, code + "0001B002A", text(hav00, "adoazon"));
    ad_kar(out, code + "0001B003A", text(hav, "adoszam"));
    ad_kar(out, code + "0001B005A", xb::trim(text(dolgozo, "titulus")));
    ad_kar(out, code + "0001B006A", xb::trim(vezetek(nev)));
    ad_kar(out, code + "0001B007A", xb::trim(kereszt(nev)));
}

using L = SheetWalk::Letter;
// Filled by position, so the order has to stay that of SheetWalk's members. Three records read
// hav09 with the layout f_hab09 and differ by row prefix and page test. Only sheets 4 and 5 have
// the last value false, which lets them write a header without pages.
const SheetWalk kWalks[] = {
    {4, "0B", "hav04", "f_hab04", 4, 0, "0B", "abcde", false, "abcdef", false, false, L::Own, false},
    {5, "0C", "hav05", "f_hab05", 5, 0, "0C", "ab", false, "ab", false, false, L::Own, false},
    {6, "0D", "hav06", "f_hab06", 6, 1, "", "abcde", true, "abc", false, false, L::FifthOfEntry, true},
    {7, "0E", "hav07", "f_hab07", 7, 0, "", "abcde", false, "abcde", false, false, L::Own386d, true},
    {8, "0F", "hav08", "f_hab08", 8, 1, "", "abc", true, "abc", false, false, L::Own, true},
    {9, "0G", "hav09", "f_hab09", 9, 1, "0G", "abcde", true, "abcd", true, false, L::Own, true},
    {91, "0H", "hav09", "f_hab09", 91, 1, "0H", "abcde", true, "abc", true, false, L::Own, true},
    {92, "0I", "hav09", "f_hab09", 92, 1, "0I", "abcde", true, "ac", false, true, L::Own, true},
    {10, "0J", "hav10", "f_hab10", 10, 1, "", "abc", true, "abc", false, false, L::Own, true},
    {11, "0K", "hav11", "f_hab11", 11, 1, "", "abc", true, "abc", false, false, L::Own, true},
    {12, "0L", "hav12", "f_hab12", 12, 1, "", "e", true, "abcdefg", false, false, L::Own, true},
};

}  // namespace

// Returns the table's own record, not a copy; a number without a record is an error and has no
// fallback.
const SheetWalk& sheetWalk(int sheet) {
    for (const SheetWalk& w : kWalks)
        if (w.sheet == sheet) return w;
    throw xb::Error("Nincs ilyen lap: " + std::to_string(sheet), "HAVXML");
}

void registerReturnFunctions() {
    // Makes the page test callable from filter text; writeSheet registers it when the name is not
    // found.
    xb::functions().add("lap_08_ki", [](xb::Args) { return Value(lap_08_ki()); }, 0, 0);
}

// Reads whatever record hav08 stands on and moves nothing, as a filter condition must.
bool lap_08_ki() {
    xb::Table& t = tableOf("hav08");
    if (t.eof()) return true;
    const double hours = numOf(t, "s523a") + numOf(t, "s524a");
    const std::string kind = chars(text(t, "alkmin"), 3, 2);
    // A record is dropped only if s520a is exactly four blanks, the hours are 0 and the kind is
    // "34" or "41". An alkmin starting "1041" without hours is dropped when s520a is blank; one
    // starting "1042" stays.
    return !(text(t, "s520a") == "    " && hours == 0 && (kind == "34" || kind == "41"));
}

namespace {

// The same names are used by hav_DB and writeSheet, so a later count replaces the earlier one in
// the same variable.
const char* countName(int sheet) {
    switch (sheet) {
        case 4: return "had04";
        case 5: return "had05";
        case 6: return "had06";
        case 7: return "had07";
        case 8: return "had08";
        case 9: return "had09";
        case 91: return "had091";
        case 92: return "had092";
        case 10: return "had10";
        case 11: return "had11";
        default: return "had12";
    }
}

}  // namespace

void hav_DB() {
    for (int sheet : {4, 5, 6, 7, 11}) xb::setVar(countName(sheet), Value(DBszamu(sheet, 0)));
    for (int sheet : {8, 9, 91, 10, 12}) xb::setVar(countName(sheet), Value(DBszamu(sheet, 1)));
    // Sheet 12 pages take the place of the sheet 09 count. It needs both values set, so it stands
    // after the loops.
    if (xb::getVar("had12").num() > 0) xb::setVar("had09", Value(0));
}

// Needs the sheet table only to resolve the entries; no record of it is read, so the result can be
// used for all employees of the export.
PreparedLayout prepareLayout(const SheetWalk& walk, const std::vector<LayoutRow>& rows, const xb::Table& sheet) {
    PreparedLayout p;
    for (const LayoutRow& r : rows) {
        // An empty prefix turns the test off, which is the case for the sheets that have a layout
        // of their own.
        if (*walk.rowsOf && !begins(r.lapok, walk.rowsOf)) continue;
        auto entry = [&](char col) { return xb::trim(r.adat[static_cast<size_t>(col - 'a')]); };
        PreparedLayout::Row row;
        row.lapok = r.lapok;
        row.blokk = r.blokk;
        // Checked ahead of the empty and caption tests so that neither can drop the flag row. Only
        // sheet 07 has this letter rule.
        if (walk.letter == L::Own386d && xb::cp852::upper(entry('a')) == "S402A") {
            row.s402a = true;
            p.rows.push_back(std::move(row));
            continue;
        }
        bool any = false;
        // Looks at the emptyTest columns, which need not be the exported ones: sheet 12 passes
        // over a row with an empty e even when a is filled.
        for (const char* c = walk.emptyTest; *c; ++c) any = any || !entry(*c).empty();
        if (!any) continue;
        if (isCaption(r)) continue;
        if (walk.blankBlockSkips && xb::trim(r.blokk).empty()) continue;
        // Both columns must lie below 615 for the row to go: "S610A" with "S612C" is left out,
        // "S610A" with "S620C" stays. An empty column counts as below.
        if (walk.from615 && rowText(entry('a')) < "615" && rowText(entry('c')) < "615") continue;
        for (const char* c = walk.exported; *c; ++c) {
            std::string e = entry(*c);
            // Cleared and not skipped, so the column still gets its place in cells and letters.
            // The limit itself stays: "582" is not above "582".
            if (walk.cutAAbove582 && *c == 'a' && rowText(e) > "582") e.clear();
            row.cells.push_back(returnxml::layoutCell(sheet, r, e, walk.layout));
            char letter = *c;
            // Takes the entry's fifth character as it is stored, without changing its case; the
            // length test gives a blank for a short entry.
            if (walk.letter == L::FifthOfEntry) letter = e.size() >= 5 ? e[4] : ' ';
            if (walk.letter == L::Own386d && *c == 'a' && xb::cp852::upper(e) == "S386D") letter = 'd';
            // Pushed in step with the cell above, since writeSheet reads letters[c] for cells[c].
            row.letters.push_back(letter);
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

// The caller's count is the upper limit; fewer records come back when fewer pass the test and the
// kind.
std::vector<uint32_t> employeePages(const SheetWalk& walk, int count) {
    std::vector<uint32_t> pages;
    if (count <= 0) return pages;
    xb::Table& hav = tableOf("hav");
    const std::string adoszam = text(hav, "adoszam"), honap = text(hav, "honap");
    // Read from the variable on every call, so it has to be set before the first sheet is written.
    const std::string jelleg = varText("wjelleg");
    xb::Table& t = tableOf(walk.table);
    bool (*test)() = testOf(walk.sheet);
    areas().select(walk.table);
    // The key is the two fields joined, matching the adoszam + honap order. If no record has it,
    // the loop condition fails at once.
    t.seek(Value(adoszam + honap), false);
    while (!t.eof() && static_cast<int>(pages.size()) < count && text(t, "adoszam") == adoszam &&
           text(t, "honap") == honap) {
        // The test takes no arguments and judges the current records of the open tables, so it
        // must run while the table stands on the record in question.
        if (test() && begins(text(t, "jelleg"), jelleg)) pages.push_back(t.recno());
        // Selects the sheet table again so that the next step and the next test start from it.
        areas().select(walk.table);
        t.skip(1);
    }
    return pages;
}

EmitterFacts employeeFacts() {
    xb::Table& dolgozo = tableOf("dolgozo");
    EmitterFacts f;
    // "03" gives 3, and a text without a number gives 0, which lies outside the month range that
    // sheet 08 tests.
    f.month = std::atoi(xb::trim(varText("who")).c_str());
    f.companyTartc2 = returnxml::companyTartc2();
    f.amin_ny = text(dolgozo, "amin_ny");
    f.nyszerell = numOf(dolgozo, "nyszerell");
    f.employeeTartc2 = text(dolgozo, "tartc2");
    return f;
}

void fe90908M(XmlReturnOut& out, EmitterState& state) {
    // Clears what the emitter remembers before the first line of the new form, so that one
    // employee's sheets do not affect the next one's.
    state.reset();
    xb::Table& hav00 = tableOf("hav00");
    xb::Table& hav = tableOf("hav");
    xb::Table& dolgozo = tableOf("dolgozo");
    // The declarant and the period come from hav00 and repeat on each employee's form; only the
    // name and tax number change.
    xmlPersonFormHead(out, kForm2208M, returnxml::declarantOf(hav00), {personName(dolgozo), rtrim(text(hav, "adoszam"))},
                      returnxml::periodOf(hav00));
}

void N90908M(XmlReturnOut& out) {
    xb::Table& hav00 = tableOf("hav00");
    xb::Table& hav = tableOf("hav");
    xb::Table& d = tableOf("dolgozo");
    const std::string adoazon = text(hav00, "adoazon");
    // These three names are split by vezetek and kereszt further down, and each part is trimmed
    // afterwards.
    const std::string nev = text(d, "nev"), leany = text(d, "leany"), anyja = text(d, "anyjaneve");
    ad_kar(out, "0A0001C001A", text(hav00, "adoszam"));
    // Left out entirely when not filled, unlike the plain fields around it, which are passed to
    // ad_kar in any case.
    if (filledTaxId(adoazon)) ad_kar(out, "0A0001C002A", adoazon);
    if (begins(text(hav00, "vezeteknev"), "  ")) ad_kar(out, "0A0001C003A", text(hav00, "nev"));
    ad_kar(out, "0A0001C004A", text(hav00, "titulus"));
    ad_kar(out, "0A0001C005A", text(hav00, "vezeteknev"));
    ad_kar(out, "0A0001C006A", text(hav00, "utonev"));
    ad_kar(out, "0A0001C007A", text(hav, "adoszam"));
    ad_kar(out, "0A0001C008A", text(d, "szemszam").substr(0, 1));
    const std::string allampolg = text(d, "allampolg");
    // The comparison ignores case by upper-casing a copy; the two characters of the other branch
    // come from the text as stored. A text shorter than two is taken whole.
    ad_kar(out, "0A0001C009A", begins(xb::cp852::upper(allampolg), "MAGYAR") ? "HU" : allampolg.substr(0, 2));
    // Falls back on the adoszam of hav00 when the employee has no filled number. C007A above is
    // written from hav either way.
    if (!filledTaxId(text(hav, "adoszam"))) ad_kar(out, "0A0001C010A", text(hav00, "adoszam"));
    ad_kar(out, "0A0001C011A", text(hav00, "kozasz"));
    const std::string kulfold = text(d, "kulfold");
    if (!xb::trim(kulfold).empty()) ad_kar(out, "0A0001C012A", "X");
    ad_kar(out, "0A0001C014A", kulfold);
    ad_kar(out, "0A0001C017A", xb::trim(text(d, "titulus")));
    ad_kar(out, "0A0001C018A", xb::trim(vezetek(nev)));
    ad_kar(out, "0A0001C019A", xb::trim(kereszt(nev)));
    ad_kar(out, "0A0001C023A", xb::trim(vezetek(leany)));
    ad_kar(out, "0A0001C024A", xb::trim(kereszt(leany)));
    ad_kar(out, "0A0001C025A", xb::trim(vezetek(anyja)));
    ad_kar(out, "0A0001C026A", xb::trim(kereszt(anyja)));
    ad_kar(out, "0A0001C027A", xb::trim(text(d, "szulhely")));
    ad_dat(out, "0A0001C028A", dateOf(d, "szul_dat"));
    ad_kar(out, "0A0001D001A", text(d, "taj"));
    ad_dat(out, "0A0001E001A", dateOf(hav00, "tol"));
    ad_dat(out, "0A0001E002A", dateOf(hav00, "ig"));
    ad_kar(out, "0A0001E003A", text(hav00, "helyesbit"));
    const std::string tbj56 = text(d, "tbj56");
    // Only the first character is tested, so "1" and "2" with anything after them set the mark.
    if (begins(tbj56, "1") || begins(tbj56, "2")) ad_kar(out, "0A0001E005A", "X");
    ad_kar(out, "0A0001F001A", text(d, "tarsasz"));
    ad_kar(out, "0A0001F002A", xb::trim(text(d, "tarsnev")));
}

namespace {

// The page headers of the sheets with a header on every page, pass by pass over the pages.
void pageHeaders(EmployeeXml& x, const SheetWalk& walk, const std::vector<uint32_t>& pages) {
    XmlReturnOut& out = x.out;
    xb::Table& t = tableOf(walk.table);
    xb::Table& hav00 = tableOf("hav00");
    xb::Table& hav = tableOf("hav");
    xb::Table& dolgozo = tableOf("dolgozo");
    const std::string nev = text(dolgozo, "nev");
    const std::string code = walk.code;
    auto id = [&](size_t i, const char* suffix) { return code + nulfel(static_cast<double>(i + 1), 4) + suffix; };
    using Pass = std::function<void(size_t)>;
    // The record is set again for every pass, since the pass before left the table on the last
    // page.
    auto each = [&](const Pass& pass) {
        for (size_t i = 0; i < pages.size(); ++i) {
            t.goTo(pages[i]);
            pass(i);
        }
    };
    const Pass number = [&](size_t i) { ad_num(out, id(i, "B001A"), static_cast<double>(i + 1)); };
    const Pass employer = [&](size_t i) { ad_kar(out, id(i, "B002A"), text(hav00, "adoszam")); };
    const Pass employee = [&](size_t i) { ad_kar(out, id(i, "B004A"), text(hav, "adoszam")); };
    // The three name parts form one pass, so they stay together for a page before the next page's
    // name begins.
    const Pass name = [&](size_t i) {
        ad_kar(out, id(i, "B006A"), xb::trim(text(dolgozo, "titulus")));
        ad_kar(out, id(i, "B007A"), xb::trim(vezetek(nev)));
        ad_kar(out, id(i, "B008A"), xb::trim(kereszt(nev)));
    };
    const Pass dates = [&](size_t i) {
        ad_dat(out, id(i, "C001A"), dateOf(t, "biztol"));
        ad_dat(out, id(i, "C002A"), dateOf(t, "bizig"));
    };
    // The four parts of alkmin under C003A ... C006A (sheet 12: C001A ... C004A).
    auto alkmin = [&](size_t i, int first, const std::string& second) {
        const std::string a = text(t, "alkmin");
        const char* s[] = {"C001A", "C002A", "C003A", "C004A", "C005A", "C006A"};
        ad_kar(out, id(i, s[first]), chars(a, 1, 2));
        ad_kar(out, id(i, s[first + 1]), second);
        ad_kar(out, id(i, s[first + 2]), chars(a, 6, 6));
        ad_kar(out, id(i, s[first + 3]), chars(a, 12, 3));
    };
    auto iOrN = [&](size_t i, const char* suffix, const char* field) {
        ad_kar(out, id(i, suffix), numOf(t, field) > 0 ? "I" : "N");
    };

    // Stops before the dates, so sheet 06 has no C lines from here.
    if (walk.sheet == 6) {
        for (const Pass& p : {number, employer, employee, name}) each(p);
        return;
    }
    // Only the name and the alkmin parts are written, the latter from C001A on as no dates come
    // before them.
    if (walk.sheet == 12) {
        each(name);
        each([&](size_t i) { alkmin(i, 0, chars(text(t, "alkmin"), 3, 3)); });
        return;
    }
    for (const Pass& p : {number, employer, employee, name, dates}) each(p);
    const bool tbmv = begins(text(dolgozo, "tb_mv"), "I");
    switch (walk.sheet) {
        case 8: {
            each([&](size_t i) {
                const std::string a = text(t, "alkmin");
                // The condition covers both tests: kind "46" and tb_mv "I" give "120". Kind "46"
                // without it, or another kind with it, keeps characters 3 to 5.
                alkmin(i, 2, chars(a, 3, 2) == "46" && tbmv ? "120" : chars(a, 3, 3));
            });
            each([&](size_t i) { ad_kar(out, id(i, "C007A"), text(t, "nembizt")); });
            each([&](size_t i) { ad_kar(out, id(i, "C008A"), chars(text(t, "alhat"), 1, 1)); });
            const int month = x.facts.month;
            // February to October count, with January, November and December outside. The flag
            // comes from the employee's tartc2, not from the company's.
            const bool petrol = month >= 2 && month <= 10 && begins(x.facts.employeeTartc2, "I");
            each([&](size_t i) {
                if (petrol) ad_kar(out, id(i, "C00532A"), "X");
            });
            break;
        }
        case 9:
        case 92:
            each([&](size_t i) { alkmin(i, 2, chars(text(t, "alkmin"), 3, 3)); });
            // The sheets share the table and the header, and differ only in the field behind the
            // letter.
            each([&](size_t i) { iOrN(i, "C007A", walk.sheet == 9 ? "s566c" : "s620c"); });
            break;
        case 91: {
            each([&](size_t i) { alkmin(i, 2, chars(text(t, "alkmin"), 3, 3)); });
            const int a = areas().areaOf("kparam");
            // An area that is not open leaves this false, and the line is then omitted. Looking it
            // up here avoids the error that would come with tableOf.
            const bool office = a && areas().table(a) && begins(text(*areas().table(a), "tbkifh"), "I");
            each([&](size_t i) {
                if (office) ad_kar(out, id(i, "C007A"), "1");
            });
            each([&](size_t i) { iOrN(i, "C008A", "s604c"); });
            break;
        }
        case 10:
            each([&](size_t i) {
                alkmin(i, 2, chars(text(t, "alkmin"), 3, 3));
                ad_kar(out, id(i, "C007A"), text(t, "erthat"));
                ad_kar(out, id(i, "C008A"), text(t, "tipus"));
                ad_kar(out, id(i, "C009A"), text(t, "sportolo"));
            });
            break;
        case 11:
            each([&](size_t i) {
                alkmin(i, 2, chars(text(t, "alkmin"), 3, 3));
                ad_kar(out, id(i, "C007A"), text(t, "akjc"));
            });
            break;
    }
}

std::string dateKey(xb::Table& t) {
    const Value v = t.get("tol");
    // A value that is no date gives "", so such pages would match each other in the comparison of
    // starts.
    return v.isDate() ? v.date().dtos() : std::string();
}

}  // namespace

// The order of the steps matters: filter, count, page list, header, absence codes, cells. `layout`
// has to be prepared from the same sheet's walk, because its letters and cells follow that record.
void writeSheet(EmployeeXml& x, int sheet, const PreparedLayout& layout) {
    const SheetWalk& walk = sheetWalk(sheet);
    xb::Table& t = tableOf(walk.table);
    // Tested for an empty text so that the filter is set once and later employees find it in
    // place. It must stand before the count, as the page list is walked through the same table.
    if (sheet == 8 && t.filterText().empty()) {
        if (!xb::functions().find("lap_08_ki")) registerReturnFunctions();
        t.setFilter("lap_08_ki() = .T.");
    }
    const int count = DBszamu(walk.lap1, walk.lap2);
    xb::setVar(countName(sheet), Value(count));
    // Sheets 04 and 05 pass here with a count of 0; employeePages then returns an empty list, so
    // they write header lines and no cells.
    if (walk.gated && count <= 0) return;
    xb::Table& dolgozo = tableOf("dolgozo");
    const std::vector<uint32_t> pages = employeePages(walk, count);
    switch (sheet) {
        case 4:
            fixedHeader(x.out, "0B");
            if (begins(text(dolgozo, "foglalk"), "I")) ad_kar(x.out, "0B0001C001A", "X");
            break;
        case 5: fixedHeader(x.out, "0C"); break;
        case 7:
            fixedHeader(x.out, "0E");
            if (begins(text(dolgozo, "kulfoldi"), "I")) ad_kar(x.out, "0E0001C001A", "X");
            break;
        // The remaining sheets have a header on each page, so with no page found nothing is
        // written here.
        default: pageHeaders(x, walk, pages);
    }
    if (sheet == 8) {
        x.absenceByTol.clear();
        for (uint32_t p : pages) {
            t.goTo(p);
            // One entry per page in page order, with the start date as text and the trimmed code;
            // pages with the same start keep an entry each.
            x.absenceByTol.emplace_back(dateKey(t), xb::trim(text(t, "s526a")));
        }
    }
    const bool sheet09 = walk.sheet == 9 || walk.sheet == 91 || walk.sheet == 92;

    for (const PreparedLayout::Row& row : layout.rows) {
        if (row.s402a) {
            // The flags go under page 0001, so they are that page's: the first record of the
            // month may be of another kind, and a correction would carry the original's flags.
            if (pages.empty()) continue;
            t.goTo(pages.front());
            const std::string flags = text(t, "s402a");
            // At most seven flags, lettered A to G: the second character goes under 0E0001E0402BA.
            // Blank characters are handed on as well.
            for (size_t k = 0; k < 7 && k < flags.size(); ++k)
                ad_kar(x.out, std::string("0E0001E0402") + static_cast<char>('A' + k) + "A", flags.substr(k, 1));
            continue;
        }
        for (size_t c = 0; c < row.cells.size(); ++c) {
            // Skips columns without an entry before touching the table, including those emptied by
            // the 582 rule.
            if (row.cells[c].empty()) continue;
            for (size_t i = 0; i < pages.size(); ++i) {
                // The cell is read from the current record, so the table has to be on the page
                // before m09_ki runs.
                t.goTo(pages[i]);
                const std::string ii = nulfel(static_cast<double>(i + 1), 4);
                if (!sheet09) {
                    // The state is passed by reference through x, so it runs on from cell to cell
                    // and page to page.
                    m09_ki(x.out, x.state, x.facts, t, row.lapok, row.blokk, row.letters[c], row.cells[c], ii);
                    continue;
                }
                // The page's absence code is that of his sheet 08 page of the same start,
                // else the last one written for him.
                EmitterState page = x.state;
                const std::string key = dateKey(t);
                // The search ends at the first equal start. Without a match the copy keeps the
                // code it took from the shared state.
                for (const auto& [tol, code] : x.absenceByTol)
                    if (tol == key) {
                        page.tavollet = code;
                        break;
                    }
                m09_ki(x.out, page, x.facts, t, row.lapok, row.blokk, row.letters[c], row.cells[c], ii);
                // Carries this one value on to the next page and cell, while the looked-up code
                // stays with the page it belongs to.
                x.state.tavossz = page.tavossz;
            }
        }
    }
}

}  // namespace quorvel
