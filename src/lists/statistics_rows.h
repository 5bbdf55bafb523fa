// What both statistics say of the pay codes whose items reach no statistical row.
#pragma once

#include "src/ui/left_out_codes.h"

namespace quorvel {

inline constexpr LeftOutCodesText kWithoutStatisticsRow{
    .intro = "Statisztikai sor nélküli jogcímek (Törzskezelés / Jogcimek definiálása)",
    .head = "tételeik kimaradtak: ",
    .listTitle = "Statisztikai sor nélküli jogcímek:"};

}  // namespace quorvel
