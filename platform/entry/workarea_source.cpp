// The browse source over a work area's table.
#include "platform/entry/workarea_source.h"

#include "platform/value/error.h"

namespace xb {
namespace {

WorkAreas& installedAreas(const char* routine) {
    WorkAreas* wa = WorkAreas::active();
    if (!wa) throw Error("Nincsenek munkaterületek", routine);
    return *wa;
}

}  // namespace

WorkAreaSource::WorkAreaSource(WorkAreas& areas, int area)
    : areas_(areas), area_(area == 0 ? areas.selected() : area) {
    if (!areas_.table(area_)) throw Error("Üres munkaterület: nincs megnyitott tábla", "DBEDIT");
}

Table& WorkAreaSource::table() const {
    Table* t = areas_.table(area_);
    if (!t) throw Error("A böngészett tábla bezárult", "DBEDIT");
    return *t;
}

long WorkAreaSource::skip(long n) {
    Table& t = table();
    if (t.eof()) return 0;
    long moved = 0;
    while (moved < n) {
        t.skip(1);
        if (t.eof()) {
            t.skip(-1);  // back onto the last record
            break;
        }
        ++moved;
    }
    while (moved > n) {
        t.skip(-1);
        if (t.bof()) break;  // stayed on the first record
        --moved;
    }
    return moved;
}

void WorkAreaSource::sync() {
    Table& t = table();
    if (t.eof()) return;
    const uint32_t r = t.recno();
    t.skip(1);
    if (t.eof()) {
        t.goBottom();
        return;  // the current record, or the last one shown
    }
    const uint32_t next = t.recno();
    t.skip(-1);
    if (t.recno() != r) t.goTo(next);  // the current record is no longer shown
}

std::string WorkAreaSource::fieldName(int i) const {
    return table().fields().at(static_cast<size_t>(i)).name;
}

bool WorkAreaSource::fieldPut(int i, const Value& v) {
    Table& t = table();
    if (t.eof() || t.readOnly()) return false;
    if (!t.exclusive() && !t.fileLocked() && !t.recordLocked() && !t.rlock()) return false;
    t.put(i, v);
    return true;
}

void dbedit(const DbEditSpec& spec, const DbEditUdf& udf) {
    WorkAreaSource src(installedAreas("DBEDIT"));
    dbedit(src, spec, udf);
}

void browse(double top, double left, double bottom, double right) {
    WorkAreaSource src(installedAreas("BROWSE"));
    browse(src, top, left, bottom, right);
}

}  // namespace xb
