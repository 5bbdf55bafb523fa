// DOS paths onto the host, case-insensitive look-up, new files in lower case, the small
// directory helpers, and the fault-injecting file system.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/tree.h"
#include "platform/value/error.h"
#include "support/temp_dir.h"

namespace os = xb::os;

namespace {

class Installation : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = base_ / "Quorvel";
        ::mkdir(root_.c_str(), 0777);
        ::mkdir((root_ + "/2022").c_str(), 0777);
        ::mkdir((root_ + "/2021").c_str(), 0777);
        ::mkdir((root_ + "/2022/12").c_str(), 0777);
        os::setWorkingDirectory(root_ + "/2022");
        os::setInstallationRoot("");
        os::setDefaultDirectory("");
    }
    void TearDown() override {
        os::setWorkingDirectory("");
        os::setInstallationRoot("");
        os::setDefaultDirectory("");
    }
    void touch(const std::string& rel, const std::string& text = "x") {
        std::ofstream(root_ + "/" + rel) << text;
    }
    fixture::TempDir base_{"xbpath"};
    std::string root_;
};

}  // namespace

TEST_F(Installation, DosPathsMapOntoTheInstallation) {
    struct Case {
        const char* dos;
        const char* host;  // below the root
    } cases[] = {
        {"c:\\Quorvel\\2022\\bank\\", "/2022/bank"},
        {"\\Quorvel\\2021\\3\\dolgozo", "/2021/3/dolgozo"},
        {"\\QUORVEL\\2021\\", "/2021"},
        {"C:/quorvel/2022/apeh/x.xml", "/2022/apeh/x.xml"},
        {"12\\kparam", "/2022/12/kparam"},
        {"kparam.dbf", "/2022/kparam.dbf"},
        {"..\\2021\\cegek", "/2021/cegek"},
        {"12\\..\\help", "/2022/help"},
        {"  terminal  ", "/2022/terminal"},
        {".\\x\\\\y", "/2022/x/y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos);
        EXPECT_EQ(os::mapPath(c.dos), root_ + c.host);
    }
}

TEST_F(Installation, PathsLeavingTheInstallationAreRefused) {
    for (const char* p : {"\\etc\\passwd", "c:\\Windows\\x", "\\", "..\\..\\etc\\passwd", "\\Quorvel\\..\\..\\x",
                          "12\\..\\..\\..\\x"}) {
        SCOPED_TRACE(p);
        EXPECT_THROW(os::mapPath(p), xb::Error);
    }
    EXPECT_EQ(os::mapPath("\\Quorvel\\2021\\..\\2022\\a"), root_ + "/2022/a");  // stays inside
}

// A symbolic link planted inside the installation is followed to its real place, compared
// with the real place of the root; the paths given back stay as mapped.
TEST_F(Installation, LinksLeadingOutOfTheInstallationAreRefused) {
    const std::string outside = base_ / "outside";
    ::mkdir(outside.c_str(), 0777);
    std::ofstream(outside + "/secret.dbf") << "x";
    ::mkdir((root_ + "/2022/realbank").c_str(), 0777);
    ASSERT_EQ(::symlink(outside.c_str(), (root_ + "/2022/bank").c_str()), 0);
    ASSERT_EQ(::symlink((root_ + "/2022/realbank").c_str(), (root_ + "/2022/inbank").c_str()), 0);
    ASSERT_EQ(::symlink("../..", (root_ + "/2022/12/up").c_str()), 0);     // the installation root
    ASSERT_EQ(::symlink("../../..", (root_ + "/2022/12/up3").c_str()), 0);  // beside it
    ASSERT_EQ(::symlink((outside + "/secret.dbf").c_str(), (root_ + "/2022/12/kparam.dbf").c_str()), 0);
    const std::string kOutside = "Az útvonal a telepítés könyvtárán kívülre mutat";
    auto refusal = [](const std::string& dos) {
        try {
            os::mapPath(dos);
            return std::string();
        } catch (const xb::Error& e) {
            return e.message();
        }
    };
    struct Case {
        const char* dos;
        bool refused;
    } cases[] = {
        {"c:\\Quorvel\\2022\\bank\\", true},
        {"c:\\Quorvel\\2022\\bank\\12345678.121", true},  // a new file beyond the link
        {"c:\\Quorvel\\2022\\BANK\\x\\y.txt", true},       // the link found in another case
        {"bank\\secret.dbf", true},
        {"12\\kparam.dbf", true},  // a file that is a link
        {"12\\up3\\x", true},
        {"c:\\Quorvel\\2022\\inbank\\x.121", false},  // a link inside pointing inside
        {"12\\up\\2021\\x", false},
        {"c:\\Quorvel\\2022\\nincs\\x", false},  // nothing of it exists beyond the year directory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos);
        EXPECT_EQ(refusal(c.dos), c.refused ? kOutside : "");
    }
    // Every caller of the mapping refuses it alike, and nothing is made outside.
    EXPECT_THROW(os::makeDirectory("bank\\uj"), xb::Error);
    EXPECT_THROW(os::fileForWrite("bank\\x.121"), xb::Error);
    EXPECT_THROW(os::findFile("bank\\secret", ".dbf"), xb::Error);
    EXPECT_THROW(os::copyFile("12\\up3\\outside\\secret.dbf", "x.dbf"), xb::Error);
    EXPECT_FALSE(os::fileSystem().exists(outside + "/uj"));
    EXPECT_EQ(os::fileForWrite("inbank\\X.121"), root_ + "/2022/inbank/x.121");
}

// The installation root may itself be a link: what lies below it is inside.
TEST_F(Installation, ARootThatIsALinkKeepsItsPaths) {
    const std::string linked = base_ / "linked";
    ASSERT_EQ(::symlink(root_.c_str(), linked.c_str()), 0);
    os::setInstallationRoot(linked);
    os::setWorkingDirectory(linked + "/2022");
    ::mkdir((root_ + "/2022/bank").c_str(), 0777);
    EXPECT_EQ(os::mapPath("c:\\Quorvel\\2022\\bank\\x.121"), linked + "/2022/bank/x.121");
    EXPECT_EQ(os::mapPath("12\\kparam.dbf"), linked + "/2022/12/kparam.dbf");
    os::makeDirectory("c:\\Quorvel\\2022\\bank\\uj");
    EXPECT_TRUE(os::fileSystem().isDirectory(root_ + "/2022/bank/uj"));
}

// A mistyped drive letter or a character the shared directory cannot hold never becomes a
// name of its own.
TEST_F(Installation, NamesTheSharedDirectoryCannotHoldAreRefused) {
    for (const char* p : {"2:\\Quorvel\\2022\\Ment\\", "c:\\Quorvel\\2022\\d:\\Ment", "Ment\\a:b", "c::\\Quorvel\\2022",
                          "Ment\\a*b", "Ment\\a?", "a<b", "a>b", "a|b", "a\"b", "Ment\\a\tb"}) {
        SCOPED_TRACE(p);
        EXPECT_THROW(os::mapPath(p), xb::Error);
    }
    EXPECT_EQ(os::mapPath("Ment\\2022.01 (régi)"), root_ + "/2022/Ment/2022.01 (régi)");
}

TEST_F(Installation, TheDefaultDirectoryHoldsBareNamesOnly) {
    os::setDefaultDirectory("12");
    EXPECT_EQ(os::mapPath("dolgozo.dbf"), root_ + "/2022/12/dolgozo.dbf");
    EXPECT_EQ(os::mapPath("12\\dolgozo.dbf"), root_ + "/2022/12/dolgozo.dbf");  // relative: the year directory
    EXPECT_EQ(os::mapPath("\\Quorvel\\2021\\x"), root_ + "/2021/x");
    os::setDefaultDirectory("\\Quorvel\\2021\\");
    EXPECT_EQ(os::mapPath("cegek"), root_ + "/2021/cegek");
    os::setDefaultDirectory("");
    EXPECT_EQ(os::mapPath("cegek"), root_ + "/2022/cegek");
}

TEST_F(Installation, ExistingFilesAreFoundWhateverTheirCase) {
    touch("2022/12/dolgozon.ntx");
    touch("2022/12/DOLGOZO.DBF");
    EXPECT_EQ(os::findFile("12\\DOLGOZON.NTX"), root_ + "/2022/12/dolgozon.ntx");
    EXPECT_EQ(os::findFile("12\\dolgozo", ".dbf"), root_ + "/2022/12/DOLGOZO.DBF");
    EXPECT_EQ(os::findFile("\\quorvel\\2022\\12\\Dolgozo.Dbf"), root_ + "/2022/12/DOLGOZO.DBF");
    EXPECT_TRUE(os::fileExists("12\\dolgozo.dbf"));
    EXPECT_FALSE(os::fileExists("12\\dolgozo.ntx"));
    EXPECT_EQ(os::findFile("12\\nincs"), "");
    // Written where it is, never beside it in another case; new files in lower case.
    EXPECT_EQ(os::fileForWrite("12\\Dolgozo", ".dbf"), root_ + "/2022/12/DOLGOZO.DBF");
    EXPECT_EQ(os::fileForWrite("12\\JAR", ".dbf"), root_ + "/2022/12/jar.dbf");
    EXPECT_EQ(os::fileForWrite("NEW\\SUB\\X.TXT"), root_ + "/2022/new/sub/x.txt");
}

namespace {

// Every listing of a directory, counted; the rest as the real file system does it.
class CountingLists final : public os::FileSystem {
public:
    CountingLists() { os::setFileSystem(this); }
    ~CountingLists() override { os::setFileSystem(nullptr); }
    std::unique_ptr<os::File> open(const std::string& p, os::OpenMode m) override { return real().open(p, m); }
    bool exists(const std::string& p) override { return real().exists(p); }
    void remove(const std::string& p) override { real().remove(p); }
    void rename(const std::string& a, const std::string& b) override { real().rename(a, b); }
    std::vector<std::string> list(const std::string& d) override {
        ++lists;
        return real().list(d);
    }
    int lists = 0;

private:
    static os::FileSystem& real() { return os::posixFileSystem(); }
};

// Until the directory's stamp can be relied on; false on a file system whose stamps cannot
// say, where every look-up reads the names again.
bool settled(const std::string& dir) {
    for (int i = 0; i < 300 && !os::fileSystem().directoryStamp(dir).settled; ++i) ::usleep(10 * 1000);
    return os::fileSystem().directoryStamp(dir).settled;
}

}  // namespace

// A missing file is looked for in the directory's names, read again only when the directory
// changed; a file another workstation makes or removes there, in whatever case, is seen by
// the next look-up, however soon.
TEST_F(Installation, FilesMadeBesideTheProgramAreSeenAtTheNextLookUp) {
    CountingLists fs;
    const std::string dir = root_ + "/2022/12";
    EXPECT_FALSE(os::fileExists("12\\teljes.dbf"));
    touch("2022/12/TELJES.DBF");
    EXPECT_EQ(os::findFile("12\\teljes", ".dbf"), dir + "/TELJES.DBF");
    ASSERT_EQ(::unlink((dir + "/TELJES.DBF").c_str()), 0);
    EXPECT_FALSE(os::fileExists("12\\teljes.dbf"));
    if (settled(dir)) {
        EXPECT_FALSE(os::fileExists("12\\teljes.dbf"));
        const int lists = fs.lists;
        EXPECT_FALSE(os::fileExists("12\\TELJES.DBF"));
        EXPECT_TRUE(os::directoryNames(dir).empty());
        EXPECT_EQ(fs.lists, lists);
    }
    touch("2022/12/Teljes.Dbf");
    EXPECT_EQ(os::findFile("12\\TELJES.DBF"), dir + "/Teljes.Dbf");
    EXPECT_EQ(os::directoryNames(dir), std::vector<std::string>{"Teljes.Dbf"});
    ASSERT_EQ(::rename((dir + "/Teljes.Dbf").c_str(), (dir + "/teljes.ntx").c_str()), 0);
    EXPECT_FALSE(os::fileExists("12\\TELJES.DBF"));
    EXPECT_EQ(os::findFile("12\\TELJES.NTX"), dir + "/teljes.ntx");
    // A folder found in another case gives way to the name as written made beside it.
    ::mkdir((dir + "/apeh").c_str(), 0777);
    touch("2022/12/apeh/x.txt");
    EXPECT_EQ(os::findFile("12\\APEH\\X.TXT"), dir + "/apeh/x.txt");
    touch("2022/12/APEH");
    EXPECT_EQ(os::findFile("12\\APEH"), dir + "/APEH");
    EXPECT_EQ(os::findFile("12\\APEH\\X.TXT"), "");
}

// The directories looked in are resolved once; one renamed or removed through the program
// and put back as a link leading outside is refused as any such link is.
TEST_F(Installation, ADirectoryReplacedThroughTheProgramIsResolvedAgain) {
    const std::string outside = base_ / "outside", bank = root_ + "/2022/bank";
    ::mkdir(outside.c_str(), 0777);
    std::ofstream(outside + "/a.121") << "x";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "renamed" : "removed");
        ASSERT_EQ(::mkdir(bank.c_str(), 0777), 0);
        touch("2022/bank/a.121");
        EXPECT_EQ(os::findFile("bank\\A.121"), bank + "/a.121");
        EXPECT_EQ(os::mapPath("bank\\b.121"), bank + "/b.121");
        if (round == 0)
            os::fileSystem().rename(bank, root_ + "/2022/regi");
        else
            os::removeTree(bank);
        ASSERT_EQ(::symlink(outside.c_str(), bank.c_str()), 0);
        EXPECT_THROW(os::findFile("bank\\a.121"), xb::Error);
        EXPECT_THROW(os::mapPath("bank\\b.121"), xb::Error);
        ASSERT_EQ(::unlink(bank.c_str()), 0);
    }
}

TEST_F(Installation, DefaultExtensionsOnlyWhereThereIsNone) {
    EXPECT_EQ(os::withDefaultExtension("dolgozo", ".dbf"), "dolgozo.dbf");
    EXPECT_EQ(os::withDefaultExtension("PARAM.DBF", ".dbf"), "PARAM.DBF");
    EXPECT_EQ(os::withDefaultExtension("12\\kparam", ".dbf"), "12\\kparam.dbf");
    EXPECT_EQ(os::withDefaultExtension("a.b\\kparam", ".dbf"), "a.b\\kparam.dbf");
}

TEST_F(Installation, DirectoriesCopiesAndFreeSpace) {
    os::makeDirectory("APEH");
    EXPECT_TRUE(os::fileSystem().isDirectory(root_ + "/2022/apeh"));
    os::makeDirectory("apeh");  // an existing one is used
    os::makeDirectory("Apeh");
    touch("2022/SRC.TXT", "hello");
    os::copyFile("src.txt", "apeh\\Dst.txt");
    std::ifstream in(root_ + "/2022/apeh/dst.txt");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "hello");
    touch("2022/apeh/OLD.TXT", "old");
    os::copyFile("SRC.TXT", "apeh\\old.txt");  // overwrites the existing file in its own case
    EXPECT_FALSE(os::fileSystem().exists(root_ + "/2022/apeh/old.txt"));
    std::ifstream in2(root_ + "/2022/apeh/OLD.TXT");
    in2 >> s;
    EXPECT_EQ(s, "hello");
    EXPECT_THROW(os::copyFile("nincs.txt", "x.txt"), xb::Error);
    // A template copied where it is missing: a copy made a moment earlier by another
    // workstation, which may have it open already, stays the same file.
    EXPECT_TRUE(os::copyFileIfMissing("src.txt", "apeh\\Tmpl.txt"));
    struct stat first {};
    ASSERT_EQ(::stat((root_ + "/2022/apeh/tmpl.txt").c_str(), &first), 0);
    touch("2022/SRC.TXT", "newer");
    EXPECT_FALSE(os::copyFileIfMissing("src.txt", "apeh\\tmpl.txt"));
    struct stat second {};
    ASSERT_EQ(::stat((root_ + "/2022/apeh/tmpl.txt").c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino);
    std::ifstream in3(root_ + "/2022/apeh/tmpl.txt");
    in3 >> s;
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(os::fileSystem().list(root_ + "/2022/apeh").size(), 3u);  // dst, OLD, tmpl: no temporary left
    EXPECT_THROW(os::copyFileIfMissing("nincs.txt", "y.txt"), xb::Error);
    EXPECT_GT(os::freeDiskSpace(), 0u);
    EXPECT_GT(os::freeDiskSpace("12"), 0u);
}

TEST_F(Installation, FaultInjectionFailsTheNthWrite) {
    os::FaultFileSystem ffs;
    os::setFileSystem(&ffs);
    std::string p = root_ + "/2022/f.bin";
    {
        auto f = ffs.open(p, os::OpenMode::Create);
        ffs.arm(3, os::FaultFileSystem::Fault::DiskFull);
        f->write("aa", 2, 0);
        f->write("bb", 2, 2);
        EXPECT_THROW(f->write("cc", 2, 4), xb::Error);
        EXPECT_THROW(f->write("dd", 2, 6), xb::Error);  // the disk stays full
        EXPECT_TRUE(ffs.faulted());
        ffs.disarm();
        f->write("ee", 2, 4);
        EXPECT_EQ(f->size(), 6u);
    }
    {
        auto f = ffs.open(p, os::OpenMode::ReadWrite);
        ffs.arm(1, os::FaultFileSystem::Fault::IoError);
        EXPECT_THROW(f->write("x", 1, 0), xb::Error);
        f->write("y", 1, 0);  // only the one write fails
    }
    {
        auto f = ffs.open(p, os::OpenMode::ReadWrite);
        ffs.arm(2, os::FaultFileSystem::Fault::TornCrash);
        f->write("1111", 4, 0);
        EXPECT_THROW(f->write("2222", 4, 0), xb::Error);  // torn: half of it is written
        EXPECT_TRUE(ffs.crashed());
        EXPECT_THROW(f->truncate(0), xb::Error);
        EXPECT_THROW(ffs.rename(p, p + "2"), xb::Error);
        char buf[8] = {};
        EXPECT_EQ(f->read(buf, 6, 0), 6u);
        EXPECT_EQ(std::string(buf, 6), "2211ee");
    }
    os::setFileSystem(nullptr);
}

// flock() beside the byte-range locks only where the two are independent: a network file
// system turns it into a whole-file byte-range lock that would refuse others' record locks.
TEST(FileLocks, FlockOnlyOnLocalDiskFileSystems) {
    struct Case {
        const char* what;
        uint64_t type;
        bool independent;
    } cases[] = {
        {"ext4", 0xEF53, true},       {"xfs", 0x58465342, true},     {"tmpfs", 0x01021994, true},
        {"btrfs", 0x9123683E, true},  {"nfs", 0x6969, false},        {"cifs", 0xFF534D42, false},
        {"smb2", 0xFE534D42, false},  {"smb", 0x517B, false},        {"fuse", 0x65735546, false},
        {"ceph", 0x00C36400, false},  {"unknown", 0x12345678, false},
    };
    for (const Case& c : cases) EXPECT_EQ(xb::os::wholeFileLockIndependent(c.type), c.independent) << c.what;
}
