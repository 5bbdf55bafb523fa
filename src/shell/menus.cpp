// The submenus: their boxes, items and the actions that depart from the leaf-run sequence.
#include "src/shell/menus.h"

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
#include "src/pension/pension.h"
#include "src/producers/producers.h"
#include "src/shell/dispatch.h"
#include "src/shell/shell_hooks.h"
#include "src/statistics/statistics.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/viewer.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"
#include "src/yearend/yearend.h"

namespace quorvel {

namespace {

using xb::Value;

// Describes the submenus as data and supplies the actions for items that need more than a plain
// leaf call. Each menu function lists its lines with item, leaf, separator and emptyRow; boxMenu
// gives them rows and turns them into a Submenu, which runSubmenu then drives. An action answers
// true to stay in its menu and false to leave it. Actions and menus share state through memory
// variables such as cKepFomenu, wok, N_stat and cegekfel, some of which a menu declares for its
// own actions.
constexpr LeafOptions kAround{Cursor::Around, true};
constexpr LeafOptions kForLeaf{Cursor::ForLeaf, true};

// An item that opens a further menu and stays in this one when it is left.
template <class R>
std::function<bool()> opens(R (*menu)()) {
    // The opened menu's own result is dropped, so one that returns false, as osszlis does, still
    // leaves the calling menu open.
    return [menu] {
        menu();
        return true;
    };
}

// ---- 1. Törzskezelés ---------------------------------------------------------------------

bool newCompany() {
    // The main menu picture and the status line come back first, so the new form does not start on
    // top of the submenu box.
    scr().restore(memText("cKepFomenu"));
    AlapParam();
    struct Flag {
        // cegekfel is true only while the leaf runs; the destructor clears it again even when an
        // exception leaves the function.
        Flag() { xb::setVar("cegekfel", Value(true)); }
        ~Flag() { xb::setVar("cegekfel", Value(false)); }
    } flag;
    runLeaf("UjKezdes", [] { UjKezdes(true); });
    scr().setColor(colours::ZOLDF.str());
    return true;
}

// The year opening behind its gate. False leaves the master-data menu for the main menu.
bool yearOpening() {
    scr().restore(memText("cKepFomenu"));
    AlapParam();
    scr().setColor(colours::ZOLDF.str());
    scr().setCursor(1);
    xb::WorkAreas& wa = areas();
    // Returns the default to shared opening on the early returns and on an exception, so that
    // tables opened later are not locked for other workstations.
    struct SharedAgain {
        xb::WorkAreas& wa;
        ~SharedAgain() { wa.setExclusiveDefault(false); }
    } sharedAgain{wa};
    wa.setExclusiveDefault(true);
    // Kept apart from the count, because a register that opened with 0 records may go on while one
    // that did not open must stop.
    bool open = false;
    uint32_t creccount = 0;
    if (xb::os::fileExists("cegek", ".dbf")) {
        // The register alone, without its name index: only its count is wanted.
        if (OpenTable cegek = openTable("cegek", {.exclusive = true, .file = "cegek"})) {
            open = true;
            creccount = cegek->recCount();
        }
    }
    if (!open) {
        // Without the register's count the warning about companies already opened could not
        // be given: no year opening without it.
        Uzenet("A cégnyilvántartás (CEGEK) nem nyitható meg kizárólagos használatra:;az évnyitás nem indul.",
               colours::PIROS.str());
        return false;
    }
    // With 0 records there is nothing to lose and the opening starts without a question; from 1
    // record up, the warning and a confirmation come first.
    if (creccount != 0) {
        xb::Private own;
        own.declare("wok", Value("N"));
        const std::string fpiros = colours::FPIROS.str();
        NovAblak(6, 10, 12, 60, frames::DUPLA.str(), fpiros);
        scr().say(8, 15, "Már van megnyitott cége!!!             ", fpiros);
        scr().say(9, 15, "Ismételt nyitás adatvesztést okoz!     ", fpiros);
        scr().say(10, 15, "Biztos el akarja indítani az évnyitást?", fpiros);
        scr().say(12, 15, "Kilépés: ESC ");
        xb::keyboard().inkey(0);
        const bool sure = IgenNem3(14, 35, "     Jól meggondolta???  ", "", "", "", colours::VILLOG.str());
        // wok belongs to this block's own Private, so an outer variable of the same name keeps its
        // value.
        if (sure) xb::setVar("wok", Value("I"));
        if (!sure) return false;
    }
    // Stays false unless evnyit itself returns true, so a leaf that ends before the assignment
    // also counts as not finished.
    bool finished = false;
    runLeaf("evnyit", [&finished] { finished = evnyit(); });
    if (!finished) return false;
    Uzenet("Az Évnyitás befejeződött!");
    Uzenet("Évnyitás után indítsa újra a programot!");
    // Done by hand here because Kilep does not come back, and the guard above cannot be relied on
    // to run.
    wa.setExclusiveDefault(false);
    Kilep();
}

bool exitItem() {
    // Declining the question falls through to true, which keeps the master-data menu open.
    if (askExit()) Kilep();
    return true;
}

// ---- 2. Számfejtés -------------------------------------------------------------------------

// The key that, closing the "Tesztelés alatt" box, lets the user into the sick-pay
// calculator: the installation's setting D_TBKULCS of param (0 or none: no key does).
int calculatorKey() {
    if (!xb::os::fileExists("param", ".dbf")) return 0;
    xb::WorkAreas& wa = areas();
    // Opening param can change the selected work area, so the caller's area is noted here and
    // selected again at the end, whether or not the table opened.
    const int before = wa.selected();
    int key = 0;
    if (OpenTable t = openTable("param")) {
        t->goTop();
        // An empty table or one without the column leaves the key at 0, the same answer as a
        // missing table.
        if (!t->eof() && t.has("D_TBKULCS")) key = static_cast<int>(t.num("D_TBKULCS"));
    }
    wa.select(before);
    return key;
}

bool sickPayCalculator() {
    // ProcName holds "TB" while this item is active and is emptied before it returns.
    xb::setVar("ProcName", Value("TB"));
    scr().setCursor(1);
    scr().restore(memText("cKepFomenu"));
    const int closedBy = Uzenet("Tesztelés alatt");
    const int key = calculatorKey();
    // The test for 0 comes first, so an unset key can never match the result of the message box.
    // With a setting of 65, the calculator runs only when the box was closed by key 65.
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
    // If kivalaszt answers false, neither list runs; the cursor is still switched off and the menu
    // stays open.
    if (shellHooks().kivalaszt(5)) {
        AlapParam();
        scr().setColor(colours::ZOLDF.str());
        runLeaf("bosz", bosz);
        // wok is the Private declared by osszlis. It is reset to "N" before each question, so a
        // "I" from an earlier choice does not carry over into this one.
        xb::setVar("wok", Value("N"));
        const bool annual = IgenNem(14, 35, "", "       Kér éves összesítést ? ", "", "", colours::FZOLD.str());
        if (annual) xb::setVar("wok", Value("I"));
        // The yearly summary runs only after bosz and only on a yes, with wok already set to "I".
        if (annual) runLeaf("evbosz", evbosz);
    }
    scr().setCursor(0);
    return true;
}

bool surveyChoice() {
    Arnyekos(20, 64, 24, 79, frames::SIMA.str(), colours::ZOLDF.str());
    // The selection starts on the first prompt, since menuTo below takes this value as its
    // starting position; the answer then overwrites it.
    xb::setVar("N_stat", Value(1));
    xb::PromptMenu prompts;
    prompts.prompt(21, 65, "Májusi stat.  ");
    prompts.prompt(22, 65, "Októberi stat.");
    prompts.prompt(23, 65, "Kilépés (Esc) ");
    xb::setVar("N_stat", Value(prompts.menuTo(static_cast<int>(xb::getVar("N_stat").num()))));
    scr().setCursor(1);
    scr().restore(memText("cKepFomenu"));
    const int nStat = static_cast<int>(xb::getVar("N_stat").num());
    // Position 3 is the exit line. Esc is tested by its key as well, because a position below 1
    // would pass the comparison. kivalaszt stands last, so it is called only after a real survey
    // was chosen.
    if (nStat < 3 && xb::keyboard().lastKey() != xb::K_ESC && shellHooks().kivalaszt(5)) {
        AlapParam();
        scr().setColor(colours::ZOLDF.str());
        if (nStat == 1) runLeaf("KSH_maj", KSH_maj);
        if (nStat == 2) runLeaf("KSH_okt", KSH_okt);
    }
    scr().setCursor(0);
    return true;
}

// ---- 4. Szervíz ----------------------------------------------------------------------------

// The backups need room for the outside archiver.
bool enoughMemory() {
    // 58 is the smallest executeKb that lets a backup start; below it the user gets a message and
    // the backup is skipped.
    if (scr().memory().executeKb >= 58) return true;
    Uzenet("Nincs elég memoria ");
    return false;
}

bool backupAll() {
    scr().restore(memText("cKepFomenu"));
    AlapParam();
    scr().setColor(colours::ZOLDF.str());
    // The memory test comes after the screen is restored, so its message appears over the main
    // menu picture and not over the submenu.
    if (enoughMemory()) runLeaf("qrvment", [] { qrvment(); });
    return true;
}

bool backupOne() {
    leafRun("qrvment1", [] {
        const Value& sorszam = shared::wsorszam.value();
        // The test sits inside the leaf and is therefore made only once leafRun calls it. A
        // wsorszam that is not numeric is passed on as 0.
        if (enoughMemory()) qrvment1(sorszam.isNum() ? sorszam.num() : 0);
    });
    return true;
}

bool reindex() {
    leafRun("cszerv", [] { cszerv(); });
    // An empty handler removes the Ctrl+F12 binding that bindTableBrowser makes.
    xb::keyboard().setKey(xb::K_CTRL_F12, {});
    return true;
}

// After every choice, also one that leaves the menu; only the first item removes it again.
void bindTableBrowser(int) {
    xb::keyboard().setKey(xb::K_CTRL_F12, [](const xb::KeyEvent&) { Brozer(); });
}

// ---- 5. Irattár ----------------------------------------------------------------------------

struct Document {
    // Name of the text that MegNez shows.
    const char* file;
    // Goes into nyom_mod before the viewer starts; the items use "MIN" or "MAX".
    const char* mode;
    // Goes into pdffile; in the items it is the text's name without its extension.
    const char* pdf;
};

bool companyEditList() {
    if (shellHooks().kivalaszt(5)) {
        // Cleared before and after the leaf, so the editing starts with cegekfel false and leaves
        // it false whatever happens to it in between.
        xb::setVar("cegekfel", Value(false));
        runLeaf("CegJavitas", CegJavitas);
        // Removes whatever handler F5 has at this point, so that it does not act in the menus
        // afterwards.
        xb::keyboard().setKey(xb::K_F5, {});
        xb::setVar("cegekfel", Value(false));
    }
    return true;
}

bool showDocument(Document d) {
    if (shellHooks().kivalaszt(5)) {
        // Both variables must be set before MegNez runs, and only once kivalaszt has agreed; a
        // refusal leaves the earlier values alone.
        xb::setVar("nyom_mod", Value(d.mode));
        xb::setVar("pdffile", Value(d.pdf));
        runLeaf("MegNez", [d] { MegNez(d.file); });
    }
    return true;
}

std::function<bool()> document(const char* file, const char* mode, const char* pdf) {
    // Only the pointers are copied into the action, so the arguments must outlive the menu; string
    // literals do, a temporary buffer would not.
    return [d = Document{file, mode, pdf}] { return showDocument(d); };
}

// ---- 6. Adó --------------------------------------------------------------------------------

// An item still under development: the notice "fejlesztés alatt" comes first, and only its
// closing key "!" goes on into the leaf cycle; any other key ends the menu, as the item
// did while it ran nothing.
std::function<bool()> gatedLeafItem(const char* name, void (*leaf)()) {
    // The leaf action is built together with the menu but runs only on the right key, and then its
    // own result decides whether the menu stays.
    return [run = leafItem(name, leaf)] { return Uzenet("fejlesztés alatt") == '!' ? run() : false; };
}

// Redraws the status line and sets the colour before the small producers' box opens; true brings
// the user back to the monthly return menu.
bool producersMenu() {
    AlapParam();
    scr().setColor(colours::ZOLDF.str());
    os_fel();
    return true;
}

}  // namespace

// Only asks and changes nothing: the caller has to call Kilep on a yes. The main bar and the exit
// item share it.
bool askExit() {
    return IgenNem(8, 18, " FIGYELEM!", "     Biztos Kilépjek a Programból?     ", "", "", colours::FPIROS.str());
}

// ---- a box as data ---------------------------------------------------------------------

int hotPosition(std::string_view label, char letter) {
    // Without a letter the first character that is not a blank is the hot one. The result counts
    // from 1: "1. Bérlap" gives 1, and " 1. Paraméterek" gives 2 because of the leading blank.
    const size_t at = letter != 0 ? label.find(letter) : label.find_first_not_of(' ');
    // A blank label, or a letter that the label lacks, is an error when the menu is built and not
    // a silently dead hot key.
    if (at == std::string_view::npos)
        throw xb::Error("A menüpont gyorsbetűje nincs a szövegében: " + std::string(label), "MENU");
    return static_cast<int>(at) + 1;
}

BoxLine item(const char* label, std::function<bool()> action) {
    BoxLine l;
    l.label = label;
    l.action = std::move(action);
    return l;
}

// For labels whose hot letter is not their first visible character; the letter must occur in the
// label, or boxMenu fails through hotPosition.
BoxLine item(const char* label, char hot, std::function<bool()> action) {
    BoxLine l = item(label, std::move(action));
    l.hot = hot;
    return l;
}

// Stores only the name and the function. boxMenu wraps them later, when the box's own leaf options
// are known.
BoxLine leaf(const char* label, const char* name, void (*fn)()) {
    BoxLine l;
    l.label = label;
    l.leafName = name;
    l.leaf = fn;
    return l;
}

// These options take the place of the box's for this one line.
BoxLine leaf(const char* label, const char* name, void (*fn)(), LeafOptions own) {
    BoxLine l = leaf(label, name, fn);
    l.options = own;
    return l;
}

BoxLine separator() {
    BoxLine l;
    l.kind = BoxLine::Kind::Separator;
    return l;
}

// Uses up a row like a separator, but boxMenu records nothing for it, so the row stays blank.
BoxLine emptyRow() {
    BoxLine l;
    l.kind = BoxLine::Kind::Empty;
    return l;
}

Submenu boxMenu(const Box& box, std::initializer_list<BoxLine> lines) {
    Submenu m;
    m.top = box.top, m.left = box.left, m.bottom = box.bottom, m.right = box.right;
    // Starts on the top border and is raised before each line, so the first line lands just below
    // it. In Torzskez, with top 5, item 1 is on row 6, item 8 on row 13, the separator on 14 and
    // item A on 15. A box must be high enough for its lines, as nothing here checks them against
    // the bottom.
    double row = box.top;
    for (const BoxLine& l : lines) {
        ++row;
        if (l.kind == BoxLine::Kind::Separator) m.separators.push_back(row);
        // Separators and empty rows have already taken their row and need no entry in the item
        // list, so item positions count real items only.
        if (l.kind != BoxLine::Kind::Item) continue;
        SubItem it;
        it.row = row;
        it.col = box.col;
        it.label = l.label;
        it.hot = hotPosition(l.label, l.hot);
        // A line with a leaf function gets the standard leaf action, with its own options if it
        // has any and otherwise the box's; a line without one keeps the action it was given.
        it.action = l.leaf != nullptr ? leafItem(l.leafName, l.leaf, l.options.value_or(box.leaves)) : l.action;
        // A negative hint position means that the line set none and takes the box's. In adobev the
        // lines with hintAt(21, 18) show their hint there, the others at the box's (22, 47).
        it.hintRow = l.hintRow >= 0 ? l.hintRow : box.hintRow;
        it.hintCol = l.hintCol >= 0 ? l.hintCol : box.hintCol;
        m.items.push_back(std::move(it));
    }
    return m;
}

// ---- the boxes ---------------------------------------------------------------------------

void Torzskez() {
    xb::Routine frame("TORZSKEZ");
    // For the two entries below that ask for another cursor handling than the box's default.
    const LeafOptions on{Cursor::OnForLeaf, true};
    Submenu m = boxMenu(Box(5, 3, 22, 44), {
        item("1. Uj cég adatainak beirása             ", newCompany),
        leaf("2. Kifizetöhelyek karbantartása         ", "khely", khely),
        leaf("3. Munkahelyek karbantartása            ", "mhely", mhely),
        leaf("4. Dolgozók adatainak rögzitése         ", "dolg", dolg),
        leaf("5. Dolgozók kiegészítő adatai           ", "dolg2", dolg2),
        leaf("6. Éves munkaidö keret rögzitése        ", "ido", ido),
        leaf("7. Jogcimek definiálása                 ", "jcim", jcim),
        leaf("8. Magán nyugdijpénztárak felvitele     ", "mnyp", mnyp),
        separator(),
        leaf("A. Dolgozók rendszeres jogcimei         ", "jcelo", jcelo),
        leaf("B. Hozott adatok                        ", "hoz", hoz, on),
        item("C. Évnyitás a 2021. év adataiból        ", yearOpening),
        separator(),
        leaf("D. Hozzátartozók adatainak karbantartása", "HOZ_TART", HOZ_TART, on),
        separator(),
        item("E. Kilépés a programból . . .           ", exitItem),
    });
    m.statusAfter = true;
    runSubmenu(m);
}

void szamfejt() {
    xb::Routine frame("SZAMFEJT");
    // kAround applies to the leaf lines only; the calculator in item 5 switches the cursor itself.
    Submenu m = boxMenu(Box(5, 20, 15, 55).leavesRun(kAround), {
        leaf("1. Csoportos számfejtés           ", "ber1", ber1),
        leaf("2. Egyedi számfejtés              ", "ber2", ber2),
        separator(),
        leaf("3. Számfejtésböl kimaradt dolgozók", "ell", ell),
        leaf("4. Számfejtett adatok megnézése   ", "szmegn", szmegn),
        separator(),
        item("5. Táppénz alap kalkulátor        ", sickPayCalculator),
    });
    m.statusAfter = true;
    // Bound anew at the top of every pass and never removed: it stays for the rest of the run.
    m.beforePass = bindUjTav;
    runSubmenu(m);
}

void Listazas() {
    xb::Routine frame("LISTAZAS");
    // The four entries go through opens, so leaving one of these lists returns here, even though
    // three of the functions return false.
    Submenu m = boxMenu(Box(5, 35, 10, 63), {
        item("1. Kifizetési listák      »", opens(napilis)),
        item("2. összesítő listák       »", opens(osszlis)),
        item("3. Eseti listák           »", opens(eslis)),
        item("4. Banki utalások         »", opens(bankut)),
    });
    runSubmenu(m);
}

void napilis() {
    xb::Routine frame("NAPILIS");
    // Eight leaves share the box's options and fill rows 11 to 18.
    Submenu m = boxMenu(Box(10, 37, 21, 65).leavesRun(kAround), {
        leaf("1. Bérlap                  ", "bela", bela),
        leaf("2. Kifizetési lista        ", "kifli", kifli),
        leaf("3. Kifiz. lista ABC        ", "kiflito", kiflito),
        leaf("4. Cimletjegyzék           ", "cimlet", cimlet),
        leaf("5. Listázás jogcimenként   ", "bankli", bankli),
        leaf("6. Távollétek listázása    ", "tavli", tavli),
        leaf("7. Magán NYP tagdíj lista  ", "mnypli", mnypli),
        leaf("8. Magán NYP bevallás      ", "mnypbe", mnypbe),
    });
    runSubmenu(m);
}

bool osszlis() {
    xb::Routine frame("OSSZLIS");
    xb::Private own;
    // Declared here so that the yearly question in item 1 writes to this menu's own wok; it must
    // exist before runSubmenu starts.
    own.declare("wok", Value("N"));
    // The fourteen lines fill rows 10 to 23, right up to the bottom border on 24, so another line
    // needs a taller box.
    Submenu m = boxMenu(Box(9, 37, 24, 65).leavesRun(kAround), {
        item("1. Bérösszesítő            ", annualSummaryAfterBosz),
        leaf("2. Bérösszesítő /Mh        ", "boszmh", boszmh),
        leaf("3. Bérösszesítő /Egys      ", "boszgyk", boszgyk),
        leaf("4. Bérösszesítő /Msz       ", "boszms", boszms),
        leaf("5. Járulék összesítő       ", "jar", jar),
        leaf("6. Feladási összesítő      ", "felad", felad),
        leaf("7. Bevallás 2022. segédlet ", "bevall", bevall),
        leaf("8. Főkönyvi fel. (teszt)   ", "fokfel", fokfel),
        leaf("9. Cégkarton              ", "ceka", ceka),
        leaf("A. Munkaidő kedvezmény kimu", "MKKIMUT", MKKIMUT),
        leaf("B. Statisztika             ", "statiszt", statiszt),
        leaf("C. Bevallás ellenőrző lista", "jar_eves", jar_eves),
        leaf("D. Munkaügyi statisztika   ", "munstat", munstat),
        leaf("E. SZHA kedvezmény lista   ", "szheli", szheli),
    });
    runSubmenu(m);
    return false;
}

bool eslis() {
    xb::Routine frame("ESLIS");
    xb::Private own;
    // surveyChoice keeps its selection in this variable, and it disappears again when the menu is
    // left.
    own.declare("N_stat", Value(0));
    // Full as well, with fourteen lines on rows 10 to 23 above the border on 24.
    Submenu m = boxMenu(Box(9, 37, 24, 65).leavesRun(kAround), {
        leaf("1. Adatlap                 ", "adlap", adlap),
        leaf("2. Bérkarton               ", "beka", beka),
        leaf("3. Igazolás a lev. jár-ról ", "nyugli", nyugli),
        leaf("4. Dolgozó törzslista      ", "doltoli", doltoli),
        leaf("5. Munkáltatói igazolás    ", "muvisz", muvisz),
        leaf("6. Dolgozók törzslapja     ", "doltola", doltola),
        leaf("7. Szabadság lista         ", "szabli", szabli),
        leaf("8. Dolg.Nyilvántartásba vét", "donyil", donyil),
        leaf("9. BIKE   2022             ", "cnylis", cnylis),
        leaf("A. Apa Munkaidő kedv. ig. ", "apa_ig", apa_ig),
        leaf("B. Ig. a biztosított bejel", "dobe", dobe),
        leaf("C. CSK nyilatkozat        ", "csk_nyilat", csk_nyilat),
        item("D. KSH stat.seg.          ", surveyChoice),
        leaf("E. Jövedelem igazolás     ", "jovig", jovig),
    });
    runSubmenu(m);
    return false;
}

bool bankut() {
    xb::Routine frame("BANKUT");
    // The hints go to row 21, just below the box, whose bottom border is on row 20.
    Submenu m = boxMenu(Box(10, 37, 20, 65).hintsAt(21, 4).leavesRun(kAround), {
        leaf("1. Munkabér átutalás HVB   ", "HVB", HVB),
        leaf("2. Munkabér átutalás Monor ", "monor", monor),
        leaf("3. Munkabér átutalás OTP   ", "otp", otp),
        leaf("4. Munkabér átutalás MKB   ", "MKB", MKB),
        leaf("5. Munkabér átutalás MÁK   ", "MAK", MAK),
        leaf("6. Raiffeisen              ", "raiff", raiff),
        leaf("7. K & H                   ", "KandH", KandH),
        leaf("8. Munkabér átutalás BB    ", "bpBank", bpBank),
    });
    runSubmenu(m);
    return false;
}

namespace {

// The insurance-period certificate's own items, in a small box beside the service menu's item:
// the collection, the row editor and the export file.
bool certificateRows() {
    xb::Routine frame("BIKE");
    Submenu m = boxMenu(Box(12, 25, 16, 45), {
        leaf("1. Összesítés      ", "cnyosz", cnyosz, kForLeaf),
        leaf("2. Sorok javítása  ", "cnymod", cnymod, kForLeaf),
        leaf("3. NYENYI fájl     ", "cnyflop", cnyflop, kForLeaf),
    });
    runSubmenu(m);
    // True keeps the service menu open behind this box.
    return true;
}

}  // namespace

bool Szerviz() {
    xb::Routine frame("SZERVIZ");
    // The box names no leaf options, so lines without kForLeaf take the default of Box. The
    // fifteen lines fill rows 6 to 20 above the border on 21.
    Submenu m = boxMenu(Box(5, 48, 21, 75), {
        item("1. Indexelés    ", reindex),
        leaf("2. Távollétek   ", "ctav", ctav),
        leaf("3. Konstansok   ", "cpar", cpar, kForLeaf),
        separator(),
        item("4. Adatok mentése  ", backupAll),
        item("5. Egy cég mentése ", backupOne),
        separator(),
        item("6. BIKE   összesítés ", certificateRows),
        separator(),
        leaf("7. Darabbérek         ", "darab", darab, kForLeaf),
        leaf("8. Teljesitmények      ", "teljes", teljes, kForLeaf),
        leaf("9. Teljesitm. nyomtat  ", "teljlis", teljlis, kForLeaf),
        separator(),
        leaf("A. TB ellátások megtek. ", "tbelmeg", tbelmeg, kForLeaf),
        leaf("B. Távdíj növekmény sz. ", "catlag", catlag),
    });
    // Set before runSubmenu, which takes the menu as it stands; from the first choice on, Ctrl+F12
    // opens the table browser.
    m.afterChoice = bindTableBrowser;
    runSubmenu(m);
    return true;
}

bool Irattar() {
    xb::Routine frame("IRATTAR");
    // These labels begin with a blank, so their hot position is 2 and not 1. The document items
    // differ only in the text, the print mode and the PDF name they pass on.
    Submenu m = boxMenu(Box(5, 43, 19, 74), {
        item(" 1. Paraméterek              »", opens(Parameterek)),
        separator(),
        item(" 2. Cég adatok karbantartása  ", companyEditList),
        separator(),
        item(" 3. Nyilatkozat (Csal. kedv.) ", document("nyilcsk.txt", "MIN", "nyilcsk")),
        item(" 4. Nyilatkozat(Első házas k.)", document("nyilehk.txt", "MIN", "nyilehk")),
        item(" 5. Nyilatkozat (Adózási mód) ", document("nyiladom.txt", "MIN", "nyiladom")),
        item(" 6. Nyilatkozat (Fogyatékos) ", document("nyilfogy.txt", "MAX", "nyilfogy")),
        item(" 7. Nyilatkozat (MIL hiányzik)", document("nyilmsz.txt", "MAX", "nyilmsz")),
        item(" 8. Tájékoztatás(munkavisz.ról", document("tajekoz.txt", "MAX", "tajekoz")),
        item(" 9. Nyilatkozat a 4+ gyer.kedv", document("nyil4gyk.txt", "MAX", "nyil4gyk")),
        separator(),
    });
    m.statusAfter = true;
    runSubmenu(m);
    // The main menu reaches this through a wrapper that drops the result.
    return false;
}

void adobev() {
    xb::Routine frame("ADOBEV");
    // labelsAt moves the labels to column 53, three to the right of the box's left edge. Four of
    // the lines are gated, so their leaf starts only after the notice is closed with "!".
    Submenu m = boxMenu(Box(5, 50, 24, 78).labelsAt(53).hintsAt(22, 47), {
        item("1. Havi bevallás         ", opens(hadobe)).hintAt(21, 18),
        leaf("2. Bevallás kódok        ", "jcoszko2", jcoszko2).hintAt(21, 18),
        separator(),
        item("3. M30 összesítés   ", gatedLeafItem("bemas", bemas)).hintAt(21, 18),
        item("4. M30 módosítás    ", gatedLeafItem("tm30", tm30)).hintAt(21, 18),
        item("5. M30 nyomtatás    ", gatedLeafItem("m30_nyom", m30_nyom)).hintAt(21, 18),
        leaf("6. EKHO igazolás        ", "EKHOIG", EKHOIG),
        leaf("7. Egysz.fogl. igazolás", "Efo_IG", Efo_IG),
        item("8. 22SZJA XML            ", gatedLeafItem("bev_53", bev_53)),
        leaf("9. 22T1041 XML         ", "bev_41", bev_41),
        leaf("A. 22T1042E XML        ", "bev_42", bev_42),
        item("B. Adómegállapítás M29  ", opens(assessmentMenu)),
    });
    runSubmenu(m);
}

void assessmentMenu() {
    xb::Routine frame("ADOM29");
    // Opened from item B of the tax menu through opens, so leaving this box returns there.
    Submenu m = boxMenu(Box(11, 24, 21, 50).hintsAt(22, 47), {
        leaf("1. Nyilatkozatok         ", "nyilrogz", nyilrogz),
        leaf("2. M29 másolás M30-ból   ", "bemas29", bemas29),
        leaf("3. M29 módosítás         ", "tm29", tm29),
        leaf("4. Eltartottak (08M29-04)", "tm293", tm293),
        leaf("5. Nyilatkozat nyomtatás ", "nyilam", nyilam),
        leaf("6. Adó kiszámítása M29   ", "m29_aszam", m29_aszam),
        leaf("7. M29 nyomtatás         ", "m29_li", m29_li),
        leaf("8. M29 adatszolgáltatás  ", "aszolg2", aszolg2),
        leaf("9. K53 adatszolgáltatás  ", "k53", k53),
    });
    m.statusAfter = true;
    runSubmenu(m);
}

void hadobe() {
    xb::Routine frame("HADOBE");
    // The empty row and the separator take rows 12 and 13, which puts item 6 on row 14. That item
    // alone asks for kForLeaf; the other leaves use the default of Box.
    Submenu m = boxMenu(Box(6, 14, 18, 50).hintsAt(22, 47), {
        leaf("1. Elökészítés(2208M  havi aszolg.)", "havados", havados),
        leaf("2. Módosítás (megtekintés) 2208M   ", "thab", thab),
        item("3. Östermelök - Felvásárlás        ", producersMenu),
        leaf("4. Összesítés (2208A  01-02)       ", "hav_ossz", hav_ossz),
        leaf("5. Havi adatszolgáltatás 2208      ", "hav_xml", hav_xml),
        emptyRow(),
        separator(),
        leaf("6. Egyéni vállalkozó bevall. (2258)", "ev_bev", ev_bev, kForLeaf),
        separator(),
    });
    m.statusAfter = true;
    runSubmenu(m);
}

void os_fel() {
    xb::Routine frame("OS_FEL");
    // Two leaves on rows 11 and 12; producersMenu sets the colour and the status line before it
    // calls this.
    Submenu m = boxMenu(Box(10, 4, 14, 20).hintsAt(22, 47), {
        leaf("1. östermelök ", "osterm", osterm),
        leaf("2. Felvásárlás", "felvas", felvas),
    });
    m.statusAfter = true;
    runSubmenu(m);
}

}  // namespace quorvel
