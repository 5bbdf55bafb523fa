// The pandemic relief: the tests on plain values (for the engine and for records stored long
// before), the relief fields of the result record and the panel's override of the result.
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

// The relief of the social contribution tax, asked of a stored result record: its `korjar`,
// the numeric value of its month and its `amin_ny`. True when `korjar` is "I" and the code
// begins with "20", "15" or "23", or, in months 3 and 4, with one of the codes of those
// months. The pay slip and the cards ask it of records written long before.
bool Kor_Ke_Jar_SZHA(std::string_view jar_korjar, int month, std::string_view jar_amin_ny);

// The relief fields of the payment's result record, the writer's last step: with the
// company's switch "I", `Kor_szha` := SzocHozAdo - szhak27 for an employee the relief covers
// in `month`, and `korjar` := "I"; with the switch off both keep what the record holds.
void Korona_Jarba(const CompanyParams& k, int month, std::string_view amin_ny, double SzocHozAdo,
                  double szhak27, double& Kor_szha, std::string& korjar);

// The panel's last step: `wkor_szha` := 0 for a relieved employee. The relieved charges'
// cells shown as 0 are the entry screen's (drawReliefCells, src/payroll/result_panel.h).
void Korona_Nyomkov(EngineRun& run);

}  // namespace quorvel
