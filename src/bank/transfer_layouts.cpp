// The transfer files' records, column by column, and the data that would break them.
#include "src/bank/transfer_layouts.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text.h"
#include "src/ui/dates.h"
#include "src/ui/texts.h"

namespace quorvel::bank {

bool hasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 32 || b == 127;
    });
}

namespace {

const std::string kMemo = "Munkabér átutalás";

std::string blanks(size_t n) { return std::string(n, ' '); }
std::string cut(std::string_view s, int n) { return xb::padr(s, n); }
// Characters from..from+n-1 (from 1) of the stored account, blanks where it is short.
std::string accountPart(const FileValues& f, size_t from, size_t n) {
    return cut(f.account, 26).substr(from - 1, n);
}
std::string account24(const FileValues& f) {
    return accountPart(f, 1, 8) + accountPart(f, 10, 8) + accountPart(f, 19, 8);
}
std::string tax8(const FileValues& f) { return cut(f.taxDigits, 8); }

// nulfel gives asterisks, or a minus sign inside the zeros, for what its width cannot hold.
bool fits(double x, int width) {
    const std::string s = nulfel(x, width);
    return s.find('*') == std::string::npos && s.find('-') == std::string::npos;
}

std::optional<std::string> amountFault(double osszeg, int width) {
    if (osszeg < 0) return "negatív összeg";
    if (!fits(osszeg, width)) return "az összeg nem fér el " + std::to_string(width) + " karakteren";
    return std::nullopt;
}
std::optional<std::string> textFault(std::string_view text, int width, const char* what) {
    if (hasControl(cut(text, width))) return std::string("vezérlőkarakter ") + what;
    return std::nullopt;
}

}  // namespace

// --- Group transfer ------------------------------------------------------------------------

std::string groupHeader(const FileValues& f) {
    std::string s = "01ATUTAL" + cut(f.eredeti, 1) + "A" + tax8(f) + cut(f.headerMark, 4) +
                    eeeehhnn(f.osszdat) + cut(f.isor, 4) + account24(f) + eeeehhnn(f.utdat) + "MUN" +
                    cut(f.company, 35) + kMemo;
    return cut(s, 173) + " ";
}

std::string groupItem(const FileValues& f, const ItemValues& i) {
    return "02" + nulfel(f.tsz, 6) + eeeehhnn(f.utdat) + nulfel(i.osszeg, 10) + cut(i.szamla, 24) +
           cut(i.torzsszam, 11) + blanks(13) + cut(i.nev, 35) + cut(i.address, 35) + cut(i.beneficiary, 35) +
           cut(kMemo, 70);
}

std::string groupTrailer(const FileValues& f) { return "03" + nulfel(f.tsz, 6) + nulfel(f.sum, 16); }

std::string groupFileName(const FileValues& f, std::string_view extension) {
    return f.taxDigits.substr(0, 8) + std::string(extension);
}

// --- OTP -----------------------------------------------------------------------------------

std::string otpHeader(const FileValues& f) {
    return "80201OISA" + tax8(f) + blanks(4) + eeeehhnn(f.osszdat) + cut(f.isor, 2) + blanks(10) + "00000000" +
           eeeehhnn(f.utdat) + "00000000" + blanks(26) + blanks(1) + blanks(23) + "MUN" + blanks(60);
}

std::string otpItem(const FileValues& f, const ItemValues& i) {
    return "88000" + nulfel(f.tsz, 7) + nulfel(i.osszeg, 14) + "000" + "HUF " + "00" + "000" + "0000" +
           cut(i.torzsszam, 11) + blanks(9) + cut(i.szamla, 24) + cut(i.nameAndAddress, 32) + blanks(8) + "0" + "00" +
           blanks(49);
}

std::string otpTrailer(const FileValues& f) {
    return "88888" + accountPart(f, 1, 8) + accountPart(f, 10, 8) + eeeehhnn(f.osszdat) + cut(f.isor, 2) +
           blanks(10) + "00000000" + blanks(24) + nulfel(f.tsz, 7) + nulfel(f.sum, 14) + "000" + blanks(81);
}

std::string otpFileName(const FileValues& f) {
    const std::string isor = cut(f.isor, 2);
    return "M" + f.taxDigits.substr(0, 7) + "." + nn(f.osszdat) + isor.substr(1, 1);
}

// --- State Treasury ------------------------------------------------------------------------

std::string makHeader(const FileValues& f) {
    return cut(f.kezdazon, 13) + eeeehhnn(f.osszdat) + cut(f.isor, 4) + account24(f) + eeeehhnn(f.utdat) + "MUN" +
           cut(f.company, 35) + cut(f.kozlemeny, 41) + blanks(11);
}

std::string makItem(const FileValues& f, const ItemValues& i) {
    return nulfel(f.tsz, 6) + blanks(8) + nulfel(i.osszeg, 10) + cut(i.szamla, 24) + cut(i.torzsszam, 11) +
           blanks(13) + cut(i.nev, 32) + cut(i.address, 32) + cut(i.beneficiary, 35) + blanks(15);
}

std::string makFileName(xb::Date utdat) { return "CSA" + hhnn(utdat) + "1.txt"; }

// --- BB ------------------------------------------------------------------------------------

std::string bbLine(const FileValues& f, const ItemValues& i) {
    return blanks(20) + "410" + account24(f) + cut(f.company, 36) + cut(i.szamla, 24) + cut(i.nev, 32) +
           eeeehhnn(f.utdat) + nulfel(i.osszeg, 12) + ".00" + "HUF" + kMemo + blanks(100) + "HU000    ";
}

// --- Checks --------------------------------------------------------------------------------

std::optional<std::string> headerFault(Layout layout, const FileValues& f) {
    if (layout == Layout::Group || layout == Layout::Otp) {
        const std::string d = f.taxDigits.substr(0, std::min<size_t>(8, f.taxDigits.size()));
        if (d.size() < 8 || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return "a cég adószáma nem 8 számjegyű";
    }
    const int nameWidth = layout == Layout::Bb ? 36 : 35;
    if (layout != Layout::Otp)
        if (textFault(f.company, nameWidth, "")) return "vezérlőkarakter a cég nevében";
    if (layout == Layout::Mak) {
        if (textFault(f.kezdazon, 13, "")) return "vezérlőkarakter a kezdeményező azonosítójában";
        if (textFault(f.kozlemeny, 41, "")) return "vezérlőkarakter a közleményben";
    }
    return std::nullopt;
}

std::optional<std::string> itemFault(Layout layout, const ItemValues& i) {
    switch (layout) {
        case Layout::Group:
            if (auto a = amountFault(i.osszeg, 10)) return a;
            if (auto t = textFault(i.nev, 35, "a névben")) return t;
            if (auto t = textFault(i.address, 35, "a címben")) return t;
            return textFault(i.beneficiary, 35, "a kedvezményezett nevében");
        case Layout::Otp:
            if (auto a = amountFault(i.osszeg, 14)) return a;
            return textFault(i.nameAndAddress, 32, "a névben vagy a címben");
        case Layout::Mak:
            if (auto a = amountFault(i.osszeg, 10)) return a;
            if (auto t = textFault(i.nev, 32, "a névben")) return t;
            if (auto t = textFault(i.address, 32, "a címben")) return t;
            return textFault(i.beneficiary, 35, "a kedvezményezett nevében");
        case Layout::Bb:
            if (auto a = amountFault(i.osszeg, 12)) return a;
            return textFault(i.nev, 32, "a névben");
    }
    return std::nullopt;
}

std::optional<std::string> totalsFault(Layout layout, const FileValues& f) {
    int countWidth = 0, sumWidth = 0;
    switch (layout) {
        case Layout::Group: countWidth = 6, sumWidth = 16; break;
        case Layout::Otp: countWidth = 7, sumWidth = 14; break;
        case Layout::Mak: countWidth = 6; break;
        case Layout::Bb: break;
    }
    if (countWidth && !fits(f.tsz, countWidth))
        return "a tételek száma nem fér el " + std::to_string(countWidth) + " karakteren";
    if (sumWidth && !fits(f.sum, sumWidth))
        return "a tételek összege nem fér el " + std::to_string(sumWidth) + " karakteren";
    return std::nullopt;
}

std::optional<std::string> accountFault(std::string_view bank) {
    const std::string a = cut(bank, 26);
    auto digits = [&](size_t from) {
        return std::all_of(a.begin() + long(from - 1), a.begin() + long(from + 7),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string where = " (Szervíz / Konstansok, Bank)";
    if (a == blanks(26)) return "A fájl nem készült el, a cég bankszámlaszáma üres!;Töltse ki a cég bankszámlaszámát" + where;
    const bool third = a.substr(17) == blanks(9) || (a[17] == '-' && digits(19));
    if (digits(1) && a[8] == '-' && digits(10) && third) return std::nullopt;
    return "A fájl nem készült el, a cég bankszámlaszáma hibás!;Javítsa ki: 12345678-12345678(-12345678)" + where;
}

std::optional<std::string> fileNameFault(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return "a fájlnév üres vagy nem fájlnév";
    if (name.find_first_of("\\/:") != std::string_view::npos) return "a fájlnévben útvonal van";
    if (hasControl(name)) return "vezérlőkarakter a fájlnévben";
    return std::nullopt;
}

std::string badDataMessage(std::string_view what) {
    return "A fájl nem készült el, hibás adat:;" + std::string(what);
}

}  // namespace quorvel::bank
