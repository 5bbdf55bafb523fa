// The declarant header of the monthly return (behav00): refreshed from the month, the kind
// and the company data, corrected on one form, and for a self-revision its due date and
// repeat mark asked in a small window.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "platform/value/error.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/xml/xml_run.h"
#include "src/ui/dates.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"

namespace quorvel {

namespace {

using xb::Value;

using returns::begins;
bool blankHead(const std::string& s, int n) { return xb::trim(xb::left(s, n)).empty(); }

struct Employee {
    double nyszerell = 0;
    std::string nev;
};

// The street markers in the order that decides; the stored ones keep their accents and case.
struct Marker {
    const char* text;
    bool upperCased;
    const char* type;
};
const Marker kMarkers[] = {{" UTCA ", true, "utca"}, {" út ", false, "út"}, {" tér ", false, "tér"},
                           {" UT ", true, "ut"},     {" U. ", true, "utca"}, {" U ", true, "utca"}};

// The check of a flag: what was entered lies within the allowed text (a blank included).
xb::Get::Check within(std::string allowed, bool firstOnly = false) {
    return [allowed = std::move(allowed), firstOnly](xb::Get& g) {
        const Value v = g.varGet();
        const std::string s = v.isChar() ? v.str() : std::string();
        return allowed.find(firstOnly ? xb::left(s, 1) : s) != std::string::npos;
    };
}

// A separator after the entry before it (`gap` columns after its end) and the next entry
// one column after the separator.
xb::Get& across(xb::GetList& list, const xb::Get& previous, std::string_view separator, int gap,
                std::string_view var) {
    return labelledField(list, previous.row(), previous.col() + previous.width() + gap, separator, var);
}

// The data provider's telephone: what the header's first part cannot hold continues in the
// second, which the file joins to it, so the whole number arrives; a number that fits leaves
// the second part as the user keeps it.
void putTelephone(xb::Table& hav00, const std::string& phone) {
    const std::string number = xb::rtrim(phone);
    // A header without the field is refused by the write itself, with the field's name.
    const int pos = hav00.fieldPos("ugytel1");
    const int width = pos < 0 ? xb::len(number) : hav00.fields()[static_cast<size_t>(pos)].width;
    hav00.put("ugytel1", Value(xb::left(number, width)));
    if (xb::len(number) > width) hav00.put("ugytel2", Value(xb::substr(number, width + 1)));
}

// Steps 2 to 7 of the refresh, written straight into the header record.
void refresh(XmlRun& run, xb::Table& hav00, xb::Table& kparam) {
    RecordView head(hav00), kp(kparam);
    // A business association's identifier that could not be blanked under its lock is read
    // as blank, as if the run had blanked it.
    const std::string evazon = xb::trim(kp.text("tarsas")) == "I" ? std::string() : kp.text("evazon");
    if (!blankHead(evazon, 3)) {
        hav00.put("adoazon", Value(evazon));
        RecordView& dolgozo = run.table("dolgozo");
        dolgozo->clearFilter();
        dolgozo->seek(Value(evazon), false);
        const std::string nev = dolgozo.text("nev");
        hav00.put("titulus", Value(dolgozo.text("titulus")));
        hav00.put("vezeteknev", Value(vezetek(nev)));
        hav00.put("utonev", Value(kereszt(nev)));
    }
    if (blankHead(head.text("nev"), 4)) {
        const std::string tax = cadosz();
        hav00.put(xb::val(tax).num() > 9999999999.0 ? "adoszam" : "adoazon", Value(tax));
        const StreetParts street = splitStreet(kp.text("cutca"));
        const std::string cirsz = kp.text("cirsz"), ccim = kp.text("ccim");
        hav00.put("nev", Value(kp.text("ceg1")));
        hav00.put("irsz", Value(cirsz));
        hav00.put("varos", Value(ccim));
        hav00.put("kozter", Value(street.name));
        hav00.put("jelleg", Value(street.type));
        hav00.put("hsz", Value(street.number));
        if (blankHead(head.text("lirsz"), 4)) {
            hav00.put("lirsz", Value(cirsz));
            hav00.put("lvaros", Value(ccim));
            hav00.put("lkozter", Value(street.name));
            hav00.put("ljelleg", Value(street.type));
            hav00.put("lhsz", Value(street.number));
        }
        putTelephone(hav00, kp.text("aszolgtel"));
        hav00.put("ugynev", Value(kp.text("aszolgnev")));
    }
    const std::string targyev = kp.text("targyev"), who = run.who;
    hav00.put("tol", Value(TH_kezd(targyev, who)));
    hav00.put("ig", Value(TH_vege(targyev, who)));
    const HeaderCounts c = countPrivatePersons(run);
    hav00.put("db", Value(static_cast<double>(c.others + c.db2)));
    hav00.put("db2", Value(static_cast<double>(c.db2)));
    hav00.put("kiva", Value(begins(kp.text("kiva"), "I") ? "X" : " "));
    const std::string wjelleg = run.wjelleg;
    const bool self = begins(wjelleg, "O");
    hav00.put("helyesbit", Value(self || begins(wjelleg, "H") ? "H" : " "));
    hav00.put("onellenor", Value(self ? "X" : " "));
}

// The header form, drawn into the run's framed window; entries on fields of hav00 (the
// selected work area) store themselves when left changed.
void headerForm() {
    xb::Screen& s = scr();
    xb::GetList l;
    labelledField(l, 3, 30, "Vonalkód:", "barkod");
    labelledField(l, 3, 50, "Jogelőd:", "jogelod");
    labelledField(l, 4, 6, "Adoszám     :", "adoszam");
    labelledField(l, 4, 40, "Adóazon     :", "adoazon");
    across(l, labelledField(l, 5, 6, "Külföldi állam / Külföldi azonosító:", "kulf_allam"), "/", 0, "kulf_azon");
    labelledField(l, 6, 6, "Családi gazd:", "csaladi");
    across(l, across(l, labelledField(l, 7, 6, "Magánsz.név :", "titulus"), " ", 0, "vezeteknev"), " ", 0, "utonev");
    labelledField(l, 8, 6, "Cégnév      :", "nev");
    across(l, nextField(l, labelledField(l, 9, 6, "Cím: ", "irsz"), "varos"), "Külf.orsz.:", 1, "wkulf_orsz");
    nextField(l, nextField(l, labelledField(l, 10, 6, "Közter/jelleg/hsz : ", "kozter"), "jelleg"), "hsz");
    nextField(l, nextField(l, nextField(l, labelledField(l, 11, 6, "Ép/Lép/Emelet/ajtó: ", "epul"), "lep"), "em"),
              "ajto");
    across(l, nextField(l, labelledField(l, 12, 6, "Lev.cím", "lirsz"), "lvaros"), "Külf.orsz.:", 1, "wkulf_lorsz");
    nextField(l, nextField(l, labelledField(l, 13, 6, "Közter/jelleg/hsz : ", "lkozter"), "ljelleg"), "lhsz");
    nextField(l, nextField(l, nextField(l, labelledField(l, 14, 6, "Ép/Lép/Emelet/ajtó: ", "lepul"), "llep"), "lem"),
              "lajto");
    nextField(l, across(l, labelledField(l, 15, 6, "Ügyint. tel/ név  : ", "ugytel1"), "/", 1, "ugytel2"), "ugynev");
    nextField(l, labelledField(l, 16, 6, "Időszak           : ", "tol"), "ig");
    s.say(17, 6, "Bevallás jellege / típusa / fajtája:    /   /  ");
    l.add(17, 44, "bevjel");
    l.add(17, 48, "bevtip");
    l.add(17, 52, "bevfaj");
    labelledField(l, 18, 6, "Magánszem. száma  : ", "db");
    labelledField(l, 18, 40, "Nyugdij mellett f.: ", "db2");
    labelledField(l, 19, 6, "KIVA (X)          : ", "kiva", "!").valid(within(" X"));
    labelledField(l, 19, 40, "Kormányhiv( 1234) : ", "kormhiv", "!").valid(within(" 1234"));
    labelledField(l, 20, 6, "Tbj.56.§/A( 12)   : ", "tbj56", "!").valid(within(" 12"));
    labelledField(l, 20, 40, "Adóazon haszn( 1) : ", "ajbev", "!").valid(within(" 1"));
    labelledField(l, 21, 6, "Csak EFO          : ", "csakefo", "!").valid(within(" X", true));
    labelledField(l, 21, 40, "MÁK bevallása     : ", "makbev", "!").valid(within(" 123"));
    labelledField(l, 22, 6, "Kedvezm igény(X/ ): ", "wkedv_ig", "!").valid(within(" X"));
    xb::read(l);
}

// The due date and repeat mark of a self-revision; the window stays on the screen.
void selfRevisionWindow() {
    xb::Screen& s = scr();
    s.clear(5, 10, 12, 70);
    s.box(5, 10, 12, 70, frames::SIMA.str());
    xb::GetList l;
    labelledField(l, 6, 11, "Önellenőrzés esedékessége               : ", "wesedekes");
    labelledField(l, 8, 11, "Jelölje X-szel az ismételt önellenőrzést: ", "wismetelt", "!").valid(within(" X"));
    xb::read(l);
}

}  // namespace

StreetParts splitStreet(std::string_view street) {
    const std::string upper = xb::upper(street);
    for (const Marker& m : kMarkers) {
        const int p = xb::at(m.text, m.upperCased ? std::string_view(upper) : street);
        if (p == 0) continue;
        const std::string padded = std::string(street) + std::string(20, ' ');
        return {xb::left(street, p - 1), m.type, xb::ltrim(xb::substr(padded, p + xb::len(m.text) - 1, 20))};
    }
    return {std::string(street), " ", " "};
}

HeaderCounts countPrivatePersons(XmlRun& run) {
    xb::Table& hav = run.table("hav").table();
    xb::Table& dolgozo = run.table("dolgozo").table();
    RecordView person(dolgozo);
    // The first employee of each personnel number in the master's current (tax identifier)
    // order, read once rather than once per return record.
    std::unordered_map<std::string, Employee> byNumber;
    dolgozo.clearFilter();
    const uint32_t dolgozoAt = dolgozo.recno();
    for (dolgozo.goTop(); !dolgozo.eof(); dolgozo.skip(1))
        byNumber.try_emplace(xb::alltrim(person.text("torzsszam")),
                             Employee{person.num("nyszerell"), xb::trim(person.text("nev"))});
    dolgozo.goTo(dolgozoAt);

    const int month = static_cast<int>(xb::val(run.who).num());
    const std::string wjelleg = run.wjelleg;
    // hav stays on the export's month and kind, at its end.
    auto view = std::make_shared<RecordView>(hav);
    hav.setFilter(
        [view, month, wjelleg] {
            return static_cast<int>(xb::val(view->text("honap")).num()) == month &&
                   begins(view->text("jelleg"), wjelleg);
        },
        "val(honap)=val(who) .and. jelleg=wjelleg");
    HeaderCounts c;
    RecordView row(hav);
    for (hav.goTop(); !hav.eof(); hav.skip(1)) {
        // Personnel numbers are equal when trimmed: "1" is not "12".
        const auto e = byNumber.find(xb::alltrim(row.text("torzsszam")));
        const bool pensioner = e != byNumber.end() &&
                               (e->second.nyszerell == 3 || e->second.nyszerell == 7 || e->second.nyszerell == 8) &&
                               begins(e->second.nev, xb::trim(row.text("nev")));
        ++(pensioner ? c.db2 : c.others);
    }
    c.others += static_cast<int>(xb::getVar("osdb").num());
    return c;
}

void behav00(XmlRun& run) {
    xb::Routine frame("BEHAV00");
    xb::Table& hav00 = run.table("hav00").table();
    xb::Table& kparam = run.table("kparam").table();
    RecordView head(hav00);
    // The header form's entries name hav00's fields by its alias, in its selected area.
    const int headerArea = areas().areaOf("hav00");
    hav00.goTop();
    refresh(run, hav00, kparam);
    areas().select(headerArea);

    // Work copies; a foreign country is written back only when the user changed it, so a
    // longer stored one is not cut on every run.
    const std::string kulfOrsz = xb::left(head.text("kulf_orsz"), 20);
    const std::string kulfLorsz = xb::left(head.text("kulf_lorsz"), 20);
    xb::Private own;
    own.declare("wkulf_orsz", Value(xb::padr(kulfOrsz, 20)));
    own.declare("wkulf_lorsz", Value(xb::padr(kulfLorsz, 20)));
    own.declare("wkedv_ig", Value(head.text("kedv_ig")));
    own.declare("wesedekes", Value(xb::Date::today() + 15));
    own.declare("wismetelt", Value(" "));

    headerForm();
    xb::keyboard().setKey(xb::K_DOWN, {});
    areas().select(headerArea);

    if (begins(head.text("kor_kod"), " ")) hav00.put("kor_nev", Value(std::string()));
    if (begins(head.text("nov_kod"), "  ")) hav00.put("nov_nev", Value(std::string()));
    hav00.put("kedv_ig", Value(varText("wkedv_ig")));
    if (xb::trim(varText("wkulf_orsz")) != xb::trim(kulfOrsz)) hav00.put("kulf_orsz", Value(varText("wkulf_orsz")));
    if (xb::trim(varText("wkulf_lorsz")) != xb::trim(kulfLorsz)) hav00.put("kulf_lorsz", Value(varText("wkulf_lorsz")));

    if (begins(head.text("onellenor"), "X")) {
        selfRevisionWindow();
        areas().select(headerArea);
        hav00.put("onelldat", varValue("wesedekes"));
        hav00.put("ismetelt", Value(varText("wismetelt")));
    } else {
        hav00.put("onelldat", Value(xb::Date()));
        hav00.put("ismetelt", Value(" "));
    }
}

}  // namespace quorvel
