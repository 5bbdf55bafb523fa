// TOOLKIT SEAM: the boxes, centred lines and entry fields the company maintenance screens
// use, until the screen toolkit and the data-entry layer are on main; then the callers use
// theirs and this goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvel::seam {

int Uzenet(std::string_view cUzen, std::string_view cSzin = {});
bool IgenNem(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
             std::string_view l4, std::string_view cSzin);
bool IgenNem3(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
              std::string_view l4, std::string_view cSzin);
bool Kozepre(double y, std::string_view cS, std::string_view cSzin = {});

// One entry field at (row, col) over `value` (its length is the field's width), the read
// run over it alone. upper: letters typed are turned to upper case. valid: the field's
// VALID check (empty: none). Gives the key that ended the read (Esc: `value` as it was).
int olvas(double row, double col, std::string& value, bool upper,
          const std::function<bool(const std::string&)>& valid = {});

}  // namespace quorvel::seam
