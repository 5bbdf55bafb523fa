// The system's text helpers: zero-filled number text, family and given name, the company's
// tax number as bare digits, the digits-only check of a typed code and the check digit of a
// personal identification number.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// szam as a whole number right-aligned in hossz characters, every blank turned into "0":
// nulfel(5, 2) "05", nulfel(-5, 3) "0-5", nulfel(123, 2) "**".
std::string nulfel(double szam, int hossz);
// The family name: everything before the first blank ("" when there is none).
std::string vezetek(std::string_view pnev);
// The 20 characters after the first blank (the first 20 of the name when there is none);
// the trailing blanks of a padded name stay.
std::string kereszt(std::string_view pnev);
// The tax number without its hyphens, at most 11 characters, from the first 13 of
// `cegadoszam`; blanks and letters stay.
std::string cadosz(std::string_view cegadoszam);
// The same from the shared variable cegadoszam; one that holds no text is an xb::Error.
std::string cadosz();

// True when every character of mezo, trailing blanks left out, is a digit; otherwise the
// message box " Numerikus adatot kérek ! " in FEHER and false.
bool numdat(std::string_view mezo);
// Always true; writes "Hibás személyi szám!" at row 24, column 40 when the eleventh digit
// of wszemszam is not the weighted sum of the first ten modulo 11 (a remainder of 10 never
// matches).
bool szemszam(std::string_view wszemszam);
// The same on the work variable wszemszam of the employee screen.
bool szemszam();

}  // namespace quorvel
