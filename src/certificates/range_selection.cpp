// The work-place and employee range selection the annual lists and the leaving certificates
// share: defaults, form, confirmation, output, count, walk with progress and the end.
#include <optional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/certificates/certificates.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"

namespace quorvel {

struct RangeSelection::State {
    xb::Private own;
    SelectionValues chosen;  // as the form left it
    std::optional<ListRun> run;
};

RangeSelection::RangeSelection(RangeSelectionSpec spec) : spec_(std::move(spec)), state_(std::make_unique<State>()) {
    declareSelection(state_->own, {"mh1", "mh2", "dg1", "dg2", "wmhely", "wtorzs", "wok", {"kesz", 0.0},
                                   {"keszul", 0.0}, {"wsorsz", ""}, {"spulfi", ""}});
}

RangeSelection::~RangeSelection() = default;

void RangeSelection::takeDefaults(OpenTable& jar) {
    if (!spec_.workPlacesOnly) {
        jar.order("jar");
        takeBounds(*jar, "torzsszam", "dg1", "wtorzs", "dg2");
    }
    takeWorkPlaceDefaults(jar);
}

void RangeSelection::takeWorkPlaceDefaults(OpenTable& jar) {
    jar.order("jarm");
    takeBounds(*jar, "mhely", "mh1", "wmhely", "mh2");
}

void RangeSelection::rangeFields(xb::GetList& list) const {
    const int row = spec_.top + 2;
    labelledRange(list,
                  {.row = row, .col = spec_.promptCol, .from = "Munkahelytől     (v):", .to = "        -ig      (v):",
                   .picture = "@K"},
                  lookupCall);
    if (spec_.workPlacesOnly) return;
    labelledRange(list,
                  {.row = row + 2,
                   .col = spec_.promptCol,
                   .from = "Dolgozótól       (v):",
                   .to = "      -ig        (v):",
                   .lookups = kEmployeeRange,
                   .picture = "@K"},
                  lookupCall);
}

bool RangeSelection::ask() {
    xb::setVar("wok", xb::Value("N"));
    if (!spec_.confirm) {
        xb::Screen& s = xb::screen();
        s.clear(spec_.top, spec_.left, spec_.bottom, spec_.right);
        s.box(spec_.top, spec_.left, spec_.bottom, spec_.right, frames::SIMA.str());
        if (!spec_.title.empty()) s.say(spec_.top, spec_.titleCol, spec_.title, colours::CIAN.str());
        {
            xb::GetList list;
            rangeFields(list);
            if (spec_.extraFields) spec_.extraFields(list);
            xb::read(list);
            list.clear();
        }
        // The binding a pick list's WHEN left goes, as after the confirmed form.
        xb::keyboard().setKey(xb::K_DOWN, {});
        if (spec_.afterRead) spec_.afterRead();
        state_->chosen = readSelectionValues();
        return true;
    }
    ParameterFrame frame{.top = spec_.top,
                         .left = spec_.left,
                         .bottom = spec_.bottom,
                         .right = spec_.right,
                         .title = spec_.title,
                         .titleCol = spec_.titleCol,
                         .afterRead = spec_.afterRead};
    const bool go = parameterScreen(frame, [this](xb::GetList& list) {
        rangeFields(list);
        if (spec_.extraFields) spec_.extraFields(list);
    });
    if (go) xb::setVar("wok", xb::Value("I"));
    state_->chosen = readSelectionValues();
    return go;
}

const SelectionValues& RangeSelection::chosen() const { return state_->chosen; }

bool RangeSelection::startOutput() {
    xb::setVar("wsorsz", xb::Value(xb::alltrim(xb::str(shared::wsorszam.value()))));
    state_->run.emplace(ListSetup{.pdfName = spec_.pdfName,
                                  .printMode = spec_.printMode,
                                  .header = spec_.header,
                                  .rowLimit = spec_.rowLimit,
                                  .startStyle = spec_.startStyle});
    if (!state_->run->ok()) {
        printingStopped(*state_->run);
        return false;
    }
    return true;
}

ListRun& RangeSelection::run() {
    if (!state_->run) throw xb::Error("A lista kimenete nincs megnyitva!");
    return *state_->run;
}

bool RangeSelection::inRange(const xb::Table& dolgozo) const {
    auto& t = const_cast<xb::Table&>(dolgozo);
    const std::string mh = t.get("mhely").str(), dg = t.get("torzsszam").str();
    // Codes compare as stored, character by character.
    if (!state_->chosen.workPlaces.holds(mh)) return false;
    if (spec_.workPlacesOnly) return true;
    return state_->chosen.employees.holds(dg);
}

void RangeSelection::walkIn(std::string order, bool toEnd) {
    spec_.walkOrder = std::move(order);
    spec_.walkToEnd = toEnd;
}

double RangeSelection::count(OpenTable& dolgozo) {
    xb::Table& t = *dolgozo;
    const long n = t.count([&] { return inRange(t); });
    xb::setVar("kesz", xb::Value(static_cast<double>(n)));
    return static_cast<double>(n);
}

bool RangeSelection::walk(OpenTable& dolgozo, const std::function<bool()>& each) {
    xb::Table& t = *dolgozo;
    dolgozo.select();
    dolgozo.order(spec_.walkOrder);
    t.goTop();
    memSet("lNemIrt", true);
    double keszul = 0;
    xb::setVar("keszul", xb::Value(keszul));
    const double kesz = xb::getVar("kesz").num();
    ListRun& r = run();
    while (!t.eof() && (spec_.walkToEnd || !(t.get("mhely").str() > state_->chosen.workPlaces.last))) {
        if ((!spec_.passOver || !spec_.passOver()) && inRange(t)) {
            xb::setVar("keszul", xb::Value(++keszul));
            const std::string shown = spec_.progressText ? spec_.progressText() : t.get("nev").str();
            xb::screen().say(spec_.progressRow, spec_.progressCol, shown);
            // No employee in the ranges shows 0 %, not a finished bar.
            if (!r.progress(kesz > 0 ? keszul : 0, kesz > 0 ? kesz : 1)) {
                printingStopped(r);
                return false;
            }
            if (!each()) return false;
            if (!r.ok()) return false;
        }
        dolgozo.select();
        t.skip();
    }
    return true;
}

bool RangeSelection::finish() {
    xb::setVar("spulfi", xb::Value(listWorkFile()));
    return run().finish();
}

}  // namespace quorvel
