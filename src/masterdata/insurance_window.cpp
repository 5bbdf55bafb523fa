// The insurance-period window of the employee browser and its print "Dol_Bi", over the
// calculation of insurance_period.h for the employee on which dolgozo stands.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/picture.h"
#include "platform/value/error.h"
#include "src/masterdata/insurance_period.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

using insurance::Count;
using insurance::kFirstDay;

// The lines of the count stand from row 10; below row 19 the window scrolls.
constexpr int kFirstLineRow = 10;
constexpr int kLastLineRow = 19;

struct Employee {
    std::string torzsszam;
    std::string nev;
    xb::Date belepes;
};

struct Result {
    Employee who;
    xb::Date ellatKezd;
    long iranyVege = 0;
    long folyKezd = 0;
    Count count;
};

std::string dateNumberText(long n) { return xb::transform(xb::Value(static_cast<double>(n)), "99999999"); }

// The start of the reference period, or blanks where the count never reached its days.
std::string startText(const Count& c) { return c.reached() ? dateNumberText(c.start) : std::string(8, ' '); }

bool refusedEmptyStart() {
    if (!xb::getVar("Ellat_Kezd_Nap").date().empty()) return true;
    Uzenet(" Az ellátás kezdetét meg kell adni ! ", colours::FEHER.str());
    return false;
}

bool refusedBadEnd() {
    if (insurance::countableEnd(static_cast<long>(xb::getVar("Irany_Vege").num()))) return true;
    Uzenet(" A vég dátum hónapja hibás ! ", colours::FEHER.str());
    return false;
}

void drawWindow(const Employee& e) {
    xb::Screen& s = xb::screen();
    s.clear(5, 1, 20, 78);
    s.box(5, 1, 20, 78, frames::SIMA.str());
    s.say(5, 8, "Dolgozó biztosítási adatai", colours::CIAN.str());
    s.say(6, 2, "Dolgozó:" + e.torzsszam + e.nev);
    s.say(6, 50, "Jogviszony kezd.: " + xb::dtoc(e.belepes));
    s.say(7, 2, "Ellátás kezdete:");
    s.say(8, 2, "Irányadó időszak kezdete:        Vege:         Folyamatos:");
}

// One month line on the screen: on its row, or on the last row after the window has
// scrolled up by one; `scrolled` counts the scrolls.
void showLine(const insurance::MonthLine& l, int& row, int& scrolled) {
    xb::Screen& s = xb::screen();
    if (row > kLastLineRow) {
        s.scroll(1, 2, kLastLineRow, 78, 1);
        ++scrolled;
        row = kLastLineRow;
    }
    s.say(row, 2, xb::transform(xb::Value(l.ev), "9999"));
    s.say(row, 7, xb::transform(xb::Value(l.ho), "99"));
    s.say(row, 10, xb::transform(xb::Value(l.days), "99"));
    s.say(row, 14, xb::transform(xb::Value(l.total), "999"));
    s.say(row, 20, l.map);
    ++row;
}

bool printResult(const Result& r) {
    const std::string rule(78, '-');
    ListRun run({.pdfName = "Dol_Bi",
                 .header = [](int) { return LapFejlec(-2, 1); },
                 .startStyle = "Alap|",
                 .endLine = false});
    if (!run.ok()) return false;
    bool ok = run.line(1, 1, rule) && run.line(1, 15, "Dolgozó biztosítási adatai") && run.line(1, 1, rule) &&
              run.line(1, 2, "Dolgozó:" + r.who.torzsszam + r.who.nev) &&
              run.line(1, 2, "Jogviszony kezd.: " + xb::dtoc(r.who.belepes)) &&
              run.line(1, 2, "Ellátás kezdete : " + xb::dtoc(r.ellatKezd)) &&
              run.row({{2, "Irányadó időszak kezdete/Vege:"},
                       {35, startText(r.count)},
                       {43, "/"},
                       {45, dateNumberText(r.iranyVege)}},
                      2);
    if (ok) {
        std::vector<ListRun::Cell> folyamatos{{2, "Folyamatos:"}};
        if (r.folyKezd == kFirstDay) folyamatos.push_back({35, "<="});
        folyamatos.push_back({37, dateNumberText(r.folyKezd)});
        ok = run.row(folyamatos, 2) && run.line(1, 1, rule) && run.line(1, 2, "   Év/Hó/Nap/Szum. Napok       ");
    }
    for (size_t i = 0; ok && i < r.count.lines.size(); ++i) ok = run.line(1, 2, r.count.lines[i].text());
    ok = ok && run.line(1, 1, rule);
    if (!ok) return false;
    return run.finish();
}

Employee currentEmployee(xb::WorkAreas& wa) {
    const int area = wa.areaOf("dolgozo");
    if (area == 0) throw xb::Error("A dolgozo tábla nincs nyitva", "ellat_F9");
    xb::Table& d = *wa.table(area);
    return {d.get("torzsszam").str(), d.get("nev").str(), d.get("belepes").date()};
}

}  // namespace

bool ellat_F9() {
    xb::Routine frame("ELLAT_F9");
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "ellat_F9");
    xb::Screen& s = xb::screen();
    xb::Keyboard& kb = xb::keyboard();

    insurance::DayTables days;
    xb::os::setDefaultDirectory(shared::path.str());
    s.setColor(colours::ZOLDF.str());
    const std::string saved = s.save();
    s.setCursor(1);
    // Every way out leaves the screen, the colour, the cursor and dolgozo as they were.
    struct Closing {
        xb::WorkAreas& wa;
        const std::string& saved;
        ~Closing() {
            xb::Screen& s = xb::screen();
            s.setCursor(0);
            s.setColor(colours::ZOLDF.orEmpty());
            s.restore(saved);
            if (wa.areaOf("dolgozo")) wa.select("dolgozo");
        }
    } closing{*wa, saved};

    Result r;
    r.who = currentEmployee(*wa);
    drawWindow(r.who);
    if (!insurance::Tav_fel(days, xb::Value(r.who.torzsszam))) return true;

    xb::Private own;
    own.declare("Ellat_Kezd_Nap", xb::Value(xb::Date::today()));
    own.declare("Irany_Vege", xb::Value(0.0));
    {
        xb::GetList list;
        list.add(7, 19, "Ellat_Kezd_Nap").valid(refusedEmptyStart);
        xb::read(list);
    }
    r.ellatKezd = xb::getVar("Ellat_Kezd_Nap").date();
    xb::setVar("Irany_Vege", xb::Value(static_cast<double>(insurance::Elore_3_Ho(r.ellatKezd))));
    {
        xb::GetList list;
        list.add(8, 40, "Irany_Vege", "99999999").valid(refusedBadEnd);
        xb::read(list);
    }
    r.iranyVege = static_cast<long>(xb::getVar("Irany_Vege").num());
    r.folyKezd = insurance::Foly_Kezd(days, insurance::dateNumber(r.ellatKezd), r.who.belepes);
    if (r.folyKezd == kFirstDay) s.say(8, 60, "<=");
    s.say(8, 62, dateNumberText(r.folyKezd));

    r.count = insurance::count180(days, r.iranyVege);
    s.say(9, 2, "  Év/Hó/Nap/Szum. Napok                          ", colours::CIAN.str());
    int row = kFirstLineRow;
    int scrolled = 0;
    for (const auto& line : r.count.lines) {
        showLine(line, row, scrolled);
        kb.inkey(0);
    }
    const int labelRow = 8 - std::min(scrolled, 7);
    s.say(labelRow, 2, "Irányadó időszak kezdete:");
    if (r.count.reached())
        s.say(labelRow, 27, dateNumberText(r.count.start));
    else
        Uzenet("A két évben nincs meg a 180 biztosított nap:;az irányadó időszak kezdete nem számolható.",
               colours::FEHER.str());

    if (IgenNem(14, 35, " Akarja nyomtatni?", "", "", "", colours::FPIROS.str())) return printResult(r);
    return true;
}

}  // namespace quorvel
