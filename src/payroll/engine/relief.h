// The pandemic relief tests on plain values, for the engine's own callers and the stored records.
#pragma once

#include <string_view>

namespace quorvel {

// `korjar` the company's or the record's switch ("I" on), `month` 1 to 12, `amin_ny` the
// insurance-relationship code.
bool reliefOfSocialTax(std::string_view korjar, int month, std::string_view amin_ny);
bool reliefOfTrainingContribution(std::string_view korjar, int month, std::string_view amin_ny);

}  // namespace quorvel
