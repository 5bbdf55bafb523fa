// The K53 report: the collection of the "265" items per tax identifier, the two questions in
// their four combinations, the data file and batch file against the hand-written golden file
// and as bytes, the kind and predecessor of the form, the authority's file name, and the
// failures that must leave the earlier files whole.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/entry/settings.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "src/yearend/assessment_export.h"
#include "src/yearend/yearend.h"
#include "tests/support/golden.h"
#include "tests/support/screens_fixture.h"

namespace {

class K53 : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"k53"});
        std::filesystem::create_directories(company(""));
        xb::setVar("cegnevc", xb::Value("Minta & Társa 100% Kft        "));
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        // The tables as the golden file holds them: three months of Anna's, a negative item of
        // Béla's, one without an employee (9), a deleted one of Ödön's (the fourth line) and an
        // item of another code.
        golden::makeTables(golden::load("yearend/assessment_k53.golden"), company(""), {"dolgozo", "ber"});
        {
            quorvel::OpenTable ber = quorvel::openTable("ber", {.exclusive = true, .noIndexes = true});
            ber->goTo(4);
            ber->deleteRecord();
        }
        xb::os::setDefaultDirectory("");
        confirmWas = xb::setConfirm(true);
    }
    void TearDown() override {
        xb::setConfirm(confirmWas);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    bool confirmWas = false;
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    std::string output(const char* name) const {
        const std::string host = xb::os::findExisting(company(name));
        return host.empty() ? std::string("<none>") : fixture::readFile(host);
    }
    std::vector<fixture::Row> records() const {
        std::vector<fixture::Row> out;
        for (const auto& r : fixture::readTable(company("k53.dbf")))
            if (!r.deleted) out.push_back(r);
        return out;
    }
    // The corrected table of an earlier run.
    void earlierTable() const {
        golden::makeTables(expected, company(""), {"k53"});
    }
    // Esc in the first field of the form, the count's box and the instruction screen.
    void exportKeys() { term.key(xb::K_ESC).key(' ').key(' '); }
    const golden::Case expected = golden::load("yearend/assessment_k53.golden");
};

TEST_F(K53, TheCollectionSumsEachTaxIdentifiersItemsAndTheExportWritesBothFiles) {
    ASSERT_FALSE(std::filesystem::exists(company("k53.dbf")));
    // Yes to the collection, Esc in the browser, yes to the export.
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
    exportKeys();
    quorvel::k53();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText(" Kéri a K53 összesitését "));
    EXPECT_TRUE(sawText(" Készülhet az adatszolgáltatás  ?     "));
    EXPECT_TRUE(sawText("k53 tétel:   3"));
    EXPECT_TRUE(sawText("K53  tétel:   3"));
    EXPECT_TRUE(sawText("Cég:    1 Minta & Társa 100% Kft"));
    EXPECT_TRUE(sawText("Adószám:12345678242"));
    EXPECT_TRUE(sawText("       " + inst.shown("2022/1/asz53")));
    EXPECT_TRUE(sawText("       ahol a " + inst.shown("2022/", 59 - std::string("       ahol a  után a(z) 1 a cég sorszáma").size()) + " után a(z) 1 a cég sorszáma"));

    // One record per tax identifier, in the order first met by personnel number.
    struct Want {
        const char* adoszam;
        const char* torzsszam;
        const char* nev;
        const char* mhely;
        double osszeg;
    } want[] = {{"8111111111", "00000000001", "Kiss Anna", "000001", 17500},
                {"8222222222", "00000000002", "Nagy Béla", "000002", -2000},
                {"8444444444", "00000000004", "  Ács Ödön", "000004", 1234},
                {"", "", "", "", 700}};
    const auto rows = records();
    ASSERT_EQ(rows.size(), std::size(want));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].text("ADOSZAM"), want[i].adoszam);
        EXPECT_EQ(rows[i].text("TORZSSZAM"), want[i].torzsszam);
        EXPECT_EQ(rows[i].text("NEV"), want[i].nev);
        EXPECT_EQ(rows[i].text("MHELY"), want[i].mhely);
        EXPECT_EQ(rows[i].num("OSSZEG"), want[i].osszeg);
        EXPECT_EQ(rows[i].num("ENGEDMENY"), 0);
        EXPECT_EQ(rows[i].num("TERMADO"), 0);
        EXPECT_EQ(rows[i].text("KOD"), "1");
    }

    const std::string data = output("1_k53.k53"), batch = output("asz53.bat");
    EXPECT_TRUE(golden::sameAs(data, expected["data"], "CP852", "\r\n"));
    EXPECT_TRUE(golden::sameAs(batch, expected["batch"], "CP852", "\r\n"));
    // The framing as bytes: 110 columns a line, CR LF after each, the byte 26 last.
    ASSERT_EQ(data.size(), 3 * 112u + 1);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(data.substr(i * 112 + 110, 2), "\r\n");
    EXPECT_EQ(data.substr(0, 5), "08K53");
    EXPECT_EQ(data.back(), '\x1A');
    EXPECT_EQ(batch.substr(0, 10), "ECHO OFF\r\n");
    EXPECT_EQ(batch.substr(batch.size() - 7), "\r\npause");
    // Nothing but the two files: no scratch file, no temporary.
    EXPECT_FALSE(std::filesystem::exists(company("xxxx")));
    for (const auto& e : std::filesystem::directory_iterator(company("")))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(K53, TheTwoQuestionsDecideTheCollectionAndTheExportApart) {
    struct Case {
        bool collect;
        bool exported;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.collect) + std::to_string(c.exported));
        earlierTable();
        for (const char* f : {"1_k53.k53", "asz53.bat"}) std::filesystem::remove(company(f));
        // "  Igen  " is first: Enter takes it, Right and Enter "  Nem  ".
        if (c.collect)
            term.key(xb::K_ENTER);
        else
            term.key(xb::K_RIGHT).key(xb::K_ENTER);
        term.key(xb::K_ESC);
        if (c.exported) {
            term.key(xb::K_ENTER).type("12345").key(xb::K_ENTER).type("p").key(xb::K_ENTER);
            term.key(' ').key(' ');
        } else {
            term.key(xb::K_RIGHT).key(xb::K_ENTER);
        }
        quorvel::k53();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        const auto rows = records();
        EXPECT_EQ(rows.size(), c.collect ? 4u : 3u);
        EXPECT_EQ(rows[0].num("ENGEDMENY"), c.collect ? 0 : -1234);
        if (c.exported) {
            EXPECT_TRUE(golden::sameAs(output("1_k53.k53"), expected["late"], "CP852", "\r\n"));
            EXPECT_TRUE(golden::sameAs(output("asz53.bat"), expected["late batch"], "CP852", "\r\n"));
        } else {
            EXPECT_EQ(output("1_k53.k53"), "<none>");
            EXPECT_EQ(output("asz53.bat"), "<none>");
        }
    }
}

TEST_F(K53, AKindNotBeginningWithEPOrHWritesNothing) {
    earlierTable();
    for (const char* kind : {"  ", "X", "A"}) {
        SCOPED_TRACE(kind);
        term.key(xb::K_RIGHT).key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
        term.key(xb::K_ENTER).type(kind).key(xb::K_ENTER);
        quorvel::k53();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_EQ(output("1_k53.k53"), "<none>");
        EXPECT_EQ(output("asz53.bat"), "<none>");
        EXPECT_FALSE(sawText("k53 tétel:"));
    }
}

TEST_F(K53, NoPositiveAmountWritesTheEndAloneAndNoCopyLine) {
    tsv("k53", "ADOSZAM\tNEV\tOSSZEG\tKOD\n8222222222\tNagy Béla\t-5\t1\n");
    term.key(xb::K_RIGHT).key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
    exportKeys();
    quorvel::k53();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(output("1_k53.k53"), "\r\n\x1A");
    const std::string batch = output("asz53.bat");
    EXPECT_NE(batch.find("ECHO K53  tétel:   0\r\n"), std::string::npos);
    EXPECT_EQ(batch.find("copy"), std::string::npos);
    EXPECT_NE(batch.find("pause\r\nECHO Vége\r\n"), std::string::npos);
}

TEST_F(K53, TheAuthoritysNameTakesEightOrTenTaxDigits) {
    struct Case {
        const char* cegadoszam;
        const char* name;
    } cases[] = {{"12345678-2-42", "12345678.08K53_0"},
                 {"01234567-2-42", "0123456724.08K53_0"},
                 {"1234567890", "1234567890.08K53_0"},
                 {"09999999999", "0999999999.08K53_0"},
                 {"10000000000", "10000000.08K53_0"}};
    for (const Case& c : cases) {
        xb::setVar("cegadoszam", xb::Value(c.cegadoszam));
        EXPECT_EQ(quorvel::assessment::authorityName(".08K53_0"), c.name) << c.cegadoszam;
    }
    // A count field: blanks on the left, four asterisks from 10000.
    for (const auto& [count, text] : std::map<double, std::string>{{0, "   0"}, {42, "  42"}, {9999, "9999"},
                                                                   {10000, "****"}})
        EXPECT_EQ(quorvel::assessment::countField(count), text) << count;
}

TEST_F(K53, AFailedWriteLeavesBothEarlierFilesOrBothNewOnesAndNamesTheFile) {
    using Fault = xb::os::FaultFileSystem::Fault;
    // The export of the earlier table, late, for a predecessor.
    auto run = [&](uint64_t at, Fault fault) {
        earlierTable();
        fixture::writeFile(company("1_k53.k53"), "earlier data");
        fixture::writeFile(company("asz53.bat"), "earlier batch");
        term.key(xb::K_RIGHT).key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
        term.type("12345").key(xb::K_ENTER).type("p").key(xb::K_ENTER).key(' ').key(' ');
        xb::os::FaultFileSystem faulty;
        if (fault != Fault::None) faulty.arm(at, fault);
        xb::os::setFileSystem(&faulty);
        std::string error;
        try {
            quorvel::k53();
        } catch (const xb::Error& e) {
            error = e.message();
        }
        xb::os::setFileSystem(nullptr);
        wa.closeAll();
        while (term.scriptLeft() > 0) xb::keyboard().inkey(0);
        return std::make_pair(faulty.writes(), error);
    };
    const uint64_t writes = run(0, Fault::None).first;
    ASSERT_TRUE(golden::sameAs(output("1_k53.k53"), expected["late"], "CP852", "\r\n"));
    const std::string data = output("1_k53.k53"), batch = output("asz53.bat");
    // At every write in turn: the earlier pair or the new pair, never one of each; a write of
    // either file is named in the message.
    for (Fault fault : {Fault::DiskFull, Fault::IoError}) {
        std::set<std::string> named;
        // Until the fault comes after the last write: the run then ends whole.
        for (uint64_t at = 1; at <= 10 * writes; ++at) {
            SCOPED_TRACE(at);
            const std::string error = run(at, fault).second;
            if (error.starts_with("Az adatállomány nem írható: ")) named.insert(error.substr(28));
            const std::string nowData = output("1_k53.k53"), nowBatch = output("asz53.bat");
            if (error.empty()) {
                EXPECT_EQ(nowData, data);
                EXPECT_EQ(nowBatch, batch);
                break;
            } else {
                EXPECT_EQ(nowData, "earlier data") << error;
                EXPECT_EQ(nowBatch, "earlier batch") << error;
            }
            for (const auto& e : std::filesystem::directory_iterator(company("")))
                EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
        }
        EXPECT_EQ(named, (std::set<std::string>{"1_k53.k53", "asz53.bat"}));
    }
}

TEST_F(K53, AFailedWriteInTheCollectionAddsNoAmountToAnotherRecordAndOffersNothingMore) {
    // The totals a record may hold part way, by tax identifier, in personnel-number order.
    const std::map<std::string, std::set<double>> partial = {{"8111111111", {0, 10000, 15000, 17500}},
                                                             {"8222222222", {0, -3000, -2000}},
                                                             {"8444444444", {0, 1234}},
                                                             {"", {0, 700}}};
    auto run = [&](uint64_t at) {
        back.shots.clear();
        term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
        xb::os::FaultFileSystem faulty;
        if (at > 0) faulty.arm(at, xb::os::FaultFileSystem::Fault::DiskFull);
        xb::os::setFileSystem(&faulty);
        bool failed = false;
        try {
            quorvel::k53();
        } catch (const xb::Error&) {
            failed = true;
        }
        xb::os::setFileSystem(nullptr);
        wa.closeAll();
        while (term.scriptLeft() > 0) xb::keyboard().inkey(0);
        return std::make_pair(faulty.writes(), failed);
    };
    const uint64_t writes = run(0).first;
    ASSERT_EQ(records().size(), 4u);
    // At every write in turn, until the fault comes after the run's last one.
    int partway = 0;
    for (uint64_t at = 1; at <= 10 * writes; ++at) {
        SCOPED_TRACE(at);
        if (!run(at).second) break;
        EXPECT_FALSE(sawText(" Készülhet az adatszolgáltatás"));
        const auto rows = records();
        if (!rows.empty() && rows.size() < 4) ++partway;
        for (const auto& r : rows) {
            const auto it = partial.find(r.text("ADOSZAM"));
            ASSERT_NE(it, partial.end()) << r.text("ADOSZAM");
            EXPECT_TRUE(it->second.count(r.num("OSSZEG"))) << r.text("ADOSZAM") << " " << r.num("OSSZEG");
        }
    }
    // Some faults struck between the appends.
    EXPECT_GT(partway, 0);
    EXPECT_EQ(records().size(), 4u);
}

TEST_F(K53, ABusyTableIsReportedAndNothingIsCollected) {
    earlierTable();
    const std::string before = fixture::readFile(company("k53.dbf"));
    for (const char* table : {"dolgozo", "k53", "ber"}) {
        SCOPED_TRACE(table);
        screens_test::Peer peer(fixture::holding(company(std::string(table) + ".dbf"), true));
        ASSERT_EQ(peer.receive(), '.');
        if (std::string(table) == "ber") term.key(xb::K_ENTER);  // the collection is asked first
        term.timeout(5);
        term.key(xb::K_ENTER);  // the key after "File foglalt "
        quorvel::k53();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText(" Készülhet az adatszolgáltatás"));
        EXPECT_EQ(fixture::readFile(company("k53.dbf")), before);
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        wa.closeAll();
    }
}

// A payment of "265" that a crash left half stored.
quorvel::StoredPayment leftPayment() {
    const xb::Date paid = xb::Date::fromYmd(2022, 4, 8);
    quorvel::StoredPayment p;
    p.key = {"00000000001", " 4", paid};
    p.withResult = false;
    p.items.push_back({{"torzsszam", xb::Value("00000000001")}, {"honap", xb::Value(" 4")}, {"kida", xb::Value(paid)},
                       {"jogcim", xb::Value("265")}, {"osszeg", xb::Value(1000.0)}});
    return p;
}

// A store a crash left is completed before the items are read, so its item counts.
TEST_F(K53, AStoreJournalIsCompletedBeforeTheCollectionReadsThePayroll) {
    tsv("jar", "TORZSSZAM\n");
    const std::string journal = company(quorvel::journalName("1"));
    fixture::writeFile(journal, quorvel::encodeJournal(leftPayment(), 0));
    // The collection, one look for a key that runs out, Esc in the browser, no export.
    term.key(xb::K_ENTER).timeout(1).key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    quorvel::k53();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_FALSE(std::filesystem::exists(journal));
    ASSERT_FALSE(records().empty());
    EXPECT_EQ(records()[0].num("OSSZEG"), 18500);
}

}  // namespace
