// The layout walk of the per-employee sheets and the employee's form head.
#include "src/monthly_return/xml/xml_sheets.h"

#include <cstdlib>
#include <functional>

#include "platform/dbf/workareas.h"
#include "platform/expr/functions.h"
#include "platform/memvar/memvar.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/sheets/pages.h"
#include "src/monthly_return/xml/xml_util.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

using xb::Value;

using xb::rtrim;

using returns::begins;


// Writes an employee's part of the return XML: the form head, the main sheet, and the header lines
// and cells of his sheets. A sheet is described by its record in kWalks; prepareLayout resolves
// the stored layout rows into cells, and writeSheet counts the pages, collects their record
// numbers with employeePages and writes headers and cells by jumping between those records. The
// writers depend on hav and dolgozo standing on the employee. EmployeeXml carries shared state
// from sheet to sheet, so sheet 08 has to be written before 09, 09-01 and 09-02, which look up its
// absence codes.
bool (*testOf(int sheet))(const PageTables&) {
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
        // Stands for sheet 12: employeePages passes the number of a kWalks record, and the other
        // numbers of that table have their own case.
        default: return rec_12;
    }
}

// Characters `from` (1-based) .. from + n - 1 of a text; "" past its end.
std::string chars(const std::string& s, size_t from, size_t n) {
    // The bound is tested first because substr throws when its start lies beyond the end. A text
    // that ends early gives what is left: chars("1234", 3, 5) is "34".
    return from - 1 < s.size() ? s.substr(from - 1, n) : std::string();
}

// The row number of an entry as the walk's rules compare it: characters 2 to 4, as text.
std::string rowText(const std::string& entry) { return chars(entry, 2, 3); }

// The employee's name: title, surname, given names.
std::string personName(RecordView& dolgozo) {
    const std::string nev = dolgozo.text("nev");
    const std::string title = xb::trim(dolgozo.text("titulus"));
    return (title.empty() ? "" : title + " ") + xb::trim(vezetek(nev)) + " " + xb::trim(kereszt(nev));
}

// The header lines of sheets 04, 05 and 07 (page 0001), code "0B", "0C", "0E".
void fixedHeader(XmlRun& run, XmlReturnOut& out, const std::string& code) {
    // Reads no field of the sheet's own table, so sheets 04 and 05, which are not gated, get these
    // lines even when the employee has no page there.
    RecordView& hav00 = run.table("hav00");
    RecordView& hav = run.table("hav");
    RecordView& dolgozo = run.table("dolgozo");
    const std::string nev = dolgozo.text("nev");
    ad_kar(out, code + "0001B001A", hav00.text("adoszam"));
    ad_kar(out, code + "0001B002A", hav00.text("adoazon"));
    ad_kar(out, code + "0001B003A", hav.text("adoszam"));
    ad_kar(out, code + "0001B005A", xb::trim(dolgozo.text("titulus")));
    ad_kar(out, code + "0001B006A", xb::trim(vezetek(nev)));
    ad_kar(out, code + "0001B007A", xb::trim(kereszt(nev)));
}

using L = SheetWalk::Letter;
// The values are positional and follow the member order of SheetWalk, so a member added in the
// middle shifts every record. Sheets 9, 91 and 92 share hav09 and f_hab09; the row prefix ("0G",
// "0H", "0I") and the page test of each keep them apart. Sheet 12 judges a row by column e alone
// but exports a to g.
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

// The reference points into the constant table, so it may be kept for as long as the program runs.
const SheetWalk& sheetWalk(int sheet) {
    for (const SheetWalk& w : kWalks)
        if (w.sheet == sheet) return w;
    throw xb::Error("Nincs ilyen lap: " + std::to_string(sheet), "HAVXML");
}

void registerReturnFunctions() {
    // The name given here has to match the call in the filter text that writeSheet sets on hav08,
    // since the filter finds the function by name.
    xb::functions().add("lap_08_ki", [](xb::Args) { return Value(lap_08_ki()); }, 0, 0);
}

bool lap_08_ki() {
    // Reached from a stored filter text, which names the table by its alias.
    const int area = areas().areaOf("hav08");
    if (!area || !areas().table(area)) throw xb::Error("A tábla nincs megnyitva: hav08", "HAVXML");
    RecordView t(*areas().table(area));
    if (t->eof()) return true;
    const double hours = t.num("s523a") + t.num("s524a");
    // Characters 3 and 4 of alkmin, the start of the three-character part that the page header
    // writes as its second piece.
    const std::string kind = chars(t.text("alkmin"), 3, 2);
    // All three conditions must hold to drop a record. With s520a four blanks and kind "34", zero
    // hours give false, while 8 hours in s523a give true. The blanks are compared exactly, so a
    // trimmed s520a would not match.
    return !(t.text("s520a") == "    " && hours == 0 && (kind == "34" || kind == "41"));
}

namespace {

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

void hav_DB(XmlRun& run) {
    // One view of the tables serves all the counts, as the employee does not change between them.
    const PageTables tables = run.pages();
    for (int sheet : {4, 5, 6, 7, 11}) xb::setVar(countName(sheet), Value(DBszamu(tables, sheet, 0)));
    for (int sheet : {8, 9, 91, 10, 12}) xb::setVar(countName(sheet), Value(DBszamu(tables, sheet, 1)));
    // Has to follow both loops, because the second one sets had09 as well as had12. The count in
    // had091 stays as it was.
    if (xb::getVar("had12").num() > 0) xb::setVar("had09", Value(0));
}

// The checks run from cheap to strict: sheet code, flag row, empty row, caption, block, row
// number. Only a row that passes them has its entries resolved, so an unusable entry in a row left
// out raises no error. The order of the layout rows is kept and becomes the order of the cells in
// the file.
PreparedLayout prepareLayout(const SheetWalk& walk, const std::vector<LayoutRow>& rows, const xb::Table& sheet) {
    PreparedLayout p;
    for (const LayoutRow& r : rows) {
        if (*walk.rowsOf && !begins(r.lapok, walk.rowsOf)) continue;
        // The column letter is turned into an index, 'a' being 0 and 'c' 2, so the column strings
        // in kWalks may only name columns that adat holds.
        auto entry = [&](char col) { return xb::trim(r.adat[static_cast<size_t>(col - 'a')]); };
        PreparedLayout::Row row;
        row.lapok = r.lapok;
        row.blokk = r.blokk;
        // Taken out before the other checks and without cells: writeSheet writes this row from the
        // text field s402a, one character at a time.
        if (walk.letter == L::Own386d && xb::cp852::upper(entry('a')) == "S402A") {
            row.s402a = true;
            p.rows.push_back(std::move(row));
            continue;
        }
        bool any = false;
        for (const char* c = walk.emptyTest; *c; ++c) any = any || !entry(*c).empty();
        if (!any) continue;
        // Must come before the entries are resolved, as layoutCell turns an entry that is no cell
        // into an error that ends the export.
        if (isCaption(r)) continue;
        if (walk.blankBlockSkips && xb::trim(r.blokk).empty()) continue;
        // A text comparison, good for three-digit numbers. With "S614A" in a and "S615A" in c the
        // row stays, because one column reaching 615 is enough. An empty entry gives "", which
        // sorts below "615" and so cannot keep a row.
        if (walk.from615 && rowText(entry('a')) < "615" && rowText(entry('c')) < "615") continue;
        for (const char* c = walk.exported; *c; ++c) {
            std::string e = entry(*c);
            // "S583A" in column a is emptied and "S582A" is kept; the row's other columns are
            // untouched.
            if (walk.cutAAbove582 && *c == 'a' && rowText(e) > "582") e.clear();
            // A cell is added for an emptied or blank entry too, so that cells and letters keep
            // one element per exported column and writeSheet can use the same index for both.
            row.cells.push_back(returnxml::layoutCell(sheet, r, e, walk.layout));
            char letter = *c;
            // The letter comes from the entry instead of the column: "S350C" gives 'C' wherever it
            // stands. An entry shorter than five characters gives a blank.
            if (walk.letter == L::FifthOfEntry) letter = e.size() >= 5 ? e[4] : ' ';
            // This one entry stands in column a but is written under the letter of column d.
            if (walk.letter == L::Own386d && *c == 'a' && xb::cp852::upper(e) == "S386D") letter = 'd';
            row.letters.push_back(letter);
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

// Gives record numbers and not positions, so that the callers can pass over the pages again and
// again with goTo, whatever the table's order. The index in the result plus one is the page number
// in the identifiers.
std::vector<uint32_t> employeePages(XmlRun& run, const SheetWalk& walk, int count) {
    std::vector<uint32_t> pages;
    if (count <= 0) return pages;
    RecordView& hav = run.table("hav");
    const std::string adoszam = hav.text("adoszam"), honap = hav.text("honap");
    const std::string jelleg = run.wjelleg;
    OpenTable& t = run.table(walk.table);
    const PageTables tables = run.pages();
    bool (*test)(const PageTables&) = testOf(walk.sheet);
    t.select();
    // A missed seek needs no check of its own: the loop's tests for end of file and for the key
    // stop it before any page is taken.
    t->seek(Value(adoszam + honap), false);
    // Stops at the count, at the end of the table or at the first record of another employee or
    // month. The key test relies on the adoszam + honap order, which keeps his records of the
    // month together.
    while (!t->eof() && static_cast<int>(pages.size()) < count && t.text("adoszam") == adoszam &&
           t.text("honap") == honap) {
        if (test(tables) && begins(t.text("jelleg"), jelleg)) pages.push_back(t->recno());
        // The table is selected again before the skip, so the walk goes on from its own area
        // whatever the test left selected.
        t.select();
        t->skip(1);
    }
    return pages;
}

// A copy of the values, so it has to be built again when dolgozo moves to another employee.
EmitterFacts employeeFacts(XmlRun& run) {
    RecordView& dolgozo = run.table("dolgozo");
    EmitterFacts f;
    f.month = run.month();
    f.companyTartc2 = returnxml::companyTartc2(run);
    f.amin_ny = dolgozo.text("amin_ny");
    f.nyszerell = dolgozo.num("nyszerell");
    f.employeeTartc2 = dolgozo.text("tartc2");
    return f;
}

void fe90908M(XmlRun& run, XmlReturnOut& out, EmitterState& state) {
    // Comes first so that what the emitter kept for the employee before, such as an absence code,
    // does not carry into the new form.
    state.reset();
    RecordView& hav00 = run.table("hav00");
    RecordView& hav = run.table("hav");
    RecordView& dolgozo = run.table("dolgozo");
    xmlPersonFormHead(out, kForm2208M, returnxml::declarantOf(hav00), {personName(dolgozo), rtrim(hav.text("adoszam"))},
                      returnxml::periodOf(hav00));
}

// Every identifier lies under page 0001, and the lines go out in the order of the calls. Values
// come from the current records of hav00, hav and dolgozo; no table is moved.
void N90908M(XmlRun& run, XmlReturnOut& out) {
    RecordView& hav00 = run.table("hav00");
    RecordView& hav = run.table("hav");
    RecordView& d = run.table("dolgozo");
    const std::string adoazon = hav00.text("adoazon");
    const std::string nev = d.text("nev"), leany = d.text("leany"), anyja = d.text("anyjaneve");
    ad_kar(out, "0A0001C001A", hav00.text("adoszam"));
    if (filledTaxId(adoazon)) ad_kar(out, "0A0001C002A", adoazon);
    // The same two-blank test as in declarantOf: without a surname in hav00 the declarant goes by
    // the single name field.
    if (begins(hav00.text("vezeteknev"), "  ")) ad_kar(out, "0A0001C003A", hav00.text("nev"));
    ad_kar(out, "0A0001C004A", hav00.text("titulus"));
    ad_kar(out, "0A0001C005A", hav00.text("vezeteknev"));
    ad_kar(out, "0A0001C006A", hav00.text("utonev"));
    ad_kar(out, "0A0001C007A", hav.text("adoszam"));
    ad_kar(out, "0A0001C008A", d.text("szemszam").substr(0, 1));
    const std::string allampolg = d.text("allampolg");
    // Upper-casing comes first, so "magyar" and "Magyar" both give "HU". Another text gives its
    // first two characters as stored, "DE" staying "DE".
    ad_kar(out, "0A0001C009A", begins(xb::cp852::upper(allampolg), "MAGYAR") ? "HU" : allampolg.substr(0, 2));
    // The adoszam of hav00 is written here only when the employee's own is not filled.
    if (!filledTaxId(hav.text("adoszam"))) ad_kar(out, "0A0001C010A", hav00.text("adoszam"));
    ad_kar(out, "0A0001C011A", hav00.text("kozasz"));
    const std::string kulfold = d.text("kulfold");
    // The mark depends on the trimmed text, while the next line passes the field on as stored.
    if (!xb::trim(kulfold).empty()) ad_kar(out, "0A0001C012A", "X");
    ad_kar(out, "0A0001C014A", kulfold);
    ad_kar(out, "0A0001C017A", xb::trim(d.text("titulus")));
    ad_kar(out, "0A0001C018A", xb::trim(vezetek(nev)));
    ad_kar(out, "0A0001C019A", xb::trim(kereszt(nev)));
    ad_kar(out, "0A0001C023A", xb::trim(vezetek(leany)));
    ad_kar(out, "0A0001C024A", xb::trim(kereszt(leany)));
    ad_kar(out, "0A0001C025A", xb::trim(vezetek(anyja)));
    ad_kar(out, "0A0001C026A", xb::trim(kereszt(anyja)));
    ad_kar(out, "0A0001C027A", xb::trim(d.text("szulhely")));
    ad_dat(out, "0A0001C028A", d.date("szul_dat"));
    ad_kar(out, "0A0001D001A", d.text("taj"));
    ad_dat(out, "0A0001E001A", hav00.date("tol"));
    ad_dat(out, "0A0001E002A", hav00.date("ig"));
    ad_kar(out, "0A0001E003A", hav00.text("helyesbit"));
    const std::string tbj56 = d.text("tbj56");
    if (begins(tbj56, "1") || begins(tbj56, "2")) ad_kar(out, "0A0001E005A", "X");
    ad_kar(out, "0A0001F001A", d.text("tarsasz"));
    ad_kar(out, "0A0001F002A", xb::trim(d.text("tarsnev")));
}

namespace {

// The page headers of the sheets with a header on every page, pass by pass over the pages.
void pageHeaders(EmployeeXml& x, const SheetWalk& walk, const std::vector<uint32_t>& pages) {
    // Each pass finishes all pages before the next starts, so with two pages sheet 06 begins
    // 0D0001B001A, 0D0002B001A, 0D0001B002A. Joining passes would change the order of the lines.
    XmlReturnOut& out = x.out;
    RecordView& t = x.run.table(walk.table);
    RecordView& hav00 = x.run.table("hav00");
    RecordView& hav = x.run.table("hav");
    RecordView& dolgozo = x.run.table("dolgozo");
    const std::string nev = dolgozo.text("nev");
    const std::string code = walk.code;
    auto id = [&](size_t i, const char* suffix) { return code + nulfel(static_cast<double>(i + 1), 4) + suffix; };
    using Pass = std::function<void(size_t)>;
    // Moves the sheet table to the page before the pass runs, since the passes read the fields of
    // the current record.
    auto each = [&](const Pass& pass) {
        for (size_t i = 0; i < pages.size(); ++i) {
            t->goTo(pages[i]);
            pass(i);
        }
    };
    const Pass number = [&](size_t i) { ad_num(out, id(i, "B001A"), static_cast<double>(i + 1)); };
    const Pass employer = [&](size_t i) { ad_kar(out, id(i, "B002A"), hav00.text("adoszam")); };
    const Pass employee = [&](size_t i) { ad_kar(out, id(i, "B004A"), hav.text("adoszam")); };
    const Pass name = [&](size_t i) {
        ad_kar(out, id(i, "B006A"), xb::trim(dolgozo.text("titulus")));
        ad_kar(out, id(i, "B007A"), xb::trim(vezetek(nev)));
        ad_kar(out, id(i, "B008A"), xb::trim(kereszt(nev)));
    };
    const Pass dates = [&](size_t i) {
        ad_dat(out, id(i, "C001A"), t.date("biztol"));
        ad_dat(out, id(i, "C002A"), t.date("bizig"));
    };
    // The four parts of alkmin under C003A ... C006A (sheet 12: C001A ... C004A).
    auto alkmin = [&](size_t i, int first, const std::string& second) {
        const std::string a = t.text("alkmin");
        const char* s[] = {"C001A", "C002A", "C003A", "C004A", "C005A", "C006A"};
        ad_kar(out, id(i, s[first]), chars(a, 1, 2));
        ad_kar(out, id(i, s[first + 1]), second);
        ad_kar(out, id(i, s[first + 2]), chars(a, 6, 6));
        ad_kar(out, id(i, s[first + 3]), chars(a, 12, 3));
    };
    // Writes a letter in both cases; zero and negative amounts give "N".
    auto iOrN = [&](size_t i, const char* suffix, const char* field) {
        ad_kar(out, id(i, suffix), t.num(field) > 0 ? "I" : "N");
    };

    if (walk.sheet == 6) {
        for (const Pass& p : {number, employer, employee, name}) each(p);
        return;
    }
    // Has neither page number, tax numbers nor insurance dates, so its alkmin parts start at
    // C001A.
    if (walk.sheet == 12) {
        each(name);
        each([&](size_t i) { alkmin(i, 0, chars(t.text("alkmin"), 3, 3)); });
        return;
    }
    for (const Pass& p : {number, employer, employee, name, dates}) each(p);
    const bool tbmv = begins(dolgozo.text("tb_mv"), "I");
    switch (walk.sheet) {
        case 8: {
            each([&](size_t i) {
                const std::string a = t.text("alkmin");
                // With characters 3 to 5 "461" and tb_mv "I" the part becomes "120"; without the
                // "I" it stays "461".
                alkmin(i, 2, chars(a, 3, 2) == "46" && tbmv ? "120" : chars(a, 3, 3));
            });
            each([&](size_t i) { ad_kar(out, id(i, "C007A"), t.text("nembizt")); });
            each([&](size_t i) { ad_kar(out, id(i, "C008A"), chars(t.text("alhat"), 1, 1)); });
            const int month = x.facts.month;
            // Months 2 to 10 inclusive, and a property of the employee, so the mark goes on all
            // his sheet 08 pages or on none.
            const bool petrol = month >= 2 && month <= 10 && begins(x.facts.employeeTartc2, "I");
            each([&](size_t i) {
                if (petrol) ad_kar(out, id(i, "C00532A"), "X");
            });
            break;
        }
        case 9:
        case 92:
            each([&](size_t i) { alkmin(i, 2, chars(t.text("alkmin"), 3, 3)); });
            each([&](size_t i) { iOrN(i, "C007A", walk.sheet == 9 ? "s566c" : "s620c"); });
            break;
        case 91: {
            each([&](size_t i) { alkmin(i, 2, chars(t.text("alkmin"), 3, 3)); });
            // The handle is tested directly because kparam is optional here; run.table would raise
            // an error for a missing one.
            const bool office = x.run.kparam && *x.run.kparam && begins(x.run.kparam->text("tbkifh"), "I");
            each([&](size_t i) {
                if (office) ad_kar(out, id(i, "C007A"), "1");
            });
            each([&](size_t i) { iOrN(i, "C008A", "s604c"); });
            break;
        }
        case 10:
            // One pass writes all these fields, so here they come out page by page, unlike the
            // separate passes of sheet 08.
            each([&](size_t i) {
                alkmin(i, 2, chars(t.text("alkmin"), 3, 3));
                ad_kar(out, id(i, "C007A"), t.text("erthat"));
                ad_kar(out, id(i, "C008A"), t.text("tipus"));
                ad_kar(out, id(i, "C009A"), t.text("sportolo"));
            });
            break;
        case 11:
            each([&](size_t i) {
                alkmin(i, 2, chars(t.text("alkmin"), 3, 3));
                ad_kar(out, id(i, "C007A"), t.text("akjc"));
            });
            break;
    }
}

std::string dateKey(RecordView& t) { return t.date("tol").dtos(); }

}  // namespace

void writeSheet(EmployeeXml& x, int sheet, const PreparedLayout& layout) {
    const SheetWalk& walk = sheetWalk(sheet);
    RecordView& t = x.run.table(walk.table);
    // Set before the count and the page walk so that both meet the filtered table. A filter
    // already there is left alone, and the function is registered first because the filter text
    // calls it.
    if (sheet == 8 && t->filterText().empty()) {
        if (!xb::functions().find("lap_08_ki")) registerReturnFunctions();
        t->setFilter("lap_08_ki() = .T.");
    }
    const int count = DBszamu(x.run.pages(), walk.lap1, walk.lap2);
    xb::setVar(countName(sheet), Value(count));
    // The count variable is already set at this point, so it is right even for a sheet that writes
    // nothing.
    if (walk.gated && count <= 0) return;
    RecordView& dolgozo = x.run.table("dolgozo");
    const std::vector<uint32_t> pages = employeePages(x.run, walk, count);
    switch (sheet) {
        case 4:
            fixedHeader(x.run, x.out, "0B");
            if (begins(dolgozo.text("foglalk"), "I")) ad_kar(x.out, "0B0001C001A", "X");
            break;
        case 5: fixedHeader(x.run, x.out, "0C"); break;
        case 7:
            fixedHeader(x.run, x.out, "0E");
            if (begins(dolgozo.text("kulfoldi"), "I")) ad_kar(x.out, "0E0001C001A", "X");
            break;
        default: pageHeaders(x, walk, pages);
    }
    if (sheet == 8) {
        // Refilled from this employee's pages, so codes kept earlier cannot match his sheet 09
        // pages.
        x.absenceByTol.clear();
        for (uint32_t p : pages) {
            t->goTo(p);
            x.absenceByTol.emplace_back(dateKey(t), xb::trim(t.text("s526a")));
        }
    }
    const bool sheet09 = walk.sheet == 9 || walk.sheet == 91 || walk.sheet == 92;

    for (const PreparedLayout::Row& row : layout.rows) {
        if (row.s402a) {
            // The flags go under page 0001, so they are that page's: the first record of the
            // month may be of another kind, and a correction would carry the original's flags.
            if (pages.empty()) continue;
            t->goTo(pages.front());
            const std::string flags = t.text("s402a");
            // Character k goes under letter A + k: "X X" gives 0E0001E0402AA "X", 0E0001E0402BA "
            // " and 0E0001E0402CA "X". The length test keeps substr inside a shorter text.
            for (size_t k = 0; k < 7 && k < flags.size(); ++k)
                ad_kar(x.out, std::string("0E0001E0402") + static_cast<char>('A' + k) + "A", flags.substr(k, 1));
            continue;
        }
        for (size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c].empty()) continue;
            // The pages are the innermost loop, so a cell is written for all pages before the next
            // column or row begins.
            for (size_t i = 0; i < pages.size(); ++i) {
                t->goTo(pages[i]);
                const std::string ii = nulfel(static_cast<double>(i + 1), 4);
                if (!sheet09) {
                    // These sheets hand over the shared state itself, so whatever the emitter
                    // changes in it holds for the cells that follow.
                    m09_ki(x.out, x.state, x.facts, t.table(), row.lapok, row.blokk, row.letters[c], row.cells[c], ii);
                    continue;
                }
                // The page's absence code is that of his sheet 08 page of the same start,
                // else the last one written for him.
                EmitterState page = x.state;
                // Works on a copy of the state, so the code looked up for this page does not
                // become the last one written. The first entry with the same start wins when two
                // sheet 08 pages share it.
                const std::string key = dateKey(t);
                for (const auto& [tol, code] : x.absenceByTol)
                    if (tol == key) {
                        page.tavollet = code;
                        break;
                    }
                m09_ki(x.out, page, x.facts, t.table(), row.lapok, row.blokk, row.letters[c], row.cells[c], ii);
                // Only this value goes back to the shared state; the page's tavollet is dropped
                // with the copy.
                x.state.tavossz = page.tavossz;
            }
        }
    }
}

}  // namespace quorvel
