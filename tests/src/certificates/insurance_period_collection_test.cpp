// The insurance-period certificate's collection run through its screens: the skip rule, the
// three paths, the question about the earlier collection, the range, a second run over an
// employee (also after his TAJ number changed), the pensioner's proposed period, the busy
// table, and a write that fails on the way.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/insurance_period_collection_fixture.h"

namespace {

using bike_test::CollectionTest;
using Fault = xb::os::FaultFileSystem::Fault;

class Collection : public CollectionTest {
protected:
    // The keys of one run: the earlier collection kept (Esc) or deleted, the range typed or
    // left as proposed, the start confirmed, each pensioner's form left as proposed, and the
    // check list's viewer left.
    void keys(bool deleteEarlier, const std::string& from = {}, const std::string& to = {}, int pensioners = 0) {
        term.key(deleteEarlier ? xb::K_ENTER : xb::K_ESC);
        for (const std::string& bound : {from, to}) {
            if (!bound.empty()) term.type(bound);
            term.key(xb::K_ENTER);
        }
        term.key(xb::K_ENTER);
        for (int i = 0; i < pensioners; ++i) term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.key(xb::K_ESC).key('N');
    }
    void run() {
        quorvel::cnyosz();
        wa.closeAll();
        // The next run follows another key than this one's last (the viewer's, or an Esc).
        if (term.scriptLeft() == 0) {
            term.typeAhead(' ');
            xb::keyboard().inkey();
        }
    }
    // The types of one employee's live rows in record order.
    std::vector<int> typesOf(const std::string& torzsszam) const {
        std::vector<int> out;
        for (const fixture::Row& r : rows())
            if (!r.deleted && r.text("TORZSSZAM") == torzsszam) out.push_back(static_cast<int>(r.num("SORSZAM")));
        return out;
    }
    const fixture::Row* rowOf(const std::string& torzsszam, int type) const {
        static std::vector<fixture::Row> kept;
        kept = rows();
        for (const fixture::Row& r : kept)
            if (!r.deleted && r.text("TORZSSZAM") == torzsszam && r.num("SORSZAM") == type) return &r;
        return nullptr;
    }
    std::vector<std::string> collected() const {
        std::vector<std::string> out;
        for (const fixture::Row& r : rows())
            if (!r.deleted && r.num("SORSZAM") == 4) out.push_back(r.text("TORZSSZAM"));
        return out;
    }
};

TEST_F(Collection, TheSkipRuleAndThePathsOfTheWholeRange) {
    std::filesystem::remove(company("nye11.dbf"));  // made from the template first
    keys(false, {}, {}, 2);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    // Left out: a blank pensioner flag (00003), no category (00004 blank, 00005 "00"), a leaver
    // of 2021 (00006). Collected: a leaver of 2022 (00002) and of 1990 (00007), no leaving date.
    EXPECT_EQ(collected(), (std::vector<std::string>{"00001", "00002", "00007", "00008", "00009", "00010", "00011"}));
    // The ordinary path: personal, address, relationship, the period and the main activity.
    EXPECT_EQ(typesOf("00001"), (std::vector<int>{4, 5, 7, 9, 15}));
    // Category 41 without pension-liable items: no period from the ordinary builder.
    EXPECT_EQ(typesOf("00008"), (std::vector<int>{4, 5, 7}));
    // The pensioners' path, with the working time and the job over the period asked.
    EXPECT_EQ(typesOf("00009"), (std::vector<int>{4, 5, 7, 11, 12, 15}));
    // Every row carries the employer's values and the relationship numbers of the run.
    const fixture::Row* personal = rowOf("00001", 4);
    ASSERT_NE(personal, nullptr);
    EXPECT_EQ(personal->text("TARGYEV"), "2022");
    EXPECT_EQ(personal->text("TB_TORZS"), "7654321098");
    EXPECT_EQ(personal->text("ADOSZAM"), "12345678242");
    EXPECT_EQ(personal->text("ADOAZON"), "");
    const fixture::Row* second = rowOf("00011", 7);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->num("JOGVISZONY"), 1);
    const fixture::Row* period = rowOf("00011", 9);
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->num("JOGVISZONY"), 2);  // the second record of TAJ 111111111
    // The check list ends the run.
    EXPECT_NE(workFile().find("Hibalista"), std::string::npos);
}

TEST_F(Collection, ThePensionersProposedPeriods) {
    // 00009 entered on 2022.03.15 without a leaving date; 00010 entered before 2022 and left on
    // 2022.06.30. The forms are left as proposed.
    keys(false, "00009", "00010", 2);
    run();
    EXPECT_TRUE(sawText("Nyugdíjas dologozó: "));
    struct Case {
        const char* torzsszam;
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"00009", "0315", "1231"}, Case{"00010", "0101", "0630"}}) {
        SCOPED_TRACE(c.torzsszam);
        const fixture::Row* job = rowOf(c.torzsszam, 12);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->text("M_K_TOL"), c.from);
        EXPECT_EQ(job->text("M_K_IG"), c.to);
        EXPECT_EQ(job->num("JOGVISZONY"), 1);
    }
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Collection, APensionerPeriodTypedOverIsTheOneTheRowsCarry) {
    term.key(xb::K_ESC).type("00009").key(xb::K_ENTER).type("00009").key(xb::K_ENTER).key(xb::K_ENTER);
    term.type("20220401").type("20221130").key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::K_ESC).key('N');
    run();
    const fixture::Row* job = rowOf("00009", 11);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->text("M_I_TOL"), "0401");
    EXPECT_EQ(job->text("M_I_IG"), "1130");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Collection, TheEarlierCollectionKeptOrDeleted) {
    struct Case {
        const char* what;
        bool escBefore;  // Esc was the last key: the question is not asked
        bool yes;
        std::vector<std::string> collected;
    };
    for (const Case& c : {Case{"kept", false, false, {"00099", "00001"}}, Case{"deleted", false, true, {"00001"}},
                          Case{"Esc before the question", true, false, {"00099", "00001"}}}) {
        SCOPED_TRACE(c.what);
        tsv(company("nye11.dbf"), "nye11", "TAJ\tTORZSSZAM\tSORSZAM\tNEV\n909090909\t00099\t4\tRégi Rita\n");
        if (c.escBefore) {
            term.typeAhead(xb::K_ESC);
            xb::keyboard().inkey();
        } else {
            term.key(c.yes ? xb::K_ENTER : xb::K_ESC);
        }
        term.type("00001").key(xb::K_ENTER).type("00001").key(xb::K_ENTER).key(xb::K_ENTER);
        term.key(xb::K_ESC).key('N');
        run();
        EXPECT_EQ(collected(), c.collected);
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(Collection, AReversedRangeCollectsNobodyAndStillLists) {
    tsv(company("nye11.dbf"), "nye11", "TAJ\tTORZSSZAM\tSORSZAM\tNEV\n909090909\t00099\t4\tRégi Rita\n");
    keys(false, "00011", "00001");
    run();
    EXPECT_EQ(collected(), std::vector<std::string>{"00099"});
    EXPECT_NE(workFile().find("Hibalista"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Collection, EscInTheRangeOrNoToTheStartCollectsNothing) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        term.key(xb::K_ESC);
        if (way == 0)
            term.key(xb::K_ESC);
        else
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
        run();
        EXPECT_TRUE(collected().empty());
        EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(Collection, ASecondRunReplacesTheEmployeesRowsAndKeepsTheOthers) {
    keys(false, "00001", "00002");
    run();
    const size_t before = rows().size();
    const std::vector<int> first = typesOf("00001");
    keys(false, "00001", "00001");
    run();
    EXPECT_EQ(typesOf("00001"), first);
    EXPECT_EQ(typesOf("00002"), (std::vector<int>{4, 5, 7, 9, 15}));
    // The check list packed the replaced rows away.
    EXPECT_EQ(rows().size(), before);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Collection, TheSecondRecordOfATajNamesTheFirstAndDeletesOnlyItsOwnRows) {
    // The line "Ismét összesit " stands on row 16 until the next screen clears it: behind it
    // a pensioner's form, which clears columns 11 to 60 and leaves the end of a long line. The
    // first record's name is long enough for that, and a pensioner follows the second record.
    fixture::appendTsv(company("dolgozo.dbf"), xb::cp852::toUtf8("TORZSSZAM\tNEV\tTAJ\tNYUGDIJAS\tAMIN_NY\tBELEPES\n"
                                                                "00012\tVég Elek\t121212121\tI\t26 \t20200101\n"));
    {
        quorvel::OpenTable d = quorvel::openTable("dolgozo", {.indexes = {"dolgozo"}});
        ASSERT_TRUE(d->seek(xb::Value("00001")));
        d->rlock();
        d.setText("nev", "Szentgyörgyi-Kovács Ágnes Éva");
        d->unlock();
    }
    keys(false, "00001", "00001");
    run();
    keys(false, "00011", "00012", 1);
    run();
    // The line: columns 11 to 39 the name, 41 to 51 the number, 53 on "Ismét összesit "; the
    // form's number and name from column 15 to 55, and the line's end from column 61 on.
    EXPECT_TRUE(sawText("00012      " + xb::padr("Vég Elek", 30) + "     szesit "));
    EXPECT_TRUE(sawText("Nyugdíjas dologozó: "));
    EXPECT_EQ(collected(), (std::vector<std::string>{"00001", "00011", "00012"}));
    EXPECT_EQ(typesOf("00001"), (std::vector<int>{4, 5, 7, 9, 15}));
    EXPECT_EQ(typesOf("00011"), (std::vector<int>{4, 5, 7, 9, 15}));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Collection, AnEmployeeWhoseTajChangedLeavesNoRowsBehind) {
    // Before the mend his rows under the old TAJ number stayed, and the export wrote them as a
    // second person: now every collected employee's earlier rows go.
    keys(false, "00002", "00002");
    run();
    {
        quorvel::OpenTable d = quorvel::openTable("dolgozo", {.indexes = {"dolgozo"}});
        ASSERT_TRUE(d->seek(xb::Value("00002")));
        d->rlock();
        d.setText("taj", "212121212");
        d->unlock();
    }
    keys(false, "00002", "00002", 0);
    run();
    for (const fixture::Row& r : rows())
        if (r.text("TORZSSZAM") == "00002") {
            EXPECT_EQ(r.text("TAJ"), "212121212");
        }
    EXPECT_EQ(typesOf("00002"), (std::vector<int>{4, 5, 7, 9, 15}));
}

TEST_F(Collection, NoSupplementaryTableEndsTheRunSilentlyAfterTheNumbering) {
    std::filesystem::remove(company("dolgozo2.dbf"));
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(collected().empty());
    // The numbering has run: the second record of TAJ 111111111 is number 2.
    for (const fixture::Row& r : fixture::readTable(company("dolgozo.dbf")))
        if (r.text("TORZSSZAM") == "00011") {
            EXPECT_EQ(r.num("NYJVSOR"), 2);
        }
    EXPECT_FALSE(sawText(" BIKE   összesités "));
}

TEST_F(Collection, ASecondWorkstationIsRefusedWhileTheRowsAreHeld) {
    tsv(company("nye11.dbf"), "nye11", "TAJ\tTORZSSZAM\tSORSZAM\tNEV\n909090909\t00099\t4\tRégi Rita\n");
    const std::string before = fixture::readFile(company("nye11.dbf"));
    fixture::Peer peer([path = company("nye11.dbf")](int in, int out) {
        auto t = xb::Table::open(path, {true, false});
        fixture::Peer::sendOn(out);
        fixture::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5).key(xb::K_ENTER);  // NET_USE's five tries, the key after "File foglalt."
    run();
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(sawText("File foglalt."));
    EXPECT_FALSE(sawText(" BIKE   összesités "));
    EXPECT_TRUE(fixture::readFile(company("nye11.dbf")) == before);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Collection, AWriteThatFailsStopsTheRunNamingTheEmployeeWithoutTheList) {
    // The writes of a run up to the start of the collection (the start declined); every write
    // from there on is failed in turn, until the failure falls past the collection, into the
    // check list's pack.
    auto writesToStart = [&] {
        xb::os::FaultFileSystem counting;
        xb::os::setFileSystem(&counting);
        term.key(xb::K_ESC).type("00001").key(xb::K_ENTER).type("00002").key(xb::K_ENTER);
        term.keys({xb::K_RIGHT, xb::K_ENTER});
        run();
        xb::os::setFileSystem(nullptr);
        return counting.writes();
    };
    const std::string work = inst.dir("2022/" + quorvel::listWorkFile());
    const std::string named = "A BIKE sorok írása nem sikerült: ";
    for (const Fault fault : {Fault::DiskFull, Fault::IoError}) {
        keys(false, "00001", "00002");
        run();  // the rows of a first run stand, as they would after any earlier one
        const std::vector<int> whole = typesOf("00001");
        const uint64_t start = writesToStart();
        uint64_t failedInRows = 0;
        for (uint64_t at = start + 1;; ++at) {
            SCOPED_TRACE(std::to_string(at - start) + (fault == Fault::DiskFull ? " full disk" : " I/O error"));
            std::filesystem::remove(work);
            // No keys for the list: a run that went on to it would run out of them.
            term.key(xb::K_ESC).type("00001").key(xb::K_ENTER).type("00002").key(xb::K_ENTER).key(xb::K_ENTER);
            xb::os::FaultFileSystem faulty;
            faulty.arm(at, fault);
            xb::os::setFileSystem(&faulty);
            std::string message;
            try {
                quorvel::cnyosz();
            } catch (const xb::Error& e) {
                message = e.message();
            }
            wa.closeAll();
            xb::os::setFileSystem(nullptr);
            ASSERT_TRUE(faulty.faulted());
            if (message.rfind(named, 0) != 0) {
                // Past the rows: the pack of the check list, which fails as a whole.
                EXPECT_EQ(message, fault == Fault::DiskFull ? "Betelt a lemez" : "Fájlhiba: I/O hiba");
                break;
            }
            ++failedInRows;
            EXPECT_EQ(term.scriptLeft(), 0u);
            // The run stops naming the employee whose rows are incomplete, and no list that
            // looks complete follows.
            EXPECT_TRUE(message.rfind(named + "00001;", 0) == 0 || message.rfind(named + "00002;", 0) == 0)
                << message;
            EXPECT_FALSE(std::filesystem::exists(work));
            // A repeated collection replaces his rows.
            keys(false, "00001", "00002");
            run();
            EXPECT_EQ(typesOf("00001"), whole);
            EXPECT_EQ(typesOf("00002"), (std::vector<int>{4, 5, 7, 9, 15}));
            EXPECT_EQ(term.scriptLeft(), 0u);
        }
        // Every write of the two employees' rows: the deletion marks and five rows each.
        EXPECT_GE(failedInRows, 12u);
    }
}

TEST_F(Collection, AStoreHoldingThePayrollStopsTheRunBeforeTheEmployeesRowsAreTouched) {
    keys(false, "00001", "00001");
    run();
    const std::vector<fixture::Row> before = rows();
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    term.key(xb::K_ESC).type("00001").key(xb::K_ENTER).type("00001").key(xb::K_ENTER).key(xb::K_ENTER);
    back.onWait = [&] {
        // The lock's bounded wait passes.
        if (term.scriptLeft() == 0) term.timeout(1);
    };
    std::string message;
    try {
        quorvel::cnyosz();
    } catch (const xb::Error& e) {
        message = e.message();
    }
    back.onWait = {};
    wa.closeAll();
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(message, " A bérek tárolása folyik, az összesítés leállt! ");
    // His earlier rows stand as they were, and no list follows.
    const std::vector<fixture::Row> after = rows();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].deleted, before[i].deleted);
}

TEST_F(Collection, TheEmployersValuesInEveryRowHeader) {
    // A registration number of the company parameters above 100000000 blanks the company's;
    // a tax number of ten digits is a private employer's identifier.
    struct Case {
        const char* ceg3;
        const char* cegadoszam;
        const char* tb_torzs;
        const char* adoszam;
        const char* adoazon;
    };
    for (const Case& c : {Case{"12345678", "12345678-2-42", "7654321098", "12345678242", ""},
                          Case{"123456789", "8123456789", "", "", "8123456789"},
                          Case{"100000000", "12345678-2-42", "7654321098", "12345678242", ""}}) {
        SCOPED_TRACE(c.ceg3);
        tsv(company("kparam.dbf"), "kparam", std::string("CEG1\tCEG3\tTARGYEV\nMinta Kft.\t") + c.ceg3 + "\t2022\n");
        xb::setVar("cegadoszam", xb::Value(c.cegadoszam));
        keys(true, "00001", "00001");
        run();
        for (const fixture::Row& r : rows()) {
            EXPECT_EQ(r.text("TB_TORZS"), c.tb_torzs);
            EXPECT_EQ(r.text("ADOSZAM"), c.adoszam);
            EXPECT_EQ(r.text("ADOAZON"), c.adoazon);
            EXPECT_EQ(r.text("TARGYEV"), "2022");
        }
        EXPECT_EQ(typesOf("00001"), (std::vector<int>{4, 5, 7, 9, 15}));
    }
}

TEST_F(Collection, F6OnTheRangeListsTheEmployeesInNameOrder) {
    // Esc keeps the earlier rows; F6 on the first bound opens the list by name, whose first row
    // is chosen; the start is declined.
    term.key(xb::K_ESC).key(xb::K_F6).key(xb::K_ENTER).key(xb::K_ENTER).keys({xb::K_RIGHT, xb::K_ENTER});
    run();
    // The list's first row is the first name in name order (Bíró Bea, 00010), not 00001.
    bool listed = false;
    for (const std::string& shot : back.shots)
        if (fixture::shown({shot}, " Dolgozó (NÉV szerint)")) {
            listed = true;
            EXPECT_NE(fixture::shotRow(shot, 14).find("00010      "), std::string::npos) << fixture::shotRow(shot, 14);
        }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(collected().empty());
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
