// The pandemic relief tests: the company's switch, the month and the insurance code decide.
#include "src/engine/relief.h"

#include <array>
#include <string_view>

#include "src/engine/engine.h"

namespace quorvel {

namespace {

// Codes are compared as everywhere in the engine: the field matches when it begins with them.
bool beginsWithAny(std::string_view code, const std::string_view* first, const std::string_view* last) {
    for (auto it = first; it != last; ++it)
        if (code.substr(0, it->size()) == *it) return true;
    return false;
}

constexpr std::array<std::string_view, 3> kEveryMonth = {"20", "15", "23"};
constexpr std::array<std::string_view, 14> kMarchApril = {"20", "15", "23", "30", "35", "37", "39",
                                                          "34", "21", "22", "26", "36", "38", "40"};

bool on(std::string_view korjar) { return !korjar.empty() && korjar[0] == 'I'; }

}  // namespace

bool reliefOfSocialTax(std::string_view korjar, int month, std::string_view amin_ny) {
    if (!on(korjar)) return false;
    if ((month == 3 || month == 4) && beginsWithAny(amin_ny, kMarchApril.begin(), kMarchApril.end()))
        return true;
    return beginsWithAny(amin_ny, kEveryMonth.begin(), kEveryMonth.end());
}

bool reliefOfTrainingContribution(std::string_view korjar, int month, std::string_view amin_ny) {
    if (!on(korjar)) return false;
    return month == 3 || beginsWithAny(amin_ny, kEveryMonth.begin(), kEveryMonth.end());
}

bool Kor_Ke_Jar_SZHA(std::string_view jar_korjar, int month, std::string_view jar_amin_ny) {
    return reliefOfSocialTax(jar_korjar, month, jar_amin_ny);
}

void Korona_Jarba(const CompanyParams& k, int month, std::string_view amin_ny, double SzocHozAdo,
                  double szhak27, double& Kor_szha, std::string& korjar) {
    if (!on(k.korjar)) return;
    if (reliefOfSocialTax(k.korjar, month, amin_ny)) Kor_szha = SzocHozAdo - szhak27;
    korjar = "I";
}

void Korona_Nyomkov(EngineRun& run) {
    if (Kor_Ke_SZHA(run)) run.r.wkor_szha = 0;
}

}  // namespace quorvel
