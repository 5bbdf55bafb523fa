// The employer summary (hav_ossz): the month and kind asked for, the tables taken
// exclusively and packed, sheet 01 filled from the month's payroll results and sheet 02
// summed from the employee sheets, the two editors, and on request the certificate list.
#include "src/monthly_return/preparation/summary.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/preparation/prepare.h"
#include "src/monthly_return/return_run.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/sheets/employer_sheets.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

using xb::Value;

enum class When { Always, Akjc, Alk120, Alk121, Alk122 };

// One added cell of sheet 02: the working sum it goes into, where it comes from, and the
// further condition on the source record.
struct SumRow {
    const char* target;
    const char* table;
    const char* cell;
    When when = When::Always;
    const char* code = "";
};

const SumRow kSums[] = {
    {"s70c", "hav05", "s331b"},
    {"s71c", "hav07", "s369e"},
    {"s72c", "hav07", "s398a"},
    {"s73c", "hav07", "s408a"},
    {"s100c", "hav07", "s386c"},
    {"s100c", "hav11", "s678c"},
    {"s100c", "hav11", "s696c"},
    {"s101c", "hav11", "s695c", When::Akjc, "09"},
    {"s102c", "hav11", "s695c", When::Akjc, "10"},
    {"s103c", "hav11", "s695c", When::Akjc, "11"},
    {"s104c", "hav11", "s677c", When::Akjc, "18"},
    {"s105c", "hav11", "s677c", When::Akjc, "19"},
    {"s106c", "hav11", "s677c", When::Akjc, "20"},
    {"s107c", "hav11", "s677c", When::Akjc, "21"},
    {"s108c", "hav11", "s677c", When::Akjc, "23"},
    {"s109c", "hav11", "s677c", When::Akjc, "25"},
    {"s120c", "hav09", "s579c", When::Alk120},
    {"s121c", "hav09", "s605c", When::Alk121},
    {"s122c", "hav09", "s605c", When::Alk122},
    {"s124c", "hav09", "s559c"},
    {"s135c", "hav09", "s557c"},
    {"s136c", "hav09", "s615c"},
    {"s150c", "hav09", "s567c"},
    {"s151c", "hav09", "s571c"},
    {"s152c", "hav09", "s573c"},
    {"s154c", "hav10", "s650c"},
    {"s155c", "hav10", "s651c"},
    {"s156c", "hav10", "s652c"},
    {"s157c", "hav10", "s653c"},
    {"s158c", "hav10", "s655c"},
    {"s159c", "hav12", "s716f"},
    {"s160c", "hav09", "s633c"},
    {"s161c", "hav09", "s643c"},
    {"s170b", "hav09", "s566c"},
    {"s171b", "hav09", "s570c"},
    {"s172b", "hav09", "s578c"},
    {"s173b", "hav09", "s630c"},
};

struct SumTotal {
    const char* target;
    std::vector<const char*> parts;
};
const SumTotal kTotals[] = {
    {"s74c", {"s70c", "s71c", "s72c", "s73c"}},
    {"s110c", {"s100c", "s101c", "s102c", "s103c", "s104c", "s105c", "s106c", "s107c", "s108c", "s109c"}},
    {"s123c", {"s120c", "s121c", "s122c"}},
    {"s153c", {"s150c", "s151c", "s152c"}},
    {"s174b", {"s170b", "s171b", "s172b", "s173b"}},
};
// The thousands cells and the cell each is taken from.
const std::pair<const char*, const char*> kThousands[] = {
    {"s74d", "s74c"},   {"s110d", "s110c"}, {"s123d", "s123c"}, {"s124d", "s124c"}, {"s135d", "s135c"},
    {"s136d", "s136c"}, {"s153d", "s153c"}, {"s154d", "s154c"}, {"s155d", "s155c"}, {"s156d", "s156c"},
    {"s157d", "s157c"}, {"s160d", "s160c"}, {"s161d", "s161c"}, {"s174c", "s174b"},
};

double thousands(double v) { return xb::round(v / 1000, 0); }

bool oneOf(const std::string& s, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (s == c) return true;
    return false;
}

// The legal-relationship rows of sheet 09 split every record into exactly one of 120..122.
bool alkminRow(When w, const std::string& alkmin) {
    const std::string two = xb::substr(alkmin, 3, 2), three = xb::substr(alkmin, 3, 3);
    const bool r121 = oneOf(two, {"25", "42", "81"});
    const bool r122 = oneOf(two, {"83", "92", "93"}) || three == "112";
    if (w == When::Alk121) return r121;
    if (w == When::Alk122) return r122 && !r121;
    return !r121 && !r122;
}

bool ofMonthAndKind(Fields& f, const std::string& who, const std::string& wjelleg) {
    return valOf(f.text("honap")) == valOf(who) && textIs(f.text("jelleg"), wjelleg);
}

// The record of the month and kind, appended with its key when missing.
void monthRecord(xb::Table& t, const std::string& who, const std::string& wjelleg) {
    if (t.seek(Value(who + wjelleg))) return;
    if (!t.appendBlank()) throw xb::Error("File foglalt ", "hav_ossz");
    t.put("honap", Value(who));
    t.put("jelleg", Value(wjelleg));
}

}  // namespace

PayrollTotals payrollTotals(xb::Table& jar, const std::string& who) {
    PayrollTotals t;
    Fields f(jar);
    const double month = valOf(who);
    for (jar.goTop(); !jar.eof(); jar.skip()) {
        if (jar.deleted() || valOf(f.text("honap")) != month) continue;
        t.wbkjado += f.num("termado");
        t.wtermadonk += f.num("termadonk");
        t.wszha_munk += f.num("szha_munk");
        t.wszha_mknk += f.num("szha_mknk");
    }
    return t;
}

void sumSheet02(const Sheet02Sources& src, xb::Table& hav02, const std::string& who, const std::string& wjelleg) {
    std::unordered_map<std::string, double> ws;
    for (const SumRow& r : kSums) ws[r.target] = 0;
    const std::pair<const char*, xb::Table*> tables[] = {{"hav05", src.hav05}, {"hav07", src.hav07},
                                                         {"hav09", src.hav09}, {"hav10", src.hav10},
                                                         {"hav11", src.hav11}, {"hav12", src.hav12}};
    // One pass over each table adds all of its sums.
    for (const auto& [name, table] : tables) {
        if (!table) continue;
        std::vector<const SumRow*> rows;
        for (const SumRow& r : kSums)
            if (std::string_view(r.table) == name) rows.push_back(&r);
        Fields f(*table);
        for (table->goTop(); !table->eof(); table->skip()) {
            if (table->deleted() || !ofMonthAndKind(f, who, wjelleg)) continue;
            for (const SumRow* r : rows) {
                if (r->when == When::Akjc && !textIs(f.text("akjc"), r->code)) continue;
                if ((r->when == When::Alk120 || r->when == When::Alk121 || r->when == When::Alk122) &&
                    !alkminRow(r->when, f.text("alkmin")))
                    continue;
                ws[r->target] += f.num(r->cell);
            }
        }
    }
    for (const SumTotal& t : kTotals) {
        double v = 0;
        for (const char* p : t.parts) v += ws[p];
        ws[t.target] = v;
    }
    monthRecord(hav02, who, wjelleg);
    Fields rec(hav02);
    for (const auto& [field, value] : ws) rec.setNum(field, value);
    for (const auto& [field, from] : kThousands) rec.setNum(field, thousands(rec.num(from)));
    hav02.flush();
}

void writeSheet01(xb::Table& hav01, const PayrollTotals& t, const std::string& who, const std::string& wjelleg) {
    monthRecord(hav01, who, wjelleg);
    Fields rec(hav01);
    rec.setNum("s3c", thousands(t.wbkjado + t.wtermadonk));
    rec.setNum("s14c", thousands(t.wszha_munk + t.wszha_mknk));
    rec.setNum("s15c", 0);
    rec.setNum("s16c", 0);
    monthRecord(hav01, who, wjelleg);
    rec.setNum("s7c", rec.num("s8c") + rec.num("s9c") + rec.num("s10c") + rec.num("s11c") + rec.num("s12c"));
    rec.setNum("s1c", rec.num("s2c") + rec.num("s3c") + rec.num("s4c") + rec.num("s5c") + rec.num("s6c"));
    hav01.flush();
}

namespace {


// The request question, and on "I" given without Esc the request list, which is drawn over
// the question's window; the screen and colour before the question come back afterwards.
void requestQuestion(xb::Table& hav11, xb::Table& dolgozo, const std::string& who) {
    xb::Screen& s = scr();
    const std::string image = s.save();
    ColourKeeper colours;
    const std::string zoldf = colours::ZOLDF.str();
    s.setColor(zoldf);
    KoAblak(1, 0, 21, 79, zoldf);
    xb::Private own;
    own.declare("Wokk", Value("N"));
    s.say(2, 4, "KÉRELEM");
    s.say(4, 4, "A munkáltató kérheti a NAV-tól a biztosítotti bejelentéssel nem");
    s.say(5, 4, "érintett munkaerő piacra lépők után érvényesíthető adókedvezmény");
    s.say(6, 4, "igénybevételéhez szükséges igazolás kiállítását.");
    s.say(8, 4, "A kérelem kizárólag arra a természetes személyre vonatkozóan");
    s.say(9, 4, "tölthető ki, aki anyasági ellátásban részesült, illetve részesül");
    s.say(10, 4, "és a korábbi kifizetőnél ismételten munkába áll.");
    bool escaped = false;
    {
        xb::GetList list;
        labelledField(list, 14, 4, "Kéri a NAV-tól az igazolás kiállítását (I/N)?", "Wokk", "!")
            .valid(isOneOf("Wokk", "IN"));
        xb::read(list);
        escaped = xb::keyboard().lastKey() == xb::K_ESC;
    }
    if (!escaped && xb::getVar("Wokk").str() == "I") hav_ker(hav11, dolgozo, who);
    s.restore(image);
}

struct SummaryHold {
    OpenTable jar, hav01, hav02, s04, s05, s07, s08, s09, s10, s11, s12, dolgozo;
    // All stay open, exclusively, for the menu loop to close.
    void release() {
        for (OpenTable* t : {&jar, &hav01, &hav02, &s04, &s05, &s07, &s08, &s09, &s10, &s11, &s12, &dolgozo})
            if (*t) t->release();
    }
};

// The tables in the summary's order; false after the busy message.
bool takeTables(SummaryHold& h, PayrollTotals& totals, const std::string& who) {
    const OpenOptions held{.exclusive = true, .reportBusy = ""};
    const OpenOptions summed{.exclusive = true, .operation = "summary", .reportBusy = ""};
    openTable("kparam", held);  // taken and let go: a busy one is told and the run goes on
    if (!(h.jar = openTable("jar", held))) return false;
    totals = payrollTotals(*h.jar, who);
    if (!(h.hav01 = openTable("hav01", summed))) return false;
    if (!(h.hav02 = openTable("hav02", summed))) return false;
    const std::pair<OpenTable*, const char*> sheets[] = {{&h.s04, "04"}, {&h.s05, "05"}, {&h.s07, "07"},
                                                         {&h.s08, "08"}, {&h.s09, "09"}, {&h.s10, "10"},
                                                         {&h.s11, "11"}, {&h.s12, "12"}};
    for (const auto& [slot, n] : sheets) {
        *slot = openTable(std::string("hav") + n, {.exclusive = true, .operation = "summary"});
        if (!*slot) {
            // A missing or unreadable table was reported by the open already; a busy one
            // names its sheet.
            const std::string number = n[0] == '0' ? std::string(n + 1) : std::string(n);
            if (openFailureReported()) FileFoglalt();
            else xb::keyboard().wait("File foglalt" + number + " ");
            return false;
        }
        (*slot)->pack();
    }
    if (!(h.dolgozo = openTable("dolgozo", {.exclusive = true, .indexes = {"dolgozoA"}, .reportBusy = ""}))) return false;
    return true;
}

}  // namespace

void hav_ossz() {
    xb::Routine frame("HAV_OSSZ");
    xb::Private own;
    xb::declarePublic("who");
    xb::declarePublic("wjelleg");
    DefaultDirectory dir(shared::path.str());
    returns::TableSettingsKept settings(areas());
    xb::tableSettings().deletedHidden = true;

    hav_stru("KOR_KOD");

    xb::Screen& s = scr();
    s.setCursor(1);
    s.clear(5, 10, 12, 70);
    s.box(5, 10, 12, 70, frames::SIMA.str());
    xb::setVar("who", Value("  "));
    xb::setVar("wjelleg", Value("E "));
    {
        xb::GetList list;
        labelledField(list, 6, 11, "Hónap(1-12)  :", "who", "99").valid("val(who)>=1 .and. val(who)<=12");
        labelledField(list, 8, 11, "Jelleg(E/H/O):", "wjelleg", "!!").valid("left(wjelleg,1)$'EHO' .and. !empty(wjelleg)");
        xb::read(list);
    }
    const std::string who = nulfel(valOf(shared::who.str()), 2);
    xb::setVar("who", Value(who));
    std::string wjelleg = (xb::getVar("wjelleg").str() + "  ").substr(0, 2);
    if (returns::refusedAsUnfinished(who, wjelleg)) return;

    const bool confirmed = IgenNem(14, 35, "Indulhat a havi adatok összesítése ?   ", "Az összesítés a korábbi összesítést    ",
                                   "törli !!!!!!!!!!!!!!!!!!!!!!!!!!!!!    ", "", colours::FZOLD.str());
    SummaryHold h;
    PayrollTotals totals;
    if (!takeTables(h, totals, who)) {
        h.release();
        return;
    }
    if (confirmed) {
        sumSheet02({&*h.s05, &*h.s07, &*h.s09, &*h.s10, &*h.s11, &*h.s12}, *h.hav02, who, wjelleg);
        writeSheet01(*h.hav01, totals, who, wjelleg);
    }
    s.setCursor(1);
    hav_01(h.hav01);
    hav_02(h.hav02);
    requestQuestion(*h.s11, *h.dolgozo, who);
    h.release();
}

}  // namespace quorvel
