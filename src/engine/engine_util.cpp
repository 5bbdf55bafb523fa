// The engine run's own helpers: the run's view of the month and the employee, and the one
// rounding of amounts (half away from zero, with the nudge a binary product needs).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "src/engine/engine.h"

namespace quorvel {

EngineRun::EngineRun(JarEredmeny& result, EngineContext& context, EngineInputs& inputs,
                     NoticeSink& sink, RunKey runKey)
    : r(result), c(context), in(inputs), notices(sink), key(std::move(runKey)),
      d(inputs.dolgozo()), k(inputs.kparam()) {}

bool EngineRun::inMonth(const PayItem& it) const {
    int m = month();
    return m != 0 && static_cast<int>(val(it.honap)) == m;
}

bool EngineRun::otherOfMonth(const JarRecord& j) const {
    int m = month();
    return j.torzsszam == key.wtorzs && m != 0 && static_cast<int>(val(j.honap)) == m && j.kida != key.wkida;
}

double round0(double v) {
    if (!std::isfinite(v)) return 0;
    // A product such as 1030 x 0.15 lands a hair below the half in binary; the nudge keeps
    // the half the decimal figure means.
    double a = std::fabs(v);
    double r = std::floor(a + 0.5 + std::max(1e-9, a * 1e-13));
    return v < 0 && r != 0 ? -r : r;  // never a negative zero
}

double roundTo(double v, int decimals) {
    double f = std::pow(10.0, decimals);
    return round0(v * f) / f;
}

double div0(double a, double b) {
    if (b == 0) return 0;
    double q = a / b;
    return std::isfinite(q) ? q : 0;
}

double val(std::string_view s) {
    std::string t(s);
    const char* p = t.c_str();
    while (*p == ' ') ++p;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    return end == p ? 0 : v;
}

bool codeIs(std::string_view value, std::string_view code) {
    return value.substr(0, code.size()) == code;
}

char flag(std::string_view s) { return s.empty() ? ' ' : s[0]; }

std::string monthText(int month) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d", month);
    return buf;
}

std::string runYearMonth(const EngineRun& run) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", run.month());
    std::string y = run.k.targyev;
    return y + buf;
}

double periodDays(xb::Date tol, xb::Date ig) {
    if (tol.empty() || ig.empty()) return 0;
    return static_cast<double>(ig - tol) + 1;
}

bool memberClass(const EmployeeData& d) {
    const char a = flag(d.amin);
    return a == '6' || a == '7' || a == '8';
}

bool healthServiceCode(std::string_view amin_ny) {
    return codeIs(amin_ny, "15") || codeIs(amin_ny, "16") || codeIs(amin_ny, "17");
}

}  // namespace quorvel
