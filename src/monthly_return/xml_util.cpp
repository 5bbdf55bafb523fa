// What the return file's writers share.
#include "src/monthly_return/xml_util.h"

#include <cstdlib>

#include "platform/dbf/workareas.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/return_util.h"
#include "src/ui/prelude.h"

namespace quorvel {

using returns::begins;
using returns::text;

// Only the leading number counts: atof yields 0 for blank or non-numeric text, and the comparison
// is strict, so 1234567890 itself is still unfilled while 1234567891 passes.
bool filledTaxId(const std::string& adoazon) { return std::atof(xb::trim(adoazon).c_str()) > 1234567890; }

namespace returnxml {

xb::Date dateOf(xb::Table& t, std::string_view field) {
    const xb::Value v = t.get(field);
    // A field holding anything but a date yields a default-constructed date instead of an error.
    return v.isDate() ? v.date() : xb::Date();
}

double numOf(xb::Table& t, std::string_view field) {
    const xb::Value v = t.get(field);
    return v.isNum() ? v.num() : 0;
}

std::string companyTartc2() {
    const int a = areas().areaOf("kparam");
    // Area number 0 or an area without a table gives an empty string, so kparam need not be open.
    return a && areas().table(a) ? text(*areas().table(a), "tartc2") : std::string();
}

XmlDeclarant declarantOf(xb::Table& hav00) {
    std::string nev;
    if (begins(text(hav00, "vezeteknev"), "  ")) {
        nev = text(hav00, "nev");
    } else {
        const std::string ev = xb::trim(text(hav00, "titulus")) + " " + xb::trim(text(hav00, "vezeteknev")) + " " +
                               xb::trim(text(hav00, "utonev"));
        // A blank titulus leaves the joined name starting with a space, which is cut here; if all
        // three parts are blank, nev stays empty.
        const size_t b = ev.find_first_not_of(' ');
        if (b != std::string::npos) nev = ev.substr(b);
    }
    const std::string adoazon = text(hav00, "adoazon");
    return {nev, xb::rtrim(text(hav00, "adoszam")), filledTaxId(adoazon) ? xb::rtrim(adoazon) : ""};
}

XmlPeriod periodOf(xb::Table& hav00) { return {dateOf(hav00, "tol"), dateOf(hav00, "ig")}; }

EmitterCell layoutCell(const xb::Table& sheet, const LayoutRow& r, std::string_view entry, const char* layout) {
    try {
        return EmitterCell::resolve(sheet, entry);
    } catch (const xb::Error&) {
        // No cell exists on this path, so badLayoutRow must not return.
        badLayoutRow(layout, r, "HAVXML");
    }
}

}  // namespace returnxml

}  // namespace quorvel
