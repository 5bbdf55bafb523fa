// The insurance-period certificate's relationship numbering (JV_sor), its insured test
// (BIZTOSITOTT) and the data check list "Hibalista" (jellen with its line nyhibki) that ends
// the collection run.
#include <cmath>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/print/channel.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/certificates/insurance_period.h"
#include "src/certificates/insurance_period_rows.h"
#include "src/ui/list_run.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"

namespace quorvel::insurance_period {

namespace {

// A text field counts as blank here when its first character is a blank (or it is empty).
bool blankFirst(const std::string& s) { return s.empty() || s[0] == ' '; }

// One line of the list for the row nye11 stands on.
bool nyhibki(ListRun& run, OpenTable& nye11, std::string_view hib_ki) {
    std::string text = "Dolgozó:" + xb::substr(nye11.text("nev"), 1, 20) + nye11.text("torzsszam");
    text += hib_ki;
    return run.line(1, 1, text);
}

// The page header the list has once: LapFejlec, the rule and the heading line.
bool heading(OpenTable& kparam) {
    if (!LapFejlec(-2, 1)) return false;
    xb::PrintChannel& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, std::string(78, '-'));
    devSay(ch.prow() + 1, 0, xb::alltrim(kparam.text("ceg1")));
    devSay(ch.prow(), 30, "Hibalista");
    devSay(ch.prow(), 55, "  Dátum     :" + xb::dtoc(xb::Date::today()));
    return true;
}

// The checks of one row in the order of the list's table; wMnyp_tag follows the person's
// pension-fund row. False when the list failed.
bool checkRow(ListRun& run, OpenTable& r, bool& wMnyp_tag) {
    const int sorszam = static_cast<int>(r.num("sorszam"));
    auto say = [&](std::string_view msg) { return nyhibki(run, r, msg); };
    switch (sorszam) {
    case kPersonal: {
        wMnyp_tag = false;
        const std::string taj = xb::padr(r.text("taj"), 9);
        if (taj[8] == ' ' && !say("Hibás TAJ")) return false;
        if (r.text("neme").starts_with('N') && blankFirst(r.text("leanykori")) && !say("Hibás Születési név"))
            return false;
        if (blankFirst(r.text("anyja_neve")) && !say("Hibás Anyja neve")) return false;
        if (blankFirst(r.text("szul_hely")) && !say("Hibás Szülhely")) return false;
        if (r.num("szul_ido") < 19350101 && !say("Hibás Szül.idő")) return false;
        return true;
    }
    case kAddress:
        if ((blankFirst(r.text("irsz")) || blankFirst(r.text("kozternev")) || blankFirst(r.text("helyseg"))) &&
            !say("Hibás Cim"))
            return false;
        return true;
    case kPensionFund:
        wMnyp_tag = true;
        return true;
    case kInsuredPeriod: {
        if (blankFirst(r.text("biz_elso")) && !say("Hibás Bizt. kezdet")) return false;
        if (blankFirst(r.text("biz_utol")) && !say("Hibás Bizt. vég")) return false;
        const double nyj = r.num("nyj_k_jov") + r.num("nyj_k_jut");
        const double le = r.num("le_nyj");
        const double tbjIncome = r.num("tbj_k_jov") + r.num("tbj_k_jut");
        // The main period row carries its amounts in the social-security group only and no
        // deducted pension contribution: its income is that group's, and the 10 % check does
        // not apply to it.
        const bool tbjOnly = r.num("nyj_k_jov") == 0 && r.num("nyj_k_jut") == 0 && le == 0 &&
                             (r.num("tbj_k_jov") != 0 || r.num("tbj_k_jut") != 0 || r.num("tbj") != 0);
        const double income = tbjOnly ? tbjIncome : nyj;
        if (income < 1 && !say("Figyelmeztetés! Jövedelem <= 0")) return false;
        if (!tbjOnly && !wMnyp_tag && std::fabs(nyj * 0.1 - le) > 10 && !say("Figyelmeztetés! A járulék nem 10%"))
            return false;
        return true;
    }
    case kJob:
        if (xb::alltrim(xb::padr(r.text("munkakor"), 10).substr(0, 10)).empty() && !say("Hibás munkakör"))
            return false;
        return true;
    case kRetirement:
        if (r.num("tart3") == 0 && !say("A dolgozó törzsben a nyugdijazás kezdete üres")) return false;
        return true;
    default:
        return true;
    }
}

}  // namespace

void JV_sor(OpenTable& dolgozo) {
    xb::Table& d = *dolgozo;
    dolgozo.select();
    // The engine's INDEX ON replaces the file safely while others have the table open; it takes
    // no file lock, which a record held elsewhere would refuse.
    indexOnCatalogue("dolgozo", "dolgtaj", companyDirectory(), kNumbering);
    d.goTop();
    double wjvs = 0;
    std::string wtaj = d.eof() ? std::string() : dolgozo.text("taj");
    for (; !d.eof(); d.skip()) {
        const std::string taj = dolgozo.text("taj");
        wjvs = taj == wtaj ? wjvs + 1 : 1;
        // One attempt: a record another workstation holds keeps its number.
        if (d.rlock()) {
            dolgozo.setNum("nyjvsor", wjvs);
            d.unlock();
        }
        wtaj = taj;
    }
    d.commit();
}

bool BIZTOSITOTT(std::string_view nyugdijas, const EmployeePayroll& payroll) {
    if (nyugdijas.starts_with('N')) return true;
    double wnyj = 0;
    for (const PeriodPayResult& r : payroll.results) wnyj += r.nyj;
    return wnyj != 0;
}

bool jellen(OpenTable& nye11, OpenTable& kparam) {
    xb::Table& t = *nye11;
    nye11.select();
    t.pack();
    t.goTop();
    xb::Screen& s = scr();
    s.clear(5, 10, 22, 70);
    s.box(5, 10, 22, 70, frames::SIMA.str());
    s.say(5, 20, " Ellenőrzés ", colours::CIAN.str());

    // One header, no page breaks of its own; the end as the list has it: the end line, the
    // end of printing, then the eject.
    ListRun run({.pdfName = "",
                 .header = [&kparam](int) { return heading(kparam); },
                 .autoBreak = false,
                 .ejectAfterEnd = true});
    if (!run.ok()) return run.finish();
    bool wMnyp_tag = false;
    for (t.goTop(); !t.eof(); t.skip())
        if (!checkRow(run, nye11, wMnyp_tag)) return run.finish();
    return run.finish();
}

}  // namespace quorvel::insurance_period
