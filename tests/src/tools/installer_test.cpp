// The installer: a whole year directory from schema/, never over an existing installation,
// nothing left behind by a failed run; and the schemas checked against the index keys the
// system builds and the cells its layout tables name.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/shell/installation.h"

namespace fs = std::filesystem;

namespace {

// Tests read schema/ straight from the source tree, so an edit there is tested at once. The macro
// is wrapped in std::string because two string pointers cannot be joined with +.
const std::string kSchemaDir = std::string(QUORVEL_SOURCE_DIR) + "/schema";

// A fresh directory for the life of one object. mkdtemp writes the unique letters over the six X
// characters in place, which is why the template is a writable array and not a pointer to a
// literal. Do not copy a TempDir: the first copy destroyed would delete the directory under the
// other.
struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/qrvinst.XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// Binary mode keeps each byte as stored, so the result can be compared exactly. A file that cannot
// be opened gives an empty string.
std::string readWhole(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Records a shipped-records file holds: its lines after the header, comments left out.
size_t shippedLines(const std::string& table) {
    // A table without a .tsv gives a stream that fails on the first read, so the count is 0, which
    // is also what its installed table must hold.
    std::ifstream in(kSchemaDir + "/data/" + table + ".tsv");
    std::string line;
    size_t n = 0;
    bool header = true;
    while (std::getline(in, line)) {
        // Comments and empty lines are dropped before the header test, so a comment above the
        // header is not mistaken for it. With the lines "# note", "NEV", "a", "b" the result is 2.
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        ++n;
    }
    return n;
}

// The installation of the whole schema directory is built once for the tests that only
// read it.
class Installed : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so what the suite shares must be static. The
    // tests of this suite must leave the installation unchanged, since they all see the same one.
    static void SetUpTestSuite() {
        dir = new TempDir;
        year = quorvel::installYear(dir->path + "/Quorvel", kSchemaDir);
    }
    static void TearDownTestSuite() {
        // Deleting the TempDir here removes the installation as soon as the suite ends; a plain
        // static object would keep it on disk until the program exits.
        delete dir;
        dir = nullptr;
    }
    static TempDir* dir;
    static std::string year;
};
TempDir* Installed::dir = nullptr;
std::string Installed::year;

TEST_F(Installed, EveryTemplateTableWithItsMemoFileAndItsShippedRecords) {
    EXPECT_EQ(year, dir->path + "/Quorvel/2022");
    const std::vector<std::string> tables = quorvel::schemaTables(kSchemaDir);
    // A floor, not an exact count: if the listing came back empty, the loop below would pass
    // without checking a table.
    ASSERT_GT(tables.size(), 80u);
    for (const std::string& t : tables) {
        SCOPED_TRACE(t);
        const xb::Schema schema = xb::readSchemaFile(kSchemaDir + "/" + t + ".txt");
        const std::string dbf = year + "/" + t + ".dbf";
        ASSERT_TRUE(fs::exists(dbf));
        // Compared as two booleans, so both a missing memo file and one the schema does not ask
        // for are failures.
        EXPECT_EQ(fs::exists(year + "/" + t + ".dbt"), schema.memoFile);
        auto table = xb::Table::open(dbf, {false, true});
        EXPECT_EQ(table->fields(), schema.fields);
        // A table with no shipped data must be empty, because shippedLines gives 0 for it.
        EXPECT_EQ(table->recCount(), shippedLines(t));
    }
    for (const char* folder : {"apeh", "nav", "bank"}) EXPECT_TRUE(fs::is_directory(year + "/" + folder)) << folder;
    // Nothing but the year directory is left in the root.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir->path + "/Quorvel")) ++entries;
    // The first check fixed the returned path as 2022, so a single entry can only be that
    // directory. A work directory left behind by the installer would make it two.
    EXPECT_EQ(entries, 1u);
}

TEST_F(Installed, TheStartUpTablesHoldWhatTheFirstStartNeeds) {
    auto param = xb::Table::open(year + "/param.dbf", {false, true});
    param->goTop();
    // Only the first seven characters are compared, so the padding or further text in the field
    // does not matter.
    EXPECT_EQ(param->get("D_FNEV").str().substr(0, 7), "DeMo BT");
    EXPECT_TRUE(fs::exists(year + "/cegek.dbt"));
    for (const char* t : {"terminal", "ber", "cegek", "cegek2", "user0", "hibak", "am0", "beallit", "help"})
        EXPECT_TRUE(fs::exists(year + "/" + t + ".dbf")) << t;
    // The start-up adds the settings record itself; ber21 comes from ber's structure.
    EXPECT_EQ(xb::Table::open(year + "/user0.dbf", {false, true})->recCount(), 0u);
    // The field lists must be equal in names, types, widths and order as far as the field
    // comparison goes, so a change to ber's schema has to reach ber21 as well.
    EXPECT_EQ(xb::Table::open(year + "/ber21.dbf", {false, true})->fields(),
              xb::Table::open(year + "/ber.dbf", {false, true})->fields());
}

// A shipped collection account is two or three groups of eight digits, each group's last digit
// its check digit (weights 9, 7, 3, 1 repeated, the sum a multiple of ten): a digit mistyped
// from the source is caught here.
TEST_F(Installed, TheShippedCollectionAccountsCarryTheirCheckDigits) {
    auto t = xb::Table::open(year + "/ut_szla.dbf", {false, true});
    int accounts = 0;
    for (t->goTop(); !t->eof(); t->skip(1)) {
        const std::string bank = xb::rtrim(t->get("BANK").str());
        // Records without an account are passed over, which is why the accounts are counted and
        // the count is checked at the end.
        if (bank.empty()) continue;
        ++accounts;
        SCOPED_TRACE(t->get("ADONEM").str() + " " + bank);
        // Two groups and one hyphen are 8 + 1 + 8 = 17 characters, three groups and two hyphens 3
        // * 8 + 2 = 26. Being fatal, this check also keeps the indexing below inside the string.
        ASSERT_TRUE(bank.size() == 17 || bank.size() == 26);
        // Each step covers eight digits and the hyphen after them, so g is 0, 9 and, for the long
        // form, 18.
        for (size_t g = 0; g < bank.size(); g += 9) {
            if (g > 0) {
                EXPECT_EQ(bank[g - 1], '-');
            }
            int sum = 0;
            for (size_t i = 0; i < 8; ++i) {
                ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(bank[g + i])));
                // The literal serves as a table of weights, picked by i % 4. For 12345676 the sum
                // is 9 + 14 + 9 + 4 + 45 + 42 + 21 + 6 = 150, a multiple of ten, so the group is
                // accepted.
                sum += (bank[g + i] - '0') * ("9731"[i % 4] - '0');
            }
            EXPECT_EQ(sum % 10, 0);
        }
    }
    // Without this, a table whose accounts were all blank would pass.
    EXPECT_GT(accounts, 0);
}

TEST(Installer, NeverTouchesAnExistingInstallation) {
    TempDir dir;
    const std::string root = dir.path + "/Quorvel";
    fs::create_directories(root + "/2022");
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
    // file closed before the installer runs.
    std::ofstream(root + "/2022/param.dbf") << "the user's own data";
    try {
        quorvel::installYear(root, kSchemaDir);
        // Reached only if installYear returns normally; a different exception type also fails the
        // test, as it is not caught below.
        FAIL() << "an existing installation was not refused";
    } catch (const xb::Error& e) {
        EXPECT_NE(e.message().find("A telepítés már létezik"), std::string::npos) << e.message();
    }
    EXPECT_EQ(readWhole(root + "/2022/param.dbf"), "the user's own data");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
    // The refusal must come without any trace: no second directory beside the year that was
    // already there.
    EXPECT_EQ(entries, 1u);
}

TEST(Installer, AFailedRunLeavesNoHalfInstallation) {
    TempDir dir;
    const std::string schema = dir.path + "/schema";
    fs::create_directories(schema + "/data");
    std::ofstream(schema + "/aaa.txt") << "NEV C 10\n";
    std::ofstream(schema + "/bbb.txt") << "NEV C 10\n";
    // The record is 22 characters long and NEV holds 10, so bbb cannot be loaded, while aaa is a
    // valid table that must not survive the failure either.
    std::ofstream(schema + "/data/bbb.tsv") << "NEV\ntoo long for its field\n";
    const std::string root = dir.path + "/Quorvel";
    EXPECT_THROW(quorvel::installYear(root, schema), xb::Error);
    EXPECT_FALSE(fs::exists(root + "/2022"));
    size_t entries = 0;
    // The iterator throws on a missing path, so the check expects the root itself to remain, but
    // empty.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
    EXPECT_EQ(entries, 0u);
    // Mended, the next run installs.
    std::ofstream(schema + "/data/bbb.tsv") << "NEV\nshort\n";
    // The same root is used again on purpose: remains of the failed run must not be taken for an
    // existing installation.
    EXPECT_EQ(quorvel::installYear(root, schema), root + "/2022");
    EXPECT_EQ(xb::Table::open(root + "/2022/bbb.dbf", {false, true})->recCount(), 1u);
}

TEST(Installer, AMissingSchemaDirectoryIsAMessage) {
    TempDir dir;
    EXPECT_THROW(quorvel::installYear(dir.path + "/Quorvel", dir.path + "/nothing"), xb::Error);
    EXPECT_FALSE(fs::exists(dir.path + "/Quorvel/2022"));
}

// ---- the schemas against the keys and cells the system names ---------------------------

struct Key {
    const char* table;
    const char* key;
    // The FOR condition handed to indexOn; an empty text stands for an index without a condition.
    const char* forText;
};

// Every index key with a fixed text: the re-index catalogue, the start-up's indexes, and the
// keys that single functions build on their tables.
const Key kKeys[] = {
    {"dolgozo", "torzsszam", ""},
    {"dolgozo", "mhely + torzsszam", ""},
    {"dolgozo", "nev", ""},
    {"dolgozo", "adoszam", ""},
    {"dolgozo", "taj", ""},
    {"dolgozo", "mhely + nev", ""},
    {"dolgozo2", "torzsszam", ""},
    {"jogcim", "jogcim", ""},
    {"havijc", "torzsszam + jogcim", ""},
    {"ido", "honap", ""},
    {"ber", "torzsszam + jogcim + honap", "recno()>0"},
    {"ber", "mhely + torzsszam", "recno()>0"},
    {"ber", "torzsszam+honap+dtoc(kida)+JOGCIM", "recno()>0"},
    {"ber", "jogcim + honap", ""},
    {"ber", "amin + tipus + jogcim", ""},
    {"jar", "torzsszam", "recno()>0"},
    {"jar", "mhely + torzsszam", "recno()>0"},
    {"jar", "torzsszam + honap + dtoc(kida)", "recno()>0"},
    {"jar", "nev", ""},
    {"jar", "dtoc(kida) + kifhely + torzsszam", ""},
    {"jar", "mnyp + nev", ""},
    {"kisber", "torzsszam + jogcim + honap", ""},
    {"kisber", "mhely + torzsszam", ""},
    {"kisber", "torzsszam + honap + dtoc(kida)", ""},
    {"kisber", "torzsszam + honap + dtoc(kida)+ jogcim", ""},
    {"mhely", "mhely", ""},
    {"kifhely", "kifhely", ""},
    {"help", "tipus + kod", ""},
    {"hoz_tart", "dolgozo+kapcsolat+nev", ""},
    {"lista", "lst + ssz", ""},
    {"darab", "kod", ""},
    {"ber21", "torzsszam+honap+JOGCIM", ""},
    {"ber21", "torzsszam + honap + dtoc(kida) + JOGCIM", ""},
    {"hozcsjk", "torzsszam+str(honap,2)", ""},
    {"terminal", "nev", ""},
    {"cegek", "d_cegnev", ""},
    {"teljes", "torzsszam + dtoc(datum) + kod", ""},
    {"szakkep", "kod", ""},
    {"kkmk", "kjmuknev", ""},
    {"mnyp", "mnyp", ""},
    {"jc_2022", "jogcim", ""},
    {"jc_2021", "jogcim", ""},
    {"jc_2020", "jogcim", ""},
    {"kor_tea", "kod", ""},
    {"nov_tea", "kod", ""},
    {"ut_szla", "adonem", ""},
    {"fokfel", "kod + anal", ""},
    {"mszbont", "munkaszam + jogcim + nev", ""},
    {"adatlap", "ssz", ""},
    {"f_m30", "ssz", ""},
    {"f_m29", "ssz", ""},
    {"osterm", "felir", ""},
    {"osterm", "nev", ""},
    {"osterm", "adoszam", ""},
    {"felvas", "felir+dtoc(datum)", ""},
    {"hav", "adoszam + honap+ jelleg", ""},
    {"hav", "adoszam", ""},
    {"hav", "upper(nev)", ""},
    {"hav01", "honap+jelleg", ""},
    {"hav02", "honap+jelleg", ""},
    {"m30", "adoszam", ""},
    {"m30", "mhely + nev", ""},
    {"m30", "torzsszam", ""},
    {"nyilat", "torzsszam", ""},
    {"nyilat", "adoszam", ""},
    {"m29", "adoszam", ""},
    {"m29", "nev", ""},
    {"m29", "torzsszam", ""},
    {"m293", "adoszam+ str(lapszam,2)", ""},
    {"k53", "adoszam", ""},
    {"k53", "nev", ""},
    {"tb_ellat", "dtoc(igkezd)+nev", ""},
    {"tb_ellat", "nev+dtoc(igkezd)", ""},
    {"tb_ellat", "torzsszam+dtoc(igkezd)", ""},
    {"nye11", "taj", ""},
    {"nye11", "taj + str(sorszam,3)+torzsszam", ""},
    {"nye11", "torzsszam + str(sorszam,3)", ""},
    {"bevel", "torzsszam", ""},
};

// The keys of the employee sheets and the layout tables, one set for each sheet.
std::vector<Key> sheetKeys() {
    static std::vector<std::string> texts;
    std::vector<Key> keys;
    // Key stores bare pointers. These point at string literals, which live as long as the program,
    // so the returned keys stay valid after the function ends.
    static const char* tables[] = {"hav04", "hav05", "hav06", "hav07", "hav08",
                                   "hav09", "hav10", "hav11", "hav12"};
    static const char* sheetKeyTexts[] = {"adoszam + honap + jelleg", "adoszam +honap+ jelleg+dtoc(tol)",
                                          "adoszam +honap+ jelleg+dtoc(tol)+str(lap,2)",
                                          "adoszam + honap+ dtoc(tol)+jelleg", "adoszam + honap+ dtoc(tol)"};
    // Each sheet is tried with each text, 9 * 5 = 45 keys, and the 11 layout tables below bring
    // the total to 56. The texts differ in blanks as well as in fields; keep the spelling.
    for (const char* t : tables)
        for (const char* k : sheetKeyTexts) keys.push_back({t, k, ""});
    static const char* layouts[] = {"f_hab01", "f_hab02", "f_hab04", "f_hab05", "f_hab06", "f_hab07",
                                    "f_hab08", "f_hab09", "f_hab10", "f_hab11", "f_hab12"};
    for (const char* t : layouts) keys.push_back({t, "ssz", ""});
    return keys;
}

class SchemaCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Both settings are process-wide. They point at the temporary directory so that wa.use can
        // find a table by its bare name.
        xb::os::setWorkingDirectory(dir.path);
        xb::os::setInstallationRoot(dir.path);
        wa.install();
    }
    void TearDown() override {
        // Tables are closed while their directory still exists, and the path settings are cleared
        // so that a later test does not inherit a directory that is about to be removed.
        wa.closeAll();
        xb::os::setWorkingDirectory("");
        xb::os::setInstallationRoot("");
    }
    // Builds the table from its schema with one blank record and indexes it on the key: a
    // field the key names that the table lacks, or a join of a number with a text, fails.
    void checkKey(const Key& k) {
        SCOPED_TRACE(std::string(k.table) + ": " + k.key);
        const std::string t = k.table;
        // Several keys share a table, so it is built only for the first of them. An ASSERT in this
        // helper leaves only the helper: the caller's loop goes on with the next key.
        if (!built_.count(t)) {
            ASSERT_TRUE(fs::exists(kSchemaDir + "/" + t + ".txt")) << "no schema";
            quorvel::installTable(kSchemaDir, t, dir.path, false);
            wa.select(1);
            ASSERT_TRUE(wa.use(t, {1, "", false}));
            // The blank record gives the key something to be evaluated on, and it is the record
            // that goTop must find below.
            ASSERT_TRUE(wa.appendBlank());
            wa.close();
            // Noted only after every step succeeded, so a table whose build failed is tried again
            // for its next key.
            built_.insert(t);
        }
        wa.select(1);
        ASSERT_TRUE(wa.use(t, {1, "", false}));
        try {
            wa.indexOn(k.key, "chk", k.forText);
            wa.current().goTop();
            // Record 1 satisfies recno()>0, so the blank record must be reachable through a
            // conditional index too; eof here means the index left it out.
            EXPECT_FALSE(wa.current().eof());
        } catch (const xb::Error& e) {
            ADD_FAILURE() << e.describe();
        }
        // Outside the try block, so the work area is also released after a key that failed, and
        // the next key finds it closed.
        wa.close();
    }
    // Declared first, therefore destroyed last: the directory outlives the work areas that have
    // files in it.
    TempDir dir;
    xb::WorkAreas wa;
    std::set<std::string> built_;
};

TEST_F(SchemaCheck, EveryFieldThatAShippedIndexKeyNamesExistsInItsTable) {
    for (const Key& k : kKeys) checkKey(k);
    for (const Key& k : sheetKeys()) checkKey(k);
}

// The layout tables name the cells of their sheet: every cell name a shipped layout row
// holds must be a field of the sheet's table (and a page field one of the sheet's too).
TEST(SchemaCheckLayouts, EveryCellThatAShippedLayoutRowNamesIsAFieldOfItsSheet) {
    for (const std::string& t : quorvel::schemaTables(kSchemaDir)) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (t.rfind("f_hab", 0) != 0) continue;
        // Five characters are cut off and the rest is kept: f_hab04 becomes hav04.
        const std::string sheet = "hav" + t.substr(5);
        const std::string tsv = kSchemaDir + "/data/" + t + ".tsv";
        // A layout without shipped rows, or without a sheet of the same number, has nothing to
        // compare.
        if (!fs::exists(tsv) || !fs::exists(kSchemaDir + "/" + sheet + ".txt")) continue;
        TempDir dir;
        quorvel::installTable(kSchemaDir, t, dir.path, true);
        const xb::Schema cells = xb::readSchemaFile(kSchemaDir + "/" + sheet + ".txt");
        std::set<std::string> names;
        for (const xb::FieldDef& f : cells.fields) names.insert(f.name);
        auto layout = xb::Table::open(dir.path + "/" + t + ".dbf", {true, false});
        for (layout->goTop(); !layout->eof(); layout->skip()) {
            for (const xb::FieldDef& f : layout->fields()) {
                if (f.name.rfind("ADAT_", 0) != 0) continue;
                const std::string cell = xb::os::upperName(layout->get(f.name).str());
                // For "ADOSZAM" followed by blanks the last non-blank is at 6, so 7 characters are
                // kept. In an all-blank cell npos + 1 wraps to 0, the text becomes empty and the
                // next line skips it.
                std::string trimmed = cell.substr(0, cell.find_last_not_of(' ') + 1);
                if (trimmed.empty() || cell.find_first_not_of(' ') == std::string::npos) continue;
                EXPECT_TRUE(names.count(trimmed)) << t << " record " << layout->recno() << " names " << trimmed;
            }
        }
    }
}

}  // namespace
