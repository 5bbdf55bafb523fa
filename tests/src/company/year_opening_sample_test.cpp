// The sample company carried into a new year: last year's installation is a copy of the demo
// installation with its month stored as December 2021; after the year opening the January
// payroll of every employee still employed has the same items (pay codes, names and
// amounts, the standing ones among them) as that December. Driven on a screen nobody sees,
// the keys given by what the screen shows, as the demo installation is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/backend.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "support/border_watch.h"
#include "src/company/company.h"
#include "src/company/year_opening.h"
#include "src/payroll/payroll.h"
#include "src/shell/installation.h"
#include "src/shell/sample_company.h"
#include "src/shell/startup.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"
#include "support/screen_driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kSchema = std::string(QUORVEL_SOURCE_DIR) + "/schema";

using Driver = fixture::ScreenDriver;
using fixture::shows;

// One payment's entry: the items' browse stored with F10 and "Igen".
int payrollAnswer(const std::string& screen) {
    if (shows(screen, "O.k. ?")) return 'I';
    if (shows(screen, "/F10-R")) return xb::K_F10;
    return xb::K_ENTER;
}

// The items of each employee in one payment: code, name and amount, in code order.
std::map<std::string, std::vector<std::string>> itemsPaid(const std::string& berDbf, xb::Date kida) {
    std::map<std::string, std::vector<std::string>> out;
    for (const fixture::Row& r : fixture::readTable(berDbf)) {
        if (r.deleted || r["KIDA"].date() != kida) continue;
        out[r.text("TORZSSZAM")].push_back(r.text("JOGCIM") + " " + xb::cp852::toUtf8(r.text("JCN")) + " " +
                                           std::to_string(static_cast<long long>(r.num("OSSZEG"))));
    }
    for (auto& [who, items] : out) std::sort(items.begin(), items.end());
    return out;
}

// Moves every stored payment of a table to December 2021, paid on 10 January 2022.
void asDecember(const std::string& dbf) {
    auto t = xb::Table::open(dbf, {true, false});
    for (uint32_t r = 1; r <= t->recCount(); ++r) {
        t->goTo(r);
        t->put("HONAP", xb::Value("12"));
        t->put("KIDA", xb::Value(xb::Date::fromYmd(2022, 1, 10)));
    }
    t->close();
}

using fixture::SettingsBack;

TEST(YearOpeningOfTheSample, JanuaryHasTheItemsOfLastDecember) {
    fixture::allowProgressMarks();  // the sample's payroll runs
    SettingsBack back;
    fixture::TempDir sample("qrvsample");
    const std::string sampleYear = quorvel::installYear(
        sample.path(), kSchema, [](const std::string& dir) { quorvel::addSampleCompany(dir, kSchema); });

    // Last year: the sample's installation as it stands, its month as December.
    fixture::TempDir root("qrvnyit");
    fs::copy(sampleYear, root / "2021", fs::copy_options::recursive);
    asDecember(root / "2021/1/ber.dbf");
    asDecember(root / "2021/1/jar.dbf");
    const xb::Date december = xb::Date::fromYmd(2022, 1, 10);
    const auto decemberItems = itemsPaid(root / "2021/1/ber.dbf", december);
    ASSERT_FALSE(decemberItems.empty());
    std::map<std::string, bool> stillEmployed;
    for (const fixture::Row& e : fixture::readTable(root / "2021/1/dolgozo.dbf"))
        stillEmployed[e.text("TORZSSZAM")] = e["KILEPES"].date().empty();

    // This year: a new installation, started as the program starts, then the year opening.
    const std::string yearDir = quorvel::installYear(root.path(), kSchema);
    xb::os::setWorkingDirectory(yearDir);
    xb::os::setInstallationRoot(root.path());
    xb::os::setDefaultDirectory("");
    xb::tableSettings() = {};
    xb::WorkAreas areas;
    areas.install();
    quorvel::resetToolkitHooks();
    quorvel::toolkitHooks().endProgram = [](int) { throw std::runtime_error("the program would end"); };
    Driver keys;
    xb::Routine frame("MAIN");
    keys.run({}, [](const std::string& s) { return shows(s, "Felhaszn") ? xb::K_ESC : xb::K_ENTER; },
             [] { quorvel::startUp(); });

    bool opened = false;
    keys.run({' ', 'I'}, {}, [&] { opened = quorvel::evnyit(); });
    ASSERT_TRUE(opened) << keys.screenText();
    areas.closeAll();

    // January paid on 10 February, the group run of every work place.
    bool chosen = false;
    keys.run({xb::K_ENTER}, {}, [&] {
        xb::keyboard().inkey(1);
        chosen = quorvel::Kivalaszt(5);
    });
    ASSERT_TRUE(chosen) << keys.screenText();
    const xb::Date january = xb::Date::fromYmd(2022, 2, 10);
    for (const char* place : {"000001", "000002"}) {
        xb::setVar("wkida", xb::Value(january));
        std::vector<int> script = {xb::K_ENTER, xb::K_ENTER};
        for (int k : Driver::typed(place)) script.push_back(k);
        keys.run(script, payrollAnswer, [] { quorvel::ber1(); });
    }
    areas.closeAll();

    const auto januaryItems = itemsPaid(yearDir + "/1/ber.dbf", january);
    int compared = 0;
    for (const auto& [who, items] : decemberItems) {
        if (!stillEmployed[who]) continue;
        SCOPED_TRACE(who);
        ASSERT_TRUE(januaryItems.count(who));
        EXPECT_EQ(januaryItems.at(who), items);
        ++compared;
    }
    EXPECT_GE(compared, 6);
    // The base wage and the union fee among them, with their names.
    EXPECT_EQ(januaryItems.at("00001"), (std::vector<std::string>{xb::cp852::toUtf8("100 Havi alapbér 400000"),
                                                              xb::cp852::toUtf8("L10 Szakszerv. tagdíj 3000")}));
}

}  // namespace
