// The EKHO charge rule.
#include "src/engine/ekho.h"

#include "src/engine/engine.h"

namespace quorvel {

// Derives an item's charges from one base, rounding each separately: for a non-pensioner without
// code "59", 100000 gives 9500 as "40A" and 5500 as "40T".
std::vector<EkhoCharge> EKHO_SZAM(const EkhoInput& in) {
    std::vector<EkhoCharge> out;
    if (!codeIs(in.jogcim, "29E")) return out;
    const double base = in.osszeg;
    // A blank value also counts as pensioner, which leaves "40J" as the only charge.
    const bool pensioner = !codeIs(in.nyugdijas, "N");
    const bool code59 = codeIs(in.amin_ny, "59");
    const bool feor3721 = codeIs(in.FEOR, "3721");
    const bool uptoAugust = in.targyev * 100 + in.month <= 202208;
    auto add = [&](const char* code, double rate) {
        out.push_back({code, round0(base * rate)});
    };
    if (!pensioner) add("40A", 0.095);
    if (!pensioner && !code59) add("40T", 0.055);
    if (pensioner) add("40J", 0.095);
    if (uptoAugust && !feor3721 && !code59 && !pensioner) add("40I", in.szochozado);
    return out;
}

}  // namespace quorvel
