// The built-in pay codes every company's jogcim must hold, and the corrections of older codes,
// made before each payroll run and each monthly return. The tables below are the data as
// shipped; names are cut to the 20 characters of `nev` when they are written.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "platform/value/value.h"
#include "src/paycodes/paycodes.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"

namespace quorvel {

namespace {

constexpr std::size_t kColumnCount = 37;

// The fields an added code receives, in the order of each row's values.
constexpr const char* kColumns[kColumnCount] = {"nev", "tipus", "kifiz", "szamitas", "szazalek", "letilt", "rendszeres", "szabi", "alap1", "szja", "szja100", "termado", "kuladozo", "tabla", "EgyesMHJ", "AM4gyer", "AK_25", "nyj", "ebj", "mvj", "szak", "maj", "TB_MV", "tbj", "szochoz", "szha_munk", "szakkep", "jarulek", "EHO10", "vjar", "adatlap1", "adatlap2", "adoelsz1", "adoelsz2", "havibev", "havibev2", "statiszt"};

// Columns holding numbers; the rest are one-character codes or the name.
constexpr const char* kNumericColumns[] = {"szazalek", "szja100", "jarulek", "adatlap1",
                                           "adatlap2", "adoelsz1", "adoelsz2", "havibev"};

// The flags the pay-code form accepts only as "I" or "N" (or "H"): a built-in code ships with
// every one of them, "N" where the code has no other value, so that it can be saved after a
// change.
constexpr const char* kFormFlags[] = {"kifiz", "letilt", "rendszeres", "kuladozo", "AM4gyer", "AK_25",
                                      "nyj",   "ebj",    "mvj",        "szak",     "TB_MV",   "szochoz"};

struct BuiltIn {
    const char* code;
    const char* values[kColumnCount];  // nullptr: the field keeps the new record's empty value
};

// In the order in which the codes are added.
constexpr BuiltIn kBuiltIns[] = {
    {"11T", {"Tanulószerz 06", "1", "I", "0", "0", "N", "N", "0", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "I", nullptr, "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"11U", {"Szakképzési szabi.", "1", "I", "0", "0", "N", "N", "1", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "I", nullptr, "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"11V", {"Szakképzési BSZ.", "1", "I", "0", "70", "N", "N", "2", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "I", nullptr, "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"11X", {"Szakképzési étkezés", "1", "I", "0", "0", "N", "N", "0", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "I", nullptr, "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"11H", {"Tanulószerződés BSZ.", "1", "I", "0", "70", "N", "N", "2", "0", "N", "0", "N", "N", "N", "N", "N", "N", "I", "I", "I", "I", "I", "N", "I", "I", "N", "N", "0", "N", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"26K", {"Cafeteria lev.térítés", "2", "I", "0", "100", "I", "I", "0", "0", "I", "0", "N", "N", "N", nullptr, "N", "N", "I", "I", "N", "N", "N", "N", "N", "I", nullptr, "N", "1", nullptr, nullptr, "1", "4", nullptr, nullptr, "304", "D", "06"}},
    {"50J", {"TB Alap Korr", "0", "N", "0", "100", "N", "N", "0", "0", "N", "0", "N", "N", "N", nullptr, "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", nullptr, "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"27A", {"Széchenyi szál.mentes", "2", "N", "0", "0", "N", "N", "0", "0", "N", "0", "I", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "I", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"27B", {"Széchenyi vend.mentes", "2", "N", "0", "0", "N", "N", "0", "0", "N", "0", "I", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "I", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"27C", {"Széchenyi szab.mentes", "2", "N", "0", "0", "N", "N", "0", "0", "N", "0", "I", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "I", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"27D", {"Egyes MHJ. mentes", "2", "N", "0", "0", "N", "N", "0", "0", "N", "0", "I", "N", "N", "I", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "I", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"40T", {"EKHO TB jár.", "4", "I", "0", "0", "N", "N", "0", "0", "N", "0", "0", "N", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "0", nullptr, nullptr, nullptr, nullptr, nullptr, "657", "C", nullptr}},
    {"12M", {"Távmunka ktg.tér. AM", "2", "I", "0", "100", "N", "N", "0", "0", "N", "0", "N", "N", "I", nullptr, "N", "N", "N", "N", "N", "N", "N", "N", nullptr, "N", nullptr, nullptr, "0", nullptr, nullptr, "2", "3", "2", "3", "301", "C", nullptr}},
    {"12K", {"Távmunka ktg.tér. AK", "2", "I", "0", "100", "N", "N", "0", "0", "I", "0", "N", "N", "I", nullptr, "I", "I", "N", "N", "N", "N", "N", "I", nullptr, "N", nullptr, nullptr, "0", nullptr, nullptr, "2", "4", "2", "4", "301", "D", nullptr}},
    {"14E", {"EV átalány AK", "1", "I", "7", "0", "I", "N", "0", "0", "I", "0", "N", "N", "I", nullptr, "I", "I", "N", "N", "N", "N", "N", "I", nullptr, "I", nullptr, nullptr, "0", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"14F", {"EV átalány AM", "1", "I", "0", "0", "N", "N", "0", "0", "N", "0", "N", "N", "N", nullptr, "N", "N", "N", "N", "N", "N", "N", "N", nullptr, "N", nullptr, nullptr, "0", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19A", {"Lelkészi jövedelem", "1", "I", "0", "0", "N", "N", "0", "1", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19B", {"Stóla díj", "1", "I", "0", "0", "N", "N", "0", "1", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19C", {"Lelkészi jutalom", "1", "I", "0", "0", "N", "N", "0", "1", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19K", {"Lelkészi alapbér", "1", "I", "0", "0", "N", "N", "0", "1", "I", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19L", {"Lelkészi szabadság", "1", "I", "0", "0", "N", "N", "0", "1", "I", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19M", {"Szoc. ágazati pótlék", "1", "I", "0", "0", "N", "N", "0", "1", "I", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19N", {"Munk.dönt.pótlék", "1", "I", "0", "0", "N", "N", "0", "1", "I", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"19P", {"Illetmény pótlék", "1", "I", "0", "0", "N", "N", "0", "1", "I", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"49A", {"Tagsági járulék   15", "4", "I", "D", "15", "N", "N", "0", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"49B", {"Személyes MSA      1", "4", "I", "D", "1", "N", "N", "0", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"49C", {"Stóla díj vissza    ", "4", "I", "0", "0", "N", "N", "0", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"53A", {"Fentartói jár     21", "0", "N", "D", "21", "N", "N", "0", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"53B", {"Gyülekezeti MSA    2", "0", "N", "D", "2", "N", "N", "0", "0", "N", "0", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "0", "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

// A correction of an existing code: when `flag` is given it must equal (or, with
// `flagDiffers`, differ from) `flagValue`; `prefix` is tested against the start of `nev`.
struct Write {
    const char* field;
    const char* text;  // nullptr: a number
    double num;
};
struct Correction {
    const char* code;
    const char* flag;
    bool flagDiffers;
    const char* flagValue;
    const char* prefix;
    Write writes[10];
};

constexpr Write N(const char* f) { return {f, "N", 0}; }
constexpr Write I(const char* f) { return {f, "I", 0}; }
constexpr Write havibev304{"havibev", nullptr, 304};

constexpr Correction kFirstCorrections[] = {
    {"22A", "TB_MV", false, "N", "Felszol", {I("TB_MV"), N("AM4gyer"), {"havibev", nullptr, 631}, {"havibev2", "C", 0}}},
    {"261", "nyj", false, "I", "Munka", {N("ebj"), N("mvj"), N("nyj")}},
    {"262", "nyj", false, "I", "Nyugd", {N("ebj"), N("mvj"), N("nyj")}},
    {"263", "nyj", false, "I", "Eü", {N("ebj"), N("mvj"), N("nyj")}},
    {"264", "nyj", false, "I", "Iskola", {N("ebj"), N("mvj"), N("nyj")}},
    {"265", "nyj", false, "I", "Erzsébet", {N("ebj"), N("mvj"), N("nyj")}},
    {"267", "nyj", false, "I", "Utazás", {N("ebj"), N("mvj"), N("nyj")}},
    {"26B", "nyj", false, "I", "Mobil", {N("ebj"), N("mvj"), N("nyj")}},
    {"26C", "nyj", false, "I", "Lakás", {N("ebj"), N("mvj"), N("nyj")}},
    {"26D", "nyj", false, "I", "Kockáz", {N("ebj"), N("mvj"), N("nyj")}},
    {"26K", "AK_25", true, "I", "Cafet", {I("AK_25"), I("AM4gyer")}},
    {"26K", "nyj", false, "I", "Cafet", {N("ebj"), N("mvj"), N("nyj")}},
    {"40I", nullptr, false, nullptr, "EKHO foglalk. nybj", {{"nev", "EKHO foglalk.", 0}}},
    {"634", nullptr, false, nullptr, "Hozott nem", {{"nev", "Hozott nem ön t. jöv.", 0}}},
    {"268", nullptr, false, nullptr, "KP", {I("kifiz")}},
    {"26K", nullptr, false, nullptr, "Ca", {I("TB_MV")}},
    {"137", nullptr, false, nullptr, "Kisösszeg", {I("szakkep")}},
    {"272", nullptr, false, nullptr, "Széchenyi", {I("termado")}},
    {"13D", nullptr, false, nullptr, "Szoc.",
     {N("nyj"), N("ebj"), N("mvj"), N("maj"), N("tbj"), N("szochoz"), N("szakkep"), N("aanov"), N("TB_MV"),
      I("nyj_10")}},
    {"272", nullptr, false, nullptr, "Széchenyi", {I("termado")}},
};

constexpr Correction kLaterCorrections[] = {
    {"108", nullptr, false, nullptr, "Nyp. vállalati", {havibev304}},
    {"261", nullptr, false, nullptr, "Munkahelyi ét", {havibev304}},
    {"262", nullptr, false, nullptr, "Nyugdíjpti", {havibev304}},
    {"263", nullptr, false, nullptr, "Eü.pénztári", {havibev304}},
    {"264", nullptr, false, nullptr, "Iskolakezdési", {havibev304}},
    {"265", nullptr, false, nullptr, "Erzsébet", {havibev304}},
    {"267", nullptr, false, nullptr, "Utazási", {havibev304}},
    {"268", nullptr, false, nullptr, "KP juttatás", {havibev304}},
    {"26B", nullptr, false, nullptr, "Mobilitás", {havibev304}},
    {"26C", nullptr, false, nullptr, "Lakáscélú", {havibev304}},
    {"26D", nullptr, false, nullptr, "Kockázati", {havibev304}},
    {"26K", nullptr, false, nullptr, "Cafeteria", {havibev304}},
};

bool isNumeric(const char* column) {
    for (const char* n : kNumericColumns)
        if (std::strcmp(n, column) == 0) return true;
    return false;
}

// The non-exact comparison of the table engine: the first characters, byte for byte.
bool nameBegins(RecordView& t, std::string_view prefix) {
    return std::string_view(t.text("nev")).substr(0, prefix.size()) == prefix;
}

bool find(RecordView& t, const char* code) { return t->seek(xb::Value(code), false) && !t->eof(); }

void put(RecordView& t, const Write& w) {
    if (w.text) t.set(w.field, xb::Value(w.text));
    else t.set(w.field, xb::Value(w.num));
}

// A refused lock passes the correction over; every call repeats it while its condition holds.
void correct(RecordView& t, const Correction& c) {
    if (!find(t, c.code)) return;
    if (c.flag) {
        const bool same = t.text(c.flag) == c.flagValue;
        if (same == c.flagDiffers) return;
    }
    if (!nameBegins(t, c.prefix)) return;
    if (!t->rlock()) return;
    for (const Write& w : c.writes)
        if (w.field) put(t, w);
    t->unlock();
}

const BuiltIn& builtIn(std::string_view code) {
    for (const BuiltIn& b : kBuiltIns)
        if (code == b.code) return b;
    throw xb::Error("unknown built-in pay code", "JC_JAV");
}

// The adds of one call. Another workstation adding its codes holds the file lock only for one
// append, so a short quiet wait gets it; reading the keyboard here would swallow what the user
// typed ahead. A lock held over a whole quiet wait, with no record added meanwhile, is held for
// good: the rest of the call tries only once. The find repeated under the file lock keeps two workstations from adding the
// same code; a lock still refused or a refused append adds nothing and leaves the code to the
// next call.
class Adds {
public:
    explicit Adds(RecordView& t) : t_(t) {}

    void whenMissing(std::string_view code) {
        const BuiltIn& b = builtIn(code);
        if (find(t_, b.code)) return;
        if (!fileLockSoon()) return;
        if (!find(t_, b.code) && ADD_REC(-1)) {
            t_.set("jogcim", xb::Value(b.code));
            for (std::size_t i = 0; i < kColumnCount; ++i) {
                const char* v = b.values[i];
                if (!v) continue;
                if (isNumeric(kColumns[i])) t_.set(kColumns[i], xb::Value(std::stod(v)));
                else t_.set(kColumns[i], xb::Value(v));
            }
        }
        t_->unlock();
    }

private:
    // The quiet wait starts again while the table grows: a station adding its codes one by one
    // takes the lock back between its appends faster than a poll comes round, and is not
    // holding it for good.
    bool fileLockSoon() {
        uint32_t seen = t_->recCount();
        for (int quiet = 0; quiet < 100 && !heldElsewhere_;) {
            if (t_->flock()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const uint32_t now = t_->recCount();
            if (now != seen) {
                seen = now;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        if (t_->flock()) return true;
        heldElsewhere_ = true;
        return false;
    }

    RecordView& t_;
    bool heldElsewhere_ = false;
};

std::size_t columnOf(const char* field) {
    for (std::size_t i = 0; i < kColumnCount; ++i)
        if (std::strcmp(kColumns[i], field) == 0) return i;
    throw xb::Error("unknown built-in pay-code field", "JC_JAV");
}

// A built-in code an older version shipped with blank form flags gets the shipped ones; a flag
// that holds anything is the user's and stays.
void fillBlankFlags(RecordView& t, const BuiltIn& b) {
    if (!find(t, b.code)) return;
    bool locked = false;
    for (const char* f : kFormFlags) {
        if (!t.trimmed(f).empty()) continue;
        if (!locked && !(locked = t->rlock())) return;
        t.set(f, xb::Value(b.values[columnOf(f)]));
    }
    if (locked) t->unlock();
}

void lockAndClear(RecordView& t, std::initializer_list<const char*> fields) {
    if (!t->rlock()) return;
    for (const char* f : fields) t.set(f, xb::Value("N"));
    t->unlock();
}

}  // namespace

bool JC_JAV() {
    xb::WorkAreas& wa = areas();
    wa.select("kparam");
    RecordView kp(wa.current());
    // The caller's own lock on the parameter record, if it holds one, stays with it.
    const bool held = kp->recordLocked();
    if (kp.num("rokk") == 53700 && kp->rlock()) {
        kp.setNum("rokk", 55800);
        if (!held) kp->unlock();
    }

    wa.select("jogcim");
    RecordView t(wa.current());
    Adds add(t);

    if (find(t, "100") && t.text("nyj") == "I") {
        for (; !t->eof(); t->skip()) {
            const std::string code = t.text("jogcim");
            if (code >= "200") break;
            if (code != "11A" && code != "11H") lockAndClear(t, {"ebj", "mvj", "nyj"});
        }
    }

    for (const Correction& c : kFirstCorrections) correct(t, c);

    add.whenMissing("11T");
    if (find(t, "11T") && nameBegins(t, "Tanulószerz 06") && t->rlock()) {
        t.set("nev", xb::Value("Szakképzési m.szerz."));
        t->unlock();
    }
    for (const char* code : {"11U", "11V", "11X", "11H"}) add.whenMissing(code);

    if (find(t, "26K")) lockAndClear(t, {"szak", "szakkep", "maj", "tabla", "tbj"});
    else add.whenMissing("26K");

    for (const char* code : {"50J", "27A", "27B", "27C", "27D", "40T", "12M", "12K", "14E", "14F"})
        add.whenMissing(code);

    for (const Correction& c : kLaterCorrections) correct(t, c);

    for (const char* code : {"19A", "19B", "19C", "19K", "19L", "19M", "19N", "19P", "49A", "49B", "49C", "53A", "53B"})
        add.whenMissing(code);

    for (const BuiltIn& b : kBuiltIns) fillBlankFlags(t, b);

    bool complete = true;
    for (const BuiltIn& b : kBuiltIns) complete = find(t, b.code) && complete;
    return complete;
}

}  // namespace quorvel
