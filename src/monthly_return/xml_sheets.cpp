// The layout walk of the per-employee sheets and the employee's form head.
#include "src/monthly_return/xml_sheets.h"

#include <cstdlib>

#include "platform/dbf/workareas.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/pages.h"
#include "src/ui/prelude.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

using xb::Value;

xb::Table& tableOf(std::string_view alias) {
    const int area = areas().areaOf(alias);
    xb::Table* t = area ? areas().table(area) : nullptr;
    if (!t) throw xb::Error("A tábla nincs megnyitva: " + std::string(alias), "HAVXML");
    return *t;
}

std::string text(xb::Table& t, std::string_view field) {
    const Value v = t.get(field);
    return v.isChar() ? v.str() : std::string();
}

std::string rtrim(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

bool begins(std::string_view s, std::string_view with) {
    return s.size() >= with.size() && s.compare(0, with.size(), with) == 0;
}

// A tax identifier counts when it reads as a ten-digit number.
bool filledId(const std::string& s) { return std::atof(xb::trim(s).c_str()) > 1234567890; }

bool (*testOf(int sheet))() {
    switch (sheet) {
        case 4: return rec_04;
        case 5: return rec_05;
        case 6: return rec_06;
        default: return rec_07;
    }
}

// The employee's name: title, surname, given names.
std::string personName(xb::Table& dolgozo) {
    const std::string nev = text(dolgozo, "nev");
    const std::string title = xb::trim(text(dolgozo, "titulus"));
    return (title.empty() ? "" : title + " ") + xb::trim(vezetek(nev)) + " " + xb::trim(kereszt(nev));
}

// A company by its name; a private person by title, surname and given name.
std::string declarantName(xb::Table& hav00) {
    if (begins(text(hav00, "vezeteknev"), "  ")) return text(hav00, "nev");
    std::string ev = xb::trim(text(hav00, "titulus")) + " " + xb::trim(text(hav00, "vezeteknev")) + " " +
                     xb::trim(text(hav00, "utonev"));
    const size_t b = ev.find_first_not_of(' ');
    return b == std::string::npos ? "" : ev.substr(b);
}

// The header lines of sheets 04, 05 and 07 (page 0001), code "0B", "0C", "0E".
void fixedHeader(XmlReturnOut& out, const std::string& code) {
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

const SheetWalk kWalks[] = {
    {"hav04", "f_hab04", 4, 0, "0B", 6, 5, false, 6, SheetWalk::Letter::Own, false},
    {"hav05", "f_hab05", 5, 0, "0C", 2, 2, false, 2, SheetWalk::Letter::Own, false},
    {"hav06", "f_hab06", 6, 1, "", 5, 5, true, 3, SheetWalk::Letter::FifthOfEntry, true},
    {"hav07", "f_hab07", 7, 0, "", 5, 5, false, 5, SheetWalk::Letter::Own386d, true},
};

}  // namespace

const SheetWalk& sheetWalk(int sheet) {
    if (sheet < 4 || sheet > 7) throw xb::Error("Nincs ilyen lap: " + std::to_string(sheet), "HAVXML");
    return kWalks[sheet - 4];
}

PreparedLayout prepareLayout(const SheetWalk& walk, const std::vector<LayoutRow>& rows, const xb::Table& sheet) {
    PreparedLayout p;
    for (const LayoutRow& r : rows) {
        if (*walk.rowsOf && !begins(r.lapok, walk.rowsOf)) continue;
        std::string entry[7];
        for (int i = 0; i < walk.copied; ++i) entry[i] = r.adat[static_cast<size_t>(i)];
        if (walk.letter == SheetWalk::Letter::Own386d) entry[0] = xb::trim(entry[0]);
        PreparedLayout::Row row;
        row.lapok = r.lapok;
        row.blokk = r.blokk;
        if (walk.letter == SheetWalk::Letter::Own386d && xb::cp852::upper(xb::trim(entry[0])) == "S402A") {
            row.s402a = true;
            p.rows.push_back(std::move(row));
            continue;
        }
        bool any = false;
        for (int i = 0; i < walk.emptyTest; ++i) any = any || !xb::trim(entry[i]).empty();
        if (!any) continue;
        const std::string cmd = xb::cp852::upper(r.parancs);
        if (begins(cmd, "C") || begins(cmd, "K")) continue;
        if (walk.blankBlockSkips && begins(r.blokk, " ")) continue;
        if (walk.blankBlockSkips && r.blokk.empty()) continue;
        for (int i = 0; i < walk.exported; ++i) {
            const std::string e = xb::trim(entry[i]);
            try {
                row.cells.push_back(EmitterCell::resolve(sheet, e));
            } catch (const xb::Error&) {
                char ssz[32];
                std::snprintf(ssz, sizeof ssz, "%g", r.ssz);
                throw xb::Error(std::string("Hibás elrendezés tábla: ") + walk.layout + " (ssz " + ssz + ")", "HAVXML");
            }
            char letter = static_cast<char>('a' + i);
            if (walk.letter == SheetWalk::Letter::FifthOfEntry) letter = e.size() >= 5 ? e[4] : ' ';
            if (walk.letter == SheetWalk::Letter::Own386d && i == 0 && xb::cp852::upper(e) == "S386D") letter = 'd';
            row.letters.push_back(letter);
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

std::vector<uint32_t> employeePages(const SheetWalk& walk, int count) {
    std::vector<uint32_t> pages;
    if (count <= 0) return pages;
    xb::Table& hav = tableOf("hav");
    const std::string adoszam = text(hav, "adoszam"), honap = text(hav, "honap");
    const std::string jelleg = varText("wjelleg");
    xb::Table& t = tableOf(walk.table);
    bool (*test)() = testOf(walk.lap1);
    areas().select(walk.table);
    t.seek(Value(adoszam + honap), false);
    while (!t.eof() && static_cast<int>(pages.size()) < count && text(t, "adoszam") == adoszam &&
           text(t, "honap") == honap) {
        if (test() && begins(text(t, "jelleg"), jelleg)) pages.push_back(t.recno());
        areas().select(walk.table);
        t.skip(1);
    }
    return pages;
}

EmitterFacts employeeFacts() {
    xb::Table& dolgozo = tableOf("dolgozo");
    EmitterFacts f;
    f.month = std::atoi(xb::trim(varText("who")).c_str());
    if (const int a = areas().areaOf("kparam"); a && areas().table(a)) f.companyTartc2 = text(*areas().table(a), "tartc2");
    f.amin_ny = text(dolgozo, "amin_ny");
    const Value nysz = dolgozo.get("nyszerell");
    f.nyszerell = nysz.isNum() ? nysz.num() : 0;
    f.employeeTartc2 = text(dolgozo, "tartc2");
    return f;
}

void fe90908M(XmlReturnOut& out, EmitterState& state) {
    state.reset();
    xb::Table& hav00 = tableOf("hav00");
    xb::Table& hav = tableOf("hav");
    xb::Table& dolgozo = tableOf("dolgozo");
    const std::string adoazon = text(hav00, "adoazon");
    const Value tol = hav00.get("tol"), ig = hav00.get("ig");
    xmlPersonFormHead(out, kForm2208M,
                      {declarantName(hav00), rtrim(text(hav00, "adoszam")), filledId(adoazon) ? rtrim(adoazon) : ""},
                      {personName(dolgozo), rtrim(text(hav, "adoszam"))},
                      {tol.isDate() ? tol.date() : xb::Date(), ig.isDate() ? ig.date() : xb::Date()});
}

void N90908M(XmlReturnOut& out) {
    xb::Table& hav00 = tableOf("hav00");
    xb::Table& hav = tableOf("hav");
    xb::Table& d = tableOf("dolgozo");
    const std::string adoazon = text(hav00, "adoazon");
    const std::string nev = text(d, "nev"), leany = text(d, "leany"), anyja = text(d, "anyjaneve");
    ad_kar(out, "0A0001C001A", text(hav00, "adoszam"));
    if (filledId(adoazon)) ad_kar(out, "0A0001C002A", adoazon);
    if (begins(text(hav00, "vezeteknev"), "  ")) ad_kar(out, "0A0001C003A", text(hav00, "nev"));
    ad_kar(out, "0A0001C004A", text(hav00, "titulus"));
    ad_kar(out, "0A0001C005A", text(hav00, "vezeteknev"));
    ad_kar(out, "0A0001C006A", text(hav00, "utonev"));
    ad_kar(out, "0A0001C007A", text(hav, "adoszam"));
    ad_kar(out, "0A0001C008A", text(d, "szemszam").substr(0, 1));
    const std::string allampolg = text(d, "allampolg");
    ad_kar(out, "0A0001C009A", begins(xb::cp852::upper(allampolg), "MAGYAR") ? "HU" : allampolg.substr(0, 2));
    if (!filledId(text(hav, "adoszam"))) ad_kar(out, "0A0001C010A", text(hav00, "adoszam"));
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
    const Value szul = d.get("szul_dat");
    ad_dat(out, "0A0001C028A", szul.isDate() ? szul.date() : xb::Date());
    ad_kar(out, "0A0001D001A", text(d, "taj"));
    const Value tol = hav00.get("tol"), ig = hav00.get("ig");
    ad_dat(out, "0A0001E001A", tol.isDate() ? tol.date() : xb::Date());
    ad_dat(out, "0A0001E002A", ig.isDate() ? ig.date() : xb::Date());
    ad_kar(out, "0A0001E003A", text(hav00, "helyesbit"));
    const std::string tbj56 = text(d, "tbj56");
    if (begins(tbj56, "1") || begins(tbj56, "2")) ad_kar(out, "0A0001E005A", "X");
    ad_kar(out, "0A0001F001A", text(d, "tarsasz"));
    ad_kar(out, "0A0001F002A", xb::trim(text(d, "tarsnev")));
}

void writeSheet(EmployeeXml& x, int sheet, const PreparedLayout& layout) {
    const SheetWalk& walk = sheetWalk(sheet);
    const int count = DBszamu(walk.lap1, walk.lap2);
    if (walk.gated && count <= 0) return;
    xb::Table& dolgozo = tableOf("dolgozo");
    const std::string nev = text(dolgozo, "nev");
    switch (sheet) {
        case 4:
            fixedHeader(x.out, "0B");
            if (begins(text(dolgozo, "foglalk"), "I")) ad_kar(x.out, "0B0001C001A", "X");
            break;
        case 5: fixedHeader(x.out, "0C"); break;
        case 6: {
            xb::Table& hav00 = tableOf("hav00");
            xb::Table& hav = tableOf("hav");
            auto id = [](int i, const char* suffix) { return "0D" + nulfel(i, 4) + suffix; };
            for (int i = 1; i <= count; ++i) ad_num(x.out, id(i, "B001A"), i);
            for (int i = 1; i <= count; ++i) ad_kar(x.out, id(i, "B002A"), text(hav00, "adoszam"));
            for (int i = 1; i <= count; ++i) ad_kar(x.out, id(i, "B004A"), text(hav, "adoszam"));
            for (int i = 1; i <= count; ++i) {
                ad_kar(x.out, id(i, "B006A"), xb::trim(text(dolgozo, "titulus")));
                ad_kar(x.out, id(i, "B007A"), xb::trim(vezetek(nev)));
                ad_kar(x.out, id(i, "B008A"), xb::trim(kereszt(nev)));
            }
            break;
        }
        default:
            fixedHeader(x.out, "0E");
            if (begins(text(dolgozo, "kulfoldi"), "I")) ad_kar(x.out, "0E0001C001A", "X");
    }

    const std::vector<uint32_t> pages = employeePages(walk, count);
    xb::Table& t = tableOf(walk.table);
    for (const PreparedLayout::Row& row : layout.rows) {
        if (row.s402a) {
            // The flags of the employee's first record of the month, whatever its kind.
            xb::Table& hav = tableOf("hav");
            t.seek(Value(text(hav, "adoszam") + text(hav, "honap")), false);
            const std::string flags = t.eof() ? "" : text(t, "s402a");
            for (size_t k = 0; k < 7 && k < flags.size(); ++k)
                ad_kar(x.out, std::string("0E0001E0402") + static_cast<char>('A' + k) + "A", flags.substr(k, 1));
            continue;
        }
        for (size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c].empty()) continue;
            for (size_t i = 0; i < pages.size(); ++i) {
                t.goTo(pages[i]);
                m09_ki(x.out, x.state, x.facts, t, row.lapok, row.blokk, row.letters[c], row.cells[c],
                       nulfel(static_cast<double>(i + 1), 4));
            }
        }
    }
}

}  // namespace quorvel
