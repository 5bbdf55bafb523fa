// The tax number as shown and the filled tax identifier, over the shapes the tables hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/memvar/memvar.h"
#include "platform/value/value.h"
#include "src/ui/tax_number.h"

using namespace quorvel;

TEST(TaxNumber, ShownWithItsHyphens) {
    const struct {
        const char* digits;
        const char* shown;
    } cases[] = {
        {"12345678912", "12345678-9-12"},
        {"", "        - -  "},
        {"           ", "        - -  "},
        {"1234", "1234    - -  "},          // short: padded, never shifted
        {"123456789123", "12345678-9-12"},  // only the first eleven count
        {"1234567 8A12", "1234567 -8-A1"},  // blanks and letters stay where they stand
    };
    for (const auto& c : cases) EXPECT_EQ(taxNumberText(c.digits), c.shown) << c.digits;
}

TEST(TaxNumber, TheCompanysOwnFromItsSharedVariable) {
    xb::Routine routine("TAXNO");
    xb::Private p;
    p.declare("cegadoszam", xb::Value("87654321-1-42"));
    EXPECT_EQ(companyTaxNumberText(), "87654321-1-42");
    xb::Private inner;
    inner.declare("cegadoszam", xb::Value(0));
    EXPECT_THROW(companyTaxNumberText(), xb::Error);
}

TEST(TaxNumber, FilledTaxIdentifier) {
    const struct {
        const char* adoazon;
        bool filled;
    } cases[] = {
        {"", false},
        {"          ", false},
        {"0000000000", false},
        {"1234567890", false},  // the bound itself fails
        {"12345678", false},
        {"x123456789", false},  // another character first reads as 0
        {"1e10", false},        // only the leading digits count, no exponent
        {"81234 56789", false},  // the number ends at the first blank
        {"1234567891", true},
        {"8123456789", true},
        {" 8123456789", true},  // leading blanks are passed over
        {"8123456789  ", true},
    };
    for (const auto& c : cases) EXPECT_EQ(filledTaxId(c.adoazon), c.filled) << '"' << c.adoazon << '"';
}
