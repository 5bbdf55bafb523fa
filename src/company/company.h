// The companies subsystem as the menus call it: the company selection before every leaf, the
// company form, the year opening and the maintenance services.
#pragma once

namespace quorvel {

// The company selection (mode 5: every company of the register): sets path, wsorszam and the
// company variables; true when a company was chosen.
bool Kivalaszt(double mode);
// The company form; with true a new company (the master-data menu sets cegekfel around it).
void UjKezdes(bool uj);
// The year opening: carries the previous year's companies into this installation; true when it ran
// to its end.
bool evnyit();
// Re-indexing and repair of the chosen company's tables; false when it stopped early.
bool cszerv();
// The editor of the chosen company's parameter record.
void cpar();
// Backup of all data into a dated archive.
bool qrvment();
// Backup of one company, by its serial number.
bool qrvment1(double sorszam);
// The company edit list.
void CegJavitas();

}  // namespace quorvel
