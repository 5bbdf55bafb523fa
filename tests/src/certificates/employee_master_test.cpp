// The employee master list and the master sheets against hand-written golden text, their
// selection windows and their ends.
#include <functional>
#include <string>

#include "platform/os/path.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/employee_list_frame_fixture.h"

using employee_lists_test::EmployeeListTest;

namespace {

class EmployeeMaster : public EmployeeListTest {
protected:
    // The window's fields taken as they stand, the question answered yes, the viewer left.
    void acceptAll(int fields) {
        for (int i = 0; i < fields; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    }
};

struct MasterCase {
    const char* section;
    std::function<void(xb::HeadlessBackend&)> keys;
};

TEST_F(EmployeeMaster, ListsAgainstTheirGoldens) {
    const MasterCase cases[] = {
        {"grouped", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }},
        // A switch and a one-character code fill their fields and move on.
        {"byname", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER}).type("0").key(xb::K_ENTER).type("nnn"); }},
        {"empty", [](xb::HeadlessBackend& t) {
             t.type("M3").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("8").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
         }},
    };
    for (const MasterCase& c : cases) {
        SCOPED_TRACE(c.section);
        c.keys(term);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::doltoli();
        EXPECT_TRUE(golden::sameAs(workFile(), expected("doltoli.txt", c.section), "CP852", "\r\n"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(var("pdffile"), "Dolgozo");
        EXPECT_EQ(var("nyom_mod"), "MIN");
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

}  // namespace
