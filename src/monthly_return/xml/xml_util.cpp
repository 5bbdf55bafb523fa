// What the return file's writers share.
#include "src/monthly_return/xml/xml_util.h"

#include <cstdlib>

#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/return_tables.h"
#include "src/ui/tax_number.h"

namespace quorvel {

using returns::begins;

// Gives the writers their tables by name, the month as a number, the declarant and period for a
// form head, and resolved layout cells. Lookups compare the name with the fixed handles, then with
// sheetTables(), whose order has to match the sheets array; a null handle and a closed table end
// in the same error.
OpenTable& XmlRun::table(std::string_view name) {
    OpenTable* found = nullptr;
    const std::pair<const char*, OpenTable*> named[] = {{"kparam", kparam}, {"hav", hav},         {"hav00", hav00},
                                                        {"hav01", hav01},   {"hav02", hav02},     {"hav0103", hav0103},
                                                        {"dolgozo", dolgozo}};
    for (const auto& [n, t] : named)
        if (name == n) found = t;
    const std::vector<std::string>& sheetNames = sheetTables();
    for (size_t i = 0; i < sheetNames.size(); ++i)
        if (name == sheetNames[i]) found = sheets[i];
    if (!found || !*found) throw xb::Error("A tábla nincs megnyitva: " + std::string(name), "HAVXML");
    return *found;
}

// "03" gives 3; a text that is no number gives 0.
int XmlRun::month() const { return std::atoi(xb::trim(who).c_str()); }

namespace returnxml {

std::string companyTartc2(XmlRun& run) {
    // Tests the handle itself, as table() would raise an error where an empty text is wanted.
    return run.kparam && *run.kparam ? run.kparam->text("tartc2") : std::string();
}

XmlDeclarant declarantOf(RecordView& hav00) {
    std::string nev;
    if (begins(hav00.text("vezeteknev"), "  ")) {
        nev = hav00.text("nev");
    } else {
        const std::string ev = xb::trim(hav00.text("titulus")) + " " + xb::trim(hav00.text("vezeteknev")) + " " +
                               xb::trim(hav00.text("utonev"));
        const size_t b = ev.find_first_not_of(' ');
        // A missing title leaves a leading blank, cut here: "" + "Kis" + "Anna" gives "Kis Anna".
        // All blanks leave the name empty.
        if (b != std::string::npos) nev = ev.substr(b);
    }
    const std::string adoazon = hav00.text("adoazon");
    return {nev, xb::rtrim(hav00.text("adoszam")), filledTaxId(adoazon) ? xb::rtrim(adoazon) : ""};
}

XmlPeriod periodOf(RecordView& hav00) { return {hav00.date("tol"), hav00.date("ig")}; }

EmitterCell layoutCell(const xb::Table& sheet, const LayoutRow& r, std::string_view entry, const char* layout) {
    try {
        return EmitterCell::resolve(sheet, entry);
    } catch (const xb::Error&) {
        // Nothing is returned after this call, so badLayoutRow must not come back.
        badLayoutRow(layout, r, "HAVXML");
    }
}

}  // namespace returnxml

}  // namespace quorvel
