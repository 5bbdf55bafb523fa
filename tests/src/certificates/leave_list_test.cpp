// The leave list and the leave card against hand-written golden text, and their window.
#include <functional>
#include <string>

#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/employee_list_frame_fixture.h"

using employee_lists_test::EmployeeListTest;

namespace {

class LeaveList : public EmployeeListTest {};

TEST_F(LeaveList, ListsAndCardsAgainstTheirGoldens) {
    struct Case {
        const char* section;
        std::function<void(xb::HeadlessBackend&)> keys;
    };
    const Case cases[] = {
        {"list", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }},
        {"byname", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("nn").key(xb::K_ENTER); }},
        {"cards", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("k"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        c.keys(term);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::szabli();
        EXPECT_TRUE(golden::sameAs(workFile(), expected("szabli.txt", c.section), "CP852", "\r\n"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(var("pdffile"), "Szabli");
        EXPECT_EQ(var("nyom_mod"), "MAX");
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

}  // namespace
