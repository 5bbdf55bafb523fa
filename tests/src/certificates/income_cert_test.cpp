// The income certificate: the printout against hand-written golden text from the chosen start
// month, the entry screen's defaults and refusals, Esc and "Nem", and a printer given up.
#include <filesystem>
#include <string>

#include "platform/os/path.h"
#include "src/certificates/certificates.h"
#include "src/payroll/payroll_store.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/certificates/income_cert_fixture.h"

using incomecerttest::IncomeCertTest;

namespace {

class IncomeCert : public IncomeCertTest {};

TEST_F(IncomeCert, DefaultsTheFirstEmployeeOfTheResultsFromMonthOne) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::jovig();
    EXPECT_TRUE(sawText("Jövedelem igazolás nyomtatása"));
    EXPECT_TRUE(sawText("Dolgozó       (v): 00001"));
    EXPECT_TRUE(sawText("Hónaptól:           1"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jovig.txt", "garnishment"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "Jovig");
    EXPECT_EQ(var("nyom_mod"), "MAX");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(IncomeCert, StartMonthZeroIsAcceptedAndTakesTheBlankMonth) {
    term.key(xb::K_ENTER).type("0").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jovig();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jovig.txt", "from_month_0"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(IncomeCert, RefusedCodeAndMonthKeepTheCursor) {
    // 99999 is no employee, 13 no month: each is typed over, and what follows prints.
    term.type("99999").key(xb::K_ENTER).key(xb::K_HOME).type("00002").key(xb::K_ENTER);
    term.type("13").key(xb::K_HOME).type("12").key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jovig();
    EXPECT_TRUE(sawText("Nagy Éva"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jovig.txt", "month_12"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(IncomeCert, EscOrNoPrintsNothing) {
    std::filesystem::remove(workPath());
    term.key(xb::K_ESC);
    quorvel::jovig();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    wa.closeAll();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
    quorvel::jovig();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(IncomeCert, AnEmptyResultsTableLeavesTheEmployeeBlank) {
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tSZJAALAP\n");
    term.key(xb::K_ESC);
    quorvel::jovig();
    EXPECT_TRUE(sawText("Dolgozó       (v):             "));
    EXPECT_FALSE(sawText("Dolgozó       (v): 0"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// Another workstation holds the company parameters: "File foglalt " and a key, and the run
// ends as after Esc.
TEST_F(IncomeCert, BusyCompanyParametersEndTheRunUnprinted) {
    std::filesystem::remove(workPath());
    screens_test::Peer peer(fixture::holding(company("kparam.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    term.key(xb::K_ENTER);
    quorvel::jovig();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

// A store another workstation keeps under way holds the lock of ber past the bounded wait:
// the run says so and prints nothing rather than a half-stored payment.
TEST_F(IncomeCert, AStoreHeldElsewhereStopsTheRunBeforePrinting) {
    std::filesystem::remove(workPath());
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    // The lock's ten pauses, then the message.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).timeout(10).key(xb::K_ENTER);
    quorvel::jovig();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()) && !workFile().empty());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

// Kovács Ödön's payment of month 5 as a store left it in its journal.
quorvel::StoredPayment mayPayment() {
    const xb::Date paid = xb::Date::fromYmd(2022, 6, 3);
    quorvel::StoredPayment p;
    p.key = {"00001", " 5", paid};
    p.items.push_back({{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 5")}, {"kida", xb::Value(paid)},
                       {"jogcim", xb::Value("100")}, {"osszeg", xb::Value(70000.0)}});
    p.result.torzsszam = "00001";
    p.result.honap = " 5";
    p.result.kida = paid;
    p.result.fields = {{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 5")}, {"kida", xb::Value(paid)},
                       {"szjaalap", xb::Value(70000.0)}, {"szja", xb::Value(10500.0)}};
    return p;
}

// A journal a crash left is completed before the certificate reads: month 5 is on it.
TEST_F(IncomeCert, AJournalLeftByACrashIsCompletedBeforeTheRead) {
    const std::string journal = company(quorvel::journalName("2"));
    fixture::writeFile(journal, quorvel::encodeJournal(mayPayment(), 0));
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::jovig();
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_NE(workFile().find("          2022/05             70000               59500\r\n"), std::string::npos) << workFile();
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// A store under way on another workstation: the run stops before printing and says so.
TEST_F(IncomeCert, AStoreInProgressStopsTheRunWithNothingRead) {
    std::filesystem::remove(workPath());
    const std::string journal = company(quorvel::journalName("2"));
    fixture::writeFile(journal, quorvel::encodeJournal(mayPayment(), 0));
    const std::string dir = company("");
    screens_test::Peer storing([dir](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, mayPayment().key);
        screens_test::Peer::sendOn(out, lock ? 'L' : 'X');
        screens_test::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    term.key(xb::K_ENTER);  // the message
    quorvel::jovig();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_TRUE(std::filesystem::exists(journal));
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

// To the printer: the whole certificate reaches it; a printer given up at the set-up ends
// the run with nothing sent, the output back on the screen and no end line.
class IncomeCertPrinted : public IncomeCert {
protected:
    void SetUp() override {
        IncomeCert::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(IncomeCertPrinted, TheCertificateEndsWithTheEndLineAndTheEject) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    quorvel::jovig();
    ASSERT_EQ(lp.calls(), 1);
    const std::string job = golden::readable(lp.data(1), "CP852", "\r\n");
    EXPECT_NE(job.find(xb::cp852::toUtf8("összeget tartalmazza.")), std::string::npos);
    EXPECT_NE(job.find(xb::cp852::toUtf8("    -- Vége --  ")), std::string::npos);
    EXPECT_NE(job.find("<FF>"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(IncomeCertPrinted, APrinterGivenUpEndsTheRunAndSaysSo) {
    lp.noDefault();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::jovig();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
