// The monthly return file run (hav_xml): the month, kind and file code asked for, the return
// tables taken for this workstation alone with the export's orders, the confirmation, the
// file written under a temporary name and renamed when whole, and the window that tells how
// to import it.
#include <string>

#include "platform/dbf/table.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/replace_file.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/preparation/prepare.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/xml/xml_export.h"
#include "src/monthly_return/xml/xml_run.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/export_file.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

using xb::Value;

using xb::rtrim;

int monthOf(const std::string& who) { return static_cast<int>(xb::val(who).num()); }

// The export's own tables, closed together when the run ends whatever way it ends.
struct ExportHold {
    OpenTable kparam, hav, hav00, hav01, hav02, hav0103, s04, s05, s06, s07, s08, s09, s10, s11, s12, dolgozo;

    // The writers' view of them, with the month and kind the variables hold now.
    XmlRun run() {
        XmlRun r;
        r.who = shared::who.orEmpty();
        r.wjelleg = varText("wjelleg");
        const std::pair<OpenTable**, OpenTable*> views[] = {
            {&r.kparam, &kparam},     {&r.hav, &hav},         {&r.hav00, &hav00},       {&r.hav01, &hav01},
            {&r.hav02, &hav02},       {&r.hav0103, &hav0103}, {&r.dolgozo, &dolgozo},   {&r.sheets[0], &s04},
            {&r.sheets[1], &s05},     {&r.sheets[2], &s06},   {&r.sheets[3], &s07},     {&r.sheets[4], &s08},
            {&r.sheets[5], &s09},     {&r.sheets[6], &s10},   {&r.sheets[7], &s11},     {&r.sheets[8], &s12}};
        for (const auto& [slot, handle] : views)
            if (*handle) *slot = handle;
        return r;
    }
};

// Without an operation the table is read in record order, whatever standing indexes the
// catalogue attaches (they are kept up to date all the same). One that cannot be had is
// reported.
OpenTable takeExclusive(const char* table, const char* operation = "") {
    OpenOptions o;
    o.exclusive = true;
    o.operation = operation;
    o.wait = 5;
    o.reportBusy = "";
    OpenTable t = openTable(table, o);
    if (t && !*operation) t->setOrder(0);
    return t;
}

// Steps 9 to 12: false after "File foglalt " with what was done before the refusal kept.
bool takeTables(ExportHold& h, const std::string& wjelleg) {
    {
        OpenOptions o;
        o.indexes = {};
        o.reportBusy = "";
        if (!(h.kparam = openTable("kparam", o))) return false;
        h.kparam->setOrder(0);
    }
    xb::Table& kp = *h.kparam;
    kp.goTop();
    if (!kp.eof() && rtrim(kp.get("tarsas").str()) == "I") {
        // Blanked only under the record's lock; refused, it stays as it is.
        h.kparam.select();
        if (REC_LOCK(5)) kp.put("evazon", Value(std::string()));
    }
    if (!(h.hav = takeExclusive("hav"))) return false;
    h.hav->pack();
    if (!(h.hav00 = takeExclusive("hav00"))) return false;
    h.hav00->goTop();
    struct Sheet {
        OpenTable* slot;
        const char* table;
    } sheets[] = {{&h.hav01, "hav01"}, {&h.hav02, "hav02"}, {&h.s05, "hav05"}, {&h.s04, "hav04"},
                  {&h.s06, "hav06"},   {&h.s07, "hav07"},   {&h.s08, "hav08"}, {&h.s09, "hav09"},
                  {&h.s10, "hav10"},   {&h.s11, "hav11"},   {&h.s12, "hav12"}};
    for (const Sheet& s : sheets)
        if (!(*s.slot = takeExclusive(s.table, "export"))) return false;
    h.s12->setFilter("jelleg=wjelleg");
    h.s12->goTop();
    // The request list is read only for the first return of a month.
    if (wjelleg.rfind('E', 0) == 0 && !(h.hav0103 = takeExclusive("hav0103"))) return false;
    {
        OpenOptions o;
        o.exclusive = true;
        o.indexes = {"dolgozoA"};
        o.reportBusy = "";
        if (!(h.dolgozo = openTable("dolgozo", o))) return false;
    }
    return true;
}

// The parameter form of step 4; Esc leaves the values as they stand.
void parameterForm() {
    xb::Screen& s = scr();
    s.setCursor(1);
    s.clear(1, 5, 23, 75);
    s.box(1, 5, 23, 75, frames::SIMA.str());
    s.say(1, 6, "Havi bevallás paraméterei:");
    xb::GetList list;
    labelledField(list, 2, 6, "Hónap(1-12)  :", "who", "99").valid("val(who)>=1 .and. val(who)<=12");
    labelledField(list, 2, 40, "Jelleg(E/H/O):", "wjelleg", "!!").valid("left(wjelleg,1)$'EHO' .and. left(wjelleg,1)<>' '");
    labelledField(list, 3, 6, "Fájl         :", "wfajl", "NNNNN");
    xb::read(list);
    list.clear();
}

void progressWindow() {
    xb::Screen& s = scr();
    s.clear(9, 10, 11, 70);
    s.box(9, 10, 11, 70, frames::SIMA.str());
}

// The progress window from the moment the writing starts: the employer form ahead of the
// first employee takes its time in a large company. The header form, done with, is cleared
// from the parameter form's frame, and the window is put on the terminal at once, since the
// writing draws nothing more until the first employee.
void startProgress() {
    xb::Screen& s = scr();
    s.clear(2, 6, 22, 74);
    progressWindow();
    s.say(10, 12, "Kérem várjon! ");
    s.flush();
}

void progress(OpenTable* dolgozo, int counter) {
    xb::Screen& s = scr();
    progressWindow();
    std::string adoszam, nev;
    if (dolgozo && *dolgozo && !(*dolgozo)->eof()) {
        adoszam = dolgozo->text("adoszam");
        nev = dolgozo->text("nev");
    } else {
        adoszam = std::string(11, ' ');
    }
    nev = (nev + std::string(25, ' ')).substr(0, 25);
    s.say(10, 12, "Kérem várjon! " + adoszam + nev + xb::padl(std::to_string(counter), 3));
}

}  // namespace

void fileInf9(const std::string& hostPath) {
    xb::Screen& s = scr();
    const std::string image = s.save();
    ColourKeeper colours;
    const std::string zoldf = colours::ZOLDF.str();
    s.setColor(zoldf);
    KoAblak(1, 0, 21, 79, zoldf);
    const std::string folder = shownPath(xb::os::directoryOf(hostPath));
    const std::string rows[] = {
        "Az adatszolgáltatás fájl elkészült.",
        "Fájlnév: " + shownPath(hostPath),
        "         a fájlnév (xxxxxhhj.xml) felépítése:",
        "             xxxxx: a cég azonosítója (" + rtrim(varText("wfajl")) + ")",
        "             hh   : az adatszolgáltatás hónapszáma(" + std::to_string(monthOf(shared::who.orEmpty())) + ")",
        "             j    : az adatszolgáltatás jellege (" + rtrim(varText("wjelleg")) + ")",
        "             xml  : az adatszolgáltatás fájl kiterjesztése",
        "További teendők:",
        "Az ANYK program Szerviz / Egyedi importálás, majd             ",
        "Adatok / Nyomtatvány mentése és Nyomtatvány műveletekkel      ",
        "kezelhető a továbbiakban...                                   ",
        "Az ellenőrzés és titkosítás menete:                                         ",
        "1./ Válassza ki a Hely(útvonal) paramétert(" + folder + ") ",
        "2./ Keresse meg a " + folder + " könyvtárban a fenti fájlt.",
        "3./ Ellenőrzés után a jó fájlt el kell küldeni az NAV-nak    ",
    };
    // The frame stands on columns 0 and 79: a line runs from column 4 to 78 at most.
    int row = 2;
    for (const std::string& r : rows) s.say(row++, 4, std::string_view(r).substr(0, 78 - 4 + 1));
    s.say(21, 63, " Kilépés [ESC] ");
    xb::keyboard().inkey(0);
    s.restore(image);
}

void hav_xml() {
    xb::Routine frame("HAV_XML");
    // The header table keeps its record when renewed; busy, the export goes on with it as it is.
    {
        DefaultDirectory company(shared::path.orEmpty());
        hav_stru("TBJ56");
    }
    xb::Private own;
    own.declare("tavollet", Value("  "));
    own.declare("tavossz", Value(0.0));
    own.declare("wjelleg", Value("E "));
    own.declare("wfajl", Value(defaultFileCode(shared::path.orEmpty())));
    own.declare("filenev", Value(std::string()));
    own.declare("osdb", Value(0.0));
    xb::declarePublic("who");
    xb::setVar("who", Value("  "));

    DefaultDirectory dir(shared::path.orEmpty());
    returns::TableSettingsKept settings(areas());

    parameterForm();
    if (returns::refusedAsUnfinished(shared::who.orEmpty(), varText("wjelleg"))) return;
    const std::string wjelleg = varText("wjelleg");
    const std::string filenev = returnFileName(varText("wfajl"), shared::who.orEmpty(), wjelleg);
    xb::setVar("filenev", Value(filenev));
    std::string target;
    try {
        target = apehFile(filenev, "HAV_XML");
    } catch (const xb::Error& e) {
        Uzenet("Az adatszolgáltatás fájl nem készült el!;" + e.message(), colours::PIROS.str());
        return;
    }
    scr().say(1, 40, "Fájl:" + shownPath(target, 30), colours::CIAN.str());  // to the frame at column 75
    // A producer table that cannot be read gives no return at all, rather than one without
    // the producers' forms.
    try {
        xb::setVar("osdb", Value(static_cast<double>(felv0908('I', nullptr, nullptr))));
    } catch (const xb::Error& e) {
        Uzenet("Az adatszolgáltatás fájl nem készült el!;" + e.message(), colours::PIROS.str());
        return;
    }
    xb::tableSettings().deletedHidden = true;

    ExportHold h;
    if (!takeTables(h, wjelleg)) return;
    scr().setCursor(1);
    if (h.hav00->eof()) {
        h.hav00.select();
        if (!ADD_REC(5)) return;
    }
    h.hav00.select();
    XmlRun run = h.run();
    behav00(run);
    xb::setVar("who", Value(nulfel(monthOf(shared::who.orEmpty()), 2)));
    run.who = shared::who.orEmpty();

    const std::string blanks(39, ' ');
    if (!IgenNem(14, 35, "Indulhat az adatszolgáltatás?          ", blanks, blanks, "", colours::FZOLD.str()) ||
        xb::keyboard().lastKey() == xb::K_ESC)
        return;
    startProgress();
    try {
        writeReturnXml(run, target, [&run](int counter) { progress(run.dolgozo, counter); });
    } catch (const xb::Error& e) {
        Uzenet("Az adatszolgáltatás fájl nem készült el!;" + e.message(), colours::PIROS.str());
        return;
    }
    for (OpenTable* t : {&h.s04, &h.s07, &h.s08, &h.s09, &h.s10, &h.s11, &h.s12}) t->close();
    fileInf9(target);
}

}  // namespace quorvel
