// The date format setting and the text forms of dates.
#include "platform/text/dates.h"

#include <ctime>

namespace xb {
namespace {

// The format with its year run at its set length, and the same with four year digits;
// DTOC only walks one of them, so index keys pay no parsing.
struct DateFormat {
    std::string text = "yyyy.mm.dd";
    std::string four = "yyyy.mm.dd";
    char order[3] = {'y', 'm', 'd'};  // field order for CTOD
};

DateFormat& fmt() {
    static DateFormat f;
    return f;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isField(char c) { return c == 'y' || c == 'm' || c == 'd'; }

// Rewrites the year run(s) of a format to `len` letters.
std::string withYearLength(std::string_view f, size_t len) {
    std::string r;
    for (size_t i = 0; i < f.size();) {
        if (f[i] == 'y') {
            while (i < f.size() && f[i] == 'y') ++i;
            r.append(len, 'y');
        } else {
            r += f[i++];
        }
    }
    return r;
}

// Overwrites the last n characters of `out` with the last n digits of v.
void writeDigits(std::string& out, int v, size_t n) {
    for (size_t k = out.size(); n-- > 0; v /= 10) out[--k] = static_cast<char>('0' + v % 10);
}

}  // namespace

void setDateFormat(std::string_view format) {
    DateFormat f;
    f.text.clear();
    for (char c : format) f.text += isField(fold(c)) ? fold(c) : c;
    f.four = withYearLength(f.text, 4);
    int n = 0;
    for (size_t i = 0; i < f.text.size() && n < 3; ++i) {
        char c = f.text[i];
        if (!isField(c) || (i > 0 && f.text[i - 1] == c)) continue;
        bool seen = false;
        for (int k = 0; k < n; ++k) seen = seen || f.order[k] == c;
        if (!seen) f.order[n++] = c;
    }
    // A format that lacks a field keeps the remaining ones in year, month, day order.
    for (char c : {'y', 'm', 'd'}) {
        bool seen = false;
        for (int k = 0; k < n; ++k) seen = seen || f.order[k] == c;
        if (!seen && n < 3) f.order[n++] = c;
    }
    fmt() = std::move(f);
}

const std::string& dateFormat() { return fmt().text; }

void setCentury(bool on) {
    DateFormat& f = fmt();
    f.text = withYearLength(f.text, on ? 4 : 2);
}

bool century() { return fmt().text.find("yyyy") != std::string::npos; }

int expandTwoDigitYear(int yy) {
    int base = kTwoDigitYearBase % 100;
    return yy >= base ? kTwoDigitYearBase - base + yy : kTwoDigitYearBase - base + 100 + yy;
}

void dtoc(Date d, std::string& out) {
    const std::string& f = FourDigitYearScope::active() ? fmt().four : fmt().text;
    out.clear();
    int y = 0, m = 0, dd = 0;
    bool blank = d.empty();
    if (!blank) d.ymd(y, m, dd);
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        if (!isField(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t n = 0;
        while (i < f.size() && f[i] == c) ++i, ++n;
        out.append(n, ' ');
        if (!blank) writeDigits(out, c == 'y' ? y : (c == 'm' ? m : dd), n);
    }
}

std::string dtoc(Date d) {
    std::string s;
    dtoc(d, s);
    return s;
}

Date ctod(std::string_view s) {
    int val[3] = {0, 0, 0};
    int len[3] = {0, 0, 0};
    int groups = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= '0' && c <= '9') {
            if (groups == 3) return Date();
            int v = 0, n = 0;
            for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++n)
                if (n < 5) v = v * 10 + (s[i] - '0');
            val[groups] = v;
            len[groups++] = n;
            continue;
        }
        // Letters (and every byte above ASCII, the accented letters) make the text invalid.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) return Date();
        ++i;
    }
    if (groups != 3) return Date();
    int y = 0, m = 0, d = 0;
    for (int k = 0; k < 3; ++k) {
        switch (fmt().order[k]) {
            case 'y':
                if (len[k] > 4) return Date();
                y = len[k] <= 2 ? expandTwoDigitYear(val[k]) : val[k];
                break;
            case 'm':
                if (len[k] > 2) return Date();
                m = val[k];
                break;
            default:
                if (len[k] > 2) return Date();
                d = val[k];
        }
    }
    return Date::fromYmd(y, m, d);
}

std::string dtos(Date d) {
    int y = 0, m = 0, day = 0;
    d.ymd(y, m, day);
    if (d.empty() || y < 0 || y > 9999) return d.dtos();
    // Without the formatting machinery: DTOS builds index keys, once a record.
    char s[8];
    for (int i = 3; i >= 0; --i, y /= 10) s[i] = static_cast<char>('0' + y % 10);
    s[4] = static_cast<char>('0' + m / 10);
    s[5] = static_cast<char>('0' + m % 10);
    s[6] = static_cast<char>('0' + day / 10);
    s[7] = static_cast<char>('0' + day % 10);
    return std::string(s, 8);
}

Date stod(std::string_view s) {
    if (s.size() < 8) return Date();
    int v[8];
    for (size_t i = 0; i < 8; ++i) {
        if (s[i] < '0' || s[i] > '9') return Date();
        v[i] = s[i] - '0';
    }
    return Date::fromYmd(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5],
                         v[6] * 10 + v[7]);
}

std::string timeText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
    return buf;
}

}  // namespace xb
