// Registration of the standard functions that evaluated text may call.
#include <cmath>
#include <limits>

#include "platform/expr/functions.h"
#include "platform/expr/builtins.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"

namespace xb {

[[noreturn]] void argumentError(const char* fn, size_t index, const char* wanted, const Value& got) {
    throw Error(std::string("Típushiba (") + fn + ", " + std::to_string(index + 1) +
                    ". paraméter): " + wanted + " érték kell, " + typeName(got.type()) +
                    " érték jött",
                fn);
}

bool hasArg(Args a, size_t i) { return i < a.size() && !a[i].isNil(); }

const Value& arg(Args a, size_t i, const char* fn) {
    if (i >= a.size()) throw Error(std::string("Hiányzó paraméter (") + fn + ", " +
                                       std::to_string(i + 1) + ". paraméter)",
                                   fn);
    return a[i];
}

const std::string& argStr(Args a, size_t i, const char* fn) {
    const Value& v = arg(a, i, fn);
    if (!v.isChar()) argumentError(fn, i, "karakteres", v);
    return v.strUnchecked();
}

double argNum(Args a, size_t i, const char* fn) {
    const Value& v = arg(a, i, fn);
    if (!v.isNum()) argumentError(fn, i, "numerikus", v);
    return v.numUnchecked();
}

int argInt(Args a, size_t i, const char* fn) {
    double d = std::trunc(argNum(a, i, fn));
    constexpr double kLimit = 1 << 30;
    if (!(d > -kLimit)) return -(1 << 30);  // also NaN
    if (d > kLimit) return 1 << 30;
    return static_cast<int>(d);
}

Date argDate(Args a, size_t i, const char* fn) {
    const Value& v = arg(a, i, fn);
    if (!v.isDate()) argumentError(fn, i, "dátum", v);
    return v.date();
}

bool argLogic(Args a, size_t i, const char* fn) {
    const Value& v = arg(a, i, fn);
    if (!v.isLogic()) argumentError(fn, i, "logikai", v);
    return v.logic();
}

Value StandardDtos::operator()(Args a) const { return Value(dtos(argDate(a, 0, "DTOS"))); }

namespace {

Value num(double x) { return Value(finiteNumber(x)); }
Value num(int x) { return Value(x); }

// The text a PAD function pads: a number without its leading blanks, a date by DTOC.
std::string padSource(Args a, const char* fn) {
    const Value& v = arg(a, 0, fn);
    switch (v.type()) {
        case Type::Char: return v.strUnchecked();
        case Type::Num: return std::string(ltrimView(str(v)));
        case Type::Date: return dtoc(v.date());
        case Type::Nil: return {};
        default: argumentError(fn, 0, "karakteres", v);
    }
}

char padFill(Args a, const char* fn) {
    if (!hasArg(a, 2)) return ' ';
    const std::string& f = argStr(a, 2, fn);
    return f.empty() ? ' ' : f[0];
}

// MAX/MIN: two numbers, two dates or two logicals; the chosen argument as it came.
Value pick(Args a, const char* fn, bool larger) {
    const Value& x = arg(a, 0, fn);
    const Value& y = arg(a, 1, fn);
    if (!(x.isNum() || x.isDate() || x.isLogic())) argumentError(fn, 0, "numerikus", x);
    if (y.type() != x.type()) argumentError(fn, 1, typeName(x.type()), y);
    double p = x.numUnchecked(), q = y.numUnchecked();
    if (x.isDate()) p = x.date().julian(), q = y.date().julian();
    if (x.isLogic()) p = x.logic(), q = y.logic();
    return (larger ? q > p : q < p) ? y : x;
}

// TRANSFORM parses a picture once per distinct text: the same few pictures come again and
// again while a list prints.
const Picture& cachedPicture(const std::string& text) {
    static thread_local Picture slots[8];
    static thread_local unsigned next = 0;
    for (const Picture& p : slots)
        if (p.text() == text) return p;
    Picture& p = slots[next++ % 8];
    p = Picture(text);
    return p;
}

}  // namespace

void registerStandardFunctions(FunctionRegistry& r) {
    // Text.
    r.add("LEN", [](Args a) -> Value {
        const Value& v = arg(a, 0, "LEN");
        if (v.isChar()) return num(static_cast<double>(v.strUnchecked().size()));
        if (v.isArray()) return num(static_cast<double>(v.arr().size()));
        argumentError("LEN", 0, "karakteres vagy tömb", v);
    }, 1, 1);
    r.add("SUBSTR", [](Args a) {
        const std::string& s = argStr(a, 0, "SUBSTR");
        int start = argInt(a, 1, "SUBSTR");
        int count = hasArg(a, 2) ? argInt(a, 2, "SUBSTR") : kToEnd;
        return Value(substrView(s, start, count));
    }, 2, 3);
    r.add("LEFT", [](Args a) {
        return Value(leftView(argStr(a, 0, "LEFT"), argInt(a, 1, "LEFT")));
    }, 2, 2);
    r.add("RIGHT", [](Args a) {
        return Value(rightView(argStr(a, 0, "RIGHT"), argInt(a, 1, "RIGHT")));
    }, 2, 2);
    r.add("AT", [](Args a) {
        return num(at(argStr(a, 0, "AT"), argStr(a, 1, "AT")));
    }, 2, 2);
    r.add("RAT", [](Args a) {
        return num(rat(argStr(a, 0, "RAT"), argStr(a, 1, "RAT")));
    }, 2, 2);
    r.add("TRIM", [](Args a) { return Value(rtrimView(argStr(a, 0, "TRIM"))); }, 1, 1);
    r.add("RTRIM", [](Args a) { return Value(rtrimView(argStr(a, 0, "RTRIM"))); }, 1, 1);
    r.add("LTRIM", [](Args a) { return Value(ltrimView(argStr(a, 0, "LTRIM"))); }, 1, 1);
    r.add("ALLTRIM", [](Args a) { return Value(alltrimView(argStr(a, 0, "ALLTRIM"))); }, 1, 1);
    r.add("PADR", [](Args a) {
        return Value(padr(padSource(a, "PADR"), argInt(a, 1, "PADR"), padFill(a, "PADR")));
    }, 2, 3);
    r.add("PADL", [](Args a) {
        return Value(padl(padSource(a, "PADL"), argInt(a, 1, "PADL"), padFill(a, "PADL")));
    }, 2, 3);
    r.add("PADC", [](Args a) {
        return Value(padc(padSource(a, "PADC"), argInt(a, 1, "PADC"), padFill(a, "PADC")));
    }, 2, 3);
    r.add("SPACE", [](Args a) { return Value(space(argInt(a, 0, "SPACE"))); }, 1, 1);
    r.add("REPLICATE", [](Args a) {
        return Value(replicate(argStr(a, 0, "REPLICATE"), argInt(a, 1, "REPLICATE")));
    }, 2, 2);
    r.add("STRTRAN", [](Args a) {
        const char* fn = "STRTRAN";
        std::string_view repl = hasArg(a, 2) ? std::string_view(argStr(a, 2, fn)) : std::string_view();
        int start = hasArg(a, 3) ? argInt(a, 3, fn) : 1;
        int count = hasArg(a, 4) ? argInt(a, 4, fn) : -1;
        return Value(strtran(argStr(a, 0, fn), argStr(a, 1, fn), repl, start, count));
    }, 2, 5);
    r.add("UPPER", [](Args a) { return Value(upper(argStr(a, 0, "UPPER"))); }, 1, 1);
    r.add("LOWER", [](Args a) { return Value(lower(argStr(a, 0, "LOWER"))); }, 1, 1);
    r.add("CHR", [](Args a) { return Value(chr(argInt(a, 0, "CHR"))); }, 1, 1);
    r.add("ASC", [](Args a) { return num(asc(argStr(a, 0, "ASC"))); }, 1, 1);
    r.add("ISDIGIT", [](Args a) { return Value(isDigit(argStr(a, 0, "ISDIGIT"))); }, 1, 1);
    r.add("ISALPHA", [](Args a) { return Value(isAlpha(argStr(a, 0, "ISALPHA"))); }, 1, 1);
    r.add("ISUPPER", [](Args a) { return Value(isUpper(argStr(a, 0, "ISUPPER"))); }, 1, 1);
    r.add("ISLOWER", [](Args a) { return Value(isLower(argStr(a, 0, "ISLOWER"))); }, 1, 1);

    // Numbers.
    r.add("STR", [](Args a) {
        const Value& n = arg(a, 0, "STR");
        if (!n.isNum()) argumentError("STR", 0, "numerikus", n);
        if (!hasArg(a, 1)) return Value(str(n));
        int dec = hasArg(a, 2) ? argInt(a, 2, "STR") : 0;
        return Value(str(n.numUnchecked(), argInt(a, 1, "STR"), dec));
    }, 1, 3);
    r.add("STRZERO", [](Args a) {
        const Value& n = arg(a, 0, "STRZERO");
        if (!n.isNum()) argumentError("STRZERO", 0, "numerikus", n);
        int w, d;
        defaultForm(n, w, d);
        if (hasArg(a, 1)) {
            w = argInt(a, 1, "STRZERO");
            d = hasArg(a, 2) ? argInt(a, 2, "STRZERO") : 0;
        }
        return Value(strzero(n.numUnchecked(), w, d));
    }, 1, 3);
    r.add("VAL", [](Args a) { return val(argStr(a, 0, "VAL")); }, 1, 1);
    r.add("INT", [](Args a) {
        const Value& n = arg(a, 0, "INT");
        if (!n.isNum()) argumentError("INT", 0, "numerikus", n);
        int w = n.width();
        if (w > 0 && n.decimals() > 0) w = std::max(1, w - n.decimals() - 1);
        return Value(intPart(n.numUnchecked()), w, 0);
    }, 1, 1);
    r.add("ROUND", [](Args a) {
        int places = argInt(a, 1, "ROUND");
        return Value(round(argNum(a, 0, "ROUND"), places), 0, places > 0 ? places : 0);
    }, 2, 2);
    r.add("ABS", [](Args a) {
        const Value& n = arg(a, 0, "ABS");
        if (!n.isNum()) argumentError("ABS", 0, "numerikus", n);
        return Value(finiteNumber(std::fabs(n.numUnchecked())), n.width(), n.decimals());
    }, 1, 1);
    r.add("MAX", [](Args a) { return pick(a, "MAX", true); }, 2, 2);
    r.add("MIN", [](Args a) { return pick(a, "MIN", false); }, 2, 2);
    r.add("MOD", [](Args a) { return num(mod(argNum(a, 0, "MOD"), argNum(a, 1, "MOD"))); }, 2, 2);

    // Any type.
    r.add("EMPTY", [](Args a) { return Value(arg(a, 0, "EMPTY").emptyValue()); }, 1, 1);
    r.add("VALTYPE", [](Args a) {
        char c = arg(a, 0, "VALTYPE").typeLetter();
        return Value(std::string_view(&c, 1));
    }, 1, 1);
    r.add("IIF", [](Args a) {
        bool c = argLogic(a, 0, "IIF");
        if (c) return arg(a, 1, "IIF");
        return a.size() > 2 ? a[2] : Value();
    }, 2, 3);
    r.add("TRANSFORM", [](Args a) {
        const std::string& pic = argStr(a, 1, "TRANSFORM");
        std::string out;
        cachedPicture(pic).format(arg(a, 0, "TRANSFORM"), out);
        return Value(std::move(out));
    }, 2, 2);

    // Dates.
    r.add("DATE", [](Args) { return Value(Date::today()); }, 0, 0);
    r.add("TIME", [](Args) { return Value(timeText()); }, 0, 0);
    r.add("YEAR", [](Args a) { return num(argDate(a, 0, "YEAR").year()); }, 1, 1);
    r.add("MONTH", [](Args a) { return num(argDate(a, 0, "MONTH").month()); }, 1, 1);
    r.add("DAY", [](Args a) { return num(argDate(a, 0, "DAY").day()); }, 1, 1);
    r.add("DOW", [](Args a) {
        Date d = argDate(a, 0, "DOW");
        return num(d.empty() ? 0 : d.dow() + 1);
    }, 1, 1);
    r.add("DTOC", [](Args a) {
        std::string s;
        dtoc(argDate(a, 0, "DTOC"), s);
        return Value(std::move(s));
    }, 1, 1);
    r.add("CTOD", [](Args a) { return Value(ctod(argStr(a, 0, "CTOD"))); }, 1, 1);
    r.add("DTOS", StandardDtos{}, 1, 1);
    r.add("STOD", [](Args a) {
        return Value(hasArg(a, 0) ? xb::stod(argStr(a, 0, "STOD")) : Date());
    }, 0, 1);
}

}  // namespace xb
