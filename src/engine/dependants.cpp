// The dependants check: the counts of the master record against the dependant records.
#include "src/engine/dependants.h"

#include "src/engine/engine.h"

namespace quorvel {

// Compares the dependant counts in the employee's master data with the records supplied and turns
// each shortfall into a reminder text. HOZ_TART_ELL passes those texts to the notice sink in the
// order they were built. Surplus records raise nothing, since only a count that falls short is
// reported.
std::vector<std::string> dependantReminders(const EmployeeData& d,
                                            const std::function<std::vector<Dependant>()>& dependants) {
    std::vector<std::string> out;
    if (!(d.csalkedv > 0) && !(d.ehazkedv > 0)) return out;
    int wgyer = 0, wfogy = 0, whtars = 0;
    if (dependants) {
        // A record counts once, under the first status that matches.
        for (const Dependant& h : dependants()) {
            // The prefix tests run in order: a record with eltmin "1" and kapcsolat "1" raises
            // only wgyer, so the spouse tests below still see none.
            if (codeIs(h.eltmin, "1"))
                ++wgyer;
            else if (codeIs(h.eltmin, "2"))
                ++wfogy;
            else if (codeIs(h.kapcsolat, "1") || codeIs(h.kapcsolat, "2"))
                ++whtars;
        }
    }
    if (wgyer < d.gyermek) out.emplace_back("A bevallás elkészítéséig a kedvezményezett eltartottakat rögzítse!!!");
    if (wfogy < d.fogyatekos) out.emplace_back("A bevallás elkészítéséig a beszámító eltartottakat rögzítse!!!");
    if (d.csalkedv < d.csalkedvsz && whtars == 0)
        out.emplace_back("A bevallás elkészítéséig a házastársat/élettársat rögzítse!!!");
    if (d.ehazkedv > 0 && whtars == 0) out.emplace_back("A bevallás elkészítéséig a házastársat rögzítse!!!");
    return out;
}

bool HOZ_TART_ELL(const EmployeeData& d, const std::function<std::vector<Dependant>()>& dependants,
                  NoticeSink& notices) {
    for (const std::string& text : dependantReminders(d, dependants)) notices.notice(text, NoticeSink::Colour::Red);
    return true;
}

}  // namespace quorvel
