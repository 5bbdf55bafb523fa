// The charge items of an EKHO income item (pay code "29E"): which of "40A", "40T", "40J" and
// "40I" it bears and their amounts. The item form appends what this returns; the rule itself
// touches no table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct EkhoInput {
    std::string_view jogcim;     // pay code of the item just written
    double osszeg = 0;           // its amount: the EKHO base
    std::string_view nyugdijas;  // dolgozo->nyugdijas, "N" not a pensioner
    std::string_view amin_ny;    // dolgozo->amin_ny
    std::string_view FEOR;       // dolgozo->FEOR
    int targyev = 0;             // kparam->targyev as a number
    int month = 0;               // VAL(who)
    double szochozado = 0;       // kparam->szochozado, a fraction
};

struct EkhoCharge {
    std::string jogcim;
    double osszeg = 0;  // base x rate, rounded to whole forints
};

// The charges in the order "40A", "40T", "40J", "40I"; none for a pay code other than "29E".
// The second split "40D" to "40G" is not generated.
std::vector<EkhoCharge> EKHO_SZAM(const EkhoInput& in);

}  // namespace quorvel
