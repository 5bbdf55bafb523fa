// The year-end certificates and annual XML files as the tax menu calls them.
#pragma once

namespace quorvel {

// The annual certificate M30: its build from the year's payroll, its editor and its print.
void bemas();
void tm30();
void m30_nyom();
// The EKHO certificates.
void EKHOIG();
// The simplified-employment certificates.
void Efo_IG();
// The personal income tax return file 22SZJA of one employee, from the template bev_53.
void bev_53();
// The XML file of form 22T1041.
void bev_41();
// The XML file of form 22T1042E.
void bev_42();
// The employer's annual tax assessment: the employees' declarations, the settlement sheets
// built from the annual certificate and corrected by hand, the dependants sheet, and the
// blank declaration forms to be signed.
void nyilrogz();
void bemas29();
void tm29();
void tm293();
void nyilam();
// The assessment finished: every settlement sheet computed and numbered, the forms printed,
// the data files for the tax authority, and the K53 report of the pay items of code "265".
void m29_aszam();
void m29_li();
void aszolg2();
void k53();

}  // namespace quorvel
