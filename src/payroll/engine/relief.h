// The pandemic relief: the tests on plain values (for the engine and for records stored long
// before), the relief fields of the result record and the panel's override.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

struct CompanyParams;
struct EngineRun;

// `korjar` the company's or the record's switch ("I" on), `month` 1 to 12, `amin_ny` the
// insurance-relationship code.
bool reliefOfSocialTax(std::string_view korjar, int month, std::string_view amin_ny);
bool reliefOfTrainingContribution(std::string_view korjar, int month, std::string_view amin_ny);

// The relief fields of the payment's result record, the writer's last step: with the
// company's switch "I", `Kor_szha` := SzocHozAdo - szhak27 for an employee the relief covers
// in `month`, and `korjar` := "I"; with the switch off both keep what the record holds.
void Korona_Jarba(const CompanyParams& k, int month, std::string_view amin_ny, double SzocHozAdo,
                  double szhak27, double& Kor_szha, std::string& korjar);

// The panel's last step: a relieved social contribution tax and training contribution are
// shown as 0 (drawn only when the run draws); `wkor_szha` := 0 for a relieved employee.
void Korona_Nyomkov(EngineRun& run);

}  // namespace quorvel
