// ROUND, INT, MOD, STR, STRZERO and VAL.
#include "platform/text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/text/text.h"

namespace xb {
namespace {

// Rounds, formats and parses numbers by their decimal reading rather than by their binary value.
// Formatting runs from str or strzero into appendStr, which rounds first and then writes the
// digits; val reads text through valNumber and attaches a width and decimals, which the
// one-argument str takes up again through defaultForm. Results pass through finiteNumber or are
// built so that no negative zero, infinity or NaN gets out. No state is kept between calls.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 1e22 is the largest power of ten a double holds exactly, so the table ends there and places is
// clamped to it before indexing.
constexpr int kMaxPlaces = 22;
constexpr int kSignificant = 15;  // digits a double holds for certain
// The buffer in appendStr is sized from this: 309 whole digits, a sign, a point and 250 decimals
// take 561 of its 580 bytes.
constexpr int kMaxDecimals = 250;

}  // namespace

// The test x != 0 is false for -0 too, so the literal 0.0 replaces it.
double finiteNumber(double x) { return std::isfinite(x) && x != 0 ? x : 0.0; }

double round(double x, int places) {
    if (!std::isfinite(x) || x == 0) return 0.0;
    if (places > kMaxPlaces) places = kMaxPlaces;
    if (places < -kMaxPlaces) places = -kMaxPlaces;
    double ax = std::fabs(x);
    if (places >= 0 && ax < 1e15 && ax == std::floor(ax)) return x;
    if (places >= 0 && places <= 15) {
        // Away from a half the binary value rounds the same way as its decimal digits; the
        // 15-digit reading moves a scaled value below 1e9 by less than 1e-5.
        double scaled = ax * kPow10[places];
        if (scaled < 1e9) {
            double whole = std::floor(scaled);
            double frac = scaled - whole;
            if (std::fabs(frac - 0.5) > 1e-5) {
                double n = frac > 0.5 ? whole + 1 : whole;
                if (n == 0) return 0.0;
                double r = n / kPow10[places];
                return x < 0 ? -r : r;
            }
        }
    }
    // The number's first 15 significant digits, correctly rounded: "d.dddddddddddddde+XX".
    // Rounding those (not the binary value) is what makes 2.675 and 1.005 round up.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific,
                             kSignificant - 1);
    int digits[kSignificant];
    digits[0] = buf[0] - '0';
    for (int i = 1; i < kSignificant; ++i) digits[i] = buf[i + 1] - '0';
    int exp = 0;
    // from_chars takes a minus but no plus, so a '+' before the exponent is stepped over.
    std::from_chars(buf + kSignificant + 2 + (buf[kSignificant + 2] == '+'), res.ptr, exp);
    // For 2.675 at 2 places keep is 0 + 2 + 1 = 3: n becomes 267, the next digit 5 lifts it to
    // 268, and the result is 2.68.
    int keep = exp + places + 1;  // digits at or above the rounding position
    if (keep >= kSignificant) return x;
    // Below 0 the number is under a tenth of the rounding unit. A keep of 0 goes on, because the
    // first digit alone may round up: 66 at -2 places gives 100.
    if (keep < 0) return 0.0;
    int64_t n = 0;
    for (int i = 0; i < keep; ++i) n = n * 10 + digits[i];
    if (digits[keep] >= 5) ++n;
    if (n == 0) return 0.0;
    double r = places >= 0 ? static_cast<double>(n) / kPow10[places]
                           : static_cast<double>(n) * kPow10[-places];
    return x < 0 ? -r : r;
}

double intPart(double x) { return finiteNumber(std::trunc(finiteNumber(x))); }

double mod(double a, double b) {
    a = finiteNumber(a);
    b = finiteNumber(b);
    if (b == 0) return 0.0;
    double r = std::fmod(a, b);
    // fmod takes the sign of the dividend; adding b once moves the remainder to the divisor's
    // side, so mod(-1, 3) goes from -1 to 2.
    if (r != 0 && ((r < 0) != (b < 0))) r += b;
    return finiteNumber(r);
}

void appendStr(std::string& out, double x, int width, int dec) {
    if (width < 1) width = 10;
    checkTextLength(static_cast<size_t>(width), "STR");
    if (dec < 0) dec = 0;
    if (dec > kMaxDecimals) dec = kMaxDecimals;
    double r = round(finiteNumber(x), dec);
    char buf[330 + kMaxDecimals];
    std::to_chars_result res{buf, std::errc()};
    // Above 15 decimals the 1e300 only serves to force the to_chars branch.
    double scaled = dec <= 15 ? std::fabs(r) * kPow10[dec] : 1e300;
    if (scaled < 1e14) {
        // r is the double nearest to n / 10^dec: its digits are those of n.
        uint64_t n = static_cast<uint64_t>(std::llround(scaled));
        char digits[24];
        int len = 0;
        // Runs until there are at least dec + 1 digits, so a zero stands before the point: 0.05
        // with 2 decimals collects 5, 0, 0 and is written backwards as "0.05".
        do {
            digits[len++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 || len <= dec);
        char* o = buf;
        if (r < 0) *o++ = '-';
        for (int i = len - 1; i >= 0; --i) {
            *o++ = digits[i];
            if (i == dec && dec > 0) *o++ = '.';
        }
        res.ptr = o;
    } else {
        res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, dec);
    }
    const char* s = buf;
    size_t n = static_cast<size_t>(res.ptr - buf);
    size_t w = static_cast<size_t>(width);
    if (res.ec != std::errc() || n > w) {
        // A lone zero before the point may go: ".50", "-.5".
        bool neg = buf[0] == '-';
        size_t z = neg ? 1 : 0;
        // Dropping the zero saves one character only: "-0.50" fits width 4 as "-.50", but in width
        // 3 it becomes asterisks.
        if (res.ec == std::errc() && n - 1 == w && dec > 0 && buf[z] == '0' && buf[z + 1] == '.') {
            out.append(w - (n - 1), ' ');
            if (neg) out += '-';
            out.append(buf + z + 1, n - z - 1);
        } else {
            out.append(w, '*');
        }
        return;
    }
    out.append(w - n, ' ');
    out.append(s, n);
}

std::string str(double x, int width, int dec) {
    std::string s;
    appendStr(s, x, width, dec);
    return s;
}

void defaultForm(const Value& n, int& width, int& dec) {
    width = n.width();
    dec = n.decimals();
    // With 2 decimals this is 10 + 3 = 13 characters.
    if (width == 0) width = 10 + (dec > 0 ? dec + 1 : 0);
}

std::string str(const Value& n) {
    int w, d;
    defaultForm(n, w, d);
    return str(n.num("STR"), w, d);
}

std::string strzero(double x, int width, int dec) {
    std::string s = str(x, width, dec);
    size_t i = 0;
    for (; i < s.size() && s[i] == ' '; ++i) s[i] = '0';
    // In width 5, "   -5" has become "000-5" by now; swapping the sign to the front gives "-0005".
    if (i < s.size() && s[i] == '-' && i > 0) {
        s[i] = '0';
        s[0] = '-';
    }
    return s;
}

double valNumber(std::string_view s, int* decimals) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    // The number starts after the sign, since from_chars refuses a leading plus.
    size_t start = i, digits = 0, dec = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++dec;
    }
    // Set before the early returns, so the caller has the count even when the result is 0.
    if (decimals) *decimals = static_cast<int>(dec);
    if (digits + dec == 0) return 0.0;
    double v = 0;
    auto res = std::from_chars(s.data() + start, s.data() + i, v);
    if (res.ec != std::errc()) return 0.0;  // beyond the range of a double
    return finiteNumber(neg ? -v : v);
}

Value val(std::string_view text) {
    int dec = 0;
    double v = valNumber(text, &dec);
    int width = static_cast<int>(text.size() > 255 ? 255 : text.size());
    return Value(v, width, dec);
}

}  // namespace xb
