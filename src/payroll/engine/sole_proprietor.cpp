// The sole-proprietor test: which insurance-relationship codes mark a sole proprietor.
#include <array>
#include <string_view>

#include "src/payroll/engine/engine.h"
#include "src/payroll/payroll.h"
#include "src/ui/prelude.h"

namespace quorvel {

bool egy_vall(std::string_view amin_ny) {
    // Only the first two characters count: "21 " and "21x" match, "2  " does not.
    static constexpr std::array<std::string_view, 6> kCodes = {"21", "26", "38", "78", "79", "36"};
    if (amin_ny.size() < 2) return false;
    const std::string_view head = amin_ny.substr(0, 2);
    for (std::string_view code : kCodes)
        if (head == code) return true;
    return false;
}

bool egy_vall(const EmployeeData& d) { return egy_vall(d.amin_ny); }

bool egy_vall() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    const int area = wa ? wa->areaOf("dolgozo") : 0;
    xb::Table* dolgozo = area ? wa->table(area) : nullptr;
    if (!dolgozo || dolgozo->eof()) return false;
    const int pos = dolgozo->fieldPos("amin_ny");
    if (pos < 0) return false;
    const xb::Value v = dolgozo->get(pos);
    return v.isChar() && egy_vall(v.strUnchecked());
}

}  // namespace quorvel
