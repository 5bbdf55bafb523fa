// The small company of the producer tests: the year directory's empty templates of the
// producer and ticket tables, the company directory 1 with its employees, and the print
// settings the purchase list runs on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "src/producers/producers.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace producerstest {

using xb::Value;

class ProducersTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"who", "  "},        {"spulfi", ""},
                                 {"lKepernyore", true},  {"MostNyomtat", false}});
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"osterm", "felvas"});
        std::filesystem::create_directories(company(""));
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        xb::setCentury(true);
        ScreensTest::TearDown();
    }

    // The tables are written in the source's code page 852, the form of a TSV fixture is UTF-8.
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::vector<fixture::Row> stored(const char* table) const { return fixture::readTable(company(table)); }
    // The records not marked deleted.
    std::vector<fixture::Row> live(const char* table) const {
        std::vector<fixture::Row> out;
        for (const fixture::Row& r : stored(table))
            if (!r.deleted) out.push_back(r);
        return out;
    }
    static void markDeleted(const std::string& path, uint32_t rec) {
        auto t = xb::Table::open(path, {true, false});
        t->goTo(rec);
        t->deleteRecord();
        t->close();
    }
    std::string workFile() const { return fixture::readFile(inst.dir("2022/" + quorvel::listWorkFile())); }
    int tones(double hz) const {
        int n = 0;
        for (const auto& t : term.tones()) n += t.hz == hz;
        return n;
    }
    // Whether some picture showed `text` at row, col.
    bool sawAt(int row, int col, const std::string& text) const {
        for (const std::string& shot : back.shots)
            if (screens_test::shotText(shot, row, col, static_cast<int>(text.size())) == text) return true;
        return false;
    }
};

// Typed as is, but '|' is Enter, '~' a wait that runs out (a message box closing by itself),
// '<' Esc and '#' PgDn.
inline void play(xb::HeadlessBackend& term, const char* script) {
    for (const char* k = script; *k; ++k) {
        if (*k == '|') term.key(xb::K_ENTER);
        else if (*k == '~') term.timeout();
        else if (*k == '<') term.key(xb::K_ESC);
        else if (*k == '#') term.key(xb::K_PGDN);
        else term.key(static_cast<unsigned char>(*k));
    }
}

}  // namespace producerstest
