// The sole-proprietor test: which insurance-relationship codes mark a sole proprietor.
#include <array>
#include <string_view>

#include "src/engine/employee_status.h"
#include "src/engine/jar_eredmeny.h"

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

}  // namespace quorvel
