// The shared range selection through a small run of its own: defaults, ranges on their
// bounds, the walk's order and end, the count, the work-place-only form, and a form left
// with Esc or answered no.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/certificates/certificates.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_vars.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

// What the walk reached: personnel number and work place, with the count at that moment.
struct Probe {
    std::vector<std::string> reached;
    // Stays -1 when the form is refused or the output does not start, so a real count of 0 can be
    // told from a run that never counted.
    double kesz = -1;
    bool confirmed = false;
    // The four bounds are read after the defaults are set and before the form is shown, so they
    // hold what was offered, not what was typed; wok is read after the form.
    std::string dg1, dg2, mh1, mh2, wok;
};

// Walks through the selection in the order its steps build on each other: defaults from jar, the
// form, the output, the count, the walk, the end. A refused form returns before the output starts,
// and afterAsk runs between the form and the output, where a test can disturb the shared
// variables.
Probe runProbe(bool workPlacesOnly = false, const std::function<void()>& afterAsk = {}) {
    xb::Routine frame("PROBA");
    Probe p;
    quorvel::DefaultDirectory inCompany(quorvel::memText("path"));
    quorvel::OpenTable mhely = quorvel::openTable("mhely", {});
    quorvel::OpenTable dolgozo = quorvel::openTable("dolgozo", {.indexes = {"dolgozo", "dolgozom"}});
    quorvel::OpenTable jar = quorvel::openTable("jar", {.indexes = {"jar", "jarm"}});
    quorvel::RangeSelection sel({.title = " Próba lista ", .workPlacesOnly = workPlacesOnly, .pdfName = "Proba"});
    sel.takeDefaults(jar);
    p.dg1 = quorvel::varText("dg1");
    p.dg2 = quorvel::varText("dg2");
    p.mh1 = quorvel::varText("mh1");
    p.mh2 = quorvel::varText("mh2");
    p.confirmed = sel.ask();
    // Read before the early return, so that a refused form can be checked for its "N" as well.
    p.wok = quorvel::varText("wok");
    if (!p.confirmed) return p;
    if (afterAsk) afterAsk();
    if (!sel.startOutput()) return p;
    sel.count(dolgozo);
    p.kesz = xb::getVar("kesz").num();
    sel.walk(dolgozo, [&] {
        const std::string line = dolgozo.trimmed("torzsszam") + " " + dolgozo.trimmed("mhely");
        p.reached.push_back(line);
        return sel.run().line(1, 0, line);
    });
    sel.finish();
    return p;
}

class RangeSelection : public PaydayTest {};

TEST_F(RangeSelection, DefaultsSpanTheResultsAndTheWalkGoesInWorkPlaceOrder) {
    // Four Enters keep the offered bounds, the fifth answers the question with yes, and Esc and N
    // close the viewer.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
    const Probe p = runProbe();
    EXPECT_EQ(xb::rtrim(p.dg1), "00001");
    EXPECT_EQ(xb::rtrim(p.dg2), "00005");
    EXPECT_EQ(xb::rtrim(p.mh1), "M1");
    EXPECT_EQ(xb::rtrim(p.mh2), "M3");
    ASSERT_TRUE(p.confirmed);
    EXPECT_EQ(p.kesz, 5);
    // Work place comes first and personnel number second, which is why 00004 of M1 stands before
    // 00002 of M2.
    EXPECT_EQ(p.reached, (std::vector<std::string>{"00001 M1", "00004 M1", "00002 M2", "00005 M2", "00003 M3"}));
    EXPECT_NE(workFile().find("00003 M3"), std::string::npos);
    EXPECT_NE(workFile().find("-- Vége --"), std::string::npos);
    EXPECT_EQ(var("pdffile"), "Proba");
    EXPECT_EQ(var("nyom_mod"), "MIN");
}

TEST_F(RangeSelection, BothBoundsIncludedAndEachRangeTested) {
    struct Case {
        const char *mh1, *mh2, *dg1, *dg2;
        std::vector<std::string> reached;
    };
    // An empty string keeps the default for that field: the first case leaves the employees at
    // 00001 to 00005 and so gets both people of M2.
    const std::vector<Case> cases{
        // One work place.
        {"M2", "M2", "", "", {"00002 M2", "00005 M2"}},
        // One employee.
        {"", "", "00004", "00004", {"00004 M1"}},
        // In the employee range but outside the work places, and the reverse.
        {"M1", "M2", "00002", "00003", {"00002 M2"}},
        // The walk ends past mh2 though 00003 of M3 lies in the employee range.
        {"M1", "M1", "00001", "00005", {"00001 M1", "00004 M1"}},
        // Nobody in both ranges.
        {"M3", "M3", "00004", "00005", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mh1) + c.mh2 + c.dg1 + c.dg2);
        // The order of this list is the order of the form's fields, work places before employees;
        // an empty entry sends only its Enter.
        for (const char* v : {c.mh1, c.mh2, c.dg1, c.dg2}) {
            if (*v) term.type(v);
            term.key(xb::K_ENTER);
        }
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        const Probe p = runProbe();
        ASSERT_TRUE(p.confirmed);
        EXPECT_EQ(p.reached, c.reached);
        // The count is made before the walk, by a pass of its own, and must apply the same two
        // ranges; for the last case both give 0.
        EXPECT_EQ(p.kesz, static_cast<double>(c.reached.size()));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(RangeSelection, TheCountAndTheWalkKeepTheRangesTheFormLeft) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
    // A lookup or a stored text that sets the variables again after the form changes nothing.
    const Probe p = runProbe(false, [] {
        // With these values read again the ranges would be M1 to M1 and 00005 to 00005; 00005
        // works at M2, so the count would be 0 and the walk empty instead of five employees.
        xb::setVar("mh2", xb::Value("M1"));
        xb::setVar("dg1", xb::Value("00005"));
    });
    ASSERT_TRUE(p.confirmed);
    EXPECT_EQ(p.kesz, 5);
    EXPECT_EQ(p.reached, (std::vector<std::string>{"00001 M1", "00004 M1", "00002 M2", "00005 M2", "00003 M3"}));
}

TEST_F(RangeSelection, EscapeOrNoPrintsNothing) {
    const std::string file = inst.dir("2022/" + quorvel::listWorkFile());
    for (int answer : {0, 1}) {
        // Removed before each round, so a file found afterwards can only come from this run.
        std::filesystem::remove(file);
        // Round 0 leaves at the first field; round 1 accepts the four fields, then moves right to
        // the no answer and takes it.
        if (answer == 0)
            term.key(xb::K_ESC);
        else
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
        const Probe p = runProbe();
        EXPECT_FALSE(p.confirmed);
        EXPECT_EQ(p.wok, "N");
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(RangeSelection, NoResultsLeaveTheDefaultsBlank) {
    // Only the heading row is left in jar, the table the defaults are taken from, so there is no
    // first or last result to offer.
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tNEV\tHONAP\tMHELY\n");
    term.key(xb::K_ESC);
    const Probe p = runProbe();
    EXPECT_EQ(xb::trim(p.dg1 + p.dg2 + p.mh1 + p.mh2), "");
}

TEST_F(RangeSelection, WorkPlacesOnlyAskTwoFieldsAndTakeEveryEmployee) {
    // The form has two fields here: Enter keeps M1, M2 is typed as the upper bound, and the next
    // Enters leave that field and answer the question. 00003 of M3 is thereby left out.
    term.keys({xb::K_ENTER}).type("M2").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
    const Probe p = runProbe(true);
    EXPECT_TRUE(p.dg1.empty());
    EXPECT_FALSE(sawText("Dolgozótól"));
    EXPECT_EQ(p.reached, (std::vector<std::string>{"00001 M1", "00004 M1", "00002 M2", "00005 M2"}));
}

}  // namespace
