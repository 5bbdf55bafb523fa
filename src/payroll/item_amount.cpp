// The item amount calculation: the formula of an item's pay code over the employee's wage,
// the month's calendar, the payment's other items, the standing decision and, for the share of
// the net pay, a fresh run of the engine.
#include "src/payroll/item_amount.h"

#include <cmath>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "src/paycodes/paycodes.h"
#include "src/engine/engine.h"
#include "src/payroll/entry.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/payroll.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/table_inputs.h"
#include "src/ui/record_view.h"
#include "src/ui/prelude.h"

namespace quorvel {

double whaviora(bool pot174, char amin, double kotora, double munap) {
    if (pot174) return (amin == '2' && kotora > 0) ? 174 * kotora / 8 : 174;
    double h = munap * kotora;
    return h == 0 ? 174 : h;
}

namespace {

// A quotient whose zero divisor makes the share 0 and is told, unless nothing was to be
// divided anyway.
struct Divider {
    bool zero = false;
    double operator()(double a, double b) {
        if (b == 0) {
            if (a != 0) zero = true;
            return 0;
        }
        return div0(a, b);
    }
};

bool isCode(const std::string& code, std::string_view c) { return payCodeKey(code) == payCodeKey(c); }

}  // namespace

ItemAmount computeItemAmount(const ItemAmountInputs& in) {
    ItemAmount out;
    Divider d;
    const double base = in.alapber;
    const double days = in.munap + in.funap;
    const double pct = in.wszazalek;
    const char f = in.formula;
    double amount = in.wosszeg;

    auto percentWhenSet = [&](double a) { return pct != 0 ? a * pct / 100 : a; };
    // The fall-back of a monthly wage given in hours only.
    auto fallBack = [&](double a, double hours) {
        if (in.monthlyWage && in.wnap == 0 && in.wora > 0 && a == 0) return round0(d(base, hours) * in.wora);
        return a;
    };
    // The one-forint corrections of an absence fee.
    auto oneForint = [&](double a) {
        double diff = base - round0(in.wpenz + a);
        if (diff == 1 || diff == -1) a += diff;
        if (in.ownRecord) {
            double own = in.ownAmount - round0(a);
            if (own == 1 || own == -1) a = in.ownAmount;
        }
        return a;
    };
    auto dailyRateFee = [&](double divisorDays) {
        if (!in.monthlyWage) return (base + in.tavdijkorr) * in.wora;
        double rate = d(base, divisorDays) + in.tavdijkorr * in.kotora;
        return in.wnap != 0 ? rate * in.wnap : rate * in.wora / 8;
    };

    if ((f == '1' || f == 'B') && !in.hivatali_mido) {
        amount = in.monthlyWage ? round0(d(base, days * in.kotoraheti / 5) * in.wora) : round0(base * in.wora);
        amount = percentWhenSet(amount);
    } else if (f == '2' && !in.hivatali_mido) {
        amount = in.monthlyWage ? (d(base, days * in.kotoraheti / 5) + in.tavdijkorr) * in.wora
                                : (base + in.tavdijkorr) * in.wora;
        amount = percentWhenSet(amount);
    } else if (f == '1' || f == 'B') {
        if (in.monthlyWage) {
            double divisor = in.Uj_Tav_Dij == 1 ? in.munap : days;
            amount = round0(d(base, divisor) * in.wnap);
            amount = fallBack(amount, whaviora(in.pot174, in.amin, in.kotora, in.munap));
        } else {
            amount = round0(base * in.wora);
        }
        amount = percentWhenSet(amount);
    } else if (f == '2') {
        amount = percentWhenSet(dailyRateFee(in.Uj_Tav_Dij == 1 ? in.munap : days));
        amount = oneForint(amount);
    } else if (f == '3') {
        double divisor = in.Uj_Tav_Dij == 1 ? in.munap : days;
        if (in.monthlyWage)
            amount = in.wnap == 0 ? d(base + in.atlag, divisor * in.kotora) * in.wora
                                  : d(base + in.atlag, divisor) * in.wnap;
        else
            amount = base * in.wora + d(d(in.atlag, divisor), in.kotora) * in.wora;
        amount = percentWhenSet(amount);
    } else if (f == '4') {
        amount = in.monthlyWage ? base * pct / 100 : base * in.kotora * days * pct / 100;
    } else if (f == '5') {
        amount = in.sum5 * pct / 100;
    } else if (f == '6') {
        amount = (in.sumAttachable - in.deductions) * pct / 100;
        if (in.keret > 0 && amount + in.levont > in.keret) {
            amount = in.keret - in.levont;
            out.limitUsedUp = in.levont >= in.keret;
        }
        if (amount < 0) amount = 0;
    } else if (f == '7') {
        if (isCode(in.ownCode, "410") && in.ownRecord && pct == 100)
            amount = in.ownAmount + in.netPay * pct / 100;
        else
            amount = in.netPay * pct / 100;
        if (isCode(in.jogcim, "14E")) amount = 0;
    } else if (f == '9') {
        // A limit of 0 is none: the instalment is deducted whole.
        if (in.keret == 0 || in.keret >= in.levont + in.standingAmount) {
            amount = in.standingAmount;
        } else {
            amount = in.keret - in.levont;
            out.limitUsedUp = amount <= 0;
        }
    } else if (f == 'A') {
        amount = in.sumA * pct / 100;
    } else if (f == 'C') {
        if (in.monthlyWage) {
            amount = round0(base / 21.75 * in.wnap);
            amount = fallBack(amount, 174);
        } else {
            amount = round0(base * in.wora);
        }
        amount = percentWhenSet(amount);
    } else if (f == 'D') {
        amount = in.sumD * pct / 100;
    }
    out.wosszeg = round0(amount);
    out.zeroDivisor = d.zero;
    return out;
}

// ---- the table-backed calculation --------------------------------------------------------

namespace {

// The month's record as the entry seeks it, in its index of `ido`, in either form the
// calendar keeps the month in.
bool seekMonth(xb::Table& ido, const std::string& who) {
    const size_t first = who.find_first_not_of(' ');
    const std::string trimmed = who.substr(first == std::string::npos ? 0 : first);
    for (const std::string& form : {who, std::string(trimmed.size() == 1 ? "0" : "") + trimmed})
        if (ido.seek(xb::Value(form), false)) return true;
    return false;
}

// The month of the calendar, read once for the run while `ido` stays unwritten.
PayrollRun::CalendarMonth* monthOfCalendar(const PayrollRun& t, const std::string& who) {
    xb::Table* ido = tableOf(t.ido);
    if (!ido) return nullptr;
    if (!t.calendarRead.holds(*ido, t.entryRound)) t.calendar.clear();
    if (const auto known = t.calendar.find(who); known != t.calendar.end()) return &known->second;
    PayrollRun::CalendarMonth m;
    const int month = static_cast<int>(val(who));
    if (month >= 1 && month <= 12) {
        auto isMonth = [&] {
            return !ido->eof() && !ido->deleted() && static_cast<int>(val(RecordView(*ido).text("honap"))) == month;
        };
        // Read from the file: the record `ido` stands on may be as an earlier read left it.
        for (ido->goTop(); !ido->eof() && !isMonth(); ido->skip(1)) {
        }
        if (!ido->eof()) {
            m.inTable = true;
            m.munap = RecordView(*ido).num("munap");
            m.funap = RecordView(*ido).num("funap");
        }
    }
    return &t.calendar.emplace(who, m).first->second;
}

}  // namespace

bool calendarMonth(const PayrollRun& t, const std::string& who, double& munap, double& funap) {
    munap = funap = 0;
    const PayrollRun::CalendarMonth* m = monthOfCalendar(t, who);
    if (!m || !m->inTable) return false;
    munap = m->munap;
    funap = m->funap;
    return true;
}

bool monthInCalendar(const PayrollRun& t, const std::string& who) {
    PayrollRun::CalendarMonth* m = monthOfCalendar(t, who);
    if (!m) return false;
    if (!m->indexAsked) {
        // Without an order (a caller that opened no index) the calendar is read in record order.
        m->inIndex = t.ido->orderCount() > 0 ? seekMonth(*t.ido, who) : m->inTable;
        m->indexAsked = true;
    }
    return m->inIndex;
}

namespace {

class QuietNotices : public NoticeSink {
public:
    void notice(const std::string&, Colour) override {}
};

// The sums over the payment's items in the work file, its record pointer put back; `fresh`
// reads each item's code from the table, as the item form does.
void workFileSums(EntryVars& v, const std::string& torzsszam, char formula, bool fresh, ItemAmountInputs& in) {
    xb::Table& work = v.run->workFile();
    RecordView item(work);
    const uint32_t saved = work.recno();
    xb::Table* jogcim = tableOf(v.run->jogcim);
    for (work.goTop(); !work.eof(); work.skip(1)) {
        if (work.deleted()) continue;
        const std::string code = payCodeKey(item.text("jogcim"));
        const double osszeg = item.num("osszeg");
        const bool payment = item.text("torzsszam") == torzsszam && item.date("kida") == v.wkida;
        if (formula == '5' && payment && code >= "100" && code <= "102") in.sum5 += osszeg;
        if (formula == 'A' && payment && ((code >= "100" && code <= "107") || (code >= "110" && code <= "112")))
            in.sumA += osszeg;
        if ((formula == 'D' || formula == '6') && jogcim) {
            const PayCode pc = fresh ? codeRecord(*v.run, code) : codeOf(*v.run, code);
            if (formula == 'D' && payment && pc.alap1 == '1') in.sumD += osszeg;
            if (formula == '6' && pc.letilt == 'I' && item.text("honap") == v.who &&
                item.date("kida") == v.wkida)
                in.sumAttachable += osszeg;
        }
    }
    work.goTo(saved);
}

// The standing decision of the item: the current record of `havijc` when it is the
// employee's code being computed, otherwise the one its index finds.
bool standingRecord(const PayrollRun& t, const std::string& torzsszam, const std::string& jogcim) {
    xb::Table* havijc = tableOf(t.havijc);
    if (!havijc) return false;
    auto mine = [&] {
        return !havijc->eof() && RecordView(*havijc).text("torzsszam") == torzsszam &&
               payCodeKey(RecordView(*havijc).text("jogcim")) == jogcim;
    };
    if (mine()) return true;
    if (havijc->orderCount() > 0 && havijc->seek(xb::Value(torzsszam + jogcim), false) && mine()) return true;
    return false;
}

// What the employee's stored items of the decision already deducted, through an index of
// `ber` on the personnel number; the stored items of the payment being computed are left
// out, since the store replaces them.
double alreadyDeducted(EntryVars& v, const std::string& torzsszam, const std::string& hatarozat) {
    xb::Table* ber = tableOf(v.run->ber);
    if (!ber) return 0;
    const uint32_t saved = ber->recno();
    RecordView items(*ber);
    double levont = 0;
    forEmployeeRecords(*ber, torzsszam, [&] {
        if (items.text("hatarozat") != hatarozat) return;
        if (items.text("honap") == v.who && items.date("kida") == v.wkida) return;
        levont += items.num("osszeg");
    });
    ber->goTo(saved);
    return levont;
}

}  // namespace

ItemAmount amountOfItem(EntryVars& v, ItemRecord item, bool leaveCodeRecord) {
    xb::Table& work = v.run->workFile();
    RecordView current(work);
    const std::string code = payCodeKey(v.wjogcim);
    // The item form reads the code as it stands now; the generation from the codes it checked.
    const PayCode pc = leaveCodeRecord ? codeRecord(*v.run, code) : codeOf(*v.run, code);

    ItemAmountInputs in;
    in.formula = pc.found ? pc.szamitas : ' ';
    in.jogcim = code;
    std::string torzsszam = v.wtorzs;
    if (xb::Table* dolgozo = tableOf(v.run->dolgozo); dolgozo && !dolgozo->eof()) {
        RecordView employee(*dolgozo);
        torzsszam = employee.text("torzsszam");
        in.monthlyWage = employee.text("bfor").substr(0, 1) == "1";
        in.alapber = employee.num("alapber");
        in.kotora = employee.num("kotora");
        in.kotoraheti = employee.num("kotoraheti");
        in.tavdijkorr = employee.num("tavdijkorr");
        in.atlag = employee.num("atlag");
        in.amin = flag(employee.text("amin"));
    }
    calendarMonth(*v.run, v.who, in.munap, in.funap);
    if (xb::Table* kparam = tableOf(v.run->kparam)) {
        if (kparam->eof()) kparam->goTop();
        in.pot174 = flag(RecordView(*kparam).text("pot174")) == 'I';
    }
    in.hivatali_mido = v.hivatali_mido;
    in.Uj_Tav_Dij = v.Uj_Tav_Dij;
    in.wnap = v.wnap;
    in.wora = v.wora;
    in.wszazalek = v.wszazalek;
    in.wosszeg = v.wosszeg;
    if (v.r) in.wpenz = v.r->wpenz;

    // The item being computed stands in the work file when the current record is the
    // payment's item of this code; a new item typed in the form has no record yet.
    if (item == ItemRecord::Current && !work.eof() && !work.deleted() && current.text("torzsszam") == torzsszam &&
        current.text("honap") == v.who && current.date("kida") == v.wkida &&
        payCodeKey(current.text("jogcim")) == code) {
        in.ownRecord = true;
        in.ownAmount = current.num("osszeg");
        in.ownCode = code;
    }

    const char f = in.formula;
    if (f == '5' || f == 'A' || f == 'D' || f == '6') workFileSums(v, torzsszam, f, leaveCodeRecord, in);
    if (f == '6' || f == '9') {
        if (standingRecord(*v.run, torzsszam, code)) {
            RecordView havijc(*v.run->havijc);
            in.keret = havijc.num("keret");
            in.standingAmount = havijc.num("osszeg");
            in.levont = alreadyDeducted(v, torzsszam, havijc.text("hatarozat"));
        } else {
            // No standing decision of the code: an instalment of nothing, no limit.
            in.levont = alreadyDeducted(v, torzsszam, std::string(20, ' '));
        }
        if (f == '6' && v.r) {
            const JarEredmeny& r = *v.r;
            in.deductions = r.wnyj + r.webj + r.webj2 + r.szjaelo + r.linszja + r.wmvj + r.wTB_mv + r.wnyj_10;
        }
    }
    if (f == '7') {
        JarEredmeny local;
        JarEredmeny& r = v.r ? *v.r : local;
        QuietNotices quiet;
        const uint32_t saved = work.recno();
        const xb::Date tol = v.wtol, ig = v.wig;
        computePayment(*v.run, r, v.notices ? *v.notices : static_cast<NoticeSink&>(quiet), v.who, v.wkida, false);
        v.wtol = tol;
        v.wig = ig;
        work.goTo(saved);
        in.netPay = r.wkif - r.wkerkul;
        in.wpenz = r.wpenz;
    }

    ItemAmount out = computeItemAmount(in);
    v.wosszeg = out.wosszeg;
    if (out.zeroDivisor && v.notices)
        v.notices->notice("A(z) " + code + " jogcím összege 0: a hónap munkanapja vagy a munkaidő 0 !",
                          NoticeSink::Colour::Red);
    // The item form's later steps read the code's record where `jogcim` stands.
    if (leaveCodeRecord) codeRecord(*v.run, code);
    v.run->work.select();
    return out;
}

bool oraszam(EntryVars& v) {
    double kotora = 0;
    if (xb::Table* dolgozo = tableOf(v.run->dolgozo); dolgozo && !dolgozo->eof()) kotora = RecordView(*dolgozo).num("kotora");
    v.wora = v.wnap * kotora;
    const std::string code = payCodeKey(v.wjogcim);
    const PayCode pc = codeRecord(*v.run, code);
    xb::Table* kparam = tableOf(v.run->kparam);
    if (kparam && kparam->eof()) kparam->goTop();
    const bool empty = v.wszazalek == 0 && v.wosszeg == 0;
    if (pc.szazalek == 0 && empty) {
        v.wszazalek = 100;
        for (const char* c : {"13A", "14A", "154", "157", "13C"})
            if (code == c) v.wszazalek = 90;
        if (code == "14E" && kparam) {
            switch (flag(RecordView(*kparam).text("tartc2"))) {
            case '1': v.wszazalek = 60; break;
            case '2': v.wszazalek = 20; break;
            case '3': v.wszazalek = 10; break;
            default: break;
            }
        }
    } else if (empty) {
        v.wszazalek = pc.szazalek;
    }
    if (pc.szha_dolg == 'I' && kparam) v.wszhaszaz = RecordView(*kparam).num("szha_dolg") * 100;
    v.run->work.select();
    return true;
}

bool szamit(EntryVars& v) {
    amountOfItem(v, ItemRecord::Current, /*leaveCodeRecord=*/false);
    return true;
}

}  // namespace quorvel
