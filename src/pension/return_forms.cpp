// The printed forms of the monthly fee return: the fund summary sheet 0100, the member insert
// pages 0110 and the sole proprietor's sheet 0300, each line placed on the print row relative
// to the one before; the relationship's first and last day in the month.
#include "src/pension/return_forms.h"

#include <algorithm>
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/pension/pension_tables.h"
#include "src/ui/list_totals.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"

namespace quorvel::pension {
namespace {

using xb::Value;

// Full-width separator between the sections of the forms; every form closes its page head with one
// and then goes on below it.
const std::string kRule(133, '-');
// Stands in the proprietor's sheet where a date would be when there is none to show, so the field
// still looks filled in. The insert page leaves such a date blank instead.
const std::string kMask = "---- -- --";

// `down` rows below the print row, at `col`.
void put(int down, int col, const std::string& text) {
    auto& ch = xb::printChannel();
    // The row is read from the printer at each call, so a form is a chain: down 1 opens the next
    // row, down 2 leaves one empty, and down 0 adds to the row just printed. Moving, adding or
    // dropping a call with a nonzero step shifts everything after it, and a down 0 call must
    // follow the call whose row it shares.
    devSay(ch.prow() + down, col, text);
}

// A label and its amount in "99999999". An amount too wide for it is printed whole, over as
// many of the label's closing blanks as it needs: a total never prints as asterisks.
std::string amount(const std::string& label, double v) {
    // The picture gives asterisks when the number needs more than its eight places, and that is
    // the only sign of overflow tested here.
    const std::string shown = pic(v, "99999999");
    if (shown.find('*') == std::string::npos) return label + shown;
    const std::string whole = std::string(xb::ltrimView(xb::str(v, 20)));
    std::string l = label;
    // The subtraction is unsigned and relies on the asterisks above: whole then has at least nine
    // characters. 123456789 has nine, so over is 1 and one closing blank goes, keeping the last
    // digit in its column. A label that ends in a colon has no blanks to give, so there the text
    // grows to the right.
    for (size_t over = whole.size() - 8; over > 0 && !l.empty() && l.back() == ' '; --over) l.pop_back();
    return l + whole;
}

// The empty date is ruled out first, so a missing date never counts as lying in the month. Year
// and month must both match.
bool inMonth(xb::Date d, int year, int month) { return !d.empty() && d.year() == year && d.month() == month; }

// A blank targyev gives year 0, which no real date matches; the insert page and the proprietor's
// sheet then show no start or end.
int taxYear(OpenTable& kparam) { return static_cast<int>(valueOf(kparam.text("targyev"))); }

// The page start of every form; false when the printer was given up.
bool pageStart(FormPages& p, const char* pdfName) {
    // Both variables are set ahead of the page header and printer calls below, so that these
    // already run with the values of this form.
    xb::setVar("nyom_mod", Value("MIN"));
    // A null name leaves pdffile as it was, so the insert pages keep the name set by the form
    // printed before them.
    if (pdfName) xb::setVar("pdffile", Value(pdfName));
    // Counted before the header is printed because the header takes the number; the count
    // therefore stays raised even when the printer is given up.
    ++p.nlapszam;
    // The printer set-up runs only if the header succeeded. Either failure makes the form return
    // before its first put.
    return LapFejlec(-2, p.nlapszam) && Nyomtato("Alap|Condens|");
}

// The company's tax number by its shape: an 11-digit company tax number, or a 10-digit
// personal tax identifier.
bool companyTaxNumber(const std::string& d) { return valueOf(d) > 10000000000.0; }

}  // namespace

// Starts from the empty date, which sorts before every real one, so the first date found in the
// month replaces it and later ones win only if they are later. Entry on the 2nd and fund joining
// on the 10th of the month, with a contract begun the month before, give the 10th.
xb::Date TH_be(const MemberDates& d, int year, int month) {
    xb::Date out;
    for (xb::Date c : {d.belepes, d.mnypdat, d.wtol})
        if (inMonth(c, year, month)) out = std::max(out, c);
    return out;
}

// The mirror of TH_be: it starts from a far date so that std::min can work, since the empty date
// would win every comparison. Leaving on the 20th and a contract end on the 15th give the 15th.
// Callers must test the result with inMonth before printing it, or the far date would reach the
// paper.
xb::Date TH_KI(const MemberDates& d, int year, int month) {
    xb::Date out = xb::Date::fromYmd(2222, 2, 22);
    for (xb::Date c : {d.kilepes, d.mnyp_ki, d.wig})
        if (inMonth(c, year, month)) out = std::min(out, c);
    return out;
}

// The contract flag decides first, and wtol is not looked at for other members. A contract without
// a start date falls under ContractOtherMonth.
BlockCase blockCase(bool contract, xb::Date wtol, int month) {
    if (!contract) return BlockCase::Member;
    return !wtol.empty() && wtol.month() == month ? BlockCase::ContractInMonth : BlockCase::ContractOtherMonth;
}

// Any positive seva leaves the row without an amount. Otherwise s21 is printed, unless it is at
// most 62500 and waalap is lower still: s21 60000 with waalap 40000 gives 40000, while s21 80000
// with waalap 40000 gives 80000.
Withdrawal vallalkozoiKivet(double seva, double s21, double waalap) {
    if (seva > 0) return {false, 0};
    if (s21 <= 62500 && waalap < s21) return {true, waalap};
    return {true, s21};
}

// Only the page start can fail; after it the sheet is printed through and true returned. The
// totals come ready in f, while the employer's and data supplier's particulars are read from
// kparam and the shared state, so kparam must stand on the right record.
bool nypbefe(FormPages& p, const FundSheet& f, OpenTable& kparam) {
    if (!pageStart(p, "MNYP_bev")) return false;
    const std::string targyev = kparam.text("targyev");
    const std::string d = cadosz();
    put(1, 0, kRule);
    put(1, 0, shared::cegnevH.str());
    put(1, 0, targyev + "0100 Magánnyugdíjpénztári havi tagdíjbevallás");
    put(0, 110, "Dátum     : " + xb::dtoc(xb::Date::today()));
    put(1, 0, "Összesitő adatlap ");
    put(1, 0, "Foglalkoztatók, és foglalkoztatónak minősülő egyéni vállalkozók részére");
    put(1, 0, "1. Bevallási időszak        : " + targyev + "év" + nulfel(valueOf(f.honap), 2));
    put(0, 60, "2. Bevallás tipusa          : T");
    put(1, 0, "3. Bevallás jellege         : " + f.wjelleg);
    put(0, 60, "   Bevallás fajtája         : " + f.wfajta);
    // Half of lapok, rounded up by adding one before the cast cuts the fraction: 5 pages give 3, 4
    // give 2 (from 2.5), and 0 gives 0.
    put(1, 0, "4. Csatolt betétlapok száma : " + nulfel(static_cast<double>(static_cast<long>((f.lapok + 1) / 2)), 2));
    put(1, 0, kRule);
    put(1, 60, "Pénztár tölti ki! ");
    put(1, 0, "5. Átvétel dátuma           : ");
    put(0, 60, "6. Átvevö aláírása, bélyegző: ");
    put(2, 0, kRule);
    put(1, 0, "Foglalkoztató adatai");
    put(1, 0, " 7. név                     :" + shared::cegnevH.str());
    put(1, 0, " 8. cím                     :" + kparam.text("cirsz"));
    const std::string indent(29, ' ');
    put(1, 0, indent + kparam.text("ccim"));
    put(1, 0, indent + kparam.text("cutca"));
    put(1, 0, " 9. Külföldi munkáltató neve:" + kparam.text("KULF_munk"));
    put(1, 0, "    címe                    :" + kparam.text("KULF_ORSZ") + " " + kparam.text("KULF_IRSZ"));
    put(1, 0, indent + kparam.text("KULF_telep"));
    put(1, 0, indent + kparam.text("KULF_utca"));
    // Both boxes are printed in either case so that the rows below keep their place; only the one
    // fitting the number is filled. The test reads leading digits only, so d must hold its digits
    // unbroken: 12345678901 goes to the first box, 8123456789 to the second.
    if (companyTaxNumber(d)) {
        put(1, 0, "10. Adószáma                :" + taxNumberText(d));
        put(0, 60, "    Adóazonosító jel        :");
    } else {
        put(1, 0, "10. Adószáma                :");
        put(0, 60, "    Adóazonosító jel        :" + xb::transform(Value(d), "@R 9999999999"));
    }
    put(1, 0, "11. Pénzforgalmi jelzőszáma :" + kparam.text("bank"));
    put(1, 0, "12. Kapcsolattartó neve     :" + shared::cegugyintez.str());
    put(0, 60, "    Kapcsolattartó telefonsz:" + shared::cegtelefon.str());
    put(1, 0, kRule);
    put(1, 0, "Bevallást teljesítő adatszolgáltató adatai");
    put(1, 0, "13. Név                     :" + kparam.text("aszolgnev"));
    put(0, 60, "    Telefonszám             :" + kparam.text("aszolgtel"));
    put(1, 0, "    Adószám                 :" + taxNumberText(kparam.text("aszolg_asz")));
    put(1, 0, kRule);
    put(1, 0, "Pénztár adatai");
    // The label takes 29 columns, so cutting the name at 50 ends it before column 80, where the
    // fund code starts on the same row.
    put(1, 0, "14. Név                     :" + xb::left(f.h_nev, 50));
    put(0, 80, "Pénztárkód :" + nulfel(valueOf(f.mnyp), 4));
    put(1, 0, kRule);
    put(1, 0, "Összesitett adatok");
    put(1, 0, amount("15. A bevallásban szereplő pénztártagok száma: ", f.tagok));
    put(1, 0, amount("16. Járulékalap összesen            :", f.wNyjalap));
    put(1, 0, amount("17. Tagdíj összesen                 :", f.wmnypn));
    put(1, 0, amount("21. Késedelmi pótkék összege *      :", 0));
    // Printed as the caller gives it; the rows named in the label are not added up here.
    put(1, 0, amount("22. Befizetendő (17+18+20+21)       :", f.wmnypsum));
    put(1, 0, amount("23. Visszatérítési igény összege, melynek betudását kérem : ", 0));
    put(1, 0, amount("24. Visszaigénylendő összeg, amelynek visszautalását kérem: ", 0));
    put(1, 0, kRule);
    put(1, 0,
        "* Késedelmi pótlék feltüntetésekor a pótlék összegéről és vonatkozási időszakról adatszolgáltatást kell "
        "benyújtani!");
    put(1, 0, kRule);
    put(1, 0, "Hitelesítés");
    put(1, 0, "A bevallásban szereplő valamennyi adat hitelességét igazolom.");
    put(2, 0, "25. Dátum:.....................                             ....................");
    put(1, 0, "                                                            26. cégszerű aláírás");
    put(1, 0, kRule);
    return true;
}

// Prints only the head of an insert page, and nypbete2 carries on from the row where it stops. The
// fund and month come as their own arguments; of f only wjelleg and wfajta are read.
bool nypbetef(FormPages& p, const std::string& mnyp, const std::string& honap, const FundSheet& f,
              OpenTable& kparam) {
    if (!pageStart(p, nullptr)) return false;
    const std::string targyev = kparam.text("targyev");
    const std::string d = cadosz();
    put(1, 0, kRule);
    put(1, 0, shared::cegnevH.str());
    put(1, 0, targyev + "0110     Magánnyugdíjpénztári havi tagdíjbevallás");
    put(1, 0, "Betétlap     Foglalkoztatók és foglalkoztatónak minősülő egyéni vállalkozók részére");
    // The caller must set belap before the call: pageStart advances only the page count of the
    // whole output, not this number within the fund.
    put(1, 65, " 4. Lapszám: " + nulfel(p.belap, 2));
    put(0, 95, " 5. Pénztárkód: " + nulfel(valueOf(mnyp), 4));
    put(1, 0, " 1. Bevallási időszak            : " + targyev + "/" + nulfel(valueOf(honap), 2));
    put(0, 65, " 6. Adatszolgáltatás hitelesítése     Dátum: ................");
    put(1, 0, " 2. Bevallás típusa              : T");
    put(1, 0, " 3. Bevallás jellege: " + f.wjelleg);
    put(0, 40, "    Bevallás fajtája: " + f.wfajta);
    put(0, 80, "    ────────────────────────────────────────");
    put(1, 80, "    Cégszerü aláírás, könyvelő ellenjegyzése");
    put(1, 0, kRule);
    put(1, 0, "Foglalkoztató adatai ");
    put(1, 0, " 7. Név                            :" + shared::cegnevH.str());
    if (companyTaxNumber(d)) {
        put(1, 0, " 8. Adószám                        :" + taxNumberText(d));
        put(0, 80, "Adóazonosító jel:");
    } else {
        put(1, 0, " 8. Adószám                        :");
        put(0, 80, "Adóazonosító jel:" + xb::transform(Value(d), "@R 9999999999"));
    }
    put(1, 0, kRule);
    return true;
}

// Continues on the current print row, so a page head must already be out, and the caller decides
// how many blocks fit on a page.
void nypbete2(const MemberBlock& b, int month, OpenTable& kparam) {
    const int year = taxYear(kparam);
    // Either date may come back as the "none" value, empty for the start and 2222-02-22 for the
    // end; the inMonth tests below turn both into a blank field.
    const xb::Date kezd = TH_be(b.dates, year, month), vege = TH_KI(b.dates, year, month);
    put(1, 0, "Pénztártag adatai");
    put(1, 0, " 9. Név:" + b.nev);
    put(0, 80, "10. TAJ:" + b.taj);
    put(0, 100, "11. Utlevélszám:  - ");
    put(1, 0, kRule);
    put(1, 0, amount("12. Tárgyhavi járulékalap összege:                            ", b.s12));
    put(1, 0, amount("13. Tárgyhavi tagdíj összege :                                ", b.s13));
    put(1, 0, amount("14. Tárgyhavi munkáltatói kieg. összege:                      ", 0));
    put(0, 80, "22.Tagdíjfizetést megalapozó jogviszony forg.kód:" + b.mnyp_forg);
    put(1, 80, "23.Ekho fizetésre kötelezett                    : N");
    put(1, 0, amount("15. Tátgyhavi munkavállalói kieg. összege:                    ", 0));
    put(0, 80, "Tagdíjfizetést megalapozó jogviszony adatai,jogcímkód");
    put(1, 0, amount("16. Tárgyhótól eltérő járulékalap összege:                    ", b.s16));
    put(0, 80, "24. Kezdete tárgyhóban:" + (inMonth(kezd, year, month) ? xb::dtoc(kezd) : std::string()));
    put(1, 0, amount("17. Tárgyhótól eltérő tagdíj      összege:                    ", b.s17));
    put(0, 80, "    Vége         :" + (inMonth(vege, year, month) ? xb::dtoc(vege) : std::string()));
    // One of the two codes is always blank: the other one is printed, once.
    put(0, 115, "Jogcímkódja:" + (xb::alltrim(b.s24_jogc).empty() ? b.s25_jogc : b.s24_jogc));
    // Adds the two fee rows only, not the bases in rows 12 and 16: s13 4000 and s17 1500 give
    // 5500. Rows 14 and 15 are fixed at zero and so add nothing.
    put(1, 0, amount("20. összes bevallás:                                          ", b.s13 + b.s17));
    put(1, 0, kRule);
}

// Unlike the employer's forms, this one sheet carries both the head and the member's figures, so
// no insert page or member block goes with it.
bool nypbe_ev(FormPages& p, const ProprietorSheet& s, int month, OpenTable& kparam) {
    if (!pageStart(p, "MNYP_N_bev")) return false;
    const std::string targyev = kparam.text("targyev");
    const int year = taxYear(kparam);
    put(1, 0, kRule);
    put(1, 0, shared::cegnevH.str());
    put(1, 0, targyev + "0300 Magánnyugdíjpénztári havi tagdíjbevallás");
    put(1, 0, "Egyéni vállalkozók és bevallásra kötelezett természetes személy pénztártagok részére");
    put(1, 0, "1. Bevallási idöszak      : " + targyev + "év " + nulfel(month, 2) + ".hó");
    put(0, 110, "2. Tipusa (T/P): T");
    put(1, 0, kRule);
    put(1, 0, "Pénztár tölti ki: ");
    put(1, 0, "3. Átvétel dátuma: ..................... ");
    put(0, 60, "4. Átvevö aláírása, bélyegző: .......................");
    put(2, 0, kRule);
    put(1, 0, "Egyéni vállalkozó és természetes személy pénztártag adatai");
    put(1, 0, " 5. Név                   :" + s.nev);
    put(0, 80, " 6. TAJ        :" + s.taj);
    put(1, 0, " 7. Utlevélszám           :");
    put(1, 0, " 8. Cím                   :" + kparam.text("cirsz"));
    const std::string indent(27, ' ');
    put(1, 0, indent + kparam.text("ccim"));
    put(1, 0, indent + kparam.text("cutca"));
    put(1, 0, " 9. Adószám               :" + companyTaxNumberText());
    put(1, 0, "10. Pénzforgalmi jelzőszám:" + kparam.text("bank"));
    put(1, 0, kRule);
    put(1, 0, "A bevallást teljesítő (Adatszolgáltató) adatai");
    put(1, 0, "11. Név                    :" + kparam.text("aszolgnev"));
    put(0, 80, "Telefonszám:" + kparam.text("aszolgtel"));
    put(1, 0, "12. Adószám                :" + kparam.text("aszolg_asz"));
    put(1, 0, kRule);
    put(1, 0, "Pénztár adatai");
    put(1, 0, "13. Név :" + s.h_nev);
    put(0, 80, "Pénztárkód:" + nulfel(valueOf(s.mnyp), 4));
    put(1, 0, kRule);
    put(1, 0, "Tagdíjfizetést megalapozó forgalom kód, jogviszony kód és jogviszony adatok");
    put(1, 0, "14. Forgalom kód      :" + s.mnyp_forg);
    // The start is shown for a member who entered in the month, whichever date it is.
    const xb::Date kezd = TH_be(s.dates, year, month), vege = TH_KI(s.dates, year, month);
    // Entry is the condition, but the latest date is what gets printed: entry on the 3rd and fund
    // joining on the 10th show the 10th. Joining alone in the month leaves the mask here, though
    // nypbete2 would print that date. The end has no such extra condition.
    put(1, 0, "15. Jogviszony kezdete:" + (inMonth(s.dates.belepes, year, month) ? xb::dtoc(kezd) : kMask));
    put(0, 40, "Vége:" + (inMonth(vege, year, month) ? xb::dtoc(vege) : kMask));
    put(0, 80, "Jogcímkódja:" + s.mnyp_jog);
    // The second relationship is never filled: both dates and the code are fixed marks.
    put(1, 0, "16. Jogviszony kezdete:" + kMask);
    put(0, 40, "Vége:" + kMask);
    put(0, 80, "Jogcímkódja:--");
    put(1, 0, kRule);
    put(1, 0, "Jövedelem és tagdíj adatok");
    put(0, 80, "17. Ekho fizetésre kötelezett: N");
    const Withdrawal w = vallalkozoiKivet(s.seva, s.s21, s.waalap);
    // Without an amount the row still prints, with a dash, so that the rows after it do not move
    // up.
    put(1, 0, w.shown ? amount("19. Vállalkozói kivét               :", w.amount)
                      : "19. Vállalkozói kivét               : - ");
    put(1, 0, "20. Átalányadó alapja               : -");
    put(1, 0, kRule);
    put(1, 0, amount("21. Járulékalap összege             :", s.s21));
    put(1, 0, amount("22. Tagdíj összege                  :", s.s22));
    // Rows 22, 24 and 26 all show s22, since no supplement or late charge is worked out on this
    // sheet.
    put(1, 0, amount("24. Bevallás összesen (22+23)       :", s.s22));
    put(1, 0, "25. Késedelmi pótlék*               : -");
    put(1, 0, amount("26. Befizetendő (24+25)             :", s.s22));
    put(1, 0, "27. A visszatérítési igény összege, amelynek betudását kérem");
    put(1, 0, "    a tagdíjfizetési kötelezettségre: - ");
    put(1, 0, "28. Visszaigénylendő összeg              ");
    put(1, 0, "    amelynek visszautalását kérem   : - ");
    put(1, 0, kRule);
    put(1, 0,
        "* Késedelmi pótlék feltüntetésekor a pótlék összegéről és vonatkozási időszakról adatszolgáltatást kell "
        "benyújtani!");
    put(1, 0, kRule);
    put(1, 0, "Hitelesítés");
    put(1, 0, "A bevallásban szerplő adatok hitelességét igazolom.");
    put(1, 0, "29. Dátum: .... év .. hó .. nap");
    put(1, 80, std::string(44, '-'));
    put(1, 80, "30. Aláírás, bélyegző, könyvelő ellenjegyzése");
    put(1, 0, kRule);
    return true;
}

}  // namespace quorvel::pension
