// The certificate of deducted contributions: the certificates against hand-written golden
// text, the sums under their record conditions and ranges, the leaver choice, the entry
// screen's refusals, Esc and "Nem", and a printer given up.
#include <filesystem>
#include <string>

#include "platform/os/path.h"
#include "src/certificates/certificates.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/certificates/contribution_cert_fixture.h"

using contribcerttest::ContributionCertTest;

namespace {

class ContributionCert : public ContributionCertTest {
protected:
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    }
};

TEST_F(ContributionCert, DefaultsEveryoneOfTheResultsOneCertificateAPage) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    quorvel::nyugli();
    EXPECT_TRUE(sawText("Igazolás a lev. jár.ról"));
    EXPECT_TRUE(sawText("Munkahelytől     (v): M1"));
    EXPECT_TRUE(sawText("        -ig      (v): M3"));
    EXPECT_TRUE(sawText("Dolgozótól       (v): 00001"));
    EXPECT_TRUE(sawText("      -ig        (v): 00009"));
    EXPECT_TRUE(sawText("Kilépettek nélkül:    N"));
    EXPECT_TRUE(sawText("Ezt az igazolást a dolgozó kilépésekor, vagy év végén"));
    EXPECT_TRUE(sawText("kell kiadni!"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("nyugli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "IgLevJar");
    EXPECT_EQ(var("nyom_mod"), "MAX");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    // No work index of a fixed name is left in the company directory.
    EXPECT_FALSE(std::filesystem::exists(company("j1.ntx")));
}

TEST_F(ContributionCert, AWorkPlaceRangeSumsOnlyItsResultsAndTheGrossStaysWhole) {
    // M1 to M2: 00001's result at M3 is left out of every row; the gross takes all his items.
    term.keys({xb::K_ENTER}).key(xb::K_HOME).type("M2").key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::nyugli();
    const std::string out = workFile();
    const std::string first = out.substr(0, out.find('\f'));
    const char* rows[] = {
        "kifizetések bruttó összege:  388000",
        "  Term. egészségbizt.jár.(4%):|   100000 |     4000 |        0  |     4000 |",
        "  Pénz. egészségbizt.jár.(3%):|   100000 |     3000 |        0  |     3000 |",
        "  Nyugdíjjárulék        (10%):|   100000 |    10000 |        0  |    10000 |",
        "  SZHA levonás        (13.0%):|        0 |        0 |     -     |        0 |",
        "  TB járulék          (18.5%):|   150000 |    27750 |        0  |    27750 |",
        "  Szoc.hoz.adó        (13.0%):|   150000 |    19500 |     1000  |    18500 |",
    };
    for (const char* r : rows) EXPECT_NE(first.find(r), std::string::npos) << r;
    EXPECT_EQ(count(out, "Lapszám: "), 3u);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(ContributionCert, WithoutLeaversKeepsThoseWhoLeftBefore2000) {
    writeResults("00004\tRégi Pál\t 7\t20220805\tM1\t100\t0\t1000\t0\t100\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
    tsv(company("dolgozo.dbf"), "dolgozo",
        "TORZSSZAM\tNEV\tBELEPES\tKILEPES\n"
        "00001\tKovács Ödön\t20150301\t\n00002\tNagy Éva\t20220315\t20220930\n"
        "00004\tRégi Pál\t19900101\t19981231\n00009\tFehér Gábor\t20100101\t\n");
    // "X" is refused and the cursor stays; "i" becomes "I".
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("X").type("i");
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::nyugli();
    const std::string out = workFile();
    EXPECT_NE(out.find("A biztosított neve:      Kovács Ödön"), std::string::npos);
    EXPECT_EQ(out.find("Nagy Éva"), std::string::npos);
    EXPECT_NE(out.find("A biztosított neve:      Régi Pál"), std::string::npos);
    EXPECT_NE(out.find("A jogviszony idötartama :2022.01.01-1998.12.31"), std::string::npos);
    // 00001, 00004 and 00005: three pages.
    EXPECT_EQ(count(out, "Lapszám: "), 3u);
    EXPECT_NE(out.find("Lapszám: 3"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(ContributionCert, ARangeWithoutResultsPrintsOnlyTheEnd) {
    // Work place M2 and employee 00001, who was paid only at M1 and M3.
    term.type("M2").key(xb::K_ENTER).type("M2").key(xb::K_ENTER).key(xb::K_ENTER).type("00001");
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::nyugli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("nyugli.txt", "nothing"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(ContributionCert, ARefusedCodeKeepsTheCursorAndEscOrNoPrintsNothing) {
    std::filesystem::remove(workPath());
    // M9 is no work place: refused, typed over; then Esc.
    term.type("M9").key(xb::K_ENTER).key(xb::K_HOME).type("M2").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::nyugli();
    EXPECT_TRUE(sawText("Munkahelytől     (v): M2"));
    EXPECT_TRUE(sawText("Műhely"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    wa.closeAll();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
    quorvel::nyugli();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

// Another workstation holds the company parameters: "File foglalt " and a key, and the run
// ends as after Esc.
TEST_F(ContributionCert, BusyCompanyParametersEndTheRunUnprinted) {
    std::filesystem::remove(workPath());
    screens_test::Peer peer(fixture::holding(company("kparam.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    term.key(xb::K_ENTER);
    quorvel::nyugli();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

// A store another workstation keeps under way holds the lock of ber past the bounded wait:
// the run says so and prints nothing rather than a half-stored payment.
TEST_F(ContributionCert, AStoreHeldElsewhereStopsTheRunBeforePrinting) {
    std::filesystem::remove(workPath());
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    // The lock's ten pauses, then the message.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER})
        .timeout(10)
        .key(xb::K_ENTER);
    quorvel::nyugli();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()) && !workFile().empty());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

// Workstation 4 prints the certificates while workstation 3 does the same: each has its own
// work file and no work index is shared, and each gets what it alone would get.
TEST_F(ContributionCert, TwoWorkstationsAtOnceEachGetTheWholeRun) {
    auto run = [this] {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.key(xb::K_ESC).key('N');
        quorvel::nyugli();
        return workFile();
    };
    screens_test::Peer peer([&](int in, int out) {
        xb::setVar("terminal", xb::Value("4"));
        screens_test::Peer::sendOn(out);
        const bool same = golden::sameAs(run(), expected("nyugli.txt", "defaults"), "CP852", "\r\n");
        screens_test::Peer::sendOn(out, same ? 'y' : 'n');
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    EXPECT_TRUE(golden::sameAs(run(), expected("nyugli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(peer.receive(), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// The year's codes carry the contribution in tb_mv and have nyj "N"; the built-in 11H keeps
// nyj. The gross sums the items of either, over every stored month.
TEST_F(ContributionCert, TheGrossSumsTheCodesOfEitherContributionFlag) {
    struct Case {
        const char* name;
        std::string moreItems;
        const char* gross;
    };
    const Case cases[] = {
        {"March", "", "kifizetések bruttó összege:  400000"},
        {"April computed", "00001\tKovács Ödön\t 4\t20220505\t100\tM1\t400000\n", "kifizetések bruttó összege:  800000"},
        {"and an item of 11H", "00001\tKovács Ödön\t 4\t20220505\t100\tM1\t400000\n"
                               "00001\tKovács Ödön\t 4\t20220505\t11H\tM1\t5000\n",
         "kifizetések bruttó összege:  805000"},
    };
    tsv(company("jogcim.dbf"), "jogcim",
        "JOGCIM\tNEV\tSZJA\tTB_MV\tNYJ\n100\tHavi alapbér\tI\tI\tN\n110\tTúlóra pótlék\tI\tI\tN\n"
        "11H\tBeépített\tI\tN\tI\nL10\tSzakszerv. tagdíj\t\tN\tN\n900\tBankszámlára utalás\tN\tN\tN\n");
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tTB_MV_A\tTB_MV\tSZAMTB_MV\n"
        "00001\tKovács Ödön\t 3\t20220405\tM1\t400000\t74000\t74000\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\n"
            "00001\tKovács Ödön\t 3\t20220405\t100\tM1\t400000\n"
            "00001\tKovács Ödön\t 3\t20220405\tL10\tM1\t2000\n"
            "00001\tKovács Ödön\t 3\t20220405\t900\tM1\t252000\n" +
                c.moreItems);
        for (const char* index : {"ber.ntx", "berm.ntx", "berd.ntx"}) std::filesystem::remove(company(index));
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.key(xb::K_ESC).key('N');
        quorvel::nyugli();
        EXPECT_NE(workFile().find(c.gross), std::string::npos) << c.gross;
        EXPECT_EQ(term.scriptLeft(), 0u);
        wa.closeAll();
    }
}

class ContributionCertPrinted : public ContributionCert {
protected:
    void SetUp() override {
        ContributionCert::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(ContributionCertPrinted, APrinterGivenUpEndsTheRunAndSaysSo) {
    lp.noDefault();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::nyugli();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
