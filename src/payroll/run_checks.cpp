// The payment date, month and employee checks of the payroll runs.
#include "src/payroll/run_checks.h"

#include <cstdlib>

namespace quorvel {

const char* const kKidaMisfits = "Ellenőrizze a kifizetési dátum és a tárgyidőszak megadását";
const char* const kUnder25Misflagged = " Figyelem! 25év alatti kedv. hibás! Lásd Dolgozó törzs.";

xb::Date wkida_beall(xb::Date wkida, xb::Date today, int payDay) {
    if (!wkida.empty()) return wkida;
    xb::Date d = today;
    // The loop tries today and the 30 days after it. A payment day that falls in none of them
    // leaves d one day further: for day 31 from 1 April it passes 1 May without a match and
    // returns 2 May.
    for (int i = 0; i < 31; ++i) {
        if (d.day() == payDay) return d;
        d = d + 1;
    }
    return d;
}

std::string who_beall(xb::Date wkida) {
    int m = wkida.day() > 10 ? wkida.month() : wkida.month() - 1;
    if (m <= 0) m = 12;
    return (m < 10 ? " " : "") + std::to_string(m);
}

bool kidaAccepted(xb::Date wkida, int targyev) { return !wkida.empty() && wkida.year() >= targyev; }

int monthNumber(std::string_view who) {
    // VAL: leading blanks skipped, digits up to the first other character.
    size_t i = 0;
    while (i < who.size() && who[i] == ' ') ++i;
    // At most three digits are taken, so n stays below 1000 however long the text: "05" gives 5,
    // "1234" gives 123, and a text starting with a letter gives 0.
    int n = 0, digits = 0;
    for (; i < who.size() && who[i] >= '0' && who[i] <= '9' && digits < 3; ++i, ++digits) n = n * 10 + (who[i] - '0');
    return n;
}

bool whoAccepted(std::string_view who) {
    const int m = monthNumber(who);
    return m >= 1 && m <= 12;
}

std::string normaliseMonth(std::string_view who) {
    if (!whoAccepted(who)) return std::string(who);
    const int m = monthNumber(who);
    return (m < 10 ? " " : "") + std::to_string(m);
}

bool kidaMisfits(xb::Date wkida, std::string_view who) {
    // For month " 5", 10 June gives a difference of 1 and passes, while 11 June is reported; 30
    // April gives -1 and is reported too.
    const int diff = wkida.month() - monthNumber(who);
    return diff > 1 || diff < 0 || (diff == 1 && wkida.day() > 10);
}

std::vector<std::string> entryDateWarnings(xb::Date belepes, xb::Date wkida, int targyev, std::string_view who) {
    std::vector<std::string> out;
    if (belepes.empty()) return out;
    if (belepes > wkida) out.emplace_back(" Figyelem! A belépés dátuma hibás!");
    if (belepes.year() == targyev && belepes.month() == monthNumber(who)) out.emplace_back(" Figyelem! Tárgyhavi belépő!");
    return out;
}

bool under25Misflagged(xb::Date szul_dat, std::string_view ak_25, int targyev, std::string_view who) {
    // He counts as under 25 through the whole month of his 25th birthday: born in June 2000, he is
    // under in months 1 to 6 of 2025 and no longer in month 7.
    const int y = szul_dat.year() + 25;
    const bool under = (y == targyev && monthNumber(who) <= szul_dat.month()) || y > targyev;
    // Just the first character counts, and an empty text reads as blank. Blank is reported while
    // he is under 25, "I" once he is not; other characters are not reported.
    const char flag = ak_25.empty() ? ' ' : ak_25[0];
    return (under && flag == ' ') || (!under && flag == 'I');
}

bool generalSchedule(double kotora, double kotoraheti) {
    if (kotora <= 0) return true;
    // The daily hours are above zero here, so the division holds. With 8 daily hours, 40 weekly
    // give 5 and 39 give 4.875, both general; 32 give 4, which is not.
    const double ratio = kotoraheti / kotora;
    return ratio > 4.8 && ratio <= 5;
}

TimeItemCodes timeItemCodes(std::string_view amin, std::string_view bfor, bool newFee) {
    TimeItemCodes t;
    auto set = [&t](TimeItemCodes::Kind k, const char* jc1, const char* jc2) {
        t.kind = k;
        t.jc1 = jc1;
        t.jc2 = jc2;
    };
    // A class or wage form that matches no branch leaves the kind None, which generatedCodes takes
    // as no time items.
    if (amin == "1" || amin == "2") {
        if (bfor == "1") set(TimeItemCodes::Days, "100", newFee ? "   " : "102");
        if (bfor == "2") set(TimeItemCodes::Hours, "101", "10F");
    } else if (amin == "5") {
        if (bfor == "1") set(TimeItemCodes::Days, "105", newFee ? "   " : "107");
        if (bfor == "2") set(TimeItemCodes::Hours, "106", "109");
    } else if (amin == "6" || amin == "7") {
        set(TimeItemCodes::Single, "1TG", "   ");
    } else if (amin == "8") {
        set(TimeItemCodes::Single, "155", "   ");
    }
    return t;
}

std::vector<std::string> generatedCodes(const GenerationFacts& f) {
    std::vector<std::string> codes;
    if (!f.calendarMonth) return codes;
    // The performance items first; any of them replaces the time items.
    if (f.teljber != 0) codes.emplace_back("125");
    // Priced and unpriced hours both count: teljber 50000, teljora 40, obora 8 and one holiday
    // give "125", "102", "101"; without the holiday "102" drops out.
    if (f.obora + f.teljora != 0 && f.funap != 0) codes.emplace_back("102");
    if (f.obora != 0) codes.emplace_back("101");
    if (!codes.empty() || !f.generalSchedule) return codes;
    const TimeItemCodes t = timeItemCodes(f.amin, f.bfor, f.newFee);
    if (t.kind == TimeItemCodes::None) return codes;
    codes.push_back(t.jc1);
    // A blank holiday code has the value 0: no holiday item; the hourly wage has one always.
    const bool holiday =
        t.kind == TimeItemCodes::Hours || (t.kind == TimeItemCodes::Days && t.jc2.find_first_not_of(' ') != std::string::npos);
    if (holiday && f.funap != 0) codes.push_back(t.jc2);
    return codes;
}

std::string missingCodesMessage(const std::vector<std::string>& codes) {
    std::string list;
    for (const std::string& c : codes) list += (list.empty() ? "" : ", ") + c;
    return "Hiányzó jogcím: " + list + ";Vegye fel a Törzskezelés / Jogcimek definiálása menüpontban!";
}

}  // namespace quorvel
