// The year opening from a previous-year installation built by code: three companies with
// employee tables and one without, one of them dropped by the user; the register pairs, the
// employee resets, the carried tables and parameters; the previous year left untouched; the
// stops before anything changes and the failures reported.
#include <filesystem>
#include <map>
#include <set>

#include "company_fixture.h"
#include "platform/os/file.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/company/year_opening.h"

using namespace company_test;
using namespace quorvel;
using fixture::Record;

namespace {

xb::Date d(int y, int m, int day) { return xb::Date::fromYmd(y, m, day); }

struct YearOpening : CompanyTest {
    void SetUp() override {
        CompanyTest::SetUp();
        inst.buildYear("2021", {"beallit", "cegek", "cegek2", "param"});
        inst.buildYear("2022");
        setLeaveDaysRule([](xb::Date born) { return born.year() == 1990 ? 25.0 : 0.0; });

        fixture::appendRecords(last("cegek.dbf"), {company("    1", "Alfa Kft.", "11111111-1-11"),
                                                   company("    2", "Béta Bt.", "22222222-2-22"),
                                                   company("    3", "Gamma Zrt.", "33333333-3-33"),
                                                   company("    4", "Delta Kht.", "44444444-4-44")});
        fixture::appendRecords(last("cegek2.dbf"), {{{"d_kint_nap", xb::Value(11)}}, {{"d_kint_nap", xb::Value(22)}},
                                                    {{"d_kint_nap", xb::Value(33)}}, {{"d_kint_nap", xb::Value(44)}}});
        {
            auto p = xb::Table::open(last("param.dbf"), {true, false});
            p->goTop();
            p->put("d_fnev", xb::Value("Iroda 2021"));
        }
        fixture::writeFile(last("pkzip.exe"), "MZ program");
        fixture::writeFile(last("pkunzip.exe"), "MZ program");

        // Company 1: employees with every reset, the side tables, producers, pay items.
        fixture::makeTable(last("1/dolgozo.dbf"), "dolgozo",
                           {first(), {{"torzsszam", xb::Value("00002")}, {"kilepes", xb::Value(d(2021, 5, 31))}},
                            third(), fourth()});
        fixture::makeTable(last("1/kparam.dbf"), "kparam",
                           {{{"ceg1", xb::Value("Alfa Kft.")}, {"teaor", xb::Value("851000")}, {"nyj", xb::Value(0.095)},
                             {"mnyp", xb::Value(0.015)}, {"ebj", xb::Value(0.04)}, {"ebj2", xb::Value(0.03)},
                             {"mvj", xb::Value(0.015)}, {"nyj_10", xb::Value(0.095)},
                             {"szam", xb::Value(1)}, {"bank", xb::Value("11700000-00000000-00000000")}}});
        fixture::makeTable(last("1/mhely.dbf"), "mhely", {{{"mhely", xb::Value("M1")}}});
        fixture::makeTable(last("1/kifhely.dbf"), "kifhely", {{{"kifhely", xb::Value("K1")}}});
        fixture::makeTable(last("1/havijc.dbf"), "havijc",
                           {{{"torzsszam", xb::Value("00001")}, {"jogcim", xb::Value("100")}},
                            {{"torzsszam", xb::Value("00001")}, {"jogcim", xb::Value("L10")}, {"osszeg", xb::Value(3000)}}});
        // The company's own pay codes beside a built-in one it renamed and one it deleted.
        fixture::makeTableTsv(last("1/jogcim.dbf"), "jogcim",
                              xb::cp852::toUtf8("JOGCIM\tNEV\tTIPUS\tKIFIZ\tSZAMITAS\tSZAZALEK\tSZJA\tTB_MV\tSZOCHOZ\tHAVIBEV\tHAVIBEV2\tADOELSZ1\tFLAG\n"
                                                "100\tHavi alapbér\t1\tI\t1\t0\tI\tI\tI\t300\tD\t4\t1\n"
                                                "11T\tSaját tanuló\t1\tI\t0\t0\tN\tI\tN\t0\t\t0\t\n"
                                                "L10\tSzakszerv. tagdíj\t4\tI\t0\t0\t\t\t\t0\t\t0\t1\n"
                                                "1XX\tTörölt kód\t1\tI\t0\t0\t\t\t\t0\t\t0\t\n"));
        {
            auto j = xb::Table::open(last("1/jogcim.dbf"), {true, false});
            j->goTo(4);
            j->deleteRecord();
        }
        fixture::makeTable(last("1/hoz_tart.dbf"), "hoz_tart", {{{"dolgozo", xb::Value("00001")}, {"nev", xb::Value("Kis Gyerek")}}});
        fixture::makeTable(last("1/osterm.dbf"), "osterm",
                           {{{"nev", xb::Value("Termelő Tibor")}, {"tartc1", xb::Value("CSG1")}, {"tartc2", xb::Value("AB1234567")}},
                            {{"nev", xb::Value("Régi Rozi")}, {"tartc1", xb::Value("CSG2")}}});
        fixture::makeTable(last("1/ber.dbf"), "ber", {{{"torzsszam", xb::Value("00001")}, {"honap", xb::Value("12")}}});
        // Company 2: asked about and dropped.
        fixture::makeTable(last("2/dolgozo.dbf"), "dolgozo", {{{"torzsszam", xb::Value("00021")}}});
        fixture::makeTable(last("2/kparam.dbf"), "kparam", {{{"ceg1", xb::Value("Béta Bt.")}}});
        // Company 3: carried as the second company.
        fixture::makeTable(last("3/dolgozo.dbf"), "dolgozo", {{{"torzsszam", xb::Value("00031")}, {"nev", xb::Value("Harmadik Hugó")}}});
        fixture::makeTable(last("3/kparam.dbf"), "kparam",
                           {{{"ceg1", xb::Value("Gamma Zrt.")}, {"teaor", xb::Value("123456")}}});
        fixture::makeTable(last("3/ber.dbf"), "ber");
        // Company 4 has no directory: it leaves without a question.

        // This year's register before the opening, with its name index.
        fixture::appendRecords(year("cegek.dbf"), {company("    1", "Régi Cég", "")});
        fixture::writeFile(year("cegek.ntx"), "elavult");
    }

    static Record company(const char* sorszam, const char* nev, const char* adoszam) {
        return {{"sorszam", xb::Value(sorszam)}, {"d_cegnev", xb::Value(nev)}, {"d_adoszam", xb::Value(adoszam)},
                {"d_egyeb2", xb::Value(std::string("Megjegyzés: ") + nev)}};
    }
    static Record first() {
        return {{"torzsszam", xb::Value("00001")}, {"nev", xb::Value("Első Elemér")}, {"szul_dat", xb::Value(d(1990, 5, 1))},
                {"eloszabi", xb::Value(5)}, {"potszabi", xb::Value(2)}, {"bszabi", xb::Value(3)},
                {"gyermek", xb::Value(0)}, {"csjk", xb::Value("I")}, {"vall_M_ber", xb::Value(161000)},
                {"piaciert", xb::Value(500)}, {"ktghanyad", xb::Value(1)}, {"amin_ny", xb::Value("C0")},
                {"nyj", xb::Value("I")}, {"ebj", xb::Value("I")}, {"ebj2", xb::Value("I")}, {"mvj", xb::Value("I")},
                {"euszolg", xb::Value("I")}, {"szhaktip", xb::Value("AB")}, {"szhakkezd", xb::Value(d(2020, 1, 1))},
                {"szhakvege", xb::Value(d(2021, 6, 30))}, {"rokk", xb::Value("I")}, {"rokk_veg", xb::Value(d(2000, 12, 31))},
                {"ehazkedv", xb::Value(5000)}, {"ehazvege", xb::Value(d(2021, 3, 31))}, {"szakkepzes", xb::Value("I")},
                {"szha_dolg", xb::Value("N")}, {"tartc1", xb::Value("x")}, {"tartn1", xb::Value(5)},
                {"tartd1", xb::Value(d(2021, 1, 1))}, {"csalkedv", xb::Value(1000)}};
    }
    static Record third() {
        return {{"torzsszam", xb::Value("00003")}, {"szul_dat", xb::Value(d(1980, 1, 1))}, {"kilepes", xb::Value(d(2022, 1, 15))},
                {"bszabi", xb::Value(7)}, {"gyermek", xb::Value(2)}, {"csjk", xb::Value("I")}, {"vall_M_ber", xb::Value(200000)},
                {"ktghanyad", xb::Value(2)}, {"amin_ny", xb::Value("46")}, {"nyj", xb::Value("I")},
                {"szhaktip", xb::Value("CD")}, {"szhakvege", xb::Value(d(2000, 5, 5))}, {"rokk", xb::Value("I")},
                {"rokk_veg", xb::Value(d(2022, 12, 31))}};
    }
    static Record fourth() {
        return {{"torzsszam", xb::Value("00004")}, {"kilepes", xb::Value(d(1999, 12, 31))}, {"vall_M_ber", xb::Value(219000)}};
    }
    // Script: the opening message, the confirmation, then per asked company its answer keys
    // and, for a carried one, the re-index's first second and closing message.
    void script(const std::vector<std::vector<int>>& answers, const std::vector<bool>& carried) {
        term.timeout().key('I');
        for (size_t i = 0; i < answers.size(); ++i) {
            for (int k : answers[i]) term.key(k);
            if (carried[i]) term.timeout(2);
        }
    }
    std::vector<fixture::Row> rows(const std::string& rel) { return fixture::readTable(year(rel)); }
};

}  // namespace

TEST_F(YearOpening, CarriesTheChosenCompaniesAndKeepsTheRegisterPairs) {
    const auto before = fixture::snapshot(inst.dir("2021"));
    script({{xb::K_ENTER}, {'x', 'n'}, {'i'}}, {true, false, true});

    ASSERT_TRUE(evnyit());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::getVar("path").str(), "2");
    EXPECT_TRUE(sawText("1*Alfa Kft.=Alfa Kft.*11111111-1-11"));
    EXPECT_TRUE(sawText("A cég adatait másoljam a 2022. évbe ?"));
    EXPECT_TRUE(sawText("  Nem válasz esetén a fenti cég nem lesz elérhető!!!  "));
    EXPECT_FALSE(sawText("Delta Kht."));  // no directory last year: no question

    // The register: the carried companies numbered 1 and 2, each with its own cegek2 record.
    const auto reg = rows("cegek.dbf");
    ASSERT_EQ(reg.size(), 2u);
    EXPECT_EQ(reg[0].text("d_cegnev"), "Alfa Kft.");
    EXPECT_EQ(reg[0]["sorszam"].str(), "    1");
    EXPECT_EQ(reg[1].text("d_cegnev"), "Gamma Zrt.");
    EXPECT_EQ(reg[1]["sorszam"].str(), "    2");
    EXPECT_EQ(reg[1]["d_egyeb2"].str(), "Megjegyzés: Gamma Zrt.");
    const auto reg2 = rows("cegek2.dbf");
    ASSERT_EQ(reg2.size(), 2u);
    EXPECT_DOUBLE_EQ(reg2[0].num("d_kint_nap"), 11);
    EXPECT_DOUBLE_EQ(reg2[1].num("d_kint_nap"), 33);
    // The name index is the new register's.
    wa.select(200);
    ASSERT_TRUE(wa.use("cegek"));
    wa.setIndex({"cegek"});
    EXPECT_EQ(wa.current().indexKey(), "D_CEGNEV");
    EXPECT_TRUE(wa.current().seek(xb::Value("Gamma")));
    EXPECT_EQ(wa.current().recno(), 2u);
    wa.close();

    EXPECT_TRUE(std::filesystem::is_directory(year("1")));
    EXPECT_TRUE(std::filesystem::is_directory(year("2")));
    EXPECT_FALSE(std::filesystem::exists(year("3")));
    EXPECT_FALSE(std::filesystem::exists(year("pkzip.exe")));
    EXPECT_FALSE(std::filesystem::exists(year("pkunzip.exe")));
    EXPECT_EQ(fixture::snapshot(inst.dir("2021")), before);  // last year only read
    EXPECT_EQ(rows("param.dbf")[0].text("d_fnev"), "Iroda 2021");
}

TEST_F(YearOpening, TheCarriedDirectoryAndTheEmployeeResets) {
    script({{xb::K_ENTER}, {'N'}, {xb::K_ESC}}, {true, false, true});  // Esc carries
    ASSERT_TRUE(evnyit());

    // The templates, rdt as a copy of dolgozo, and the indexes of the re-index.
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(year("1"))) files.insert(e.path().filename().string());
    for (const char* f : {"adatlap.dbf", "beallit.dbf", "hav.dbf", "hav0103.dbf", "hav12.dbf", "ksh_bor.dbf",
                          "paramx.dbf", "paramx.dbt", "rdt.dbf", "rdt.ntx", "ut_szla.dbf", "user9.dbf", "ber21.dbf",
                          "dolgozo.ntx", "kber1.ntx"})
        EXPECT_TRUE(files.count(f)) << f;
    EXPECT_EQ(fixture::readFile(year("1/ber21.dbf")), fixture::readFile(last("1/ber.dbf")));
    EXPECT_EQ(rows("1/rdt.dbf").size(), 4u);  // every employee of last year

    const auto emp = rows("1/dolgozo.dbf");
    ASSERT_EQ(emp.size(), 3u);  // the leaver of 2021 is not carried
    EXPECT_EQ(emp[0].text("torzsszam"), "00001");
    EXPECT_EQ(emp[1].text("torzsszam"), "00003");
    EXPECT_EQ(emp[2].text("torzsszam"), "00004");
    const fixture::Row& a = emp[0];
    EXPECT_DOUBLE_EQ(a.num("eloszabi"), 0);
    EXPECT_DOUBLE_EQ(a.num("eviszabi"), 25);
    EXPECT_DOUBLE_EQ(a.num("szabi"), 27);
    EXPECT_DOUBLE_EQ(a.num("bszabi"), 15);
    EXPECT_EQ(a.text("csjk"), "N");
    EXPECT_DOUBLE_EQ(a.num("vall_M_ber"), 200000);
    EXPECT_DOUBLE_EQ(a.num("piaciert"), 0);
    EXPECT_DOUBLE_EQ(a.num("ktghanyad"), 2);
    EXPECT_EQ(a.text("amin_ny"), "120");
    for (const char* f : {"nyj", "ebj", "ebj2", "mvj", "euszolg", "szakkepzes", "rokk"}) EXPECT_EQ(a.text(f), "N") << f;
    EXPECT_EQ(a.text("szhaktip"), "");
    EXPECT_TRUE(a["szhakkezd"].date().empty());
    EXPECT_TRUE(a["szhakvege"].date().empty());
    EXPECT_TRUE(a["rokk_veg"].date().empty());  // 2000 counts here
    EXPECT_DOUBLE_EQ(a.num("ehazkedv"), 0);
    EXPECT_EQ(a.text("szha_dolg"), "I");
    EXPECT_EQ(a.text("tartc1"), "");
    EXPECT_DOUBLE_EQ(a.num("tartn1"), 0);
    EXPECT_TRUE(a["tartd1"].date().empty());
    EXPECT_DOUBLE_EQ(a.num("csalkedv"), 0);
    const fixture::Row& c = emp[1];
    EXPECT_DOUBLE_EQ(c.num("eviszabi"), 0);
    EXPECT_DOUBLE_EQ(c.num("bszabi"), 7);  // no leave days: kept
    EXPECT_EQ(c.text("csjk"), "I");
    EXPECT_DOUBLE_EQ(c.num("vall_M_ber"), 200000);
    EXPECT_EQ(c.text("nyj"), "I");  // class 46 keeps its switches
    EXPECT_EQ(c.text("szhaktip"), "CD");  // 2000 does not count here
    EXPECT_EQ(c["szhakvege"].date(), d(2000, 5, 5));
    EXPECT_EQ(c.text("rokk"), "I");
    EXPECT_DOUBLE_EQ(emp[2].num("vall_M_ber"), 260000);

    // Side tables and producers.
    EXPECT_EQ(rows("1/mhely.dbf").size(), 1u);
    EXPECT_EQ(rows("1/kifhely.dbf").size(), 1u);
    EXPECT_EQ(rows("1/havijc.dbf").size(), 2u);
    ASSERT_EQ(rows("1/hoz_tart.dbf").size(), 1u);
    const auto prod = rows("1/osterm.dbf");
    ASSERT_EQ(prod.size(), 1u);  // the producer without a code is removed
    EXPECT_EQ(prod[0].text("felir"), "AB1234567");
    EXPECT_EQ(prod[0].text("csaladi_uj"), "CSG1");
    EXPECT_EQ(prod[0].text("tartc1"), "");
    EXPECT_EQ(prod[0].text("tartc2"), "");

    // The parameter record with this year's values.
    const auto k = rows("1/kparam.dbf");
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].text("ceg1"), "Alfa Kft.");
    EXPECT_EQ(k[0].text("bank"), "11700000-00000000-00000000");
    EXPECT_EQ(k[0].text("targyev"), "2022");
    // The separate contributions, merged into the social security contribution, get no rate.
    for (const char* f : {"nyj", "mnyp", "ebj", "ebj2", "mvj"}) EXPECT_DOUBLE_EQ(k[0].num(f), 0) << f;
    EXPECT_DOUBLE_EQ(k[0].num("tb_mv"), 0.185);
    EXPECT_DOUBLE_EQ(k[0].num("nyj_10"), 0.1);
    EXPECT_DOUBLE_EQ(k[0].num("szochozado"), 0.13);
    EXPECT_DOUBLE_EQ(k[0].num("minber"), 200000);
    EXPECT_DOUBLE_EQ(k[0].num("minalap"), 400000);
    EXPECT_DOUBLE_EQ(k[0].num("rokk"), 66700);
    EXPECT_DOUBLE_EQ(k[0].num("ak_25_max"), 433700);
    EXPECT_EQ(k[0].text("utdij"), "I");
    EXPECT_EQ(k[0].text("teaor"), "851000");
    EXPECT_EQ(k[0].text("path2009"), "1");
    EXPECT_DOUBLE_EQ(k[0].num("szam"), 1);
    const auto k2 = rows("2/kparam.dbf");
    EXPECT_EQ(k2[0].text("ceg1"), "Gamma Zrt.");
    EXPECT_EQ(k2[0].text("teaor"), "");
    EXPECT_EQ(k2[0].text("path2009"), "3");
    EXPECT_DOUBLE_EQ(k2[0].num("szam"), 2);
    EXPECT_EQ(rows("2/dolgozo.dbf")[0].text("nev"), "Harmadik Hugó");
}

TEST_F(YearOpening, AHeldRegisterStopsItBeforeAnythingChanges) {
    const auto before = fixture::snapshot(inst.dir("2022"));
    Peer peer(holding(year("cegek2.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout().key('I').timeout(5).key(' ').key(' ');

    EXPECT_FALSE(evnyit());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Más munkaállomás használja: CEGEK2"));
    EXPECT_TRUE(sawText("az évnyitás nem indulhat"));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(fixture::snapshot(inst.dir("2022")), before);
}

// A workstation working in a company of this year (the parameter editor open) keeps the
// opening from starting; once it has left, the run holds the old tables until the new ones
// are in place, so nobody can open one meanwhile.
TEST_F(YearOpening, AWorkstationInACompanyStopsItAndNoneGetsInWhileItRuns) {
    fixture::makeTable(year("1/kparam.dbf"), "kparam", {{{"ceg1", xb::Value("Régi Cég")}}});
    fixture::makeTable(year("1/help.dbf"), "help");
    const auto before = fixture::snapshot(inst.dir("2022"));
    {
        Peer editor(holding(year("1/kparam.dbf"), false));
        ASSERT_EQ(editor.receive(), '.');
        term.timeout().key('I').key(' ');
        EXPECT_FALSE(evnyit());
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("Más munkaállomás használja: 1\\KPARAM"));
        EXPECT_TRUE(sawText("a többi munkaállomás lépjen ki a programból"));
        editor.send();
        EXPECT_EQ(editor.finish(), 0);
    }
    EXPECT_EQ(fixture::snapshot(inst.dir("2022")), before);

    std::vector<int> lateOpens;  // exit codes of workstations trying to get in meanwhile
    snap.onWait = [&] {
        if (!lateOpens.empty() || !sawText("3*Gamma Zrt.")) return;
        for (const char* t : {"1/kparam.dbf", "cegek.dbf"}) {
            Peer late(holding(year(t), false));
            lateOpens.push_back(late.finish());
        }
    };
    script({{xb::K_ENTER}, {'N'}, {'I'}}, {true, false, true});
    ASSERT_TRUE(evnyit());
    EXPECT_EQ(lateOpens, (std::vector<int>{90, 90}));  // refused: the open threw
    EXPECT_EQ(rows("1/kparam.dbf")[0].text("ceg1"), "Alfa Kft.");
    EXPECT_FALSE(std::filesystem::exists(year("evnyit.uj")));
}

// A failure at the last company leaves this year as it was: the new register and folders
// are made aside and put in place only when all of them are complete.
TEST_F(YearOpening, AFailureLateInTheRunChangesNothing) {
    fixture::makeTable(year("1/kparam.dbf"), "kparam", {{{"ceg1", xb::Value("Régi Cég")}}});
    fixture::writeFile(last("3/hoz_tart.dbf"), "elrontva");
    // The re-index of the first company rebuilds the year directory's own indexes as well.
    auto data = [&] {
        auto all = fixture::snapshot(inst.dir("2022"));
        all.erase("help.ntx");
        all.erase("f_hab02.ntx");
        return all;
    };
    const auto before = data();
    term.timeout().key('I').key(xb::K_ENTER).timeout(2).key('N').key('I').key(' ');
    EXPECT_FALSE(evnyit());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText(" Az évnyitás nem fejeződött be! A 2022. évi adatok nem változtak."));
    EXPECT_EQ(data(), before);
    EXPECT_EQ(xb::getVar("path").str(), "1");
    EXPECT_FALSE(std::filesystem::exists(year("evnyit.uj")));
}

TEST_F(YearOpening, StopsThatChangeNothing) {
    const auto before = fixture::snapshot(inst.dir("2022"));
    term.timeout().key('N');  // not confirmed
    EXPECT_FALSE(evnyit());
    setLeaveDaysRule({});
    term.timeout().timeout();
    EXPECT_FALSE(evnyit());
    EXPECT_TRUE(sawText("A szabadság-jogosultság számítása nincs beépítve"));
    std::filesystem::remove(last("beallit.dbf"));
    term.timeout().timeout();
    EXPECT_FALSE(evnyit());
    EXPECT_TRUE(sawText(" A Quorvel program 2021 évi verziója nincs telepitve."));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(fixture::snapshot(inst.dir("2022")), before);
}

TEST_F(YearOpening, AFailureOnTheWayIsReportedAsNotFinished) {
    std::filesystem::remove(year("jcm.dbf"));
    term.timeout().key('I').key(xb::K_ENTER).key(' ');
    EXPECT_FALSE(evnyit());
    EXPECT_TRUE(sawText(" Az évnyitás nem fejeződött be!"));
    EXPECT_TRUE(sawText("jcm.dbf"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// The company's own pay codes come with it whole; the built-in codes are this year's, so a
// built-in code the company renamed last year has this year's name again; every carried
// standing pay code finds its code.
TEST_F(YearOpening, CarriesTheCompanysOwnPayCodesWhole) {
    script({{xb::K_ENTER}, {'N'}, {'I'}}, {true, false, true});
    ASSERT_TRUE(evnyit());

    const auto shipped = fixture::readTable(year("jogcim.dbf"));
    ASSERT_FALSE(shipped.empty());
    std::map<std::string, fixture::Row> codes;
    for (const auto& r : rows("1/jogcim.dbf")) {
        EXPECT_FALSE(r.deleted);
        EXPECT_TRUE(codes.emplace(r.text("JOGCIM"), r).second) << "twice: " << r.text("JOGCIM");
    }
    EXPECT_EQ(codes.size(), shipped.size() + 2);  // 100 and L10 beside the built-in ones
    for (const auto& b : shipped) {
        ASSERT_TRUE(codes.count(b.text("JOGCIM"))) << b.text("JOGCIM");
        for (const auto& [field, v] : b.fields) {
            const xb::Value& got = codes[b.text("JOGCIM")][field];
            if (v.isNum()) {
                EXPECT_DOUBLE_EQ(got.num(), v.num()) << b.text("JOGCIM") << " " << field;
            } else if (v.isChar()) {
                EXPECT_EQ(got.str(), v.str()) << b.text("JOGCIM") << " " << field;
            }
        }
    }
    const fixture::Row& base = codes["100"];
    EXPECT_EQ(base.text("NEV"), "Havi alapbér");
    EXPECT_EQ(base.text("SZAMITAS"), "1");
    for (const char* f : {"SZJA", "TB_MV", "SZOCHOZ", "KIFIZ"}) EXPECT_EQ(base.text(f), "I") << f;
    EXPECT_DOUBLE_EQ(base.num("HAVIBEV"), 300);
    EXPECT_EQ(base.text("HAVIBEV2"), "D");
    EXPECT_DOUBLE_EQ(base.num("ADOELSZ1"), 4);
    EXPECT_EQ(base.text("FLAG"), "1");
    EXPECT_EQ(codes["L10"].text("NEV"), "Szakszerv. tagdíj");
    EXPECT_EQ(codes["L10"].text("TIPUS"), "4");
    EXPECT_EQ(codes["11T"].text("NEV"), "Szakképzési m.szerz.");
    EXPECT_FALSE(codes.count("1XX"));  // deleted last year
    for (const auto& h : rows("1/havijc.dbf")) EXPECT_TRUE(codes.count(h.text("JOGCIM"))) << h.text("JOGCIM");

    EXPECT_TRUE(std::filesystem::exists(year("1/jogcim.ntx")));  // the re-index's, over the carried codes

    // A company without a pay-code table last year starts with the shipped codes.
    EXPECT_EQ(rows("2/jogcim.dbf").size(), shipped.size());
}

// Last year's installation is read whole: a workstation working there keeps the opening from
// starting, and while it runs no workstation can write to last year's tables.
TEST_F(YearOpening, AWorkstationInLastYearStopsItAndNoneWritesThereWhileItRuns) {
    const auto before = fixture::snapshot(inst.dir("2022"));
    {
        Peer worker(holding(last("1/dolgozo.dbf"), false));
        ASSERT_EQ(worker.receive(), '.');
        term.timeout().key('I').key(' ');
        EXPECT_FALSE(evnyit());
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("Más munkaállomás használja: 2021\\1\\DOLGOZO"));
        EXPECT_TRUE(sawText("az évnyitás nem indulhat"));
        worker.send();
        EXPECT_EQ(worker.finish(), 0);
    }
    EXPECT_EQ(fixture::snapshot(inst.dir("2022")), before);

    // Tries a write into last year's table: 0 when it could lock a record, 1 when refused.
    auto writer = [&](const std::string& table) {
        return [path = last(table)](int, int) {
            auto t = xb::Table::open(path, {false, false});
            t->goTop();
            return t->rlock() ? 0 : 1;
        };
    };
    std::vector<int> lateWrites;
    snap.onWait = [&] {
        if (!lateWrites.empty() || !sawText("3*Gamma Zrt.")) return;
        for (const char* t : {"1/dolgozo.dbf", "cegek.dbf"}) lateWrites.push_back(Peer(writer(t)).finish());
    };
    const auto lastBefore = fixture::snapshot(inst.dir("2021"));
    script({{xb::K_ENTER}, {'N'}, {'I'}}, {true, false, true});
    ASSERT_TRUE(evnyit());
    EXPECT_EQ(lateWrites, (std::vector<int>{1, 1}));
    EXPECT_EQ(fixture::snapshot(inst.dir("2021")), lastBefore);
    // Once it has ended, last year's tables are free again.
    EXPECT_EQ(Peer(writer("1/dolgozo.dbf")).finish(), 0);
}

// Last year's installation kept where this workstation may only read it: held against
// writers all the same, it is carried as before.
TEST_F(YearOpening, ALastYearThatMayOnlyBeReadIsCarried) {
    struct ReadOnlyLastYear final : xb::os::FileSystem {
        xb::os::FileSystem& base = xb::os::posixFileSystem();
        std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode mode) override {
            if (p.find("/2021/") != std::string::npos && mode != xb::os::OpenMode::ReadOnly)
                throw xb::Error("Hozzáférés megtagadva", "open", p);
            return base.open(p, mode);
        }
        bool exists(const std::string& p) override { return base.exists(p); }
        void remove(const std::string& p) override { base.remove(p); }
        void rename(const std::string& from, const std::string& to) override { base.rename(from, to); }
        xb::os::FileId id(const std::string& p) override { return base.id(p); }
    } readOnly;
    xb::os::setFileSystem(&readOnly);
    script({{xb::K_ENTER}, {'N'}, {'I'}}, {true, false, true});
    const bool done = evnyit();
    xb::os::setFileSystem(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(rows("cegek.dbf").size(), 2u);
    EXPECT_EQ(rows("1/dolgozo.dbf").size(), 3u);
}
