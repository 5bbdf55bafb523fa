// The return check table (Bev_el): the month's social contribution tax of the payroll set
// beside the return cells that carry it, one row per personnel number, shown in BROWSE.
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/preparation/prepare.h"
#include "src/monthly_return/preparation/summary.h"
#include "src/monthly_return/return_run.h"
#include "src/ui/catalogue.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

using xb::Value;

// One pass: every record of the month adds its value into the employee's row.
void checkPass(xb::Table& bevel, xb::Table& source, const char* cell, double month) {
    Fields src(source), row(bevel);
    for (source.goTop(); !source.eof(); source.skip()) {
        if (source.deleted() || valOf(src.text("honap")) != month) continue;
        if (!bevel.seek(Value(src.text("torzsszam")))) {
            if (!bevel.appendBlank()) throw xb::Error("File foglalt ", "Bev_el");
            row.setText("torzsszam", src.text("torzsszam"));
            row.setText("nev", src.text("nev"));
        }
        // Added, not assigned: two payments of one month are both the employee's.
        row.add(cell, src.num(cell));
    }
}

// The catalogue's key of bevel's index for one step of the check, built into indexPath.
void indexFor(xb::Table& bevel, std::string_view operation, const std::string& indexPath) {
    const CatalogueIndex& ix = catalogueIndex("bevel", "x", operation);
    bevel.indexOn(ix.key, indexPath, ix.condition);
}

}  // namespace

void buildCheckTable(xb::Table& bevel, xb::Table& jar, xb::Table& hav07, xb::Table& hav11, const std::string& who,
                     const std::string& indexPath) {
    indexFor(bevel, "check_rows", indexPath);
    bevel.zap();
    const double month = valOf(who);
    checkPass(bevel, jar, "szochozado", month);
    // s386c is a cell of sheet 07.
    checkPass(bevel, hav07, "s386c", month);
    checkPass(bevel, hav11, "s678c", month);
    Fields row(bevel);
    for (bevel.goTop(); !bevel.eof(); bevel.skip()) {
        double xml = 0;
        for (const char* c : {"s386c", "s643c", "s644c", "s645c", "s665c", "s668c", "s678c", "s682c"}) xml += row.num(c);
        row.setNum("xml", xml);
    }
    bevel.flush();
    indexFor(bevel, "check_order", indexPath);
    bevel.goTop();
}

void Bev_el() {
    xb::Routine frame("BEV_EL");
    xb::declarePublic("who");
    xb::setVar("who", Value("  "));
    xb::Screen& s = scr();
    s.setCursor(1);
    s.clear(1, 5, 23, 75);
    s.box(1, 5, 23, 75, frames::SIMA.str());
    s.say(2, 6, "Havi bevallás ellenőrzáse:");
    {
        xb::GetList list;
        labelledField(list, 3, 6, "Hónap(1-12)  :", "who", "99").valid("val(who)>=1 .and. val(who)<=12");
        xb::read(list);
    }
    const std::string who = shared::who.str();
    const std::string dir = returnDirectory();
    // A company without its own bevel gets an empty one from the year's template.
    if (xb::os::findExisting(dir + "/bevel.dbf").empty()) {
        const std::string tmpl = xb::os::findExisting(xb::os::workingDirectory() + "/bevel.dbf");
        if (tmpl.empty()) throw xb::Error("Alapvető adatbázis hiánya:   bevel", "Bev_el");
        OpenTable t = openTemplate("bevel", {.reportBusy = ""});
        if (!t) return;
        t->copyStructure(xb::os::pathForWrite(dir + "/bevel.dbf"));
    }
    OpenOptions ex;
    ex.exclusive = true;
    ex.reportBusy = "";
    OpenTable bevel = openTable("bevel", ex);
    if (!bevel) return;
    OpenTable jar = openTable("jar", ex);
    if (!jar) return;
    // The payments as stored: the rows of the payroll pass come in that order.
    jar->setOrder(0);
    OpenTable hav07 = openTable("hav07", ex);
    if (!hav07) return;
    OpenTable hav11 = openTable("hav11", ex);
    if (!hav11) return;
    buildCheckTable(*bevel, *jar, *hav07, *hav11, who, xb::os::pathForWrite(dir + "/x.ntx"));
    bevel.select();
    xb::browse();
    // The tables stay open for the menu loop to close.
    bevel.release();
    jar.release();
    hav07.release();
    hav11.release();
}

}  // namespace quorvel
