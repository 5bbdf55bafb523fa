// The payment's result record: its values from the result set, their check against the
// table's fields, and the write into the one record of the payment.
#include "src/payroll/result_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/dbf/table.h"
#include "platform/text/ascii.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/engine/engine.h"
#include "src/engine/relief.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/table_inputs.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

// Letter case is ignored because the record is written with mixed-case names such as "SzocHozAdo"
// and "TB_A_KIEG". The pointer leads into the caller's vector and is good only while that vector
// stands unchanged.
const xb::FieldDef* findField(const std::vector<xb::FieldDef>& fields, std::string_view name) {
    for (const xb::FieldDef& f : fields)
        if (xb::ascii::equalNoCase(f.name, name)) return &f;
    return nullptr;
}

// Either one missing is enough: brought-in data have neither a month nor a payment date, and no
// result record is built or written for them here.
bool noPayment(const std::string& honap, xb::Date kida) {
    return xb::rtrim(honap).empty() || kida.empty();
}

// The record's values, gathered in the order of writing; the first value that its field
// cannot hold stops the gathering.
class Builder {
public:
    // Only a reference to the field list is kept, so the list must outlive the builder.
    explicit Builder(const std::vector<xb::FieldDef>& fields) : fields_(fields) {}

    // A number as the field stores it (rounded to its decimals), for the sums of the record.
    double put(const char* name, double v) {
        const xb::FieldDef* field = check(name, xb::Value(v));
        // The 0 only keeps the caller's sums going; the failure is remembered, and the whole
        // record is refused at the end.
        if (!field) return 0;
        const xb::FieldDef& f = *field;
        char buf[40];
        // Formatting and reading back gives the number a later reader of the table will see:
        // 1234.6 in a field without decimals returns 1235. The 40 characters are enough because
        // check() has already refused fields wider than 32.
        xb::dbf::formatNumber(v, f.width, f.decimals, buf);
        const double stored = xb::dbf::parseNumber(buf, static_cast<size_t>(f.width));
        out_.emplace_back(name, xb::Value(stored));
        return stored;
    }
    void put(const char* name, const std::string& v) {
        if (check(name, xb::Value(v))) out_.emplace_back(name, xb::Value(v));
    }
    void put(const char* name, xb::Date v) {
        if (check(name, xb::Value(v))) out_.emplace_back(name, xb::Value(v));
    }

    // Empty as long as every value has fitted, otherwise the name of the first field that was
    // missing or too small.
    const std::string& failed() const { return failed_; }
    // Moves the values out, so it is to be called once, after failed() has been looked at.
    std::vector<std::pair<std::string, xb::Value>> take() { return std::move(out_); }

private:
    // The field the value is to go into, or null (and the record failed) when the table lacks
    // it or the value does not fit.
    const xb::FieldDef* check(const char* name, const xb::Value& v) {
        // After the first failure nothing more is checked or gathered, so failed_ keeps the name
        // of the field that caused it.
        if (!failed_.empty()) return nullptr;
        const xb::FieldDef* f = findField(fields_, name);
        if (!f || !fitsField(*f, v)) {
            failed_ = name;
            return nullptr;
        }
        return f;
    }

    const std::vector<xb::FieldDef>& fields_;
    std::vector<std::pair<std::string, xb::Value>> out_;
    std::string failed_;
};

std::string fieldText(xb::Table& t, int pos) {
    const xb::Value v = t.get(pos);
    return v.isChar() ? v.strUnchecked() : std::string{};
}

// The live record of the payment; 0 when there is none.
uint32_t findPayment(xb::Table& jar, const ResultRecordValues& v) {
    // Without all three key fields no record can be recognised as the payment's, and the answer is
    // the same as for none found.
    const int posT = jar.fieldPos("torzsszam"), posH = jar.fieldPos("honap"), posK = jar.fieldPos("kida");
    if (posT < 0 || posH < 0 || posK < 0) return 0;
    const std::string number = xb::rtrim(v.torzsszam);
    // The number is compared without its trailing blanks, but the month exactly as stored, with
    // its leading blank (" 3"). The type test comes before date(), so a value that is not a date
    // just fails to match.
    auto matches = [&] {
        return xb::rtrim(fieldText(jar, posT)) == number && fieldText(jar, posH) == v.honap &&
               jar.get(posK).isDate() && jar.get(posK).date() == v.kida;
    };
    if (setOrderToIfOpen(jar, "jard")) {  // the payment's key
        std::string key = v.torzsszam;
        const int width = jar.fields()[static_cast<size_t>(posT)].width;
        // The number is filled up to the field's width so that the month begins where it does in
        // the index key: "123" in a field of 11 gets 8 blanks.
        if (static_cast<int>(key.size()) < width) key.append(static_cast<size_t>(width) - key.size(), ' ');
        {
            // The date enters the key as text, so its year must have the length the index uses.
            // The block ends this object's life as soon as the key is made.
            xb::FourDigitYearScope years;
            key += v.honap + xb::dtoc(v.kida);
        }
        // The walk keeps to the payment's key: the records after it are never read.
        const xb::Value k(key);
        // A deleted record under the same key does not end the walk, so a live one behind it is
        // still found.
        for (jar.seek(k); !jar.eof() && matches(); jar.skipInKey(k))
            if (!jar.deleted()) return jar.recno();
        return 0;
    }
    // Without the index the whole table is read, and the first live match wins here too.
    for (jar.goTop(); !jar.eof(); jar.skip())
        if (!jar.deleted() && matches()) return jar.recno();
    return 0;
}

// The record stands on `rec` under its lock and still holds the payment.
bool lockedOnPayment(xb::Table& jar, uint32_t rec, const ResultRecordValues& v) {
    // The record was found without a lock, so another workstation may have deleted or rewritten it
    // since; the payment is therefore compared again once the lock is held. A false result has two
    // meanings, which the caller tells apart with recordLocked(): the lock was refused, or the
    // record is no longer this payment's.
    jar.goTo(rec);
    if (!jar.rlock()) return false;
    const int posT = jar.fieldPos("torzsszam"), posH = jar.fieldPos("honap"), posK = jar.fieldPos("kida");
    return !jar.deleted() && xb::rtrim(fieldText(jar, posT)) == xb::rtrim(v.torzsszam) &&
           fieldText(jar, posH) == v.honap && jar.get(posK).date() == v.kida;
}

}  // namespace

// The days of the month the employee was in service. The leaving day replaces the month's length
// first, then the days before the joining day are taken off: joined on 10 April and left on 20
// April gives 20 - 10 + 1 = 11. A date in another month or year changes nothing, and two empty
// dates give the calendar days.
int serviceDays(int month, int targyev, xb::Date belepes, xb::Date kilepes, int februaryDays) {
    int days = 31;
    if (month == 2)
        days = februaryDays;
    else if (month == 4 || month == 6 || month == 9 || month == 11)
        days = 30;
    if (!kilepes.empty() && kilepes.year() == targyev && kilepes.month() == month) days = kilepes.day();
    if (!belepes.empty() && belepes.year() == targyev && belepes.month() == month) days = days - belepes.day() + 1;
    return days;
}

std::string fundInMonth(const EmployeeData& d, int month, int targyev) {
    std::string code = d.mnypCode;
    // A blank code is made from the fund's number, filled with zeros to four digits (12 becomes
    // "0012"). With no number either, the result is at least one blank, never an empty text.
    if (xb::rtrim(code).empty() && d.mnyp > 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(d.mnyp));
        code = buf;
    }
    if (code.empty()) code = " ";
    const xb::Date out = d.mnyp_ki;
    if (out.empty()) return code;
    // The month of the exit still belongs to the fund: with an exit in March of the payroll year,
    // month 3 gives the code and month 4 a blank. An exit in an earlier year gives a blank for
    // every month.
    if (out.year() == targyev && out.month() >= month) return code;
    // An exit in a later year has not happened yet in any month of this one.
    if (out.year() > targyev) return code;
    return " ";
}

// Whether a field can hold a value without loss of its type or size. Both the gathering and the
// write ask this, so a value is refused before a record is touched.
bool fitsField(const xb::FieldDef& f, const xb::Value& v) {
    switch (f.type) {
        case 'N': {
            if (!v.isNum() || !std::isfinite(v.numUnchecked())) return false;
            char buf[40];
            // The width is tested before formatNumber runs, as the buffer holds only 40
            // characters.
            return f.width <= 32 && xb::dbf::formatNumber(v.numUnchecked(), f.width, f.decimals, buf);
        }
        case 'C':
            // Trailing blanks do not count, so a text padded beyond the field's width still fits.
            return v.isChar() && xb::rtrim(v.strUnchecked()).size() <= static_cast<size_t>(f.width);
        case 'D':
            return v.isDate();
        case 'L':
            return v.isLogic();
        default:
            return false;
    }
}

// Gathers the record's values without writing to the table, so a refusal leaves `jar` as it was.
// The result set `r` does change: service days, the month's minimum wage and the KIVA amounts are
// set in it on the way. On DoesNotFit the outcome names the field and `out` holds the key without
// values.
ResultRecordOutcome buildResultRecord(JarEredmeny& r, EngineInputs& inputs, NoticeSink& notices,
                                      const RunKey& key, const ResultRecordInputs& extra,
                                      const std::vector<xb::FieldDef>& jarFields, ResultRecordValues& out) {
    const EmployeeData& d = inputs.dolgozo();
    const CompanyParams& k = inputs.kparam();
    out = ResultRecordValues{};
    out.torzsszam = key.wtorzs;
    out.honap = key.who;
    out.kida = key.wkida;
    if (noPayment(key.who, key.wkida) || key.month() == 0) return {ResultRecordStatus::NoPayment, {}, 0};

    // This runs before the items are looked at, so it also takes place for a payment that turns
    // out to have none.
    HOZ_TART_ELL(d, extra.dependants, notices);

    bool anyItem = false;
    for (const PayItem& it : inputs.items())
        if (it.honap == key.who && it.kida == key.wkida) {
            anyItem = true;
            break;
        }
    if (!anyItem) {
        // A payment without items is a valid outcome, not an error: the status is Built, and the
        // flag makes writeResultRecord delete the record where it would otherwise fill it.
        out.remove = true;
        return {ResultRecordStatus::Built, {}, 0};
    }

    const int month = key.month();
    const int targyev = static_cast<int>(val(k.targyev));
    Builder b(jarFields);
    b.put("torzsszam", d.torzsszam);
    b.put("amin", d.amin);
    b.put("amin_ny", d.amin_ny);
    b.put("honap", key.who);
    b.put("kida", key.wkida);
    b.put("mhely", d.mhely);
    b.put("kifhely", extra.kifhely);
    b.put("szakalap", r.wszakalap);
    // The returned amounts are kept where a later step needs them; they are the rounded ones of
    // the fields, not the engine's. This one caps the KIVA base further down.
    const double szjaalap = b.put("szjaalap", r.tszjaalap - r.wszak);
    // The employee's own base is added only when the company's rate is not zero; the other two
    // parts go in regardless.
    const double nyjalap = b.put("nyjalap", r.hnyjalap + r.QNYJalap + (k.nyj != 0 ? r.wnyjalap : 0));
    b.put("ebjalap", r.hebjalap + r.QEBJalap + (k.ebj != 0 ? r.webjalap : 0));
    b.put("mvjalap", k.mvj != 0 ? r.wmvjalap : 0);
    b.put("fogykedv", r.wfogykedv);
    b.put("csalkedv", r.wcsalkedv);
    b.put("ehazkedv", r.wehazkedv);
    b.put("am4kedv", r.wam4kedv);
    b.put("ak_25", r.wak_25);
    b.put("szakkepal", r.wszakkepal);
    b.put("szakkep", r.wszakkep);
    b.put("termalap", r.wtermalap);
    b.put("termalapnk", r.wtermalapnk);
    b.put("termado", r.wtermado);
    b.put("termadonk", r.wtermadonk);
    b.put("szak", r.wszak + r.QSZAK);
    const double nyj = b.put("nyj", r.wnyj + r.QNYJ);
    b.put("jutalom", r.wjutalom);
    b.put("mnyp", fundInMonth(d, month, targyev));
    const double mnypn = b.put("mnypn", r.wmnypn + r.QMNYPN);
    const double ebj = b.put("ebj", r.webj + r.QEBJ);
    const double ebj2 = b.put("ebj2", r.webj2);
    const double mvj = b.put("mvj", r.wmvj + r.QMVJ);
    const double szocHozAdo = b.put("SzocHozAdo", r.wSzocHozAdo);
    b.put("SzocHozAlp", r.wSzocHozAlap);
    b.put("tartn2", r.wBenzinKutKedv);
    b.put("szh_mkalap", r.wtb_mkalap);
    b.put("szh_mk", r.wtb_mkalap);
    b.put("euszolgjar", r.weuszolgjar);
    b.put("euszolgked", r.weuszolgkedv);
    const double szja = b.put("szja", r.szjaelo);
    const double linado = b.put("linado", r.linszja);
    b.put("forrado", r.forrszja);
    b.put("felszolg", r.wfelszolg);
    b.put("penz", r.wpenz);
    b.put("term", r.wterm);
    b.put("levon", r.wlevon);
    b.put("kif", round0(r.wkif));
    b.put("kerkul", r.wkerkul);
    b.put("szha_dolg", r.wszha_dolg);
    b.put("szha_munk", r.wszha_munk);
    b.put("szha_mknk", r.wszha_mknk);
    b.put("szha_d_alp", r.wszha_d_alp);
    b.put("szha_m_alp", r.wszha_M_alp);
    b.put("szha_n_alp", r.wszha_N_alp);
    const double tb_mv = b.put("tb_mv", r.wTB_mv);
    b.put("tb_mv_a", r.wtb_mv_a);
    b.put("TB_A_KIEG", r.valos_tb_mv_a_kieg);
    b.put("TB_KIEG", round0(r.valos_tb_mv_a_kieg * k.TB_mv));
    b.put("nyj_10", r.wnyj_10);
    b.put("nyj_10_a", r.wnyj_10_a);
    // The other of the two is cleared on every write: after a change of fund membership it
    // would otherwise keep the old contribution beside the new one.
    const bool fundMember = d.mnyp > 0;
    b.put(fundMember ? "nyj1" : "nyj2", nyj);
    b.put(fundMember ? "nyj2" : "nyj1", 0.0);
    b.put("nev", d.nev);
    b.put("belepes", d.belepes);
    b.put("kilepes", d.kilepes);

    // Empty dates give the length of the whole month, the divisor of the wage below; the next line
    // counts the days actually in service.
    r.havi_naptari_nap = serviceDays(month, targyev, xb::Date(), xb::Date(), static_cast<int>(extra.FEB_NAP));
    r.warszolg = serviceDays(month, targyev, d.belepes, d.kilepes, static_cast<int>(extra.FEB_NAP));
    r.nyj_kot_jov = nyjalap;
    // The wage is shared out by calendar days and counted for the days in service less the lost
    // ones: 300000 over 30 days, with 20 served and 5 lost, gives 10000 * 15 = 150000.
    r.havi_min_ber = div0(d.piaciert, r.havi_naptari_nap) * (r.warszolg - r.havi_kieso_nap);
    b.put("arszolg", r.warszolg);

    b.put("szhaktip", d.szhaktip);
    b.put("szhakkezd", d.szhakkezd);
    b.put("szhakvege", d.szhakvege);
    b.put("szhakvalt", d.szhakvalt);
    b.put("szhakalap", r.wszhakalap);
    b.put("szhakedv", r.wkedv27);
    b.put("szha_kszaz", r.wszha_kszaz);
    // The sum is made of the stored parts, so it agrees with the fields a reader adds up: 100.4
    // and 200.4 in fields without decimals are stored as 100 and 200 and give 300, where the raw
    // sum would round to 301. The next sum works the same way.
    b.put("befado", szja + linado);
    b.put("befjar", nyj + mnypn + ebj + ebj2 + mvj + tb_mv);
    const double szhak27 = b.put("szhak27", r.wkedv27);
    b.put("szamcsk", r.wszamcsk);
    b.put("szamado", r.wszamado);
    b.put("szamjar", r.wszamjar);
    b.put("szamebjt", r.wszamebjt);
    b.put("szamebjp", r.wszamebjp);
    b.put("szamnyj", r.wszamnyj);
    b.put("szamnyj_10", r.wszamnyj_10);
    b.put("szamtb_mv", r.wszamtb_mv);
    b.put("csak", r.wcsak);
    b.put("csjk", r.wcsjk);
    b.put("EHK", r.wehk);

    const char amin = flag(d.amin);
    if (amin == '8') {
        r.wkivaalap = 0;
        r.wkivakalap = 0;
    } else if (amin == '7') {
        // The order matters: the base is capped first, then the allowance by the capped base and
        // by its own maximum. A base of 500 with a tax base of 300, an allowance of 400 and a
        // maximum of 250 ends as 300 and 250. The caps stay in `r`, so a panel drawn from it
        // afterwards shows them.
        r.wkivaalap = std::min(r.wkivaalap, szjaalap);
        r.wkivakalap = std::min(r.wkivaalap, r.wkivakalap);
        r.wkivakalap = std::min(r.wkiva_kedv_al_max, r.wkivakalap);
    }
    b.put("kivaal", r.wkivaalap);
    b.put("kivakal", r.wkivakalap);
    // Anything but 'I', a blank included, is recorded as "N". The field is written before `korjar`
    // is handed to Korona_Jarba, so it holds the company's setting whatever that call does.
    std::string korjar = flag(k.korjar) == 'I' ? "I" : "N";
    b.put("korjar", korjar);

    // The relief's share: a relieved employee's social contribution tax less its allowance;
    // otherwise the record keeps what it holds.
    double korSzha = 0;
    Korona_Jarba(k, month, d.amin_ny, szocHozAdo, szhak27, korSzha, korjar);
    if (reliefOfSocialTax(k.korjar, month, d.amin_ny)) b.put("Kor_szha", korSzha);

    // One test after all the puts is enough, because the builder keeps the first failure and
    // ignores what follows.
    if (!b.failed().empty()) return {ResultRecordStatus::DoesNotFit, b.failed(), 0};
    out.fields = b.take();
    return {ResultRecordStatus::Built, {}, 0};
}

// Finds the payment's one record and rewrites, appends or deletes it. The outcome carries the
// record's number when it was written or deleted and when its lock was refused, otherwise 0.
ResultRecordOutcome writeResultRecord(xb::Table& jar, const ResultRecordValues& v) {
    if (noPayment(v.honap, v.kida) || xb::rtrim(v.torzsszam).empty())
        return {ResultRecordStatus::NoPayment, {}, 0};
    // Every value is checked against this table before any is written, so a value that does not
    // fit cannot leave a record half filled.
    for (const auto& [name, value] : v.fields) {
        const int pos = jar.fieldPos(name);
        if (pos < 0 || !fitsField(jar.fields()[static_cast<size_t>(pos)], value))
            return {ResultRecordStatus::DoesNotFit, name, 0};
    }
    uint32_t rec = findPayment(jar, v);
    if (v.remove) {
        if (rec == 0) return {ResultRecordStatus::NothingToDelete, {}, 0};
        if (!lockedOnPayment(jar, rec, v)) {
            // Refused, or another workstation removed or changed the record meanwhile.
            if (!jar.recordLocked()) return {ResultRecordStatus::LockRefused, {}, rec};
            return {ResultRecordStatus::NothingToDelete, {}, 0};
        }
        jar.deleteRecord();
        jar.flush();
        return {ResultRecordStatus::Deleted, {}, rec};
    }
    ResultRecordStatus status = ResultRecordStatus::Rewritten;
    if (rec != 0 && !lockedOnPayment(jar, rec, v)) {
        if (!jar.recordLocked()) return {ResultRecordStatus::LockRefused, {}, rec};
        rec = 0;  // the record went meanwhile: the payment gets a new one
    }
    if (rec == 0) {
        if (!jar.appendBlank()) return {ResultRecordStatus::AppendRefused, {}, 0};
        rec = jar.recno();
        status = ResultRecordStatus::Appended;
    }
    // Only the gathered fields are written; one left out, such as Kor_szha without the relief,
    // keeps its content in a rewritten record.
    for (const auto& [name, value] : v.fields) jar.put(name, value);
    jar.flush();
    return {status, {}, rec};
}

ResultRecordOutcome jarbair(JarEredmeny& r, EngineInputs& inputs, NoticeSink& notices, const RunKey& key,
                            const ResultRecordInputs& extra, xb::Table& jar) {
    ResultRecordValues values;
    const ResultRecordOutcome built = buildResultRecord(r, inputs, notices, key, extra, jar.fields(), values);
    // A removal also comes back as Built and so goes on to the write; any other status ends here
    // with the table untouched.
    if (built.status != ResultRecordStatus::Built) return built;
    return writeResultRecord(jar, values);
}

// The payment place of a work place, taken from its first live record. A blank work place or a
// missing field gives six blanks, an unknown work place blanks in the field's width.
std::string kifhelyOf(xb::Table& mhely, const std::string& workPlace) {
    const int posM = mhely.fieldPos("mhely"), posK = mhely.fieldPos("kifhely");
    if (posM < 0 || posK < 0 || xb::rtrim(workPlace).empty()) return std::string(6, ' ');
    const std::string wanted = xb::rtrim(workPlace);
    // The seek is used only when the active index is on `mhely` alone. Equal places then stand
    // together, so the walk can stop at the first different one; under any other order the whole
    // table is read.
    if (mhely.order() > 0 && compactKey(mhely.indexKey()) == "mhely") {
        for (mhely.seek(xb::Value(wanted)); !mhely.eof() && xb::rtrim(fieldText(mhely, posM)) == wanted; mhely.skip())
            if (!mhely.deleted()) return fieldText(mhely, posK);
    } else {
        for (mhely.goTop(); !mhely.eof(); mhely.skip())
            if (!mhely.deleted() && xb::rtrim(fieldText(mhely, posM)) == wanted) return fieldText(mhely, posK);
    }
    const xb::FieldDef& f = mhely.fields()[static_cast<size_t>(posK)];
    return std::string(static_cast<size_t>(f.width), ' ');
}

ResultRecordInputs resultRecordInputs(const PayrollRun& run, const EmployeeData& d) {
    ResultRecordInputs in;
    in.kifhely = std::string(6, ' ');
    if (run.mhely) {
        // Read once for the run while `mhely` stays unwritten.
        if (!run.placesRead.holds(*run.mhely, run.entryRound)) run.paymentPlaces.clear();
        // The trimmed place is the key, so the same place with and without padding shares one
        // entry. A place that was not found is remembered too, with its blanks, and is not
        // searched for again.
        const std::string place = xb::rtrim(d.mhely);
        const auto known = run.paymentPlaces.find(place);
        in.kifhely = known != run.paymentPlaces.end() ? known->second
                                                      : run.paymentPlaces.emplace(place, kifhelyOf(*run.mhely, d.mhely)).first->second;
    }
    if (run.hoz_tart) {
        // The table is read only when the function is called. It holds a bare pointer, so it must
        // not be called after the run's `hoz_tart` has been closed; the number is its own copy.
        xb::Table* hoz_tart = &*run.hoz_tart;
        const std::string number = d.torzsszam;
        in.dependants = [hoz_tart, number] { return dependantsOf(*hoz_tart, number); };
    }
    const xb::Value feb = varValue("FEB_NAP");
    // Only 28 or 29 is accepted for February; with anything else the structure's default stays.
    if (feb.isNum() && feb.numUnchecked() >= 28 && feb.numUnchecked() <= 29) in.FEB_NAP = feb.numUnchecked();
    return in;
}

ResultRecordOutcome buildPaymentRecord(const PayrollRun& run, JarEredmeny& r, NoticeSink& notices, ResultRecordValues& out) {
    out = ResultRecordValues{};
    // Needs the four tables open and `dolgozo` standing on an employee; otherwise nothing is read
    // and `out` stays empty.
    if (!run.work || !run.jar || !run.dolgozo || !run.kparam || run.dolgozo->eof()) return {ResultRecordStatus::NoPayment, {}, 0};
    xb::Table& work = *run.work;
    // The work file's filter and position are the entry screen's: read the items, put them back.
    const uint32_t at = work.recno();
    TableInputs inputs = TableInputs::itemsOnly(run, run.employee, run.company);
    const RunKey key{inputs.dolgozo().torzsszam, run.payment.honap, run.payment.kida};
    const ResultRecordOutcome built =
        buildResultRecord(r, inputs, notices, key, resultRecordInputs(run, inputs.dolgozo()), run.jar->fields(), out);
    inputs.afterRun(key);
    // Past the last record the number is one more than the count, and there is no record to go
    // back to.
    if (at <= work.recCount()) work.goTo(at);
    return built;
}

ResultRecordOutcome writePaymentRecord(const PayrollRun& run, const ResultRecordValues& values) {
    if (!run.jar) return {ResultRecordStatus::NoPayment, {}, 0};
    const ResultRecordOutcome out = writeResultRecord(*run.jar, values);
    // A payment without items ends on the work file whether or not a record went.
    if (values.remove && run.work)
        run.work.select();
    else
        run.jar.select();
    return out;
}

// The whole path for a run: the payment's parties are read, the record is built from them, and it
// is written only when the build succeeded.
ResultRecordOutcome jarbair(PayrollRun& run, JarEredmeny& r, NoticeSink& notices) {
    if (!readPaymentParties(run)) return {ResultRecordStatus::NoPayment, {}, 0};
    ResultRecordValues values;
    const ResultRecordOutcome built = buildPaymentRecord(run, r, notices, values);
    if (built.status != ResultRecordStatus::Built) return built;
    return writePaymentRecord(run, values);
}

}  // namespace quorvel
