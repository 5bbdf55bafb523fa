// A pay code as the engine, the lists and the returns read it: a typed view of one `jogcim`
// record, with the tests its flags stand for. Reading it from the table is the pay codes'
// (src/paycodes/pay_code.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvel {

// Flags hold 'I' (yes), 'N' (no), 'H' (neither, where the field allows it) or ' ' (blank,
// which is neither yes nor no for every reader). Codes are compared as text.
struct PayCode {
    bool found = false;  // false: the blank record of a missing code

    std::string jogcim = "   ";  // three characters, blank-padded
    std::string nev;             // 20 characters
    char tipus = ' ';
    char szja = ' ';
    double szja100 = 0;  // flat tax percent, 0 = none
    char termado = ' ';
    char tabla = ' ';
    char nyj = ' ';
    char ebj = ' ';
    char szak = ' ';
    char mvj = ' ';
    char szochoz = ' ';
    char TB_MV = ' ';
    char szha_munk = ' ';
    char szha_dolg = ' ';
    char EgyesMHJ = ' ';
    char kifiz = ' ';
    char rendszeres = ' ';
    char AM4gyer = ' ';
    char AK_25 = ' ';
    char szamitas = ' ';
    double szazalek = 0;  // whole percent, 0 = none
    std::string statiszt;  // 15 characters: rows at positions 1, 4 and 7
    char flinado = ' ';
    char kuladozo = ' ';
    int adatlap1 = 0;
    int adatlap2 = 0;
    int adoelsz1 = 0;
    int adoelsz2 = 0;
    int havibev = 0;
    char havibev2 = ' ';
    int jarulek = 0;
    std::string jarulko;     // two characters
    std::string ellatatlan;  // two characters
    char letilt = ' ';
    char tartas = ' ';
    char szabi = ' ';
    char alap1 = ' ';
    char maj = ' ';
    char tbj = ' ';
    char szakkep = ' ';
    char kedvterm = ' ';
    char nyj_10 = ' ';
    char aanov = ' ';
    int EVbev = 0;
    char EVbev2 = ' ';
    int hav2bev = 0;
    char hav2bev2 = ' ';
    char alap2 = ' ';
    char alap3 = ' ';
    char flag = ' ';
    char EHO10 = ' ';
    char vjar = ' ';

    static bool yes(char f) { return f == 'I'; }
    static bool no(char f) { return f == 'N'; }

    // Kind of item.
    bool earnings() const { return tipus == '1' || tipus == '2'; }
    bool deduction() const { return tipus == '3' || tipus == '4'; }
    // Paid out in money; in kind; neither (left out of the cumulative tax base and of the
    // engine's last pass).
    bool paidInMoney() const { return kifiz == 'I'; }
    bool inKind() const { return kifiz == 'N'; }
    bool notPaid() const { return kifiz == 'H'; }
    // The result of the engine's last pass that an item of the code adds to: the type letter
    // "A" to "F", "J" or "K" when the code is not `kifiz` "H"; ' ' when none.
    char lastPassResult() const;
    // Subject to income tax; with a flat tax percentage (then out of the month's tax base).
    bool taxable() const { return szja == 'I'; }
    bool flatTax() const { return szja100 > 0; }
    // The flat tax of an item with this tax base and percentage (the item's percentage
    // applies only when the code has one).
    double flatTaxOf(double taxBase, double itemPercent) const;
    // The formula computes the amount; otherwise ("0", "8", blank, any other) the typed
    // amount is kept, rounded to whole units.
    bool computed() const;
    // Statistics rows at character positions 1, 4 and 7; 0 where none.
    std::array<int, 3> statisticsRows() const;
    // Rows of the reports: 0 when the code is not reported there.
    int monthlyReturnRow() const { return havibev >= 1 ? havibev : 0; }
    int certificateRow() const { return adoelsz1 >= 1 ? adoelsz1 : 0; }
    int dataSheetRow() const { return adatlap1 > 0 ? adatlap1 : 0; }
    // The certificate column 1 to 5 (A to E); 0 and 1 both give 1.
    int certificateColumn() const { return adoelsz2 <= 1 ? 1 : adoelsz2; }
    // The two-digit absence code as a number, 0 when blank.
    int absenceCode() const;
    bool bonus() const { return jarulek == 2; }
    // An item of the code has been stored: saving the code warns.
    bool used() const { return flag == '1'; }
};

// The key of a code as items carry it: blank-padded to three characters. A longer text is
// kept whole, so that it matches no code rather than the one it begins with.
std::string payCodeKey(std::string_view code);

}  // namespace quorvel
