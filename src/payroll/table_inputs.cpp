// The engine's inputs read from the program's tables.
#include "src/payroll/table_inputs.h"

#include <algorithm>
#include <cctype>

#include "platform/dbf/table.h"
#include "platform/text/text.h"
#include "src/engine/engine.h"
#include "src/payroll/payroll_run.h"
#include "src/ui/open_table.h"

namespace quorvel {

namespace {

std::string text(xb::Table& t, std::string_view name) {
    int pos = t.fieldPos(name);
    if (pos < 0) return {};
    xb::Value v = t.get(pos);
    return v.isChar() ? v.str() : std::string();
}

double number(xb::Table& t, std::string_view name) {
    int pos = t.fieldPos(name);
    if (pos < 0) return 0;
    xb::Value v = t.get(pos);
    if (v.isNum()) return v.num();
    if (v.isChar()) return val(v.str());
    return 0;
}

xb::Date date(xb::Table& t, std::string_view name) {
    int pos = t.fieldPos(name);
    if (pos < 0) return xb::Date();
    xb::Value v = t.get(pos);
    return v.isDate() ? v.date() : xb::Date();
}

std::string fieldText(xb::Table& t, int pos) {
    if (pos < 0) return {};
    const xb::Value v = t.get(pos);
    return v.isChar() ? v.strUnchecked() : std::string{};
}

}  // namespace

std::string compactKey(std::string_view key) {
    std::string out;
    for (char ch : key)
        if (ch != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

void forEmployeeRecords(xb::Table& table, const std::string& torzsszam, const std::function<void()>& read) {
    const int saved = table.order();
    int pos = table.fieldPos("torzsszam");
    if (pos < 0) return;
    auto matches = [&] {
        xb::Value v = table.get(pos);
        return v.isChar() && v.str() == torzsszam;
    };
    if (setOrderLeadingWith(table, "torzsszam")) {
        table.seek(xb::Value(torzsszam), false);
        for (; !table.eof() && matches(); table.skip(1))
            if (!table.deleted()) read();
    } else {
        for (table.goTop(); !table.eof(); table.skip(1))
            if (!table.deleted() && matches()) read();
    }
    table.setOrder(saved);
}

TableInputs::TableInputs(xb::Table* workFile, xb::Table* jar, xb::Table* hozcsjk, PayCodeCache* codes,
                         EmployeeData employee, CompanyParams company)
    : t_{workFile, jar, hozcsjk, codes}, employee_(std::move(employee)), company_(std::move(company)) {}

TableInputs::TableInputs(const PayrollRun& run, PayCodeCache* codes, EmployeeData employee, CompanyParams company)
    : TableInputs(tableOf(run.work), tableOf(run.jar), tableOf(run.hozcsjk), codes, std::move(employee),
                  std::move(company)) {}

TableInputs TableInputs::itemsOnly(const PayrollRun& run, EmployeeData employee, CompanyParams company) {
    return TableInputs(tableOf(run.work), nullptr, nullptr, nullptr, std::move(employee), std::move(company));
}

EmployeeData TableInputs::employeeOf(xb::Table& t) {
    EmployeeData d;
    d.torzsszam = text(t, "torzsszam");
    d.nev = text(t, "nev");
    d.mhely = text(t, "mhely");
    d.munkaszam = text(t, "munkaszam");
    d.gyujto = text(t, "gyujto");
    d.adoszam = text(t, "adoszam");
    d.FEOR = text(t, "feor");
    d.amin = text(t, "amin");
    d.amin_ny = text(t, "amin_ny");
    d.nyugdijas = text(t, "nyugdijas");
    d.szak = text(t, "szak");
    d.nyj = text(t, "nyj");
    d.EBJ = text(t, "ebj");
    d.EBJ2 = text(t, "ebj2");
    d.mvj = text(t, "mvj");
    d.TB_mv = text(t, "tb_mv");
    d.euszolg = text(t, "euszolg");
    d.AK_25 = text(t, "ak_25");
    d.csjk = text(t, "csjk");
    d.rokk = text(t, "rokk");
    d.adoazon = text(t, "adoazon");
    d.szhaktip = text(t, "szhaktip");
    d.szakkepzes = text(t, "szakkepzes");
    d.tartc2 = text(t, "tartc2");
    d.bfor = text(t, "bfor");
    d.belepes = date(t, "belepes");
    d.kilepes = date(t, "kilepes");
    d.szul_dat = date(t, "szul_dat");
    d.szszkk = date(t, "szszkk");
    d.AM4gyertol = date(t, "am4gyertol");
    d.AM4gyerig = date(t, "am4gyerig");
    d.rokk_veg = date(t, "rokk_veg");
    d.ehazvege = date(t, "ehazvege");
    d.mnyp_ki = date(t, "mnyp_ki");
    d.szhakkezd = date(t, "szhakkezd");
    d.szhakvege = date(t, "szhakvege");
    d.szhakvalt = date(t, "szhakvalt");
    d.csalkedv = number(t, "csalkedv");
    d.csalkedvsz = number(t, "csalkedvsz");
    d.ehazkedv = number(t, "ehazkedv");
    d.szabi = number(t, "szabi");
    d.bszabi = number(t, "bszabi");
    d.mnyp = number(t, "mnyp");
    d.mnypCode = text(t, "mnyp");
    d.piaciert = number(t, "piaciert");
    d.vall_m_ber = number(t, "vall_m_ber");
    d.kotora = number(t, "kotora");
    d.kotoraheti = number(t, "kotoraheti");
    d.alapber = number(t, "alapber");
    d.gyermek = number(t, "gyermek");
    d.fogyatekos = number(t, "fogyatekos");
    return d;
}

CompanyParams TableInputs::companyOf(xb::Table& t) {
    CompanyParams k;
    k.targyev = text(t, "targyev");
    k.KIVA = text(t, "kiva");
    k.korjar = text(t, "korjar");
    k.tartc2 = text(t, "tartc2");
    k.minber = number(t, "minber");
    k.nyj = number(t, "nyj");
    k.mnyp = number(t, "mnyp");
    k.ebj = number(t, "ebj");
    k.ebj2 = number(t, "ebj2");
    k.mvj = number(t, "mvj");
    k.TB_mv = number(t, "tb_mv");
    k.nyj_10 = number(t, "nyj_10");
    k.szak = number(t, "szak");
    k.szakmax = number(t, "szakmax");
    k.termado = number(t, "termado");
    k.bkj_sb = number(t, "bkj_sb");
    k.egyesMHJ = number(t, "egyesmhj");
    k.szha_munk = number(t, "szha_munk");
    k.szha_dolg = number(t, "szha_dolg");
    k.SzocHozAdo = number(t, "szochozado");
    k.szakkep = number(t, "szakkep");
    k.tbj2 = number(t, "tbj2");
    k.rokk = number(t, "rokk");
    k.AK_25_max = number(t, "ak_25_max");
    k.tbj_eb = number(t, "tbj_eb");
    k.tbj_ebp = number(t, "tbj_ebp");
    k.tbj_nyb = number(t, "tbj_nyb");
    return k;
}

const std::vector<PayItem>& TableInputs::items() {
    if (itemsRead_ || !t_.workFile) return items_;
    itemsRead_ = true;
    items_.clear();
    xb::Table& t = *t_.workFile;
    t.clearFilter();
    forEmployeeRecords(t, employee_.torzsszam, [&] {
        PayItem it;
        it.torzsszam = text(t, "torzsszam");
        it.honap = text(t, "honap");
        it.honap.resize(2, ' ');
        it.kida = date(t, "kida");
        it.jogcim = payCodeKey(text(t, "jogcim"));
        it.osszeg = number(t, "osszeg");
        it.nap = number(t, "nap");
        it.ora = number(t, "ora");
        it.tol = date(t, "tol");
        it.ig = date(t, "ig");
        it.szazalek = number(t, "szazalek");
        it.szjaalap = number(t, "szjaalap");
        it.szja100 = number(t, "szja100");
        it.linado = number(t, "linado");
        it.forrado = number(t, "forrado");
        it.termado = number(t, "termado");
        it.szhaszaz = number(t, "szhaszaz");
        items_.push_back(std::move(it));
    });
    // The engine walks the items by month, payment date and pay code, whatever the index
    // leaves between equal keys.
    std::stable_sort(items_.begin(), items_.end(), [](const PayItem& a, const PayItem& b) {
        if (a.honap != b.honap) return a.honap < b.honap;
        if (a.kida != b.kida) return a.kida < b.kida;
        return a.jogcim < b.jogcim;
    });
    return items_;
}

const PayCode& TableInputs::payCode(std::string_view code) {
    if (!t_.codes) return blank_;
    std::string key = payCodeKey(code);
    auto it = runCodes_.find(key);
    if (it == runCodes_.end()) {
        // Within the entry's generation the codes stand as its check of this round found them.
        const bool generationChecked = run_ && run_->generating && run_->codesChecked == t_.codes &&
                                       run_->codesRound == run_->entryRound && t_.codes->loads() > 0;
        if (!codesChecked_ && !generationChecked) t_.codes->check();
        codesChecked_ = true;
        it = runCodes_.emplace(key, t_.codes->checked(key)).first;
    }
    return it->second;
}

const std::vector<JarRecord>& TableInputs::results() {
    if (resultsRead_ || !t_.jar) return results_;
    resultsRead_ = true;
    PayrollRun::EmployeeRecords* kept = run_ ? &run_->records : nullptr;
    if (kept && kept->results && kept->torzsszam == employee_.torzsszam) return results_ = kept->jar;
    results_.clear();
    xb::Table& t = *t_.jar;
    forEmployeeRecords(t, employee_.torzsszam, [&] {
        JarRecord j;
        j.torzsszam = text(t, "torzsszam");
        j.honap = text(t, "honap");
        j.honap.resize(2, ' ');
        j.kida = date(t, "kida");
        j.ak_25 = number(t, "ak_25");
        j.szjaalap = number(t, "szjaalap");
        j.szja = number(t, "szja");
        j.linado = number(t, "linado");
        j.nyjalap = number(t, "nyjalap");
        j.ebjalap = number(t, "ebjalap");
        j.szochozalp = number(t, "szochozalp");
        j.tb_mv_a = number(t, "tb_mv_a");
        j.TB_A_KIEG = number(t, "tb_a_kieg");
        j.csalkedv = number(t, "csalkedv");
        j.fogykedv = number(t, "fogykedv");
        j.ehazkedv = number(t, "ehazkedv");
        j.csak = number(t, "csak");
        j.csjk = number(t, "csjk");
        j.euszolgjar = number(t, "euszolgjar");
        j.szhakalap = number(t, "szhakalap");
        j.kivakal = number(t, "kivakal");
        results_.push_back(std::move(j));
    });
    if (kept) {
        if (kept->torzsszam != employee_.torzsszam) {
            *kept = {};
            kept->torzsszam = employee_.torzsszam;
        }
        kept->results = true;
        kept->jar = results_;
    }
    return results_;
}

const std::vector<HozcsjkRecord>& TableInputs::hozcsjk() {
    if (hozcsjkRead_ || !t_.hozcsjk) return hozcsjk_;
    hozcsjkRead_ = true;
    PayrollRun::EmployeeRecords* kept = run_ ? &run_->records : nullptr;
    if (kept && kept->hozcsjk && kept->torzsszam == employee_.torzsszam) return hozcsjk_ = kept->brought;
    hozcsjk_.clear();
    xb::Table& t = *t_.hozcsjk;
    // Most companies have no brought-in allowance: an empty table costs no seek.
    if (t.recCount() > 0) forEmployeeRecords(t, employee_.torzsszam, [&] {
        HozcsjkRecord h;
        h.torzsszam = text(t, "torzsszam");
        h.honap = static_cast<int>(number(t, "honap"));
        h.jalap = number(t, "jalap");
        h.erv = number(t, "erv");
        hozcsjk_.push_back(h);
    });
    if (kept) {
        if (kept->torzsszam != employee_.torzsszam) {
            *kept = {};
            kept->torzsszam = employee_.torzsszam;
        }
        kept->hozcsjk = true;
        kept->brought = hozcsjk_;
    }
    return hozcsjk_;
}

void TableInputs::afterRun(const RunKey& key) {
    if (t_.workFile) {
        xb::Table& t = *t_.workFile;
        int pT = t.fieldPos("torzsszam"), pH = t.fieldPos("honap"), pK = t.fieldPos("kida");
        std::string torzs = employee_.torzsszam;
        std::string who = key.who;
        xb::Date wkida = key.wkida;
        t.setFilter(
            [&t, pT, pH, pK, torzs, who, wkida] {
                if (pT < 0 || pH < 0 || pK < 0) return false;
                xb::Value v = t.get(pT);
                if (!v.isChar() || v.str() != torzs) return false;
                v = t.get(pH);
                if (!v.isChar() || v.str() != who) return false;
                v = t.get(pK);
                return v.isDate() && v.date() == wkida;
            },
            "dolgozo->torzsszam = torzsszam .and. honap = who .and. kida = wkida");
        t.goTop();
    }
    if (t_.jar) {
        if (!setOrderToIfOpen(*t_.jar, "jard")) setOrderLeadingWith(*t_.jar, "torzsszam");
    }
    reload();
}

std::vector<Dependant> dependantsOf(xb::Table& hoz_tart, const std::string& torzsszam) {
    std::vector<Dependant> out;
    const int posDolgozo = hoz_tart.fieldPos("dolgozo");
    const int posEltmin = hoz_tart.fieldPos("eltmin");
    const int posKapcsolat = hoz_tart.fieldPos("kapcsolat");
    if (posDolgozo < 0) return out;
    const std::string number = xb::rtrim(torzsszam);
    auto take = [&] {
        if (hoz_tart.deleted()) return;
        out.push_back({fieldText(hoz_tart, posEltmin), fieldText(hoz_tart, posKapcsolat)});
    };
    const std::string key = hoz_tart.order() > 0 ? compactKey(hoz_tart.indexKey()) : std::string{};
    if (key.rfind("dolgozo", 0) == 0 && !number.empty()) {
        hoz_tart.seek(xb::Value(number));
        for (; !hoz_tart.eof() && xb::rtrim(fieldText(hoz_tart, posDolgozo)) == number; hoz_tart.skip()) take();
        return out;
    }
    for (hoz_tart.goTop(); !hoz_tart.eof(); hoz_tart.skip())
        if (xb::rtrim(fieldText(hoz_tart, posDolgozo)) == number) take();
    return out;
}

}  // namespace quorvel
