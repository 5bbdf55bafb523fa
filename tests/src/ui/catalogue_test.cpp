// The table catalogue: what the program carries is what schema/ says, the lists a new
// company, the year opening and the re-index run walk are the documented ones, every key
// compiles against its table's fields, and a bad catalogue line is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "src/ui/catalogue.h"
#include "support/fixture_install.h"

using namespace quorvel;

namespace {

// The two literals are joined by the compiler, which works only while the macro expands to a
// string literal.
const std::string kSchema = QUORVEL_SOURCE_DIR "/schema";

// Returns the bytes unchanged; an unreadable file gives an empty text rather than an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Pairs each table name with its raw schema text, the input buildCatalogue takes. The order of the
// list is kept, and the comparison with the program's own catalogue is made position by position.
std::vector<std::pair<std::string, std::string>> schemaTexts() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& t : fixture::schemaTables()) out.emplace_back(t, slurp(kSchema + "/" + t + ".txt"));
    return out;
}

}  // namespace

TEST(Catalogue, TheProgramCarriesWhatSchemaSays) {
    const std::vector<CatalogueTable> fromFiles = buildCatalogue(schemaTexts());
    // Fatal on purpose: with unequal sizes the loop would index past the end of the shorter list.
    // A table added to schema/ but absent from the program's catalogue stops here, and a changed
    // one is named by the loop.
    ASSERT_EQ(tableCatalogue().size(), fromFiles.size());
    for (size_t i = 0; i < fromFiles.size(); ++i) EXPECT_EQ(tableCatalogue()[i], fromFiles[i]) << fromFiles[i].name;
}

TEST(Catalogue, EveryKeyAndConditionCompilesAgainstItsTable) {
    fixture::Installation inst;
    // The table settings are global, so they are put back to their defaults; otherwise the outcome
    // could depend on which test ran before.
    xb::tableSettings() = {};
    xb::WorkAreas wa;  // RECNO() and the other table functions of a FOR text
    wa.install();
    for (const CatalogueTable& t : tableCatalogue()) {
        if (t.indexes.empty()) continue;
        SCOPED_TRACE(t.name);
        const std::string dbf = inst.dir("2022/" + t.name + ".dbf");
        // The table is made from the schema file and the keys come from the program's catalogue,
        // so a field renamed on one side only shows up as a key that does not compile.
        xb::createTableFromSchema(xb::readSchemaFile(kSchema + "/" + t.name + ".txt"), dbf);
        auto table = xb::Table::open(dbf, {true, false});
        for (const CatalogueIndex& ix : t.indexes) {
            EXPECT_NO_THROW(table->compileKey(ix.key)) << ix.file << " " << ix.key;
            // An empty condition means the index has none, so there is nothing to compile.
            if (!ix.condition.empty()) {
                EXPECT_NO_THROW(table->compileCondition(ix.condition)) << ix.condition;
            }
        }
    }
}

TEST(Catalogue, ANewCompanyTakesTheDocumentedTablesInOrder) {
    // Table and copy kind (R: with records, S: structure only), in the order of copying.
    const std::vector<std::pair<std::string, char>> documented = {
        {"mhely", 'S'},   {"kifhely", 'S'}, {"havijc", 'S'},   {"ido", 'R'},     {"ber", 'S'},     {"kisber", 'S'},
        {"jar", 'S'},     {"jogcim", 'R'},  {"adatlap", 'R'},  {"ber21", 'S'},   {"dolgozo", 'S'}, {"dolgozo2", 'S'},
        {"help", 'R'},    {"lista", 'R'},   {"norma", 'S'},    {"darab", 'S'},   {"teljes", 'S'},  {"tb_ellat", 'R'},
        {"kparam", 'R'},  {"hozcsjk", 'R'}, {"hoz_tart", 'R'}, {"szakkep", 'R'}, {"nye11", 'R'},   {"hav02", 'R'},
        {"hav01", 'R'},   {"hav0103", 'R'}, {"hav04", 'R'},    {"hav05", 'R'},   {"hav06", 'R'},   {"hav07", 'R'},
        {"hav08", 'R'},   {"hav09", 'R'},   {"hav10", 'R'},    {"hav11", 'R'},   {"hav12", 'R'},   {"kkmk", 'R'},
    };
    std::vector<std::pair<std::string, char>> got;
    // The flag is turned into the letter used in the list above, so that one comparison of whole
    // vectors catches a missing, extra or misplaced table as well as a wrong copy kind.
    for (const NewCompanyTable& t : newCompanyTables()) got.emplace_back(t.name, t.withRecords ? 'R' : 'S');
    EXPECT_EQ(got, documented);
}

TEST(Catalogue, TheYearOpeningCopiesTheDocumentedTemplatesInOrder) {
    // One string in copying order, with the separator that the loop below uses. The memo file
    // paramx.dbt is an entry of its own, apart from paramx.dbf.
    const char* documented =
        "adatlap.dbf, beallit.dbf, ber.dbf, bev_53.dbf, bevel.dbf, cegek2.dbf, darab.dbf, dolgozo.dbf, dolgozo2.dbf, "
        "dtu.dbf, felvas.dbf, fokfel.dbf, halozat.dbf, havijc.dbf, help.dbf, hibak.dbf, hoz_tart.dbf, hozcsjk.dbf, "
        "ido.dbf, jar.dbf, jc_2021.dbf, jc_2022.dbf, jcm.dbf, jogcim.dbf, jogszab.dbf, kifhely.dbf, kisber.dbf, "
        "kkmk.dbf, kparam.dbf, ksh_adat.dbf, Ksh_bor.dbf, lista.dbf, mhely.dbf, mszbont.dbf, norma.dbf, nye11.dbf, "
        "osterm.dbf, param.dbf, paramx.dbf, rdt.dbf, statiszt.dbf, szak.dbf, szakkep.dbf, tb_ellat.dbf, teaor.dbf, "
        "teljes.dbf, terminal.dbf, tp_alap.dbf, user0.dbf, user1.dbf, user9.dbf, ut_szla.dbf, paramx.dbt, hav.dbf, "
        "hav00.dbf, hav01.dbf, hav0103.dbf, hav02.dbf, hav04.dbf, hav05.dbf, hav06.dbf, hav07.dbf, hav08.dbf, "
        "hav09.dbf, hav10.dbf, hav11.dbf, hav12.dbf";
    std::string got;
    for (const YearOpeningFile& f : yearOpeningFiles()) {
        if (!got.empty()) got += ", ";
        got += f.target;
        // Every copy comes from the template of its own name, except the snapshot.
        EXPECT_EQ(f.source, f.target == "rdt.dbf" ? "dolgozo.dbf" : f.target);
    }
    // Only the documented list is lowered, because it spells Ksh_bor.dbf with a capital. The
    // targets are compared as they are, so they must already be in lower case.
    EXPECT_EQ(got, xb::os::lowerName(documented));
}

TEST(Catalogue, TheReindexCatalogueIsTheDocumentedOne) {
    struct Row {
        const char *table, *file, *key, *condition;
        // True for a table expected in the year directory; in this list that is help and f_hab02.
        bool year;
    };
    const Row documented[] = {
        {"dolgozo", "dolgozo", "torzsszam", "", false},
        {"dolgozo", "dolgozom", "mhely + torzsszam", "", false},
        {"dolgozo", "dolgozon", "nev", "", false},
        {"dolgozo", "dolgozoA", "adoszam", "", false},
        {"dolgozo2", "dolgozo2", "torzsszam", "", false},
        {"jogcim", "jogcim", "jogcim", "", false},
        {"havijc", "havijc", "torzsszam + jogcim", "", false},
        {"ido", "ido", "honap", "", false},
        {"ber", "ber", "torzsszam + jogcim + honap", "recno()>0", false},
        {"ber", "berm", "mhely + torzsszam", "recno()>0", false},
        {"ber", "berd", "torzsszam+honap+dtoc(kida)+JOGCIM", "recno()>0", false},
        {"jar", "jar", "torzsszam", "recno()>0", false},
        {"jar", "jarm", "mhely + torzsszam", "recno()>0", false},
        {"jar", "jard", "torzsszam + honap + dtoc(kida)", "recno()>0", false},
        {"KISBER&terminal", "kber&terminal", "torzsszam + jogcim + honap", "", false},
        {"KISBER&terminal", "kberm&terminal", "mhely + torzsszam", "", false},
        {"KISBER&terminal", "kberd&terminal", "torzsszam + honap + dtoc(kida)", "", false},
        {"mhely", "mhely", "mhely", "", false},
        {"kifhely", "kifhely", "kifhely", "", false},
        {"help", "help", "tipus + kod", "", true},
        {"hoz_tart", "hoz_tart", "dolgozo+kapcsolat+nev", "", false},
        {"lista", "lista", "lst + ssz", "", false},
        {"darab", "darab", "kod", "", false},
        {"ber21", "ber21", "torzsszam+honap+JOGCIM", "", false},
        {"hozcsjk", "hozcsjk", "torzsszam+str(honap,2)", "", false},
        {"f_hab02", "f_hab02", "ssz", "", true},
    };
    const std::vector<ReindexEntry> got = reindexCatalogue();
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(got.size(), std::size(documented));
    for (size_t i = 0; i < got.size(); ++i) {
        const Row& d = documented[i];
        SCOPED_TRACE(d.file);
        // For the workstation table this is the work file pattern, KISBER&terminal, with the
        // terminal mark still unreplaced.
        EXPECT_EQ(got[i].file(), d.table);
        // Compared with letter case, so dolgozoA must keep its capital.
        EXPECT_EQ(got[i].index->file, d.file);
        EXPECT_EQ(got[i].index->key, d.key);  // spacing and letter case as stored
        EXPECT_EQ(got[i].index->condition, d.condition);
        EXPECT_EQ(got[i].yearDirectory(), d.year);
    }
}

TEST(Catalogue, AReturnTableHasOneKeyPerOperationInItsOwnFile) {
    struct Row {
        const char *table, *operation, *key;
    };
    // A sample, not the full set. hav04 shows the point best: four operations, four different
    // keys, all under the index file name hav04.
    const Row documented[] = {
        {"hav", "preparation", "adoszam + honap+ jelleg"},
        {"hav04", "preparation", "adoszam + honap + jelleg"},
        {"hav04", "browser", "adoszam +honap+ jelleg+dtoc(tol)"},
        {"hav04", "export", "adoszam + honap+ jelleg"},
        {"hav04", "summary", "adoszam + honap+ dtoc(tol)"},
        {"hav06", "export", "adoszam + honap+ dtoc(tol)+jelleg"},
        {"hav07", "browser", "adoszam +honap+ jelleg+dtoc(tol)+str(lap,2)"},
        {"hav08", "preparation", "adoszam +honap+ jelleg+dtoc(tol)+str(lap,2)"},
        {"hav09", "preparation", "adoszam + honap+ jelleg+ dtoc(tol)"},
        {"hav11", "preparation", "adoszam + honap+ jelleg"},
        {"hav12", "summary", "adoszam + honap+ dtoc(tol)"},
        {"hav01", "summary", "honap+jelleg"},
        {"hav02", "export", "honap+jelleg"},
    };
    for (const Row& d : documented) {
        SCOPED_TRACE(std::string(d.table) + " " + d.operation);
        // Table and index file have the same name here, so only the operation decides which key is
        // returned. The call throws when nothing matches, which would fail the test at this row.
        const CatalogueIndex& ix = catalogueIndex(d.table, d.table, d.operation);
        EXPECT_EQ(ix.key, d.key);
        // Order 0 means the key takes no part in the re-index run; the parser refuses a line that
        // has both an operation and a reindex number, as a case further down shows.
        EXPECT_EQ(ix.reindexOrder, 0);
    }
    // The member index() answers a missing entry with a null pointer, while the free function
    // catalogueIndex throws; callers of the first have to test the result.
    EXPECT_EQ(catalogueTable("hav06").index("hav06", "summary"), nullptr);  // the summary does not read it
    EXPECT_EQ(catalogueTable("hav04").index("hav04"), nullptr);             // no standing key
    EXPECT_THROW(catalogueIndex("hav05", "hav05", "nincsilyen"), xb::Error);
}

TEST(Catalogue, ScopesAndWorkFiles) {
    // The table is asked for in capitals to show that the lookup ignores letter case.
    EXPECT_EQ(catalogueTable("CEGEK").scope, TableScope::Year);
    EXPECT_EQ(catalogueTable("help").scope, TableScope::Year);
    EXPECT_EQ(catalogueTable("dolgozo").scope, TableScope::Company);
    EXPECT_EQ(catalogueTable("kisber").scope, TableScope::Workstation);
    EXPECT_EQ(catalogueTable("kisber").workFile, "KISBER&terminal");
    EXPECT_EQ(catalogueIndex("cegek", "cegek").key, "D_CEGNEV");
    // The &terminal mark is replaced by the terminal's number, so each workstation gets its own
    // index file: kberd&terminal with "3" gives kberd3.
    EXPECT_EQ(withTerminal("kberd&terminal", "3"), "kberd3");
    EXPECT_THROW(catalogueTable("nincsilyen"), xb::Error);
}

TEST(Catalogue, ABadCatalogueLineIsRefusedWithItsPlace) {
    struct Case {
        const char* text;
        // A fragment the error must contain. It ties each case to its own reason, so a line
        // refused for some other cause does not pass.
        const char* why;
    };
    // Each text breaks one rule. Apart from the cases about the scope itself, they start with a
    // valid scope line, so that the missing scope is not what gets reported. The pair a and A
    // shows that index file names are compared without letter case.
    const Case cases[] = {
        {"NEV C 10\n", "scope"},
        {"#! scope year\n#! scope company\n", "Kétszer"},
        {"#! scope office\n", "scope year"},
        {"#! scope workstation KISBER\n", "&terminal"},
        {"#! scope year\n#! new-company 0 records\n", "1-től"},
        {"#! scope year\n#! new-company 3 copy\n", "new-company"},
        {"#! scope year\n#! year-opening 2 as\n", "year-opening"},
        {"#! scope year\n#! index a nev\n", "index"},
        {"#! scope year\n#! index a \"nev\n", "idézőjel"},
        {"#! scope year\n#! index a \"nev\" unique\n", "unique"},
        {"#! scope year\n#! index a \"nev\"\n#! index A \"kod\"\n", "Kétszer"},
        {"#! scope year\n#! index a \"nev\" operation x reindex 1\n", "művelet"},
        {"#! scope year\n#! sort nev\n", "sort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseCatalogueLines(c.text, "proba", "proba.txt");
            // Non-fatal, so the remaining cases still run when one bad line is accepted.
            ADD_FAILURE() << "accepted";
        } catch (const xb::Error& e) {
            // The fragment may stand in either part of the error, so both are searched as one
            // string.
            const std::string all = e.message() + " " + e.text();
            EXPECT_NE(all.find(c.why), std::string::npos) << all;
            // The third argument of the parser is the name shown to the reader, and it must appear
            // in every refusal so that the bad line can be found.
            EXPECT_NE(all.find("proba.txt"), std::string::npos) << all;
        }
    }
    // An order number given twice across tables, or a gap, is refused as a whole.
    EXPECT_THROW(buildCatalogue({{"a", "#! scope year\n#! new-company 1 records\n"},
                                 {"b", "#! scope year\n#! new-company 1 records\n"}}),
                 xb::Error);
    // The numbering has to start at 1 without holes: 2 as the only year-opening number is a gap,
    // though the line is valid by itself.
    EXPECT_THROW(buildCatalogue({{"a", "#! scope year\n#! year-opening 2\n"}}), xb::Error);
    // A key keeps its blanks and letter case; the schema's memo line is the schema's own.
    const CatalogueTable t =
        parseCatalogueLines("#! memo\n#! scope company\n#! index x \"a +B\" for \"recno()>0\" rebuild\n", "T", "t");
    // Checked fatally because the lines below read the first element.
    ASSERT_EQ(t.indexes.size(), 1u);
    EXPECT_EQ(t.indexes[0].key, "a +B");
    EXPECT_EQ(t.indexes[0].condition, "recno()>0");
    EXPECT_TRUE(t.indexes[0].rebuildAtOpen);
    // The name was passed as "T" and is stored in lower case.
    EXPECT_EQ(t.name, "t");
}
