// The sole-proprietor return 2258 by key scripts: the two golden files (one month for a man,
// three months for a woman with every sheet), Esc on the form going on to the confirmation
// with month 0 and the brought-in records left out, "Nem" writing nothing, the proprietor
// missing or blank, a payroll table held by another workstation, a store journal left, and
// the file kept whole through a full disk, an I/O error and a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "src/payroll/payroll_store.h"
#include "src/producers/producers.h"
#include "src/producers/sole_proprietor.h"
#include "src/ui/open_table.h"
#include "support/golden.h"
#include "support/payment_lock_peer.h"
#include "support/xml_check.h"
#include "tests/src/producers/producers_fixture.h"

using namespace producerstest;

namespace {

const char* const kDolgozoHead =
    "TORZSSZAM\tNEV\tTITULUS\tLEANY\tANYJANEVE\tSZULHELY\tSZUL_DAT\tSZEMSZAM\tALLAMPOLG\tTAJ\tADOSZAM\tIRSZ\t"
    "LAKHELY\tUTCA\tKOZTERJEL\tHAZSZAM\tNYSZERELL\tAMIN_NY\tJOGSOR\tVALL_M_BER\tAK_25\tROKK\tCSALKEDV\t"
    "AM4GYERTOL\n";
const char* const kJarHead =
    "TORZSSZAM\tHONAP\tSZOCHOZALP\tSZOCHOZADO\tTB_MV_A\tSZAMTB_MV\tTB_MV\tSZAMNYJ\tNYJ\tPENZ\tSZAMCSK\t"
    "SZJAALAP\tSZJA\n";
const char* const kBerHead = "TORZSSZAM\tHONAP\tJOGCIM\tTOL\tIG\n";

class SoleProprietor : public ProducersTest {
protected:
    void SetUp() override {
        ProducersTest::SetUp();
        xb::setVar("cegadoszam", xb::Value("12345678-2-13"));
        fixture::declarePublics({{"M_Min_Ber", 200000}});
        jogcim("JOGCIM\tJARULKO\n100\t\n205\t\n210\t\n301\t12\n302\t13\n303\t14\n304\t0\n");
    }
    void TearDown() override {
        xb::os::setFileSystem(nullptr);
        ProducersTest::TearDown();
    }
    void kparam(const std::string& row) {
        tsv(company("kparam.dbf"), "kparam", "EVAZON\tTARGYEV\tTARTC2\tROKK\tASZOLGNEV\tASZOLGTEL\n" + row);
    }
    void employees(const std::string& rows) { tsv(company("dolgozo.dbf"), "dolgozo", kDolgozoHead + rows); }
    void results(const std::string& rows) { tsv(company("jar.dbf"), "jar", kJarHead + rows); }
    void items(const std::string& rows) { tsv(company("ber.dbf"), "ber", kBerHead + rows); }
    void jogcim(const std::string& text) { tsv(company("jogcim.dbf"), "jogcim", text); }
    void producers(const std::string& rows) {
        tsv(company("osterm.dbf"), "osterm", "FELIR\tNEV\tADOSZAM\tTEVAZON\tCSALADI_UJ\n" + rows);
    }

    // The man of the first golden: one month, base 0, no allowance, no producer record.
    void oneMonthCompany() {
        kparam("8123456780\t2022\t\t0\tKiss Péter\t06-1-234-5678\n");
        employees(
            "1\tNagy Gábor\t\t\tTóth Éva\tGyőr\t19800512\t18005121234\tHUN\t123456789\t8123456780\t9021\tGyőr\tFő\t"
            "utca\t12.\t0\t101\t1\t0\tN\tN\t0\t\n"
            "2\tSzabó Béla\t\t\t\t\t\t18001011111\tHUN\t\t\t\t\t\t\t\t0\t\t\t0\t\t\t0\t\n");
        results(
            "1\t3\t0\t0\t100000\t18500\t18500\t10000\t10000\t0\t0\t0\t0\n"
            "1\t4\t0\t0\t999999\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "1\t\t0\t0\t999999\t0\t0\t0\t0\t0\t0\t0\t0\n");
        items("1\t3\t100\t\t\n1\t\t301\t20210101\t20210131\n");
        producers("K99999999\tNagy Gábor\t8123456781\t011234\t1234-12345678\n");
    }

    static std::string woman(const std::string& adoszam) {
        return "7\tKovács Erzsébet Anna\tDr\tSzabó Erzsébet\tMolnár Ilona\tPécs\t19850220\t28502201234\tHUN\t"
               "987654321\t" +
               adoszam + "\t7621\tPécs\tKirály\tutca\t5/A\t3\t102\t2\t260000\tN\tI\t300000\t20220201\n";
    }
    // The woman of the second golden: months 3 to 5, every sheet.
    void threeMonthCompany() {
        kparam("8234567891\t2022\t1 \t10000\tSzabó & Fia\t\n");
        employees(woman("8234567891") +
            "8\tMás Ember\t\t\t\t\t\t18001011111\tHUN\t\t8000000008\t\t\t\t\t\t0\t\t\t0\t\t\t0\t\n");
        std::string jar;
        for (const char* m : {"3", "4", "5"})
            jar += std::string("7\t") + m + "\t100000\t13000\t260000\t48100\t40000\t26000\t20000\t50000\t4000\t260000\t39000\n";
        jar += "7\t6\t900000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
        jar += "7\t\t900000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
        jar += "8\t3\t900000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
        results(jar);
        items(
            "7\t3\t100\t\t\n"
            "7\t3\t301\t20220301\t20220310\n"
            "7\t3\t205\t20220301\t20220331\n"
            "8\t3\t301\t20220301\t20220302\n"
            "7\t4\t302\t20220401\t20220405\n"
            "7\t4\t301\t20220410\t20220415\n"
            "7\t4\t304\t20220420\t20220421\n"
            "7\t5\t303\t20220501\t20220503\n"
            "7\t5\t302\t20220510\t20220512\n"
            "7\t5\t205\t20220501\t20220531\n"
            "7\t5\t210\t20220515\t20220531\n"
            "7\t5\t999\t20220520\t20220521\n"
            "7\t6\t301\t20220601\t20220602\n"
            "7\t\t303\t20210101\t20210102\n");
        producers(
            "A11111111\tElső Termelő\t82345678\t\t\n"
            "K12345678\tKovács Erzsébet Anna\t8234567891\t011234\t1234-12345678\n");
    }

    std::vector<std::string> apeh() const {
        std::vector<std::string> v;
        const std::string dir = inst.dir("2022/apeh");
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string file(const std::string& name) const { return fixture::readFile(inst.dir("2022/apeh/" + name)); }
};

// The form typed: first and last month, kind, the file code as offered; then the answer at
// the confirmation and a key for the window.
void months(xb::HeadlessBackend& term, const char* from, const char* to, int answer = xb::K_ENTER) {
    play(term, from);
    play(term, "|");
    play(term, to);
    play(term, "|e||");
    term.key(answer).key('x');
}

}  // namespace

TEST_F(SoleProprietor, OneMonthOfAManWithoutAllowanceMatchesItsGolden) {
    oneMonthCompany();
    months(term, "3", "3");
    quorvel::ev_bev();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_EQ(apeh(), std::vector<std::string>{"1ev3E.XML"});
    const std::string bytes = file("1ev3E.XML");
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("producers/return2258_one_month.golden")["expected"],
                               "WINDOWS-1250", "\r\n"));
    EXPECT_EQ(xmlcheck::schemaProblems(bytes), "");
    EXPECT_TRUE(sawText("Fájl:" + inst.shown("2022/apeh/1ev3E.XML", 30)));
    EXPECT_TRUE(sawText("Indulhat az adatszolgáltatás?"));
    const std::string rows[] = {"Az adatszolgáltatás fájl elkészült.", "Fájlnév: " + inst.shown("2022/apeh/1ev3E.XML"),
                                "         a fájlnév (xxxevhhj.XML) felépítése:",
                                "             hh   : az adatszolgáltatás hónapszáma(3)",
                                "             j    : az adatszolgáltatás jellege (E)",
                                "             XML  : az adatszolgáltatás fájl kiterjesztése", " Kilépés [ESC] "};
    for (const std::string& row : rows) EXPECT_TRUE(sawText(row)) << row;
    // Nothing is written to a table.
    EXPECT_EQ(live("dolgozo.dbf").size(), 2u);
    EXPECT_EQ(live("osterm.dbf").size(), 1u);
}

TEST_F(SoleProprietor, ThreeMonthsOfAWomanWithEverySheetMatchItsGolden) {
    threeMonthCompany();
    months(term, "3", "5");
    quorvel::ev_bev();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_EQ(apeh(), std::vector<std::string>{"1ev3E.XML"});
    const std::string bytes = file("1ev3E.XML");
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("producers/return2258_three_months.golden")["expected"],
                               "WINDOWS-1250", "\r\n"));
    EXPECT_EQ(xmlcheck::schemaProblems(bytes), "");
    EXPECT_EQ(xb::cp852::fromUtf8(xmlcheck::text(bytes, "//*[local-name()='adozo']/*[local-name()='nev']")),
              "Dr Kovács Erzsébet Anna");
    EXPECT_EQ(xb::cp852::fromUtf8(xmlcheck::text(bytes, "//*[local-name()='mezo'][@eazon='0A0001C030A']")),
              "Szabó & Fia");
}

// Esc on the first field goes on to the confirmation with the fields as they stand: months
// "00", so the file is 1ev0E.XML, and the brought-in records, whose month is blank, are not
// selected (before, they alone were).
TEST_F(SoleProprietor, EscOnTheFormGoesOnWithMonthZeroAndSelectsNoBroughtInRecord) {
    threeMonthCompany();
    term.key(xb::K_ESC).key(xb::K_ENTER).key('x');
    quorvel::ev_bev();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Indulhat az adatszolgáltatás?"));
    ASSERT_EQ(apeh(), std::vector<std::string>{"1ev0E.XML"});
    const std::string bytes = file("1ev0E.XML");
    EXPECT_EQ(xmlcheck::problems(bytes), "");
    EXPECT_NE(bytes.find("<mezo eazon=\"0C0001D0001CA\">0</mezo>"), std::string::npos);
    EXPECT_NE(bytes.find("<mezo eazon=\"0C0001D0015CA\">0</mezo>"), std::string::npos);
    EXPECT_EQ(bytes.find("0E0001"), std::string::npos);  // the blank month's 303 item is not taken
    EXPECT_NE(bytes.find("<tol>20220001</tol>"), std::string::npos);
}

TEST_F(SoleProprietor, AnAnswerOtherThanIgenWritesNothing) {
    oneMonthCompany();
    months(term, "3", "3", xb::K_ESC);
    quorvel::ev_bev();
    EXPECT_TRUE(sawText("Indulhat az adatszolgáltatás?"));
    EXPECT_EQ(apeh(), std::vector<std::string>{});
    EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
}

// The months are refused outside 1 to 12 and the kind outside E, H and O, on the field.
TEST_F(SoleProprietor, TheFormRefusesAMonthOrKindOutsideItsRange) {
    oneMonthCompany();
    play(term, "13|");  // refused: the field stays
    term.key(xb::K_HOME).key(25);  // Ctrl-Y clears it
    play(term, "4|4|x|");
    term.key(xb::K_HOME).key(25);
    play(term, "h||");
    term.key(xb::K_ENTER).key('x');
    quorvel::ev_bev();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(apeh(), std::vector<std::string>{"1ev4H.XML"});
}

// An identifier no employee has, and a blank one, which found the employee with a blank tax
// number before: "Hiányzó egyéni vállalkozó:" and no file.
TEST_F(SoleProprietor, AProprietorMissingOrBlankGivesTheMessageAndNoFile) {
    for (const char* evazon : {"8999999999", ""}) {
        SCOPED_TRACE(evazon);
        oneMonthCompany();
        kparam(std::string(evazon) + "\t2022\t\t0\t\t\n");
        back.shots.clear();
        months(term, "3", "3");
        quorvel::ev_bev();
        EXPECT_TRUE(sawText("Hiányzó egyéni vállalkozó:" + std::string(evazon)));
        EXPECT_EQ(apeh(), std::vector<std::string>{});
        EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

// A proprietor with a short number: the producer whose number only begins with it is not
// his record (before, the first such producer was).
TEST_F(SoleProprietor, TheProducerRecordIsFoundOnlyByAnEqualNumber) {
    threeMonthCompany();
    kparam("82345678\t2022\t1 \t10000\t\t\n");
    employees(woman("82345678"));
    producers("K12345678\tKovács Erzsébet Anna\t8234567891\t011234\t1234-12345678\n");
    months(term, "3", "5");
    quorvel::ev_bev();
    ASSERT_EQ(apeh(), std::vector<std::string>{"1ev3E.XML"});
    const std::string bytes = file("1ev3E.XML");
    EXPECT_NE(bytes.find("<mezo eazon=\"0A0001C002A\">82345678</mezo>"), std::string::npos);
    EXPECT_EQ(bytes.find("0A0001C004A"), std::string::npos);
    EXPECT_EQ(bytes.find("0A0001C005A"), std::string::npos);
}

// Another workstation has dolgozo (or ber) open: the exclusive open fails after its attempts,
// "File foglalt " and no form, no file.
TEST_F(SoleProprietor, APayrollTableOpenElsewhereGivesFileFoglaltAndNoFile) {
    for (const char* held : {"dolgozo.dbf", "ber.dbf"}) {
        SCOPED_TRACE(held);
        oneMonthCompany();
        back.shots.clear();
        fixture::Peer peer(fixture::holding(company(held), false));
        ASSERT_EQ(peer.receive(), '.');
        play(term, "xxxxxxxxxxxx");
        quorvel::ev_bev();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText("Hónaptól"));
        EXPECT_EQ(apeh(), std::vector<std::string>{});
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        for (int a = 1; a <= 60; ++a) EXPECT_FALSE(wa.used(a)) << a;
    }
}

// An earlier file of the name stays whole when the folder is a file, and after a failure the
// window is not shown.
TEST_F(SoleProprietor, AFolderThatCannotBeUsedSaysTheFileWasNotMade) {
    oneMonthCompany();
    fixture::writeFile(inst.dir("2022/apeh"), "not a folder");
    months(term, "3", "3");
    quorvel::ev_bev();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl nem készült el!"));
    EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
    EXPECT_EQ(fixture::readFile(inst.dir("2022/apeh")), "not a folder");
}

// The file through a full disk, an I/O error and a crash at its first, second and third
// write or change: the earlier file whole each time; the temporary that a process killed
// while writing left is gone once the next run is done.
TEST_F(SoleProprietor, AFailingWriteKeepsTheEarlierFile) {
    using Fault = xb::os::FaultFileSystem::Fault;
    oneMonthCompany();
    std::filesystem::create_directories(inst.dir("2022/apeh"));
    quorvel::OpenTable kp = quorvel::openTable("kparam", {.directory = "1"});
    quorvel::OpenTable dg = quorvel::openTable("dolgozo", {.indexes = {"dolgozo"}, .directory = "1"});
    ASSERT_TRUE(kp && dg);
    kp->goTop();
    dg->goTop();
    quorvel::soleprop::Run r;
    r.who1 = r.who2 = "03";
    r.TOL = "0301";
    r.IG = "0331";
    r.kparam = &kp;
    r.dolgozo = &dg;
    r.EVadosz = "12345678213";
    const std::string target = inst.dir("2022/apeh/1ev3E.XML");
    fixture::writeFile(target, "earlier");
    const struct {
        Fault fault;
        uint64_t at;
    } cases[] = {{Fault::DiskFull, 1}, {Fault::IoError, 1}, {Fault::Crash, 1}, {Fault::Crash, 2},
                 {Fault::Crash, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault) * 10 + static_cast<int>(c.at));
        // In a process of its own, which ends there as a killed one would.
        fixture::Peer writer([&] {
            xb::os::FaultFileSystem faulty;
            faulty.arm(c.at, c.fault);
            xb::os::setFileSystem(&faulty);
            try {
                quorvel::soleprop::writeReturn2258(r, target);
            } catch (const xb::Error&) {
                return 0;
            }
            return 1;
        });
        EXPECT_EQ(writer.finish(), 0);
        EXPECT_EQ(fixture::readFile(target), "earlier");
        if (c.fault != Fault::Crash) {
            EXPECT_EQ(apeh(), std::vector<std::string>{"1ev3E.XML"});
        }
    }
    quorvel::soleprop::writeReturn2258(r, target);
    EXPECT_EQ(apeh(), std::vector<std::string>{"1ev3E.XML"});
    EXPECT_EQ(xmlcheck::problems(file("1ev3E.XML")), "");
}

// A store of the proprietor's payment still in progress (its journal there, its employee lock
// held elsewhere): the message, no form and no file; the journal stays for its store.
TEST_F(SoleProprietor, AStoreInProgressWritesNoReturn) {
    oneMonthCompany();
    quorvel::StoredPayment pay;
    pay.key = {"1          ", " 3", xb::Date::fromYmd(2022, 3, 31)};
    pay.withResult = false;
    pay.items.push_back({{"torzsszam", xb::Value("1          ")}, {"honap", xb::Value(" 3")},
                         {"kida", xb::Value(xb::Date::fromYmd(2022, 3, 31))}, {"jogcim", xb::Value("301")},
                         {"osszeg", xb::Value(1000.0)}});
    const std::string journal = company(quorvel::journalName("3"));
    fixture::writeFile(journal, quorvel::encodeJournal(pay, 2));
    const std::string dir = company("");
    fixture::Peer storing = fixture::holdPaymentLock(dir, pay.key);
    ASSERT_EQ(storing.receive(), 'L');
    term.key(' ');  // the message
    quorvel::ev_bev();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a bevallás nem készült el!"));
    EXPECT_FALSE(sawText("Hónaptól"));
    EXPECT_EQ(apeh(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(journal));
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}
