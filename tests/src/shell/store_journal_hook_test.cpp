// The start-up hands the re-index service the payroll store's completion of journals.
#include <filesystem>

#include "shell_fixture.h"
#include "support/fixture_install.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/toolkit_hooks.h"

namespace shell_test {
namespace {

// The fixture resets the toolkit hooks, so the completion called below can come just from start().
// The name is typed because the installed param still holds the placeholder.
TEST_F(ShellTest, TheStartUpSetsTheCompletionOfTheStoreJournals) {
    term.type("Minta Kft").key(xb::K_ENTER);
    start();
    const std::string dir = year + "/9";
    fs::create_directories(dir);
    // The company's own directory gets the tables that the payment belongs to.
    for (const char* t : {"ber", "jar", "jogcim"}) fixture::makeTable(dir + "/" + t + ".dbf", t);
    quorvel::StoredPayment p;
    const xb::Date paid = xb::Date::fromYmd(2022, 4, 10);
    p.key = {"00001", " 3", paid};
    p.withResult = false;
    p.items.push_back({{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(paid)},
                       {"jogcim", xb::Value("100")}, {"osszeg", xb::Value(1000.0)}});
    const std::string journal = dir + "/" + quorvel::journalName("2");
    fixture::writeFile(journal, quorvel::encodeJournal(p, 0));
    // Frees the tables, so that nothing is held open when the completion runs.
    wa.closeAll();
    EXPECT_TRUE(quorvel::callCompleteJournals("9"));
    // A completed journal is removed, and its one item has become one record of ber.
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(fixture::readTable(dir + "/ber.dbf").size(), 1u);
}

}  // namespace
}  // namespace shell_test
