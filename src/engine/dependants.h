// The dependants check of a saved payroll: reminders to record the dependants on whom the
// employee's family or first-marriage allowance rests. It changes nothing and stops nothing.
// The dependant records come from `hoz_tart` through dependantsOf (src/payroll/table_inputs.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

struct EmployeeData;
class NoticeSink;

// One dependant record of the employee (hoz_tart).
struct Dependant {
    std::string eltmin;     // "1" beneficiary, "2" counted
    std::string kapcsolat;  // "1" spouse, "2" partner
};

// The reminders, in their fixed order, for the employee and his dependant records; none when
// he claims neither allowance. `dependants` is asked only when he claims one.
std::vector<std::string> dependantReminders(const EmployeeData& d,
                                            const std::function<std::vector<Dependant>()>& dependants);
// The same, each reminder to the sink in red. Always true.
bool HOZ_TART_ELL(const EmployeeData& d, const std::function<std::vector<Dependant>()>& dependants,
                  NoticeSink& notices);

}  // namespace quorvel
