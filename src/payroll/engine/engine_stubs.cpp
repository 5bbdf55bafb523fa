// Placeholders of routines whose real bodies are being written in their own files: each
// owner deletes a placeholder when the body lands. They keep the engine building and
// running meanwhile; none computes anything.
#include "src/payroll/engine/engine.h"

namespace quorvel {

// ---- allowances, tax, members, net pay ----
void monthAllowancesUsed(EngineRun&) {}
void allowances(EngineRun&) {}
void ADOesJAR(EngineRun&) {}
double adotab(double) { return 0; }
void kiva_oszt_al(EngineRun&) {}
void taxAfterADOesJAR(EngineRun&) {}
void Tag_jar(EngineRun&) {}
double EV_at_ki(const std::vector<PayItem>&, const RunKey&) { return 0; }
void taxLimits(EngineRun&) {}
void totalsAndDeductions(EngineRun&) {}
void kif_szam(EngineRun&) {}
void Korona2(EngineRun&) {}
bool Kor_Ke_SZHA(const EngineRun&) { return false; }
bool Kor_Ke_SZKP(const EngineRun&) { return false; }
void szha_kedv(EngineRun&) {}
void szakkepszam(EngineRun&) {}
void SZHAleSZAM(EngineRun&) {}

// ---- the panel, the sole-proprietor test ----
void nyomkov(EngineRun&) {}
bool egy_vall(const EmployeeData&) { return false; }

}  // namespace quorvel
