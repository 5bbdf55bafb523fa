// The pieces of the return file run that the tests reach on their own. Private to this folder.
#pragma once

#include <string>
#include <string_view>

#include "src/monthly_return/xml/xml_util.h"

namespace quorvel {

// The private persons of the month's return for the header (the run's hav and dolgozo, its
// month and kind, and osdb): the others, the primary producers among them, and those employed
// beside a pension. hav is left on the month and kind, at its end.
struct HeaderCounts {
    int others = 0;
    int db2 = 0;
};
HeaderCounts countPrivatePersons(XmlRun& run);
// The company's one-line street text split into public-place name, type and house number
// by the first of the street markers that occurs in it.
struct StreetParts {
    std::string name, type, number;
    bool operator==(const StreetParts&) const = default;
};
StreetParts splitStreet(std::string_view street);
// The declarant header of the return on its one hav00 record (selected), refreshed from the
// company and the month's return, then corrected on one form.
void behav00(XmlRun& run);
// The window after a written file (its host path): where it lies, how its name is built, how
// to import it.
void fileInf9(const std::string& hostPath);

}  // namespace quorvel
