// The sheet entry form: the layouts read into memory, the placement tables of sheets 04 to
// 07, and the form that draws a layout and reads it screen page by screen page.
#include "src/monthly_return/sheets/sheet_form.h"

#include "src/monthly_return/sheets/sheets_08_12.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

using namespace placing;
using xb::Value;

constexpr const char* kSingle = "┌─┐│┘─└│";

FormSheet makeSheet04() {
    FormSheet s;
    s.layout = "f_hab04";
    s.heading = "a        b        c        d        e       f";
    s.headingCol = 27;
    s.captionCol = 1;
    s.labelCol = 1;
    s.entries = 6;
    s.breakAt = {3};
    const auto any = std::nullopt;
    s.placement = {
        {"IN", {cell(32, "!"), cell(36), any, any, any, any}},
        {"TXT", {cell(27, "9999999999"), cell(39), any, any, any, any}},
        {"OKA", {cell(32, "9"), any, any, any, any, any}},
        {"HOA", {cell(32, "99"), any, any, any, any, any}},
        {"HOB", {any, cell(36, "99"), any, any, any, any}},
        {"", {cell(27, k8), cell(36, k8), cell(45, k8), cell(54, k8), cell(63, "999999"), cell(70, "999999")}},
    };
    return s;
}

// Sheets 05 and 06 share their table; 06's last row has no picture in column a.
FormSheet makeSheet0506(int sheet) {
    FormSheet s = fiveColumns(sheet == 5 ? "f_hab05" : "f_hab06");
    s.top = 1;
    s.breakAt = {1};
    const auto any = std::nullopt;
    auto tail = [](std::optional<FormCell> c, std::optional<FormCell> d) {
        return std::array<std::optional<FormCell>, 3>{c, d, cell(66, k8)};
    };
    auto row = [&](const char* cmd, std::optional<FormCell> a, std::optional<FormCell> b,
                   std::array<std::optional<FormCell>, 3> cde) {
        return FormPlacement{cmd, {a, b, cde[0], cde[1], cde[2], any}};
    };
    const auto cd = tail(cell(40, k8), cell(45, k8));
    s.placement = {
        row("IN", cell(35, "!"), cell(39), cd),
        row("TXT", cell(30, "9999999999"), cell(46), cd),
        row("OKA", cell(35, "9"), cell(39, k8), cd),
        row("E1", cell(30), cell(54), cd),
        row("E2", cell(30), cell(40), cd),
        row("E3", cell(30), cell(50), tail(cell(65), cell(45, k8))),
        row("E4", cell(30), cell(40), tail(cell(50), cell(60))),
        row("", sheet == 5 ? cell(30, k8) : cell(30), cell(39, k8), cd),
    };
    return s;
}

FormSheet makeSheet07() {
    FormSheet s = fiveColumns("f_hab07");
    s.captionWidth = 70;
    const auto any = std::nullopt;
    s.placement = {
        {"XX1", {cell(30), cell(32), cell(54), cell(60), any, any}},
        {"XX2", {cell(30), cell(51), cell(64), any, any, any}},
        {"IN", {cell(35, "!"), cell(39), any, any, any, any}},
        {"XX", {cell(30, "!"), cell(39, "!"), cell(48, "!"), cell(57, "!"), cell(66, "!"), any}},
        {"OKA", {cell(35, "9"), any, any, any, any, any}},
        {"HOA", {cell(35, "99"), any, any, any, any, any}},
        {"HOB", {any, cell(39, "99"), any, any, any, any}},
        {"HOK", {cell(35, "99"), cell(39, "99"), cell(48, "99"), cell(57, "99"), cell(66, "99"), any}},
        {"ELM", {cell(35, "@R 9/9/9/9/9/9 999999"), any, any, any, any, any}},
        {"", {cell(30, k8), cell(39, k8), cell(48, k8), cell(57, k8), cell(66, k8), any}},
    };
    return s;
}

void drawFrame(const FormSheet& s) {
    xb::Screen& sc = scr();
    sc.clear(s.top, s.left, s.bottom, s.right);
    sc.box(s.top, s.left, s.bottom, s.right, kSingle);
    sc.say(s.top, 3, "-");
}

}  // namespace

std::string LayoutRow::text(std::string_view name) const {
    auto it = fields.find(xb::upper(name));
    return it != fields.end() && it->second.isChar() ? it->second.str() : std::string();
}

bool isCaption(const LayoutRow& r) {
    const std::string cmd = xb::cp852::upper(r.parancs);
    return !cmd.empty() && (cmd[0] == 'C' || cmd[0] == 'K');
}

void badLayoutRow(std::string_view layout, const LayoutRow& r, const char* routine) {
    char ssz[32];
    std::snprintf(ssz, sizeof ssz, "%g", r.ssz);
    throw xb::Error("Hibás elrendezés tábla: " + std::string(layout) + " (ssz " + ssz + ")", routine);
}

std::vector<LayoutRow> loadLayout(std::string_view table) {
    xb::WorkAreas& wa = areas();
    const int before = wa.selected();
    std::vector<LayoutRow> rows;
    {
        OpenTable t = openTable(table);
        if (!t) {
            wa.select(before);
            throw xb::Error("A nyomtatványkép nem nyitható meg: " + std::string(table), "ADHA");
        }
        t->clearFilter();
        // Record order: the table has no index attached, and the sort below is stable.
        for (t->goTop(); !t->eof(); t->skip(1)) {
            LayoutRow r;
            for (size_t i = 0; i < t->fields().size(); ++i)
                r.fields[xb::upper(t->fields()[i].name)] = t->get(static_cast<int>(i));
            const auto num = [&](const char* n) {
                auto it = r.fields.find(n);
                return it != r.fields.end() && it->second.isNum() ? it->second.num() : 0.0;
            };
            r.ssz = num("SSZ");
            r.parancs = r.text("PARANCS");
            r.text1 = r.text("TEXT1");
            r.sor = r.text("SOR");
            r.tx = r.text("TX");
            r.lapok = r.text("LAPOK");
            r.blokk = r.text("BLOKK");
            for (size_t c = 0; c < 7; ++c) r.adat[c] = xb::trim(r.text(std::string("ADAT_") + static_cast<char>('A' + c)));
            rows.push_back(std::move(r));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const LayoutRow& a, const LayoutRow& b) { return a.ssz < b.ssz; });
    wa.select(before);
    return rows;
}

const FormSheet& formSheet(int sheet) {
    static const FormSheet s04 = makeSheet04(), s05 = makeSheet0506(5), s06 = makeSheet0506(6),
                           s07 = makeSheet07(), s08 = makeForm08(), s09 = makeForm09(),
                           s10 = makeForm10(), s11 = makeForm11(), s12 = makeForm12(),
                           s01 = makeForm01(), s02 = makeForm02();
    switch (sheet) {
        case 1: return s01;
        case 2: return s02;
        case 10: return s10;
        case 11: return s11;
        case 12: return s12;
        case 8: return s08;
        case 9: return s09;
        case 4: return s04;
        case 5: return s05;
        case 6: return s06;
        case 7: return s07;
    }
    throw xb::Error("Ismeretlen lap: " + std::to_string(sheet), "ADHA");
}

std::optional<FormCell> placeCell(const FormSheet& sheet, std::string_view parancs, int column,
                                  std::string_view nameA) {
    const std::string cmd = xb::upper(parancs);
    for (const FormPlacement& p : sheet.placement) {
        if (p.test) {
            if (!p.test(cmd, nameA)) continue;
        } else if (cmd.compare(0, p.command.size(), p.command) != 0 || cmd.size() < p.command.size()) {
            continue;
        }
        if (p.cells[static_cast<size_t>(column)]) return p.cells[static_cast<size_t>(column)];
    }
    return std::nullopt;
}

bool endsPage(const FormSheet& sheet, std::string_view parancs) {
    const std::string cmd = xb::upper(parancs);
    for (int pos : sheet.breakAt)
        if (static_cast<int>(cmd.size()) >= pos && cmd[static_cast<size_t>(pos - 1)] == 'R') return true;
    return false;
}

int runSheetForm(const FormSheet& sheet) { return runSheetForm(sheet, loadLayout(sheet.layout)); }

int runSheetForm(const FormSheet& sheet, const std::vector<LayoutRow>& rows) {
    xb::Screen& sc = scr();
    xb::GetList list;
    if (sheet.hideDeletedFirst) xb::tableSettings().deletedHidden = true;
    drawFrame(sheet);
    int row = sheet.top;
    auto readPage = [&] {
        xb::read(list);
        list.clear();
    };
    for (const LayoutRow& r : rows) {
        const char kind = r.parancs.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(r.parancs[0])));
        if (kind == 'K') {
            sc.say(++row, sheet.headingCol, sheet.heading);
            continue;
        }
        if (kind == 'C') {
            sc.say(++row, sheet.captionCol, xb::left(r.text1, sheet.captionWidth));
            continue;
        }
        bool any = sheet.showEmptyLines;
        for (size_t c = 0; c < static_cast<size_t>(std::min(5, sheet.entries)); ++c) any = any || !r.adat[c].empty();
        if (!any) continue;
        sc.say(++row, sheet.labelCol, r.sor + r.tx);
        for (int c = 0; c < sheet.entries; ++c) {
            const std::string& name = r.adat[static_cast<size_t>(c)];
            if (name.empty()) continue;
            const std::string var = "w" + name;
            // A name without its working value is left out rather than ending the form.
            if (!xb::varExists(var)) continue;
            const std::optional<FormCell> place = placeCell(sheet, r.parancs, c, r.adat[0]);
            if (!place) continue;
            xb::Get& get = list.add(row, place->col, "M->" + var, place->picture);
            if (!place->allowed.empty())
                get.valid([var, allowed = place->allowed] {
                    const std::string v = xb::rtrim(xb::getVar(var).str());
                    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
                });
        }
        if (endsPage(sheet, r.parancs)) {
            readPage();
            drawFrame(sheet);
            row = sheet.top;
        }
    }
    readPage();
    return xb::keyboard().lastKey();
}

}  // namespace quorvel
