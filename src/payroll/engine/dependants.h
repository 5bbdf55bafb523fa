// The dependants check of a saved payroll: reminders to record the dependants on whom the
// employee's family or first-marriage allowance rests. It changes nothing and stops nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace xb {
class Table;
}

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

// The employee's records of hoz_tart through its order on "dolgozo+kapcsolat+nev" (a seek
// and a walk while the personnel number matches; without that order, a pass over the
// table). Deleted records are left out. The table stays where the walk ends.
std::vector<Dependant> dependantsOf(xb::Table& hoz_tart, const std::string& torzsszam);

}  // namespace quorvel
