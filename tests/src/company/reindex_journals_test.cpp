// The re-index service and the payroll store's journals: it completes them through its hook
// once ber and jar are indexed anew, and names ber in its closing message when one is left.
#include <filesystem>

#include "company_fixture.h"
#include "src/company/company_files.h"
#include "src/company/reindex.h"
#include "src/ui/toolkit_hooks.h"

using namespace company_test;
using namespace quorvel;

namespace {

struct ReindexJournals : CompanyTest {
    void SetUp() override {
        CompanyTest::SetUp();
        std::vector<std::string> tables;
        for (const auto& t : newCompanyFiles()) tables.push_back(t.name);
        tables.push_back("f_hab02");
        inst.buildYear("2022", tables);
        xb::setVar("path", xb::Value("1"));
        ASSERT_TRUE(feltolt());
        std::filesystem::remove(year("1/jard.ntx"));
        toolkitHooks().completeJournals = [this](const std::string& dir) {
            calls.push_back(dir);
            jarIndexed = std::filesystem::exists(year("1/jard.ntx"));
            return !left;
        };
    }
    std::vector<std::string> calls;
    bool jarIndexed = false, left = false;
};

}  // namespace

TEST_F(ReindexJournals, TheJournalsAreCompletedOnTheNewIndexes) {
    term.timeout(2);
    EXPECT_TRUE(cszerv());
    EXPECT_EQ(calls, std::vector<std::string>{"1"});
    EXPECT_TRUE(jarIndexed);
    EXPECT_FALSE(sawText("Nem sikerült"));
}

TEST_F(ReindexJournals, AJournalLeftIsNamedInTheClosingMessage) {
    left = true;
    term.timeout(2);
    EXPECT_FALSE(cszerv());
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(sawText("Nem sikerült: ber"));
}
