// The nyomtatvanyok field writers and form heads.
#include "src/monthly_return/xml/xml_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/ui/dates.h"

namespace quorvel {

namespace {

// Tax numbers and identifiers are free entries: they go through the same escaping.
std::string plain(std::string_view text) { return Win_kod(text); }

// Neither argument is escaped here, so text has to come through Win_kod first. The fixed parts
// take 28 bytes, which the 32 reserved cover without a second allocation.
void fieldLine(XmlReturnOut& out, std::string_view kod, std::string_view value) {
    std::string s;
    s.reserve(32 + kod.size() + value.size());
    s.append("      <mezo eazon=\"").append(kod).append("\">").append(value).append("</mezo>");
    out.line(s);
}

// An empty date still fills its element with eight blanks, whereas ad_dat leaves the whole field
// out.
std::string dateDigits(xb::Date d) { return d.empty() ? std::string(8, ' ') : eeeehhnn(d); }

// All three elements are written even when their text is empty, so a declarant without an
// adoazonosito gives an empty element.
void declarantBlock(XmlReturnOut& out, const XmlDeclarant& d) {
    out.line("      <adozo>");
    out.line("        <nev>" + Win_kod(d.nev) + "</nev>");
    out.line("        <adoszam>" + plain(d.adoszam) + "</adoszam>");
    out.line("        <adoazonosito>" + plain(d.adoazonosito) + "</adoazonosito>");
    out.line("      </adozo>");
}

void periodBlock(XmlReturnOut& out, const XmlPeriod& p) {
    out.line("      <idoszak>");
    out.line("        <tol>" + dateDigits(p.tol) + "</tol>");
    out.line("        <ig>" + dateDigits(p.ig) + "</ig>  ");
    out.line("      </idoszak>         ");
}

void formIdentity(XmlReturnOut& out, const FormKind& form) {
    out.line(std::string("      <nyomtatvanyazonosito>") + form.id + "</nyomtatvanyazonosito>");
    out.line(std::string("      <nyomtatvanyverzio>") + form.version + "</nyomtatvanyverzio>");
}

}  // namespace

// Conversion comes before escaping, so the tests below see windows-1250 bytes. "Kis & Fia  "
// becomes "Kis &amp; Fia".
std::string Win_kod(std::string_view text) {
    const std::string win = xb::cp852::toWindows1250(xb::rtrimView(text));
    std::string out;
    out.reserve(win.size() + 8);
    for (char c : win) {
        // Where char is signed, an accented letter is negative and would pass the control byte
        // test below, turning into a blank; the unsigned copy prevents that.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += u < 0x20 ? ' ' : c;
        }
    }
    return out;
}

// For example 2.5 gives "3", -2.5 gives "-3" and -0.4 gives "0".
std::string fieldNumber(double x) {
    double r = std::round(x);  // halves away from zero
    if (r == 0) r = 0;         // no "-0"
    char buf[64];
    // Every amount of a return fits a 64-bit integer exactly, which is written far faster.
    if (std::fabs(r) < 9e15) return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r)).ptr);
    // Reached from 9e15 upwards in magnitude, where a cast to a 64-bit integer could overflow.
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

void XmlReturnOut::line(std::string_view bytes) {
    // The first line goes on the row where the file stands, and each later one a row below.
    // Without the flag the document would begin with an empty line, and the XML declaration has to
    // be the very first thing in it.
    file_.sayRaw(started_ ? file_.prow() + 1 : file_.prow(), 0, bytes);
    started_ = true;
}

bool ad_kar(XmlReturnOut& out, std::string_view kod, std::string_view ertek) {
    const std::string value = Win_kod(ertek);
    if (!value.empty()) fieldLine(out, kod, value);
    return true;
}

// An amount of 0.4 is not zero, so its field is written, with the value "0".
bool ad_num(XmlReturnOut& out, std::string_view kod, double ertek) {
    if (ertek != 0) fieldLine(out, kod, fieldNumber(ertek));
    return true;
}

bool ad_num0(XmlReturnOut& out, std::string_view kod, double ertek) {
    fieldLine(out, kod, fieldNumber(ertek));
    return true;
}

bool ad_dat(XmlReturnOut& out, std::string_view kod, xb::Date ertek) {
    if (!ertek.empty()) fieldLine(out, kod, eeeehhnn(ertek));
    return true;
}

// Leaves the field list, the form and the root open. The field writers add to that list, and it is
// closed by the next xmlPersonFormHead or by xmlDocumentEnd, so this has to be called once, before
// both.
void xmlFirstFormHead(XmlReturnOut& out, const FormKind& form, const XmlDeclarant& declarant,
                      const XmlPeriod& period) {
    out.line("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>");
    out.line(std::string("<nyomtatvanyok xmlns=\"") + kNyomtatvanyNamespace + "\">");
    out.line("  <nyomtatvany>");
    out.line("    <nyomtatvanyinformacio>");
    formIdentity(out, form);
    declarantBlock(out, declarant);
    periodBlock(out, period);
    out.line("   </nyomtatvanyinformacio>");
    out.line("<mezok>                 ");
}

// Begins by closing the form before it, so one must be open, be it the employer's or another
// person's. The declarant is repeated in each form, and the new field list is left open for the
// sheets that follow.
void xmlPersonFormHead(XmlReturnOut& out, const FormKind& form, const XmlDeclarant& declarant,
                       const XmlPerson& person, const XmlPeriod& period) {
    out.line("    </mezok>                 ");
    out.line("  </nyomtatvany>");
    out.line("  <nyomtatvany>");
    out.line("    <nyomtatvanyinformacio>");
    formIdentity(out, form);
    declarantBlock(out, declarant);
    out.line("      <munkavallalo>");
    out.line("        <nev>" + Win_kod(person.nev) + "</nev>");
    out.line("        <adoazonosito>" + plain(person.adoazonosito) + "</adoazonosito>");
    out.line("      </munkavallalo>");
    periodBlock(out, period);
    out.line("    </nyomtatvanyinformacio>");
    out.line("    <mezok>                 ");
}

// Closes whichever form is open, so a return with no employees ends correctly right after the
// employer form. Nothing may be written to the document after it.
void xmlDocumentEnd(XmlReturnOut& out) {
    out.line("  </mezok>                 ");
    out.line("</nyomtatvany>");
    out.line("</nyomtatvanyok>");
}

}  // namespace quorvel
