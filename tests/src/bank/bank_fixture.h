// The company of the transfer tests: an 8-digit tax number and a valid account, three net-pay
// items (code 900) paid on 5 April, one with a standing code paying the same account, one
// with an accented name and an address longer than 35, one of an employee missing from
// dolgozo; an item of another pay code and one paid in March. Key scripts for the forms, a
// reader that parses every file by its layout, and the file the run writes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "src/bank/bank.h"
#include "tests/support/screens_fixture.h"

namespace banktest {

// One item as the fixture stores it.
struct Item {
    std::string torzsszam, nev, szamla;
    double osszeg;
};

// A file split into its records by CR LF; the bytes after the last CR LF are the tail.
struct Parsed {
    std::vector<std::string> lines;
    std::string tail;
};
inline Parsed splitLines(const std::string& bytes) {
    Parsed p;
    size_t at = 0;
    for (size_t e; (e = bytes.find("\r\n", at)) != std::string::npos; at = e + 2) p.lines.push_back(bytes.substr(at, e - at));
    p.tail = bytes.substr(at);
    return p;
}
// Columns from..from+n-1 (from 1) of a record.
inline std::string col(const std::string& rec, size_t from, size_t n) { return rec.substr(from - 1, n); }

class BankTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"cegek"});
        makeCompany();
    }
    // The company's tables afresh, their indexes dropped so that the next open builds them.
    void makeCompany() {
        xb::setVar("cegadoszam", xb::Value("12345678-2-13"));
        std::filesystem::create_directories(company(""));
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".ntx") std::filesystem::remove(e.path());
        tsv("kparam", "TARGYEV\tCEG1\tBANK\n2022\tMinta Kft.\t11111111-22222222-33333333\n");
        tsv("jogcim", "JOGCIM\tNEV\n100\tAlapbér\n900\tNettó kifizetés\n");
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tLAKHELY\tUTCA\tHAZSZAM\n"
            "00000000001\tKovács Ödön\tBudapest\tFő utca\t12\n"
            "00000000002\tSzűcs Éva\tHódmezővásárhely\tKossuth Lajos utca\t123/B\n");
        tsv("havijc",
            "TORZSSZAM\tJOGCIM\tSZAMLA\tKEDVEZM\n"
            "00000000001\t301\t117730161111111100000000\tKovács Ödönné\n"
            "00000000002\t301\t999999999999999999999999\tIdegen kedvezményes\n");
        // Stored order: the other pay code, then the items out of key order.
        tsv("ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tSZAMLA\n"
            "00000000001\tKovács Ödön\t 3\t20220405\t100\t300000\t117730161111111100000000\n"
            "00000000001\tKovács Ödön\t 3\t20220405\t900\t150000\t117730161111111100000000\n"
            "00000000002\tSzűcs Éva\t 2\t20220305\t900\t111111\t104000000000000012345678\n"
            "00000000004\tNagy Béla\t 3\t20220405\t900\t98765\t120000001234567800000000\n"
            "00000000002\tSzűcs Éva\t 3\t20220405\t900\t234567\t104000000000000012345678\n");
    }
    void TearDown() override {
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    // Fixture text in code page 852, as the sources hold it; the TSV form is UTF-8.
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    void append(const char* table, const std::string& text) const {
        fixture::appendTsv(company(std::string(table) + ".dbf"), xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string bankDir() const { return inst.dir("2022/bank"); }
    // The file of that name in the bank folder, found in any letter case; "" when none.
    std::string output(const std::string& name) const {
        const std::string p = xb::os::findExisting(bankDir() + "/" + name);
        return p.empty() ? std::string() : fixture::readFile(p);
    }
    bool exists(const std::string& name) const { return !xb::os::findExisting(bankDir() + "/" + name).empty(); }
    // Every file of the bank folder: nothing half written, no temporary left.
    std::map<std::string, std::string> bankFiles() const {
        return std::filesystem::exists(bankDir()) ? fixture::snapshot(bankDir()) : std::map<std::string, std::string>{};
    }

    // The payment-date range (Enter keeps a bound) and the pay code.
    void rangeAndCode(const std::string& kd1, const std::string& kd2, const std::string& code) {
        for (const std::string* d : {&kd1, &kd2}) d->empty() ? void(term.key(xb::K_ENTER)) : void(term.type(*d));
        term.type(code);
    }
    // The group form: the copy flag kept, serial 0042, compile date 4 April, transfer date
    // 6 April; Enter on a typed folder; then "Igen".
    void groupForm(bool folderField, const std::string& kd1 = "", const std::string& kd2 = "",
                   const std::string& code = "900") {
        rangeAndCode(kd1, kd2, code);
        term.key(xb::K_ENTER).type("0042").type("20220404").type("20220406");
        if (folderField) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER);
    }
    // OTP: serial, compile date (the 5th), transfer date, "Igen".
    void otpForm(const std::string& isor = "", const std::string& osszdat = "20220405") {
        rangeAndCode("", "", "900");
        isor.empty() ? void(term.key(xb::K_ENTER)) : void(term.type(isor));
        term.type(osszdat).type("20220406").key(xb::K_ENTER);
    }
    // The State Treasury's first form; the second form and the answer are the caller's.
    void makForm(const std::string& utdat = "20220406", const std::string& kozlemeny = "123,456,789/483332") {
        rangeAndCode("", "", "900");
        term.type("KEZDEM0000001").type(kozlemeny).key(xb::K_ENTER);
        term.type("0042").type("20220404").type(utdat);
    }
    void bbForm(const std::string& kd1 = "", const std::string& kd2 = "") {
        rangeAndCode(kd1, kd2, "900");
        term.type("20220406").key(xb::K_ENTER);
    }

    // The fixture's net-pay items of 5 April in key order.
    static std::vector<Item> netItems() {
        return {{"00000000001", "Kovács Ödön", "117730161111111100000000", 150000},
                {"00000000002", "Szűcs Éva", "104000000000000012345678", 234567},
                {"00000000004", "Nagy Béla", "120000001234567800000000", 98765}};
    }
};

}  // namespace banktest
