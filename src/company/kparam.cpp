// The company parameter record: opening, reading, locked writes.
#include "src/company/kparam.h"

#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/company/company_util.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

void report(const std::string& text) { Uzenet(text, colours::PIROS.orEmpty()); }

// Besides the test this places the table on its first record, the one that is read, locked and
// written here; callers rely on that position.
bool hasRecord(xb::Table& t) {
    t.goTop();
    if (!t.eof()) return true;
    report("A cég paraméter állományában (kparam) nincs rekord");
    return false;
}

const WriteBackTexts kParamTexts{
    "A cég paraméter rekordját más munkaállomás zárolja;a változások nem kerültek mentésre",
    "A cég paramétereit közben más munkaállomás módosította;a változások nem kerültek mentésre"};

bool lockRecord() {
    if (REC_LOCK(5)) return true;
    report(kParamTexts.locked);
    return false;
}

}  // namespace

OpenTable openKparam(int area) {
    // An unset company path throws in companyPath before any table is opened.
    return openTable("kparam", {.area = area, .directory = company::companyPath(), .reportBusy = ""});
}

std::optional<KparamRecord> readKparam() {
    xb::Table& t = areas().current();
    if (!hasRecord(t)) return std::nullopt;
    KparamRecord r;
    // readRecord gives the base type; KparamRecord adds no data of its own, so assigning the base
    // part fills the whole record.
    static_cast<RecordImage&>(r) = readRecord(t);
    return r;
}

void kparamIntoVariables(const KparamRecord& r, xb::Private& p, std::string_view prefix) { scatter(r, p, prefix); }

bool writeKparam(const KparamRecord& asLoaded,
              const std::vector<std::pair<std::string, xb::Value>>& newValues) {
    // Going to the first record again matters even when a record surely exists: writeBack must
    // compare asLoaded with the same record that readKparam took.
    if (!hasRecord(areas().current())) return false;
    return writeBack(asLoaded, newValues, kParamTexts);
}

bool writeKparamIdentity(std::string_view companyDir, double szam, std::string_view cegnev,
                      std::string_view adoszam, std::string_view tbtorzs) {
    xb::WorkAreas& wa = areas();
    // Opening kparam selects another work area, so the caller's selection is noted here and
    // restored on success and failure alike.
    const int saved = wa.selected();
    bool ok = false;
    if (OpenTable t = openTable("kparam", {.directory = xb::alltrim(companyDir), .reportBusy = ""})) {
        // The order counts: hasRecord positions the table, and the lock is then taken on that
        // record. When either fails, no field is touched and ok stays false.
        if (hasRecord(*t) && lockRecord()) {
            t.setText("CEG1", cegnev);
            t.setNum("SZAM", szam);
            t.setText("ADOSZAM", adoszam);
            t.setText("TBTORZS", tbtorzs);
            t.setText("CEG3", tbtorzs);
            ok = true;
        }
    }
    // The handle t ends with the if statement above, so kparam is already closed when the caller's
    // area is selected again.
    wa.select(saved);
    return ok;
}

}  // namespace quorvel
