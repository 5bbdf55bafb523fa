// The month's generated items: the base wage of the worked days or hours, the paid holiday,
// and the performance and hourly items of the performance records.
#include "src/payroll/generated_items.h"

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/text/text.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/item_amount.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

xb::Table* employee() {
    xb::Table* d = tableOf("dolgozo");
    return d && !d->eof() ? d : nullptr;
}

double dailyHours() {
    xb::Table* d = employee();
    return d ? fieldNumber(*d, "kotora") : 0;
}

}  // namespace

PayCode codeRecord(const std::string& code) {
    xb::Table* jogcim = tableOf("jogcim");
    if (!jogcim) return PayCode{};
    jogcim->seek(xb::Value(payCodeKey(code)), false);
    return payCodeOf(*jogcim);
}

void naptolig(EntryVars& v) {
    const int month = static_cast<int>(val(v.who));
    if (month < 1 || month > 12 || v.who.find_first_not_of(" 0123456789") != std::string::npos) return;
    int year = 0;
    if (xb::Table* kparam = tableOf("kparam")) {
        if (kparam->eof()) kparam->goTop();
        year = static_cast<int>(val(fieldText(*kparam, "targyev")));
    }
    if (year <= 0) year = 2022;
    v.wtol = xb::Date::fromYmd(year, month, 1);
    v.wig = xb::Date::fromYmd(year, month, xb::Date::daysInMonth(year, month));
    v.rtol = v.wtol;
    v.rig = v.wig;
}

bool appendWorkItem(EntryVars& v, const std::string& jogcim) {
    xb::WorkAreas& wa = areas();
    wa.select(wa.areaOf(workAlias()));
    if (ADD_REC(5)) return true;
    if (v.notices)
        v.notices->notice("A(z) " + payCodeKey(jogcim) + " jogcímű tétel felvétele nem sikerült, a munkafájl foglalt !",
                          NoticeSink::Colour::Red);
    return false;
}

bool osszbeir(xb::Table& item, const PayCode& pc, double wosszbe) {
    putField(item, "osszeg", xb::Value(wosszbe));
    const double osszeg = fieldNumber(item, "osszeg");
    const double szjaalap = pc.szja == 'I' ? osszeg : 0;
    putField(item, "szjaalap", xb::Value(szjaalap));
    putField(item, "szja100", xb::Value(pc.szja100));
    const double tax = szjaalap * pc.szja100 / 100;
    const double part = pc.szazalek == 0 ? tax : tax * fieldNumber(item, "szazalek") / 100;
    if (pc.kuladozo == 'I') {
        putField(item, "forrado", xb::Value(part));
        putField(item, "linado", xb::Value(part));
    } else if (pc.kuladozo == 'N') {
        putField(item, "forrado", xb::Value(0.0));
        putField(item, "linado", xb::Value(part));
    }
    return true;
}

bool osszbeir(double wosszbe) {
    xb::Table* jogcim = tableOf("jogcim");
    PayCode pc = jogcim ? payCodeOf(*jogcim) : PayCode{};
    return osszbeir(areas().current(), pc, wosszbe);
}

void jelen(EntryVars& v, const PayCode& pc) {
    xb::Table& item = workFile();
    putField(item, "torzsszam", xb::Value(v.wtorzs));
    putField(item, "honap", xb::Value(v.who));
    putField(item, "kida", xb::Value(v.wkida));
    putField(item, "tol", xb::Value(v.wtol));
    putField(item, "ig", xb::Value(v.wig));
    putField(item, "rendszeres", xb::Value(std::string(1, pc.rendszeres)));
    xb::Table* d = employee();
    if (!d) return;
    for (const char* f : {"nev", "mhely", "munkaszam", "gyujto"}) putField(item, f, xb::Value(fieldText(*d, f)));
    const char amin = flag(fieldText(*d, "amin"));
    if (amin >= '1' && amin <= '5') {
        double munap = 0, funap = 0;
        calendarMonth(v.who, munap, funap);
        // A month without days gives no provisional share rather than a quotient of nothing.
        osszbeir(item, pc, round0(div0(fieldNumber(*d, "alapber"), munap + funap) * munap));
    }
}

void jc_adatok(EntryVars& v, const PayCode& pc) {
    xb::Table& item = workFile();
    putField(item, "jogcim", xb::Value(payCodeKey(v.wjogcim)));
    putField(item, "tipus", xb::Value(std::string(1, pc.tipus)));
    if (xb::Table* d = employee()) putField(item, "amin", xb::Value(fieldText(*d, "amin")));
    putField(item, "jcn", xb::Value(pc.nev));
}

void Nap_Ora_Tolt(EntryVars& v, bool holidays) {
    double munap = 0, funap = 0;
    calendarMonth(v.who, munap, funap);
    const double nap = holidays ? funap : munap;
    xb::Table& item = workFile();
    putField(item, "nap", xb::Value(nap));
    putField(item, "ora", xb::Value(nap * dailyHours()));
}

namespace {

// A new item of `code` appended and given the payment and the code; false when the append
// was refused.
bool newItem(EntryVars& v, const std::string& code) {
    const PayCode pc = codeRecord(code);
    if (!appendWorkItem(v, code)) return false;
    jelen(v, pc);
    v.wjogcim = payCodeKey(code);
    jc_adatok(v, pc);
    return true;
}

// The paid-holiday item of the month's paid holidays.
bool holidayItem(EntryVars& v, const std::string& jc2, double funap, bool setDays) {
    if (!newItem(v, jc2)) return false;
    Nap_Ora_Tolt(v, true);
    xb::Table& item = workFile();
    putField(item, "tol", xb::Value(xb::Date()));
    putField(item, "ig", xb::Value(xb::Date()));
    v.wora = funap * dailyHours();
    if (setDays) v.wnap = funap;
    szamit(v);
    osszbeir(workFile(), codeRecord(jc2), v.wosszeg);
    return true;
}

// tmhd and tmob: the base item and, where the month has paid holidays, the holiday item.
int timeItems(EntryVars& v, const std::string& jc1, const std::string& jc2, bool hourly) {
    double munap = 0, funap = 0;
    calendarMonth(v.who, munap, funap);
    int made = 0;
    if (!newItem(v, jc1)) return made;
    if (hourly)
        v.wora = munap * dailyHours();
    else
        v.wnap = munap;
    szamit(v);
    Nap_Ora_Tolt(v, false);
    osszbeir(workFile(), codeRecord(jc1), v.wosszeg);
    ++made;
    const bool holiday = hourly ? funap != 0 : (val(jc2) != 0 && funap != 0);
    if (holiday && holidayItem(v, jc2, funap, !hourly)) ++made;
    return made;
}

}  // namespace

int tmhd(EntryVars& v, const std::string& jc1, const std::string& jc2) { return timeItems(v, jc1, jc2, false); }

int tmob(EntryVars& v, const std::string& jc1, const std::string& jc2) { return timeItems(v, jc1, jc2, true); }

int tmtb(EntryVars& v, const std::string& jc1, const std::string& jc2, const std::string& jc3) {
    xb::Table* teljes = tableOf("teljes");
    if (!teljes) return 0;
    double teljber = 0, teljora = 0, obora = 0;
    const double kotelezo_ora = dailyHours() != 0 ? dailyHours() : 8;
    const int month = static_cast<int>(val(v.who));
    for (teljes->goTop(); !teljes->eof(); teljes->skip(1)) {
        if (teljes->deleted() || xb::rtrim(fieldText(*teljes, "torzsszam")) != xb::rtrim(v.wtorzs)) continue;
        const xb::Date datum = fieldDate(*teljes, "datum");
        if (datum.empty() || datum.month() != month) continue;
        const double osszeg = fieldNumber(*teljes, "osszeg");
        const double ora = fieldNumber(*teljes, "ora");
        if (osszeg != 0) {
            teljber += osszeg;
            teljora += ora;
        } else {
            obora += ora;
        }
    }
    double munap = 0, funap = 0;
    calendarMonth(v.who, munap, funap);
    int made = 0;
    if (teljber != 0) {
        if (newItem(v, jc1)) {
            v.wnap = munap;
            szamit(v);
            // The priced performance's own hours, and the days they make at the daily hours.
            xb::Table& item = workFile();
            putField(item, "ora", xb::Value(teljora));
            putField(item, "nap", xb::Value(teljora / kotelezo_ora));
            osszbeir(item, codeRecord(jc1), teljber);
            ++made;
        }
    }
    if (obora + teljora != 0 && funap != 0 && holidayItem(v, jc2, funap, true)) ++made;
    if (obora != 0) {
        if (newItem(v, jc3)) {
            xb::Table& item = workFile();
            const double nap = obora / kotelezo_ora;
            putField(item, "nap", xb::Value(nap));
            putField(item, "ora", xb::Value(obora));
            putField(item, "tol", xb::Value(xb::Date()));
            putField(item, "ig", xb::Value(xb::Date()));
            v.wora = obora;
            v.wnap = nap;
            szamit(v);
            osszbeir(workFile(), codeRecord(jc3), v.wosszeg);
            ++made;
        }
    }
    if (made == 0) {
        xb::WorkAreas& wa = areas();
        wa.select(wa.areaOf("teljes"));
    }
    return made;
}

int singleItem(EntryVars& v, const std::string& jogcim) {
    if (!newItem(v, jogcim)) return 0;
    putField(workFile(), "osszeg", xb::Value(0.0));
    return 1;
}

}  // namespace quorvel
