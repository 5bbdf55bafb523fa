// The employer sheets' editors: the filter on the month and kind, the working values, the box
// and the edit cycle of the family's second variant over the one record.
#include "src/monthly_return/sheets/employer_sheets.h"

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/return_run.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/sheets/sheets_08_12.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

using namespace placing;
using xb::Value;

constexpr const char* kSingle = "┌─┐│┘─└│";

FormSheet employerForm(const char* layout) {
    FormSheet s = fiveColumns(layout);
    s.breakAt = {3};
    return s;
}

std::vector<std::string> fields01() {
    std::vector<std::string> v;
    // Rows 16 to 24 have no cells on this sheet. Row 13 and rows 29 to 31 have column a beside c,
    // the others c alone.
    for (int r : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 25, 26, 27, 28, 29, 30, 31})
        addCells(v, r, r == 13 || r >= 29 ? "ac" : "c");
    return v;
}

std::vector<std::string> fields02() {
    std::vector<std::string> v = {"bok", "kiskoz", "viszkod"};
    const auto de = [](int r) {
        for (int x : {74, 110, 123, 124, 135, 136, 153, 154, 155, 156, 157, 160, 161})
            if (x == r) return true;
        return false;
    };
    const std::pair<int, int> ranges[] = {{70, 74}, {100, 110}, {120, 124}, {135, 136}, {150, 161}, {170, 174}};
    for (auto [from, to] : ranges)
        for (int r = from; r <= to; ++r) {
            // Each row gets its own set of columns: 70 gives "c", 74 gives "cde", 170 gives "b"
            // and 174 gives "bc". A row in the de list that lies outside the ranges below would
            // have no effect.
            std::string columns = r >= 170 ? "b" : "";
            if (r < 170 || r == 174) columns += 'c';
            if (de(r)) columns += "de";
            addCells(v, r, columns);
        }
    return v;
}

using returns::begins;

// Edits the one record of the month and kind through working variables, each named "w" and the
// field's name. The table itself is written only after a yes at the end, so Esc or a no leaves it
// untouched.
void runEmployerSheet(int sheet, OpenTable& table) {
    const std::string num = "0" + std::to_string(sheet);
    const std::string alias = "hav" + num;
    xb::Routine frame("HAV_" + num);
    xb::Private own;
    xb::Table& t = *table;
    table.select();
    // The filter stays on the table after the editor; it holds the table it filters, which
    // outlives it.
    t.setFilter(
        [tt = RecordView(t)]() mutable {
            return valOf(tt.text("honap")) == valOf(shared::who.orEmpty()) && begins(tt.text("jelleg"), varText("wjelleg"));
        },
        "val(honap) = val(who) .and. jelleg = wjelleg");
    // With the filter set, this lands on the first record of the month and kind, or at the end of
    // the table when there is none; `found` below rests on that.
    t.goTop();
    const std::vector<std::string>& fields = employerSheetFields(sheet);
    // The empty values take their type and width from the table and are what the form shows when
    // no record exists yet. A field missing from the table raises an error here, before anything
    // is drawn.
    for (const std::string& f : fields) own.declare("w" + f, returns::emptyField(t, alias, f, "HAV_0N"));
    xb::Screen& sc = scr();
    sc.box(4, 2, 22, 77, kSingle);
    sc.say(4, 5, sheet == 1 ? "01 - Havi összesítés (01) " : "02 - Havi összesítés (02) ", colours::CIAN.str());
    sc.say(22, 14, "/Enter-Módositás/", colours::SARGAF.str());

    // The edit cycle.
    const FormSheet& form = formSheet(sheet);
    std::vector<LayoutRow> rows;
    // A missing layout ends the editor with a message before any value is loaded or asked for.
    try {
        rows = loadLayout(form.layout);
    } catch (const xb::Error&) {
        Uzenet("Hiányzik a lap leírása: " + form.layout);
        table.select();
        return;
    }
    // Kept from before the edit, because ADD_REC moves the table to a new record and the position
    // would no longer tell.
    const bool found = !t.eof();
    if (found)
        for (const std::string& f : fields) xb::setVar("w" + f, t.get(f));
    sc.setCursor(1);
    const std::string image = sc.save();
    sc.clear(3, 3, 21, 76);
    const int last = runSheetForm(form, rows);
    bool keep = false;
    if (last == xb::K_ESC) {
        xb::keyboard().setKey(xb::K_DOWN, {});
    } else {
        keep = returns::askYes("          O.k. ?     ");
    }
    sc.restore(image);
    // Selected again after the form, since ADD_REC() is given no table and has to add to this one.
    table.select();
    if (!keep) return;
    // A month and kind never summed has no record yet: the confirmed values get their own,
    // rather than going to the end of the table.
    if (!found) {
        if (!ADD_REC()) {
            Uzenet("A lap nem vehető fel!");
            return;
        }
        // These two values bring the new record under the filter, so the next call finds it
        // instead of adding another.
        t.put("honap", shared::who.value());
        t.put("jelleg", xb::getVar("wjelleg"));
    }
    // Writes to the record found at the start or to the one just added. Only the fields listed for
    // the sheet are touched.
    for (const std::string& f : fields) t.put(f, xb::getVar("w" + f));
    t.commit();
}

}  // namespace

FormSheet makeForm01() {
    FormSheet s = employerForm("f_hab01");
    s.entries = 3;
    s.placement = {
        when(0, namesCell, cell(40, "999999")),
        only(0, "", cell(35, kAlkmin)),
        only(1, "", cell(44, "99999999")),
        only(2, "", cell(50, "99999999")),
    };
    return s;
}

FormSheet makeForm02() {
    FormSheet s = employerForm("f_hab02");
    // The placements below are numbered from 0 to 4, one for each of these entries, so the two
    // have to change together.
    s.entries = 5;
    s.showEmptyLines = true;
    s.hideDeletedFirst = true;
    s.placement = {
        when(0, namesCell, cell(40, "999999")),
        only(0, "", cell(35, "!")),
        only(1, "", cell(40, "999999999")),
        only(2, "", cell(50, "9999999999")),
        only(3, "", cell(61, "9999999")),
        only(4, "", cell(70, "99")),
    };
    return s;
}

const std::vector<std::string>& employerSheetFields(int sheet) {
    // Built once, at the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const std::vector<std::string> f01 = fields01(), f02 = fields02();
    if (sheet == 1) return f01;
    if (sheet == 2) return f02;
    throw xb::Error("Ismeretlen lap: " + std::to_string(sheet), "HAV_0N");
}

void hav_01(OpenTable& hav01) { runEmployerSheet(1, hav01); }
void hav_02(OpenTable& hav02) { runEmployerSheet(2, hav02); }

}  // namespace quorvel
