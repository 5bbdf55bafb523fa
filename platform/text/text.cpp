// The text functions.
#include "platform/text/text.h"

#include "platform/text/cp852.h"
#include "platform/value/error.h"

namespace xb {

// Clips, searches, trims, pads and rebuilds byte strings. The view functions do the position
// arithmetic and return a window into the caller's storage, so that storage must outlive the
// result; their string counterparts copy the window. Padding, blanks, repetition and replacement
// build new text and pass its length to checkTextLength. Case conversion and character classes are
// left to cp852.
std::string_view substrView(std::string_view s, int start, int count) {
    long long len = static_cast<long long>(s.size());
    long long from = start;
    // Negative starts count back from the end and stop at the first character: with length 5, -2
    // gives offset 3 and -9 gives 0. A start of 0 falls through both branches and so acts like 1.
    if (from < 0) from = len + from < 0 ? 0 : len + from;
    else if (from > 0) --from;
    if (from >= len) return {};
    // kToEnd is itself negative, so it has to be recognised before the n <= 0 test turns negative
    // counts into an empty result.
    long long n = count == kToEnd ? len - from : count;
    if (n <= 0) return {};
    if (n > len - from) n = len - from;
    return s.substr(static_cast<size_t>(from), static_cast<size_t>(n));
}

std::string substr(std::string_view s, int start, int count) {
    return std::string(substrView(s, start, count));
}

std::string_view leftView(std::string_view s, int n) {
    if (n <= 0) return {};
    return s.substr(0, static_cast<size_t>(n));
}

std::string_view rightView(std::string_view s, int n) {
    if (n <= 0) return {};
    size_t k = static_cast<size_t>(n);
    // Without the size test, s.size() - k would wrap around for a k longer than the text.
    return k >= s.size() ? s : s.substr(s.size() - k);
}

std::string left(std::string_view s, int n) { return std::string(leftView(s, n)); }
std::string right(std::string_view s, int n) { return std::string(rightView(s, n)); }

int at(std::string_view needle, std::string_view haystack) {
    if (needle.empty()) return 0;
    size_t p = haystack.find(needle);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int rat(std::string_view needle, std::string_view haystack) {
    if (needle.empty()) return 0;
    size_t p = haystack.rfind(needle);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string_view rtrimView(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

std::string_view ltrimView(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

std::string_view alltrimView(std::string_view s) { return ltrimView(rtrimView(s)); }

std::string trim(std::string_view s) { return std::string(rtrimView(s)); }
std::string rtrim(std::string_view s) { return std::string(rtrimView(s)); }
std::string ltrim(std::string_view s) { return std::string(ltrimView(s)); }
std::string alltrim(std::string_view s) { return std::string(alltrimView(s)); }

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view l = text.substr(i, j - i);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        out.push_back(l);
        // Steps over the LF. After a last line without one, i passes the end and stops the loop; a
        // closing LF adds no empty line, so "a\r\n\nb\n" gives "a", "" and "b".
        i = j + 1;
    }
    return out;
}

namespace {
std::string pad(std::string_view s, int n, char fill, int where /* 0 right, 1 left, 2 centre */,
                const char* routine) {
    if (n <= 0) return {};
    size_t w = static_cast<size_t>(n);
    checkTextLength(w, routine);
    if (s.size() >= w) return std::string(s.substr(0, w));
    size_t extra = w - s.size();
    // Centring "abc" in 8 leaves extra = 5: two fill characters go before and three after.
    size_t before = where == 0 ? 0 : (where == 1 ? extra : extra / 2);
    std::string r;
    r.reserve(w);
    r.append(before, fill);
    r.append(s);
    r.append(extra - before, fill);
    return r;
}
}  // namespace

std::string padr(std::string_view s, int n, char fill) { return pad(s, n, fill, 0, "PADR"); }
std::string padl(std::string_view s, int n, char fill) { return pad(s, n, fill, 1, "PADL"); }
std::string padc(std::string_view s, int n, char fill) { return pad(s, n, fill, 2, "PADC"); }

std::string space(int n) {
    if (n <= 0) return {};
    checkTextLength(static_cast<size_t>(n), "SPACE");
    return std::string(static_cast<size_t>(n), ' ');
}

std::string replicate(std::string_view s, int n) {
    if (n <= 0 || s.empty()) return {};
    size_t total = s.size() * static_cast<size_t>(n);
    // The product can wrap in size_t; dividing it back exposes that, and checkTextLength is then
    // given a length just over the limit.
    if (total / s.size() != static_cast<size_t>(n)) total = kMaxTextLength + 1;
    checkTextLength(total, "REPLICATE");
    std::string r;
    r.reserve(total);
    for (int i = 0; i < n; ++i) r.append(s);
    return r;
}

std::string strtran(std::string_view s, std::string_view search, std::string_view repl, int start,
                    int count) {
    if (search.empty() || count == 0) return std::string(s);
    if (start < 1) start = 1;
    std::string r;
    r.reserve(s.size());
    size_t pos = 0;
    int seen = 0, done = 0;
    while (true) {
        size_t p = s.find(search, pos);
        if (p == std::string_view::npos || (count > 0 && done >= count)) break;
        // seen counts every match, done only the replaced ones: for "aXbXc" with start 2 and count
        // 1, the first X is copied and the second replaced.
        ++seen;
        r.append(s.substr(pos, p - pos));
        if (seen >= start) {
            r.append(repl);
            ++done;
        } else {
            r.append(search);
        }
        // The search goes on behind the match in s, so matches never overlap and replacement text
        // is not searched again.
        pos = p + search.size();
        checkTextLength(r.size(), "STRTRAN");
    }
    checkTextLength(r.size() + (s.size() - pos), "STRTRAN");
    r.append(s.substr(pos));
    return r;
}

std::string upper(std::string_view s) { return cp852::upper(s); }
std::string lower(std::string_view s) { return cp852::lower(s); }

// The remainder of a negative n is zero or negative in C++, hence the second step: -1 becomes 255,
// 256 becomes 0.
std::string chr(int n) { return std::string(1, static_cast<char>(((n % 256) + 256) % 256)); }

int asc(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }

bool isDigit(std::string_view s) { return !s.empty() && cp852::isDigit(s[0]); }
bool isAlpha(std::string_view s) { return !s.empty() && cp852::isAlpha(s[0]); }
bool isUpper(std::string_view s) { return !s.empty() && cp852::isUpper(s[0]); }
bool isLower(std::string_view s) { return !s.empty() && cp852::isLower(s[0]); }

}  // namespace xb
