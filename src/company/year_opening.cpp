// The year opening: the previous year's companies carried into this year's installation.
#include "src/company/year_opening.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/tree.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/company/company_util.h"
#include "src/company/leave.h"
#include "src/company/reindex.h"
#include "src/company/table_holds.h"
#include "src/ui/catalogue.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_year.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

// The form that reads the class of the current record, the one the year opening stands on.
LeaveDaysRule g_leaveDays = static_cast<double (*)(xb::Date)>(szab_szam);

// Ends the run early with a message.
struct Stop {
    std::string why;
};


std::string dbtOf(const std::string& dbf) { return dbf.substr(0, dbf.size() - 4) + ".dbt"; }

bool endsWithDbf(const std::string& name) {
    return name.size() > 4 && xb::os::sameName(name.substr(name.size() - 4), ".dbf");
}

int yearOf(const xb::Value& v) { return v.isDate() ? v.date().year() : 0; }

// The xBase "=" of texts: the left text begins with the right one.
bool xbEquals(const std::string& left, std::string_view right) {
    return left.size() >= right.size() && std::string_view(left).substr(0, right.size()) == right;
}

// Where the new register and company folders are made, inside the year directory; they
// take the old ones' places only when every one of them is complete.
constexpr const char* kStaging = "evnyit.uj";

using company::TableHolds;

class YearOpening {
public:
    YearOpening() : wa_(areas()), scr_(xb::screen()) {}
    ~YearOpening() { closeAll(); }

    bool run();

private:
    std::string prev(const std::string& rel) const { return "\\Quorvel\\" + elozoev_ + "\\" + rel; }
    std::string cur(const std::string& rel) const { return "\\Quorvel\\" + targyev_ + "\\" + rel; }
    // A new table or folder while it is made.
    std::string fresh(const std::string& rel) const { return cur(std::string(kStaging) + "\\" + rel); }
    std::string red() const { return colours::PIROS.orEmpty(); }

    // The tables held open through the run; a company's own ones close with their steps.
    void closeNew() {
        for (OpenTable* t : {&param_, &cegek2_, &cegek_}) {
            try {
                t->close();
            } catch (const xb::Error&) {
            }
        }
    }
    void closeAll() {
        closeNew();
        holds_.release();
    }
    std::string stagingHost() const { return xb::os::mapPath(cur(kStaging)); }
    // Opens a new table of this year, the file `file` (the table's own name when none) of the
    // DOS directory `dir`, for exclusive use without its indexes, and selects it; a table
    // that cannot be had stops the run.
    OpenTable openExclusive(const std::string& dir, const char* table, const char* file = nullptr) {
        OpenTable t = openTable(table, {.exclusive = true, .directory = dir, .file = file ? file : table});
        if (!t) throw Stop{"Nem nyitható meg kizárólagos használatra: " + dir + "\\" + (file ? file : table)};
        return t;
    }
    // Opens a table of the previous year beside the work areas for reading only, with one
    // try.
    OpenTable openPrevious(const std::string& dir, const char* table) {
        OpenTable t = openTable(table, {.direct = true, .directory = dir, .file = table, .outsideWorkAreas = true,
                                        .readOnly = true});
        if (!t) throw Stop{"A " + elozoev_ + ". évi tábla foglalt: " + dir + "\\" + table};
        return t;
    }
    void copy(const std::string& from, const std::string& to) {
        if (!xb::os::fileExists(from)) throw Stop{"Hiányzó fájl: " + from};
        xb::os::copyFile(from, to);
    }
    // A table with its memo file, when it has one.
    void copyTable(const std::string& from, const std::string& to) {
        copy(from, to);
        const std::string memo = xb::os::findFile(dbtOf(from));
        if (!memo.empty()) xb::os::copyHostFile(memo, xb::os::fileForWrite(dbtOf(to)));
    }

    bool takeSharedTables();
    // Drops what was made, releases the holds and says so; false.
    bool notFinished(const std::string& why) {
        closeAll();
        if (!keptPath_.isNil()) xb::setVar("path", keptPath_);
        xb::os::removeTreeQuietly(stagingHost());
        Uzenet(" Az évnyitás nem fejeződött be! A " + targyev_ + ". évi adatok nem változtak.;" + why, red());
        return false;
    }
    void copyRegister();
    void putInPlace(const std::vector<std::string>& carried);
    bool ask(int inyit, const std::string& ii, std::string& smen);
    void carry(const std::string& ii, const std::string& iuev, const std::string& smen);
    void copyTemplates(const std::string& iuev);
    void employees(const std::string& ii, const std::string& iuev);
    void resetEmployee(OpenTable& dolgozo, xb::Table& rdt);
    void appendPrevious(const std::string& ii, const std::string& iuev, const char* table, bool empty);
    void payCodes(const std::string& ii, const std::string& iuev);
    void producers(const std::string& ii, const std::string& iuev);
    void parameters(const std::string& ii, const std::string& iuev);
    void finishRegister();

    xb::WorkAreas& wa_;
    xb::Screen& scr_;
    std::string elozoev_{kPreviousYearText}, targyev_{kTaxYearText};
    TableHolds holds_;
    OpenTable cegek_, cegek2_, param_;  // the new register and settings, held to the end
    xb::Value keptPath_;  // `path` as it was, for a run that changes nothing
};

// The register, the settings table and every company folder of this year for this
// workstation alone, before anything of them is replaced; held until the new ones are in
// place.
bool YearOpening::takeSharedTables() {
    const std::string what = ";az évnyitás nem indulhat: a többi munkaállomás lépjen ki a programból";
    auto refuse = [&](TableHolds::Result r, const std::string& table) {
        closeAll();
        Uzenet(company::holdRefusal(r, table, what), red());
        return false;
    };
    for (const char* name : {"cegek", "cegek2", "param"}) {
        const std::string host = xb::os::findFile(cur(name), ".dbf");
        if (host.empty()) continue;
        TableHolds::Result r = holds_.hold(host);
        for (int i = 0; r == TableHolds::kBusy && i < 5; ++i) {
            xb::keyboard().inkey(1);
            r = holds_.hold(host);
        }
        if (r != TableHolds::kHeld) {
            if (r == TableHolds::kBusy) xb::keyboard().wait("File foglalt ");
            return refuse(r, xb::upper(name));
        }
    }
    TableHolds::Result r = TableHolds::kHeld;
    std::string held = holds_.folders(xb::os::workingDirectory(), false, r);
    if (!held.empty()) return refuse(r, held);
    // Last year's installation is only read, but read whole: no workstation may write there
    // meanwhile, and none may be working there when the run starts.
    const std::string lastYear = xb::os::findExisting(xb::os::mapPath("\\Quorvel\\" + elozoev_));
    if (!lastYear.empty()) {
        held = holds_.directory(lastYear, true, r);
        if (held.empty()) held = holds_.folders(lastYear, true, r);
        if (!held.empty()) return refuse(r, elozoev_ + "\\" + held);
    }
    // What an interrupted run left is made afresh.
    xb::os::removeTreeQuietly(stagingHost());
    xb::os::makeDirectory(cur(kStaging));
    return true;
}

// This year's new register starts as last year's, record for record.
void YearOpening::copyRegister() {
    for (const char* f : {"cegek.dbf", "cegek.dbt", "cegek2.dbf"})
        if (!xb::os::fileExists(prev(f))) throw Stop{"Hiányzó fájl: " + prev(f)};
    copy(prev("cegek.dbf"), fresh("cegek.dbf"));
    copy(prev("cegek.dbt"), fresh("cegek.dbt"));
    copy(prev("cegek2.dbf"), fresh("cegek2.dbf"));
    cegek_ = openExclusive(cur(kStaging), "cegek");
    cegek2_ = openExclusive(cur(kStaging), "cegek2");
}

// Every new table is complete: each takes the place of the old one of its name by renaming,
// while the old ones are still held. A file of the old folders the opening makes no new one
// of stays, as it would when copied over.
void YearOpening::putInPlace(const std::vector<std::string>& carried) {
    closeNew();
    xb::os::FileSystem& fs = xb::os::fileSystem();
    const std::string staging = stagingHost();
    for (const std::string& iuev : carried) {
        const std::string there = xb::os::findFile(cur(iuev));
        if (!there.empty() && !fs.isDirectory(there)) throw Stop{"A cég könyvtárának helyén fájl áll: " + cur(iuev)};
    }
    auto moveFiles = [&](const std::string& fromHost, const std::string& toDos) {
        std::vector<std::string> names = fs.list(fromHost);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            const std::string from = fromHost + "/" + n;
            if (!fs.isDirectory(from)) fs.rename(from, xb::os::fileForWrite(toDos + "\\" + n));
        }
    };
    for (const std::string& iuev : carried) {
        xb::os::makeDirectory(cur(iuev));
        moveFiles(staging + "/" + iuev, cur(iuev));
    }
    moveFiles(staging, cur(""));  // the register last: it names the folders
    xb::os::removeTreeQuietly(staging);
}

// The question for one company; true for "I".
bool YearOpening::ask(int inyit, const std::string& ii, std::string& smen) {
    scr_.setCursor(1);
    std::string ignem = "I";
    scr_.clear(10, 1, 19, 78);
    scr_.box(10, 1, 19, 78, "╔═╗║╝═╚║");
    std::string companyName;
    if (xb::os::fileExists(prev(ii + "\\kparam"), ".dbf")) {
        OpenTable k = openPrevious(prev(ii), "kparam");
        k->goTop();
        if (!k->eof() && k.has("ceg1")) companyName = xb::trim(k.text("ceg1"));
    }
    xb::Table& c = *cegek_;
    c.goTo(static_cast<uint32_t>(inyit));
    SayInBox(11, 6, ii + "*" + companyName + "=" + xb::trim(c.get("D_CEGNEV").str()) + "*" + c.get("D_ADOSZAM").str());
    const std::string question = "A cég adatait másoljam a " + targyev_ + ". évbe ?";
    scr_.say(14, 15, question);
    scr_.say(16, 8, xb::space(54), red());
    scr_.say(17, 8, "  Nem válasz esetén a fenti cég nem lesz elérhető!!!  ", red());
    scr_.say(18, 8, xb::space(54), red());
    smen = scr_.save();
    company::readField(14, 15 + static_cast<double>(question.size()) + 1, ignem, true,
                [](const std::string& v) { return v == "I" || v == "N"; });
    scr_.setCursor(0);
    return ignem == "I";
}

void YearOpening::copyTemplates(const std::string& iuev) {
    // Buffered writes of the tables held open reach their files before these are copied.
    wa_.commitAll();
    for (const YearOpeningFile& f : yearOpeningFiles()) {
        const std::string target = fresh(iuev + "\\" + f.target);
        // The register and settings tables as this run has made them so far.
        const std::string from = xb::os::fileExists(fresh(f.source)) ? fresh(f.source) : cur(f.source);
        if (endsWithDbf(f.source))
            copyTable(from, target);
        else
            copy(from, target);
    }
}

void YearOpening::resetEmployee(OpenTable& dolgozo, xb::Table& rdt) {
    xb::Table& d = *dolgozo;
    const std::string wtsz = d.get("torzsszam").str();
    if (!rdt.seek(xb::Value(wtsz))) {
        scr_.qout(wtsz + "*");
        scr_.qout(rdt.get("torzsszam").str() + "*");
        xb::keyboard().wait("hibás index " + elozoev_);
    }
    d.put("eloszabi", xb::Value(0));
    dolgozo.select();
    const double evi = g_leaveDays(d.get("szul_dat").date());
    d.put("eviszabi", xb::Value(evi));
    d.put("szabi", xb::Value(d.get("eloszabi").num() + d.get("eviszabi").num() + d.get("potszabi").num()));
    if (d.get("eviszabi").num() > 0) d.put("bszabi", xb::Value(15));
    if (!(d.get("gyermek").num() > 0)) d.put("csjk", xb::Value("N"));
    const double vall = d.get("vall_M_ber").num();
    if (vall == 167400 || vall == 161000) d.put("vall_M_ber", xb::Value(200000));
    const double vall2 = d.get("vall_M_ber").num();
    if (vall2 == 219000 || vall2 == 210600) d.put("vall_M_ber", xb::Value(260000));
    d.put("piaciert", xb::Value(0));
    if (d.get("ktghanyad").num() == 1) d.put("ktghanyad", xb::Value(2));
    if (!xbEquals(d.get("amin_ny").str(), "46"))
        for (const char* f : {"nyj", "ebj", "ebj2", "mvj"}) d.put(f, xb::Value("N"));
    if (xbEquals(d.get("amin_ny").str(), "C0")) d.put("amin_ny", xb::Value("120"));
    d.put("euszolg", xb::Value("N"));
    const int szhak = yearOf(rdt.get("szhakvege"));
    if (szhak > 2000 && szhak < kTaxYear) {
        d.put("szhaktip", xb::Value("  "));
        for (const char* f : {"szhakkezd", "szhakvalt", "szhakvege"}) d.put(f, xb::Value(xb::Date()));
    }
    const int rokk = yearOf(rdt.get("rokk_veg"));
    if (rokk >= 2000 && rokk <= kPreviousYear) {
        d.put("rokk", xb::Value("N"));
        d.put("rokk_kezd", xb::Value(xb::Date()));
        d.put("rokk_veg", xb::Value(xb::Date()));
    }
    const int ehaz = yearOf(rdt.get("ehazvege"));
    if (ehaz >= 2000 && ehaz <= kPreviousYear) {
        d.put("ehazkedv", xb::Value(0));
        d.put("ehazvege", xb::Value(xb::Date()));
    }
    d.put("SZAKKEPZES", xb::Value("N"));
    d.put("SZha_dolg", xb::Value("I"));
    for (const char* f : {"tartc1", "tartc2", "tartc3"}) d.put(f, xb::Value(""));
    for (const char* f : {"tartn1", "tartn2"}) d.put(f, xb::Value(0));
    for (const char* f : {"tartd1", "tartd2"}) d.put(f, xb::Value(xb::Date()));
}

void YearOpening::employees(const std::string& ii, const std::string& iuev) {
    const std::string prevEmp = prev(ii + "\\dolgozo");
    OpenTable rdtTable = openExclusive(fresh(iuev), "dolgozo", "rdt");
    xb::Table& rdt = *rdtTable;
    rdt.zap();
    wa_.appendFrom(prevEmp);
    OpenTable dolgozo = openExclusive(fresh(iuev), "dolgozo");
    xb::Table& d = *dolgozo;
    d.zap();
    wa_.appendFrom(prevEmp);
    const int ev = static_cast<int>(xb::valNumber(elozoev_));
    company::eachRecord(d, [&] {
        const int y = yearOf(d.get("kilepes"));
        if (y >= 2000 && y <= ev) d.deleteRecord();
    });
    d.pack();
    company::eachRecord(d, [&] { d.put("csalkedv", xb::Value(0)); });
    d.goTop();
    rdtTable.indexFor("year_opening");
    dolgozo.select();
    company::eachRecord(d, [&] { resetEmployee(dolgozo, rdt); });
    rdtTable.close();
    dolgozo.close();
}

// Appends the previous year's records of a company table (emptying the new one first when
// asked); a table the company did not have last year is left as its template.
void YearOpening::appendPrevious(const std::string& ii, const std::string& iuev, const char* table, bool empty) {
    const std::string from = prev(ii + "\\" + table);
    if (!xb::os::fileExists(from, ".dbf")) return;
    OpenTable t = openExclusive(fresh(iuev), table);
    if (empty) t->zap();
    wa_.appendFrom(from);
}

// The company's own pay codes come with it, whole: the carried standing pay codes and the
// coming payrolls name them. A code this year's template holds is a built-in one and stays
// this year's, as the built-in codes' upkeep keeps it.
void YearOpening::payCodes(const std::string& ii, const std::string& iuev) {
    const std::string from = prev(ii + "\\jogcim");
    if (!xb::os::fileExists(from, ".dbf")) return;
    OpenTable jogcim = openExclusive(fresh(iuev), "jogcim");
    xb::Table& t = *jogcim;
    std::set<std::string> builtIn;
    company::eachRecord(t, [&] { builtIn.insert(t.get("jogcim").str()); });
    const uint32_t templateRecords = t.recCount();
    wa_.appendFrom(from);
    bool dropped = false;
    for (uint32_t r = templateRecords + 1; r <= t.recCount(); ++r) {
        t.goTo(r);
        if (builtIn.count(t.get("jogcim").str()) == 0) continue;
        t.deleteRecord();
        dropped = true;
    }
    if (dropped) t.pack();
}

void YearOpening::producers(const std::string& ii, const std::string& iuev) {
    const std::string from = prev(ii + "\\osterm");
    if (!xb::os::fileExists(from, ".dbf")) return;
    OpenTable osterm = openExclusive(fresh(iuev), "osterm");
    xb::Table& t = *osterm;
    wa_.appendFrom(from);
    company::eachRecord(t, [&] { t.put("felir", t.get("tartc2")); });
    company::eachRecord(t, [&] { t.put("csaladi_uj", t.get("tartc1")); });
    company::eachRecord(t, [&] { t.put("tartc1", xb::Value(" ")); });
    company::eachRecord(t, [&] { t.put("tartc2", xb::Value(" ")); });
    company::eachRecord(t, [&] {
        if (t.get("felir").str() == xb::space(9)) t.deleteRecord();
    });
    t.pack();
}

void YearOpening::parameters(const std::string& ii, const std::string& iuev) {
    // The organisation's name of the year directory; the same for every company.
    if (xb::os::fileExists(prev("param"), ".dbf")) {
        if (!param_) {
            copyTable(xb::os::fileExists(cur("param"), ".dbf") ? cur("param.dbf") : prev("param.dbf"), fresh("param.dbf"));
            param_ = openExclusive(cur(kStaging), "param");
        }
        param_.select();
        param_->zap();
        wa_.appendFrom(prev("param"));
        param_->commit();
    }
    const std::string from = prev(ii + "\\kparam");
    long records = 0;
    if (xb::os::fileExists(from, ".dbf")) {
        records = openPrevious(prev(ii), "kparam")->count();
    }
    OpenTable kparam = openExclusive(fresh(iuev), "kparam");
    xb::Table& k = *kparam;
    // Without a record last year the template's record stays, so the company keeps one.
    if (records > 0) {
        k.zap();
        wa_.appendFrom(from);
    }
    k.goTop();
    if (k.eof()) throw Stop{"A paraméter rekord hiányzik: " + cur(iuev + "\\kparam")};
    k.put("targyev", xb::Value(targyev_));
    // The separate pension, health and labour-market contributions were merged into TB_mv:
    // their rates are cleared so that the parameter editor shows none that charges nothing.
    k.put("nyj", xb::Value(0.0));
    k.put("mnyp", xb::Value(0.0));
    k.put("ebj", xb::Value(0.0));
    k.put("ebj2", xb::Value(0.0));
    k.put("mvj", xb::Value(0.0));
    k.put("BKJ_SB", xb::Value(0));
    k.put("termado", xb::Value(0.15));
    k.put("egyesMHJ", xb::Value(0.18));
    k.put("szha_dolg", xb::Value(0.13));
    k.put("szha_munk", xb::Value(0.13));
    k.put("SzocHozAdo", xb::Value(0.13));
    k.put("TB_mv", xb::Value(0.185));
    k.put("NYJ_10", xb::Value(0.1));
    k.put("tbj2", xb::Value(8400));
    k.put("minber", xb::Value(200000));
    k.put("minberee", xb::Value(167400));
    k.put("garber", xb::Value(260000));
    k.put("minalap", xb::Value(k.get("minber").num() * 2));
    k.put("rokk", xb::Value(xb::round(k.get("minber").num() / 3, -2)));
    k.put("utdij", xb::Value("I"));
    k.put("path2009", xb::Value(ii));
    k.put("szam", xb::Value(xb::valNumber(iuev)));
    k.put("szakkep", xb::Value(0));
    if (k.get("TEAOR").str() == "123456") k.put("TEAOR", xb::Value(xb::space(6)));
    k.put("ak_25_max", xb::Value(433700));
}

void YearOpening::carry(const std::string& ii, const std::string& iuev, const std::string& smen) {
    xb::os::makeDirectory(fresh(iuev));
    scr_.restore(smen);
    copyTemplates(iuev);
    employees(ii, iuev);
    payCodes(ii, iuev);
    appendPrevious(ii, iuev, "mhely", false);
    appendPrevious(ii, iuev, "kifhely", false);
    appendPrevious(ii, iuev, "hoz_tart", true);
    appendPrevious(ii, iuev, "havijc", false);
    producers(ii, iuev);
    const std::string ber21 = fresh(iuev + "\\ber21.dbf");
    if (xb::os::fileExists(prev(ii + "\\ber.dbf")))
        copyTable(prev(ii + "\\ber.dbf"), ber21);
    else
        copyTable(cur("ber.dbf"), ber21);  // an empty one, with this year's pay-item fields
    parameters(ii, iuev);
    xb::setVar("path", xb::Value(std::string(kStaging) + "\\" + iuev));
    if (!cszerv()) throw Stop{"az indexelés nem sikerült: " + iuev + ". cég"};
    scr_.restore(smen);
}

// Drops the cegek2 record of every company that leaves the register, packs both tables and
// builds the name index.
void YearOpening::finishRegister() {
    xb::Table& c = *cegek_;
    xb::Table& c2 = *cegek2_;
    const uint32_t both = std::min(c.recCount(), c2.recCount());
    for (uint32_t r = 1; r <= both; ++r) {
        c.goTo(r);
        if (!c.deleted()) continue;
        c2.goTo(r);
        if (!c2.deleted()) c2.deleteRecord();
    }
    c.pack();
    c2.pack();
    cegek_.select();
    indexOnCatalogue("cegek", "cegek", fresh(""));
}

bool YearOpening::run() {
    Uzenet(" Évnyitás indul ", red());
    if (!xb::os::fileExists(prev("beallit.dbf"))) {
        Uzenet(" A Quorvel program " + elozoev_ + " évi verziója nincs telepitve.", red());
        return false;
    }
    if (!xb::os::fileExists(cur("beallit.dbf"))) {
        Uzenet(" A Quorvel program " + targyev_ + " évi verziója nincs telepitve.", red());
        return false;
    }
    if (!g_leaveDays) {
        Uzenet("A szabadság-jogosultság számítása nincs beépítve;az évnyitás nem indulhat", red());
        return false;
    }
    if (!IgenNem3(14, 35, " FIGYELEM!", " Indulhat az évnyitás ?     ", "", "", colours::FPIROS.orEmpty()))
        return false;
    if (!takeSharedTables()) return false;
    if (const xb::Var* v = shared::path.find()) keptPath_ = v->value;
    std::vector<std::string> carried;
    try {
        copyRegister();
        xb::Table& c = *cegek_;
        int uev = 1;
        const int last = static_cast<int>(std::min<uint32_t>(c.recCount(), 999));
        for (int inyit = 1; inyit <= last; ++inyit) {
            const std::string ii = xb::ltrim(xb::str(inyit, 3, 0));
            const std::string iuev = xb::ltrim(xb::str(uev, 3, 0));
            c.goTo(static_cast<uint32_t>(inyit));
            // A company without last year's employee table, or one the register had
            // dropped already, is dropped without a question.
            if (c.deleted() || !xb::os::fileExists(prev(ii + "\\dolgozo.dbf"))) {
                if (!c.deleted()) c.deleteRecord();
                continue;
            }
            std::string smen;
            const bool yes = ask(inyit, ii, smen);
            c.goTo(static_cast<uint32_t>(inyit));
            if (!yes) {
                c.deleteRecord();
                continue;
            }
            c.put("sorszam", xb::Value(xb::str(uev, 5, 0)));
            c.flush();
            ++uev;
            carry(ii, iuev, smen);
            carried.push_back(iuev);
        }
        finishRegister();
    } catch (const Stop& s) {
        return notFinished(s.why);
    } catch (const xb::Error& e) {
        return notFinished(e.message() + " " + e.text());
    }
    try {
        putInPlace(carried);
    } catch (const Stop& s) {
        return notFinished(s.why);
    } catch (const xb::Error& e) {
        closeAll();
        Uzenet(" Az évnyitás nem fejeződött be!;a régi táblák cseréje megszakadt: " + e.message() + " " + e.text(), red());
        return false;
    }
    closeAll();
    if (!carried.empty()) xb::setVar("path", xb::Value(carried.back()));
    selectFirstWorkArea();
    return true;
}

}  // namespace

void setLeaveDaysRule(LeaveDaysRule fn) { g_leaveDays = std::move(fn); }

bool evnyit() {
    company::DeletedHidden hidden;
    YearOpening y;
    return y.run();
}

}  // namespace quorvel
