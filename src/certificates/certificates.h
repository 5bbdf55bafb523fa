// The employer certificates, annual data sheets, wage cards, employee lists and forms and the
// insurance-period certificate as the menus call them.
#pragma once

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

}  // namespace quorvel
