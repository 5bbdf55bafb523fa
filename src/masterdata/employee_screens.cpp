// The record screens of an employee: the three pages read one after the other, the question,
// and the table work of the employee record after a yes.
#include "src/masterdata/employee_screens.h"

#include <string>

#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "src/masterdata/employee_pages.h"
#include "src/masterdata/employee_record.h"
#include "src/ui/browse_edit.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

enum class Screen { New, Change };

void selectEmployees() { areas().select("dolgozo"); }
void releaseDown() { xb::keyboard().setKey(xb::K_DOWN, {}); }
bool escaped() { return xb::keyboard().lastKey() == xb::K_ESC; }

void framed(int top, int bottom) {
    scr().clear(top, 0, bottom, 79);
    scr().box(top, 0, bottom, 79, frames::SIMA.str());
}

// One page: framed, its fields appended after the number and read in one modal read.
void runPage(int page, Screen screen) {
    xb::GetList& list = getList();
    framed(1, 23);
    list.clear();
    if (page == 1) {
        scr().say(2, 1, "Dolgozó     :");
        if (screen == Screen::New) {
            list.add(2, 15, "wtorzs", "!!!!!!!!!!!").valid([] { return employeeNumberValid(); });
        } else {
            list.add(2, 15, "wtorzs", "99999999999");
            list.clear();  // shown, never read: the number is not changed here
        }
        scr().setPos(2, 1);
        dol_1kep();
    } else {
        releaseDown();
        scr().setPos(1, 1);
        scr().say(2, 1, "Dolgozó     :" + xb::getVar("wtorzs").str(), colours::KIEMELT.str());
        if (page == 2) dol_2kep();
        else dol_3kep();
    }
    xb::readModal(list);
    list.clear();
}

// The pages from `first` on and the question; true for its yes. Esc on page 3 asks nothing.
bool pagesAnswered(int first, Screen screen) {
    for (int page = first; page <= 3; ++page) runPage(page, screen);
    xb::setVar("wok", xb::Value("N"));
    if (escaped()) {
        releaseDown();
        return false;
    }
    if (askOk()) xb::setVar("wok", xb::Value("I"));
    return xb::getVar("wok").str() == "I";
}

// Pages, question and save, again from the page a refused save names, with every typed value.
template <class Save>
void entry(Screen screen, Save save) {
    xb::Private own;
    own.declare("wok", xb::Value("I"));
    int first = 1;
    for (;;) {
        scr().setCursor(1);
        const std::string saved = scr().save();
        const bool yes = pagesAnswered(first, screen);
        scr().restore(saved);
        scr().setCursor(0);
        if (!yes || escaped()) break;
        selectEmployees();
        const SaveResult r = save();
        if (r.outcome != SaveOutcome::ReturnToPage) break;
        first = r.page < 1 ? 1 : r.page;
    }
    selectEmployees();
    releaseDown();
}

}  // namespace

void ujrecdg() {
    selectEmployees();
    setNewEmployee();
    entry(Screen::New, [] { return saveNewEmployee(); });
}

void modrecdg() {
    selectEmployees();
    const RecordImage loaded = loadEmployee();
    entry(Screen::Change, [&] { return saveChange(loaded); });
}

void torrecdg() {
    selectEmployees();
    const RecordImage loaded = loadEmployee();
    scr().setCursor(1);
    const std::string saved = scr().save();
    framed(2, 22);
    xb::GetList& list = getList();
    list.clear();
    scr().say(3, 2, "Dolg:");
    list.add(3, 8, "wtorzs", "99999999999");
    list.clear();
    scr().setPos(3, 2);
    dol_1kep();  // shown only
    list.clear();
    const bool yes = askDelete();
    scr().restore(saved);
    scr().setCursor(0);
    if (yes && !escaped()) removeEmployee(loaded);
    selectEmployees();
    releaseDown();
}

}  // namespace quorvel
