// The company selection: the pick list of the register and the company variables.
#include "src/company/selection.h"

#include <string>
#include <vector>

#include "platform/dbf/workareas.h"
#include "platform/entry/menus.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/company/register.h"
#include "src/company/reindex.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"

namespace quorvel {
namespace {

// A column the table lacks, or one that is not character, reads as "", so the "I" flag tests below
// simply come out false.
std::string text(xb::Table& t, const char* field) {
    if (t.fieldPos(field) < 0) return {};
    const xb::Value v = t.get(field);
    return v.isChar() ? v.str() : std::string{};
}

// One row of the pick list and the company it stands for.
struct Row {
    std::string label;
    // The record number, not the row's position: the register is closed during the choice and
    // goTo() needs this to find the same record again.
    uint32_t rec;
};

}  // namespace

// Opens the register twice: first to gather the rows, then, after the choice, to read the chosen
// record into the shared variables that the rest of the program uses. A cancelled or failed
// selection leaves those variables alone, apart from vceg.
bool Kivalaszt(double /*nKf*/) {
    xb::Routine routine("KIVALASZT");
    xb::Screen& s = xb::screen();
    const std::string kep = s.save();
    xb::setCentury(true);
    // Each exit goes through here, so the caller's screen comes back whether or not a company was
    // chosen.
    auto finish = [&](bool result) {
        s.restore(kep);
        return result;
    };

    s.setColor(colours::VSZIN.str());
    KoAblak(14, 7, 20, 73, colours::FEKETE.str());
    AKozep(14, 7, 73, " Cégválasztás ", colours::FEHER.str());
    FScroll(14, 72, 6);

    // True here means the register could not be opened. On success work area 1 holds the register
    // and area 2 its companion table.
    if (NemNyitCegek()) return finish(false);
    xb::WorkAreas& wa = areas();
    xb::Table& cegek = *wa.table(1);
    std::vector<Row> rows;
    for (cegek.goTop(); !cegek.eof(); cegek.skip(1))
        rows.push_back({xb::left(xb::padr(text(cegek, "D_CEGNEV"), 40), 40) + "  Adószám: " +
                             text(cegek, "D_ADOSZAM"),
                         cegek.recno()});
    if (rows.empty()) {
        bezar();
        Uzenet("  «  Nincs bejegyzett cég  »  ", colours::KEK.str());
        return finish(false);
    }
    // With a single company no list follows, so the empty window is taken down at once.
    if (rows.size() == 1) s.restore(kep);
    // Nothing of the register stays open while the user chooses.
    bezar();
    // Drops typed-ahead keys, which could otherwise pick a row before the user has seen the list.
    xb::keyboard().clear();

    int vceg = 1;
    if (rows.size() > 1) {
        std::vector<std::string> items;
        for (const Row& r : rows) items.push_back(r.label);
        const xb::Var* v = xb::findVar("vceg");
        // The bar starts on the previous choice, or on the first row when vceg is unset or not
        // numeric.
        const int start = v && v->value.isNum() ? static_cast<int>(v->value.num()) : 1;
        vceg = xb::achoice(15, 8, 19, 71, items, {}, start);
    }
    xb::setVar("vceg", xb::Value(vceg));
    // Zero must be ruled out before the row is looked up, since vceg counts from 1: choice 3 is
    // rows[2]. vceg is already overwritten at this point, even on a cancel.
    if (vceg == 0 || xb::keyboard().lastKey() == xb::K_ESC) return finish(false);
    const Row& chosen = rows[static_cast<size_t>(vceg - 1)];

    if (NemNyitCegek()) return finish(false);
    xb::Table& ceg = *wa.table(1);
    ceg.goTo(chosen.rec);
    // Another workstation may have deleted the record while the register was closed.
    if (ceg.eof() || ceg.deleted()) {
        bezar();
        Uzenet("Nem találom a kiválasztott céget...", colours::PIROS.str());
        return finish(false);
    }

    // Two numbers identify the company: rec gives cegszama, the companion record and the AM table,
    // while sorszam gives wsorszam and the directory. Don't swap them, as nothing here makes them
    // equal.
    const uint32_t rec = ceg.recno();
    const std::string cegnevH = text(ceg, "D_CEGNEV");
    const std::string sorszam = text(ceg, "sorszam");
    const std::string bookkeeping = xb::left(text(ceg, "D_KONYV_TI"), 1);
    // cegnev takes the whole list row, padded name and tax number included; cegnevH is the name
    // field itself.
    xb::setVar("cegnev", xb::Value(chosen.label));
    xb::setVar("cegnevH", xb::Value(cegnevH));
    xb::setVar("cegnevc", xb::Value(xb::left(cegnevH, 30)));
    xb::setVar("cegadoszam", xb::Value(text(ceg, "D_ADOSZAM")));
    xb::setVar("cegszama", xb::Value(std::to_string(rec)));
    xb::setVar("cegugyintez", xb::Value(text(ceg, "D_UGYINTEZ")));
    xb::setVar("cegtelefon", xb::Value(text(ceg, "D_TELEFON")));
    xb::setVar("cegtelep", xb::Value(text(ceg, "D_HELYSEG")));
    xb::setVar("ceghelyseg", xb::Value(text(ceg, "D_HELYSEG")));
    xb::setVar("cegutca", xb::Value(text(ceg, "D_UTCA")));
    xb::setVar("cegirany", xb::Value(text(ceg, "D_IRSZAM")));
    xb::setVar("afamod", xb::Value(text(ceg, "D_AFA_MOD")));
    xb::setVar("M_KONYV_TI", xb::Value(bookkeeping));
    xb::setVar("wsorszam", xb::Value(xb::val(sorszam).num()));
    // The year opening stores sorszam right-aligned in five places, so "    7" has to become "7"
    // to name the directory.
    xb::setVar("path", xb::Value(xb::ltrim(sorszam)));
    const bool running = text(ceg, "D_FOLYO_K") == "I";
    xb::setVar("lUtk", xb::Value(text(ceg, "D_UTK_K") == "I"));
    xb::setVar("lDeviza", xb::Value(text(ceg, "D_DEVIZA_K") == "I"));
    xb::setVar("lFolyo", xb::Value(running));
    xb::setVar("lRFolyo", xb::Value(running));
    xb::setVar("lKonyveltK", xb::Value(false));
    xb::setVar("lKonyveltF", xb::Value(false));

    xb::Table& ceg2 = *wa.table(2);
    bool idoSor = false;
    std::string kezdonap = "2005.01.01";
    // The companion table is matched by record number. When it is shorter than the register,
    // lIdoSor stays false and the start day stays 2005.01.01; a record without a date gives an
    // empty date's text instead.
    if (rec <= ceg2.recCount()) {
        ceg2.goTo(rec);
        idoSor = text(ceg2, "D_KO_IDO") == "I";
        const xb::Value d = ceg2.fieldPos("D_DATUM1") >= 0 ? ceg2.get("D_DATUM1") : xb::Value();
        kezdonap = xb::dtoc(d.isDate() ? d.date() : xb::Date());
    }
    xb::setVar("lIdoSor", xb::Value(idoSor));
    xb::setVar("g_cKezdonap", xb::Value(kezdonap));
    xb::setVar("cegtbtorzsszam", xb::Value(xb::left(text(ceg, "D_TART_C_1"), 10)));
    // The last read from the register is just above; from here on only copied values are used.
    bezar();
    // Code "3" sets both flags, "2" sets lBT alone, and anything else clears both.
    xb::setVar("lBT", xb::Value(bookkeeping == "2" || bookkeeping == "3"));
    xb::setVar("lHarmasKf", xb::Value(bookkeeping == "3"));

    const std::string am = "AM" + std::to_string(rec) + ".DBF";
    // Record 12 uses AM12.DBF. An existing table is kept, and without AM0.DBF nothing is copied.
    if (!xb::os::fileExists(am) && xb::os::fileExists("AM0.DBF")) xb::os::copyFileIfMissing("AM0.DBF", am);
    const std::string path = xb::ltrim(sorszam);
    // cszerv() takes its directory from the path variable, so this must come after path is set.
    if (!xb::os::fileExists(path + "\\dolgozo.ntx")) cszerv();
    return finish(true);
}

}  // namespace quorvel
