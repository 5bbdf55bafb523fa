// The layout-driven entry form: the layouts read into memory, and the form that draws a
// layout by its placement and reads it screen page by screen page.
#include "src/ui/layout_form.h"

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
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

constexpr const char* kSingle = "┌─┐│┘─└│";

void drawFrame(const FormSheet& s) {
    if (s.drawFrame) {
        s.drawFrame();
        return;
    }
    xb::Screen& sc = scr();
    if (!s.framed) {
        sc.clear(s.top + 1, s.left, s.bottom, s.right);
        return;
    }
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

std::optional<FormCell> placeCell(const FormSheet& sheet, std::string_view parancs, int column,
                                  std::string_view nameA, std::string_view name) {
    const std::string cmd = xb::upper(parancs);
    for (const FormPlacement& p : sheet.placement) {
        if (p.test) {
            if (!p.test(cmd, nameA)) continue;
        } else if (cmd.compare(0, p.command.size(), p.command) != 0 || cmd.size() < p.command.size()) {
            continue;
        }
        if (p.nameTest && !p.nameTest(name)) continue;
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
    if (sheet.leading) sheet.leading(list);
    int row = sheet.top;
    auto readPage = [&] {
        xb::read(list);
        list.clear();
    };
    for (const LayoutRow& r : rows) {
        char kind = r.parancs.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(r.parancs[0])));
        if (kind != ' ' && sheet.captionKinds.find(kind) == std::string::npos) kind = ' ';
        if ((kind == 'K' || kind == 'C') && sheet.drawCaption) {
            sheet.drawCaption(r, ++row);
            continue;
        }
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
        if (!any || (sheet.skip && sheet.skip(r))) continue;
        if (sheet.headings) row = sheet.headings(r, row);
        if (sheet.drawLabel)
            sheet.drawLabel(r, ++row);
        else
            sc.say(++row, sheet.labelCol, r.sor + r.tx);
        for (int c = 0; c < sheet.entries; ++c) {
            const std::string& name = r.adat[static_cast<size_t>(c)];
            if (name.empty()) continue;
            const std::string var = "w" + name;
            // A name without its working value is left out rather than ending the form.
            if (!xb::varExists(var)) continue;
            const std::optional<FormCell> place = placeCell(sheet, r.parancs, c, r.adat[0], name);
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
