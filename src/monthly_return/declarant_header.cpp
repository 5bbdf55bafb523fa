// The declarant header of the monthly return (behav00). Built so far: the counts of private
// persons; the refresh from the company data and the form are not built yet, so the other
// fields are written as the earlier exports and the preparation left them.
#include <string>
#include <unordered_map>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/xml_run.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

xb::Table& tableOf(std::string_view alias) { return returns::tableOf(alias, "BEHAV00"); }

std::string text(xb::Table& t, std::string_view field) {
    const xb::Value v = t.get(field);
    return v.isChar() ? xb::trim(v.str()) : std::string();
}

bool begins(const std::string& s, const std::string& with) { return s.compare(0, with.size(), with) == 0; }

struct Employee {
    double nyszerell = 0;
    std::string nev;
};

}  // namespace

HeaderCounts countPrivatePersons() {
    xb::Table& hav = tableOf("hav");
    xb::Table& dolgozo = tableOf("dolgozo");
    // The first employee of each personnel number in the master's current (tax identifier)
    // order, read once rather than once per return record.
    std::unordered_map<std::string, Employee> byNumber;
    const uint32_t dolgozoAt = dolgozo.recno();
    for (dolgozo.goTop(); !dolgozo.eof(); dolgozo.skip(1))
        byNumber.try_emplace(text(dolgozo, "torzsszam"), Employee{dolgozo.get("nyszerell").num(), text(dolgozo, "nev")});
    dolgozo.goTo(dolgozoAt);

    const int month = static_cast<int>(xb::val(varText("who")).num());
    const std::string wjelleg = varText("wjelleg");
    HeaderCounts c;
    const uint32_t havAt = hav.recno();
    for (hav.goTop(); !hav.eof(); hav.skip(1)) {
        const xb::Value j = hav.get("jelleg");
        if (static_cast<int>(xb::val(hav.get("honap").str()).num()) != month || !j.isChar() || !begins(j.str(), wjelleg))
            continue;
        // Personnel numbers are equal when trimmed: "1" is not "12".
        const auto e = byNumber.find(text(hav, "torzsszam"));
        const bool pensioner = e != byNumber.end() &&
                               (e->second.nyszerell == 3 || e->second.nyszerell == 7 || e->second.nyszerell == 8) &&
                               begins(e->second.nev, text(hav, "nev"));
        ++(pensioner ? c.db2 : c.others);
    }
    hav.goTo(havAt);
    c.others += static_cast<int>(xb::getVar("osdb").num());
    return c;
}

void behav00() {
    const HeaderCounts c = countPrivatePersons();
    xb::Table& hav00 = tableOf("hav00");
    hav00.put("db", xb::Value(static_cast<double>(c.others + c.db2)));
    hav00.put("db2", xb::Value(static_cast<double>(c.db2)));
}

}  // namespace quorvel
