// The dependants check: the counts of the master record against the dependant records.
#include "src/payroll/engine/dependants.h"

#include "platform/dbf/table.h"
#include "platform/text/text.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/engine/table_inputs.h"

namespace quorvel {

namespace {

// A position below 0, meaning the table lacks the field, and a value that is not character both
// give empty text.
std::string fieldText(xb::Table& t, int pos) {
    if (pos < 0) return {};
    const xb::Value v = t.get(pos);
    return v.isChar() ? v.strUnchecked() : std::string{};
}

}  // namespace

std::vector<std::string> dependantReminders(const EmployeeData& d,
                                            const std::function<std::vector<Dependant>()>& dependants) {
    std::vector<std::string> out;
    if (!(d.csalkedv > 0) && !(d.ehazkedv > 0)) return out;
    int wgyer = 0, wfogy = 0, whtars = 0;
    // An empty function is allowed and leaves all three counts at 0, as an employee without
    // records would.
    if (dependants) {
        // A record counts once, under the first status that matches.
        for (const Dependant& h : dependants()) {
            // A record with eltmin "1" and kapcsolat "2" raises wgyer only, so it does not answer
            // the spouse tests below.
            if (codeIs(h.eltmin, "1"))
                ++wgyer;
            else if (codeIs(h.eltmin, "2"))
                ++wfogy;
            else if (codeIs(h.kapcsolat, "1") || codeIs(h.kapcsolat, "2"))
                ++whtars;
        }
    }
    // Only too few records bring a reminder: gyermek 2 with one counted record does, with three it
    // does not.
    if (wgyer < d.gyermek) out.emplace_back("A bevallás elkészítéséig a kedvezményezett eltartottakat rögzítse!!!");
    if (wfogy < d.fogyatekos) out.emplace_back("A bevallás elkészítéséig a beszámító eltartottakat rögzítse!!!");
    // This test and the next are independent, so an employee with both allowances and whtars 0 can
    // get both texts.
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

std::vector<Dependant> dependantsOf(xb::Table& hoz_tart, const std::string& torzsszam) {
    std::vector<Dependant> out;
    const int posDolgozo = hoz_tart.fieldPos("dolgozo");
    const int posEltmin = hoz_tart.fieldPos("eltmin");
    const int posKapcsolat = hoz_tart.fieldPos("kapcsolat");
    // Without `dolgozo` no record can be tied to an employee; the other two fields may be missing
    // and then read as empty.
    if (posDolgozo < 0) return out;
    const std::string number = xb::rtrim(torzsszam);
    auto take = [&] {
        if (hoz_tart.deleted()) return;
        out.push_back({fieldText(hoz_tart, posEltmin), fieldText(hoz_tart, posKapcsolat)});
    };
    const std::string key = hoz_tart.order() > 0 ? compactKey(hoz_tart.indexKey()) : std::string{};
    if (key.rfind("dolgozo", 0) == 0 && !number.empty()) {
        // The seek's result is not needed: if it finds nothing, the loop's own test fails at the
        // end of the table or on another number.
        hoz_tart.seek(xb::Value(number));
        for (; !hoz_tart.eof() && xb::rtrim(fieldText(hoz_tart, posDolgozo)) == number; hoz_tart.skip()) take();
        return out;
    }
    // Here the employee's records may lie anywhere, so the pass cannot stop at the first other
    // number.
    for (hoz_tart.goTop(); !hoz_tart.eof(); hoz_tart.skip())
        if (xb::rtrim(fieldText(hoz_tart, posDolgozo)) == number) take();
    return out;
}

}  // namespace quorvel
