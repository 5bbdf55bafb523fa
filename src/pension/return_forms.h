// The printed forms of the monthly fee return (0100, 0110, 0300) and the first and last day
// of a member's fee-paying relationship in the month, as the return run hands them its
// figures.
#pragma once

#include <string>

#include "platform/value/date.h"
#include "src/ui/open_table.h"

namespace quorvel::pension {

// The page count of the whole output and the number of the insert page within the fund.
struct FormPages {
    int nlapszam = 0;
    int belap = 0;
};

// What the summary sheet 0100 prints of one fund.
struct FundSheet {
    std::string honap, mnyp;  // of the fund group's first result
    std::string h_nev;        // the register's name of the fund; blank when it lacks the code
    double tagok = 0, lapok = 0, wNyjalap = 0, wmnypn = 0, wmnypsum = 0;
    std::string wjelleg = " ", wfajta = " ";
};

// The member's dates that bound his relationship in the month.
struct MemberDates {
    xb::Date belepes, kilepes, mnypdat, mnyp_ki;
    xb::Date wtol, wig;  // the contract's period from its pay item; empty when none
};

// The latest of entry, fund joining and contract start that fall in month `month` of
// `year`; the empty date when none does.
xb::Date TH_be(const MemberDates& d, int year, int month);
// The earliest of leaving, fund leaving and contract end that fall in that month; 2222-02-22
// when none does.
xb::Date TH_KI(const MemberDates& d, int year, int month);

// One member block of an insert page.
struct MemberBlock {
    std::string nev, taj, mnyp_jog, mnyp_forg;
    MemberDates dates;
    double s12 = 0, s13 = 0, s16 = 0, s17 = 0;
    std::string s24_jogc = "  ", s25_jogc = "  ";
};

// What the sole proprietor's sheet 0300 prints.
struct ProprietorSheet {
    std::string nev, taj, mnyp_jog, mnyp_forg, mnyp, h_nev;
    MemberDates dates;
    double seva = 0;
    double s21 = 0, s22 = 0, waalap = 0;
};

// Which amounts an insert page block fills, by the three kinds
// of member: a contract member whose period begins in the month, another contract member,
// anyone else (whose sums the caller gives).
enum class BlockCase { ContractInMonth, ContractOtherMonth, Member };
BlockCase blockCase(bool contract, xb::Date wtol, int month);

// Row 19 of the sole proprietor's sheet: the amount printed after the label, or none
// (case A).
struct Withdrawal {
    bool shown;
    double amount;
};
Withdrawal vallalkozoiKivet(double seva, double s21, double waalap);

// The forms. Each starts its page with the page header and the printer set-up, and gives
// false, with nothing of it printed, when the printer was given up there.
bool nypbefe(FormPages& p, const FundSheet& f, OpenTable& kparam);
bool nypbetef(FormPages& p, const std::string& mnyp, const std::string& honap, const FundSheet& f,
              OpenTable& kparam);
// The member block (no page start of its own: it cannot fail but on the output).
void nypbete2(const MemberBlock& b, int month, OpenTable& kparam);
bool nypbe_ev(FormPages& p, const ProprietorSheet& s, int month, OpenTable& kparam);

}  // namespace quorvel::pension
