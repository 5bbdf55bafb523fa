// The employer certificates, annual data sheets, wage cards, employee lists and forms and the
// insurance-period certificate as the menus call them.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The certificate of the contributions deducted.
void nyugli();
// The employer's certificate on leaving.
void muvisz();
// The income certificate.
void jovig();
// The annual data sheet.
void adlap();
// The wage card.
void beka();
// The company card.
void ceka();
// The employee master list.
void doltoli();
// The employee master sheets.
void doltola();
// The leave list or card.
void szabli();
// The certificate of taking into the register.
void donyil();
// The certificate of the insured person's notification.
void dobe();
// The unified labour register data sheets; no menu item calls it.
void EMUNYI();
// The certificate of the father's working-time allowance.
void apa_ig();
// The advance-tax declaration on the family allowance.
void csk_nyilat();
// The advance-tax declaration on the tax credit, two to a page; no menu item calls it.
void aj_nyil();
// The insurance-period certificate print.
void cnylis();
// The collection of the insurance-period certificate data.
void cnyosz();

// An amount of forints in Hungarian words followed by " Forint ", rounded to whole forints
// ("Egymillió-kettöszázharmincnégyezerötszázhatvanhét Forint "); 0 gives the suffix alone, a
// negative amount "Mínusz " and the words of its absolute value, and from 1,000,000,000 on a
// group with "milliárd-" stands in front.
std::string betuvel(double ft);
// The words of a group of three digit characters with leading blanks ("135": egyszázharmincöt).
std::string szazas(std::string_view szam);
// The words of one digit character: units, tens with nothing after and tens before a units
// word. A blank, "0" and any other text give the empty string.
std::string egyes(std::string_view ee);
std::string tizes(std::string_view ee);
std::string tizen(std::string_view ee);
// Makes betuvel, szazas, egyes, tizes and tizen reachable by name from evaluated text.
void registerCertificateFunctions();

}  // namespace quorvel
