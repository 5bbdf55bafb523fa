// The company of the annual XML file tests: its parameter record, employees and
// certificates, the key scripts of the dialog and the files found in APEH.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/fault_fs.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "platform/value/date.h"
#include "src/yearend/yearend.h"
#include "support/golden.h"
#include "support/xml_check.h"
#include "tests/support/screens_fixture.h"

namespace annualxmltest {

inline const char* const kDolgozoHead =
    "TORZSSZAM\tNEV\tTITULUS\tLEANY\tANYJANEVE\tSZULHELY\tSZUL_DAT\tSZEMSZAM\tALLAMPOLG\tTAJ\tADOSZAM\tIRSZ\t"
    "LAKHELY\tUTCA\tKOZTERJEL\tHAZSZAM\tBELEPES\tAMIN_NY\tFEOR\tKOTORAHETI\tEFOGJEL\tOSTERM\tCSALADI\tREGSZAM\n";

class AnnualXmlTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"cegek", "m30", "bev_53"});
        std::filesystem::create_directories(company(""));
        xb::setVar("cegadoszam", xb::Value("12345678-2-13"));
    }
    void TearDown() override {
        xb::os::setFileSystem(nullptr);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    // Fixture text in code page 852, as the sources hold it; the TSV form is UTF-8.
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    void employees(const std::string& rows) { tsv("dolgozo", kDolgozoHead + rows); }

    std::vector<std::string> apeh() const {
        std::vector<std::string> v;
        const std::string dir = inst.dir("2022/apeh");
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string file(const std::string& name) const { return fixture::readFile(inst.dir("2022/apeh/" + name)); }

    // A golden's expected section with today's date for "{ma}".
    static std::string expected(const std::string& file, const std::string& section = "expected") {
        std::string text = golden::load("yearend/" + file)[section];
        const std::string today = xb::Date::today().dtos();
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }

    // The closing window's picture: its words in ZOLDF, the highlighted ones in PIROS over
    // the same words of their line, and the rows given in PIROS alone.
    void expectWindowColours(const std::vector<std::pair<int, int>>& piros) const {
        const std::string* shot = nullptr;
        for (const std::string& s : back.shots)
            if (fixture::shotText(s, 2, 4, 22) == "Az XML fájl elkészült.") shot = &s;
        ASSERT_NE(shot, nullptr);
        const int zoldf = fixture::shotAttr(*shot, 2, 4), red = fixture::shotAttr(*shot, 3, 14);
        EXPECT_NE(zoldf, red);
        EXPECT_EQ(fixture::shotAttr(*shot, 3, 13), zoldf);
        EXPECT_EQ(fixture::shotAttr(*shot, 21, 64), zoldf);
        for (const auto& [row, col] : piros) EXPECT_EQ(fixture::shotAttr(*shot, row, col), red) << row << "," << col;
        EXPECT_EQ(fixture::shotAttr(*shot, 9, 29), zoldf);
        EXPECT_EQ(fixture::shotText(*shot, 12, 30, 10), "Ellenőrzés");
    }

    // The dialog: the number typed (nothing for Esc), the file name kept or typed over, the
    // answer, and a key for the closing window when the file is made.
    void dialog(const std::string& number, const std::string& name = "", int answer = xb::K_ENTER,
                bool window = true) {
        number.empty() ? void(term.key(xb::K_ESC)) : void(term.type(number).key(xb::K_ENTER));
        fileName(name);
        term.key(answer);
        if (window) term.key('x');
    }
    // The file-name field: kept, or cleared (Ctrl-Y) and typed.
    void fileName(const std::string& name) {
        if (!name.empty()) term.key(xb::ctrlKey('Y')).type(name == "-" ? "" : name);
        term.key(xb::K_ENTER);
    }
};

}  // namespace annualxmltest
