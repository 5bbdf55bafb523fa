// Tax numbers as shown, and the filled tax identifier.
#include "src/ui/tax_number.h"

#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/value/value.h"
#include "src/ui/texts.h"

namespace quorvel {

std::string taxNumberText(std::string_view digits) {
    return xb::transform(xb::Value(digits), kTaxNumberPicture);
}

std::string companyTaxNumberText() { return taxNumberText(cadosz()); }

bool filledTaxId(std::string_view adoazon) { return xb::val(adoazon).num() > 1234567890; }

}  // namespace quorvel
