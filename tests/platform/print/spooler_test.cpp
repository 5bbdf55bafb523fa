// Printing through the spooler: queues, the hand-over at the close, lp's argument vector,
// the spool file's content, and a spooler that is missing or refuses.
#include "platform/print/channel.h"
#include "platform/print/cp852.h"
#include "platform/print/spooler.h"
#include "tests/platform/print/fixtures.h"

using namespace std::string_literals;
using printtest::FakeSpooler;
using printtest::FullDisk;
using printtest::PathOverride;
using printtest::readFile;
using printtest::ScratchDir;
using printtest::writeFile;
using xb::PrintChannel;
using Args = std::vector<std::string>;

namespace {

// The order of the members matters. path_ is built from lp.path(), so lp comes first. Destruction
// runs backwards: the channel goes first, while its spool directory and the fake lp on PATH still
// exist.
class Spooled : public ::testing::Test {
protected:
    // The second argument becomes part of the spool file names: "B" gives nyomtB.prn.
    Spooled() : path_(lp.path()) { ch.setSpool(work.path().string(), "B"); }
    std::string spool() const { return work / "nyomtB.prn"; }

    FakeSpooler lp;
    PathOverride path_;
    ScratchDir work;
    PrintChannel ch;
};

}  // namespace

TEST_F(Spooled, PrinterOutputIsOneRawJobHandedOverAtTheClose) {
    ch.setDevice(xb::Device::Printer);
    ch.say(0, 0, "\x1b!\0"s);
    ch.say(1, 3, "Fizetési jegyzék");
    ch.say(2, 3, "Összesen:");
    ch.write("\a\a");
    ch.eject();
    EXPECT_EQ(lp.calls(), 0);  // never write by write
    ch.closePrinter();
    ASSERT_EQ(lp.calls(), 1);
    EXPECT_EQ(lp.args(1), (Args{"-n", "1", "-o", "raw", spool()}));
    // Going from row 0 to row 1, column 3 costs a CR LF and three blanks. write() adds its bytes
    // where the head stands, and eject() ends the job with a form feed.
    EXPECT_EQ(lp.data(1), "\x1b!\0\r\n   Fizetési jegyzék\r\n   Összesen:\a\a\f"s);
    // The fake lp copied the file during the call, so its content can be checked although the
    // spool file is gone.
    EXPECT_FALSE(std::filesystem::exists(spool()));
    ch.closePrinter();  // nothing written since: no job
    EXPECT_EQ(lp.calls(), 1);
}

TEST_F(Spooled, SettingsNameTheDefaultQueueOrAQueue) {
    // Device names stand for the default queue in either case, with a colon or with blanks around
    // them, and give no -d. Other names are passed on as they are written.
    const struct {
        const char* setting;
        Args dest;
    } cases[] = {
        {"", {}}, {"LPT1", {}}, {"PRN", {}}, {"LPT2", {}}, {"lpt1", {}}, {"lpt2:", {}},
        {"  LPT1 ", {}}, {"kyocera", {"-d", "kyocera"}}, {"HP_LaserJet-2.emelet", {"-d", "HP_LaserJet-2.emelet"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ch.setPrinterToPrinter(c.setting);
        ch.write("x");
        ch.closePrinter();
        // The fake's call count runs on through the loop, so each setting must add exactly one
        // job.
        ASSERT_EQ(lp.calls(), ++n);
        Args want = c.dest;
        for (const char* a : {"-n", "1", "-o", "raw"}) want.push_back(a);
        want.push_back(spool());
        EXPECT_EQ(lp.args(n), want);
    }
}

TEST_F(Spooled, SettingThatNamesNoQueueIsRefusedAndCreatesNothing) {
    // Among these are paths, a name that lp would read as an option, a letter outside ASCII,
    // blanks, shell characters and a line end.
    for (const char* bad : {"c:\\nyomt.txt", "../lista.txt", "/tmp/x", "-o", "nyomtató",
                            "a b", "x;rm -rf", "$(reboot)", "lpt1.txt\n"}) {
        SCOPED_TRACE(bad);
        try {
            ch.setPrinterToPrinter(bad);
            ADD_FAILURE() << "accepted";
        } catch (const xb::Error& e) {
            // rfind from position 0 tests only how the message begins; what follows is left open.
            EXPECT_EQ(e.message().rfind("A nyomtató beállítása nem nyomtató neve", 0), 0u);
        }
        // The channel stays as it was before the call: pointed at the default queue, with no name.
        EXPECT_EQ(ch.target(), PrintChannel::Target::Printer);
        EXPECT_EQ(ch.targetName(), "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
    EXPECT_EQ(lp.calls(), 0);
}

TEST_F(Spooled, PointingAgainAtTheSamePrinterKeepsTheJob) {
    ch.setPrinterToPrinter("LPT1");
    ch.write("egy");
    ch.setPrinterToPrinter("PRN");  // the same default queue: a box in mid-list does this
    ch.write("ketto");
    ch.setPrinterToPrinter("kyocera");  // another queue: the first job is handed over
    EXPECT_EQ(lp.calls(), 1);
    EXPECT_EQ(lp.data(1), "egyketto");
    ch.write("harom");
    ch.setPrinterToFile(work / "wrk1.txt");
    ASSERT_EQ(lp.calls(), 2);
    // The vector begins "-d", "kyocera", so index 1 is the queue's name.
    EXPECT_EQ(lp.args(2)[1], "kyocera");
    EXPECT_EQ(lp.data(2), "harom");
    ch.closePrinter();
}

TEST_F(Spooled, EndOfListHandsTheJobOverAndTheTargetStays) {
    ch.setPrinterToPrinter("kyocera");
    // Nothing has been written yet, so ending the job must not call lp.
    ch.endJob();
    EXPECT_EQ(lp.calls(), 0);
    ch.say(0, 0, "1. lista");
    ch.endJob();
    // The first list left the head in column 8. The second job must begin with its own text, with
    // no line end or form feed to get back to the top.
    ch.setPrc(0, 0);
    ch.say(0, 0, "2. lista");
    ch.endJob();
    ASSERT_EQ(lp.calls(), 2);
    EXPECT_EQ(lp.data(1), "1. lista");
    EXPECT_EQ(lp.data(2), "2. lista");
    EXPECT_EQ(ch.targetName(), "kyocera");
}

TEST_F(Spooled, CopyFileToPrnJoinsTheJobInOrder) {
    const std::string wrk = work / "wrk3.txt";
    writeFile(wrk, "Lista\r\nsorok\r\n");
    ch.write("\x1b!\x04"s);  // condensed, before the file
    const int col = ch.pcol();
    ch.copyFileToPrinter(wrk);
    EXPECT_EQ(ch.pcol(), col);
    ch.write("\x1b!\0"s);
    ch.eject();
    // The work file is overwritten before the job ends, yet the job must hold the old lines. So
    // the copy has to be made during copyFileToPrinter, not at the hand-over.
    writeFile(wrk, "a következő lista már átírhatja");
    ch.endJob();
    ASSERT_EQ(lp.calls(), 1);
    EXPECT_EQ(lp.data(1), "\x1b!\x04Lista\r\nsorok\r\n\x1b!\0\f"s);
}

TEST_F(Spooled, CopyFileToPrnWhileAFileIsTheTargetIsAJobOfItsOwn) {
    const std::string wrk = work / "wrk3.txt";
    writeFile(wrk, "Lista\r\n");
    ch.setPrinterToFile(work / "export.xml");
    ch.write("<xml/>");
    ch.copyFileToPrinter(wrk);
    ASSERT_EQ(lp.calls(), 1);
    // The copy has a spool file of its own, nyomtBk.prn, and is handed over at once, while the
    // export file stays open and gets none of its bytes.
    EXPECT_EQ(lp.args(1), (Args{"-n", "1", "-o", "raw", work / "nyomtBk.prn"}));
    EXPECT_EQ(lp.data(1), "Lista\r\n");
    ch.closePrinter();
    EXPECT_EQ(readFile(work / "export.xml"), "<xml/>");
}

TEST_F(Spooled, WindowsPrinterGetsUtf8TextWithCopies) {
    const std::string wrk = work / "wrk3.txt";
    writeFile(wrk, "Bérösszesítő ŐŰőű\r\n\x1b(s0p10h12v0s0b3t1Q  ─── §\x15\r\n\f2. lap\r\n"s);
    ch.printTextFile(wrk, 0);
    // Zero copies is a valid request that prints nothing; a negative number, at the end of the
    // test, is an error.
    EXPECT_EQ(lp.calls(), 0);
    ch.printTextFile(wrk, 3);
    ASSERT_EQ(lp.calls(), 1);
    Args a = lp.args(1);
    EXPECT_EQ(a, (Args{"-n", "3", work / "nyomtBw.txt"}));
    // The printer codes are gone, CR LF has become LF, byte 0x15 has become a second section sign,
    // and the form feed between the pages stays. The job goes without "-o raw", as it is text and
    // not printer data.
    EXPECT_EQ(lp.data(1), xb::printcp::toUtf8("Bérösszesítő ŐŰőű\n  ─── §§\n\f2. lap\n"));
    EXPECT_FALSE(std::filesystem::exists(work / "nyomtBw.txt"));
    EXPECT_THROW(ch.printTextFile(wrk, -1), xb::Error);
}

TEST_F(Spooled, RefusedJobIsReported) {
    lp.failWith(1);
    ch.write("lista");
    try {
        ch.closePrinter();
        ADD_FAILURE() << "no error";
    } catch (const xb::Error& e) {
        // The part after the colon is what the fake lp wrote to its error output.
        EXPECT_EQ(e.message(), "A nyomtatás nem sikerült: lp: Error - queue stopped");
    }
    EXPECT_TRUE(ch.failed());
    // The fake counts a call before it fails, so a count of 1 means the job was not tried again.
    EXPECT_EQ(lp.calls(), 1);
    const std::string wrk = work / "w.txt";
    writeFile(wrk, "x");
    EXPECT_THROW(ch.printTextFile(wrk, 1), xb::Error);
}

TEST_F(Spooled, FullDiskWhileSpoolingSendsNoHalfJob) {
    {
        FullDisk disk(1000);
        // 100 rows of 70 characters are over 7000 bytes, far more than the disk's 1000. say() must
        // not throw here, as nothing catches it: the failure is reported by endJob().
        for (int r = 0; r < 100; ++r) ch.say(r, 0, std::string(70, '-'));
        EXPECT_THROW(ch.endJob(), xb::Error);
        EXPECT_TRUE(ch.failed());
        // The error has been reported once; closing afterwards must not raise it again or send
        // what was written.
        EXPECT_NO_THROW(ch.closePrinter());
    }
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_FALSE(std::filesystem::exists(spool()));
    ch.write("új lista");  // a new job starts clean
    EXPECT_FALSE(ch.failed());
    ch.closePrinter();
    EXPECT_EQ(lp.calls(), 1);
}

TEST_F(Spooled, PrinterReadyTest) {
    EXPECT_TRUE(ch.isPrinter());  // the default queue
    ch.setPrinterToPrinter("kyocera");
    auto st = ch.printerState();
    EXPECT_FALSE(st.ready);
    EXPECT_EQ(st.message, "Nincs ilyen nyomtató a rendszerben: kyocera");
    lp.addQueue("kyocera");
    // The queue was added after the last question, so the answer must be asked for anew and not
    // remembered.
    EXPECT_TRUE(ch.isPrinter());
    ch.setPrinterToFile(work / "wrk1.txt");  // a file: the default printer is asked
    lp.noDefault();
    st = ch.printerState();
    EXPECT_FALSE(st.ready);
    EXPECT_EQ(st.message, "Nincs alapértelmezett nyomtató beállítva a rendszerben");
    ch.closePrinter();
}

TEST(Spooler, MissingLpIsAClearMessageAndNoPrinter) {
    ScratchDir empty, work;
    // PATH holds nothing but an empty directory, so no real lp on the machine can be found. This
    // is why the test does not use the Spooled fixture.
    PathOverride path(empty.path().string());
    PrintChannel ch;
    ch.setSpool(work.path().string(), "C");
    const auto st = ch.printerState();
    EXPECT_FALSE(st.ready);
    EXPECT_EQ(st.message, "A nyomtatási sorkezelő (lp) nincs telepítve, nyomtatni nem lehet");
    EXPECT_FALSE(ch.isPrinter());
    // Writing works without a spooler; the missing lp shows only at the close, with the same
    // message as printerState() gave.
    ch.say(0, 0, "lista");
    try {
        ch.closePrinter();
        ADD_FAILURE() << "no error";
    } catch (const xb::Error& e) {
        EXPECT_EQ(e.message(), st.message);
    }
    EXPECT_TRUE(ch.failed());
    // The spool file is removed although no job could be sent.
    EXPECT_FALSE(std::filesystem::exists(work / "nyomtC.prn"));
}
