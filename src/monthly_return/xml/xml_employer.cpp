// The employer form 2208A writers.
#include "src/monthly_return/xml/xml_employer.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/text.h"
#include "src/monthly_return/return_util.h"
#include "src/ui/dates.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

using xb::Value;

using xb::rtrim;

using returns::begins;

// An empty date is handed on as eight blanks instead of being formatted.
std::string digits(xb::Date d) { return d.empty() ? std::string(8, ' ') : eeeehhnn(d); }

// A blank or non-numeric sor counts as 0, so it never ends a walk, though it is passed over while
// the start of a sheet 02 range is being sought.
int sorOf(const LayoutRow& r) { return std::atoi(xb::trim(r.sor).c_str()); }

// The sheet record of the month and kind; the end-of-file record when there is none.
xb::Table& onMonth(XmlRun& run, const char* table) {
    // The key is the month followed directly by the kind, "03" and "H" making "03H". The table
    // stays on the record found, which is where m09_ki then reads.
    xb::Table& t = run.table(table).table();
    t.seek(Value(run.who + run.wjelleg), false);
    return t;
}

// Column letters are lower case and count from 'a', so 'c' reads the third entry.
std::string entry(const LayoutRow& r, char col) { return xb::trim(r.adat[static_cast<size_t>(col - 'a')]); }

// The entries the sheet 01 walk hands to the emitter, in order, as fn(row, column, name): the
// rows up to 22, captions left out. An empty name (column c for a filled d) writes nothing.
template <class Fn>
void sheet01Cells(const std::vector<LayoutRow>& layout, Fn&& fn) {
    for (const LayoutRow& r : layout) {
        // The walk stops here rather than skipping, so the layout must be in ascending sor order;
        // a low row placed after a higher one would be lost.
        if (sorOf(r) > 22) break;
        const std::string a = entry(r, 'a'), b = entry(r, 'b'), c = entry(r, 'c'), d = entry(r, 'd');
        if (a.empty() && b.empty() && c.empty() && d.empty()) continue;
        if (isCaption(r)) continue;
        const std::pair<char, std::string> cols[] = {{'a', a}, {'b', b}, {'c', c}, {'d', d}};
        for (const auto& [col, name] : cols)
            if (!name.empty()) fn(r, col, name);
    }
}

// The same for pass 1, 2 or 3 of sheet 02: the rows after 45 up to 96 (column b unused), after
// 96 up to 143 (likewise), after 149 up to 179 (every column).
template <class Fn>
void sheet02Cells(const std::vector<LayoutRow>& layout, int pass, Fn&& fn) {
    // The pass number starts at 1 and indexes both limits: pass 2 covers rows 97 to 143. Rows 144
    // to 149 belong to no pass.
    static constexpr int kAfter[] = {45, 96, 149}, kUpTo[] = {96, 143, 179};
    const int after = kAfter[pass - 1], upTo = kUpTo[pass - 1];
    size_t i = 0;
    while (i < layout.size() && sorOf(layout[i]) <= after) ++i;
    for (; i < layout.size() && sorOf(layout[i]) <= upTo; ++i) {
        const LayoutRow& r = layout[i];
        const std::string a = entry(r, 'a'), b = pass == 3 ? entry(r, 'b') : std::string(), c = entry(r, 'c'),
                          d = entry(r, 'd'), e = entry(r, 'e');
        // In passes 1 and 2 a name in column a does not carry a row by itself: the row is skipped
        // unless c, d or e is filled too, and then a is handed over with them.
        if (c.empty() && d.empty() && e.empty() && (pass != 3 || (a.empty() && b.empty()))) continue;
        if (isCaption(r)) continue;
        const std::pair<char, std::string> cols[] = {{'a', a}, {'b', b}, {'c', c}, {'d', d}, {'e', e}};
        for (const auto& [col, name] : cols)
            if (!name.empty()) fn(r, col, name);
    }
}

}  // namespace

// hav00 is not positioned here or in N90908A, so it must already stand on the header record.
void fe90908(XmlRun& run, XmlReturnOut& out) {
    RecordView& hav00 = run.table("hav00");
    xmlFirstFormHead(out, kForm2208A, returnxml::declarantOf(hav00), returnxml::periodOf(hav00));
}

void N90908A(XmlRun& run, XmlReturnOut& out) {
    RecordView& h = run.table("hav00");
    auto field = [&](const char* id, const char* name) { ad_kar(out, id, h.text(name)); };
    field("0A0001C001A", "barkod");
    field("0A0001C002A", "adoszam");
    field("0A0001C003A", "jogelod");
    // The tax identifier line appears only when the field is really filled, the same test the
    // sheet heads below use.
    if (filledTaxId(h.text("adoazon"))) field("0A0001C004A", "adoazon");
    field("0A0001C007A", "csaladi");
    field("0A0001C008A", "titulus");
    field("0A0001C009A", "vezeteknev");
    field("0A0001C010A", "utonev");
    // The company name goes out only when the surname is blank at its start. The test is needed
    // because refresh can fill nev for a private person as well.
    if (begins(h.text("vezeteknev"), "  ")) field("0A0001C014A", "nev");
    if (h.text("kulf_orsz").substr(0, 3) != "   ") ad_kar(out, "0A0001C015A", "X");
    field("0A0001C016A", "kulf_orsz");
    field("0A0001C017A", "irsz");
    field("0A0001C018A", "varos");
    field("0A0001C019A", "kozter");
    field("0A0001C020A", "jelleg");
    field("0A0001C021A", "hsz");
    field("0A0001C022A", "epul");
    field("0A0001C023A", "lep");
    field("0A0001C024A", "em");
    field("0A0001C025A", "ajto");
    field("0A0001C026A", "ugynev");
    // Undoes the split made by putTelephone: with a first field eight wide, "0612345678" is stored
    // as "06123456" and "78" and is joined again here. Trimming the first part keeps its padding
    // out of the number.
    ad_kar(out, "0A0001C027A", rtrim(h.text("ugytel1")) + rtrim(h.text("ugytel2")));
    ad_kar(out, "0A0001C028A", digits(h.date("tol")));
    ad_kar(out, "0A0001C029A", digits(h.date("ig")));
    field("0A0001C030A", "bevjel");
    field("0A0001C031A", "bevtip");
    field("0A0001C032A", "bevfaj");
    // db already includes the pensioners counted in db2: ten others and two pensioners give 12 and
    // 2.
    ad_num(out, "0A0001C033A", h.num("db"));
    ad_num(out, "0A0001C034A", h.num("db2"));
    field("0A0001C035A", "kiva");
    field("0A0001C036A", "kormhiv");
    field("0A0001C037A", "makbev");
    field("0A0001C039A", "tbj56");
    field("0A0001C038A", "ajbev");
    field("0A0001C040A", "csakefo");
    const int m = run.month();
    const std::string t2 = returnxml::companyTartc2(run);
    // The company's flag is the second character, tested for length first; the mark is limited to
    // months 2 to 10, a longer span than the 2 to 6 of the sheet 07 zero rule.
    if (m >= 2 && m <= 10 && t2.size() > 1 && t2[1] == 'I') ad_kar(out, "0A0001C00508A", "X");
}

void N9090801(XmlRun& run, XmlReturnOut& out, EmitterState& state, const std::vector<LayoutRow>& layout) {
    RecordView& hav00 = run.table("hav00");
    xb::Table& t = onMonth(run, "hav01");
    ad_kar(out, "0B0001B001A", hav00.text("adoszam"));
    if (filledTaxId(hav00.text("adoazon"))) ad_kar(out, "0B0001B002A", hav00.text("adoazon"));
    const EmitterFacts facts;  // no rule of sheet 01 reads the employee
    // The sheet code and block come from each layout row, while the page is fixed at "0001", this
    // sheet having one record per month and kind.
    sheet01Cells(layout, [&](const LayoutRow& r, char col, const std::string& name) {
        m09_ki(out, state, facts, t, r.lapok, r.blokk, col, returnxml::layoutCell(t, r, name, "f_hab01"), "0001");
    });
}

void N909080103(XmlRun& run, XmlReturnOut& out) {
    RecordView& hav00 = run.table("hav00");
    RecordView& req = run.table("hav0103");
    const std::string adoazon = hav00.text("adoazon");
    req->goTop();
    // Each turn is one page of up to three persons, and the page heading is written only while a
    // record is left: four records give a full page and a second with one row, an empty table
    // gives none.
    for (int lap = 1; !req->eof(); ++lap) {
        const std::string page = nulfel(lap, 4);
        ad_kar(out, "0D" + page + "B001A", std::to_string(lap));
        ad_kar(out, "0D" + page + "B002A", hav00.text("adoszam"));
        if (filledTaxId(adoazon)) ad_kar(out, "0C" + page + "B003A", adoazon);
        // Both loops move the same record pointer, so the end must be tested for each row too;
        // otherwise a part-filled last page would go on with rows for the end-of-file record.
        for (char row = '0'; row <= '2' && !req->eof(); ++row, req->skip(1)) {
            const std::string base = "0D" + page + "C005" + row;
            // The identifiers as they stand; the names and the rest without blanks at either end.
            auto put = [&](char col, const std::string& v) { ad_kar(out, base + col + "A", xb::alltrim(v)); };
            const std::string nev = req.text("nev"), szul = req.text("szulnev"), anyja = req.text("anyjaneve");
            ad_kar(out, base + "AA", req.text("adoazon"));
            ad_kar(out, base + "BA", req.text("taj"));
            put('C', req.text("titulus"));
            put('D', vezetek(nev));
            put('E', kereszt(nev));
            put('F', vezetek(szul));
            put('G', kereszt(szul));
            put('H', vezetek(anyja));
            put('I', kereszt(anyja));
            put('J', req.text("szulhely"));
            ad_dat(out, base + "KA", req.date("szul_dat"));
            ad_dat(out, base + "LA", req.date("kedvkezd"));
            put('M', req.text("minoseg"));
            put('N', req.text("kerelem"));
        }
    }
}

// Pass 1 comes first, then the heading lines of the next sheet code, then passes 2 and 3, so the
// order of these calls is the order of the lines in the file.
void N9090802(XmlRun& run, XmlReturnOut& out, EmitterState& state, const std::vector<LayoutRow>& layout) {
    RecordView& hav00 = run.table("hav00");
    xb::Table& t = onMonth(run, "hav02");
    auto pass = [&](int n) {
        sheet02Cells(layout, n, [&](const LayoutRow& r, char col, const std::string& name) {
            const EmitterCell cell = returnxml::layoutCell(t, r, name, "f_hab02");
            if (col == 'e' && n == 1) {
                const Value v = t.get(cell.name());
                // In pass 1 column e goes out only for a number other than 0, so its zero rule is
                // never consulted and text or a date there is left out.
                if (!(v.isNum() && v.num() != 0)) return;
            }
            // Built afresh for each cell because koronov belongs to the layout row; a flag from
            // one row must not decide the zeros of the next.
            EmitterFacts facts;
            facts.koronov = r.text("KORONOV");
            m09_ki(out, state, facts, t, r.lapok, r.blokk, col, cell, "0001");
        });
    };
    pass(1);
    ad_kar(out, "0F0001B001A", hav00.text("adoszam"));
    if (filledTaxId(hav00.text("adoazon"))) ad_kar(out, "0F0001B002A", hav00.text("adoazon"));
    // Puts hav02 back on the month's record, as m09_ki reads whichever record the table stands on.
    onMonth(run, "hav02");
    pass(2);
    pass(3);
}

// Walks the same cells as the writers and discards the results: the purpose is the error raised
// for a name its table lacks, found without writing a line. Sharing the two walk templates keeps
// the check and the output on the same rows and columns.
void checkEmployerLayouts(XmlRun& run, const std::vector<LayoutRow>& hab01, const std::vector<LayoutRow>& hab02) {
    xb::Table& t1 = run.table("hav01").table();
    sheet01Cells(hab01, [&](const LayoutRow& r, char, const std::string& name) {
        returnxml::layoutCell(t1, r, name, "f_hab01");
    });
    xb::Table& t2 = run.table("hav02").table();
    for (int n = 1; n <= 3; ++n)
        sheet02Cells(hab02, n, [&](const LayoutRow& r, char, const std::string& name) {
            returnxml::layoutCell(t2, r, name, "f_hab02");
        });
}

}  // namespace quorvel
