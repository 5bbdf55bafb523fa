// The return tables: the templates against the cells the computations name, the shipped
// reference rows, the hold with its resets, the header upgrade, and another workstation.
#include <gtest/gtest.h>

#include "platform/term/keys.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "support/peer.h"
#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

class ReturnTables : public ReturnFixture {
protected:
    std::unique_ptr<xb::Table> tmpl(const std::string& t) const {
        return xb::Table::open(inst.dir("2022/" + t + ".dbf"), {.exclusive = false, .readOnly = true});
    }
    std::string screenText() const { return term.dump(); }
    // The company's hav07 in last year's layout: the template's fields and a KORJAR.
    void lastYearsHav07() const {
        auto fields = tmpl("hav07")->fields();
        xb::FieldDef korjar = fields.back();
        korjar.name = "KORJAR";
        korjar.type = 'C';
        korjar.width = 1;
        korjar.decimals = 0;
        fields.push_back(korjar);
        xb::Table::create(path("hav07.dbf"), fields);
    }
    // The tables' bytes (index files are rebuilt by every opener).
    std::map<std::string, std::string> tables() const {
        std::map<std::string, std::string> out;
        for (auto& [name, bytes] : fixture::snapshot(inst.dir("2022/1")))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".dbf") out[name] = bytes;
        return out;
    }
};

TEST_F(ReturnTables, TemplatesHoldEveryCellWithItsType) {
    for (const auto& t : returnTables()) ASSERT_TRUE(tmpl(t.name)) << t.name;
    EXPECT_FALSE(outdatedLayout(*tmpl("hav07"), *tmpl("hav02")));
    EXPECT_GE(tmpl("hav00")->fieldPos("KOR_KOD"), 0);
    EXPECT_GE(tmpl("hav00")->fieldPos("TBJ56"), 0);
    for (const auto& c : cellsInUse()) {
        auto t = tmpl(c.table);
        int p = t->fieldPos(c.cell);
        ASSERT_GE(p, 0) << c.table << " " << c.cell;
        char type = t->fields()[static_cast<size_t>(p)].type;
        char want = c.kind == CellKind::Number ? 'N' : c.kind == CellKind::Text ? 'C' : 'D';
        EXPECT_EQ(type, want) << c.table << " " << c.cell;
    }
    // The four-digit occupation code, cut to two on the return.
    auto h8 = tmpl("hav08");
    EXPECT_EQ(h8->fields()[static_cast<size_t>(h8->fieldPos("S520A"))].width, 4);
    // The keys join adoszam, honap and jelleg as dolgozo and the run give them.
    auto d = tmpl("dolgozo");
    for (const auto& t : returnTables()) {
        if (!t.employeeTable) continue;
        auto s = tmpl(t.name);
        EXPECT_EQ(s->fields()[static_cast<size_t>(s->fieldPos("ADOSZAM"))].width,
                  d->fields()[static_cast<size_t>(d->fieldPos("ADOSZAM"))].width);
        EXPECT_EQ(s->fields()[static_cast<size_t>(s->fieldPos("HONAP"))].width, 2);
        EXPECT_EQ(s->fields()[static_cast<size_t>(s->fieldPos("JELLEG"))].width, 2);
    }
}

TEST_F(ReturnTables, ReferenceRowsNameCellsOfTheirSheets) {
    auto ref = tmpl("jc_2022");
    std::vector<std::string> outside;
    for (ref->goTop(); !ref->eof(); ref->skip()) {
        int row = static_cast<int>(ref->get("havibev").num());
        if (row < 1) continue;
        std::string col = ref->get("havibev2").str();
        std::string sheet = row >= 300 && row <= 321   ? "hav04"
                            : row >= 330 && row <= 332 ? "hav05"
                            : row >= 360 && row <= 409 ? "hav07"
                            : row >= 520 && row <= 543 ? "hav08"
                            : row >= 557 && row <= 643 ? "hav09"
                            : row >= 650 && row <= 655 ? "hav10"
                            : row >= 672 && row <= 696 ? "hav11"
                            : row >= 700 && row <= 716 ? "hav12"
                                                       : "";
        if (sheet.empty()) {
            outside.push_back(ref->get("jogcim").str());
            continue;
        }
        if (sheet == "hav12") continue;  // sheet 12 takes lines, not cells
        EXPECT_GE(tmpl(sheet)->fieldPos(cellName(row, col)), 0) << ref->get("jogcim").str() << " " << cellName(row, col);
    }
    EXPECT_EQ(outside, std::vector<std::string>{"40T"});
}

TEST_F(ReturnTables, AMissingTableIsMadeAndTheOthersKeepTheirRecords) {
    fixture::makeTable(path("hav05.dbf"), "hav05", {{{"adoszam", T("8000000001")}, {"honap", T("02")}}});
    ReturnRun& r = open();
    (void)r;
    close();
    EXPECT_EQ(live("hav05").size(), 1u);
    for (const auto& t : returnTables()) EXPECT_FALSE(returnTableMissing(inst.dir("2022/1"), t.name)) << t.name;
}

TEST_F(ReturnTables, LastYearsLayoutResetsAllFourteenAndSaysSo) {
    // hav07 of the previous year's layout: a KORJAR field.
    lastYearsHav07();
    fixture::makeTable(path("hav05.dbf"), "hav05", {{{"adoszam", T("8000000001")}, {"honap", T("02")}}});
    PreparationHold h;
    bool reset = false;
    ASSERT_TRUE(holdReturnTables(h, reset));
    EXPECT_TRUE(reset);
    EXPECT_LT(h.s07->fieldPos("KORJAR"), 0);
    EXPECT_EQ(h.s05->recCount(), 0u);
}

TEST_F(ReturnTables, AnotherWorkstationHoldingASheetStopsTheRunWithNothingChanged) {
    fixture::makeTable(path("hav05.dbf"), "hav05", {{{"adoszam", T("8000000001")}, {"honap", T("02")}}});
    // hav07 of last year's layout: a failed open must not reset anything.
    lastYearsHav07();
    ReturnRun& r = open();  // every table there
    (void)r;
    close();
    lastYearsHav07();
    fixture::makeTable(path("hav05.dbf"), "hav05", {{{"adoszam", T("8000000001")}, {"honap", T("02")}}});
    const auto before = tables();
    fixture::Peer peer(fixture::holding(path("hav05.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5).key(xb::K_ENTER);
    PreparationHold h;
    bool reset = false;
    EXPECT_FALSE(holdReturnTables(h, reset));
    EXPECT_FALSE(reset);
    EXPECT_NE(screenText().find("File foglalt B"), std::string::npos) << screenText();
    EXPECT_FALSE(h.hav);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(tables() == before);
}

TEST_F(ReturnTables, HeaderUpgrade) {
    const std::string templateBytes = fixture::readFile(inst.dir("2022/hav00.dbf"));
    // A copy with the mark is not rewritten.
    fixture::makeTable(path("hav00.dbf"), "hav00", {{{"nev", T("Ceg")}}});
    const std::string withMark = fixture::readFile(path("hav00.dbf"));
    wa.setExclusiveDefault(false);
    EXPECT_TRUE(hav_stru("KOR_KOD"));
    EXPECT_EQ(fixture::readFile(path("hav00.dbf")), withMark);
    EXPECT_FALSE(wa.exclusiveDefault());
    // One without it, holding a record: shared fields kept, dropped fields gone.
    auto header = tmpl("hav00");
    std::vector<xb::FieldDef> old = {header->fields()[0]};
    for (const auto& f : header->fields())
        if (f.name == "NEV") old.push_back(f);
    xb::FieldDef gone = old[0];
    gone.name = "REGI";
    old.push_back(gone);
    xb::Table::create(path("hav00.dbf"), old);
    fixture::appendRecords(path("hav00.dbf"), {{{"nev", T("Ceg Kft")}, {"regi", T("x")}}});
    wa.setExclusiveDefault(true);
    EXPECT_TRUE(hav_stru("TBJ56"));
    EXPECT_TRUE(wa.exclusiveDefault());
    auto rows = fixture::readTable(path("hav00.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "Ceg Kft");
    EXPECT_EQ(rows[0].fields.count("REGI"), 0u);
    EXPECT_EQ(rows[0].fields.count("TBJ56"), 1u);
    EXPECT_EQ(fixture::readFile(inst.dir("2022/hav00.dbf")), templateBytes);
    // Another process holding hav00: left untouched.
    xb::Table::create(path("hav00.dbf"), old);
    const std::string held = fixture::readFile(path("hav00.dbf"));
    fixture::Peer peer(fixture::holding(path("hav00.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);
    EXPECT_FALSE(hav_stru("KOR_KOD"));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(fixture::readFile(path("hav00.dbf")), held);
}

// A crash at each change of the header upgrade leaves the old copy or the new one, never a mix,
// and the template as it was.
TEST_F(ReturnTables, HeaderUpgradeCrashLeavesOldOrNew) {
    const std::string templateBytes = fixture::readFile(inst.dir("2022/hav00.dbf"));
    auto header = tmpl("hav00");
    std::vector<xb::FieldDef> old;
    for (const auto& f : header->fields())
        if (f.name == "NEV" || f.name == "ADOSZAM") old.push_back(f);
    header.reset();
    auto makeOld = [&] {
        xb::Table::create(path("hav00.dbf"), old);
        fixture::appendRecords(path("hav00.dbf"), {{{"nev", T("Ceg Kft")}}});
    };
    makeOld();
    uint64_t changes = 0;
    {
        xb::os::FaultFileSystem counting;
        xb::os::setFileSystem(&counting);
        EXPECT_TRUE(hav_stru("KOR_KOD"));
        xb::os::setFileSystem(nullptr);
        changes = counting.changes();
    }
    ASSERT_GT(changes, 0u);
    for (uint64_t at = 1; at <= changes; ++at) {
        makeOld();
        xb::os::FaultFileSystem faulty;
        faulty.arm(at, xb::os::FaultFileSystem::Fault::Crash);
        xb::os::setFileSystem(&faulty);
        try {
            hav_stru("KOR_KOD");
        } catch (const std::exception&) {
        }
        try {
            wa.closeAll();
        } catch (const std::exception&) {
        }
        xb::os::setFileSystem(nullptr);
        auto rows = fixture::readTable(path("hav00.dbf"));
        ASSERT_EQ(rows.size(), 1u) << at;
        EXPECT_EQ(rows[0].text("NEV"), "Ceg Kft") << at;
        EXPECT_EQ(fixture::readFile(inst.dir("2022/hav00.dbf")), templateBytes) << at;
    }
}

// A company copy in an earlier year's layout lacks cells: the return's record view reads them
// as empty and writes nothing where a seek found nothing, but a write of a missing cell is a
// program fault.
TEST_F(ReturnTables, AnOlderLayoutsMissingCellsReadEmpty) {
    std::vector<xb::FieldDef> old;
    const auto sheet = tmpl("hav02");
    for (const auto& f : sheet->fields())
        if (f.name == "HONAP" || f.name == "JELLEG" || f.name == "S70C") old.push_back(f);
    xb::Table::create(path("hav02.dbf"), old);
    fixture::appendRecords(path("hav02.dbf"), {{{"honap", T("03")}, {"s70c", xb::Value(5.0)}}});
    auto t = xb::Table::open(path("hav02.dbf"), {true, false});
    t->goTop();
    Fields f(*t);
    EXPECT_FALSE(f.has("s110d"));
    EXPECT_EQ(f.num("s110d"), 0);
    EXPECT_EQ(f.text("s110d"), "");
    EXPECT_EQ(f.trimmed("s110d"), "");
    EXPECT_TRUE(f.date("s110d").empty());
    EXPECT_EQ(f.num("honap"), 0);  // a text read as a number
    EXPECT_EQ(f.trimmed("honap"), "03");
    f.add("s70c", 2);
    EXPECT_EQ(f.num("s70c"), 7);
    EXPECT_THROW(f.setNum("s110d", 1), xb::Error);
    t->goTo(99);
    EXPECT_NO_THROW(f.setNum("s70c", 1));  // at the end of the table: nothing written
    EXPECT_NO_THROW(f.setNum("s110d", 1));
    t->close();
    auto rows = fixture::readTable(path("hav02.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("S70C"), 7);
}

TEST_F(ReturnTables, PensionFundMembership) {
    struct Case {
        const char* mnyp;
        xb::Value from, to;
        const char* who;
        bool member;
    };
    const Case cases[] = {
        {"0", {}, {}, "05", false},
        {"", {}, {}, "05", false},
        {"12", D(2022, 5, 17), {}, "05", true},
        {"12", D(2022, 5, 17), {}, "04", false},
        {"12", D(2021, 1, 1), D(2022, 5, 3), "05", true},
        {"12", D(2021, 1, 1), D(2022, 5, 3), "06", false},
        {"12", {}, {}, "01", true},
        {"12", D(2019, 3, 1), D(2023, 1, 1), "12", true},
        {"12", D(2023, 1, 1), {}, "12", false},
    };
    for (const auto& c : cases) {
        fixture::Record rec = {{"torzsszam", T("00001")}, {"mnyp", T(c.mnyp)}};
        if (!c.from.isNil()) rec.push_back({"mnypdat", c.from});
        if (!c.to.isNil()) rec.push_back({"mnyp_ki", c.to});
        fixture::makeTable(path("dolgozo.dbf"), "dolgozo", {rec});
        OpenTable d = openTable("dolgozo");
        d->goTop();
        xb::setVar("who", xb::Value(c.who));
        EXPECT_EQ(MNYP_tag(), c.member) << c.mnyp << " " << c.who;
        EXPECT_EQ(d->recno(), 1u);
    }
    // Past the last record every field reads empty.
    OpenTable d = openTable("dolgozo");
    d->goBottom();
    d->skip();
    EXPECT_FALSE(MNYP_tag());
}

}  // namespace
}  // namespace quorvel::test
