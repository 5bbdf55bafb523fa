// End to end: a fresh installation, the real program in a detached tmux session (80 x 25,
// TERM set here), the organisation's name typed at the first start, each main-menu item
// opened and left with Esc, and the program ended with Esc and "Igen".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "src/shell/installation.h"
#include "support/tmux.h"
#include "tests/e2e/program_session.h"

namespace {

namespace fs = std::filesystem;

using e2e::kProgram;
using e2e::kSchemaDir;

using fixture::onPath;
std::string shown(std::string_view cp852) { return fixture::terminalText(cp852); }

class Session : public e2e::ProgramSession {
public:
    Session() : ProgramSession("/tmp/qrve2e.XXXXXX") {}
};

TEST(EndToEnd, AFreshInstallationStartsAndEveryMainItemOpensAndCloses) {
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed: the end-to-end test is skipped";
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    Session s;
    const std::string year = quorvel::installYear(s.dir() + "/Quorvel", kSchemaDir);
    s.start(year);

    ASSERT_TRUE(s.waitFor(shown("Felhasználó cég neve:"))) << s.capture();
    s.keys({"-l", shown("Próba Kft")});
    s.keys({"Enter"});
    ASSERT_TRUE(s.waitFor(shown("Felhasználó: Próba Kft"))) << s.capture();
    ASSERT_TRUE(s.waitFor(shown("1. Törzskezelés"))) << s.capture();
    EXPECT_NE(s.capture().find(shown("Aktuális év: 2022")), std::string::npos) << s.capture();

    struct Item {
        const char* key;
        const char* opens;
    } items[] = {
        {"1", "E. Kilépés a programból"}, {"2", "1. Csoportos számfejtés"}, {"3", "1. Kifizetési listák"},
        {"4", "1. Indexelés"},            {"5", " 1. Paraméterek"},          {"6", "A. 22T1042E XML"},
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.key);
        s.keys({it.key});
        ASSERT_TRUE(s.waitFor(shown(it.opens))) << s.capture();
        s.keys({"Escape"});
        ASSERT_TRUE(s.waitFor(shown(it.opens), true)) << s.capture();
    }

    s.keys({"Escape"});
    ASSERT_TRUE(s.waitFor(shown("Biztos Kilépjek a Programból?"))) << s.capture();
    s.keys({"I"});
    ASSERT_TRUE(s.waitFor("EXIT=")) << s.capture();
    EXPECT_NE(s.capture().find("EXIT=0"), std::string::npos) << s.capture();

    // The name was stored and the workstation registered.
    auto param = xb::Table::open(year + "/param.dbf", {false, true});
    param->goTop();
    EXPECT_EQ(param->get("D_FNEV").str().substr(0, 9), "Próba Kft");
    EXPECT_EQ(xb::Table::open(year + "/terminal.dbf", {false, true})->recCount(), 1u);
}

}  // namespace
