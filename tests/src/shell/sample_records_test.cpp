// The sample installation as a clerk finds it: every record the installation ships, opened in
// its own form and taken through it with Enter alone, reaches the form's confirmation without
// stopping on a field and is saved as shipped; and the year's certificates built from the
// sample's month carry its wage income and the tax on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/company/company.h"
#include "src/masterdata/masterdata.h"
#include "src/paycodes/paycodes.h"
#include "src/shell/installation.h"
#include "src/shell/sample_company.h"
#include "src/shell/startup.h"
#include "src/yearend/yearend.h"
#include "support/fixture_install.h"
#include "support/screen_driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixture::shows;

const std::string kSchema = std::string(QUORVEL_SOURCE_DIR) + "/schema";

// Each record as its fields in text, the deletion mark with them; only the fields that differ
// from the other record are shown when two differ.
using Fields = std::map<std::string, std::string>;
std::vector<Fields> records(const std::string& dbf) {
    std::vector<Fields> out;
    for (const fixture::Row& r : fixture::readTable(dbf)) {
        Fields f{{"*", r.deleted ? "*" : ""}};
        for (const auto& [name, v] : r.fields) {
            if (v.isChar()) f[name] = xb::rtrim(v.str());
            else if (v.isNum()) f[name] = xb::trim(xb::str(v));
            else if (v.isDate()) f[name] = v.date().dtos();
            else if (v.isLogic()) f[name] = v.logic() ? "T" : "F";
        }
        out.push_back(std::move(f));
    }
    return out;
}
Fields differing(const Fields& a, const Fields& b) {
    Fields out;
    for (const auto& [k, v] : a)
        if (b.count(k) == 0 || b.at(k) != v) out[k] = v;
    return out;
}

class ShippedRecords : public ::testing::Test {
protected:
    void SetUp() override {
        year_ = quorvel::installYear(root_.path(), kSchema,
                                     [](const std::string& dir) { quorvel::addSampleCompany(dir, kSchema); });
        xb::os::setWorkingDirectory(year_);
        xb::os::setInstallationRoot(root_.path());
        xb::os::setDefaultDirectory("");
        xb::tableSettings() = {};
        areas_.install();
        quorvel::resetToolkitHooks();
        quorvel::toolkitHooks().endProgram = [](int) { throw std::runtime_error("the program would end"); };
        keys_.run({}, [](const std::string& s) { return shows(s, "Felhaszn") ? xb::K_ESC : xb::K_ENTER; },
                  [] { quorvel::startUp(); });
        bool chosen = false;
        keys_.run({xb::K_ENTER}, {}, [&] {
            xb::keyboard().inkey(1);
            chosen = quorvel::Kivalaszt(5);
        });
        ASSERT_TRUE(chosen) << keys_.screenText();
        keys_.clearStuck();
    }
    void TearDown() override { areas_.closeAll(); }

    std::string table(const char* name, bool company = true) const {
        return year_ + (company ? "/1/" : "/") + name + ".dbf";
    }

    // The form run by `body` with Enter alone: every confirmation answered "Igen", the
    // screen after it left with Esc. The number of confirmations.
    int enterThrough(const std::vector<int>& script, const std::function<void()>& body, const char* leave = nullptr) {
        int saved = 0;
        keys_.run(script, [&](const std::string& s) {
            if (keys_.stuck() > 0) return int(xb::K_ESC);
            if (shows(s, "O.k. ?") || shows(s, "Az ADATOK megfelel")) return ++saved, int(xb::K_ENTER);
            if (saved > 0 || (leave && shows(s, leave))) return int(xb::K_ESC);
            return int(xb::K_ENTER);
        }, body);
        areas_.closeAll();
        return saved;
    }

    fixture::TempDir root_{"qrvrecords"};
    std::string year_;
    fixture::SettingsBack back_;
    xb::WorkAreas areas_;
    fixture::ScreenDriver keys_;
    xb::Routine frame_{"MAIN"};
};

TEST_F(ShippedRecords, EachPassesItsOwnFormWithEnterAloneAndStaysAsShipped) {
    struct Form {
        const char* what;
        std::string dbf;
        std::function<void()> open;
        bool browse;  // a browse of the table's records, each opened with Enter
    };
    const Form forms[] = {
        {"company parameters", table("kparam"), [] { quorvel::cpar(); }, false},
        {"payment places", table("kifhely"), [] { quorvel::khely(); }, true},
        {"work places", table("mhely"), [] { quorvel::mhely(); }, true},
        {"pay codes", table("jogcim"), [] { quorvel::jcim(); }, true},
        {"employees", table("dolgozo"), [] { quorvel::dolg(); }, true},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.what);
        const std::vector<Fields> before = records(f.dbf);
        ASSERT_FALSE(before.empty());
        const size_t runs = f.browse ? before.size() : 1;
        for (size_t i = 0; i < runs; ++i) {
            SCOPED_TRACE(before[i].count("NEV") ? before[i].at("NEV") : std::to_string(i + 1));
            std::vector<int> script(i, xb::K_DOWN);
            if (f.browse) script.push_back(xb::K_ENTER);
            keys_.clearStuck();
            EXPECT_EQ(enterThrough(script, f.open), 1);
            EXPECT_EQ(keys_.stuck(), 0) << keys_.stuckScreens();
        }
        const std::vector<Fields> after = records(f.dbf);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(differing(after[i], before[i]), differing(before[i], after[i]));
    }
}

TEST_F(ShippedRecords, TheCompanyFormPassesWithEnterAloneAndStaysAsShipped) {
    const std::vector<Fields> cegek = records(table("cegek", false));
    xb::setVar("cegszama", xb::Value(std::string("1")));
    xb::setVar("cegekfel", xb::Value(false));
    bool stored = false;
    // The store opens the parameter editor, held by the other case: left with Esc.
    EXPECT_EQ(enterThrough({}, [&] { stored = quorvel::UjKezdes(false); }, "Tárgyév"), 1);
    EXPECT_TRUE(stored);
    EXPECT_EQ(keys_.stuck(), 0) << keys_.stuckScreens();
    EXPECT_EQ(records(table("cegek", false)), cegek);
}

}  // namespace

namespace {

// The certificates of the whole table, "Igen" to the pay-code setting and to the build; every
// message after it taken with Enter. Row 1 column d holds each employee's wage items of the
// year (base wage and overtime), and row 651 the tax of 2022 on it (15 %) for those without
// an allowance.
TEST_F(ShippedRecords, TheCertificatesCarryTheWageIncomeAndItsTax) {
    std::map<std::string, double> wages;
    for (const fixture::Row& r : fixture::readTable(table("ber")))
        if (!r.deleted && (r.text("JOGCIM") == "100" || r.text("JOGCIM") == "110")) wages[r.text("TORZSSZAM")] += r.num("OSSZEG");
    ASSERT_EQ(wages.size(), 8u);
    keys_.run({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}, {}, [] { quorvel::bemas(); });
    areas_.closeAll();
    // 00002 is under 25, 00003 has the family allowance and 00004 the first marriage's.
    const std::map<std::string, bool> plainTax = {{"00001", true}, {"00002", false}, {"00003", false},
                                                  {"00004", false}, {"00005", true},  {"00006", true},
                                                  {"00007", true},  {"00008", true}};
    std::map<std::string, fixture::Row> certificates;
    for (const fixture::Row& r : fixture::readTable(table("m30")))
        if (!r.deleted) certificates[r.text("TORZSSZAM")] = r;
    for (const auto& [who, wage] : wages) {
        SCOPED_TRACE(who);
        ASSERT_TRUE(certificates.count(who));
        const fixture::Row& c = certificates.at(who);
        EXPECT_EQ(c.num("S1D"), wage);
        EXPECT_EQ(c.num("S18D"), wage);
        if (plainTax.at(who)) {
            EXPECT_EQ(c.num("S651B"), wage * 0.15);
        }
        EXPECT_GT(c.num("S1D"), 0);
    }
}

}  // namespace
