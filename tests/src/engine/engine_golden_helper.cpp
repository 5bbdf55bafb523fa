/*
 * Turns a golden text file into engine inputs, runs one routine on them and checks the outcome.
 * Each section is split into words, and tables of setters, keyed by lower-case member name, write
 * the values into the engine's structures. The run section has to be read before codes, items and
 * earlier results, because these take the employee number from its key. JARadki is called
 * directly; another routine comes from a registry filled during static initialization and works on
 * a run whose context stays readable afterwards. Mistakes in a case file are mostly reported as
 * non-fatal failures, so one run can show several.
 */
#include "tests/src/engine/engine_golden.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "tests/support/golden.h"

using namespace quorvel;

namespace engine_golden {

namespace {

// The map is a function-local static because Registration objects of other source files are built
// during static initialization, in no fixed order between files. The first caller constructs it,
// whichever that is.
std::map<std::string, Routine>& registry() {
    static std::map<std::string, Routine> r;
    return r;
}

// The cast to unsigned char is required: std::tolower is undefined for a negative char, which a
// non-ASCII byte can be.
std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// "-" and an empty value count as 0. Other text goes to std::stod, which throws when no number
// starts it and ignores what follows one, so "12x" reads as 12.
double num(const std::string& v) { return v == "-" || v.empty() ? 0 : std::stod(v); }
// Values are split at blanks, so a blank inside one is written "_": "20_" becomes "20 ". A lone
// "-" is the empty string.
std::string txt(const std::string& v) {
    std::string s = v == "-" ? "" : v;
    for (char& ch : s)
        if (ch == '_') ch = ' ';
    return s;
}
// Takes the first character for one-letter flags; "-", "_" and an empty value all give a blank.
char chr(const std::string& v) {
    std::string s = txt(v);
    return s.empty() ? ' ' : s[0];
}

template <class T>
using Setters = std::map<std::string, std::function<void(T&, const std::string&)>>;

// The member name serves as both key and target, so the two cannot drift apart. Keys are
// lower-cased, so two members of one table that differ just in case would collide, and the map
// would keep the first. The generic lambda lets the same macro serve every structure.
#define S_TXT(f) {lower(#f), [](auto& o, const std::string& v) { o.f = txt(v); }}
#define S_NUM(f) {lower(#f), [](auto& o, const std::string& v) { o.f = num(v); }}
// The value is read as a double and cut toward zero, so 2.9 would be stored as 2.
#define S_INT(f) {lower(#f), [](auto& o, const std::string& v) { o.f = static_cast<int>(num(v)); }}
#define S_DAT(f) {lower(#f), [](auto& o, const std::string& v) { o.f = date(v); }}
#define S_CHR(f) {lower(#f), [](auto& o, const std::string& v) { o.f = chr(v); }}

// A member is reachable from the employee section only when it is listed here; a new field needs
// an entry, or the case fails with "no field".
const Setters<EmployeeData>& employeeSetters() {
    static const Setters<EmployeeData> s = {
        S_TXT(torzsszam), S_TXT(nev), S_TXT(mhely), S_TXT(munkaszam), S_TXT(gyujto), S_TXT(adoszam),
        S_TXT(FEOR), S_TXT(amin), S_TXT(amin_ny), S_TXT(nyugdijas), S_TXT(szak), S_TXT(nyj), S_TXT(EBJ),
        S_TXT(EBJ2), S_TXT(mvj), S_TXT(TB_mv), S_TXT(euszolg), S_TXT(AK_25), S_TXT(csjk), S_TXT(rokk),
        S_TXT(adoazon), S_TXT(szhaktip), S_TXT(szakkepzes), S_TXT(tartc2), S_TXT(bfor),
        S_DAT(belepes), S_DAT(kilepes), S_DAT(szul_dat), S_DAT(szszkk), S_DAT(AM4gyertol),
        S_DAT(AM4gyerig), S_DAT(rokk_veg), S_DAT(ehazvege), S_DAT(mnyp_ki), S_DAT(szhakkezd),
        S_DAT(szhakvege), S_DAT(szhakvalt), S_NUM(csalkedv), S_NUM(csalkedvsz), S_NUM(ehazkedv),
        S_NUM(szabi), S_NUM(bszabi), S_NUM(mnyp), S_NUM(piaciert), S_NUM(vall_m_ber), S_NUM(kotora),
        S_NUM(kotoraheti), S_NUM(alapber), S_NUM(gyermek), S_NUM(fogyatekos),
    };
    return s;
}

// Some names occur for the employee as well but with another type: nyj, ebj, mvj and tb_mv are
// numbers here and texts there. Choose the macro by the member's type in this structure.
const Setters<CompanyParams>& companySetters() {
    static const Setters<CompanyParams> s = {
        S_TXT(targyev), S_TXT(KIVA), S_TXT(korjar), S_TXT(tartc2), S_NUM(minber), S_NUM(nyj),
        S_NUM(mnyp), S_NUM(ebj), S_NUM(ebj2), S_NUM(mvj), S_NUM(TB_mv), S_NUM(nyj_10), S_NUM(szak),
        S_NUM(szakmax), S_NUM(termado), S_NUM(bkj_sb), S_NUM(egyesMHJ), S_NUM(szha_munk),
        S_NUM(szha_dolg), S_NUM(SzocHozAdo), S_NUM(szakkep), S_NUM(tbj2), S_NUM(rokk),
        S_NUM(AK_25_max), S_NUM(tbj_eb), S_NUM(tbj_ebp), S_NUM(tbj_nyb),
    };
    return s;
}

const Setters<PayCode>& codeSetters() {
    static const Setters<PayCode> s = {
        S_TXT(nev), S_CHR(tipus), S_CHR(szja), S_NUM(szja100), S_CHR(termado), S_CHR(tabla),
        S_CHR(nyj), S_CHR(ebj), S_CHR(szak), S_CHR(mvj), S_CHR(szochoz), S_CHR(TB_MV),
        S_CHR(szha_munk), S_CHR(szha_dolg), S_CHR(EgyesMHJ), S_CHR(kifiz), S_CHR(rendszeres),
        S_CHR(AM4gyer), S_CHR(AK_25), S_CHR(szamitas), S_NUM(szazalek), S_TXT(statiszt),
        S_CHR(flinado), S_CHR(kuladozo), S_INT(adatlap1), S_INT(adatlap2), S_INT(adoelsz1),
        S_INT(adoelsz2), S_INT(havibev), S_CHR(havibev2), S_INT(jarulek), S_TXT(jarulko),
        S_TXT(ellatatlan), S_CHR(letilt), S_CHR(tartas), S_CHR(szabi), S_CHR(alap1), S_CHR(maj),
        S_CHR(tbj), S_CHR(szakkep), S_CHR(kedvterm), S_CHR(nyj_10), S_CHR(aanov), S_INT(EVbev),
        S_CHR(EVbev2), S_INT(hav2bev), S_CHR(hav2bev2), S_CHR(alap2), S_CHR(alap3), S_CHR(flag),
        S_CHR(EHO10), S_CHR(vjar),
    };
    return s;
}

// The pay code, month, payment date and amount are missing on purpose: they are the four leading
// columns of an items line, not field=value pairs.
const Setters<PayItem>& itemSetters() {
    static const Setters<PayItem> s = {
        S_TXT(torzsszam), S_NUM(nap), S_NUM(ora), S_DAT(tol), S_DAT(ig), S_NUM(szazalek),
        S_NUM(szjaalap), S_NUM(szja100), S_NUM(linado), S_NUM(forrado), S_NUM(termado), S_NUM(szhaszaz),
    };
    return s;
}

// honap and kida come from the first two columns of a results line and so have no entry.
const Setters<JarRecord>& resultSetters() {
    static const Setters<JarRecord> s = {
        S_TXT(torzsszam), S_NUM(ak_25), S_NUM(szjaalap), S_NUM(szja), S_NUM(linado), S_NUM(nyjalap),
        S_NUM(ebjalap), S_NUM(szochozalp), S_NUM(tb_mv_a), S_NUM(TB_A_KIEG), S_NUM(csalkedv),
        S_NUM(fogykedv), S_NUM(ehazkedv), S_NUM(csak), S_NUM(csjk), S_NUM(euszolgjar),
        S_NUM(szhakalap), S_NUM(kivakal),
    };
    return s;
}

const Setters<HozcsjkRecord>& hozcsjkSetters() {
    static const Setters<HozcsjkRecord> s = {S_TXT(torzsszam), S_NUM(jalap), S_NUM(erv)};
    return s;
}

// The lines of a section without comments and blank lines, each split into words.
std::vector<std::vector<std::string>> rows(const golden::Case& c, const std::string& name,
                                           std::vector<std::string>* raw = nullptr) {
    // When raw is given, it gets the unsplit line at the same index as its words, so raw[i] and
    // the i-th row always belong together. A missing section gives no rows, which makes every
    // section optional.
    std::vector<std::vector<std::string>> out;
    auto it = c.sections.find(name);
    if (it == c.sections.end()) return out;
    std::istringstream in(it->second);
    std::string line;
    while (std::getline(in, line)) {
        size_t p = line.find_first_not_of(' ');
        // A "#" opens a comment only as the first character after leading blanks; later in a line
        // it is data.
        if (p == std::string::npos || line[p] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) w.push_back(word);
        out.push_back(w);
        if (raw) raw->push_back(line);
    }
    return out;
}

// An unknown name is a non-fatal failure: the field keeps its default and the rest of the case
// still runs, so later mismatches may stem from it.
template <class T>
void set(T& obj, const Setters<T>& setters, const std::string& name, const std::string& value,
         const std::string& where) {
    auto it = setters.find(lower(name));
    if (it == setters.end()) {
        ADD_FAILURE() << where << ": no field " << name;
        return;
    }
    it->second(obj, value);
}

// Starts at word `from`, past the columns the caller has already read. The split is at the first
// "=", so a value may itself contain one; a word without "=" is reported and skipped.
template <class T>
void setPairs(T& obj, const Setters<T>& setters, const std::vector<std::string>& words, size_t from,
              const std::string& where) {
    for (size_t i = from; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos) {
            ADD_FAILURE() << where << ": expected field=value, got " << words[i];
            continue;
        }
        set(obj, setters, words[i].substr(0, eq), words[i].substr(eq + 1), where);
    }
}

// Two blanks stand for a blank month, the same width as month keys such as " 1".
std::string monthOf(const std::string& v) {
    if (v == "-") return "  ";
    return monthText(static_cast<int>(num(v)));
}

}  // namespace

// Registering a name a second time replaces the earlier routine without any message.
Registration::Registration(const std::string& name, Routine routine) {
    registry()[name] = std::move(routine);
}

xb::Date date(const std::string& text) {
    if (text.empty() || text == "-") return xb::Date();
    int y = 0, m = 0, d = 0;
    // All three numbers must be read, with or without leading zeros: 2022.4.5 equals 2022.04.05.
    // Otherwise the failure is recorded and the empty date is used, so the case goes on.
    if (std::sscanf(text.c_str(), "%d.%d.%d", &y, &m, &d) != 3) {
        ADD_FAILURE() << "not a date: " << text;
        return xb::Date();
    }
    return xb::Date::fromYmd(y, m, d);
}

// Reads the inputs in dependency order, runs the routine, then checks the values and, last, the
// list of notices.
void runCase(const std::string& file) {
    SCOPED_TRACE(file);
    golden::Case c = golden::load("engine/" + file);
    MemoryInputs in;
    in.employee.torzsszam = "00000000001";

    std::string call = "JARadki";
    Args args;
    // These defaults apply when the run section is silent: January, paid on 2022.01.10.
    RunKey key{"00000000001", " 1", xb::Date::fromYmd(2022, 1, 10)};
    for (auto& w : rows(c, "company"))
        if (w.size() >= 2) set(in.company, companySetters(), w[0], w[1], "company");
    for (auto& w : rows(c, "employee"))
        if (w.size() >= 2) set(in.employee, employeeSetters(), w[0], w[1], "employee");
    // "month" takes a number and turns it into a month key, while "who" is stored as written. An
    // "arg" line with fewer than three words falls through to the failure at the end of the chain.
    for (auto& w : rows(c, "run")) {
        if (w.size() < 2) continue;
        if (w[0] == "month") key.who = monthOf(w[1]);
        else if (w[0] == "who") key.who = w[1] == "-" ? "  " : w[1];
        else if (w[0] == "wkida") key.wkida = date(w[1]);
        else if (w[0] == "wtorzs") key.wtorzs = w[1];
        else if (w[0] == "call") call = w[1];
        else if (w[0] == "arg" && w.size() >= 3) args[w[1]] = w[2];
        else ADD_FAILURE() << "run: unknown " << w[0];
    }
    // The key decides: a torzsszam given in the employee section is overwritten here, so that
    // employee and run cannot disagree.
    in.employee.torzsszam = key.wtorzs;
    for (auto& w : rows(c, "codes")) {
        // The reference leads into the stored code, so the flags are set in place.
        PayCode& pc = in.addCode(w[0]);
        setPairs(pc, codeSetters(), w, 1, "code " + w[0]);
    }
    for (auto& w : rows(c, "items")) {
        if (w.size() < 4) {
            ADD_FAILURE() << "items: CODE MONTH KIDA OSSZEG expected";
            continue;
        }
        PayItem it;
        it.torzsszam = key.wtorzs;
        it.jogcim = payCodeKey(w[0]);
        it.honap = monthOf(w[1]);
        it.kida = date(w[2]);
        it.osszeg = num(w[3]);
        // The pairs are applied after the columns and can override them: torzsszam=00000000002
        // makes the item another employee's.
        setPairs(it, itemSetters(), w, 4, "item " + w[0]);
        in.workItems.push_back(it);
    }
    // Sorting waits until the last item is in, as the items of a file may come in any order.
    in.sortItems();
    for (auto& w : rows(c, "results")) {
        if (w.size() < 2) continue;
        JarRecord j;
        j.torzsszam = key.wtorzs;
        j.honap = monthOf(w[0]);
        j.kida = date(w[1]);
        setPairs(j, resultSetters(), w, 2, "result");
        in.jarRecords.push_back(j);
    }
    for (auto& w : rows(c, "hozcsjk")) {
        if (w.empty()) continue;
        HozcsjkRecord h;
        h.torzsszam = key.wtorzs;
        h.honap = static_cast<int>(num(w[0]));
        setPairs(h, hozcsjkSetters(), w, 1, "hozcsjk");
        in.hozcsjkRecords.push_back(h);
    }

    JarEredmeny r;
    EngineContext ctx;
    CollectingNotices notices;
    // Stays NaN when the routine gives no value. A case that still expects "result" then fails,
    // since NaN is not near any number.
    double result = NAN;
    if (call == "JARadki") {
        JARadki(r, in, notices, key);
    } else {
        auto it = registry().find(call);
        if (it == registry().end()) {
            ADD_FAILURE() << "no routine " << call;
            return;
        }
        // The run is tied to r and ctx, which is why the checks below can read results and work
        // values after the routine has returned.
        EngineRun run(r, ctx, in, notices, key);
        result = it->second(run, args);
    }

    std::vector<std::string> raw;
    auto expected = rows(c, "expected", &raw);
    std::vector<std::string> wantNotices;
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& w = expected[i];
        if (w[0] == "notice") {
            std::string line = raw[i];
            size_t p = line.find("notice ");
            // The text is cut from the raw line, 7 being the length of "notice ", because joining
            // the split words would lose repeated blanks.
            wantNotices.push_back(line.substr(p + 7));
            continue;
        }
        if (w.size() < 2) {
            ADD_FAILURE() << "expected: NAME VALUE, got " << raw[i];
            continue;
        }
        double got = NAN;
        double want = 0;
        // Two separate dots mark a date: in 2022.04.05 the first and last dot differ, in 0.185
        // they are the same. Dates are compared by their julian day number, with "-" as 0.
        bool isDate = w[1].find('.') != std::string::npos && w[1].find('.') != w[1].rfind('.');
        want = isDate || w[1] == "-" ? (w[1] == "-" ? 0 : date(w[1]).julian()) : num(w[1]);
        if (w[0] == "result") {
            got = result;
        } else if (auto f = r.field(w[0])) {
            // A field of any other kind leaves got at NaN, so the comparison below fails instead
            // of passing unnoticed.
            if (f.kind == JarEredmeny::Ref::Kind::Number) got = *f.number;
            else if (f.kind == JarEredmeny::Ref::Kind::Date) got = f.date->julian();
        } else if (double* p = ctx.number(w[0]); p && call != "JARadki") {
            got = *p;
        } else {
            // A whole run keeps no work values: a case of it names results only.
            ADD_FAILURE() << "expected: no result variable " << w[0];
            continue;
        }
        EXPECT_NEAR(got, want, 1e-6) << w[0];
    }
    // Trailing blanks of a notice are part of its text; the file keeps them before an end mark.
    for (std::string& n : wantNotices)
        if (n.size() >= 1 && n.back() == '|') n.pop_back();
    // The program's texts are code page 852; the file is UTF-8.
    std::vector<std::string> got;
    for (const std::string& n : notices.texts) {
        // The line end is added for the conversion and taken off again, leaving just the converted
        // notice for the comparison.
        std::string u = golden::readable(n + "\n");
        if (!u.empty() && u.back() == '\n') u.pop_back();
        got.push_back(u);
    }
    EXPECT_EQ(got, wantNotices);
}

}  // namespace engine_golden
