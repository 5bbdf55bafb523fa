// The register of stored sick-pay cases: browsed in three orders, found by typing, shown on
// a full screen and deleted.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/payroll/payroll.h"
#include "src/payroll/sickpay/case_table.h"
#include "src/ui/background.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace sickpay {
namespace {

// The browse's orders, as F5, F6 and F7 choose them.
constexpr const char* kOrders[] = {"TB_el1", "TB_el2", "TB_el3"};

// The current case on the full screen; with 1 until a key, the screen put back.
void modrecTB(const OpenTable& cases, int modpar) {
    xb::Screen& s = scr();
    const std::string saved = s.save();
    s.clear(1, 0, 22, 79);
    s.box(1, 0, 22, 79, frames::SIMA.orEmpty());
    RecordView t(*cases);
    auto text = [&t](const char* f) { return t.text(f); };
    auto date = [&t](const char* f) { return xb::dtoc(t.date(f)); };
    auto num = [&t](const char* f, const char* picture) { return xb::transform(t.value(f), picture); };
    auto wide = [&t](const char* f) { return xb::str(t.num(f), 10, 0); };
    const std::string kiemelt = colours::KIEMELT.orEmpty();
    const double tpalap = t.num("tpalap");
    s.say(2, 1, "Azonosító adatok: ", kiemelt);
    s.say(2, 40, "Alap adatok:", kiemelt);
    s.say(3, 1, "  Törzsszam:" + text("torzsszam"));
    s.say(3, 40, "  Irányadó időszak :");
    s.say(4, 1, "  Név      :" + text("nev"));
    s.say(4, 50, date("idokezd") + "-" + date("idovege"));
    s.say(5, 1, "  TAJ      :" + text("taj"));
    s.say(5, 40, "  Rendszeres jövedelem    :" + wide("rejov"));
    s.say(6, 1, "  ");
    s.say(6, 40, "  Nem rendszeres jövedelem:" + wide("nrjov"));
    s.say(7, 40, "  Rendszeres oszto        :" + wide("reoszt"));
    s.say(8, 40, "  Nem rendszeres oszto    :" + wide("nroszt"));
    s.say(9, 1, "  Folyamatos bizt. kezd:" + date("bizkezd"));
    s.say(9, 40, "  Egy napi alap 100%      :" + xb::transform(xb::Value(tpalap), "9999999.99"));
    s.say(10, 1, "  Folyamatos ellát.kezd:" + date("ellatkezd"));
    s.say(10, 40, "  Egy napi alap  70%      :" + xb::transform(xb::Value(xb::round(tpalap * 0.7, 2)), "9999999.99"));
    s.say(11, 40, "  Egy napi alap  60%      :" + xb::transform(xb::Value(xb::round(tpalap * 0.6, 2)), "9999999.99"));
    s.say(12, 1, "  Gyermek neve        :" + text("gyermek"));
    s.say(13, 1, "  Gyermek szül. dátuma:" + date("gyerszul"));
    s.say(14, 1, "  Eset                :Igen");
    s.say(15, 1, "  Keresőképes         :" + yesNo(t.text("kerkep")));
    s.say(16, 1, "  Kórházi jelző       :" + yesNo(t.text("korhaz")));
    s.say(17, 1, xb::replicate("─", 78));
    s.say(18, 25, "Ellátás adatok", kiemelt);
    s.say(19, 1, "  Kezdete    Vége       Jogcíme               Nap   %      Összeg   Passzív");
    s.say(20, 1, date("igkezd"));
    s.say(20, 12, date("igvege"));
    s.say(20, 24, text("ellatnev"));
    s.say(20, 46, num("napok", "999"));
    s.say(20, 51, num("tpszaz", "999"));
    s.say(20, 56, num("tpossz", "9 999 999"));
    s.say(20, 71, yesNo(t.text("passziv")));
    if (modpar != 1) return;
    xb::keyboard().inkey(0);
    s.restore(saved);
    cases.select();
}

// Asks and deletes the current case; a case another workstation holds is said and kept.
void torrecTB(const OpenTable& cases) {
    xb::Screen& s = scr();
    const std::string saved = s.save();
    modrecTB(cases, 2);
    const bool yes = IgenNem3(14, 35, " FIGYELEM!", "     Törölhetem ?     ", "", "", colours::FPIROS.orEmpty());
    s.restore(saved);
    cases.select();
    if (!yes) return;
    xb::Table& t = *cases;
    if (!t.rlock()) {
        Uzenet(edit_text::kLockedDelete);
        cases.select();
        return;
    }
    t.deleteRecord();
    t.commit();
    t.unlock();
    cases.select();
}

bool typedSearchKey(int key) {
    return (key >= 32 && key <= 57) || (key >= 65 && key <= 90) || (key >= 97 && key <= 122);
}

}  // namespace

void runRegister() {
    std::string kul;
    struct YearDirectoryAtEnd {
        ~YearDirectoryAtEnd() { xb::os::setDefaultDirectory(""); }
    } atEnd;
    xb::tableSettings().deletedHidden = true;
    xb::os::setDefaultDirectory(xb::alltrim(shared::path.str()));
    OpenTable caseTable;
    BrowseMember m;
    m.tables = {browseTable("tb_ellat", caseTable, {kOrders[0], kOrders[1], kOrders[2]})};
    m.tables[0].rebuild = true;
    m.shown = &caseTable;
    m.columns = {{"Torzsszam", "@!", "Törzsszám"},        {"Subs(nev,1,15)", "@X", "Dolgozó neve"},
                 {"TAJ", "@X", "TAJ"},                    {"ellatnev", "@X", "Ellátás"},
                 {"igkezd", "9999/99/99", "Igazolás kezd"}, {"igvege", "9999/99/99", "Igazolás vége"},
                 {"NAPOK", "99", "Nap"},                  {"TPALAP", "99999.99", "Ellát.alap"},
                 {"TPSZAZ", "999", "%"},                  {"TPOSSZ", "999999", "Ellát.összeg"}};
    m.box = {5, 1, 19, 78};
    m.view = {6, 2, 18, 77};
    m.hintRow = 19;
    m.hintCol = 24;
    m.hint = "/Enter-Megtekintés/Del-Törlés/";
    m.onModify = [&caseTable] { modrecTB(caseTable, 1); };
    m.onDelete = [&caseTable] { torrecTB(caseTable); };
    m.before = [&caseTable] {
        scr().say(20, 14, " Rendezés: F5-Igazolás dátuma, F6-Név, F7-Törzsszám ");
        caseTable->goTop();
        return true;
    };
    m.onCall = [&kul](int mode) {
        if (mode == 0 && xb::keyboard().lastKey() < 30) kul.clear();
        if (mode == 1 || mode == 2) kul.clear();
    };
    m.except = [&kul, &caseTable](int key, int) -> int {
        xb::Table& t = *caseTable;
        const int orders[3] = {xb::K_F5, xb::K_F6, xb::K_F7};
        for (int i = 0; i < 3; ++i) {
            if (key != orders[i]) continue;
            caseTable.order(kOrders[i]);
            t.goTop();
            kul.clear();
            return 2;
        }
        if (key == xb::K_ESC || key == xb::K_ENTER || key == xb::K_DEL || key == xb::K_INS) return -1;
        if (typedSearchKey(key)) {
            kul += static_cast<char>(key);
            t.seek(xb::Value(kul), true);
            return 1;
        }
        kul.clear();
        return -1;
    };
    runBrowse(m);
}

}  // namespace sickpay

void tbelmeg() { sickpay::runRegister(); }

}  // namespace quorvel
