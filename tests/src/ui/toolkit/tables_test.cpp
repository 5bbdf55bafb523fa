// The toolkit on real tables: the organisation's name from PARAM, closing every table, the
// program's end and the idle commit through the work areas.
#include <string>

#include "platform/dbf/dbf_test_util.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "toolkit_fixture.h"

using namespace quorvel;
using toolkit_test::ProgramEnded;
using toolkit_test::ToolkitTest;

namespace {

xb::WorkAreas::UseOptions shared() {
    xb::WorkAreas::UseOptions o;
    o.exclusive = 0;
    return o;
}

class Tables : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        resetToolkitHooks();
        toolkitHooks().endProgram = [](int code) { throw ProgramEnded{code}; };
        xb::os::setWorkingDirectory(dir.path());
        xb::os::setInstallationRoot(dir.path());
        wa.install();
        wa.createTable("param", {{"D_FNEV", 'C', 40, 0}});
        wa.createTable("dolgozo", {{"NEV", 'C', 20, 0}});
        ASSERT_TRUE(wa.use("param"));
        ASSERT_TRUE(wa.appendBlank());
        wa.current().put("D_FNEV", xb::Value("Próba Szervezet Kft."));
        wa.closeAll();
    }
    void TearDown() override {
        wa.closeAll();
        xb::os::setDefaultDirectory("");
        xb::os::setWorkingDirectory("");
        xb::os::setInstallationRoot("");
        ToolkitTest::TearDown();
    }
    // Opens dolgozo in area 3 with one record whose name was just written.
    void openWithAChange() {
        wa.select(3);
        ASSERT_TRUE(wa.use("dolgozo", shared()));
        ASSERT_TRUE(wa.appendBlank());
        wa.current().put("NEV", xb::Value("Kovács Anna"));
        wa.select(5);
        ASSERT_TRUE(wa.use("param", shared()));
    }
    std::string storedName() {
        xb::WorkAreas other;
        other.select(1);
        EXPECT_TRUE(other.use("dolgozo", shared()));
        other.current().goTop();
        std::string name = other.current().get("NEV").str();
        other.closeAll();
        return name;
    }

    dbftest::TempDir dir;
    xb::WorkAreas wa;
};

}  // namespace

TEST_F(Tables, AlapReadsTheOrganisationsName) {
    Alap();
    EXPECT_EQ(xb::getVar("wdfnev").str(), "Próba Szervezet Kft." + std::string(20, ' '));
    EXPECT_EQ(term.text(0, 54, 14), "Próba Szervez*");
    EXPECT_EQ(wa.selected(), 97);
    EXPECT_FALSE(wa.used(97)) << "PARAM is closed again";
}

TEST_F(Tables, AlapWithoutParamKeepsTheName) {
    std::remove((dir / "param.dbf").c_str());
    xb::setVar("wdfnev", xb::Value("Régi Név"));
    Alap();
    EXPECT_EQ(xb::getVar("wdfnev").str(), "Régi Név");
}

TEST_F(Tables, BezarClosesEveryTableAndSelectsArea1) {
    openWithAChange();
    bezar();
    for (int area : {1, 3, 5}) EXPECT_FALSE(wa.used(area)) << area;
    EXPECT_EQ(wa.selected(), 1);
    EXPECT_EQ(storedName(), "Kovács Anna         ");
}

TEST_F(Tables, KilepLeavesNoTableOpen) {
    openWithAChange();
    EXPECT_THROW(Kilep(), ProgramEnded);
    EXPECT_FALSE(wa.used(3));
    EXPECT_FALSE(wa.used(5));
    EXPECT_EQ(storedName(), "Kovács Anna         ");
}

TEST_F(Tables, TheIdleCommitKeepsTheTablesOpen) {
    openWithAChange();
    xb::Value t = newMenuTomb(1);
    setMenuItem(t, 1, {5, 10, " Adatok ", 2, true, false, 20, 10, "", false});
    term.timeout(2).key(xb::K_ESC);
    EXPECT_EQ(Menu(t, 1, 1, true), 0);
    EXPECT_TRUE(wa.used(3));
    EXPECT_EQ(storedName(), "Kovács Anna         ");
}

TEST_F(Tables, HelpAndSettingsKeepTheDefaultDirectory) {
    xb::os::setDefaultDirectory("3");
    toolkitHooks().help = [](const std::string&) {
        xb::os::setDefaultDirectory("");
        return true;
    };
    toolkitHooks().userMent = [] {
        xb::os::setDefaultDirectory(xb::getVar("cAktDir").str());
        return true;
    };
    xb::Value t = newMenuTomb(1);
    setMenuItem(t, 1, {5, 10, " Adatok ", 2, true, false, 20, 10, "", false});
    xb::setVar("lUzenetek", xb::Value(false));
    term.keys({xb::K_F1, xb::K_CTRL_N, xb::K_ENTER});
    EXPECT_EQ(Menu(t, 1, 1, true), 1);
    EXPECT_EQ(xb::os::defaultDirectory(), "3");
}
