// The edge cases of the transfer run and its layouts: empty selections, the range, two items
// of one employee, the beneficiary rule, the file names, bad data that stops the run before a
// byte is written, typed folders outside the installation, failures while writing and a
// payroll store holding the pay items' lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "src/bank/transfer_layouts.h"
#include "src/ui/export_file.h"
#include "support/fixture_install.h"
#include "support/temp_dir.h"
#include "tests/src/bank/bank_fixture.h"

using banktest::BankTest;
using banktest::col;
using banktest::splitLines;
using namespace quorvel;

namespace {

// The group layouts' trailer when nothing was selected: the mark 03, six digits of item count and
// sixteen of sum, 24 characters together.
const std::string kGroupNone = std::string("03") + std::string(22, '0');

}  // namespace

// Runs five routines over a reversed date range. Each case queues its keys first, since the
// routine takes them from the script while it runs, and then checks the bytes of the file it left.
TEST_F(BankTest, NoItemSelectedGivesEachLayoutsEmptyFile) {
    // kd1 after kd2 selects nothing.
    struct Case {
        // HVB stands first, while the bank folder holds no "*.121" file, so its pause comes and
        // the script answers it with a timeout. MKB then writes over the same name.
        const char* what;
        std::function<void()> keys;
        void (*run)();
        const char* file;
        std::function<void(const std::string&)> check;
    } cases[] = {
        {"HVB: header, CR LF and the trailer of zeros",
         [this] { groupForm(true, "20220410", "20220401"); term.timeout(); }, HVB, "12345678.121",
         [](const std::string& b) {
             // 174 bytes of header, 2 of CR LF and 24 of trailer make 200; the trailer starts at
             // offset 176, and nothing may follow it in this variant.
             EXPECT_EQ(b.size(), 174u + 2 + 24);
             EXPECT_EQ(b.substr(176), kGroupNone);
         }},
        {"MKB: then CR LF and CHR(26)", [this] { groupForm(false, "20220410", "20220401"); }, MKB, "12345678.121",
         [](const std::string& b) { EXPECT_EQ(b.substr(176), kGroupNone + "\r\n\x1A"); }},
        {"OTP: the trailer of zeros and the CHR(26) line",
         [this] {
             rangeAndCode("20220410", "20220401", "900");
             term.key(xb::K_ENTER).type("20220405").type("20220406").key(xb::K_ENTER);
         },
         otp, "M1234567.051",
         [](const std::string& b) {
             const auto p = splitLines(b);
             ASSERT_EQ(p.lines.size(), 2u);
             // Columns 74 to 97 of the trailer line, 24 zeros. The CHR(26) has no CR LF after it,
             // so splitLines gives it back as the tail and not as a third line.
             EXPECT_EQ(col(p.lines[1], 74, 24), std::string(21, '0') + "000");
             EXPECT_EQ(p.tail, "\x1A");
         }},
        {"State Treasury: header, CR LF, CHR(26)",
         [this] {
             rangeAndCode("20220410", "20220401", "900");
             term.type("KEZDEM0000001").key(xb::K_ENTER).type("0042").type("20220404").type("20220406");
             term.keys({xb::K_ENTER, xb::K_ENTER});
         },
         MAK, "CSA04061.txt", [](const std::string& b) { EXPECT_EQ(b.size(), 147u + 2 + 1); }},
        {"BB: the single byte 26, count and sum 0",
         [this] { term.key(' '); bbForm("20220410", "20220401"); term.key(' '); }, bpBank, "ATUTAL.TXT",
         [](const std::string& b) { EXPECT_EQ(b, "\x1A"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.keys();
        // BB's case has already queued its own last key, for the count it shows; the other
        // routines need one more to leave the message naming the file.
        if (c.run != bpBank) term.key(' ');  // the file named
        c.run();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        // Stops here when the file is missing, because output() would give "" and the substr calls
        // in the checks would throw.
        ASSERT_TRUE(exists(c.file));
        c.check(output(c.file));
    }
    EXPECT_TRUE(sawText("Tételszam:     0, Összeg:         0"));
}

TEST_F(BankTest, TwoPaymentDatesOfOneEmployeeAndTheBeneficiaryRule) {
    append("ber",
           "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tSZAMLA\n"
           "00000000002\tSzűcs Éva\t 3\t20220406\t900\t1000\t104000000000000012345678\n"
           "00000000005\tBeck Ede\t 3\t20220406\t900\t2000\t555555550000000000000000\n"
           "00000000006\tCsík Ida\t 3\t20220406\t900\t3000\t\n");
    append("havijc",
           "TORZSSZAM\tJOGCIM\tSZAMLA\tKEDVEZM\n"
           // The later pay code wins over the earlier one, whatever the stored order.
           "00000000005\t305\t555555550000000000000000\tKésőbbi Kft.\n"
           "00000000005\t302\t555555550000000000000000\tKorábbi Bt.\n"
           // A blank account matches a blank one; a name beginning with a blank counts as none.
           "00000000006\t301\t\t Vezető blank\n"
           // Another employee's code with the same account has no effect.
           "00000000002\t309\t555555550000000000000000\tIdegen\n");
    // The range takes in both days. The item of pay code 100 and the one paid in March stay out,
    // which leaves six.
    groupForm(false, "20220405", "20220406");
    term.key(' ');  // the file named
    MKB();
    const auto p = splitLines(output("12345678.121"));
    // One header, six items and one trailer; the two records of employee 00000000002 are not added
    // together.
    ASSERT_EQ(p.lines.size(), 1u + 6 + 1);
    auto item = [&](size_t n) { return p.lines[n]; };
    EXPECT_EQ(col(item(2), 51, 11), "00000000002");
    EXPECT_EQ(col(item(3), 51, 11), "00000000002");  // two records: 5 and 6 April
    EXPECT_EQ(col(item(3), 17, 10), "0000001000");
    EXPECT_EQ(col(item(5), 145, 35), "Későbbi Kft." + std::string(23, ' '));
    EXPECT_EQ(col(item(6), 27, 24), std::string(24, ' '));  // a blank account written as blanks
    // The beneficiary found for the blank account begins with a blank and so is passed over; the
    // item's own name takes its place.
    EXPECT_EQ(col(item(6), 145, 8), "Csík Ida");
    EXPECT_EQ(col(item(6), 110, 35), std::string(35, ' '));  // not in dolgozo
    EXPECT_EQ(p.tail, "\x1A");
    // The count and then the sum in 16 digits: 150000 + 234567 + 98765 from the fixture and 1000 +
    // 2000 + 3000 from the added items give 489332.
    EXPECT_EQ(col(p.lines[7], 3, 22), "000006" + std::string("0000000000") + "489332");
}

// The OTP name is M, the first seven digits of the tax number, the compile day and the last digit
// of the serial; the State Treasury's is CSA, month and day of the transfer date, and 1.
TEST_F(BankTest, FileNamesOfOtpAndTheStateTreasury) {
    // Serials 01 and 11 of one compile day write one file; 12 ends in 2; the 5th gives 05.
    otpForm("01");
    term.key(' ');
    otp();
    otpForm("11");
    term.key(' ');
    otp();
    otpForm("12", "20220415");
    term.key(' ');
    otp();
    // Three runs, two files: 01 and 11 both give .051, while 12 on the 15th gives .152.
    EXPECT_EQ(bankFiles().size(), 2u);
    // Columns 30 and 31 of the header hold the serial; 11 shows that the later run replaced the
    // earlier file.
    EXPECT_EQ(col(splitLines(output("M1234567.051")).lines[0], 30, 2), "11");
    EXPECT_TRUE(exists("M1234567.152"));
    // 15 March gives CSA03151.txt; an edited name is used right-trimmed.
    makForm("20220315");
    term.keys({xb::K_ENTER, xb::K_ENTER, ' '});  // the file named
    MAK();
    EXPECT_TRUE(exists("CSA03151.txt"));
    makForm();
    // Ctrl-Y empties the offered name before the new one is typed; without it the typed letters
    // would mix with the old name.
    term.key(xb::ctrlKey('Y')).type("BERAPR.TXT").keys({xb::K_ENTER, xb::K_ENTER, ' '});
    MAK();
    EXPECT_TRUE(exists("BERAPR.TXT"));
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
}

// Calls the layout functions directly, with no tables or screens, and reads the fields back by
// column. The same f and i are changed step by step, so each check depends on the assignments
// above it.
TEST(BankLayouts, FieldsAsTheLayoutsPlaceThem) {
    bank::FileValues f;
    f.account = "11111111-22222222-33333333";
    f.company = "Minta Kft.";
    f.utdat = xb::Date::fromYmd(2022, 4, 6);
    bank::ItemValues i;
    i.osszeg = 250;
    i.nev = "Kiss Anna";
    const std::string line = bank::bbLine(f, i);
    // The amount fills 15 columns, twelve whole digits, a point and two decimals; the currency
    // follows in 163 to 165.
    EXPECT_EQ(col(line, 148, 18), "000000000250.00HUF");
    i.osszeg = 123456;
    f.tsz = 9;
    // Six digits of running number, eight blanks and ten digits of amount. The blanks stay
    // although a transfer date is set.
    EXPECT_EQ(col(bank::makItem(f, i), 1, 24), "000009" + std::string(8, ' ') + "0000123456");
    // An empty date leaves four blanks where month and day would stand, so the name keeps its
    // length.
    EXPECT_EQ(bank::makFileName(xb::Date()), "CSA    1.txt");
    f.kezdazon = f.kozlemeny = "";
    EXPECT_EQ(bank::makHeader(f).size(), 147u);
    // With both texts empty, columns 96 to 147, the end of the header, are still filled with
    // blanks, so the record stays 147 long.
    EXPECT_EQ(col(bank::makHeader(f), 96, 52), std::string(52, ' '));
    i.osszeg = 150000.4;
    f.tsz = 1;
    // Running number, transfer date and amount without a separator; the 0.4 is not written.
    EXPECT_EQ(col(bank::groupItem(f, i), 3, 24), "000001" "20220406" "0000150000");
    // A company name longer than its place is cut there, in every group variant's header too,
    // so the memo and the fields after it keep their columns.
    f.company = "Hosszú nevű kereskedelmi és szolgáltató Bt.";
    for (const char* mark : {"    ", "T208"}) {
        f.headerMark = mark;
        const std::string h = bank::groupHeader(f);
        ASSERT_EQ(h.size(), 174u) << mark;
        // The name is cut to 35 characters, columns 70 to 104, and the 17 of the memo follow at
        // once, up to column 121.
        EXPECT_EQ(col(h, 70, 52), "Hosszú nevű kereskedelmi és szolgálMunkabér átutalás") << mark;
        EXPECT_EQ(col(h, 122, 53), std::string(53, ' ')) << mark;
    }
    EXPECT_EQ(col(bank::makHeader(f), 61, 35), "Hosszú nevű kereskedelmi és szolgál");
    EXPECT_EQ(bank::makHeader(f).size(), 147u);
    // BB gives the name 36 columns, one more than the group and State Treasury headers, so one
    // more letter survives the cut.
    EXPECT_EQ(col(bank::bbLine(f, i), 48, 36), "Hosszú nevű kereskedelmi és szolgált");
    EXPECT_EQ(col(bank::bbLine(f, i), 163, 3), "HUF");
}

// Each fault function returns the text of the first thing that does not fit, or nothing when the
// data can be written. The checks depend on the layout: what stops one may pass in another.
TEST(BankLayouts, WhatWouldBreakALayout) {
    using bank::Layout;
    // The limits are digit counts: 1e10 has eleven digits and fails at ten, 1e12 has thirteen and
    // fails at twelve, 1e13 has fourteen and just fits fourteen. A control character counts only
    // within the part of the name that the layout writes.
    struct Case {
        const char* what;
        Layout layout;
        double osszeg;
        std::string nev;
        const char* reason;  // nullptr: fits
    } cases[] = {
        {"a negative amount", Layout::Group, -5000, "Kiss Anna", "negatív összeg"},
        {"too wide for ten", Layout::Mak, 1e10, "Kiss Anna", "az összeg nem fér el 10 karakteren"},
        {"too wide for twelve", Layout::Bb, 1e12, "Kiss Anna", "az összeg nem fér el 12 karakteren"},
        {"fits fourteen", Layout::Otp, 1e13, "Kiss Anna", nullptr},
        {"a control character", Layout::Group, 1, "Kiss\x01" "Anna", "vezérlőkarakter a névben"},
        {"DEL", Layout::Bb, 1, "Kiss\x7f", "vezérlőkarakter a névben"},
        {"one beyond what is written", Layout::Bb, 1, std::string(32, 'x') + "\x01", nullptr},
        {"accents are carried", Layout::Group, 1, "Őri Ürmös", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bank::ItemValues i;
        i.osszeg = c.osszeg;
        i.nev = c.nev;
        // The name goes into both fields, so a case holds whichever of the two its layout looks
        // at.
        i.nameAndAddress = c.nev;
        const auto fault = bank::itemFault(c.layout, i);
        if (c.reason) {
            ASSERT_TRUE(fault.has_value());
            EXPECT_EQ(*fault, c.reason);
        } else {
            EXPECT_FALSE(fault.has_value()) << *fault;
        }
    }
    bank::FileValues f;
    f.taxDigits = "12345678213";
    // One million has seven digits, one more than the group trailer's count can hold; the OTP
    // layout accepts it.
    f.tsz = 1e6;
    EXPECT_EQ(bank::totalsFault(Layout::Group, f).value_or(""), "a tételek száma nem fér el 6 karakteren");
    EXPECT_FALSE(bank::totalsFault(Layout::Otp, f).has_value());
    // The memo is checked for the State Treasury but not for the group layouts. f keeps this CR
    // for the loop below, where OTP must still report the tax number and BB nothing.
    f.kozlemeny = "a\rb";
    EXPECT_EQ(bank::headerFault(Layout::Mak, f).value_or(""), "vezérlőkarakter a közleményben");
    EXPECT_FALSE(bank::headerFault(Layout::Group, f).has_value());
    // Empty, one digit short, and a blank among the first eight characters. OTP refuses all three;
    // BB does not check the tax number.
    for (const char* tax : {"", "1234567", "1234 678213"}) {
        f.taxDigits = tax;
        EXPECT_EQ(bank::headerFault(Layout::Otp, f).value_or(""), "a cég adószáma nem 8 számjegyű") << tax;
        EXPECT_FALSE(bank::headerFault(Layout::Bb, f).has_value());
    }
    // Empty and dot names, the separators \, / and :, and a control character. Blanks inside a
    // name are allowed, as the name made from an empty date has them.
    for (const char* name : {"", ".", "..", "..\\x.txt", "a/b", "c:x", "a\x01"})
        EXPECT_TRUE(bank::fileNameFault(name).has_value()) << name;
    EXPECT_FALSE(bank::fileNameFault("CSA    1.txt").has_value());
}

// Each case spoils one thing in the tables or the tax number, runs raiff and expects the message,
// no item count and an untouched bank folder.
TEST_F(BankTest, BadDataStopsTheRunBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::function<void()> data;
        const char* message;
    } cases[] = {
        {"a negative amount",
         [this] {
             append("ber", "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
                           "00000000012\tKiss Anna\t 3\t20220405\t900\t-5000\n");
         },
         "00000000012 Kiss Anna: negatív összeg"},
        {"a control character in a name",
         [this] {
             // The literal is split after \x0b because the A of Anna is a hex digit and would
             // otherwise be read into the escape.
             append("ber", "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
                           "00000000012\tKiss\x0b" "Anna\t 3\t20220405\t900\t5000\n");
         },
         "vezérlőkarakter a névben"},
        {"in an address",
         [this] {
             // This dolgozo holds employee 00000000002 alone. Employee 00000000001 comes first in
             // key order and passes without an address, so the fault is reported for the second
             // item.
             tsv("dolgozo", "TORZSSZAM\tNEV\tLAKHELY\tUTCA\n00000000002\tSzűcs Éva\tPécs\tFő\x1b utca\n");
         },
         "00000000002 Szűcs Éva: vezérlőkarakter a címben"},
        {"in a beneficiary",
         [this] { tsv("havijc", "TORZSSZAM\tJOGCIM\tSZAMLA\tKEDVEZM\n00000000001\t301\t117730161111111100000000\tA\x07" "B\n"); },
         "00000000001 Kovács Ödön: vezérlőkarakter a kedvezményezett nevében"},
        {"in the company name",
         [this] { tsv("kparam", "CEG1\tBANK\nMinta\x1a Kft.\t11111111-22222222-33333333\n"); },
         "vezérlőkarakter a cég nevében"},
        {"a tax number without 8 digits", [] { xb::setVar("cegadoszam", xb::Value("1234567")); },
         "a cég adószáma nem 8 számjegyű"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(bankDir());
        // An earlier file under the very name the run would write, and a second one beside it: a
        // run that stops must neither replace the first nor clear the folder.
        fixture::writeFile(bankDir() + "/12345678.121", "the earlier file");
        fixture::writeFile(bankDir() + "/keep.txt", "x");
        c.data();
        // raiff takes one key before its form appears; the key after the form is for the message.
        term.key(' ');
        groupForm(false);
        term.key(' ');
        raiff();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText(std::string("A fájl nem készült el, hibás adat:"))) << term.dump();
        EXPECT_TRUE(sawText(c.message)) << term.dump();
        EXPECT_FALSE(sawText("Tételszam:"));
        const auto files = bankFiles();
        // Still just the two files, so no temporary was left either.
        EXPECT_EQ(files.size(), 2u);
        EXPECT_EQ(output("12345678.121"), "the earlier file");
        // Puts back the tables and the tax number the case changed and drops the indexes built on
        // them, so the next case starts from good data.
        makeCompany();
    }
}

// accountFault accepts two groups of eight digits joined by a dash, then either nothing but blanks
// or a dash and a third group of eight. A blank account gets a message of its own, since it has to
// be filled in and not corrected.
TEST(BankLayouts, TheCompanyAccountAsTheLayoutsCutIt) {
    const std::string blank = "A fájl nem készült el, a cég bankszámlaszáma üres!;"
                              "Töltse ki a cég bankszámlaszámát (Szervíz / Konstansok, Bank)";
    const std::string bad = "A fájl nem készült el, a cég bankszámlaszáma hibás!;"
                            "Javítsa ki: 12345678-12345678(-12345678) (Szervíz / Konstansok, Bank)";
    // The full form is 8 + 1 + 8 + 1 + 8 = 26 characters. Sixteen digits with their dash take 17,
    // so 9 blanks fill the field; the same text without the blanks passes too.
    struct Case {
        const char* what;
        std::string bank;
        const std::string* message;  // nullptr: fits
    } cases[] = {
        {"blank", std::string(26, ' '), &blank},
        {"empty", "", &blank},
        {"16 digits, then blanks", "11773016-11111111" + std::string(9, ' '), nullptr},
        {"16 digits, the field's blanks cut", "11773016-11111111", nullptr},
        {"24 digits", "11773016-11111111-00000000", nullptr},
        {"a letter", "1177301A-11111111-00000000", &bad},
        {"a letter in the third group", "11773016-11111111-0000000O", &bad},
        {"the first dash missing", "1177301611111111-00000000", &bad},
        {"the second dash missing", "11773016-11111111 00000000", &bad},
        {"too short", "1177301-11111111", &bad},
        {"the third group too short", "11773016-11111111-000", &bad},
        {"a blank in front", " 11773016-11111111", &bad},
        {"a dash without a third group", "11773016-11111111-", &bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fault = bank::accountFault(c.bank);
        if (c.message) {
            EXPECT_EQ(fault.value_or(""), *c.message);
        } else {
            EXPECT_FALSE(fault.has_value()) << *fault;
        }
    }
}

// Every layout carries the company's account in its header, trailer or lines: an account the
// bank would refuse stops each of them before its file; a valid one reaches its columns.
TEST_F(BankTest, AnAccountTheBankWouldRefuseStopsEveryLayoutBeforeItsFile) {
    struct Routine {
        const char* what;
        std::function<void()> keys;  // up to the confirmation's "Igen"
        void (*run)();
        const char* file;
        std::function<std::string(const std::string&)> account;  // the account's columns
        bool countAfter;
    } routines[] = {
        {"group", [this] { groupForm(false); }, monor, "12345678.121",
         [](const std::string& b) { return col(splitLines(b).lines.at(0), 35, 24); }, false},
        {"OTP", [this] { otpForm(); }, otp, "M1234567.051",
         [](const std::string& b) { return col(splitLines(b).lines.at(4), 6, 16); }, false},
        {"State Treasury", [this] { makForm(); term.keys({xb::K_ENTER, xb::K_ENTER}); }, MAK, "CSA04061.txt",
         [](const std::string& b) { return col(splitLines(b).lines.at(0), 26, 24); }, false},
        {"BB", [this] { term.key(' '); bbForm(); }, bpBank, "ATUTAL.TXT",
         [](const std::string& b) { return col(splitLines(b).lines.at(0), 24, 24); }, true},
    };
    // Sixteen digits leave the last eight of the 24 columns blank. The table of the blank case has
    // no BANK column at all.
    struct Account {
        const char* what;
        const char* kparam;
        const char* message;  // nullptr: written
        std::string digits;   // the 24 columns of the account; OTP takes the first 16
    } accounts[] = {
        {"blank", "TARGYEV\tCEG1\n2022\tMinta Kft.\n", "Töltse ki a cég bankszámlaszámát (Szervíz / Konstansok, Bank)", ""},
        {"a letter", "CEG1\tBANK\nMinta Kft.\t1111111A-22222222-33333333\n", "a cég bankszámlaszáma hibás!", ""},
        {"a missing dash", "CEG1\tBANK\nMinta Kft.\t1111111122222222\n", "a cég bankszámlaszáma hibás!", ""},
        {"too short", "CEG1\tBANK\nMinta Kft.\t1111111-22222222\n", "a cég bankszámlaszáma hibás!", ""},
        {"16 digits", "CEG1\tBANK\nMinta Kft.\t11111111-22222222\n", nullptr, "1111111122222222" + std::string(8, ' ')},
        {"24 digits", "CEG1\tBANK\nMinta Kft.\t11111111-22222222-33333333\n", nullptr, "111111112222222233333333"},
    };
    for (const auto& a : accounts) {
        for (const auto& r : routines) {
            SCOPED_TRACE(std::string(a.what) + ", " + r.what);
            // The folder and the recorded screens are emptied for each pair, so neither a file nor
            // a message of the pair before can satisfy the checks.
            std::filesystem::remove_all(bankDir());
            tsv("kparam", a.kparam);
            back.shots.clear();
            r.keys();
            // One key serves both outcomes, as the refusal and the closing message each wait for
            // one.
            term.key(' ');  // the refusal, or the count or the file named
            r.run();
            EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
            if (a.message) {
                EXPECT_TRUE(sawText(a.message)) << term.dump();
                EXPECT_FALSE(sawText("Tételszam:"));
                EXPECT_TRUE(bankFiles().empty());
            } else {
                ASSERT_TRUE(exists(r.file));
                // OTP has 16 columns for the account, so a third group is not carried there.
                const std::string want = r.run == otp ? a.digits.substr(0, 16) : a.digits;
                EXPECT_EQ(r.account(output(r.file)), want);
                EXPECT_EQ(bankFiles().size(), 1u);
            }
        }
    }
}

// Types folders and file names that point elsewhere and expects a refusal. The files of the whole
// installation are listed before and after, since a stray one could land outside the bank folder.
TEST_F(BankTest, TypedFoldersAndEditedNamesThatWouldLeaveTheirPlace) {
    struct Case {
        const char* what;
        std::function<void()> keys;
        void (*run)();
        const char* message;
    } cases[] = {
        {"a folder outside the installation",
         [this] {
             // The keys of groupForm written out, because the offered folder is replaced here. No
             // timeout is queued: the refusal comes before HVB's pause.
             rangeAndCode("", "", "900");
             term.key(xb::K_ENTER).type("0042").type("20220404").type("20220406");
             term.key(xb::ctrlKey('Y')).type("c:\\temp\\").keys({xb::K_ENTER, xb::K_ENTER});
         },
         HVB, "Az útvonal a telepítés könyvtárán kívülre mutat"},
        {"a folder climbing out with ..",
         [this] {
             rangeAndCode("", "", "900");
             term.key(xb::K_ENTER).type("0042").type("20220404").type("20220406");
             term.key(xb::ctrlKey('Y')).type("c:\\Quorvel\\..\\..\\x\\").keys({xb::K_ENTER, xb::K_ENTER});
         },
         HVB, "Az útvonal a telepítés könyvtárán kívülre mutat"},
        {"a State Treasury name with a path",
         [this] { makForm(); term.key(xb::ctrlKey('Y')).type("..\\..\\x.txt").keys({xb::K_ENTER, xb::K_ENTER}); }, MAK,
         "a fájlnévben útvonal van"},
        {"a State Treasury name of ..",
         [this] { makForm(); term.key(xb::ctrlKey('Y')).type("..").keys({xb::K_ENTER, xb::K_ENTER}); }, MAK,
         "a fájlnév üres vagy nem fájlnév"},
    };
    const auto before = fixture::snapshot(inst.root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.keys();
        term.key(' ');  // the message
        c.run();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText(c.message)) << term.dump();
    }
    // Nothing written anywhere but the bank folder the run makes.
    auto after = fixture::snapshot(inst.root());
    // Index files are left out of both lists, because opening the tables builds them. erase
    // returns the next position, so the loop steps forward only when it keeps an entry.
    for (auto it = after.begin(); it != after.end();)
        it = it->first.find(".ntx") != std::string::npos || it->first.find(".NTX") != std::string::npos ? after.erase(it)
                                                                                                          : std::next(it);
    auto kept = before;
    for (auto it = kept.begin(); it != kept.end();)
        it = it->first.find(".ntx") != std::string::npos ? kept.erase(it) : std::next(it);
    // Compares the number of files, so a new file anywhere under the root fails here.
    EXPECT_EQ(after.size(), kept.size());
    EXPECT_FALSE(std::filesystem::exists("/temp"));
}

// A bank folder that is a symbolic link: followed only while it stays in the installation.
TEST_F(BankTest, ABankFolderLinkedOutsideTheInstallationIsRefused) {
    fixture::TempDir outside("qrvbanklink");
    std::filesystem::create_directories(inst.dir("2022/banks/real"));
    struct Case {
        const char* what;
        std::string target;
        bool written;
    } cases[] = {
        {"outside", outside.path(), false},
        {"inside", inst.dir("2022/banks/real"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On a link this removes the link itself and leaves its target alone; in the first pass it
        // may also meet a real folder.
        std::filesystem::remove_all(bankDir());
        std::filesystem::create_directory_symlink(c.target, bankDir());
        back.shots.clear();
        groupForm(false);
        term.key(' ');  // the refusal or the file named
        monor();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        // Tests both directions at once: the refusal must appear for the outside target and must
        // not appear for the inside one.
        EXPECT_EQ(sawText("Az útvonal a telepítés könyvtárán kívülre mutat"), !c.written) << term.dump();
        // Looks in the target and not through the link, which shows where the bytes really went.
        EXPECT_EQ(std::filesystem::exists(c.target + "/12345678.121"), c.written);
        std::filesystem::remove(bankDir());
    }
    EXPECT_TRUE(outside.names().empty());
}

// Leaves four runs by Esc or "Nem" and checks only at the end: no key unused, no file in the bank
// folder and no count on a screen.
TEST_F(BankTest, EscOrNoWritesNothing) {
    term.key(xb::K_ESC);
    HVB();
    rangeAndCode("", "", "900");
    term.key(xb::K_ENTER).type("0042").type("20220404").type("20220406");
    term.keys({xb::K_RIGHT, xb::K_ENTER});  // "Nem"
    monor();
    // The State Treasury: only the second form's Esc counts.
    makForm();
    term.key(xb::K_ESC);
    MAK();
    // BB: no file and no count after an Esc.
    term.key(' ').key(xb::K_ESC);
    bpBank();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(bankFiles().empty());
    EXPECT_FALSE(sawText("Tételszam:"));
}

// runArmed writes the earlier file, lets raiff run on a file system that fails at the given
// change, and returns how many changes it saw. The first call is unarmed and supplies both the
// complete file and the number of changes to fail at.
TEST_F(BankTest, AFailedOrKilledWriteLeavesTheEarlierFileOrTheWholeNewOne) {
    using Fault = xb::os::FaultFileSystem::Fault;
    const std::string earlier = "the earlier file";
    auto runArmed = [&](uint64_t at, Fault fault) {
        // Written before the faulty file system is set, so this write is neither counted nor made
        // to fail.
        fixture::writeFile(bankDir() + "/12345678.121", earlier);
        xb::os::FaultFileSystem faulty;
        if (fault != Fault::None) faulty.arm(at, fault);
        xb::os::setFileSystem(&faulty);
        term.key(' ');
        groupForm(false);
        term.key(' ');  // the count after writing, or the failure
        raiff();
        // The real file system has to be back before faulty, a local, goes out of scope, and
        // before the caller reads the result.
        xb::os::setFileSystem(nullptr);
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        return faulty.changes();
    };
    // Once without a fault: the indexes are built, and the run's changes are counted.
    const uint64_t changes = runArmed(0, Fault::None);
    const std::string whole = output("12345678.121");
    // Makes sure the reference is a complete file; an empty one would let the comparisons below
    // accept a lost file.
    ASSERT_EQ(whole.size(), 956u);
    for (Fault fault : {Fault::DiskFull, Fault::IoError}) {
        runArmed(1, fault);
        EXPECT_TRUE(sawText("A fájl nem készült el!")) << term.dump();
        EXPECT_EQ(output("12345678.121"), earlier);
        // After a reported failure the temporary is gone as well. After a crash it may remain,
        // which the loop below allows for.
        EXPECT_EQ(bankFiles().size(), 1u);
    }
    // Killed at each change in turn: the earlier file or the whole new one, never a part.
    for (uint64_t at = 1; at <= changes; ++at) {
        SCOPED_TRACE(at);
        runArmed(at, Fault::Crash);
        const std::string now = output("12345678.121");
        EXPECT_TRUE(now == earlier || now == whole) << now.size();
        for (const auto& [name, bytes] : bankFiles())
            EXPECT_TRUE(name == "12345678.121" || name.find(".tmp") != std::string::npos) << name;
        // Clears what the crash left, so the next pass starts with the earlier file alone.
        for (const auto& e : std::filesystem::directory_iterator(bankDir()))
            if (e.path().extension() == ".tmp") std::filesystem::remove(e.path());
    }
}

// Three typed or offered folders in turn: one that holds a matching file, one without its closing
// separator, and one whose last part is a table file.
TEST_F(BankTest, HvbsTypedFolder) {
    auto typed = [this](const std::string& folder) {
        rangeAndCode("", "", "900");
        term.key(xb::K_ENTER).type("0042").type("20220404").type("20220406");
        term.key(xb::ctrlKey('Y')).type(folder).keys({xb::K_ENTER, xb::K_ENTER});
    };
    // A folder holding a "*.121" file is used as it is, without the pause.
    std::filesystem::create_directories(bankDir());
    fixture::writeFile(bankDir() + "/OLD.121", "x");
    // The offered folder is kept with Enter. OLD.121 matches "*.121", so no timeout is queued
    // here, unlike in the two runs below.
    groupForm(true);
    term.key(' ');  // the file named
    HVB();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(output("12345678.121"), fixture::readFile(std::string(QUORVEL_SOURCE_DIR) + "/tests/golden/bank/hvb.121"));
    // Without its closing "\" the name joins the last folder's name; that folder is made.
    typed("c:\\Quorvel\\2022\\ki");
    term.timeout().key(' ');
    HVB();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(std::filesystem::is_directory(inst.dir("2022/ki")));
    // The folder and the name are joined as plain text, "ki" + "12345678.121", so the file lies
    // beside the new folder and not in it.
    EXPECT_TRUE(std::filesystem::exists(inst.dir("2022/ki12345678.121")));
    // A folder that is a file: said, nothing written.
    typed("c:\\Quorvel\\2022\\1\\kparam.dbf\\");
    term.timeout().key(' ');
    HVB();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A fájl nem készült el!"));
}

// The export writer's positioned output that the transfer files are written with.
TEST(BankLayouts, PositionedWritesOnTheExportFile) {
    // say(row, column, text) moves forward only: it fills with blanks up to the column, ends the
    // rows it passes, and throws when the place lies behind the last output.
    fixture::TempDir dir("qrvbank");
    ExportFile::Options cp852;
    cp852.codePage = CodePage::Cp852;
    ExportFile out(dir / "f.txt", cp852);
    out.say(0, 0, "01");
    out.say(0, 5, "ő");  // blanks up to the column; one code page 852 byte
    // Two characters, three blanks and one byte for the accented letter: the next free column is
    // 6.
    EXPECT_EQ(out.pcol(), 6);
    out.say(2, 1, "x");  // CR LF once per row advanced
    EXPECT_EQ(out.prow(), 2);
    EXPECT_THROW(out.say(2, 0, "y"), xb::Error);  // over what is written
    EXPECT_THROW(out.say(1, 9, "y"), xb::Error);
    // Column 2 directly follows the x, so the two refused calls wrote nothing and did not move the
    // position.
    out.say(2, 2, "\x1A");
    out.commit();
    // Row 1 was never written to, so its CR LF comes right after that of row 0. The last row gets
    // none, and the file ends with CHR(26).
    EXPECT_EQ(fixture::readFile(dir / "f.txt"), "01   \x8B\r\n\r\n x\x1A");
}

// Two runs of one input number write one file, the second replacing the first; each names
// the file as it lies on disk.
TEST_F(BankTest, EachRunNamesTheFileItWrote) {
    const std::string root = inst.root();
    // The message starts the path with the name of the installation's own folder, so the part of
    // the root before it is cut off.
    const std::string named = "A fájl elkészült: " + root.substr(root.find_last_of('/') + 1) + "/2022/bank/12345678.121";
    for (int run = 0; run < 2; ++run) {
        // Forgets the screens of the first run, so the second has to show the message itself.
        back.shots.clear();
        groupForm(false);
        term.key(' ');
        monor();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText(named)) << term.dump();
    }
    EXPECT_EQ(bankFiles().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(bankDir() + "/12345678.121"));
}
