// The return's employee browser, the sheet chooser with the header edit, and the removal
// of an employee with all his pages.
#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/menus.h"
#include "platform/entry/read.h"
#include "platform/entry/settings.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/return_run.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/sheets/pages.h"
#include "src/monthly_return/sheets/return_browser.h"
#include "src/monthly_return/sheets/sheet_editor.h"
#include "src/ui/background.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

using xb::Value;

constexpr const char* kSingle = "┌─┐│┘─└│";

const std::array<const char*, 9> kSheets = {"hav04", "hav05", "hav06", "hav07", "hav08",
                                            "hav09", "hav10", "hav11", "hav12"};

using returns::askYes;
using returns::begins;

// The view of hav: the month by value and the kind as the variables hold them now.
bool inHavView(RecordView& hav) {
    // The month matches by number, so "4" and "04" are one month. The kind is compared only over
    // the length of wjelleg: a longer field still matches, and an empty wjelleg would let every
    // kind in.
    return valOf(hav.text("honap")) == valOf(shared::who.orEmpty()) && begins(hav.text("jelleg"), varText("wjelleg"));
}

bool onVisibleHav(OpenTable& hav) {
    // The order matters: past the last record there is nothing to test, so the end of the table is
    // ruled out before the deletion mark and the view are looked at.
    if (hav->eof()) return false;
    if (xb::tableSettings().deletedHidden && hav->deleted()) return false;
    return inHavView(hav);
}

// The ten line characters after the text redraw the frame over what is left of a longer search
// shown before.
void showSearch() { scr().say(22, 4, varText("kul") + xb::replicate("─", 10)); }

// ---- the chooser ---------------------------------------------------------------------------

struct ChooserLine {
    int row;
    const char* text;
    const char* table;
    int sheet, second;
    // The name of the private variable in which modrecha keeps this line's page count.
    const char* count;
    void (*editor)(ReturnSheetTables&);
};

// The position in this list is the menu choice less one, so the prompts and the editors stay
// matched only while they come from the same entry. The first character of each text is drawn
// again on its own over the prompt. A new line needs a free row inside the box, which ends at row
// 21.
const std::array<ChooserLine, 10> kLines = {{
    {8, "4 -> 04   Jövedelmek              ", "hav04", 4, 0, "had04", hav_04},
    {9, "5 -> 05   SZJA elszámolás         ", "hav05", 5, 0, "had05", hav_05},
    {10, "6 -> 06   Hozzátartozók           ", "hav06", 6, 0, "had06", hav_06},
    {11, "7 -> 07   Külön adózók,SZHA,Egyéb ", "hav07", 7, 0, "had07", hav_07},
    {12, "8 -> 08   Jogviszony adatai       ", "hav08", 8, 1, "had08", hav_08},
    {13, "9 -> 09   Járulékok               ", "hav09", 9, 1, "had09", hav_09},
    {14, "A -> 09-01Ellátások               ", "hav09", 91, 1, "had091", hav_091},
    {15, "B -> 10   EKHO                    ", "hav10", 10, 1, "had10", hav_10},
    {16, "C -> 11   SZHA kedv.              ", "hav11", 11, 0, "had11", hav_11},
    {17, "D -> 12   Egyszerűsitett foglalk. ", "hav12", 12, 1, "had12", hav_12},
}};

}  // namespace

// Copies the current record into the working variables that tormoha edits and rekmoha writes back.
// wjelleg is also what inHavView compares with, so loading or editing it here moves the browser's
// view along with it.
void beolvha(OpenTable& hav) {
    xb::Table& t = *hav;
    xb::setVar("wnev", t.get("nev"));
    xb::setVar("wadoszam", t.get("adoszam"));
    xb::setVar("wjelleg", t.get("jelleg"));
    xb::setVar("wtol", t.get("tol"));
    xb::setVar("wig", t.get("ig"));
}

// Edits only the working variables; no table is touched. The name and the tax identifier are shown
// without being editable. The function returns nothing, so the caller has to look at lastKey()
// straight afterwards to learn whether the entry ended with Esc.
void tormoha() {
    xb::Screen& sc = scr();
    sc.say(5, 5, varText("wnev"));
    sc.say(5, 40, varText("wadoszam"));
    xb::GetList list;
    sc.say(6, 5, "Jelleg: ");
    list.add(6, 14, "M->wjelleg", "!!");
    sc.say(7, 5, "Tól   : ");
    list.add(7, 14, "M->wtol");
    sc.say(8, 5, "Ig    : ");
    list.add(8, 14, "M->wig");
    xb::read(list);
}

// Writes to whatever record hav stands on, so nothing may move it between beolvha and this call.
// Only the three editable values go back; the name and the tax identifier stay as they were.
void rekmoha(OpenTable& hav) {
    xb::Table& t = *hav;
    t.put("jelleg", xb::getVar("wjelleg"));
    t.put("tol", xb::getVar("wtol"));
    t.put("ig", xb::getVar("wig"));
    t.commit();
}

// Two steps on the employee hav stands on: first the header is edited and, after a yes, written
// back; then the chooser opens one sheet editor after another until Esc. Declining the header does
// not end the routine: the record keeps its old values and the chooser still comes up.
void modrecha(ReturnSheetTables& tables) {
    xb::Routine frame("MODRECHA");
    xb::Private own;
    xb::Screen& sc = scr();
    beolvha(tables.hav);
    sc.setCursor(1);
    const std::string smen = sc.save();
    sc.clear(5, 3, 21, 76);
    tormoha();
    // This second image holds the header form. Each pass of the loop restores it to wipe off what
    // an editor drew, while smen holds the browser's screen and is put back only at the end.
    const std::string lapnez = sc.save();
    bool ok = false;
    if (xb::keyboard().lastKey() == xb::K_ESC) {
        xb::keyboard().setKey(xb::K_DOWN, {});
    } else {
        ok = askYes("          O.k. ?     ");
    }
    own.declare("wok", Value(ok ? "I" : "N"));
    if (ok) {
        tables.hav.select();
        rekmoha(tables.hav);
    }
    int menusor = 1;
    own.declare("menusor", Value(1));
    // Declared before the loop as privates of this routine, so that the setVar below fills these
    // and not variables further up, and the editors called from here can read them by name.
    for (const ChooserLine& l : kLines) own.declare(l.count, Value(0));
    for (;;) {
        sc.restore(lapnez);
        sc.box(5, 20, 21, 57, kSingle);
        sc.box(7, 21, 7, 56, kSingle);
        sc.say(6, 21, "     Kód  Nyomtatvány             Db");
        xb::PromptMenu menu;
        for (const ChooserLine& l : kLines) menu.prompt(l.row, 21, l.text);
        for (const ChooserLine& l : kLines) sc.say(l.row, 21, std::string(1, l.text[0]));
        // The pages are counted afresh on every pass, so that pages added or removed in an editor
        // show in the menu when it comes back.
        for (const ChooserLine& l : kLines) {
            tables.sheet(l.table).select();
            const int n = DBszamu(tables.pages(), l.sheet, l.second);
            xb::setVar(l.count, Value(n));
            sc.say(l.row, 55, xb::transform(Value(n), "99"));
        }
        // The last choice is handed back in, so the bar returns to the line just worked on instead
        // of the first one.
        menusor = menu.menuTo(menusor);
        if (menusor == 0 || xb::keyboard().lastKey() == xb::K_ESC) break;
        xb::setVar("menusor", Value(menusor));
        // The menu counts from 1 and the array from 0: choice 7 runs kLines[6], the "A" line with
        // hav_091. A choice of 0 has already left the loop above, so the index cannot go below
        // zero.
        kLines[static_cast<size_t>(menusor - 1)].editor(tables);
        // This acts on whichever table the editor left selected. An editor that returned with hav
        // selected would cost the browser its month and kind filter.
        xb::Table& t = areas().current();
        t.clearFilter();
        t.goTop();
    }
    sc.restore(smen);
    // The counting loop leaves a sheet table selected, so hav is made current again for the
    // browser that goes on after this.
    tables.hav.select();
}

// Deletes the pages first and the employee's own record last, committing each table on the way. If
// it stops half way, the employee is still in the browser and the removal can be repeated; the
// other order would leave pages belonging to nobody in view. hav must stay on the employee
// throughout, because its values are read again for every page.
void del_ha2(ReturnSheetTables& tables) {
    OpenTable& hav = tables.hav;
    for (OpenTable& page : tables.sheets) {
        page.select();
        xb::Table& t = *page;
        for (t.goTop(); !t.eof(); t.skip(1)) {
            // All three have to agree, so the same person's pages for another month or another
            // kind stay. The month is compared by number, while the kind has to be equal in full,
            // unlike the prefix test of the view.
            if (page.text("adoszam") == hav.text("adoszam") && valOf(page.text("honap")) == valOf(shared::who.orEmpty()) &&
                page.text("jelleg") == hav.text("jelleg")) {
                t.deleteRecord();
            }
        }
        t.commit();
    }
    hav.select();
    hav->deleteRecord();
    hav->commit();
}

// Removes the record hav stands on and checks nothing about it; onEmployee has made sure before
// the call that it is an employee in view. The screen is put back before the deletion, and hav is
// selected again whatever the answer.
void torrecha(ReturnSheetTables& tables) {
    xb::Screen& sc = scr();
    sc.setCursor(1);
    const std::string smen = sc.save();
    sc.clear(5, 3, 21, 76);
    const bool yes = askYes(" Törölhetem    ?     ");
    sc.restore(smen);
    if (yes) {
        tables.hav.select();
        del_ha2(tables);
    }
    tables.hav.select();
}

// The employee is chosen through the single entry field and its two checks, named as text. The
// values copied further down come from the record dolgozo stands on after the read, not from the
// text in dg1, so those checks have to leave dolgozo on the chosen person.
void ujrecha(ReturnSheetTables& tables) {
    xb::Routine frame("UJRECHA");
    xb::Private own;
    xb::Screen& sc = scr();
    const std::string ujhav = sc.save();
    sc.clear(6, 10, 12, 70);
    sc.box(6, 10, 12, 70, kSingle);
    own.declare("dg1", Value(xb::space(11)));
    own.declare("wtorzs", Value(xb::space(11)));
    sc.say(7, 11, "Új tétel beszúrása");
    sc.say(9, 11, "Dolgozó(v):");
    xb::GetList list;
    list.add(9, 23, "M->dg1", "@K").when("dghlaa()").valid("dgvan1()");
    xb::read(list);
    bool ok = false;
    if (xb::keyboard().lastKey() == xb::K_ESC) {
        xb::keyboard().setKey(xb::K_DOWN, {});
    } else {
        ok = askYes(" Új tétel felvitel ?     ");
    }
    own.declare("wok", Value(ok ? "I" : "N"));
    list.clear();
    if (ok) {
        OpenTable& d = tables.dolgozo;
        OpenTable& view = tables.hav;
        xb::Table& hav = *view;
        // ADD_REC() below is given no table, so hav has to be the selected one before it is
        // called.
        view.select();
        // One form per tax identifier, month and kind: a second record would put two forms
        // of one person into the return.
        bool twin = false;
        // The search for a twin walks through the whole table; going back to this record number
        // keeps the browser on its row when the new item is refused.
        const uint32_t keep = hav.recno();
        const std::string adoszam = d.text("adoszam");
        for (hav.goTop(); !hav.eof() && !twin; hav.skip(1))
            twin = xb::rtrim(view.text("adoszam")) == xb::rtrim(adoszam) && inHavView(view);
        hav.goTo(keep);
        if (twin) {
            Uzenet("A dolgozó már szerepel a bevallásban!");
        } else if (!ADD_REC()) {
            Uzenet("Az új tétel nem vehető fel!");
        } else {
            view.set("torzsszam", d.value("torzsszam"));
            view.set("nev", d.value("nev"));
            view.set("adoszam", d.value("adoszam"));
            // The month and the kind are taken from the same variables the view compares with, so
            // the new record shows in the browser at once.
            view.setText("honap", shared::who.orEmpty());
            view.setText("jelleg", varText("wjelleg"));
            hav.commit();
        }
    }
    sc.restore(ujhav);
    tables.hav.select();
}

namespace {

void clearSearch(OpenTable& hav) {
    xb::setVar("kul", Value(""));
    showSearch();
    hav->goTop();
}

// Only an employee in view is opened or removed: the end of the table is nobody.
int onEmployee(OpenTable& hav, const std::function<void()>& screen) {
    // The answer is 1, as from a search key, when only a tone was given, and 2 once a screen has
    // run and may have changed the records.
    if (!onVisibleHav(hav)) {
        Hang(100, 1);
        return 1;
    }
    screen();
    return 2;
}

// The typed search by name; a control key starts it again.
int typedSearch(OpenTable& hav, int last) {
    if (last < 32) {
        clearSearch(hav);
        return 1;
    }
    // Blanks, punctuation and digits up to "9" (57), capitals, and everything from "a" (97) up
    // extend the search. Codes 58 to 64 and 91 to 96, such as ":" or "[", only sound the tone and
    // leave the text as it was.
    if ((last >= 32 && last <= 57) || (last >= 65 && last <= 90) || last >= 97) {
        xb::setVar("kul", Value(varText("kul") + static_cast<char>(last)));
        showSearch();
        // Upper-cased for the seek only; kul keeps the letters as they were typed, and that is
        // what showSearch draws.
        hav->seek(Value(xb::upper(varText("kul"))), true);
        return 1;
    }
    Hang(100, 1);
    return 1;
}

// The return's tables in free work areas under their aliases; on any failure every one
// opened so far is closed again.
bool openReturnTables(ReturnSheetTables& tables) {
    const std::string path = shared::path.orEmpty();
    // All the sheet tables are looked for before the first is opened, so a month not yet prepared
    // gets its message without any table being locked.
    for (const char* t : kSheets) {
        if (!xb::os::fileExists(t, ".dbf")) {
            Uzenet("A bevallás még nincs előkészítve!");
            return false;
        }
    }
    // The tables are gathered here and moved over only when the set is complete, so a failure
    // leaves the caller's structure as it was.
    ReturnSheetTables opened;
    for (size_t i = 0; i < std::size(kSheets); ++i) {
        opened.sheets[i] = openTable(kSheets[i], {.exclusive = true, .operation = "browser", .reportBusy = ""});
        if (!opened.sheets[i]) return false;
    }
    // hav alone is made on demand, as an empty copy of the template's structure, and only after
    // every sheet table could be opened. The block changes the default directory, so the name of
    // the copy carries the company path itself.
    if (!xb::os::fileExists("hav", ".dbf")) {
        DefaultDirectory year("");
        OpenTable tmpl = openTemplate("hav", {.reportBusy = ""});
        if (!tmpl) return false;
        tmpl->copyStructure(xb::os::fileForWrite(path + "\\hav", ".dbf"));
    }
    opened.dolgozo = openTable("dolgozo", {.exclusive = true, .operation = "browser", .reportBusy = ""});
    if (!opened.dolgozo) return false;
    opened.hav = openTable("hav", {.exclusive = true, .indexes = {"havn", "havtsz"}, .rebuild = true, .reportBusy = ""});
    if (!opened.hav) return false;
    tables = std::move(opened);
    return true;
}

// The tables stay open when the browser ends, for the menu to close.
struct KeptOpen {
    ReturnSheetTables& tables;
    ~KeptOpen() {
        for (OpenTable& t : tables.sheets)
            if (t) t.release();
        if (tables.dolgozo) tables.dolgozo.release();
        if (tables.hav) tables.hav.release();
    }
};

}  // namespace

// The order is fixed: open the tables, ask for the month and the kind, check the unfinished mark
// for that pair, and only then set the filter and browse. The working variables are declared first
// because the entry fields, the filter and the called screens reach them by name.
void thab() {
    xb::Routine frame("THAB");
    xb::Private own;
    xb::tableSettings().deletedHidden = true;
    xb::entrySettings().confirm = true;
    xb::setDateFormat("yyyy.mm.dd");
    xb::os::setDefaultDirectory(shared::path.orEmpty());
    own.declare("wjelleg", Value("E "));
    own.declare("wnev", Value(xb::space(30)));
    own.declare("wadoszam", Value(xb::space(11)));
    own.declare("wtorzsszam", Value(xb::space(11)));
    own.declare("wtol", Value(xb::Date()));
    own.declare("wig", Value(xb::Date()));
    own.declare("kul", Value(""));
    ReturnSheetTables tables;
    if (!openReturnTables(tables)) {
        xb::os::setDefaultDirectory("");
        return;
    }
    // Declared after `tables`, so it is destroyed first and releases them before their own
    // destructors could close them. From here on every way out, the refusal below included, leaves
    // the tables open.
    KeptOpen kept{tables};
    xb::Screen& sc = scr();
    sc.setCursor(1);
    sc.clear(5, 10, 12, 70);
    sc.box(5, 10, 12, 70, kSingle);
    xb::setVar("who", Value("  "));
    {
        xb::GetList list;
        sc.say(6, 11, "Hónap(1-12)  :");
        list.add(6, 26, "M->who", "99").valid([] {
            const double m = valOf(shared::who.orEmpty());
            return m >= 1 && m <= 12;
        });
        sc.say(7, 11, "Jelleg       :");
        list.add(7, 26, "M->wjelleg", "!!").valid([] {
            // Only the first letter is checked, H, E or O; the second character is free. The test
            // for an empty text has to come before j[0].
            const std::string j = varText("wjelleg");
            return !j.empty() && (j[0] == 'H' || j[0] == 'E' || j[0] == 'O');
        });
        xb::read(list);
    }
    // A month typed as "4" becomes "04" here, so that what is later written into honap has one
    // form.
    xb::setVar("who", Value(nulfel(valOf(shared::who.orEmpty()), 2)));
    if (returns::refusedAsUnfinished(shared::who.orEmpty(), varText("wjelleg"))) {
        xb::os::setDefaultDirectory("");
        return;
    }
    // The three lists run in parallel: entry i of each describes the same column, and the loop
    // below goes by the length of mez, so a column has to be added to all of them.
    const std::vector<std::string> mez = {"nev", "adoszam", "honap", "jelleg", "tol", "ig"};
    const std::vector<std::string> kep = {"@!", "@!", "99", "@!", "9999/99/99", "9999/99/99"};
    const std::vector<std::string> fej = {"Név", "Adóazon", "Hó", "Jelleg", "Tól", "Ig"};
    own.declare("mez", returns::textArray(mez));
    own.declare("kep", returns::textArray(kep));
    own.declare("fej", returns::textArray(fej));
    OpenTable& hav = tables.hav;
    hav.select();
    // The filter holds its own view of the record, but reads who and wjelleg anew for each record,
    // so a change of either takes effect without setting the filter again.
    hav->setFilter([view = RecordView(*hav)]() mutable { return inHavView(view); },
                   "val(honap) = val(who) .and. jelleg = wjelleg");
    hav->goTop();
    BrowseMember m;
    m.shown = &hav;
    for (size_t i = 0; i < mez.size(); ++i) m.columns.push_back({mez[i], kep[i], fej[i]});
    m.view = {5, 3, 21, 76};
    m.frame = [&sc] {
        sc.box(4, 2, 22, 77, kSingle);
        sc.say(22, 14, "/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/", colours::SARGAF.str());
    };
    // An empty view offers the new employee at every call.
    m.onEmpty = [&tables] {
        ujrecha(tables);
        return 1;
    };
    m.keys = {{xb::K_ENTER, [&] { return onEmployee(hav, [&] { modrecha(tables); }); }},
              {xb::K_DEL,
               [&] { return hav->recCount() > 0 ? onEmployee(hav, [&] { torrecha(tables); }) : typedSearch(hav, xb::K_DEL); }},
              {xb::K_INS, [&] {
                   ujrecha(tables);
                   return 2;
               }}};
    // Keys without an entry in the list above come here: Esc answers -1, and anything else is
    // taken as part of the name search.
    m.except = [&hav](int key, int) { return key == xb::K_ESC ? -1 : typedSearch(hav, key); };
    m.toneBySetting = true;
    m.hideDeleted = false;
    m.releaseDown = false;
    runBrowse(m);
    xb::os::setDefaultDirectory("");
}

}  // namespace quorvel
