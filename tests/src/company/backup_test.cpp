// Backup and restore: a company with memo fields backed up and restored to identical files,
// the typed directory taken as a directory, the full backup's archive, and archives that
// cannot be trusted changing nothing.
#include <zip.h>

#include <filesystem>
#include <set>

#include "company_fixture.h"
#include "src/company/backup.h"
#include "src/company/zip_archive.h"
#include "src/ui/dates.h"

using namespace company_test;
using namespace quorvel;

namespace {

std::set<std::string> entries(const std::string& archive) {
    std::set<std::string> out;
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) out.insert(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_discard(z);
    return out;
}

struct Backup : CompanyTest {
    void SetUp() override {
        CompanyTest::SetUp();
        inst.buildYear("2022", {"cegek", "cegek2", "param", "help"});
        fixture::appendRecords(year("cegek.dbf"), {{{"d_cegnev", xb::Value("Alfa Kft.")},
                                                    {"d_egyeb2", xb::Value("A cég megjegyzése,\nkét sorban.")}}});
        fixture::makeTable(year("1/dolgozo.dbf"), "dolgozo",
                           {{{"torzsszam", xb::Value("00001")}, {"nev", xb::Value("Első Elemér")}},
                            {{"torzsszam", xb::Value("00002")}, {"nev", xb::Value("Második Mária")}}});
        xb::Table::create(year("1/jegyzet.dbf"), {{"TORZSSZAM", 'C', 11, 0}, {"SZOVEG", 'M', 10, 0}});
        fixture::appendRecords(year("1/jegyzet.dbf"), {{{"torzsszam", xb::Value("00001")},
                                                        {"szoveg", xb::Value(std::string(3000, 'x') + " vége")}},
                                                       {{"torzsszam", xb::Value("00002")}, {"szoveg", xb::Value("rövid")}}});
        wa.select(1);
        EXPECT_TRUE(wa.use("1\\dolgozo"));
        wa.indexOn("torzsszam", "1\\dolgozo");
        wa.close();
        fixture::writeFile(year("1/olvass.txt"), "nem része a mentésnek");
        std::filesystem::create_directories(year("APEH"));
        fixture::writeFile(year("APEH/bevallas.xml"), "<nyomtatvanyok/>");
    }
    // The files a company backup takes, by relative path.
    std::map<std::string, std::string> backedUp() {
        std::map<std::string, std::string> out;
        for (const auto& [rel, data] : fixture::snapshot(year(""))) {
            const bool top = rel.find('/') == std::string::npos;
            const bool company = rel.rfind("1/", 0) == 0 && rel.find('/', 2) == std::string::npos;
            const std::string ext = std::filesystem::path(rel).extension().string();
            if ((top || company) && (ext == ".dbf" || ext == ".dbt" || ext == ".ntx")) out[rel] = data;
        }
        return out;
    }
    void damage() {
        fixture::appendRecords(year("cegek.dbf"), {{{"d_cegnev", xb::Value("Később felvett")}}});
        fixture::writeFile(year("1/dolgozo.dbf"), "elrontva");
        std::filesystem::remove(year("1/jegyzet.dbt"));
        std::filesystem::remove(year("cegek.dbt"));
    }
};

}  // namespace

TEST_F(Backup, ACompanyBackupRestoresToIdenticalFiles) {
    const auto before = backedUp();
    ASSERT_TRUE(before.count("1/jegyzet.dbt"));
    ASSERT_TRUE(before.count("cegek.dbt"));
    term.key(xb::K_ENTER).key('I').key(' ');  // the preset directory, yes, " Vége "

    ASSERT_TRUE(qrvment1(1));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A mentés útvonala: c:\\Quorvel\\2022\\Ment\\"));
    EXPECT_TRUE(sawText("c:\\Quorvel\\2022\\Ment\\QRVd1.imp"));
    EXPECT_FALSE(sawText("nem sikerült"));
    const auto companyFiles = entries(year("ment/qrvd1.imp"));
    EXPECT_EQ(companyFiles, (std::set<std::string>{"dolgozo.dbf", "dolgozo.ntx", "jegyzet.dbf", "jegyzet.dbt"}));
    EXPECT_TRUE(entries(year("ment/qrvd.imp")).count("cegek.dbt"));

    damage();
    term.key(xb::K_ENTER).key('i').key(' ');  // the directory the backup wrote, yes, "Vége "
    ASSERT_TRUE(qrvvissza());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Melyik egységröl kiván visszatölteni : "));
    EXPECT_TRUE(sawText("                Indulhat a visszatöltés ? "));
    EXPECT_EQ(backedUp(), before);
    EXPECT_EQ(fixture::readTable(year("1/jegyzet.dbf"))[0]["szoveg"].str(), std::string(3000, 'x') + " vége");
}

TEST_F(Backup, TheTypedDirectoryIsADirectoryCreatedWhenMissing) {
    // Typed over the preset without a closing backslash; Ctrl-Y clears the rest.
    term.type("\\Quorvel\\mentes\\uj").key(25).key(xb::K_ENTER).key('I').key(' ');
    ASSERT_TRUE(qrvment1(1));
    EXPECT_TRUE(std::filesystem::exists(inst.dir("mentes/uj/qrvd.imp")));
    EXPECT_TRUE(std::filesystem::exists(inst.dir("mentes/uj/qrvd1.imp")));
    EXPECT_FALSE(std::filesystem::exists(inst.dir("mentes/ujQRVd1.imp")));
    EXPECT_FALSE(std::filesystem::exists(inst.dir("mentes/ujqrvd1.imp")));
    EXPECT_TRUE(sawText("\\Quorvel\\mentes\\uj\\QRVd1.imp"));
    EXPECT_TRUE(std::filesystem::is_directory(year("ment")));

    damage();
    term.type("\\Quorvel\\mentes\\uj").key(25).key(xb::K_ENTER).key('I').key(' ');
    ASSERT_TRUE(qrvvissza());
    EXPECT_EQ(fixture::readTable(year("1/dolgozo.dbf")).size(), 2u);
}

TEST_F(Backup, ADirectoryOutsideTheInstallationIsReported) {
    term.type("\\etc\\mentes").key(25).key(xb::K_ENTER).key('I').key(' ').key(' ');
    EXPECT_FALSE(qrvment1(1));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("\\etc\\mentes\\QRVd1.imp - a mentés nem sikerült"));
    EXPECT_FALSE(std::filesystem::exists("/etc/mentes"));
}

TEST_F(Backup, AMistypedDriveLetterIsRefusedNotMadeAFolder) {
    term.type("2").key(xb::K_ENTER).key('I').key(' ').key(' ');  // "2" over the "c" of the preset
    EXPECT_FALSE(qrvment1(1));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("2:\\Quorvel\\2022\\Ment\\QRVd1.imp - a mentés nem sikerült"));
    EXPECT_TRUE(sawText("fájlnévben nem használható karakter"));
    for (const auto& e : std::filesystem::recursive_directory_iterator(inst.dir("")))
        EXPECT_EQ(e.path().filename().string().find(':'), std::string::npos) << e.path();
}

TEST_F(Backup, DeclinedOrLeftWithEscNothingIsWrittenAndVegeStillWaits) {
    term.key(xb::K_ESC).key(' ');
    EXPECT_FALSE(qrvment1(1));
    term.key(xb::K_ENTER).key('N').key(' ');
    EXPECT_FALSE(qrvment1(1));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(year("ment/qrvd1.imp")));
    EXPECT_TRUE(sawText(" Vége "));
}

TEST_F(Backup, ADamagedArchiveRestoresNothingOfItself) {
    term.key(xb::K_ENTER).key('I').key(' ');
    ASSERT_TRUE(qrvment1(1));
    std::string zip = fixture::readFile(year("ment/qrvd1.imp"));
    for (size_t i = 45; i < 60 && i < zip.size(); ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5A);
    fixture::writeFile(year("ment/qrvd1.imp"), zip);
    damage();
    const auto damaged = fixture::snapshot(year("1"));

    term.key(xb::K_ENTER).key('I').key(' ').key(' ');
    EXPECT_FALSE(qrvvissza());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("QRVd1.imp - a visszatöltés nem sikerült"));
    EXPECT_EQ(fixture::snapshot(year("1")), damaged);          // not a file of it replaced
    EXPECT_TRUE(std::filesystem::exists(year("cegek.dbt")));  // the year archive was sound
}

TEST_F(Backup, ArchiveNamesThatLeaveTheirDirectoryAreRefused) {
    fixture::writeFile(year("kint.dbf"), "kívül");
    std::string hiba;
    ASSERT_TRUE(writeZip(year("rossz.imp"), {{"../kint.dbf", year("kint.dbf")}}, hiba)) << hiba;
    std::vector<std::string> written;
    EXPECT_FALSE(unpackZip(year("rossz.imp"), year("1"), written, hiba));
    EXPECT_TRUE(written.empty());
    EXPECT_NE(hiba.find("érvénytelen név"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(year("1/kint.dbf")));
}

TEST_F(Backup, TheFullBackupTakesTheYearDirectoryWithItsSubdirectories) {
    const std::string name = hhnn(xb::Date::today()) + ".imp";
    term.key('I').timeout();
    ASSERT_TRUE(qrvment());
    EXPECT_TRUE(sawText("  Fájlnév:" + name));
    EXPECT_TRUE(sawText(" Vége "));
    const auto got = entries(year("ment/" + name));
    for (const char* e : {"cegek.dbf", "cegek.dbt", "1/dolgozo.ntx", "1/jegyzet.dbt", "APEH/bevallas.xml"})
        EXPECT_TRUE(got.count(e)) << e;
    EXPECT_FALSE(got.count("1/olvass.txt"));

    // Declined: no archive, no message.
    std::filesystem::remove(year("ment/" + name));
    snap.shots.clear();
    term.key('N');
    EXPECT_FALSE(qrvment());
    EXPECT_FALSE(std::filesystem::exists(year("ment/" + name)));
    EXPECT_FALSE(sawText(" Vége "));
}

TEST_F(Backup, TheCompanyDirectoryAsTheDefaultChangesNothing) {
    xb::os::setDefaultDirectory("1");
    term.key(xb::K_ENTER).key('I').key(' ');
    ASSERT_TRUE(qrvment1(1));
    EXPECT_EQ(xb::os::defaultDirectory(), "1");
    EXPECT_TRUE(std::filesystem::exists(year("ment/qrvd1.imp")));
    EXPECT_FALSE(std::filesystem::exists(year("1/ment")));
    EXPECT_EQ(entries(year("ment/qrvd1.imp")).size(), 4u);
}
