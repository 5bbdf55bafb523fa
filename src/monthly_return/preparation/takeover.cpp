// The take-over of a month's payroll into the return: the removal of the range's records and
// the five passes (employee sheet records, pay items, contributions, dependants, spouse).
// Every look-up for one employee or payment is a seek on its table's order and a walk while
// the key matches.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/return_run.h"
#include "src/ui/open_table.h"
#include "src/payroll/payroll.h"
#include "src/ui/dates.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

using xb::Date;
using xb::rtrim;
using xb::Value;

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// SUBSTR(eeeehh(d)) against the run's month "yyyymm".
std::string runYearMonth(const ReturnRun& r) { return r.kp_targyev + nulfel(r.month(), 2); }

Date earlier(Date a, Date b) { return a.julian() < b.julian() ? a : b; }

// The fields every record of an employee carries.
void baseFields(ReturnRun& r, Fields& s) {
    s.setText("torzsszam", r.dolgozo.text("torzsszam"));
    s.setText("adoszam", r.dolgozo.text("adoszam"));
    s.setText("nev", r.dolgozo.text("nev"));
    s.setText("honap", r.who);
    s.setDate("tol", r.jog_tol);
    s.setDate("ig", r.jog_ig);
    s.setText("jelleg", r.wjelleg);
}

bool appendPage(Fields& s) {
    if (!s->appendBlank()) throw xb::Error("File foglalt ", "ADD_REC");
    return true;
}

// A payment's start: its own entry date, else the employee's, never before the month.
Date paymentStart(ReturnRun& r, Date belepes) {
    if (belepes.empty()) belepes = r.dolgozo.date("belepes");
    return TH_MVkezd(r.kp_targyev, r.who, belepes);
}

// The payment period of the current jar record.
void paymentPeriod(ReturnRun& r) {
    Date last = r.monthEnd();
    Date tol = paymentStart(r, r.jar.date("belepes"));
    Date ig = r.jar.date("kilepes");
    if (ig.empty()) ig = r.dolgozo.date("kilepes");
    if (ig.empty()) ig = last;
    r.jog_tol = tol;
    r.jog_ig = earlier(ig, last);
}

// Walks the current employee's result records of the month in payment-date order.
template <class Fn>
void eachPayment(ReturnRun& r, const std::string& torzsszam, Fn&& fn) {
    auto& j = r.jar;
    int m = r.month();
    if (!j->seek(Value(torzsszam + r.payrollMonth()))) return;
    while (!j->eof() && j.text("torzsszam") == torzsszam && static_cast<int>(valOf(j.text("honap"))) == m) {
        uint32_t at = j->recno();
        fn();
        j->goTo(at);
        j->skip();
    }
}

// The pay items of one payment (personnel number, the payroll's month text, payment date).
template <class Fn>
void eachItemOfPayment(ReturnRun& r, const std::string& torzsszam, const std::string& honap, Date kida, Fn&& fn) {
    auto& b = r.ber;
    std::string key = torzsszam + honap + keyDate(kida);
    if (!b->seek(Value(key))) return;
    while (!b->eof() && b.text("torzsszam") == torzsszam && b.text("honap") == honap &&
           b.date("kida").julian() == kida.julian()) {
        fn();
        b->skip();
    }
}

// Walks the employees of the range in tax-identifier order; those with a blank identifier
// are left out (a notice in the first pass).
template <class Fn>
void eachEmployeeByTax(ReturnRun& r, Fn&& fn) {
    auto& d = r.dolgozo;
    setOrderTo(d.table(), "dolgozoA");
    d->seek(Value(r.dg1), true);
    int n = 0;
    for (; !d->eof(); d->skip()) {
        std::string ado = d.text("adoszam");
        if (ado > r.dg2) break;
        uint32_t at = d->recno();
        fn(ado);
        setOrderTo(d.table(), "dolgozoA");
        d->goTo(at);
        if (++n % r.flushEvery == 0) r.flushSheets();
    }
}

// Walks every employee in personnel-number order, as the payroll tables are ordered.
template <class Fn>
void eachEmployeeByNumber(ReturnRun& r, Fn&& fn) {
    auto& d = r.dolgozo;
    setOrderTo(d.table(), "dolgozo");
    d->goTop();
    int n = 0;
    for (; !d->eof(); d->skip()) {
        std::string ado = d.text("adoszam");
        if (blank(ado) || !r.inRange(ado)) continue;
        uint32_t at = d->recno();
        fn(ado, d.text("torzsszam"));
        setOrderTo(d.table(), "dolgozo");
        d->goTo(at);
        if (++n % r.flushEvery == 0) r.flushSheets();
    }
    setOrderTo(d.table(), "dolgozoA");
}

std::string employeeLabel(ReturnRun& r) { return rtrim(r.dolgozo.text("torzsszam")) + " " + rtrim(r.dolgozo.text("nev")); }

// reker: from the current record on, the page of the current employee's period among the
// pages of his tax identifier.
bool reker(ReturnRun& r, Fields& s, Date pTol) {
    std::string ado = r.dolgozo.text("adoszam"), tsz = r.dolgozo.text("torzsszam");
    int m = r.month();
    while (!s->eof() && s.text("adoszam") <= ado) {
        if (s.text("torzsszam") == tsz && static_cast<int>(valOf(s.text("honap"))) == m && textIs(s.text("jelleg"), r.wjelleg) &&
            s.date("tol").julian() == pTol.julian())
            return true;
        s->skip();
    }
    return false;
}

// --- ujrecek ----------------------------------------------------------------------------

void sheet11Allowance(ReturnRun& r) {
    auto& j = r.jar;
    auto& p = r.s11;
    int jt = static_cast<int>(valOf(j.text("szhaktip")));
    int et = static_cast<int>(valOf(r.dolgozo.text("szhaktip")));
    enum { None, DateTest, Row674, Row675 } how = None;
    std::string akjc;
    if (jt >= 1 && jt <= 5) how = None;
    else if (jt == 6) how = DateTest, akjc = "06";
    else if (jt == 7) how = None;
    else if (et == 9) how = DateTest, akjc = "09";
    else if (jt == 10 || jt == 11 || jt == 20 || jt == 21) how = DateTest, akjc = nulfel(jt, 2);
    else if (jt == 17 || jt == 22 || jt == 24) how = Row674, akjc = nulfel(jt, 2);
    else if (jt == 18 || jt == 19 || jt == 23 || jt == 25) how = Row675, akjc = nulfel(jt, 2);
    if (how == None) return;
    if (how == DateTest) how = eeeehh(j.date("szhakvalt")) >= runYearMonth(r) ? Row674 : Row675;
    std::string row = how == Row674 ? "674" : "675";
    p.add("s" + row + "a", j.num("szhakalap"));
    p.add("s" + row + "c", j.num("szhakedv"));
    p.setText("akjc", akjc);
}

// The pages the first pass has made for the person in hand. The removal has hidden every
// older page of the range, month and kind, so a page that the person's key finds can only be
// one made here: it is taken from this list instead of a seek, which would walk past every
// hidden page of the persons still to come.
struct PersonPages {
    std::string person;
    std::map<std::pair<const Fields*, std::string>, uint32_t> first;  // (sheet, period) -> record

    void start(const std::string& ado) {
        if (ado == person) return;
        person = ado;
        first.clear();
    }
    bool find(Fields& s, const std::string& period) {
        auto it = first.find({&s, period});
        if (it == first.end()) {
            s->goTo(s->recCount() + 1);  // the end of the table, where fields read empty
            return false;
        }
        s->goTo(it->second);
        return true;
    }
    void append(Fields& s, const std::string& period) {
        appendPage(s);
        first.try_emplace({&s, period}, s->recno());
    }
    // The person's page of the period, a new one with the common fields when there is none;
    // true when it is new.
    bool ensure(ReturnRun& r, Fields& s, const std::string& period) {
        if (find(s, period)) return false;
        append(s, period);
        baseFields(r, s);
        return true;
    }
};

// A new page's insurance period and relationship value, from the payment in hand.
void insuredPeriod(ReturnRun& r, Fields& s) {
    s.setDate("biztol", r.jog_tol);
    s.setDate("bizig", r.jog_ig);
    s.setText("alkmin", amintolt(r));
}

void takeResult(ReturnRun& r, PersonPages& pages) {
    auto& d = r.dolgozo;
    auto& j = r.jar;
    paymentPeriod(r);
    const std::string period = keyDate(r.jog_tol);
    const std::string aminNy = d.text("amin_ny");
    const bool no0809 = textIs(aminNy, "60");

    if (!pages.find(r.hav, "")) pages.append(r.hav, "");
    baseFields(r, r.hav);

    pages.ensure(r, r.s04, "");
    pages.ensure(r, r.s05, "");
    double tax = j.num("szja") + j.num("linado");
    // The payment's own "14E" items (employee, month, payment date) reduce the tax.
    double flatRate = 0;
    eachItemOfPayment(r, j.text("torzsszam"), j.text("honap"), j.date("kida"), [&] {
        if (r.ber.text("jogcim") == "14E") flatRate += r.ber.num("osszeg");
    });
    r.s05.add("s330b", tax);
    r.s05.add("s331b", tax);
    if (flatRate != 0) {
        r.s05.add("s330b", -0.15 * flatRate);
        r.s05.add("s331b", -0.15 * flatRate);
    }

    pages.ensure(r, r.s07, "");
    r.s07.add("s385a", j.num("szha_d_alp"));
    r.s07.add("s385c", j.num("szochozalp"));
    r.s07.add("s386d", j.num("szha_dolg"));
    r.s07.add("s386c", j.num("szochozado"));
    r.s07.add("s396a", j.num("szak"));

    bool found08 = pages.find(r.s08, period);
    if ((!found08 || textIs(d.text("amin"), "9")) && !no0809) {
        pages.append(r.s08, period);
        baseFields(r, r.s08);
        insuredPeriod(r, r.s08);
    }
    if (!r.s08->eof()) {
        Date t1 = d.date("tartd1"), t2 = d.date("tartd2");
        std::string ym = runYearMonth(r);
        if (!t1.empty() && eeeehh(t1) <= ym && (t2.empty() || eeeehh(t2) >= ym)) {
            r.s08.setDate("s544b", r.s08.date("tol"));
            r.s08.setDate("s544c", r.s08.date("ig"));
        }
    }

    if (!pages.find(r.s09, period) && !no0809) {
        pages.append(r.s09, period);
        baseFields(r, r.s09);
        insuredPeriod(r, r.s09);
    }

    if (pages.ensure(r, r.s10, "")) insuredPeriod(r, r.s10);
    pages.ensure(r, r.s12, "");

    bool found11 = pages.find(r.s11, "");
    if (!found11 || r.s11.text("torzsszam") != d.text("torzsszam")) {
        pages.append(r.s11, "");
        baseFields(r, r.s11);
        insuredPeriod(r, r.s11);
    }
    sheet11Allowance(r);
}

// --- hav_bes ----------------------------------------------------------------------------

// The cells of sheet 04 whose amount is repeated in column e.
bool repeatedInE(int row) {
    static const std::set<int> rows = {300, 301, 302, 303, 304, 305, 306, 308, 309, 310, 311, 314, 315};
    return rows.count(row) != 0;
}

double burdenRate(const std::string& efogjel) {
    if (efogjel == "03" || efogjel == "05") return 500;
    if (efogjel == "06") return 1000;
    if (efogjel == "07") return 3000;
    return -1;
}

struct Hav12Lines {
    std::map<uint32_t, int> next;  // hav12 record -> the next free line
};

void sheet12Line(ReturnRun& r, Hav12Lines& lines, const std::string& key, const std::string& code) {
    auto& p = r.s12;
    auto& b = r.ber;
    auto& d = r.dolgozo;
    if (!p->seek(Value(key))) return;
    int& line = lines.next.try_emplace(p->recno(), 700).first->second;
    if (line > 715) {
        r.notice(employeeLabel(r) + ": a 12-es lap 16 sora betelt, a tétel kimaradt (" + code + ")");
        return;
    }
    std::string row = std::to_string(line++);
    Date tol = b.date("tol"), ig = b.date("ig");
    std::string efog = d.text("efogjel");
    p.setText("s" + row + "a", efog);
    p.setText("s" + row + "b", hhnn(tol));
    p.setText("s" + row + "c", hhnn(ig));
    p.setNum("s" + row + "e", b.num("osszeg"));
    const int days = tol.empty() || ig.empty() ? 0 : ig.julian() - tol.julian() + 1;
    // A day count wider than its cell (a long or reversed period) would stop the run halfway.
    const int dayWidth = p->fields()[static_cast<size_t>(p.pos("s" + row + "d"))].width;
    if (tol.empty() || ig.empty()) {
        p.setNum("s" + row + "d", 0);
        p.setNum("s" + row + "f", 0);
        r.notice(employeeLabel(r) + ": a 12-es lap tételének nincs dátuma (" + code + ")");
    } else if (std::to_string(days).size() > static_cast<size_t>(dayWidth)) {
        p.setNum("s" + row + "d", 0);
        p.setNum("s" + row + "f", 0);
        r.notice(employeeLabel(r) + ": a 12-es lap tételének napjai (" + std::to_string(days) + ") nem férnek a rovatba (" +
                 code + ")");
    } else {
        p.setNum("s" + row + "d", days);
        double rate = burdenRate(efog.substr(0, 2));
        if (rate >= 0) {
            bool fromJuly = tol.julian() >= Date::fromYmd(2022, 7, 1).julian();
            p.setNum("s" + row + "f", days * rate * (fromJuly ? 2 : 1));
        }
    }
    std::string feor = d.text("feor");
    p.setText("s" + row + "g", blank(feor) ? " " : (feor[0] == '9' ? "N" : "I"));
    p.setText("alkmin", amintolt(r).substr(0, 2) + "60 " + "000000" + "000");
}

// The start of the item's own payment, as the sheet records were made.
Date paymentStartOfItem(ReturnRun& r, const std::string& torzsszam) {
    auto& j = r.jar;
    Date tol;
    if (j->seek(Value(torzsszam + r.ber.text("honap") + keyDate(r.ber.date("kida"))))) tol = j.date("belepes");
    return paymentStart(r, tol);
}

void takeItem(ReturnRun& r, const std::string& ado, Hav12Lines& lines) {
    auto& b = r.ber;
    auto& d = r.dolgozo;
    const std::string code = b.text("jogcim");
    const double amount = b.num("osszeg");
    r.jog_tol = paymentStartOfItem(r, d.text("torzsszam"));
    const ReturnRun::PayCode& pc = r.payCode(code);
    if (!pc.found) return;
    double havibev = pc.havibev;
    if (!(havibev >= 1)) {
        if (pc.szja == "I") r.taxedWithoutRow.insert(rtrim(code));
        return;
    }
    int row = static_cast<int>(havibev);
    std::string col = pc.havibev2;
    std::string cell = cellName(row, blank(col) ? "" : col.substr(0, 1));
    const std::string key = r.personKey(ado);

    Fields* sheet = nullptr;
    bool paged = false;
    if (row >= 300 && row <= 321) sheet = &r.s04;
    else if (row >= 330 && row <= 332) sheet = &r.s05;
    else if (row >= 360 && row <= 409) sheet = &r.s07;
    else if (row >= 520 && row <= 543) sheet = &r.s08, paged = true;
    else if (row >= 557 && row <= 643) sheet = &r.s09, paged = true;
    else if (row >= 650 && row <= 655) sheet = &r.s10;
    else if (row >= 672 && row <= 696) sheet = &r.s11;
    else if (row >= 700 && row <= 716) return sheet12Line(r, lines, key, code);
    else return;

    if (!sheet->has(cell)) {
        r.notice(employeeLabel(r) + ": a " + rtrim(code) + " jogcím sora (" + cell + ") nincs a lapon, az összeg kimaradt");
        return;
    }
    // A code or date cell cannot take an amount; the write would stop the run halfway.
    if ((*sheet)->fields()[static_cast<size_t>(sheet->pos(cell))].type != 'N') {
        r.notice(employeeLabel(r) + ": a " + rtrim(code) + " jogcím sora (" + cell + ") nem összeg rovat, az összeg kimaradt");
        return;
    }
    if (paged) {
        (*sheet)->seek(Value(key + keyDate(r.jog_tol)));
        if (!reker(r, *sheet, r.jog_tol)) {
            r.notice(employeeLabel(r) + ": nincs " + (sheet == &r.s08 ? "08" : "09") + "-as lap a(z) " +
                     rtrim(code) + " jogcímhez, az összeg kimaradt");
            return;
        }
        sheet->add(cell, amount);
        return;
    }
    if (!(*sheet)->seek(Value(key))) {
        if (sheet == &r.s04) r.notice(employeeLabel(r) + ": nincs 04-es lapja, a(z) " + rtrim(code) + " jogcím kimaradt");
        return;
    }
    sheet->add(cell, amount);
    if (sheet == &r.s04) {
        if (repeatedInE(row)) sheet->add(cellName(row, "e"), amount);
        if (code == "205") {
            sheet->add("gyed", amount);
            sheet->setDate("gyedtol", b.date("tol"));
            sheet->setDate("gyedig", b.date("ig"));
        } else if (code == "210") {
            sheet->add("gyes", amount);
            sheet->setDate("gyestol", b.date("tol"));
            sheet->setDate("gyesig", b.date("ig"));
        } else if ((code == "200" || code == "202") && textIs(d.text("amin_ny"), "97")) {
            sheet->add("passziv_tp", amount);
        }
    } else if (sheet == &r.s10) {
        sheet->setText("erthat", d.text("ekhoert"));
        sheet->setText("tipus", textIs(d.text("ekhotip"), "I") ? "X" : " ");
    }
}

// --- jarbemas ---------------------------------------------------------------------------

double jar_elm(ReturnRun& r, std::string_view mezo, std::string_view kind) {
    auto& p = r.s09;
    std::string ny = r.dolgozo.text("nyugdijas").substr(0, 1);
    if (mezo == "S569" && kind == "EBJ" && p.num("s569c") == 0 && p.num("s568c") > 0) {
        if (!ny.empty() && std::string("I23456").find(ny) != std::string::npos && ny != " ") return 2;
        if (ny == "N") return 1;
    }
    if (textIs(r.dolgozo.text("nyj"), "I") && kind == "NYJ" && mezo == "S577" &&
        p.num("s577c") < (p.num("s574c") + p.num("s576c")) * 0.1 - 10)
        return 1;
    return 0;
}

bool anyOf(const std::string& field, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (textIs(field, c)) return true;
    return false;
}

struct PageMarks {
    std::set<uint32_t> took631;  // pages whose s626c/s628c has lost s631c
    std::set<uint32_t> took632;  // pages whose s629c has lost s632c
};

void appendContributionPage(ReturnRun& r, Fields& s, const std::string& key) {
    appendPage(s);
    baseFields(r, s);
    r.hav->seek(Value(key));
    s.setDate("biztol", r.hav.date("tol"));
    s.setDate("bizig", r.hav.date("ig"));
    s.setText("alkmin", amintolt(r));
}

void contributions09(ReturnRun& r, PageMarks& marks) {
    auto& p = r.s09;
    auto& j = r.jar;
    const std::string aminNy = r.dolgozo.text("amin_ny");
    p.add("termalap", j.num("termalap"));
    p.add("bkjado", j.num("termado"));
    p.add("szha_dolg", j.num("szha_dolg"));
    p.add("szha_munk", j.num("szha_munk"));
    p.add("szha_mknk", j.num("szha_mknk"));
    p.add("termadonk", j.num("termadonk"));
    p.add("szakalap", j.num("szakkepal"));
    p.add("szakkep", j.num("szakkep"));
    p.add("s574c", j.num("nyjalap"));
    p.add("s577c", j.num("szamnyj"));
    p.add("s579c", j.num("nyj") + j.num("mnypn"));
    p.setNum("s632c", p.num("s631c") * 0.185);
    if (!textIs(aminNy, "40")) p.add("s564c", j.num("ebjalap"));
    p.add("s565c", j.num("szamebjt"));
    p.add("s567c", j.num("ebj"));
    if (j.num("szamebjp") > 0) p.add("s568c", j.num("ebjalap"));
    p.add("s569c", j.num("szamebjp"));
    p.add("s571c", j.num("ebj2"));
    p.add("s563c", (j.num("szamebjt") - j.num("ebj")) + (j.num("szamebjp") - j.num("ebj2")) +
                       (j.num("szamtb_mv") - j.num("tb_mv")) + (j.num("szamnyj") - (j.num("nyj") + j.num("mnypn"))));
    p.add("s566c", j.num("szamebjt") - j.num("ebj"));
    p.add("s570c", j.num("szamebjp") - j.num("ebj2"));
    p.add("s578c", j.num("szamnyj") - (j.num("nyj") + j.num("mnypn")));
    if (anyOf(aminNy, {"15", "16", "17"})) p.add("s557a", j.num("euszolgked"));
    p.add("s557c", j.num("euszolgjar"));
    p.add("s572c", j.num("mvjalap"));
    p.add("s573c", j.num("mvj"));
    p.setNum("s577a", jar_elm(r, "S577", "NYJ"));
    p.setNum("s565a", jar_elm(r, "S569", "EBJ"));
    const uint32_t page = p->recno();
    if (j.num("szamtb_mv") > 0) {
        // s631c leaves the base once per page, not once per payment.
        double less = marks.took631.insert(page).second ? p.num("s631c") : 0;
        std::string first = p.text("alkmin").substr(0, 1);
        if (!first.empty() && first != " " && std::string("1269").find(first) != std::string::npos)
            p.add("s628c", j.num("tb_mv_a") - less);
        else
            p.add("s626c", j.num("tb_mv_a") - less);
    }
    double less632 = marks.took632.insert(page).second ? p.num("s632c") : 0;
    p.add("s629c", j.num("szamtb_mv") - less632);
    p.add("s630c", j.num("szamtb_mv") - j.num("tb_mv"));
    p.add("s633c", j.num("tb_mv"));
    if (anyOf(aminNy, {"41", "30", "34", "35", "37", "39"}))
        p.setNum("s634c", 0);
    else
        p.add("s634c", j.num("tb_mv_a"));
    p.add("s640c", j.num("tb_a_kieg"));
    p.add("s643c", j.num("tb_kieg"));
    p.add("s619c", j.num("nyj_10"));
    p.add("s616c", j.num("nyj_10_a"));
}

// A lost-time pay item of the payment: its code's lost-time code and its period.
struct LostItem {
    std::string jarulko, code;
    xb::Date tol, ig;
};

void legalRelation08(ReturnRun& r, const std::vector<LostItem>& lost) {
    auto& p = r.s08;
    auto& d = r.dolgozo;
    auto& j = r.jar;
    const std::string aminNy = d.text("amin_ny");
    const std::string amin = d.text("amin").substr(0, 1);
    std::string feor = d.text("feor");
    Date tol = p.date("tol"), ig = p.date("ig");
    if (!blank(feor) && !textIs(aminNy, "46")) {
        p.setText("s520a", feor);
        p.setDate("s520b", tol);
        p.setDate("s520c", ig);
    }
    if (textIs(d.text("gyemellett"), "1")) {
        p.setDate("s542b", tol);
        p.setDate("s542c", ig);
    }
    if (textIs(d.text("gyemellett"), "2")) {
        p.setDate("s543b", tol);
        p.setDate("s543c", ig);
    }
    if (!anyOf(aminNy, {"30", "38", "60", "46"})) {
        double kotora = d.num("kotora"), heti = d.num("kotoraheti");
        bool partTime = !amin.empty() && amin != " " && std::string("25").find(amin) != std::string::npos &&
                        std::floor(kotora + 0.5) < 8 && kotora > 0;
        if (partTime) {
            p.setNum("s523a", heti > 0 ? heti : kotora * 5);
            p.setDate("s523b", tol);
            p.setDate("s523c", ig);
        } else if (kotora == 0) {
            p.setNum("s523a", 0);
        } else if (amin != "9") {
            p.setNum("s524a", heti > 0 ? std::max(heti, 36.0) : 40);
            p.setDate("s524b", tol);
            p.setDate("s524c", ig);
        }
    }
    if (anyOf(aminNy, {"34", "17"})) {
        p.setText("nembizt", " ");
    } else if (textIs(aminNy, "53")) {
        p.setText("nembizt", "X");
    } else {
        double szja = 0, nyjalap = 0, tbmv = 0;
        uint32_t at = j->recno();
        int m = r.month();
        std::string pageTsz = p.text("torzsszam");
        if (j->seek(Value(pageTsz + r.payrollMonth())))
            for (; !j->eof() && j.text("torzsszam") == pageTsz && static_cast<int>(valOf(j.text("honap"))) == m; j->skip()) {
                szja += j.num("szjaalap");
                nyjalap += j.num("nyjalap");
                tbmv += j.num("tb_mv_a");
            }
        j->goTo(at);
        if (szja > 0 && nyjalap == 0 && tbmv == 0) p.setText("nembizt", "X");
    }
    // Lost time continues after the page's last filled row: an earlier payment's periods stay.
    int row = 526;
    for (int k = 538; k >= 526; --k)
        if (!blank(p.text(cellName(k, "a"))) || !p.date(cellName(k, "b")).empty()) {
            row = k + 1;
            break;
        }
    for (const auto& item : lost) {
        if (row > 538) {
            r.notice(employeeLabel(r) + ": a 08-as lap 13 kiesett idő sora betelt (" + rtrim(item.code) + ")");
            continue;
        }
        std::string n = std::to_string(row++);
        p.setText("s" + n + "a", item.jarulko);
        p.setDate("s" + n + "b", item.tol);
        p.setDate("s" + n + "c", item.ig);
    }
    Date kil = d.date("kilepes");
    if (!kil.empty() && eeeehh(kil) == runYearMonth(r)) p.setDate("s541b", kil);
}

// A commission's page takes the commission's period; an item of another month extends the
// page to that item's end.
void pagePeriod(Fields& s, bool commission, Date tol, Date ig, Date nthVege) {
    if (commission) {
        s.setDate("biztol", tol);
        s.setDate("tol", tol);
        s.setDate("bizig", ig);
        s.setDate("ig", ig);
    }
    if (nthVege.julian() > s.date("ig").julian()) {
        s.setDate("ig", nthVege);
        s.setDate("bizig", nthVege);
    }
}

void takePayment(ReturnRun& r, const std::string& ado, const std::string& torzsszam, PageMarks& marks) {
    auto& d = r.dolgozo;
    auto& j = r.jar;
    paymentPeriod(r);
    const std::string key = r.personKey(ado);
    const std::string aminNy = d.text("amin_ny");
    const std::string honap = j.text("honap");
    const Date kida = j.date("kida");

    // One walk over the payment's items: T_havi_ber (an item of another month extends the
    // page), the first item (the period of a commission) and the lost-time items.
    Date nthVege, firstTol, firstIg;
    bool anyItem = false;
    std::vector<LostItem> lost;
    eachItemOfPayment(r, torzsszam, honap, kida, [&] {
        Date t = r.ber.date("tol");
        if (t.month() > 0 && t.month() != r.month()) nthVege = r.ber.date("ig");
        if (!anyItem) {
            anyItem = true;
            firstTol = t;
            firstIg = r.ber.date("ig");
        }
        const std::string code = r.ber.text("jogcim");
        const ReturnRun::PayCode& pc = r.payCode(code);
        if (pc.found && valOf(pc.jarulko) > 0) lost.push_back({pc.jarulko, code, t, r.ber.date("ig")});
    });

    if (!r.s04->seek(Value(key))) {
        appendPage(r.s04);
        baseFields(r, r.s04);
    }
    auto& s5 = r.s05;
    if (!s5->seek(Value(key))) {
        appendPage(s5);
        baseFields(r, s5);
    }
    if (j.num("fogykedv") > 0) s5.setNum("s319b", j.num("fogykedv"));
    if (!textIs(d.text("ak_25"), "I")) {
        s5.setNum("s320a", d.num("ehazkedv"));
        s5.add("s320b", j.num("ehazkedv"));
    }
    s5.setNum("s321a", d.num("csalkedv"));
    s5.add("s321b", j.num("csak"));
    s5.add("s317b", j.num("am4kedv"));
    s5.add("s318b", j.num("ak_25"));

    if (textIs(aminNy, "60")) return;

    const bool commission = textIs(aminNy, "41");
    Date megbizTol, megbizIg;
    if (commission) {
        megbizTol = firstTol;
        megbizIg = firstIg;
        // A first item without dates: the payment's own period.
        if (megbizTol.empty()) {
            megbizTol = r.jog_tol;
            megbizIg = r.jog_ig;
        }
    } else if (r.s09->seek(Value(key))) {
        megbizTol = r.s09.date("tol");
        megbizIg = r.s09.date("ig");
    } else {
        megbizTol = r.monthStart();
    }

    auto& s9 = r.s09;
    bool found = s9->seek(Value(key + keyDate(megbizTol)));
    bool rko = found && reker(r, s9, megbizTol);
    if (!found || !rko || s9.date("tol").julian() != megbizTol.julian()) appendContributionPage(r, s9, key);
    pagePeriod(s9, commission, megbizTol, megbizIg, nthVege);
    contributions09(r, marks);

    auto& s8 = r.s08;
    Date at = commission ? megbizTol : r.jog_tol;
    bool found8 = s8->seek(Value(key + keyDate(at)));
    if (!found8 || !reker(r, s8, at)) appendContributionPage(r, s8, key);
    pagePeriod(s8, commission, megbizTol, megbizIg, nthVege);
    legalRelation08(r, lost);
}

// --- gyerebe, htarsbe ---------------------------------------------------------------------

struct Relative {
    std::string adoazon, nev, kedvtip, eltmin, jogjog, szhely;
    Date szdat, kapcsTol;
};

Relative readRelative(ReturnRun& r) {
    auto& h = r.hoz_tart;
    return {h.text("adoazon"), h.text("nev"), h.text("kedvtip"), h.text("eltmin"), h.text("jogjog"),
            h.text("szhely"), h.date("szdat"), h.date("kapcs_tol")};
}

// The spouse who counts in the month (code "1" before "2", then by name), and the
// dependants of codes 3, 4, 5 and 9 who count, in the table's order.
void relatives(ReturnRun& r, const std::string& torzsszam, Relative* spouse, bool& hasSpouse,
               std::vector<Relative>* dependants) {
    auto& h = r.hoz_tart;
    hasSpouse = false;
    if (!h->seek(Value(torzsszam))) return;
    for (; !h->eof() && h.text("dolgozo") == torzsszam; h->skip()) {
        std::string k = h.text("kapcsolat");
        if (!HT_erv(r)) continue;
        if ((k == "1" || k == "2") && !hasSpouse) {
            hasSpouse = true;
            if (spouse) *spouse = readRelative(r);
        } else if (dependants && (k == "3" || k == "4" || k == "5" || k == "9")) {
            dependants->push_back(readRelative(r));
        }
    }
}

void dependantRow(Fields& p, int row, const Relative& dep) {
    std::string n = std::to_string(row);
    p.setText("s" + n + "a", dep.kedvtip.substr(0, 1));
    p.setText("s" + n + "b", dep.adoazon);
    p.setText("s" + n + "c", dep.nev);
    p.setText("s" + n + "d", dep.eltmin);
    if (!blank(dep.jogjog) && !textIs(dep.eltmin, "2"))
        p.setText("s" + n + "e", std::to_string(static_cast<int>(valOf(dep.jogjog)) + 3).substr(0, 1));
    p.setText("s" + n + "f", dep.szhely);
    p.setDate("s" + n + "g", dep.szdat);
    if (dep.kapcsTol.year() == 2022) p.setDate("s" + n + "h", dep.kapcsTol);
}

}  // namespace

bool HT_erv(ReturnRun& r) {
    Date monthDate = Date::fromYmd(2022, r.month(), 1);
    Date start = r.hoz_tart.date("kapcs_tol");
    if (start.empty()) start = Date::fromYmd(2022, 1, 1);
    Date end = r.hoz_tart.date("kapcs_ig");
    if (end.empty()) end = Date::fromYmd(2022, 12, 31);
    std::string m = eeeehh(monthDate);
    return eeeehh(start) <= m && m <= eeeehh(end);
}

std::string amintolt(ReturnRun& r) {
    auto& d = r.dolgozo;
    std::string aminNy = d.text("amin_ny");
    std::string code = textIs(aminNy, "C0") ? std::string("120") : aminNy;
    code = (code + " ").substr(0, 3);
    double ny = d.num("nyszerell");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2.0f", ny);
    std::string prefix = buf;
    prefix.erase(0, prefix.find_first_not_of(' ') == std::string::npos ? prefix.size() : prefix.find_first_not_of(' '));
    prefix = (prefix + "  x").substr(0, 2);
    std::string jogsor = (d.text("jogsor") + "   ").substr(0, 3);
    std::string result = prefix + code + eehhnn(d.date("belepes")) + jogsor;
    if (textIs(aminNy, "96")) result = result.substr(0, 2) + "96 " + "000000" + "000";
    return result;
}

bool isSoleProprietor(ReturnRun& r) { return egy_vall(r.dolgozo.text("amin_ny")); }

void ujrecek(ReturnRun& r) {
    PassTimer timer(r, "ujrecek");
    PersonPages pages;
    eachEmployeeByTax(r, [&](const std::string& ado) {
        if (blank(ado)) {
            r.notice(employeeLabel(r) + ": nincs adóazonosító jele, kimaradt a bevallásból");
            return;
        }
        if (isSoleProprietor(r)) return;
        r.jog_tol = r.monthStart();
        r.jog_ig = r.monthEnd();
        pages.start(ado);
        eachPayment(r, r.dolgozo.text("torzsszam"), [&] { takeResult(r, pages); });
    });
}

void hav_bes(ReturnRun& r) {
    PassTimer timer(r, "hav_bes");
    Hav12Lines lines;
    int m = r.month();
    eachEmployeeByNumber(r, [&](const std::string& ado, const std::string& torzsszam) {
        if (isSoleProprietor(r)) return;
        auto& b = r.ber;
        if (!b->seek(Value(torzsszam + r.payrollMonth()))) return;
        for (; !b->eof() && b.text("torzsszam") == torzsszam && static_cast<int>(valOf(b.text("honap"))) == m; b->skip()) {
            uint32_t at = b->recno();
            takeItem(r, ado, lines);
            b->goTo(at);
        }
    });
}

// Payments whose personnel number is no longer in dolgozo reach no sheet; each is told once.
void lostEmployees(ReturnRun& r) {
    auto& j = r.jar;
    auto& d = r.dolgozo;
    const int order = j->order();
    const int m = r.month();
    std::set<std::string> told;
    setOrderTo(d.table(), "dolgozo");
    j->setOrder(0);
    for (j->goTop(); !j->eof(); j->skip()) {
        if (static_cast<int>(valOf(j.text("honap"))) != m) continue;
        std::string tsz = j.text("torzsszam");
        if (told.count(tsz) || d->seek(Value(tsz))) continue;
        told.insert(tsz);
        r.notice(rtrim(tsz) + ": a kifizetés dolgozója nincs a törzsben, kimaradt a bevallásból");
    }
    j->setOrder(order);
    setOrderTo(d.table(), "dolgozoA");
}

void jarbemas(ReturnRun& r) {
    PassTimer timer(r, "jarbemas");
    lostEmployees(r);
    PageMarks marks;
    eachEmployeeByNumber(r, [&](const std::string& ado, const std::string& torzsszam) {
        if (isSoleProprietor(r) || textIs(r.dolgozo.text("amin_ny"), "96")) return;
        eachPayment(r, torzsszam, [&] { takePayment(r, ado, torzsszam, marks); });
    });
}

void gyerebe(ReturnRun& r) {
    PassTimer timer(r, "gyerebe");
    eachEmployeeByTax(r, [&](const std::string& ado) {
        if (blank(ado)) return;
        auto& d = r.dolgozo;
        const std::string tsz = d.text("torzsszam");
        const std::string key = r.personKey(ado);
        auto& p = r.s06;
        // The employee's pages of the month and kind: the removal before the passes has
        // marked them already, and this pass meets each employee once, so nothing is left
        // to clear here.
        Relative spouse;
        bool hasSpouse = false;
        std::vector<Relative> deps;
        relatives(r, tsz, &spouse, hasSpouse, &deps);
        if (deps.empty()) return;
        Date tol = r.monthStart(), ig = r.monthEnd();
        double s320b = 0;
        if (r.s05->seek(Value(key))) {
            tol = r.s05.date("tol");
            ig = r.s05.date("ig");
            s320b = r.s05.num("s320b");
        }
        double spouseTax = hasSpouse ? valOf(spouse.adoazon) : 0;
        double csk = d.num("csalkedvsz");
        Date am4 = d.date("am4gyerig");
        for (size_t i = 0; i < deps.size(); i += 4) {
            int lap = static_cast<int>(i / 4) + 1;
            appendPage(p);
            p.setText("torzsszam", tsz);
            p.setText("adoszam", ado);
            p.setText("nev", d.text("nev"));
            p.setText("honap", r.who);
            p.setText("jelleg", r.wjelleg);
            p.setDate("tol", tol);
            p.setDate("ig", ig);
            p.setNum("lap", lap);
            if (csk == 0 || csk < 0) {
                p.setText("s345a", " ");
            } else if (lap == 1 && spouseTax > 0) {
                p.setText("s345a", "2");
                p.setText("s346a", spouse.adoazon);
                p.setText("s346b", spouse.nev);
            } else {
                p.setText("s345a", "1");
                p.setText("s346a", " ");
                p.setText("s346b", " ");
            }
            if (lap == 1 && spouseTax == 0 && s320b > 0) p.setText("s345a", "1");
            if (am4.year() == 2022) p.setText("s344a", nulfel(am4.month(), 2));
            for (size_t k = i; k < deps.size() && k < i + 4; ++k) dependantRow(p, 350 + static_cast<int>(k - i), deps[k]);
        }
    });
}

void htarsbe(ReturnRun& r) {
    PassTimer timer(r, "htarsbe");
    eachEmployeeByTax(r, [&](const std::string& ado) {
        if (blank(ado)) return;
        Relative spouse;
        bool hasSpouse = false;
        relatives(r, r.dolgozo.text("torzsszam"), &spouse, hasSpouse, nullptr);
        if (!r.s05->seek(Value(r.personKey(ado)))) return;
        if (r.s05.num("s320b") > 0) {
            r.s05.setText("s338a", hasSpouse ? spouse.adoazon : "");
            r.s05.setText("s338b", hasSpouse ? spouse.nev : "");
        }
    });
}

void havbemas(ReturnRun& r) {
    {
        PassTimer timer(r, "removal");
        int m = r.month();
        for (Fields* t : {&r.hav, &r.s04, &r.s05, &r.s06, &r.s07, &r.s08, &r.s09, &r.s10, &r.s11, &r.s12}) {
            auto& s = *t;
            s->seek(Value(r.dg1), true);
            for (; !s->eof() && s.text("adoszam") <= r.dg2; s->skip())
                if (static_cast<int>(valOf(s.text("honap"))) == m && textIs(s.text("jelleg"), r.wjelleg)) s->deleteRecord();
        }
    }
    ujrecek(r);
    hav_bes(r);
    jarbemas(r);
    gyerebe(r);
    htarsbe(r);
    r.flushSheets();
    setOrderTo(r.dolgozo.table(), "dolgozoA");
    r.dolgozo->goTop();
}

// --- the run's helpers ------------------------------------------------------------------

const ReturnRun::PayCode& ReturnRun::payCode(const std::string& code) {
    auto it = payCodes.find(code);
    if (it != payCodes.end()) return it->second;
    PayCode pc;
    if (jogcim->seek(Value(code))) {
        pc.found = true;
        pc.havibev = jogcim.num("havibev");
        pc.havibev2 = jogcim.text("havibev2");
        pc.jarulko = jogcim.text("jarulko");
        pc.szja = jogcim.text("szja");
    }
    return payCodes.emplace(code, std::move(pc)).first->second;
}

int ReturnRun::month() const { return static_cast<int>(valOf(who)); }

std::string ReturnRun::payrollMonth() const {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", month());
    return buf;
}

xb::Date ReturnRun::monthStart() const { return TH_kezd(kp_targyev, who); }
xb::Date ReturnRun::monthEnd() const { return TH_vege(kp_targyev, who); }

void ReturnRun::flushSheets() {
    for (Fields* t : {&hav, &s04, &s05, &s06, &s07, &s08, &s09, &s10, &s11, &s12})
        if (t->bound()) (*t)->flush();
}

std::string keyDate(xb::Date d) {
    xb::FourDigitYearScope four;
    return xb::dtoc(d);
}

bool textIs(const std::string& field, std::string_view code) { return field.compare(0, code.size(), code) == 0 && field.size() >= code.size(); }

}  // namespace quorvel
