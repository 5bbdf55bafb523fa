// The company parameter record: opening, reading, locked writes.
#include "src/company/kparam.h"

#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/company/company_util.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

void report(const std::string& text) { Uzenet(text, colours::PIROS.orEmpty()); }

bool sameValue(const xb::Value& a, const xb::Value& b) {
    if (a.type() != b.type()) return false;
    if (a.isChar()) return a.strUnchecked() == b.strUnchecked();
    if (a.isNil()) return true;
    return a.numUnchecked() == b.numUnchecked();  // numbers, dates and logicals
}

bool openIn(int area, const std::string& cegPath) {
    xb::WorkAreas& wa = company::areas();
    wa.select(area);
    if (NET_USE(cegPath + "\\kparam", false, 5)) return true;
    FileFoglalt();
    return false;
}

bool hasRecord(xb::Table& t) {
    t.goTop();
    if (!t.eof()) return true;
    report("A cég paraméter állományában (kparam) nincs rekord");
    return false;
}

bool lockRecord() {
    if (REC_LOCK(5)) return true;
    report("A cég paraméter rekordját más munkaállomás zárolja;a változások nem kerültek mentésre");
    return false;
}

}  // namespace

const xb::Value* KparamRekord::mezo(std::string_view nev) const {
    for (size_t i = 0; i < mezok.size(); ++i)
        if (xb::os::sameName(mezok[i], nev)) return &ertekek[i];
    return nullptr;
}

bool KparamNyit(int nArea) { return openIn(nArea, company::cegPath()); }

std::optional<KparamRekord> KparamOlvas() {
    xb::Table& t = company::areas().current();
    if (!hasRecord(t)) return std::nullopt;
    KparamRekord r;
    for (int i = 0; i < t.fieldCount(); ++i) {
        r.mezok.push_back(t.fields()[static_cast<size_t>(i)].name);
        r.ertekek.push_back(t.get(i));
    }
    return r;
}

void KparamValtozokba(const KparamRekord& r, xb::Private& p, std::string_view elotag) {
    for (size_t i = 0; i < r.mezok.size(); ++i) p.declare(std::string(elotag) + r.mezok[i], r.ertekek[i]);
}

bool KparamIr(const KparamRekord& betoltott,
              const std::vector<std::pair<std::string, xb::Value>>& ujErtekek) {
    xb::Table& t = company::areas().current();
    if (!hasRecord(t)) return false;
    if (!lockRecord()) return false;
    // The lock has read the record afresh: compare it with what the user started from.
    bool same = t.fieldCount() == static_cast<int>(betoltott.mezok.size());
    for (int i = 0; same && i < t.fieldCount(); ++i)
        same = xb::os::sameName(t.fields()[static_cast<size_t>(i)].name, betoltott.mezok[static_cast<size_t>(i)]) &&
               sameValue(t.get(i), betoltott.ertekek[static_cast<size_t>(i)]);
    if (!same) {
        report("A cég paramétereit közben más munkaállomás módosította;a változások nem kerültek mentésre");
        return false;
    }
    for (const auto& [nev, ertek] : ujErtekek) t.put(nev, ertek);
    t.flush();
    return true;
}

bool KparamAzonositok(std::string_view cegPath, double szam, std::string_view cegnev,
                      std::string_view adoszam, std::string_view tbtorzs) {
    xb::WorkAreas& wa = company::areas();
    const int saved = wa.selected();
    bool ok = false;
    if (openIn(35, xb::alltrim(cegPath))) {
        xb::Table& t = wa.current();
        if (hasRecord(t) && lockRecord()) {
            t.put("CEG1", xb::Value(cegnev));
            t.put("SZAM", xb::Value(szam));
            t.put("ADOSZAM", xb::Value(adoszam));
            t.put("TBTORZS", xb::Value(tbtorzs));
            t.put("CEG3", xb::Value(tbtorzs));
            ok = true;
        }
        wa.close(35);
    }
    wa.select(saved);
    return ok;
}

}  // namespace quorvel
