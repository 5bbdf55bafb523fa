// What the tax and contribution engine works on: the result set of one employee's payment
// (`JarEredmeny`), the work values of one run (`EngineContext`), the records the engine reads
// (pay items, the employee, the company parameters, earlier results, brought-in family
// allowance) behind one narrow input interface, and the sink that receives its notices.
//
// The engine reads and writes the fields directly; the name bindings serve the entry
// screen's windows and text evaluated at run time, which reach a result by its variable name.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/date.h"

namespace quorvel {

struct PayCode;

// The numeric results of a payment, in the order the engine produces them. Names are the
// variable names the screens and the result writer know; `X(name)` per variable.
#define QUORVEL_JAR_EREDMENY_NUMBERS(X)                                                      \
    /* routing of the items */                                                             \
    X(wszakalap) X(tszjaalap) X(kn_adoalap) X(wnyjalap) X(webjalap) X(wmvjalap)            \
    X(wtb_mv_a) X(valos_tb_mv_a_kieg) X(wnyj_10_a) X(hnyjalap) X(hebjalap) X(wtb_mkalap)   \
    X(wtermalap) X(wtermalapnk) X(wSzocHozAlap) X(wSzocHozBSZA) X(Wkiski)                  \
    X(wszha_M_alp) X(wszha_N_alp) X(wkivaalap) X(wkiva_kedv_al_max) X(wkiva_oszt)          \
    X(wam4kedv) X(wak_25) X(wjutalom) X(wszabi) X(wbszabi)                                 \
    /* contributions and employer charges */                                                \
    X(wszak) X(wnyj) X(webj) X(webj2) X(wmvj) X(wTB_mv) X(wnyj_10) X(wtermado)             \
    X(wtermadonk) X(wSzocHozAdo) X(wszha_munk) X(wszha_mknk) X(wszha_dolg) X(wszha_d_alp)  \
    X(weuszolgjar) X(weuszolgkedv) X(euszolgnap) X(TB_arnap) X(havi_kieso_nap)             \
    /* allowances and tax */                                                                \
    X(wcsalkedv) X(wcsalkedv2) X(wfogykedv) X(wehazkedv) X(wcsak) X(wcsjk) X(wehk)         \
    X(adoalap) X(szjaelo) X(linszja) X(forrszja) X(CSJKnyj)                                \
    X(wszamado) X(wszamcsk) X(wszamjar) X(wszamebjt) X(wszamebjp) X(wszamnyj)              \
    X(wszamnyj_10) X(wszamtb_mv)                                                           \
    /* totals and net pay */                                                                \
    X(wpenz) X(wterm) X(wlevon) X(QNYJ) X(QEBJ) X(QMVJ) X(QSZAK) X(QNYJalap) X(QEBJalap)   \
    X(wkif) X(wkerkul)                                                                     \
    /* social contribution tax allowance, training contribution, reliefs */                 \
    X(wszhakalap) X(wkedv27) X(wszha_kszaz) X(wkivakalap) X(wszakkepal) X(wszakkep)        \
    X(wszakkedva) X(kedv_szaz) X(wBenzinKutKedv) X(wtb_kieg) X(wkor_szha)                  \
    /* no value computed */                                                                 \
    X(wmnypn) X(QMNYPN) X(wfelszolg)                                                       \
    /* left by the result writer */                                                         \
    X(warszolg) X(havi_naptari_nap) X(nyj_kot_jov) X(havi_min_ber)

#define QUORVEL_JAR_EREDMENY_DATES(X) X(wtol) X(wig)
#define QUORVEL_JAR_EREDMENY_TEXTS(X) X(wkorjar)

// One result set per employee: created by the caller (all 0, dates empty, texts blank),
// passed by reference to the engine, the panel and the result writer. A run recomputes
// every value except those its steps leave as they were (`wtol`/`wig` without an earning
// item, the health-service contribution of a month that already has one, a typed-over
// social contribution tax).
struct JarEredmeny {
#define QUORVEL_NUM_FIELD(n) double n = 0;
    QUORVEL_JAR_EREDMENY_NUMBERS(QUORVEL_NUM_FIELD)
#undef QUORVEL_NUM_FIELD
#define QUORVEL_DATE_FIELD(n) xb::Date n;
    QUORVEL_JAR_EREDMENY_DATES(QUORVEL_DATE_FIELD)
#undef QUORVEL_DATE_FIELD
#define QUORVEL_TEXT_FIELD(n) std::string n = " ";
    QUORVEL_JAR_EREDMENY_TEXTS(QUORVEL_TEXT_FIELD)
#undef QUORVEL_TEXT_FIELD

    // A field reached by its variable name (names are not case-sensitive).
    struct Ref {
        enum class Kind { None, Number, Date, Text };
        Kind kind = Kind::None;
        double* number = nullptr;
        xb::Date* date = nullptr;
        std::string* text = nullptr;
        explicit operator bool() const { return kind != Kind::None; }
    };
    Ref field(std::string_view name);
    // Every variable name, in declaration order.
    static const std::vector<std::string>& names();
};

// Work values of one run, made afresh for every run so that nothing carries from one run
// or one employee to the next.
#define QUORVEL_ENGINE_CONTEXT_NUMBERS(X)                                                    \
    X(Min_tb_mv_a) X(Heuszolgjar) X(havi_ak_25) X(h_ki_nap)                                \
    X(tcsalkedv) X(thcsk) X(trokk) X(tehazkedv) X(tfogykedv) X(hcsjk_alap) X(hcsjk_erv)    \
    X(TH_linado) X(TH_forrado) X(H_szja_elo) X(gszjaalap) X(gszja) X(glinado) X(szja1)     \
    X(EV_atal_kivet) X(KN_kivet) X(TB_kot_jov)                                             \
    X(TAG_nyja) X(TAG_ebja) X(TAG_szhaa) X(TAG_tb_mv_a)                                    \
    X(TG_nyjalap) X(TG_ebjalap) X(TG_szochozalap) X(TG_tb_mv_a)                            \
    X(M_TG_nyjalap) X(M_TG_ebjalap) X(M_TG_szochozalap) X(M_TG_tb_mv_a)                    \
    X(eddigi_minber) X(vallalt_minber) X(minimalber) X(havi_minber)                        \
    X(maradek1) X(maradek2) X(maradek3) X(maradek4) X(maradek5)

struct EngineContext {
#define QUORVEL_NUM_FIELD(n) double n = 0;
    QUORVEL_ENGINE_CONTEXT_NUMBERS(QUORVEL_NUM_FIELD)
#undef QUORVEL_NUM_FIELD
    // Per month 1..12 at index 0..11: days of membership, lost days.
    std::array<double, 12> havi_mnap{};
    std::array<double, 12> havi_kiesnap{};

    // A number reached by its name; nullptr when there is none.
    double* number(std::string_view name);
};

// The payment being computed.
struct RunKey {
    std::string wtorzs;  // personnel number, 11 characters
    std::string who;     // the month as STR(month, 2): " 3" for March
    xb::Date wkida;      // payment date
    // The month's number; 0 when `who` holds no month.
    int month() const;
};

// One pay item of the work file (the fields the engine reads).
struct PayItem {
    std::string torzsszam;
    std::string honap = "  ";  // as `who`; blank for a brought-in item
    xb::Date kida;
    std::string jogcim = "   ";
    double osszeg = 0;
    double nap = 0;
    double ora = 0;
    xb::Date tol;
    xb::Date ig;
    double szazalek = 0;
    double szjaalap = 0;
    double szja100 = 0;
    double linado = 0;
    double forrado = 0;
    double termado = 0;
    double szhaszaz = 0;
};

// The fields of the employee record (`dolgozo`) the engine reads. Flags and codes are
// text as stored; dates may be empty.
struct EmployeeData {
    std::string torzsszam, nev, mhely, munkaszam, gyujto, adoszam, FEOR;
    std::string amin = " ", amin_ny, nyugdijas = " ", szak = " ";
    std::string nyj = " ", EBJ = " ", EBJ2 = " ", mvj = " ", TB_mv = " ";
    std::string euszolg = " ", AK_25 = " ", csjk = " ", rokk = " ", adoazon;
    std::string szhaktip, szakkepzes = " ", tartc2 = " ", bfor = " ";
    xb::Date belepes, kilepes, szul_dat, szszkk, AM4gyertol, AM4gyerig, rokk_veg, ehazvege;
    xb::Date mnyp_ki, szhakkezd, szhakvege, szhakvalt;
    double csalkedv = 0, csalkedvsz = 0, ehazkedv = 0, szabi = 0, bszabi = 0, mnyp = 0;
    double piaciert = 0, vall_m_ber = 0, kotora = 0, kotoraheti = 0, alapber = 0;
    double gyermek = 0, fogyatekos = 0;
    std::string mnypCode;  // `mnyp` as stored (the number above is its VAL), for the result record
};

// The fields of the company parameter record (`kparam`) the engine reads. Rates are
// fractions.
struct CompanyParams {
    std::string targyev = "2022";
    std::string KIVA = "N", korjar = "N", tartc2 = "  ";
    double minber = 0, nyj = 0, mnyp = 0, ebj = 0, ebj2 = 0, mvj = 0, TB_mv = 0, nyj_10 = 0;
    double szak = 0, szakmax = 0, termado = 0, bkj_sb = 0, egyesMHJ = 0;
    double szha_munk = 0, szha_dolg = 0, SzocHozAdo = 0, szakkep = 0, tbj2 = 0;
    double rokk = 0, AK_25_max = 0, tbj_eb = 0, tbj_ebp = 0, tbj_nyb = 0;
};

// An earlier result of the employee in `jar` (the fields the engine's scans read).
struct JarRecord {
    std::string torzsszam;
    std::string honap = "  ";  // blank in the brought-in record
    xb::Date kida;             // empty in the brought-in record
    double ak_25 = 0, szjaalap = 0, szja = 0, linado = 0;
    double nyjalap = 0, ebjalap = 0, szochozalp = 0, tb_mv_a = 0, TB_A_KIEG = 0;
    double csalkedv = 0, fogykedv = 0, ehazkedv = 0, csak = 0, csjk = 0;
    double euszolgjar = 0, szhakalap = 0, kivakal = 0;
};

// A brought-in family allowance record (`hozcsjk`).
struct HozcsjkRecord {
    std::string torzsszam;
    int honap = 0;
    double jalap = 0;
    double erv = 0;
};

// Where the engine's records come from: the program's tables (src/payroll/table_inputs.h),
// in-memory fixtures (memory_inputs.h) in the tests and the benchmark. Deleted records are
// never given. A missing record reads as none; nothing here reports an error.
class EngineInputs {
public:
    virtual ~EngineInputs() = default;
    virtual const EmployeeData& dolgozo() = 0;
    virtual const CompanyParams& kparam() = 0;
    // The employee's items of the year in the work file's order (month, payment date as
    // text, pay code): the engine's employee filter.
    virtual const std::vector<PayItem>& items() = 0;
    // The pay code of an item: the blank record (found false) for a code the company lacks.
    virtual const PayCode& payCode(std::string_view code) = 0;
    // The employee's results in `jar`, in the order of `jard`.
    virtual const std::vector<JarRecord>& results() = 0;
    // The employee's `hozcsjk` records.
    virtual const std::vector<HozcsjkRecord>& hozcsjk() = 0;
    // Called at the end of a run: the table-backed inputs leave the work file and `jar` as
    // the entry screen and the result writer expect.
    virtual void afterRun(const RunKey&) {}
};

// The engine's notices (leave overrun, percentage-tax warnings, the flat-rate message,
// the dependant reminders). The entry screen shows them with `Uzenet`; tests collect them.
class NoticeSink {
public:
    enum class Colour { Default, Red };
    virtual ~NoticeSink() = default;
    virtual void notice(const std::string& text, Colour colour) = 0;
};

// A sink that keeps the notices in order.
class CollectingNotices : public NoticeSink {
public:
    void notice(const std::string& text, Colour colour) override {
        texts.push_back(text);
        colours.push_back(colour);
    }
    std::vector<std::string> texts;
    std::vector<Colour> colours;
};

}  // namespace quorvel
