// The row builders of the insurance-period certificate: one routine per record type appends
// the employee's rows to nye11 from his master record, his supplementary record, the company
// parameters and his pay items and results read into memory beforehand.
#include "src/certificates/insurance_period_rows.h"

#include <algorithm>
#include <cmath>

#include "platform/text/cp852.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/engine/dates.h"
#include "src/payroll/payroll.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

const char* const kRowsFailed = "A BIKE sorok írása nem sikerült: ";

// The text "=" of the runtime: `s` begins with `prefix`.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

double number(std::string_view text) { return xb::valNumber(text); }

bool inYear(xb::Date d, int year) { return !d.empty() && d.year() == year; }

int taxYear(RowContext& c) { return static_cast<int>(number(c.kparam.text("targyev"))); }

// Runs one builder's writes: every failure inside them (a refused append, a full disk, an I/O
// error, a value its field cannot hold) names the employee whose rows are now incomplete, and
// the rows are in the file before the builder returns, so that a later failure is not
// charged to him.
template <class Writes>
void writeRows(RowContext& c, Writes&& writes) {
    try {
        writes();
        c.nye11->flush();
    } catch (const xb::Error& e) {
        throw xb::Error(kRowsFailed + xb::rtrim(c.dolgozo.text("torzsszam")) + ";" + e.message(), "BIKE");
    }
}

// A blank row appended and made current; nothing is written when the append is refused.
void appendRow(RowContext& c) {
    if (!c.nye11->appendBlank()) throw xb::Error("A rekord nem fűzhető hozzá", "ADD_REC");
}

// The row header: the employer's values and the employee's identification.
void writeHeader(RowContext& c, int sorszam, bool withMhely = true) {
    RecordView& r = c.nye11;
    RecordView& d = c.dolgozo;
    r.setText("targyev", c.header.wtargyev);
    r.setText("tb_torzs", c.header.wtb_torzs);
    r.setText("adoszam", c.header.wadoszam);
    r.setText("adoazon", c.header.wadoazon);
    r.setNum("sorszam", sorszam);
    r.setText("torzsszam", d.text("torzsszam"));
    if (withMhely) r.setText("mhely", d.text("mhely"));
    r.setText("taj", d.text("taj"));
    r.setText("titulus", d.text("titulus"));
    r.setText("nev", d.text("nev"));
}

void writeRelationship(RowContext& c) { c.nye11.setNum("jogviszony", c.dolgozo.num("nyjvsor")); }

// A row's from and to days: the entry and leaving dates where they lie in the tax year.
std::string fromDay(RowContext& c) {
    const xb::Date belepes = c.dolgozo.date("belepes");
    return inYear(belepes, taxYear(c)) ? monthDay(belepes) : "0101";
}
std::string toDay(RowContext& c) {
    const xb::Date kilepes = c.dolgozo.date("kilepes");
    return inYear(kilepes, taxYear(c)) ? monthDay(kilepes) : "1231";
}

int days(const PeriodPayItem& i) { return (i.ig - i.tol) + 1; }

// The benefit rows of one pay code, month by month: the first item of a month decides. Each
// row's stored amount goes to `total`, the first row's start to `first` while it is blank.
void benefitRows(RowContext& c, const char* code, double& total, std::string& first) {
    RecordView& r = c.nye11;
    for (int honapok = 1; honapok <= 12; ++honapok) {
        const auto& items = c.payroll.items;
        const auto it = std::find_if(items.begin(), items.end(), [&](const PeriodPayItem& i) {
            return i.jogcim == code && i.month == honapok;
        });
        if (it == items.end() || it->osszeg <= 0) continue;
        appendRow(c);
        writeHeader(c, 9);
        writeRelationship(c);
        r.setNum("nyj_k_jov", it->osszeg);
        r.setNum("nyj_k_jut", 0);
        r.setNum("tbj_k_jov", it->osszeg);
        r.setNum("tbj_k_jut", 0);
        r.setText("biz_elso", monthDay(honapok, it->tol.day()));
        r.setText("biz_utol", monthDay(honapok, it->ig.day()));
        r.setNum("nap", days(*it));
        total += r.num("nyj_k_jov");
        if (first == "    ") first = r.text("biz_elso");
    }
}

double itemDays(const EmployeePayroll& p, const char* code) {
    double sum = 0;
    for (const PeriodPayItem& i : p.items)
        if (i.jogcim == code) sum += days(i);
    return sum;
}

}  // namespace

const PeriodPayCode& PeriodPayCodes::operator()(const std::string& code) {
    auto at = known_.find(code);
    if (at != known_.end()) return at->second;
    PeriodPayCode pc;
    if (jogcim_->seek(xb::Value(code)) && jogcim_.text("jogcim") == code) {
        pc.found = true;
        pc.nyj = jogcim_.text("nyj");
        pc.tbj = jogcim_.text("tbj");
        pc.jarulek = jogcim_.num("jarulek");
        pc.jarulko = jogcim_.text("jarulko");
    }
    return known_.emplace(code, pc).first->second;
}

bool readEmployeePayroll(OpenTable& ber, OpenTable& jar, PeriodPayCodes& codes,
                         const std::string& torzsszam, EmployeePayroll& out) {
    out = EmployeePayroll{};
    out.torzsszam = torzsszam;
    {
        StoreLocks locks(ber, jar);
        if (!locks.ok()) return false;
        const xb::Value key(torzsszam);
        if (ber->seek(key))
            for (; !ber->eof() && ber.text("torzsszam") == torzsszam; ber->skip()) {
                PeriodPayItem i;
                i.jogcim = ber.text("jogcim");
                i.honap = ber.text("honap");
                i.month = static_cast<int>(number(i.honap));
                i.osszeg = ber.num("osszeg");
                i.tol = ber.date("tol");
                i.ig = ber.date("ig");
                out.items.push_back(std::move(i));
            }
        if (jar->seek(key))
            for (; !jar->eof() && jar.text("torzsszam") == torzsszam; jar->skip())
                out.results.push_back({jar.num("tb_mv_a"), jar.num("tb_mv"), jar.num("nyj")});
    }
    for (PeriodPayItem& i : out.items) i.code = codes(i.jogcim);
    return true;
}

void appendBlankRow(RowContext& c) {
    writeRows(c, [&] { appendRow(c); });
}

void biztosit(RowContext& c) {
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        RecordView& d = c.dolgozo;
        writeHeader(c, 4);
        r.setText("leanykori", d.text("leany"));
        r.setText("anyja_neve", d.text("anyjaneve"));
        r.setText("szul_hely", d.text("szulhely"));
        r.setNum("szul_ido", dateNumber(d.date("szul_dat")));
        r.setText("neme", startsWith(d.text("szemszam"), "1") ? "F" : "N");
        if (r.text("neme") == "N" && xb::rtrim(r.text("leanykori").substr(0, 20)).empty())
            r.setText("leanykori", r.text("nev"));
        const std::string allampolg = d.text("allampolg");
        r.setText("allampolg", startsWith(xb::cp852::upper(allampolg), "MAGYAR") ? std::string("HUN") : allampolg);
    });
}

void lakcim(RowContext& c) {
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        RecordView& d = c.dolgozo;
        appendRow(c);
        writeHeader(c, 5);
        r.setText("irsz", d.text("irsz"));
        r.setText("helyseg", d.text("lakhely"));
        r.setText("kozternev", d.text("utca"));
        r.setText("kozterjel", d.text("kozterjel"));
        r.setText("hazszam", d.text("hazszam"));
        r.setText("kulfirsz", " ");
        r.setText("orszag", " ");
    });
}

void jogviszo(RowContext& c) {
    writeRows(c, [&] {
        appendRow(c);
        writeHeader(c, 7);
        c.nye11.setNum("jogviszony", 1);
        c.nye11.setText("alk_min", c.dolgozo.text("amin_ny"));
    });
}

void nyupetar(RowContext& c) {
    RecordView& d = c.dolgozo;
    const double mnyp = number(d.text("mnyp"));
    if (mnyp == 0) return;
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        appendRow(c);
        writeHeader(c, 8);
        writeRelationship(c);
        r.setNum("tag_kezd", dateNumber(d.date("mnypdat")));
        if (!d.date("mnyp_ki").empty()) r.setNum("tag_veg", dateNumber(d.date("mnyp_ki")));
        r.setText("penztar", nulfel(mnyp, 4));
    });
}

void jarjov(RowContext& c) {
    const EmployeePayroll& p = c.payroll;
    RecordView& r = c.nye11;
    RecordView& d = c.dolgozo;
    const int year = taxYear(c);
    writeRows(c, [&] {
        // 1 to 3: the benefit days and the GYED and GYES rows by month.
        const double gyednap = itemDays(p, "205");
        const double gyesnap = itemDays(p, "210");
        // The benefit rows as stored: their total and the first one's start (4.1, 4.2). The
        // employee has no other rows with an amount in nyj_k_jov, his earlier ones being gone.
        double gyes_gyed = 0;
        std::string wbiz_elso = "    ";
        if (gyednap > 0) benefitRows(c, "205", gyes_gyed, wbiz_elso);
        if (gyesnap > 0) benefitRows(c, "210", gyes_gyed, wbiz_elso);

        // 5: the employment row.
        appendRow(c);
        writeHeader(c, 9);
        writeRelationship(c);

        // 6 and 7: the year's totals of the results and the items.
        double wtbjalap = 0, wtbj = 0;
        for (const PeriodPayResult& j : p.results) {
            wtbjalap += j.tb_mv_a;
            wtbj += j.tb_mv;
        }
        double wjovedelem = 0, wjutalom = 0, wtavnap = 0;
        for (const PeriodPayItem& i : p.items) {
            if (!i.code.found) continue;
            if (i.code.tbj == "I" && i.code.jarulek == 1) wjovedelem += i.osszeg;
            if (i.code.tbj == "I" && i.code.jarulek == 2) wjutalom += i.osszeg;
            const double jarulko = number(i.code.jarulko);
            if (jarulko > 0 && jarulko != 22 && jarulko != 23) wtavnap += days(i);
        }

        // 8: the base of the results fixes the total of earnings and bonus.
        double J = wjovedelem, U = wjutalom;
        const double B = wtbjalap;
        if (J > B) {
            J = B;
            U = 0;
        }
        if (J + U > B) U = B - J;
        if (B > J + U) J = B - U;
        r.setNum("tbj_k_jov", J - gyes_gyed);
        r.setNum("tbj_k_jut", U);
        r.setNum("tbj", wtbj);

        // 9: the period, cut before the first benefit.
        const xb::Date belepes = d.date("belepes"), kilepes = d.date("kilepes");
        xb::Date sztol = xb::Date::fromYmd(year, 1, 1), szig = xb::Date::fromYmd(year, 12, 31);
        std::string biz_elso = "0101", biz_utol = "1231";
        if (inYear(belepes, year)) {
            biz_elso = monthDay(belepes);
            sztol = belepes;
        }
        if (inYear(kilepes, year)) {
            biz_utol = monthDay(kilepes);
            szig = kilepes;
        }
        if (wbiz_elso != "    " && biz_utol > wbiz_elso) biz_utol = monthDay(monthDayDate(wbiz_elso, year) - 1);
        r.setText("biz_elso", biz_elso);
        r.setText("biz_utol", biz_utol);

        // 10: the days of the stored period bound the days of the employment.
        const double wnap = (monthDayDate(biz_utol, year) - monthDayDate(biz_elso, year)) + 1;
        double nap = (szig - sztol) + 1;
        if (nap > wnap) nap = std::max(wnap, 0.0);
        r.setNum("nap", nap);

        // 11: the days the earnings pay for at the minimum wage. E is the row's earnings as
        // written; with no divisor (no minimum wage, or absence all through) the days stand.
        const double E = r.num("tbj_k_jov") + r.num("tbj_k_jut");
        const double divisor = c.kparam.num("minber") * 12 / 365 * (nap - wtavnap);
        double ar_nap = divisor == 0 ? nap : xb::round(E / divisor * nap + 0.5, 0);
        if (ar_nap < 0) ar_nap = 0;

        // 12 and 13: the employment class.
        const std::string amin = d.text("amin");
        if (startsWith(d.text("amin_ny"), "21"))
            nap = 0;
        else if (ar_nap < nap && amin > "1")
            nap = ar_nap;
        if (startsWith(amin, "1")) nap = 0;
        r.setNum("nap", nap);

        // 14: a row without earnings over a year of benefits goes.
        if (gyesnap + gyednap >= (szig - sztol) + 1 && E == 0) r->deleteRecord();

        // 15: the EKHO mark, on the deleted row too.
        double EKHOalap = 0;
        for (const PeriodPayItem& i : p.items)
            if (i.jogcim == "29E") EKHOalap += i.osszeg;
        if (EKHOalap > 0) r.setText("kedvkod", "02");
    });
}

void jarjov_m(RowContext& c, const PeriodPayItem& item) {
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        appendRow(c);
        writeHeader(c, 9);
        writeRelationship(c);
        r.setNum("nyj_k_jov", item.osszeg);
        r.setNum("nyj_k_jut", 0);
        r.setNum("le_nyj", item.osszeg * 0.1);
        r.setNum("be_nyj", r.num("le_nyj"));
        r.setText("biz_elso", monthDay(item.tol));
        r.setText("biz_utol", monthDay(item.ig));
        r.setNum("nap", days(item));
    });
}

void tavollet(RowContext& c) {
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        for (const PeriodPayItem& i : c.payroll.items) {
            if (number(i.code.jarulko) <= 0) continue;
            appendRow(c);
            writeHeader(c, 10, false);
            writeRelationship(c);
            r.setText("szun_jogc", i.code.jarulko);
            r.setText("szun_elso", monthDay(i.month, i.tol.day()));
            r.setText("szun_utol", monthDay(i.month, i.ig.day()));
        }
    });
}

namespace {

// Types 11 and 12 on both paths; `pensioner` takes the period asked for and relationship 1.
void workingTime(RowContext& c, bool pensioner) {
    RecordView& d = c.dolgozo;
    if (startsWith(d.text("amin_ny"), "21")) return;
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        appendRow(c);
        writeHeader(c, 11);
        if (pensioner)
            r.setNum("jogviszony", 1);
        else
            writeRelationship(c);
        const std::string amin = d.text("amin");
        const double kotora = d.num("kotora");
        const bool fullTimeClass = amin == "1" || amin == "6";
        const std::string tip = fullTimeClass || (amin == "5" && kotora > 7.2) ? "T" : "R";
        r.setText("m_ido_tip", tip);
        r.setNum("heti_ora", kotora > 7.2 || fullTimeClass ? 40 : kotora * 5);
        if (tip == "R" && r.num("heti_ora") > 39) r.setNum("heti_ora", 39);
        if (tip == "R" && r.num("heti_ora") < 1) r.setNum("heti_ora", 1);
        r.setText("m_i_tol", pensioner ? hhnn(c.nyug_ig_k) : fromDay(c));
        r.setText("m_i_ig", pensioner ? hhnn(c.nyug_ig_v) : toDay(c));
    });
}

void job(RowContext& c, bool pensioner) {
    RecordView& d = c.dolgozo;
    if (startsWith(d.text("amin_ny"), "21")) return;
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        appendRow(c);
        writeHeader(c, 12);
        if (pensioner)
            r.setNum("jogviszony", 1);
        else
            writeRelationship(c);
        r.setText("m_k_tol", pensioner ? hhnn(c.nyug_ig_k) : fromDay(c));
        r.setText("m_k_ig", pensioner ? hhnn(c.nyug_ig_v) : toDay(c));
        r.setText("feor", d.text("feor"));
        r.setText("munkakor", d.text("munkakor"));
    });
}

}  // namespace

void munido(RowContext& c) { workingTime(c, false); }
void munidoNY(RowContext& c) { workingTime(c, true); }
void feor(RowContext& c) { job(c, false); }
void feorNY(RowContext& c) { job(c, true); }

void fotevek(RowContext& c, bool insured) {
    const std::string amin_ny = c.dolgozo.text("amin_ny");
    if (!startsWith(amin_ny, "21") && !startsWith(amin_ny, "26") && !startsWith(amin_ny, "36") &&
        !startsWith(amin_ny, "38"))
        return;
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        appendRow(c);
        writeHeader(c, 15);
        writeRelationship(c);
        r.setText("tev_kezd", fromDay(c));
        r.setText("tev_veg", toDay(c));
        r.setText("teaor", c.kparam.text("teaor"));
        r.setText("tevek", c.kparam.text("fotev"));
        // A pensioner without pension contribution counts from April at the earliest.
        if (!insured) r.setText("tev_kezd", nulfel(std::max(number(r.text("tev_kezd")), 401.0), 4));
    });
}

namespace {

// The employee's supplementary record; at its end (every field empty) when he has none.
RecordView& supplementary(RowContext& c) {
    c.dolgozo2->seek(xb::Value(c.dolgozo.text("torzsszam")));
    return c.dolgozo2;
}

}  // namespace

void eutobbl(RowContext& c) {
    RecordView& d2 = supplementary(c);
    const double ora = d2->eof() ? 0 : d2.num("ora");
    if (ora <= 0) return;
    writeRows(c, [&] {
        appendRow(c);
        writeHeader(c, 16);
        writeRelationship(c);
        c.nye11.setNum("ora", ora);
    });
}

void kedvmkor(RowContext& c) {
    RecordView& d2 = supplementary(c);
    if (d2->eof() || xb::rtrim(d2.text("kkmk").substr(0, 5)).empty()) return;
    writeRows(c, [&] {
        RecordView& r = c.nye11;
        appendRow(c);
        writeHeader(c, 17);
        writeRelationship(c);
        r.setText("kkmk", d2.text("kkmk"));
        r.setText("kkkezd", d2.text("kkkezd"));
        r.setText("kkveg", d2.text("kkveg"));
    });
}

void nyugdijas(RowContext& c) {
    if (c.dolgozo.text("nyugdijas") != "I") return;
    writeRows(c, [&] {
        appendRow(c);
        writeHeader(c, 19);
        writeRelationship(c);
    });
}

namespace {

// The address text as its field holds it: at least its twenty characters, blank-padded.
std::string addressField(std::string_view utca) {
    std::string s(utca);
    if (s.size() < 20) s.resize(20, ' ');
    return s;
}

}  // namespace

std::string KTJEL(std::string_view utca) {
    static const struct {
        const char* pattern;
        const char* answer;
    } kinds[] = {{"UTCA", "utca"}, {"UT", "ut"}, {"ÚT", "út"}, {"TER", "ter"}, {"TÉR", "tér"}, {"U ", "u "}};
    const std::string s = xb::cp852::upper(addressField(utca));
    for (size_t at = 0; at < 20; ++at)
        for (const auto& k : kinds)
            if (s.compare(at, std::string_view(k.pattern).size(), k.pattern) == 0) return k.answer;
    return "u.";
}

std::string HAZSZ(std::string_view utca) {
    const std::string s = addressField(utca);
    size_t at = 0;
    while (at < 20 && !xb::cp852::isDigit(s[at])) ++at;
    if (at == 20) return "";
    std::string digits;
    for (; at < 20; ++at) {
        if (!xb::cp852::isDigit(s[at])) return digits;
        digits += s[at];
    }
    return "00";
}

std::string monthDay(int month, int day) { return nulfel(month * 100 + day, 4); }

std::string monthDay(xb::Date d) { return monthDay(d.month(), d.day()); }

xb::Date monthDayDate(std::string_view mmdd, int year) {
    if (mmdd.size() < 4) return {};
    for (size_t i = 0; i < 4; ++i)
        if (!xb::cp852::isDigit(mmdd[i])) return {};
    const int month = (mmdd[0] - '0') * 10 + (mmdd[1] - '0');
    const int day = (mmdd[2] - '0') * 10 + (mmdd[3] - '0');
    return xb::Date::fromYmd(year, month, day);
}

double dateNumber(xb::Date d) { return d.empty() ? 0 : number(eeeehhnn(d)); }

}  // namespace quorvel
