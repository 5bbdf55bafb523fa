// TOOLKIT SEAM: the boxes and centred lines the company maintenance screens use, until the
// screen toolkit is on main; then the callers use its own and this goes.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::seam {

int Uzenet(std::string_view cUzen, std::string_view cSzin = {});
bool IgenNem(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
             std::string_view l4, std::string_view cSzin);
bool IgenNem3(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
              std::string_view l4, std::string_view cSzin);
bool Kozepre(double y, std::string_view cS, std::string_view cSzin = {});

}  // namespace quorvel::seam
