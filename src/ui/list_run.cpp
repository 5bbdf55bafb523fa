// A list's run over the report output, and the parameter screen lists open with, its range
// fields included.
#include "src/ui/list_run.h"

#include <utility>

#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

xb::PrintChannel& ch() { return xb::printChannel(); }

int margin() { return static_cast<int>(memNum("nBm")); }

}  // namespace

// Leaves one of three states: a start that failed (done_ set), a list that failed in its first
// writes (ok_ false), or a running list whose first header is printed or still pending.
ListRun::ListRun(ListSetup setup) : setup_(std::move(setup)) {
    xb::setVar("nyom_mod", xb::Value(setup_.printMode));
    // A Windows printer chosen with F12 on this list's own parameter screen stays chosen.
    const bool windowsChosen = shared::WIN_NYOM.str() == "WIN" && shared::pdffile.str().empty();
    // An empty pdffile is half of the test above for a chosen Windows printer, so a list without a
    // name gets "Lista" instead of leaving the variable empty.
    if (setup_.pdfName.empty()) setup_.pdfName = "Lista";
    if (!windowsChosen) xb::setVar("pdffile", xb::Value(setup_.pdfName));

    ok_ = setup_.workFile.empty() ? startList() : startList(setup_.workFile);
    // Output that was not opened must not be closed: done_ keeps the destructor from stopOutput(),
    // and finish() then returns ok_, which is false.
    if (!ok_) {
        done_ = true;
        return;
    }
    xb::setVar("MostNyomtat", xb::Value(true));
    xb::setVar("lNemIrt", xb::Value(true));
    if (!setup_.startStyle.empty() && !Nyomtato(setup_.startStyle)) {
        fail();
        return;
    }
    if (setup_.header) {
        if (setup_.headerOnFirstLine) {
            headerPending_ = true;
            return;
        }
        page_ = 1;
        if (!setup_.header(page_)) fail();
    }
}

// The flag is cleared before the header is called: a header that writes through line() would
// otherwise come back here through pageBreak().
bool ListRun::firstHeader() {
    headerPending_ = false;
    page_ = 1;
    if (!setup_.header(page_)) return fail();
    return true;
}

// An exception leaving a destructor ends the program, and this one may run while another exception
// unwinds the list's body, so whatever stopOutput() throws is held here.
ListRun::~ListRun() {
    if (done_) return;
    done_ = true;
    try {
        stopOutput();
    } catch (...) {
        // the output is left on the screen either way; nothing to report from here
    }
}

// The printer is closed last because that step may throw: by then the device, the console and
// MostNyomtat are already reset.
void ListRun::stopOutput() {
    callNyOFFMost();
    ch().setDevice(xb::Device::Screen);
    ch().setConsole(true);
    xb::setVar("MostNyomtat", xb::Value(false));
    // The work file is closed; what a printer has collected goes to the spooler as a real
    // printer would have printed it, and never joins the next list's job.
    try {
        ch().closePrinter();
    } catch (const xb::Error&) {
        // a list that failed shows no viewer and has said why it stopped
    }
}

// Gives false so that a caller can write "return fail()". The test of ok_ makes repeated failures
// end the output once.
bool ListRun::fail() {
    if (ok_) {
        ok_ = false;
        stopOutput();
    }
    return false;
}

// A pending first header goes ahead of the limit test. The limit row itself is still allowed: with
// 58, print row 58 passes and 59 starts a new page. pageEnd runs before page_ grows, so page()
// still gives the number of the page being closed.
bool ListRun::pageBreak(int limit) {
    if (!ok_) return false;
    if (headerPending_) return firstHeader();
    if (!setup_.header || ch().prow() <= limit) return true;
    if (setup_.pageEnd && !setup_.pageEnd()) return fail();
    ++page_;
    if (!setup_.header(page_)) return fail();
    return true;
}

bool ListRun::pageBreak() {
    // With autoBreak off a pending first header must still be printed, so that case goes on to the
    // limit test's function.
    if (!setup_.autoBreak && !headerPending_) return true;
    return pageBreak(setup_.rowLimit);
}

// The print row is read after the break, since a header moves it: if the header leaves it at 6, a
// line with `down` 1 lands on row 7. With `down` 0 the text joins the current row, and no break
// may part them.
bool ListRun::line(int down, int col, std::string_view text) {
    if (!ok_) return false;
    if (down > 0 && !pageBreak()) return false;
    devSay(ch().prow() + down, col, text);
    return true;
}

// The first cell goes through line() and takes the page break; the others follow with at(), so a
// break cannot fall inside the row. An empty list of cells still moves down.
bool ListRun::row(const std::vector<Cell>& cells, int down) {
    if (!ok_) return false;
    if (cells.empty()) return line(down, 0, "");
    if (!line(down, cells.front().col, cells.front().text)) return false;
    for (size_t i = 1; i < cells.size(); ++i) at(cells[i].col, cells[i].text);
    return true;
}

bool ListRun::at(int col, std::string_view text) {
    if (!ok_) return false;
    devSay(ch().prow(), col, text);
    return true;
}

bool ListRun::interrupted() {
    xb::Keyboard& kb = xb::keyboard();
    kb.inkey();
    if (kb.lastKey() != xb::K_ESC) return false;
    interrupted_ = true;
    // The result is not used: the caller has to leave its loop either way, and finish() still
    // gives false for a failed list.
    line(2, margin(), "--- Listázás megszakítva ---");
    return true;
}

bool ListRun::progress(double done, double total, std::string_view name) {
    if (!ok_) return false;
    callNyOFF();
    {
        ColourKeeper keep;
        xb::screen().setColor(colours::FEHER.str());
        if (!name.empty()) xb::screen().say(19, 20, name);
        // A total of zero or less counts as finished, which also avoids the division by zero; 30
        // of 120 gives 25.
        Elkeszult(total > 0 ? done / total * 100 : 100);
    }
    if (!Nyomtato("")) return fail();
    return true;
}

bool ListRun::finish() {
    if (done_) return ok_;
    // Set before the closing calls, so the destructor does not end the output a second time; a
    // repeated finish() just gives the stored result.
    done_ = true;
    if (!ok_) return false;
    // ejectAfterEnd is tested first, so with it set endLine has no say.
    if (setup_.ejectAfterEnd)
        ok_ = finishEjectAfterEnd(setup_.workFile);
    else if (!setup_.endLine)
        ok_ = finishWithoutEndLine(setup_.workFile);
    else
        ok_ = setup_.workFile.empty() ? finishList() : finishList(setup_.workFile);
    return ok_;
}

bool parameterScreen(std::string_view title, const std::function<void(xb::GetList&)>& fields,
                      int bottom) {
    // The fields not named here keep ParameterFrame's defaults: the usual question is asked and no
    // afterRead runs.
    return parameterScreen(ParameterFrame{.bottom = bottom, .title = std::string(title)}, fields);
}

bool parameterScreen(const ParameterFrame& frame, const std::function<void(xb::GetList&)>& fields) {
    xb::Screen& s = xb::screen();
    s.clear(frame.top, frame.left, frame.bottom, frame.right);
    s.box(frame.top, frame.left, frame.bottom, frame.right, frames::SIMA.str());
    if (!frame.title.empty()) s.say(frame.top, frame.titleCol, frame.title, colours::CIAN.str());
    xb::Keyboard& kb = xb::keyboard();
    {
        xb::GetList list;
        fields(list);
        xb::read(list);
        list.clear();
    }
    kb.setKey(xb::K_DOWN, {});
    // Noted before afterRead, which may read keys of its own and so change the last key.
    const bool escaped = kb.lastKey() == xb::K_ESC;
    if (frame.afterRead && !frame.afterRead()) return false;
    if (escaped) return false;
    if (frame.question.empty()) return true;
    return IgenNem(14, 35, "", frame.question, "", "", colours::FZOLD.str());
}

void labelledRange(xb::GetList& list, const RangeFields& range,
                   const std::function<bool(std::string_view member)>& lookup) {
    xb::Screen& s = xb::screen();
    const auto& m = range.lookups.members;
    // The order of `members` matters: hook and check of the lower bound at 0 and 1, of the upper
    // one at 2 and 3, which the 2 * i below relies on.
    const std::pair<const std::string*, const char*> bounds[] = {{&range.from, range.lookups.first},
                                                                 {&range.to, range.lookups.last}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& [label, var] = bounds[i];
        const bool sameRow = i == 1 && range.lastCol != 0;
        const int row = range.row + (sameRow ? 0 : static_cast<int>(i));
        if (!sameRow) s.say(row, range.col, *label);
        // A label of 20 characters at column 11 with a gap of 1 puts its field at column 32.
        const int col = sameRow ? range.lastCol : range.col + xb::len(*label) + range.gap;
        const char* when = m[2 * i];
        const char* check = m[2 * i + 1];
        // The hooks run during the read, after this function has returned, so they hold copies of
        // `lookup` and the member names; a reference to the parameter could dangle.
        list.add(row, col, var, range.picture)
            .when([lookup, when] { return lookup(when); })
            .valid([lookup, check] { return lookup(check); });
    }
}

}  // namespace quorvel
