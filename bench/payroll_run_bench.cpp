// Benchmark: the group payroll run over the generated company of 10,000 employees
// (bench_company.h: 20 work places, each with a payment place, "100" and "101" priced by
// formula "1"), month 7 without any item yet, in the headless back end. For each work place
// the run's form is typed (the proposed payment date and month, the work place); afterwards
// a back end that reads the screen answers every wait: F10 in the item browse, "Igen" at
// "O.k. ?", Enter for a message. So each employee is loaded, generated, computed and stored.
// Prints employees per second with and without the time spent in the key waits, and the
// share of the store (journal, apply, commits and removal): every payment stored once more
// through the same store, timed alone.
// Every commit and the journal are made durable (fsync): on a disk the figures are mostly
// those syncs; an installation root on a RAM file system shows the work without them.
// Usage: payroll_run_bench [employees (10000)] [installation root to leave the files in]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "src/lookup/members.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/catalogue.h"
#include "src/ui/colours.h"
#include "src/ui/open_table.h"
#include "src/ui/toolkit_hooks.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kWorkPlaces = 20;
const std::string kSchema = std::string(QUORVEL_SOURCE_DIR) + "/schema";

// The headless back end's script for the forms; once it is used up, the screen decides.
// PAYROLL_BENCH_TRACE set prints the first messages answered.
class Answering final : public xb::TermBackend {
public:
    explicit Answering(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~Answering() override { xb::attachBackend(previous_); }
    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        const double entered = bench::nowMs();
        int k = 0;
        if (inner_.scriptLeft() > 0) {
            k = inner_.waitKey(timeout);
        } else if (timeout != 0) {
            k = decide();
        }
        waitMs += bench::nowMs() - entered;
        return k;
    }
    int peekKey() override { return inner_.scriptLeft() > 0 ? inner_.peekKey() : 0; }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    double waitMs = 0;
    long confirmed = 0, messages = 0;

private:
    bool shows(const char* text) const {
        for (int r = 0; r < 25; ++r)
            if (inner_.row(r).find(text) != std::string::npos) return true;
        return false;
    }
    int decide() {
        if (shows("O.k. ?")) {
            ++confirmed;
            return 'I';
        }
        if (shows("F10-R")) return xb::K_F10;
        ++messages;
        if (std::getenv("PAYROLL_BENCH_TRACE") && messages < 40) {
            for (int r = 0; r < 25; ++r) std::fprintf(stderr, "%2d|%s\n", r, inner_.row(r).c_str());
            std::fprintf(stderr, "----\n");
        }
        if (messages > 100000) std::abort();  // a wait the script cannot answer
        return xb::K_ENTER;
    }
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

void create(const std::string& table, const std::string& dbf, bool shipped) {
    xb::createTableFromSchema(xb::readSchemaFile(kSchema + "/" + table + ".txt"), dbf);
    const std::string data = kSchema + "/data/" + table + ".tsv";
    if (shipped && fs::exists(data)) xb::loadShippedRecords(dbf, data);
}

std::unique_ptr<xb::Table> open(const std::string& dbf) { return xb::Table::open(dbf, {true, false}); }

// The year directory, the company "1" and its generated payroll data. Gives each work
// place's number of employees.
std::vector<int> generate(const std::string& root, int employees) {
    const std::string year = root + "/2022", company = year + "/1";
    fs::create_directories(company);
    for (const auto& e : fs::directory_iterator(kSchema))
        if (e.path().extension() == ".txt") create(e.path().stem().string(), year + "/" + e.path().stem().string() + ".dbf", true);
    for (const auto& t : quorvel::newCompanyTables()) create(t.name, company + "/" + t.name + ".dbf", t.withRecords);
    {
        // The 2022 values of the engine's benchmark; the company's own payment day the 10th.
        auto k = open(company + "/kparam.dbf");
        if (k->recCount() == 0) k->appendBlank();
        k->goTop();
        k->put("targyev", Value("2022"));
        k->put("KIVA", Value("N"));
        k->put("korjar", Value("N"));
        const std::pair<const char*, double> values[] = {
            {"nyj", 0.1},         {"mnyp", 0},        {"ebj", 0.04},       {"ebj2", 0.03},     {"mvj", 0.015},
            {"BKJ_SB", 0},        {"termado", 0.15},  {"egyesMHJ", 0.18},  {"szha_dolg", 0.13}, {"szha_munk", 0.13},
            {"SzocHozAdo", 0.13}, {"TB_mv", 0.185},   {"NYJ_10", 0.1},     {"tbj2", 8400},     {"minber", 200000},
            {"minberee", 167400}, {"garber", 260000}, {"minalap", 400000}, {"rokk", 66700},    {"szakkep", 0},
            {"ak_25_max", 433700}, {"kida", 10}};
        for (const auto& [field, v] : values)
            if (k->fieldPos(field) >= 0) k->put(field, Value(v));
        k->put("utdij", Value("I"));
    }
    {
        auto kh = open(company + "/kifhely.dbf");
        kh->appendBlank();
        kh->put("kifhely", Value("K01"));
        kh->put("nev", Value("Pénztár"));
        auto mh = open(company + "/mhely.dbf");
        for (int m = 1; m <= kWorkPlaces; ++m) {
            mh->appendBlank();
            mh->put("mhely", Value(bench::padded(m, 6)));
            mh->put("nev", Value("Munkahely " + std::to_string(m)));
            mh->put("kifhely", Value("K01"));
        }
    }
    {
        auto ido = open(company + "/ido.dbf");
        for (ido->goTop(); !ido->eof(); ido->skip()) ido->deleteRecord();
        const double munap[12] = {21, 20, 22, 19, 21, 21, 21, 22, 22, 20, 21, 22};
        for (int m = 1; m <= 12; ++m) {
            ido->appendBlank();
            ido->put("honap", Value((m < 10 ? " " : "") + std::to_string(m)));
            ido->put("munap", Value(munap[m - 1]));
            ido->put("funap", Value(0.0));
        }
    }
    {
        // "100" and "101" as the engine's benchmark has them, priced by formula "1".
        auto jc = open(company + "/jogcim.dbf");
        const std::vector<std::string> flags = {"szja", "termado", "tabla", "nyj", "ebj", "szak", "mvj", "szochoz", "TB_MV",
                                                "szha_munk", "szha_dolg", "EgyesMHJ", "kifiz", "rendszeres", "AM4gyer",
                                                "AK_25", "flinado", "kuladozo", "letilt", "tartas", "alap1", "maj", "tbj",
                                                "szakkep", "kedvterm", "nyj_10", "aanov", "alap2", "alap3", "EHO10", "vjar"};
        const std::vector<std::string> wage = {"szja", "kifiz", "TB_MV", "szochoz", "AM4gyer", "AK_25"};
        for (auto [code, nev] : {std::pair<const char*, const char*>{"100", "Havi bér"}, {"101", "Órabér"},
                                 {"1TG", "Költségtérítés"}}) {
            jc->appendBlank();
            jc->put("jogcim", Value(code));
            jc->put("nev", Value(nev));
            jc->put("tipus", Value("1"));
            for (const std::string& f : flags)
                if (jc->fieldPos(f) >= 0) jc->put(f, Value(std::find(wage.begin(), wage.end(), f) != wage.end() ? "I" : "N"));
            jc->put("jarulek", Value(0.0));
            if (std::string(code) != "1TG") jc->put("szamitas", Value("1"));
        }
    }
    std::vector<int> perPlace(kWorkPlaces + 1, 0);
    {
        auto d = open(company + "/dolgozo.dbf");
        for (d->goTop(); !d->eof(); d->skip()) d->deleteRecord();
        bench::Minstd g;
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            // No entry-date warning to answer: everyone entered before the year.
            t.put("belepes", Value(xb::Date::fromYmd(2010 + static_cast<int>(r % 12), 1, 1)));
            // The wage form of the generators: monthly, or hourly for an hourly base.
            t.put("bfor", Value(t.get("alapber").num() < 10000 ? "2" : "1"));
            ++perPlace[static_cast<size_t>(1 + r % kWorkPlaces)];
        });
    }
    return perPlace;
}

void declareVars() {
    quorvel::declareColoursAndBoxes();
    const char* columns[] = {"YPOZ", "XPOZ", "MENUNEV", "BETUPOZ", "ATLEPHET", "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
    for (int i = 0; i < 10; ++i) xb::declarePublic(columns[i], Value(i + 1));
    for (auto [n, v] : std::initializer_list<std::pair<const char*, Value>>{
             {"lMenuLehuz", Value(false)}, {"lKepernyore", Value(true)}, {"MostNyomtat", Value(false)},
             {"ProcName", Value("")},      {"nJog", Value(9)},           {"cAktDir", Value("")},
             {"lUzenetek", Value(false)},  {"lHang", Value(false)},      {"na", Value("A")},
             {"terminal", Value("1")},     {"path", Value("1")},         {"wsorszam", Value(false)},
             {"vceg", Value(1)},           {"wtipus", Value(" ")},       {"cegadoszam", Value("12345676-2-41")},
             {"wkida", Value(xb::Date::fromYmd(2022, 8, 10))},           {"who", Value(" 7")}})
        xb::declarePublic(n, v);
}

// Every payment of month 7 stored once more, as the entry's F10 stores it: its items from
// ber and its result from jar, under its employee lock. Gives the milliseconds.
double storeAgain(const std::string& companyHost, long& stores) {
    quorvel::OpenOptions o;
    o.indexes = {"berd", "berm", "ber"};
    quorvel::OpenTable ber = quorvel::openTable("ber", o);
    o.indexes = {"jard", "jar", "jarm"};
    quorvel::OpenTable jar = quorvel::openTable("jar", o);
    o.indexes = {"jogcim"};
    quorvel::OpenTable jogcim = quorvel::openTable("jogcim", o);
    if (!ber || !jar || !jogcim) std::abort();
    // The payments as they stand, read first: the timing is the store's alone.
    std::vector<quorvel::StoredPayment> payments;
    for (jar->goTop(); !jar->eof(); jar->skip()) {
        if (jar->deleted() || jar->get("honap").str() != " 7") continue;
        quorvel::StoredPayment p;
        p.key = {jar->get("torzsszam").str(), " 7", jar->get("kida").date()};
        p.result.torzsszam = p.key.torzsszam;
        p.result.honap = p.key.honap;
        p.result.kida = p.key.kida;
        for (int i = 0; i < jar->fieldCount(); ++i) p.result.fields.emplace_back(jar->fields()[static_cast<size_t>(i)].name, jar->get(i));
        payments.push_back(std::move(p));
    }
    std::vector<std::vector<quorvel::ItemFields>> items(payments.size());
    {
        std::vector<size_t> at;
        for (size_t i = 0; i < payments.size(); ++i) at.push_back(i);
        std::sort(at.begin(), at.end(), [&](size_t a, size_t b) { return payments[a].key.torzsszam < payments[b].key.torzsszam; });
        ber->setOrder(0);
        std::vector<std::pair<std::string, quorvel::ItemFields>> all;
        for (ber->goTop(); !ber->eof(); ber->skip()) {
            if (ber->deleted() || ber->get("honap").str() != " 7") continue;
            quorvel::ItemFields f;
            for (int i = 0; i < ber->fieldCount(); ++i) f.emplace_back(ber->fields()[static_cast<size_t>(i)].name, ber->get(i));
            all.emplace_back(ber->get("torzsszam").str(), std::move(f));
        }
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        size_t j = 0;
        for (size_t i : at) {
            while (j < all.size() && all[j].first < payments[i].key.torzsszam) ++j;
            while (j < all.size() && all[j].first == payments[i].key.torzsszam) items[i].push_back(std::move(all[j++].second));
        }
    }
    quorvel::StoreOptions so;
    so.companyHostDir = companyHost;
    so.terminal = "1";
    const double t0 = bench::nowMs();
    for (size_t i = 0; i < payments.size(); ++i) {
        payments[i].items = std::move(items[i]);
        auto lock = quorvel::EmployeeLock::tryTake(companyHost, payments[i].key);
        if (!lock || !quorvel::storePayment(payments[i], {&*ber, &*jar, &*jogcim}, so, lock.get()).ok()) std::abort();
        ++stores;
    }
    return bench::nowMs() - t0;
}

// The live records of month 7 in a table.
long monthRecords(const std::string& dbf) {
    long n = 0;
    auto t = xb::Table::open(dbf, {false, true});
    for (t->goTop(); !t->eof(); t->skip())
        if (!t->deleted() && t->get("honap").str() == " 7") ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const int employees = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::string root;
    if (argc > 2) {
        root = fs::absolute(argv[2]).string();
        fs::remove_all(root);
        fs::create_directories(root);
    } else {
        char tmpl[] = "/tmp/qrvpayrun.XXXXXX";
        root = ::mkdtemp(tmpl);
    }
    xb::os::setInstallationRoot(root);
    fs::create_directories(root + "/2022");
    xb::os::setWorkingDirectory(root + "/2022");
    xb::os::setDefaultDirectory("");
    xb::setDateFormat("yyyy.mm.dd");
    xb::tableSettings().deletedHidden = true;
    const double g0 = bench::nowMs();
    const std::vector<int> perPlace = generate(root, employees);
    const double generated = bench::nowMs() - g0;

    xb::WorkAreas wa;
    wa.install();
    wa.setExclusiveDefault(false);
    quorvel::toolkitHooks().endProgram = [](int) { std::abort(); };
    xb::Routine routine("MAIN");
    declareVars();
    quorvel::registerLookupFunctions();
    xb::HeadlessBackend term;
    Answering answers(term);

    const double t0 = bench::nowMs();
    for (int m = 1; m <= kWorkPlaces; ++m) {
        if (perPlace[static_cast<size_t>(m)] == 0) continue;
        term.keys({xb::K_ENTER, xb::K_ENTER}).type(bench::padded(m, 6));
        quorvel::ber1();
        wa.closeAll();
    }
    const double runMs = bench::nowMs() - t0;
    const long stored = monthRecords(root + "/2022/1/jar.dbf");
    const long berItems = monthRecords(root + "/2022/1/ber.dbf");

    long stores = 0;
    xb::os::setDefaultDirectory("1");
    const double storeMs = storeAgain(root + "/2022/1", stores);
    xb::os::setDefaultDirectory("");
    wa.closeAll();

    const double ownMs = runMs - answers.waitMs;
    std::printf("payroll_run_bench: %d employees, %d work places, month 7 (generated in %.0f ms)\n", employees, kWorkPlaces,
                generated);
    std::printf("  confirmed with F10 + Igen: %ld, messages answered with Enter: %ld\n", answers.confirmed, answers.messages);
    std::printf("  stored: %ld result records, %ld items of month 7\n", stored, berItems);
    std::printf("  group runs: %.0f ms, %.1f employees/s (%.2f ms an employee)\n", runMs, static_cast<double>(stored) * 1000.0 / runMs,
                stored ? runMs / static_cast<double>(stored) : 0.0);
    std::printf("  without the key waits: %.0f ms, %.1f employees/s (%.2f ms an employee)\n", ownMs,
                static_cast<double>(stored) * 1000.0 / ownMs, stored ? ownMs / static_cast<double>(stored) : 0.0);
    std::printf("  the store with its journal and commits: %ld stores in %.0f ms, %.3f ms a store, %.1f %% of the run's own work\n",
                stores, storeMs, stores ? storeMs / static_cast<double>(stores) : 0.0,
                stores && ownMs > 0 ? 100.0 * (storeMs / static_cast<double>(stores)) * static_cast<double>(stored) / ownMs : 0.0);
    std::printf("  peak memory: %ld kB\n", bench::peakKb());
    if (argc <= 2) fs::remove_all(root);
    return stored == employees ? 0 : 1;
}
