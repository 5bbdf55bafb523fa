// The submenus: their boxes, items and the actions that depart from the leaf-run sequence.
#include "src/shell/menus.h"

#include <initializer_list>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/menus.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/bank/bank.h"
#include "src/certificates/certificates.h"
#include "src/company/company.h"
#include "src/lists/lists.h"
#include "src/masterdata/masterdata.h"
#include "src/monthly_return/monthly_return.h"
#include "src/paycodes/paycodes.h"
#include "src/payroll/payroll.h"
#include "src/producers/producers.h"
#include "src/shell/dispatch.h"
#include "src/shell/shell_hooks.h"
#include "src/statistics/statistics.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/shared_vars.h"
#include "src/ui/viewer.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"
#include "src/yearend/yearend.h"

namespace quorvel {

namespace {

using xb::Value;

xb::Screen& scr() { return xb::screen(); }

struct Row {
    double row;
    const char* label;
    std::function<bool()> action;
};

std::vector<SubItem> column(double col, std::initializer_list<Row> rows) {
    std::vector<SubItem> items;
    for (const Row& r : rows) {
        SubItem it;
        it.row = r.row;
        it.col = col;
        it.label = r.label;
        it.action = r.action;
        items.push_back(std::move(it));
    }
    return items;
}

constexpr LeafOptions kAround{Cursor::Around, true};
constexpr LeafOptions kForLeaf{Cursor::ForLeaf, true};

// The exit question of the main menu and of the master-data menu's last item.
bool askExit() {
    return IgenNem(8, 18, " FIGYELEM!", "     Biztos Kilépjek a Programból?     ", "", "", memText("FPIROS"));
}

// ---- 1. Törzskezelés ---------------------------------------------------------------------

bool newCompany() {
    scr().restore(memText("cKepFomenu"));
    AlapParam();
    struct Flag {
        Flag() { xb::setVar("cegekfel", Value(true)); }
        ~Flag() { xb::setVar("cegekfel", Value(false)); }
    } flag;
    runLeaf("UjKezdes", [] { UjKezdes(true); });
    scr().setColor(memText("ZOLDF"));
    return true;
}

// The year opening behind its gate. False leaves the master-data menu for the main menu.
bool yearOpening() {
    scr().restore(memText("cKepFomenu"));
    AlapParam();
    scr().setColor(memText("ZOLDF"));
    scr().setCursor(1);
    xb::WorkAreas& wa = areas();
    struct SharedAgain {
        xb::WorkAreas& wa;
        ~SharedAgain() { wa.setExclusiveDefault(false); }
    } sharedAgain{wa};
    wa.setExclusiveDefault(true);
    wa.select(1);
    const bool open = xb::os::fileExists("cegek", ".dbf") && NET_USE("cegek", true, 5);
    const uint32_t creccount = open ? wa.current().recCount() : 0;
    wa.close();
    if (!open) {
        // Without the register's count the warning about companies already opened could not
        // be given: no year opening without it.
        Uzenet("A cégnyilvántartás (CEGEK) nem nyitható meg kizárólagos használatra:;az évnyitás nem indul.",
               memText("PIROS"));
        return false;
    }
    if (creccount != 0) {
        xb::Private own;
        own.declare("wok", Value("N"));
        const std::string fpiros = memText("fpiros");
        NovAblak(6, 10, 12, 60, memText("DUPLA"), fpiros);
        scr().say(8, 15, "Már van megnyitott cége!!!             ", fpiros);
        scr().say(9, 15, "Ismételt nyitás adatvesztést okoz!     ", fpiros);
        scr().say(10, 15, "Biztos el akarja indítani az évnyitást?", fpiros);
        scr().say(12, 15, "Kilépés: ESC ");
        xb::keyboard().inkey(0);
        if (IgenNem3(14, 35, "     Jól meggondolta???  ", "", "", "", memText("villog")))
            xb::setVar("wok", Value("I"));
        if (xb::getVar("wok").str() != "I") return false;
    }
    bool finished = false;
    runLeaf("evnyit", [&finished] { finished = evnyit(); });
    if (!finished) return false;
    Uzenet("Az Évnyitás befejeződött!");
    Uzenet("Évnyitás után indítsa újra a programot!");
    wa.setExclusiveDefault(false);
    Kilep();
}

bool exitItem() {
    if (askExit()) Kilep();
    return true;
}

// ---- 2. Számfejtés -------------------------------------------------------------------------

// The key that, closing the "Tesztelés alatt" box, lets the user into the sick-pay
// calculator: the installation's setting D_TBKULCS of param (0 or none: no key does).
int calculatorKey() {
    if (!xb::os::fileExists("param", ".dbf")) return 0;
    xb::WorkAreas& wa = areas();
    const int before = wa.selected();
    int key = 0;
    wa.select(0);
    if (NET_USE("param", false, 5)) {
        xb::Table& t = wa.current();
        t.goTop();
        if (!t.eof() && t.fieldPos("D_TBKULCS") >= 0) key = static_cast<int>(t.get("D_TBKULCS").num());
    }
    wa.close();
    wa.select(before);
    return key;
}

bool sickPayCalculator() {
    xb::setVar("ProcName", Value("TB"));
    scr().setCursor(1);
    scr().restore(memText("cKepFomenu"));
    const int closedBy = Uzenet("Tesztelés alatt");
    const int key = calculatorKey();
    if (key != 0 && closedBy == key) leafRun("TB_alap_kalk", TB_alap_kalk, {Cursor::Untouched, false});
    scr().setCursor(0);
    xb::setVar("ProcName", Value(""));
    return true;
}

void bindUjTav() {
    xb::keyboard().setKey(222, [](const xb::KeyEvent&) { Uj_Tav(); });
}

// ---- 3. Listázás -------------------------------------------------------------------------

bool annualSummaryAfterBosz() {
    scr().setCursor(1);
    scr().restore(memText("cKepFomenu"));
    if (shellHooks().kivalaszt(5)) {
        AlapParam();
        scr().setColor(memText("ZOLDF"));
        runLeaf("bosz", bosz);
        xb::setVar("wok", Value("N"));
        if (IgenNem(14, 35, "", "       Kér éves összesítést ? ", "", "", memText("FZOLD"))) xb::setVar("wok", Value("I"));
        if (xb::getVar("wok").str() == "I") runLeaf("evbosz", evbosz);
    }
    scr().setCursor(0);
    return true;
}

bool surveyChoice() {
    Arnyekos(20, 64, 24, 79, memText("SIMA"), memText("ZOLDF"));
    xb::setVar("N_stat", Value(1));
    xb::PromptMenu prompts;
    prompts.prompt(21, 65, "Májusi stat.  ");
    prompts.prompt(22, 65, "Októberi stat.");
    prompts.prompt(23, 65, "Kilépés (Esc) ");
    xb::setVar("N_stat", Value(prompts.menuTo(static_cast<int>(xb::getVar("N_stat").num()))));
    scr().setCursor(1);
    scr().restore(memText("cKepFomenu"));
    const int nStat = static_cast<int>(xb::getVar("N_stat").num());
    if (nStat < 3 && xb::keyboard().lastKey() != xb::K_ESC && shellHooks().kivalaszt(5)) {
        AlapParam();
        scr().setColor(memText("ZOLDF"));
        if (nStat == 1) runLeaf("KSH_maj", KSH_maj);
        if (nStat == 2) runLeaf("KSH_okt", KSH_okt);
    }
    scr().setCursor(0);
    return true;
}

// ---- 4. Szervíz ----------------------------------------------------------------------------

// The backups need room for the outside archiver.
bool enoughMemory() {
    if (scr().memory().executeKb >= 58) return true;
    Uzenet("Nincs elég memoria ");
    return false;
}

bool backupAll() {
    scr().restore(memText("cKepFomenu"));
    AlapParam();
    scr().setColor(memText("ZOLDF"));
    if (enoughMemory()) runLeaf("qrvment", [] { qrvment(); });
    return true;
}

bool backupOne() {
    leafRun("qrvment1", [] {
        const Value& sorszam = xb::getVar("wsorszam");
        if (enoughMemory()) qrvment1(sorszam.isNum() ? sorszam.num() : 0);
    });
    return true;
}

bool reindex() {
    leafRun("cszerv", [] { cszerv(); });
    xb::keyboard().setKey(xb::K_CTRL_F12, {});
    return true;
}

// ---- 5. Irattár ----------------------------------------------------------------------------

struct Document {
    const char* file;
    const char* mode;
    const char* pdf;
};

bool companyEditList() {
    if (shellHooks().kivalaszt(5)) {
        xb::setVar("cegekfel", Value(false));
        runLeaf("CegJavitas", CegJavitas);
        xb::keyboard().setKey(xb::K_F5, {});
        xb::setVar("cegekfel", Value(false));
    }
    return true;
}

bool showDocument(Document d) {
    if (shellHooks().kivalaszt(5)) {
        xb::setVar("nyom_mod", Value(d.mode));
        xb::setVar("pdffile", Value(d.pdf));
        runLeaf("MegNez", [d] { MegNez(d.file); });
    }
    return true;
}

// ---- 6. Adó --------------------------------------------------------------------------------

bool leaveMenu() { return false; }

}  // namespace

void Torzskez() {
    xb::Routine frame("TORZSKEZ");
    Submenu m;
    m.top = 5, m.left = 3, m.bottom = 22, m.right = 44;
    m.separators = {14, 18, 20};
    m.statusAfter = true;
    const LeafOptions on{Cursor::OnForLeaf, true};
    m.items = column(4, {
        {6, "1. Uj cég adatainak beirása             ", newCompany},
        {7, "2. Kifizetöhelyek karbantartása         ", leafItem("khely", khely)},
        {8, "3. Munkahelyek karbantartása            ", leafItem("mhely", mhely)},
        {9, "4. Dolgozók adatainak rögzitése         ", leafItem("dolg", dolg)},
        {10, "5. Dolgozók kiegészítő adatai           ", leafItem("dolg2", dolg2)},
        {11, "6. Éves munkaidö keret rögzitése        ", leafItem("ido", ido)},
        {12, "7. Jogcimek definiálása                 ", leafItem("jcim", jcim)},
        {13, "8. Magán nyugdijpénztárak felvitele     ", leafItem("mnyp", mnyp)},
        {15, "A. Dolgozók rendszeres jogcimei         ", leafItem("jcelo", jcelo)},
        {16, "B. Hozott adatok                        ", leafItem("hoz", hoz, on)},
        {17, "C. Évnyitás a 2021. év adataiból        ", yearOpening},
        {19, "D. Hozzátartozók adatainak karbantartása", leafItem("HOZ_TART", HOZ_TART, on)},
        {21, "E. Kilépés a programból . . .           ", exitItem},
    });
    runSubmenu(m);
}

void szamfejt() {
    xb::Routine frame("SZAMFEJT");
    Submenu m;
    m.top = 5, m.left = 20, m.bottom = 15, m.right = 55;
    m.separators = {8, 11};
    m.statusAfter = true;
    // Bound anew at the top of every pass and never removed: it stays for the rest of the run.
    m.beforePass = bindUjTav;
    m.items = column(21, {
        {6, "1. Csoportos számfejtés           ", leafItem("ber1", ber1, kAround)},
        {7, "2. Egyedi számfejtés              ", leafItem("ber2", ber2, kAround)},
        {9, "3. Számfejtésböl kimaradt dolgozók", leafItem("ell", ell, kAround)},
        {10, "4. Számfejtett adatok megnézése   ", leafItem("szmegn", szmegn, kAround)},
        {12, "5. Táppénz alap kalkulátor        ", sickPayCalculator},
    });
    runSubmenu(m);
}

void Listazas() {
    xb::Routine frame("LISTAZAS");
    Submenu m;
    m.top = 5, m.left = 35, m.bottom = 10, m.right = 63;
    m.items = column(36, {
        {6, "1. Kifizetési listák      »", [] { napilis(); return true; }},
        {7, "2. összesítő listák       »", [] { osszlis(); return true; }},
        {8, "3. Eseti listák           »", [] { eslis(); return true; }},
        {9, "4. Banki utalások         »", [] { bankut(); return true; }},
    });
    runSubmenu(m);
}

void napilis() {
    xb::Routine frame("NAPILIS");
    Submenu m;
    m.top = 10, m.left = 37, m.bottom = 21, m.right = 65;
    m.items = column(38, {
        {11, "1. Bérlap                  ", leafItem("bela", bela, kAround)},
        {12, "2. Kifizetési lista        ", leafItem("kifli", kifli, kAround)},
        {13, "3. Kifiz. lista ABC        ", leafItem("kiflito", kiflito, kAround)},
        {14, "4. Cimletjegyzék           ", leafItem("cimlet", cimlet, kAround)},
        {15, "5. Listázás jogcimenként   ", leafItem("bankli", bankli, kAround)},
        {16, "6. Távollétek listázása    ", leafItem("tavli", tavli, kAround)},
    });
    runSubmenu(m);
}

bool osszlis() {
    xb::Routine frame("OSSZLIS");
    xb::Private own;
    own.declare("wok", Value("N"));
    Submenu m;
    m.top = 9, m.left = 37, m.bottom = 24, m.right = 65;
    m.items = column(38, {
        {10, "1. Bérösszesítő            ", annualSummaryAfterBosz},
        {11, "2. Bérösszesítő /Mh        ", leafItem("boszmh", boszmh, kAround)},
        {12, "3. Bérösszesítő /Egys      ", leafItem("boszgyk", boszgyk, kAround)},
        {13, "4. Bérösszesítő /Msz       ", leafItem("boszms", boszms, kAround)},
        {14, "5. Járulék összesítő       ", leafItem("jar", jar, kAround)},
        {15, "6. Feladási összesítő      ", leafItem("felad", felad, kAround)},
        {16, "7. Bevallás 2022. segédlet ", leafItem("bevall", bevall, kAround)},
        {17, "8. Főkönyvi fel. (teszt)   ", leafItem("fokfel", fokfel, kAround)},
        {18, "9. Cégkarton              ", leafItem("ceka", ceka, kAround)},
        {19, "A. Munkaidő kedvezmény kimu", leafItem("MKKIMUT", MKKIMUT, kAround)},
        {20, "B. Statisztika             ", leafItem("statiszt", statiszt, kAround)},
        {21, "C. Bevallás ellenőrző lista", leafItem("jar_eves", jar_eves, kAround)},
        {22, "D. Munkaügyi statisztika   ", leafItem("munstat", munstat, kAround)},
        {23, "E. SZHA kedvezmény lista   ", leafItem("szheli", szheli, kAround)},
    });
    runSubmenu(m);
    return false;
}

bool eslis() {
    xb::Routine frame("ESLIS");
    xb::Private own;
    own.declare("N_stat", Value(0));
    Submenu m;
    m.top = 9, m.left = 37, m.bottom = 24, m.right = 65;
    m.items = column(38, {
        {10, "1. Adatlap                 ", leafItem("adlap", adlap, kAround)},
        {11, "2. Bérkarton               ", leafItem("beka", beka, kAround)},
        {12, "3. Igazolás a lev. jár-ról ", leafItem("nyugli", nyugli, kAround)},
        {13, "4. Dolgozó törzslista      ", leafItem("doltoli", doltoli, kAround)},
        {14, "5. Munkáltatói igazolás    ", leafItem("muvisz", muvisz, kAround)},
        {15, "6. Dolgozók törzslapja     ", leafItem("doltola", doltola, kAround)},
        {16, "7. Szabadság lista         ", leafItem("szabli", szabli, kAround)},
        {17, "8. Dolg.Nyilvántartásba vét", leafItem("donyil", donyil, kAround)},
        {18, "9. BIKE   2022             ", leafItem("cnylis", cnylis, kAround)},
        {19, "A. Apa Munkaidő kedv. ig. ", leafItem("apa_ig", apa_ig, kAround)},
        {20, "B. Ig. a biztosított bejel", leafItem("dobe", dobe, kAround)},
        {21, "C. CSK nyilatkozat        ", leafItem("csk_nyilat", csk_nyilat, kAround)},
        {22, "D. KSH stat.seg.          ", surveyChoice},
        {23, "E. Jövedelem igazolás     ", leafItem("jovig", jovig, kAround)},
    });
    runSubmenu(m);
    return false;
}

bool bankut() {
    xb::Routine frame("BANKUT");
    Submenu m;
    m.top = 10, m.left = 37, m.bottom = 20, m.right = 65;
    m.items = column(38, {
        {11, "1. Munkabér átutalás HVB   ", leafItem("HVB", HVB, kAround)},
        {12, "2. Munkabér átutalás Monor ", leafItem("monor", monor, kAround)},
        {13, "3. Munkabér átutalás OTP   ", leafItem("otp", otp, kAround)},
        {14, "4. Munkabér átutalás MKB   ", leafItem("MKB", MKB, kAround)},
        {15, "5. Munkabér átutalás MÁK   ", leafItem("MAK", MAK, kAround)},
        {16, "6. Raiffeisen              ", leafItem("raiff", raiff, kAround)},
        {17, "7. K & H                   ", leafItem("KandH", KandH, kAround)},
        {18, "8. Munkabér átutalás BB    ", leafItem("bpBank", bpBank, kAround)},
    });
    for (SubItem& it : m.items) it.hintRow = 21, it.hintCol = 4;
    runSubmenu(m);
    return false;
}

bool Szerviz() {
    xb::Routine frame("SZERVIZ");
    Submenu m;
    m.top = 5, m.left = 48, m.bottom = 21, m.right = 75;
    m.separators = {9, 12, 14, 18};
    m.items = column(49, {
        {6, "1. Indexelés    ", reindex},
        {7, "2. Távollétek   ", leafItem("ctav", ctav)},
        {8, "3. Konstansok   ", leafItem("cpar", cpar, kForLeaf)},
        {10, "4. Adatok mentése  ", backupAll},
        {11, "5. Egy cég mentése ", backupOne},
        {13, "6. BIKE   összesítés ", leafItem("cnyosz", cnyosz, kForLeaf)},
        {15, "7. Darabbérek         ", leafItem("darab", darab, kForLeaf)},
        {16, "8. Teljesitmények      ", leafItem("teljes", teljes, kForLeaf)},
        {17, "9. Teljesitm. nyomtat  ", leafItem("teljlis", teljlis, kForLeaf)},
        {19, "A. TB ellátások megtek. ", leafItem("tbelmeg", tbelmeg, kForLeaf)},
        {20, "B. Távdíj növekmény sz. ", leafItem("catlag", catlag)},
    });
    m.afterChoice = [](int) {
        xb::keyboard().setKey(xb::K_CTRL_F12, [](const xb::KeyEvent&) { Brozer(); });
    };
    runSubmenu(m);
    return true;
}

bool Irattar() {
    xb::Routine frame("IRATTAR");
    Submenu m;
    m.top = 5, m.left = 43, m.bottom = 19, m.right = 74;
    m.separators = {7, 9, 17};
    m.statusAfter = true;
    m.items = column(44, {
        {6, " 1. Paraméterek              »", [] { Parameterek(); return true; }},
        {8, " 2. Cég adatok karbantartása  ", companyEditList},
        {10, " 3. Nyilatkozat (Csal. kedv.) ", [] { return showDocument({"nyilcsk.txt", "MIN", "nyilcsk"}); }},
        {11, " 4. Nyilatkozat(Első házas k.)", [] { return showDocument({"nyilehk.txt", "MIN", "nyilehk"}); }},
        {12, " 5. Nyilatkozat (Adózási mód) ", [] { return showDocument({"nyiladom.txt", "MIN", "nyiladom"}); }},
        {13, " 6. Nyilatkozat (Fogyatékos) ", [] { return showDocument({"nyilfogy.txt", "MAX", "nyilfogy"}); }},
        {14, " 7. Nyilatkozat (MIL hiányzik)", [] { return showDocument({"nyilmsz.txt", "MAX", "nyilmsz"}); }},
        {15, " 8. Tájékoztatás(munkavisz.ról", [] { return showDocument({"tajekoz.txt", "MAX", "tajekoz"}); }},
        {16, " 9. Nyilatkozat a 4+ gyer.kedv", [] { return showDocument({"nyil4gyk.txt", "MAX", "nyil4gyk"}); }},
    });
    for (SubItem& it : m.items) it.hot = 2;
    runSubmenu(m);
    return false;
}

void adobev() {
    xb::Routine frame("ADOBEV");
    Submenu m;
    m.top = 5, m.left = 50, m.bottom = 24, m.right = 78;
    m.separators = {8};
    m.items = column(53, {
        {6, "1. Havi bevallás         ", [] { hadobe(); return true; }},
        {7, "2. Bevallás kódok        ", leafItem("jcoszko2", jcoszko2)},
        {9, "3. M30 összesítés   ", leaveMenu},
        {10, "4. M30 módosítás    ", leaveMenu},
        {11, "5. M30 nyomtatás    ", leaveMenu},
        {12, "6. EKHO igazolás        ", leafItem("EKHOIG", EKHOIG)},
        {13, "7. Egysz.fogl. igazolás", leafItem("Efo_IG", Efo_IG)},
        {14, "8. 22SZJA XML            ", leaveMenu},
        {15, "9. 22T1041 XML         ", leafItem("bev_41", bev_41)},
        {16, "A. 22T1042E XML        ", leafItem("bev_42", bev_42)},
    });
    for (size_t i = 0; i < m.items.size(); ++i) {
        m.items[i].hintRow = i < 5 ? 21 : 22;
        m.items[i].hintCol = i < 5 ? 18 : 47;
    }
    runSubmenu(m);
}

void hadobe() {
    xb::Routine frame("HADOBE");
    Submenu m;
    m.top = 6, m.left = 14, m.bottom = 18, m.right = 50;
    m.separators = {13, 15};
    m.statusAfter = true;
    m.items = column(15, {
        {7, "1. Elökészítés(2208M  havi aszolg.)", leafItem("havados", havados)},
        {8, "2. Módosítás (megtekintés) 2208M   ", leafItem("thab", thab)},
        {9, "3. Östermelök - Felvásárlás        ", [] {
             AlapParam();
             scr().setColor(memText("ZOLDF"));
             os_fel();
             return true;
         }},
        {10, "4. Összesítés (2208A  01-02)       ", leafItem("hav_ossz", hav_ossz)},
        {11, "5. Havi adatszolgáltatás 2208      ", leafItem("hav_xml", hav_xml)},
        {14, "6. Egyéni vállalkozó bevall. (2258)", leafItem("ev_bev", ev_bev, kForLeaf)},
    });
    for (SubItem& it : m.items) it.hintRow = 22, it.hintCol = 47;
    runSubmenu(m);
}

void os_fel() {
    xb::Routine frame("OS_FEL");
    Submenu m;
    m.top = 10, m.left = 4, m.bottom = 14, m.right = 20;
    m.statusAfter = true;
    m.items = column(5, {
        {11, "1. östermelök ", leafItem("osterm", osterm)},
        {12, "2. Felvásárlás", leafItem("felvas", felvas)},
    });
    for (SubItem& it : m.items) it.hintRow = 22, it.hintCol = 47;
    runSubmenu(m);
}

}  // namespace quorvel
