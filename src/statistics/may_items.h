// The May survey's derived sheet items, headcounts and sums, as plain values. Private to
// src/statistics/.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/date.h"

namespace quorvel::survey {

// Item 06: years times 100 plus months of service from the entry date to 31 May 2022 (365
// days a year, 30 a month, cut toward zero); 0 without an entry date.
int mayServiceTime(const xb::Date& belepes);
// Item 04: the birth date's two-digit year times 100 plus its month; 0 when empty.
int birthYearMonth(const xb::Date& born);
// Item 13 from the first character of iskola.
std::string educationCode(std::string_view iskola);

// The cover's six headcounts over the sample.
struct Headcounts {
    int ofo = 0, ffo = 0, sfo = 0, rofo = 0, rffo = 0, rsfo = 0;
};
void countEmployee(Headcounts& h, std::string_view bfor, std::string_view feor);

// One May item as the sums read it.
struct MayItem {
    std::string jogcim;
    std::string rendszeres;
    double ora = 0, osszeg = 0;
};
// The user's four lists: items 19, 23, 24, 25.
struct MayLists {
    std::vector<std::string> v19, v23, v24, v25;
};
struct MaySums {
    double wv09 = 0, wv11 = 0, wv18 = 0, wv19 = 0, wv20 = 0, wv21 = 0, wv22 = 0, wv23 = 0, wv24 = 0, wv25 = 0;
};
MaySums maySums(const std::vector<MayItem>& items, const MayLists& lists);

// Whether a typed text can name a file in its folder: no path separator, drive colon, ".."
// or character a file name cannot hold.
bool fileNameSafe(std::string_view s);

}  // namespace quorvel::survey
