// The employee record: work variables, load, write-back and the record screens' table work.
#include "src/masterdata/employee_record.h"

#include <array>
#include <cstdint>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/texts.h"

namespace quorvel {
namespace {

// Carried by other parts of the system (primary producers, year opening, pension-fund
// return); a record screen must never overwrite what they hold.
constexpr std::array<const char*, 12> kLeftAlone = {"OSTERM", "REGSZAM",  "TARTC1",    "TARTC3",
                                                    "TARTN1", "TARTN2",   "TARTD1",    "TARTD2",
                                                    "NYJVSOR", "MNYP_JOG", "MNYP_FORG", "SEVA"};

// A table field whose work variable is not simply "w" and the field's name.
struct Rename {
    const char* field;
    const char* variable;
};
// Pages and checks must use the name on the right: MNYP_KI is edited as wmnypki, and the two child
// counts that csalk reads come from GYERMEK and FOGYATEKOS.
constexpr std::array<Rename, 6> kRenamed = {{{"TORZSSZAM", "wtorzs"},
                                             {"ADOAZON", "wado"},
                                             {"MNYP_KI", "wmnypki"},
                                             {"KULFOLD", "wKULFallam"},
                                             {"GYERMEK", "wgyer"},
                                             {"FOGYATEKOS", "wfogy"}}};

// For a number that passed at entry but is in use by the time the new record is saved; copying an
// employee uses kTaken instead.
const char* const kTakenMeanwhile = " A törzsszámot közben más munkaállomás felvitte, adjon meg másikat ! ";
const char* const kTaken = " A törzsszám már foglalt ! ";
const char* const kMissing = " Hiányzó vagy hibás adat: ";
const char* const kBadMaster = "Hibás törzsadat. A dolgozó nem módosítható.";
const char* const kHasItems = "A törléshez a tötölje a számfejtett tételeket! ";
const char* const kNumeric = " Numerikus adatot kérek ! ";
const WriteBackTexts kChangeTexts{"A dolgozó rekordját más munkaállomás zárolja;a változások nem kerültek mentésre",
                                  "A dolgozót közben más munkaállomás módosította;a változások nem kerültek mentésre"};
const WriteBackTexts kRemoveTexts{"A dolgozó rekordját más munkaállomás zárolja;a dolgozó nem törölhető",
                                  "A dolgozót közben más munkaállomás módosította;a dolgozó nem törölhető"};

// The record the work variables came from (0: a new employee's values).
uint32_t g_loadedRecord = 0;

// Also selects the work area. Many functions below call it just for that before returning, so that
// the caller finds dolgozo selected whatever table was used in between.
xb::Table& dolgozo() {
    xb::WorkAreas& wa = areas();
    wa.select("dolgozo");
    return wa.current();
}

// Finds a table without selecting its area; nullptr if it is not open.
xb::Table* openAs(const char* alias) {
    xb::WorkAreas& wa = areas();
    const int area = wa.areaOf(alias);
    return area ? wa.table(area) : nullptr;
}

bool is(std::string_view field, const char* name) { return xb::os::sameName(field, name); }

// A variable that holds no text gives an empty string, which the checks below treat as blank.
std::string textVar(const char* name) {
    const xb::Value& v = xb::getVar(name);
    return v.isChar() ? v.str() : std::string{};
}

// Takes a number or the text of one, so "0012" and 12 both give 12; anything else gives 0.
double numberIn(const xb::Value& v) {
    if (v.isNum()) return v.num();
    if (!v.isChar()) return 0;
    const xb::Value n = xb::val(v.str());
    return n.isNum() ? n.num() : 0;
}

// Digits up to the trailing blanks, as numdat asks, without its message.
bool allDigits(std::string_view s) {
    // Trailing blanks are cut first, so "123  " passes while a blank before or between digits
    // fails. An empty or all-blank text passes as well, which is why the callers test for that
    // separately.
    for (char c : xb::rtrimView(s))
        if (c < '0' || c > '9') return false;
    return true;
}

// Looks at the first character alone, so a text that begins with a blank counts as missing even if
// more follows.
bool blankStart(std::string_view s) { return s.empty() || s[0] == ' '; }

// The starting value of a field for a new employee: numbers are 0 apart from the four named, dates
// empty, logicals false, and other types a text padded to the field's width.
xb::Value newValue(const xb::FieldDef& f) {
    const std::string_view n = f.name;
    switch (f.type) {
        case 'N': {
            double v = 0;
            if (is(n, "BSZABI")) v = 15;
            else if (is(n, "KOTORA")) v = 8;
            else if (is(n, "KOTORAHETI")) v = 40;
            else if (is(n, "KTGHANYAD")) v = 2;
            return xb::Value(v, f.width, f.decimals);
        }
        case 'D': return xb::Value(xb::Date());
        case 'L': return xb::Value(false);
        default: break;
    }
    // Returned ahead of the padding, so it stays one character whatever the field's width;
    // loadEmployee cuts the stored value to one character likewise.
    if (is(n, "TARTC2")) return xb::Value(" ");
    std::string v;
    if (is(n, "ADOAZON")) v = "1";
    else if (is(n, "ROKK") || is(n, "NYUGDIJAS") || is(n, "CSJK") || is(n, "KOZFOGL")) v = "N";
    else if (is(n, "ALLAMPOLG")) v = "HUN";
    else if (is(n, "SZHA_DOLG")) v = "I";
    else if (is(n, "AMIN_NY")) v = "20";
    else if (is(n, "JOGSOR")) v = "001";
    return xb::Value(xb::padr(v, f.width));
}

// Looks the number up in an order that leads with the personnel number whatever order is in
// control, which it keeps; the table then stands on the record found, or at its end.
bool findNumber(xb::Table& t, std::string_view number) {
    const int width = t.fieldPos("torzsszam") >= 0
                          ? t.fields()[static_cast<size_t>(t.fieldPos("torzsszam"))].width
                          : static_cast<int>(number.size());
    // Cut and padded to the field's width because the stored numbers are compared in full: "12" in
    // a field six wide is looked for as "12" and four blanks.
    const std::string key = xb::padr(xb::left(number, width), width);
    const int saved = t.order();
    // Without a suitable order the records are searched one by one for the same key.
    if (!setOrderLeadingWith(t, "torzsszam")) return t.locate([&] { return t.get("torzsszam").str() == key; });
    const bool found = t.seek(xb::Value(key), false);
    // Put back whether or not the number was found, so a browse on this table keeps its sequence.
    t.setOrder(saved);
    return found;
}

// Moves dolgozo off its record, so a caller that needs its place must note the record number
// first. A number that is found also sets an empty handler for the Down key.
bool numberInUse(std::string_view number) {
    const bool found = findNumber(dolgozo(), number);
    if (found) xb::keyboard().setKey(xb::K_DOWN, {});
    return found;
}

// A table that is not open gives false, so the code then counts as missing. The seek uses the
// order in control of that table and moves its record.
bool codeExists(const char* alias, std::string_view key) {
    xb::Table* t = openAs(alias);
    if (!t) return false;
    // A code lookup of the pages may have left its type filter on the table.
    const std::string filter = t->filterText();
    // With the filter on, a valid code of another type could be passed over and reported as
    // missing; it is put back after the seek.
    if (!filter.empty()) t->clearFilter();
    const bool found = t->seek(xb::Value(std::string(key)), false);
    if (!filter.empty()) t->setFilter(filter);
    return found;
}

// The help table's key is the type character followed by the code padded to the width of kod: type
// '1' and code "02" with a kod four wide are sought as "102" and two blanks. A blank code fails
// without a search.
bool helpCode(char tipus, const std::string& code) {
    xb::Table* t = openAs("help");
    if (!t || blankStart(code) || t->fieldPos("kod") < 0) return false;
    const int width = t->fields()[static_cast<size_t>(t->fieldPos("kod"))].width;
    return codeExists("help", std::string(1, tipus) + xb::padr(code, width));
}

void say(const std::string& text, const SharedText& colour = colours::FEHER) { Uzenet(text, colour.str()); }

// Ends in a separator so that a file name can be appended directly. An empty path stays empty, as
// a lone separator would point to the root directory.
std::string companyDirectory() {
    std::string p = xb::alltrim(shared::path.orEmpty());
    if (!p.empty() && p.back() != '\\' && p.back() != '/') p += '\\';
    return p;
}

}  // namespace

// An empty result means that the field has no work variable; declaring, loading and saving all
// skip it on that sign. TARTC1 gives an empty name, TORZSSZAM gives wtorzs and KOTORA gives
// wKOTORA.
std::string employeeVariable(std::string_view field) {
    for (const char* f : kLeftAlone)
        if (is(field, f)) return {};
    for (const Rename& r : kRenamed)
        if (is(field, r.field)) return r.variable;
    return "w" + std::string(field);
}

// Declares a variable for each field that has one, already holding a new employee's values, and
// for that reason the loaded record is set to 0.
EmployeeVariables::EmployeeVariables(const xb::Table& t) {
    for (const xb::FieldDef& f : t.fields()) {
        const std::string var = employeeVariable(f.name);
        if (!var.empty()) vars_.declare(var, newValue(f));
    }
    g_loadedRecord = 0;
}

// The record number must not outlast the variables, or storedClaim would go on reading a record
// that nothing on the screen belongs to.
EmployeeVariables::~EmployeeVariables() { g_loadedRecord = 0; }

// Puts the starting values back into the variables. Record 0 makes storedClaim give 0, so csalk
// fills in the claim for the new employee.
void setNewEmployee() {
    for (const xb::FieldDef& f : dolgozo().fields()) {
        const std::string var = employeeVariable(f.name);
        if (!var.empty()) xb::setVar(var, newValue(f));
    }
    g_loadedRecord = 0;
}

uint32_t loadedEmployeeRecord() { return g_loadedRecord; }

// Copies the current record into the work variables, adjusting some values on the way. The
// adjustments are made on v, not on the image returned, because saving and removing later compare
// that image with the table to notice another workstation's change.
RecordImage loadEmployee() {
    xb::Table& t = dolgozo();
    const RecordImage r = readRecord(t);
    const xb::Value* amin = r.field("amin");
    // Taken from the image before the loop, so VALL_M_BER can use it wherever AMIN stands in the
    // field order.
    const bool entrepreneur = amin && amin->isChar() && xb::left(amin->str(), 1) == "6";
    for (size_t i = 0; i < r.fields.size(); ++i) {
        const std::string& f = r.fields[i];
        const std::string var = employeeVariable(f);
        if (var.empty()) continue;
        xb::Value v = r.values[i];
        if (is(f, "MNYP")) {
            // The same conversion as employeeValues makes on saving, so the page shows the form
            // that will be written.
            v = xb::Value(nulfel(numberIn(v), 4));
        } else if (is(f, "TARTC2")) {
            v = xb::Value(xb::left(v.str(), 1));
        } else if (is(f, "VALL_M_BER")) {
            // An entrepreneur without an amount gets M_Min_Ber in the field's own width and
            // decimals; an amount already stored is kept.
            if (entrepreneur && v.num() == 0) v = xb::Value(memNum("M_Min_Ber"), v.width(), v.decimals());
        } else if (is(f, "SZAKKEPZES")) {
            const std::string s = v.str();
            // Whatever is not exactly I, N or one blank is loaded as a blank.
            if (s != "I" && s != "N" && s != " ") v = xb::Value(" ");
        }
        xb::setVar(var, v);
    }
    // The same starting value as newValue gives this field.
    if (xb::trim(textVar("wado")).empty()) xb::setVar("wado", xb::Value("1"));
    // At the end of the table there is no record to point to, so the variables count as a new
    // employee's.
    g_loadedRecord = t.eof() ? 0 : t.recno();
    return r;
}

// The reverse of loadEmployee: pairs field names with the variables' values in table order. The
// fields in kLeftAlone do not appear in the list at all.
FieldValues employeeValues() {
    FieldValues out;
    for (const xb::FieldDef& f : dolgozo().fields()) {
        const std::string var = employeeVariable(f.name);
        if (var.empty()) continue;
        const xb::Value& v = xb::getVar(var);
        if (is(f.name, "MNYP"))
            out.emplace_back(f.name, xb::Value(nulfel(numberIn(v), 4)));
        else if (is(f.name, "JOGSOR"))
            out.emplace_back(f.name, xb::Value(nulfel(numberIn(v), 3)));
        else
            out.emplace_back(f.name, v);
    }
    return out;
}

// The digit test comes first, so nothing is searched for a malformed number; a blank one is
// refused at the end. The table is left where the search put it.
bool employeeNumberValid() {
    const std::string n = textVar("wtorzs");
    if (!numdat(n)) return false;
    if (numberInUse(n)) return false;
    return !xb::trim(n).empty();
}

// The old number is accepted as it stands, which copyEmployee answers with Unchanged. The search
// moves the table, so the record is restored: copyEmployee takes its source from the current one.
bool copyNumberValid() {
    const std::string n = textVar("uj_TSZ");
    if (n == textVar("regi_TSZ")) return true;
    if (!numdat(n)) return false;
    xb::Table& t = dolgozo();
    const uint32_t rec = t.recno();
    const bool used = numberInUse(n);
    t.goTo(rec);
    return !used && !xb::trim(n).empty();
}

// Checks in a fixed order and reports the first failure with its variable, label and page, so the
// user is sent to one field at a time; nullopt means that all passed. The number is checked on
// request, for a new employee.
std::optional<EssentialField> firstEssentialFault(bool withNumber) {
    if (withNumber) {
        const std::string n = textVar("wtorzs");
        if (xb::trim(n).empty() || !allDigits(n)) return EssentialField{"wtorzs", "Dolgozó", 1};
    }
    if (blankStart(textVar("wnev"))) return EssentialField{"wnev", "Neve", 1};
    if (blankStart(textVar("wadoszam"))) return EssentialField{"wadoszam", "Adó azon.", 1};
    if (!helpCode('1', textVar("wbfor"))) return EssentialField{"wbfor", "Bérforma", 1};
    if (!helpCode('2', textVar("wamin"))) return EssentialField{"wamin", "Alkalmazási min.", 1};
    const std::string mh = textVar("wmhely");
    // The blank test spares a search; the code must also exist in mhely.
    if (blankStart(mh) || !codeExists("mhely", mh)) return EssentialField{"wmhely", "Munkahely", 1};
    return std::nullopt;
}

SaveResult saveNewEmployee() {
    xb::Table& t = dolgozo();
    if (const auto bad = firstEssentialFault(true)) {
        say(kMissing + std::string(bad->label) + " ! ");
        dolgozo();
        return {SaveOutcome::ReturnToPage, bad->page};
    }
    // Checked again although entry has checked it, since another workstation may have added the
    // number while the pages were being filled in.
    if (numberInUse(textVar("wtorzs"))) {
        say(kTakenMeanwhile);
        dolgozo();
        return {SaveOutcome::ReturnToPage, 1};
    }
    const FieldValues values = employeeValues();
    dolgozo();
    // On a failed append the user goes back to page 1, and the work variables keep what was typed.
    if (!appendRecord(values)) {
        dolgozo();
        return {SaveOutcome::ReturnToPage, 1};
    }
    t.unlock();
    dolgozo();
    return {SaveOutcome::Written, 0};
}

SaveResult saveChange(const RecordImage& loaded) {
    dolgozo();
    // Tested ahead of firstEssentialFault, which would look at the name first and report a missing
    // field instead of this message.
    if (blankStart(textVar("wadoszam"))) {
        Uzenet(kBadMaster);
        dolgozo();
        return {SaveOutcome::ReturnToPage, 1};
    }
    if (const auto bad = firstEssentialFault(false)) {
        say(kMissing + std::string(bad->label) + " ! ");
        dolgozo();
        return {SaveOutcome::ReturnToPage, bad->page};
    }
    // Refused means that the write-back did not take place; ReturnToPage above means that the data
    // has to be completed first.
    return {dorepl(loaded) ? SaveOutcome::Written : SaveOutcome::Refused, 0};
}

// Hands over the image from loading together with the new values, so the write-back can tell
// whether the record has changed since. The lock is released whether or not anything was written.
bool dorepl(const RecordImage& loaded) {
    const FieldValues values = employeeValues();
    xb::Table& t = dolgozo();
    const bool written = writeBack(loaded, values, kChangeTexts);
    t.unlock();
    dolgozo();
    return written;
}

// Works on the record dolgozo stands on, which must be the one loaded. Pay items under the number
// in ber stop the removal before any lock is taken.
RemoveOutcome removeEmployee(const RecordImage& loaded) {
    const std::string number = textVar("wtorzs");
    xb::WorkAreas& wa = areas();
    wa.select("ber");
    if (findNumber(wa.current(), number)) {
        say(kHasItems);
        dolgozo();
        return RemoveOutcome::HasPayItems;
    }
    xb::Table& t = dolgozo();
    RemoveOutcome result = RemoveOutcome::Refused;
    // Lock first, compare second, delete last: compared before the lock, the record could still be
    // changed by another workstation just ahead of the deletion.
    if (!REC_LOCK(5)) {
        say(kRemoveTexts.locked, colours::PIROS);
    } else if (!unchanged(t, loaded)) {
        say(kRemoveTexts.changed, colours::PIROS);
    } else {
        t.deleteRecord();
        result = RemoveOutcome::Removed;
    }
    t.unlock();
    dolgozo();
    return result;
}

// Copies the current record under a new number: checks the number, builds a one-record work table
// and appends that to dolgozo. On each refusal after the number comparison the table goes back to
// the source record.
CopyOutcome copyEmployee(std::string_view newNumber) {
    xb::Table& t = dolgozo();
    const RecordImage source = readRecord(t);
    if (!source.present) return CopyOutcome::Refused;
    const xb::Value* old = source.field("torzsszam");
    const std::string number(newNumber);
    // Compares the full texts, trailing blanks included, so the new number should come padded like
    // the field.
    if (old && old->str() == number) return CopyOutcome::Unchanged;
    const uint32_t rec = t.recno();
    auto refuse = [&](const std::string& text) {
        say(text);
        dolgozo().goTo(rec);
        return CopyOutcome::Refused;
    };
    // Digits are tested before emptiness because allDigits lets a blank number through; the next
    // line catches that.
    if (!allDigits(number)) return refuse(kNumeric);
    if (xb::trim(number).empty()) return refuse(kMissing + std::string("Új törzsszám ! "));
    if (numberInUse(number)) return refuse(kTaken);
    // The search for a free number has moved the table, so it returns to the source record.
    t.goTo(rec);

    // The copy passes through a work table of this workstation alone, already carrying the
    // new number, so the appended record holds it from its first write under the append's lock.
    const std::string work = companyDirectory() + "tmp_dol" + terminalText();
    const std::string host = xb::os::fileForWrite(work, ".dbf");
    // Has the same fields in the same order as dolgozo, so the index of a source value is also its
    // position in the work table.
    xb::Table::create(host, t.fields(), t.hasMemoFile());
    {
        // Exclusive and beside the work areas: the browse keeps its selected table.
        OpenTable w = openTable("dolgozo", {.exclusive = true, .direct = true, .reportBusy = "", .hostPath = host, .outsideWorkAreas = true});
        if (!w) {
            dolgozo().goTo(rec);
            return CopyOutcome::Refused;
        }
        w->appendBlank();
        // Copied by position without going through employeeVariable, so the fields in kLeftAlone
        // come along too; the personnel number alone is replaced.
        for (size_t i = 0; i < source.fields.size(); ++i)
            w->put(static_cast<int>(i), is(source.fields[i], "torzsszam") ? xb::Value(number) : source.values[i]);
        // The table is open exclusively, so it must be closed before appendFrom reads the file.
        w.close();
    }
    try {
        // A busy table ends the copy with a message and the browse back on the source record.
        t.appendFrom(host);
    } catch (const xb::TableBusy&) {
        FileFoglalt();
        dolgozo().goTo(rec);
        return CopyOutcome::Refused;
    }
    t.unlock();
    dolgozo();
    return CopyOutcome::Copied;
}

}  // namespace quorvel
