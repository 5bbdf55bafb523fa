// The EKHO charge rule.
#include "src/payroll/engine/ekho.h"

#include "platform/text/numbers.h"

namespace quorvel {

namespace {

// The system's non-exact text equality: the value begins with the literal.
bool startsWith(std::string_view value, std::string_view literal) {
    // A value shorter than the literal never matches, while "29E1" matches "29E".
    return value.substr(0, literal.size()) == literal;
}

}  // namespace

std::vector<EkhoCharge> EKHO_SZAM(const EkhoInput& in) {
    std::vector<EkhoCharge> out;
    if (!startsWith(in.jogcim, "29E")) return out;
    const double base = in.osszeg;
    // Whatever does not begin with "N" counts as a pensioner, an empty field included.
    const bool pensioner = !startsWith(in.nyugdijas, "N");
    const bool code59 = startsWith(in.amin_ny, "59");
    const bool feor3721 = startsWith(in.FEOR, "3721");
    // Year and month join into one number: August 2022 gives 202208 and passes, January 2023 gives
    // 202301 and does not.
    const bool uptoAugust = in.targyev * 100 + in.month <= 202208;
    auto add = [&](const char* code, double rate) {
        // Each charge is rounded by itself from the full base.
        out.push_back({code, xb::finiteNumber(xb::round(base * rate, 0))});
    };
    if (!pensioner) add("40A", 0.095);
    if (!pensioner && !code59) add("40T", 0.055);
    if (pensioner) add("40J", 0.095);
    if (uptoAugust && !feor3721 && !code59 && !pensioner) add("40I", in.szochozado);
    return out;
}

}  // namespace quorvel
