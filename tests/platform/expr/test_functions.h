// Stand-ins for the standard functions the evaluator's tests call, registered only where
// the registry has no such function yet; the real ones take precedence once they exist.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/expr/functions.h"

namespace xbtest {

inline double roundHalfAway(double v, int dec) {
    double f = std::pow(10.0, dec);
    double r = std::round(std::fabs(v) * f * (1 + 1e-15)) / f;
    return v < 0 ? -r : r;
}

// Pads on the left to the width. A number that does not fit becomes asterisks instead of losing
// digits: 123 in width 2 gives two of them.
inline std::string strOf(const xb::Value& n, int width, int dec) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, dec, roundHalfAway(n.num(), dec));
    std::string s(buf);
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
    return s;
}

inline void useTestFunctions() {
    xb::FunctionRegistry& r = xb::functions();
    auto addIfMissing = [&](const char* name, xb::Function fn, int minArgs, int maxArgs) {
        const xb::FunctionRegistry::Entry* e = r.find(name);
        // The entry's own name is compared too, so one that find returns under another name does
        // not block the registration.
        if (!e || e->name != name) r.add(name, std::move(fn), minArgs, maxArgs);
    };
    addIfMissing("STR", [](xb::Args a) {
        const xb::Value& n = a[0];
        // Decimals come from the third argument; with a width alone they are 0, and with neither
        // the value's own are used.
        int dec = a.size() > 2 ? static_cast<int>(a[2].num()) : (a.size() > 1 ? 0 : n.decimals());
        // Without a width argument the value's own counts, else ten places plus point and
        // decimals: 2 decimals give 13.
        int width = a.size() > 1 ? static_cast<int>(a[1].num())
                    : n.width() > 0 ? n.width() : 10 + (dec > 0 ? dec + 1 : 0);
        return xb::Value(strOf(n, width, dec));
    }, 1, 3);
    addIfMissing("DTOS", [](xb::Args a) { return xb::Value(a[0].date().dtos()); }, 1, 1);
    addIfMissing("DTOC", [](xb::Args a) {
        xb::Date d = a[0].date();
        // An empty date keeps the ten-character layout, with blanks for the digits.
        if (d.empty()) return xb::Value("    .  .  ");
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year(), d.month(), d.day());
        return xb::Value(buf);
    }, 1, 1);
    addIfMissing("SUBSTR", [](xb::Args a) {
        const std::string& s = a[0].str();
        long start = static_cast<long>(a[1].num());
        // A start below 1 counts as 1, and one past the end gives an empty text.
        if (start < 1) start = 1;
        if (static_cast<size_t>(start) > s.size()) return xb::Value("");
        size_t len = a.size() > 2 ? static_cast<size_t>(std::max(0.0, a[2].num())) : std::string::npos;
        return xb::Value(s.substr(static_cast<size_t>(start - 1), len));
    }, 2, 3);
    addIfMissing("UPPER", [](xb::Args a) {
        std::string s = a[0].str();
        // Changes a to z and leaves other bytes alone.
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return xb::Value(s);
    }, 1, 1);
    addIfMissing("VAL", [](xb::Args a) {
        const std::string& s = a[0].str();
        return xb::Value(std::atof(s.c_str()));
    }, 1, 1);
    addIfMissing("ROUND", [](xb::Args a) {
        int dec = static_cast<int>(a[1].num());
        // Width 0 leaves the choice to STR, and negative decimals are shown as none.
        return xb::Value(roundHalfAway(a[0].num(), dec), 0, dec < 0 ? 0 : dec);
    }, 2, 2);
    addIfMissing("YEAR", [](xb::Args a) { return xb::Value(a[0].date().year()); }, 1, 1);
    addIfMissing("LTRIM", [](xb::Args a) {
        const std::string& s = a[0].str();
        size_t i = s.find_first_not_of(' ');
        return xb::Value(i == std::string::npos ? std::string() : s.substr(i));
    }, 1, 1);
}

}  // namespace xbtest
