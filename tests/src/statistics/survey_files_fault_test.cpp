// The survey files under a failing file system: a full disk and an I/O error at each write
// of the October CSV and of the May copies in NAV, and a crash at each change. A file is the
// earlier one or the whole new one, never a part, the one a failure hit keeps the earlier
// bytes, no temporary is left behind a failed write, and the failure is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/os/fault_fs.h"
#include "platform/text/numbers.h"
#include "src/statistics/statistics.h"
#include "src/statistics/survey_run.h"
#include "tests/src/statistics/survey_fixture.h"

namespace surveytest {
namespace {

using Fault = xb::os::FaultFileSystem::Fault;
using quorvel::SurveyTables;
using xb::Value;

const char* const kNotMade = "Az adatszolgáltatás fájl nem készült el!";
const char* const kMade = "Az adatszolgáltatás fájl elkészült.";

// Enough employee records that each file takes several writes.
constexpr int kRecords = 2500;

struct OutFile {
    std::string name;     // under the folder
    std::string earlier;  // what stands there before the write
    std::string whole;    // what a write that succeeds leaves; taken from it when empty
};

class SurveyFilesFaultTest : public SurveyTest {
protected:
    // The survey tables held as a run holds them: one head record, kRecords employee records.
    void hold(SurveyTables& r, const char* head, const char* rows, const std::function<void(xb::Table&, int)>& fill) {
        r.companyDir = "1";
        ASSERT_TRUE(quorvel::holdSurveyTables(r, head, rows)) << term.dump();
        ASSERT_TRUE((*r.head).appendBlank());
        (*r.head).put(0, Value("1405"));
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE((*r.rows).appendBlank());
            fill(*r.rows, i);
        }
        (*r.head).commit();
        (*r.rows).commit();
    }

    std::vector<std::string> namesIn(const std::string& folder) const {
        std::vector<std::string> got;
        for (const auto& e : std::filesystem::directory_iterator(year(folder))) got.push_back(e.path().filename().string());
        std::sort(got.begin(), got.end());
        return got;
    }
    std::string bytesOf(const std::string& folder, const std::string& name) const {
        return fixture::readFile(year(folder + "/" + name));
    }
    // The folder holding the earlier files alone.
    void earlierFiles(const std::string& folder, const std::vector<OutFile>& files) const {
        std::filesystem::remove_all(year(folder));
        std::filesystem::create_directories(year(folder));
        for (const OutFile& f : files) fixture::writeFile(year(folder + "/" + f.name), f.earlier);
    }

    // The writer once under a fault armed at `at` (Fault::None: unarmed); a failure's message
    // is closed by a key. The counted writes and changes of the call are given back.
    bool writeUnder(const std::function<bool()>& writer, Fault fault, uint64_t at, uint64_t* writes = nullptr,
                    uint64_t* changes = nullptr) {
        xb::screen().clear(0, 0, 24, 79);
        back.shots.clear();
        xb::os::FaultFileSystem faulty;
        if (fault != Fault::None) {
            faulty.arm(at, fault);
            term.key(' ');
        }
        xb::os::setFileSystem(&faulty);
        const bool made = writer();
        xb::os::setFileSystem(nullptr);
        if (writes) *writes = faulty.writes();
        if (changes) *changes = faulty.changes();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        return made;
    }

    // A whole write first, then a full disk and an I/O error at each of its writes and a crash
    // at each of its changes.
    void everyFault(const std::function<bool()>& writer, const std::string& folder, std::vector<OutFile>& files) {
        std::vector<std::string> names;
        for (const OutFile& f : files) names.push_back(f.name);
        std::sort(names.begin(), names.end());

        earlierFiles(folder, files);
        uint64_t writes = 0, changes = 0;
        ASSERT_TRUE(writeUnder(writer, Fault::None, 0, &writes, &changes));
        EXPECT_FALSE(sawText(kNotMade));
        for (OutFile& f : files) {
            if (f.whole.empty()) f.whole = bytesOf(folder, f.name);
            EXPECT_EQ(bytesOf(folder, f.name), f.whole) << f.name;
        }
        EXPECT_EQ(namesIn(folder), names);
        // Several writes a file, so that a fault can come in the middle of one.
        ASSERT_GE(writes, 3 * files.size());

        for (const Fault fault : {Fault::DiskFull, Fault::IoError}) {
            for (uint64_t at = 1; at <= writes; ++at) {
                SCOPED_TRACE((fault == Fault::DiskFull ? "full disk at write " : "I/O error at write ") +
                             std::to_string(at));
                earlierFiles(folder, files);
                EXPECT_FALSE(writeUnder(writer, fault, at));
                EXPECT_TRUE(sawText(kNotMade)) << term.dump();
                EXPECT_FALSE(sawText(kMade));
                // A file put in place before the failure is whole; the one it hit is the
                // earlier one.
                bool earlierKept = false;
                for (const OutFile& f : files) {
                    const std::string now = bytesOf(folder, f.name);
                    EXPECT_TRUE(now == f.earlier || now == f.whole) << f.name << ": " << now.size() << " bytes";
                    earlierKept = earlierKept || now == f.earlier;
                }
                EXPECT_TRUE(earlierKept);
                EXPECT_EQ(namesIn(folder), names);
            }
        }
        // Killed at each change: each file is the earlier one or the whole new one, never a
        // part of it; the temporary a killed process leaves is all else there is.
        for (uint64_t at = 1; at <= changes; ++at) {
            SCOPED_TRACE("crash at change " + std::to_string(at));
            earlierFiles(folder, files);
            EXPECT_FALSE(writeUnder(writer, Fault::Crash, at));
            EXPECT_TRUE(sawText(kNotMade)) << term.dump();
            for (const OutFile& f : files) {
                const std::string now = bytesOf(folder, f.name);
                EXPECT_TRUE(now == f.earlier || now == f.whole) << f.name << ": " << now.size() << " bytes";
            }
            for (const std::string& n : namesIn(folder))
                EXPECT_TRUE(std::find(names.begin(), names.end(), n) != names.end() ||
                            n.find(".tmp") != std::string::npos)
                    << n;
        }
    }
};

TEST_F(SurveyFilesFaultTest, TheOctoberFileIsWholeOrTheEarlierOneStays) {
    SurveyTables r;
    hold(r, "ksh1405f", "ksh1405", [](xb::Table& t, int i) {
        t.put("TETEL_SOR", Value(xb::strzero(i, 4)));
        t.put("V01", Value("1"));
        t.put("V04", Value("2131"));
        t.put("V16", Value(300000.0 + i));
    });
    xb::Private vars;
    vars.declare("wM003", Value("12345678"));
    vars.declare("wM009_1", Value("0001"));
    std::vector<OutFile> files{{"12345678.csv", "the earlier file", ""}};
    everyFault([&] { return quorvel::writeOctoberFile(r); }, "APEH", files);
    // The whole file as a write that succeeds leaves it: the fourteen lines of the head and
    // one line a record, the site left out, no line end after the last.
    const std::string& whole = files[0].whole;
    size_t lines = 1;
    for (size_t p = whole.find("\r\n"); p != std::string::npos; p = whole.find("\r\n", p + 2)) ++lines;
    EXPECT_EQ(lines, 14u + kRecords);
    EXPECT_EQ(whole.substr(0, 3), " \r\n");
    const std::string last = whole.substr(whole.rfind("\r\n") + 2);
    EXPECT_EQ(last, "2500;1;    ;  ;  ;2131; ; ;  ;  ;  ;  ;  ;  ;  ;  ;0;0;0;0;302500;0;0;0;0;0;0;0");
}

TEST_F(SurveyFilesFaultTest, EachMayCopyIsWholeOrTheEarlierOne) {
    SurveyTables r;
    hold(r, "ksh_bor", "ksh_adat", [](xb::Table& t, int i) {
        t.put("tsz", Value("12345678"));
        t.put("v14", Value("2131"));
        t.put("v17", Value(1000.0 + i));
    });
    xb::Private vars;
    vars.declare("wtsz", Value("12345678"));
    std::vector<OutFile> files{{"12345678.DBB", "the earlier cover", ""}, {"12345678.DBF", "the earlier sheets", ""}};
    everyFault([&] { return quorvel::survey::writeNavFiles(r); }, "NAV", files);
    // A whole write is the held tables byte for byte, and reads back.
    ASSERT_TRUE(writeUnder([&] { return quorvel::survey::writeNavFiles(r); }, Fault::None, 0));
    EXPECT_EQ(files[0].whole, fixture::readFile(companyFile("ksh_bor.dbf")));
    EXPECT_EQ(files[1].whole, fixture::readFile(companyFile("ksh_adat.dbf")));
    EXPECT_EQ(fixture::readTable(year("NAV/12345678.DBF")).size(), 0u + kRecords);
}

}  // namespace
}  // namespace surveytest
