// The operators on values.
#include "platform/value/ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xb {
namespace {

// Computes and compares Values by their run-time type and throws an Error naming the operator when
// the types do not fit. The three-argument operators write into out, which may be one of the
// operands, so text results are built in an order that reads an operand before overwriting it; the
// forms returning a Value wrap them. Equality and ordering of texts meet in compareText, which
// reads g_exact, the setting shared by the whole process.
bool g_exact = false;

// The calendar's ends: date arithmetic that leaves them is an error rather than a wrapped
// or undefined day number.
const int32_t kFirstDay = Date::fromYmd(1, 1, 1).julian();
const int32_t kLastDay = Date::fromYmd(9999, 12, 31).julian();

// The operator text also becomes the error's routine. Being noreturn lets compare end its switch
// here without a return value.
[[noreturn]] void mismatch(const char* op, const Value& a, const Value& b) {
    throw Error(std::string("Típushiba: ") + typeName(a.type()) + " " + op + " " +
                    typeName(b.type()),
                op);
}

[[noreturn]] void mismatch(const char* op, const Value& a) {
    throw Error(std::string("Típushiba: ") + op + " " + typeName(a.type()), op);
}

int clampDecimals(int d) { return d > 15 ? 15 : d; }

// What every numeric result passes through: infinity and not-a-number become 0, -0 is 0.
double finiteOrZero(double d) { return !std::isfinite(d) || d == 0 ? 0.0 : d; }

// Days to add, as xBase takes them: the whole part of the number.
int64_t wholeDays(double n) {
    // Written as a negated range so that not-a-number is caught too. The limit is longer than the
    // whole calendar, so shiftDate rejects a clamped count for any non-empty date, and the cast
    // below stays in range.
    if (!(n > -1e9 && n < 1e9)) return n < 0 ? -1000000000 : 1000000000;
    return static_cast<int64_t>(n);
}

Date shiftDate(Date d, int64_t days, const char* op) {
    if (d.empty()) return d;
    // Summed in 64 bits so that the result cannot wrap before it is checked against the calendar's
    // ends.
    int64_t jd = static_cast<int64_t>(d.julian()) + days;
    if (jd < kFirstDay || jd > kLastDay)
        throw Error("A dátum kívül esik a naptáron (1. és 9999. év között)", op);
    return Date(static_cast<int32_t>(jd));
}

// Text comparison of xBase: the shorter length decides first; after an equal start a
// longer right text is greater, a longer left text counts as equal unless `whole`.
int compareText(const std::string& a, const std::string& b, bool whole) {
    // Operand order matters when whole is false: "abc" against "ab" gives 0, but "ab" against
    // "abc" gives -1. For the same reason any left text equals an empty right one.
    size_t la = a.size(), lb = b.size();
    // Only blanks by which one text is longer are dropped, so "ab  " equals "ab" while "abc" no
    // longer does. A caller that passes whole skips this, and there the extra blanks count.
    if (g_exact && !whole) {
        while (la > lb && a[la - 1] == ' ') --la;
        while (lb > la && b[lb - 1] == ' ') --lb;
        whole = true;
    }
    size_t n = std::min(la, lb);
    if (n > 0) {
        int c = std::memcmp(a.data(), b.data(), n);  // unsigned bytes: code page order
        if (c != 0) return c < 0 ? -1 : 1;
    }
    if (lb > la) return -1;
    if (la > lb && whole) return 1;
    return 0;
}

int order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool sameReference(const Value& a, const Value& b) {
    // Identity, not contents: two separate arrays with the same elements are unequal.
    if (a.isArray()) return &a.arr() == &b.arr();
    return a.blockRef().get() == b.blockRef().get();
}

bool equalImpl(const Value& a, const Value& b, bool whole, const char* op) {
    // Nil is settled before the type check, so testing a value of another type against Nil gives
    // false instead of an error.
    if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
    if (a.type() != b.type()) mismatch(op, a, b);
    switch (a.type()) {
        case Type::Char: return compareText(a.strUnchecked(), b.strUnchecked(), whole) == 0;
        case Type::Num:
        case Type::Date:
        case Type::Logic: return a.numUnchecked() == b.numUnchecked();
        case Type::Array:
        case Type::Block: return sameReference(a, b);
        case Type::Nil: break;
    }
    return true;
}

bool isWhole(const Value& v) {
    // Both conditions are needed: 5 carried with two decimals is not whole here, although its
    // value is.
    return v.decimals() == 0 && v.numUnchecked() == std::floor(v.numUnchecked());
}

}  // namespace

bool exactCompare() { return g_exact; }
void setExactCompare(bool on) { g_exact = on; }

bool equal(const Value& a, const Value& b) { return equalImpl(a, b, false, "="); }

bool exactEqual(const Value& a, const Value& b) { return equalImpl(a, b, true, "=="); }

// Ordering is stricter than equal: two Nils, arrays or blocks have the same type but still end in
// mismatch. op serves only to name the operator in the error.
int compare(const Value& a, const Value& b, const char* op) {
    if (a.type() != b.type()) mismatch(op, a, b);
    switch (a.type()) {
        case Type::Char: return compareText(a.strUnchecked(), b.strUnchecked(), false);
        case Type::Num:
        case Type::Date:
        case Type::Logic: return order(a.numUnchecked(), b.numUnchecked());
        default: mismatch(op, a, b);
    }
}

bool contains(const Value& a, const Value& b) {
    if (!a.isChar() || !b.isChar()) mismatch("$", a, b);
    const std::string& needle = a.strUnchecked();
    // An empty text is contained in every text, whereas at() reports 0 for an empty needle.
    if (needle.empty()) return true;
    return b.strUnchecked().find(needle) != std::string::npos;
}

void add(const Value& a, const Value& b, Value& out) {
    if (a.isNum() && b.isNum()) {
        int dec = std::max(a.decimals(), b.decimals());
        out.assignNum(finiteOrZero(a.numUnchecked() + b.numUnchecked()), 0, dec);
    } else if (a.isChar() && b.isChar()) {
        checkTextLength(a.strUnchecked().size() + b.strUnchecked().size(), "+");
        if (&out == &a) {
            out.strRef().append(b.strUnchecked());
        } else if (&out == &b) {
            // out holds the right operand here, so the result is joined aside before b is
            // overwritten.
            std::string joined = a.strUnchecked() + b.strUnchecked();
            out.assignStr(joined);
        } else {
            out.assignStr(a.strUnchecked());
            out.strRef().append(b.strUnchecked());
        }
    } else if (a.isDate() && b.isNum()) {
        out.assignDate(shiftDate(a.date(), wholeDays(b.numUnchecked()), "+"));
    } else if (a.isNum() && b.isDate()) {
        out.assignDate(shiftDate(b.date(), wholeDays(a.numUnchecked()), "+"));
    } else {
        mismatch("+", a, b);
    }
}

void subtract(const Value& a, const Value& b, Value& out) {
    if (a.isNum() && b.isNum()) {
        int dec = std::max(a.decimals(), b.decimals());
        out.assignNum(finiteOrZero(a.numUnchecked() - b.numUnchecked()), 0, dec);
    } else if (a.isChar() && b.isChar()) {
        // The left text's trailing blanks go to the end of the result.
        checkTextLength(a.strUnchecked().size() + b.strUnchecked().size(), "-");
        const std::string& l = a.strUnchecked();
        size_t core = l.find_last_not_of(' ');
        // For "ab  " minus "cd", core is 2 and blanks is 2, giving "abcd  ". An all-blank left
        // text has core 0, so b comes first and all the blanks follow.
        core = core == std::string::npos ? 0 : core + 1;
        size_t blanks = l.size() - core;
        // Editing in place works only while b is a different object: with a and b the same, resize
        // would cut the text still to be appended. l refers to the string being changed, so core
        // and blanks are taken beforehand.
        if (&out == &a && &a != &b) {
            std::string& s = out.strRef();
            s.resize(core);
            s.append(b.strUnchecked());
            s.append(blanks, ' ');
        } else {
            std::string joined;
            joined.reserve(l.size() + b.strUnchecked().size());
            joined.assign(l, 0, core);
            joined.append(b.strUnchecked());
            joined.append(blanks, ' ');
            out.assignStr(joined);
        }
    } else if (a.isDate() && b.isNum()) {
        out.assignDate(shiftDate(a.date(), -wholeDays(b.numUnchecked()), "-"));
    } else if (a.isDate() && b.isDate()) {
        // An empty date counts as day 0, so subtracting it yields the other date's full day
        // number.
        out.assignNum(static_cast<double>(a.date() - b.date()), 0, 0);
    } else {
        mismatch("-", a, b);
    }
}

void multiply(const Value& a, const Value& b, Value& out) {
    if (!a.isNum() || !b.isNum()) mismatch("*", a, b);
    // Decimals add up in a product: 2 and 3 give 5, while 10 and 10 are held at 15.
    int dec = clampDecimals(a.decimals() + b.decimals());
    out.assignNum(finiteOrZero(a.numUnchecked() * b.numUnchecked()), 0, dec);
}

void divide(const Value& a, const Value& b, Value& out) {
    if (!a.isNum() || !b.isNum()) mismatch("/", a, b);
    // A zero divisor gives 0 without decimals, not an error; modulo does the same.
    if (b.numUnchecked() == 0) {
        out.assignNum(0, 0, 0);
        return;
    }
    out.assignNum(finiteOrZero(a.numUnchecked() / b.numUnchecked()), 0, kComputedDecimals);
}

void modulo(const Value& a, const Value& b, Value& out) {
    if (!a.isNum() || !b.isNum()) mismatch("%", a, b);
    if (b.numUnchecked() == 0) {
        out.assignNum(0, 0, 0);
        return;
    }
    // Two whole operands keep a whole remainder without decimals. fmod takes the sign of the left
    // operand, so -7 and 3 give -1.
    int dec = isWhole(a) && isWhole(b) ? 0 : kComputedDecimals;
    out.assignNum(finiteOrZero(std::fmod(a.numUnchecked(), b.numUnchecked())), 0, dec);
}

void power(const Value& a, const Value& b, Value& out) {
    if (!a.isNum() || !b.isNum()) mismatch("**", a, b);
    // Undefined powers end as 0 through finiteOrZero, such as a negative base with a fractional
    // exponent, or 0 raised to -1.
    out.assignNum(finiteOrZero(std::pow(a.numUnchecked(), b.numUnchecked())), 0,
                  kComputedDecimals);
}

void negate(const Value& a, Value& out) {
    if (!a.isNum()) mismatch("-", a);
    // Unlike the two-operand operators, this passes on the operand's own width along with its
    // decimals.
    out.assignNum(finiteOrZero(-a.numUnchecked()), a.width(), a.decimals());
}

Value add(const Value& a, const Value& b) { Value r; add(a, b, r); return r; }
Value subtract(const Value& a, const Value& b) { Value r; subtract(a, b, r); return r; }
Value multiply(const Value& a, const Value& b) { Value r; multiply(a, b, r); return r; }
Value divide(const Value& a, const Value& b) { Value r; divide(a, b, r); return r; }
Value modulo(const Value& a, const Value& b) { Value r; modulo(a, b, r); return r; }
Value power(const Value& a, const Value& b) { Value r; power(a, b, r); return r; }
Value negate(const Value& a) { Value r; negate(a, r); return r; }

}  // namespace xb
