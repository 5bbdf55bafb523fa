// The work areas, the commands on table names, and the table functions of evaluated text.
#include "platform/dbf/workareas.h"

#include <algorithm>

#include "platform/expr/functions.h"
#include "platform/os/path.h"

namespace xb {
namespace {

// Keeps up to 250 open tables in numbered slots and lets commands and evaluated text reach them by
// number, by alias or through the selected area. A table enters its slot in use(), which gives it
// a back pointer and area number so that its compiled expressions can select that area, and leaves
// it in close(), which also unhooks relations pointing at it. The table functions at the end hold
// no state of their own: they find the installed WorkAreas through this pointer, so install() has
// to run before they give anything but their empty answers.
WorkAreas* g_active = nullptr;

// The alias a file name gives: its last component without the extension, upper case.
std::string aliasOfName(std::string_view name) {
    std::string s(name);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // "C:\DATA\CUST.DBF" is cut after the last separator to "CUST.DBF" and then at the first dot
    // to "CUST"; a name "A.B.DBF" gives "A".
    size_t sep = s.find_last_of("\\/:");
    if (sep != std::string::npos) s = s.substr(sep + 1);
    size_t dot = s.find('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    return os::upperName(s);
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

}  // namespace

// One slot more than there are areas, so that an area's number is its index; index 0 is not an
// area, since 0 means "the selected one" in calls.
WorkAreas::WorkAreas() : areas_(kAreas + 1) {}

WorkAreas::~WorkAreas() {
    for (auto& a : areas_) {
        if (!a.table) continue;
        // Each table has its own try: a destructor must not let an exception out, and one failing
        // close must not keep the others from being closed.
        try {
            a.table->close();
        } catch (...) {
        }
    }
    // Another WorkAreas may have been installed since; its registration is then left alone.
    if (g_active == this) {
        g_active = nullptr;
        setDataContext(nullptr);
    }
}

void WorkAreas::install() {
    g_active = this;
    setDataContext(this);
    // The functions look up the active object at each call, so a repeated install() only has to
    // redirect the pointers and does not register them again.
    if (!installed_) registerTableFunctions(functions());
    installed_ = true;
}

WorkAreas* WorkAreas::active() { return g_active; }

// Resolves 0 to the selected area; a number outside 1 to kAreas gives nullptr, which close()
// treats as nothing to do.
WorkAreas::Area* WorkAreas::slot(int area) {
    area = resolveArea(area);
    if (area < 1 || area > kAreas) return nullptr;
    return &areas_[static_cast<size_t>(area)];
}

void WorkAreas::select(int area) {
    if (area == 0) {
        // The lowest empty area wins: with tables in 1, 2 and 4, area 3 is selected. When all are
        // taken, the selection stays as it was and an error is thrown.
        for (int i = 1; i <= kAreas; ++i)
            if (!areas_[static_cast<size_t>(i)].table) {
                selected_ = i;
                return;
            }
        throw Error("Nincs szabad munkaterület", "SELECT");
    }
    if (area < 1 || area > kAreas) throw Error("Nincs ilyen munkaterület", "SELECT", std::to_string(area));
    selected_ = area;
}

void WorkAreas::select(std::string_view alias) {
    // Only areas with an open table are matched, so an empty area can be selected by number but
    // not by alias.
    int a = areaOf(alias);
    if (a == 0) throw Error("Nincs ilyen alias", "SELECT", std::string(alias));
    selected_ = a;
}

int WorkAreas::areaOf(std::string_view alias) const {
    std::string a = trimmed(alias);
    // A blank alias must not match anything, hence the early 0, which no real area has.
    if (a.empty()) return 0;
    for (int i = 1; i <= kAreas; ++i) {
        const Area& s = areas_[static_cast<size_t>(i)];
        if (s.table && os::sameName(s.alias, a)) return i;
    }
    return 0;
}

Table* WorkAreas::table(int area) const {
    area = resolveArea(area);
    if (area < 1 || area > kAreas) return nullptr;
    return areas_[static_cast<size_t>(area)].table.get();
}

Table& WorkAreas::current() const {
    Table* t = table(0);
    if (!t) throw Error("A munkaterületen nincs megnyitott tábla", "", std::to_string(selected_));
    return *t;
}

std::string WorkAreas::alias(int area) const {
    area = resolveArea(area);
    if (area < 1 || area > kAreas || !areas_[static_cast<size_t>(area)].table) return {};
    return areas_[static_cast<size_t>(area)].alias;
}

bool WorkAreas::use(std::string_view name, const UseOptions& options) {
    // The flag tells of this open alone, so an earlier refusal is wiped before anything can fail.
    netErr_ = false;
    // Closing comes first, so when the file is missing, the alias is taken or the open is refused,
    // the selected area is left empty.
    close(0);
    std::string host = os::findFile(name, ".dbf");
    if (host.empty())
        throw Error("A tábla nem található", "USE", os::withDefaultExtension(trimmed(name), ".dbf"));
    std::string alias = options.alias.empty() ? aliasOfName(name) : os::upperName(trimmed(options.alias));
    // Since the selected area is already closed, reopening a table there under its old alias does
    // not collide; a hit is another area.
    if (int other = areaOf(alias); other != 0)
        throw Error("Az alias már használatban van", "USE", alias + " (" + std::to_string(other) + ")");
    Table::OpenOptions o;
    o.exclusive = options.exclusive < 0 ? exclusiveDefault_ : options.exclusive != 0;
    o.readOnly = options.readOnly;
    std::unique_ptr<Table> t;
    try {
        t = Table::open(host, o);
    } catch (TableBusy&) {
        netErr_ = true;
        return false;
    }
    Area& a = areas_[static_cast<size_t>(selected_)];
    // The table needs both values before expressions are compiled for it: compileValue and its
    // siblings copy them into the functions they return.
    t->areas_ = this;
    t->area_ = selected_;
    a.table = std::move(t);
    a.alias = alias;
    // Each open and each close takes a fresh number, so a caller that remembered an area's
    // generation can tell that its table has changed, even if the alias is the same.
    a.generation = nextGeneration_++;
    return true;
}

bool WorkAreas::appendBlank() {
    // Cleared first, so the flag is off if current() throws because no table is open.
    netErr_ = false;
    bool ok = current().appendBlank();
    netErr_ = !ok;
    return ok;
}

void WorkAreas::close(int area) {
    Area* a = slot(area);
    if (!a || !a->table) return;
    // Pending writes go out while the table still stands in its area: their index keys are
    // evaluated over that area's fields. A failure leaves the table open, nothing lost.
    a->table->flush();
    // Ownership moves to a local, so the area already counts as empty while the relations are
    // taken down, yet the table's address stays valid for the comparison below.
    std::unique_ptr<Table> t = std::move(a->table);
    a->alias.clear();
    a->generation = nextGeneration_++;
    a->relations.clear();
    t->related_ = false;
    // Relations hold a bare pointer to their child, so each one aimed at this table must go before
    // the table is destroyed, or the parent's next move would follow a dangling pointer.
    for (auto& other : areas_) {
        auto& rels = other.relations;
        rels.erase(std::remove_if(rels.begin(), rels.end(), [&](const Relation& r) { return r.child == t.get(); }),
                   rels.end());
        // Recomputed for each open table, so a parent that lost its last child is no longer marked
        // as related.
        if (other.table) other.table->related_ = !rels.empty();
    }
    // Last step: if it throws, the area is already empty and the local pointer still frees the
    // table.
    t->close();
}

void WorkAreas::closeAll() {
    std::exception_ptr err;
    for (int i = 1; i <= kAreas; ++i) {
        try {
            close(i);
        } catch (...) {
            // The first error is kept and thrown after the loop, so one table that fails to close
            // does not stop the areas after it from being tried.
            if (!err) err = std::current_exception();
        }
    }
    if (err) std::rethrow_exception(err);
}

void WorkAreas::createTable(std::string_view name, const std::vector<FieldDef>& fields, bool memoFile) {
    Table::create(os::fileForWrite(name, ".dbf"), fields, memoFile);
}

void WorkAreas::indexOn(const std::string& keyText, std::string_view ntxName, const std::string& forText) {
    current().indexOn(keyText, os::fileForWrite(ntxName, ".ntx"), forText);
}

void WorkAreas::setIndex(const std::vector<std::string>& ntxNames) {
    std::vector<std::string> paths;
    for (const auto& n : ntxNames) {
        // Blank names are skipped; a list of only blank names thus passes an empty list to the
        // table.
        if (trimmed(n).empty()) continue;
        std::string p = os::findFile(n, ".ntx");
        // All names are resolved before the table is touched, so a missing index file leaves the
        // table's present indexes as they are.
        if (p.empty()) throw Error("Az indexfájl nem található", "SET INDEX", os::withDefaultExtension(trimmed(n), ".ntx"));
        paths.push_back(p);
    }
    current().setIndex(paths);
}

void WorkAreas::copyStructure(std::string_view name) { current().copyStructure(os::fileForWrite(name, ".dbf")); }

bool WorkAreas::copyStructureIfMissing(std::string_view name) {
    return current().copyStructureIfMissing(os::fileForWrite(name, ".dbf"));
}

uint32_t WorkAreas::copyTo(std::string_view name, const std::string& forText) {
    return current().copyTo(os::fileForWrite(name, ".dbf"), forText);
}

uint32_t WorkAreas::appendFrom(std::string_view name) {
    std::string p = os::findFile(name, ".dbf");
    if (p.empty()) throw Error("A tábla nem található", "APPEND FROM", os::withDefaultExtension(trimmed(name), ".dbf"));
    return current().appendFrom(p);
}

void WorkAreas::setRelation(const std::string& keyText, std::string_view childAlias) {
    Table& parent = current();
    int c = areaOf(childAlias);
    if (c == 0) throw Error("Nincs ilyen alias", "SET RELATION", std::string(childAlias));
    Area& a = areas_[static_cast<size_t>(selected_)];
    a.relations.clear();
    // The parent compiles the key, so its bare names read the parent's fields whichever area is
    // selected when the relation is followed.
    a.relations.push_back(Relation{table(c), parent.compileValue(keyText), keyText});
    parent.related_ = true;
    // Puts the child on the matching record at once, without waiting for the parent's next move.
    syncRelations(selected_);
}

void WorkAreas::clearRelation() {
    Area& a = areas_[static_cast<size_t>(selected_)];
    if (!a.table) return;
    a.relations.clear();
    a.table->related_ = false;
}

void WorkAreas::syncRelations(int area) {
    for (auto& rel : areas_[static_cast<size_t>(area)].relations) {
        Value k = rel.key();
        Table& c = *rel.child;
        // With a controlling order the key is sought as a value; without one it is taken as a
        // record number.
        if (c.order() > 0) {
            c.seek(k, false);
        } else if (k.isNum() && k.numUnchecked() >= 1 && k.numUnchecked() < 4294967296.0) {
            // The range check keeps the cast defined: the number must fit 32 bits, and a fraction
            // is cut off, so 12.7 goes to record 12.
            c.goTo(static_cast<uint32_t>(k.numUnchecked()));
        } else {
            // No record has that number (nor one that a record number cannot hold).
            c.goTo(0);
        }
    }
}

void WorkAreas::commitAll() {
    for (auto& a : areas_)
        if (a.table) a.table->commit();
}

// An empty selected area is reported as 0, unlike selected(), which gives its number.
int WorkAreas::currentArea() const { return table(0) ? selected_ : 0; }

int WorkAreas::fieldPos(int area, std::string_view name) const {
    Table* t = table(area);
    return t ? t->fieldPos(name) : -1;
}

void WorkAreas::fieldRead(int area, int pos, Value& out) const {
    Table* t = table(area);
    // Reading or writing a field needs a table, so an empty area is an error here, while
    // fieldPos() answers -1 for it.
    if (!t) throw Error("A munkaterületen nincs megnyitott tábla", "", std::to_string(area));
    t->get(pos, out);
}

void WorkAreas::fieldWrite(int area, int pos, const Value& v) {
    Table* t = table(area);
    if (!t) throw Error("A munkaterületen nincs megnyitott tábla", "", std::to_string(area));
    t->put(pos, v);
}

// 0 means no such area or one that has not been used yet, because the numbers given out start at
// 1.
uint64_t WorkAreas::areaGeneration(int area) const {
    area = resolveArea(area);
    if (area < 1 || area > kAreas) return 0;
    return areas_[static_cast<size_t>(area)].generation;
}

// The previous area is returned so that the caller can restore it; a number outside the range, 0
// included, leaves the selection unchanged.
int WorkAreas::selectArea(int area) {
    int previous = selected_;
    if (area >= 1 && area <= kAreas) selected_ = area;
    return previous;
}

// ---------------------------------------------------------------------------------------
// Table functions

namespace {

Table* currentTable() {
    WorkAreas* wa = WorkAreas::active();
    return wa ? wa->table(0) : nullptr;
}

// A number argument as a count or position; one that no int holds is -1, which every
// caller refuses as it refuses any other invalid number.
int smallInt(double d) { return d > -1e9 && d < 1e9 ? static_cast<int>(d) : -1; }

// The area an optional argument names: a number, an alias, or (absent) the selected one.
int areaArg(Args a, size_t i) {
    WorkAreas* wa = WorkAreas::active();
    if (!wa) return 0;
    // An explicit nil counts as an absent argument.
    if (a.size() <= i || a[i].isNil()) return wa->selected();
    if (a[i].isNum()) {
        double d = a[i].numUnchecked();
        return d > -1e9 && d < 1e9 ? static_cast<int>(d) : 0;  // beyond int: no area
    }
    // An alias that no open table has gives 0, which the callers read as no area; a value of any
    // other type is an error.
    if (a[i].isChar()) return wa->areaOf(a[i].strUnchecked());
    throw Error("Típushiba: munkaterület száma vagy alias kell", "USED");
}

}  // namespace

// Each function has an answer for the case of no table: EOF and BOF are true, FOUND and DELETED
// false, and the counts 0. The two numbers that close each registration are the fewest and most
// arguments, which is why a body with a minimum of 1 reads a[0] without testing the size.
void registerTableFunctions(FunctionRegistry& r) {
    r.add("RECNO", [](Args) -> Value {
        Table* t = currentTable();
        return Value(static_cast<double>(t ? t->recno() : 0), 7, 0);
    }, 0, 0);
    r.add("EOF", [](Args) -> Value { Table* t = currentTable(); return Value(!t || t->eof()); }, 0, 0);
    r.add("BOF", [](Args) -> Value { Table* t = currentTable(); return Value(!t || t->bof()); }, 0, 0);
    r.add("FOUND", [](Args) -> Value { Table* t = currentTable(); return Value(t && t->found()); }, 0, 0);
    r.add("DELETED", [](Args) -> Value { Table* t = currentTable(); return Value(t && t->deleted()); }, 0, 0);
    auto reccount = [](Args) -> Value {
        Table* t = currentTable();
        return Value(static_cast<double>(t ? t->recCount() : 0), 7, 0);
    };
    r.add("RECCOUNT", reccount, 0, 0);
    r.add("LASTREC", reccount, 0, 0);
    r.add("USED", [](Args a) -> Value {
        WorkAreas* wa = WorkAreas::active();
        int area = areaArg(a, 0);
        // Area 0 is ruled out first, because used(0) would answer for the selected area instead of
        // for the unknown alias that gave the 0.
        return Value(wa && area > 0 && wa->used(area));
    }, 0, 1);
    r.add("ALIAS", [](Args a) -> Value {
        WorkAreas* wa = WorkAreas::active();
        int area = areaArg(a, 0);
        return Value(wa && area > 0 ? wa->alias(area) : std::string());
    }, 0, 1);
    r.add("SELECT", [](Args a) -> Value {
        WorkAreas* wa = WorkAreas::active();
        if (!wa) return Value(0);
        int area = a.empty() || a[0].isNil() ? wa->selected() : areaArg(a, 0);
        return Value(static_cast<double>(area), 3, 0);
    }, 0, 1);
    r.add("FIELDPOS", [](Args a) -> Value {
        Table* t = currentTable();
        // Positions are 1-based in evaluated text and 0-based in the table, so the table's -1 for
        // an unknown name becomes 0.
        return Value(static_cast<double>(t ? t->fieldPos(a[0].str("FIELDPOS")) + 1 : 0), 4, 0);
    }, 1, 1);
    auto fieldname = [](Args a) -> Value {
        Table* t = currentTable();
        int n = smallInt(a[0].num("FIELDNAME"));
        // A position outside 1 to the field count gives an empty string; position 1 is
        // fields()[0].
        if (!t || n < 1 || n > t->fieldCount()) return Value(std::string());
        return Value(t->fields()[static_cast<size_t>(n - 1)].name);
    };
    r.add("FIELDNAME", fieldname, 1, 1);
    r.add("FIELD", fieldname, 1, 1);
    r.add("FCOUNT", [](Args) -> Value {
        Table* t = currentTable();
        return Value(static_cast<double>(t ? t->fieldCount() : 0), 4, 0);
    }, 0, 0);
    r.add("FIELDGET", [](Args a) -> Value {
        Table* t = currentTable();
        int n = smallInt(a[0].num("FIELDGET"));
        // An invalid position or no table gives an empty Value, not an error, and the same holds
        // for FIELDPUT.
        if (!t || n < 1 || n > t->fieldCount()) return Value();
        return t->get(n - 1);
    }, 1, 1);
    r.add("FIELDPUT", [](Args a) -> Value {
        Table* t = currentTable();
        int n = smallInt(a[0].num("FIELDPUT"));
        if (!t || n < 1 || n > t->fieldCount()) return Value();
        t->put(n - 1, a[1]);
        // The result is the value passed in, not the field read back.
        return a[1];
    }, 2, 2);
    r.add("INDEXKEY", [](Args a) -> Value {
        Table* t = currentTable();
        // Absent or nil asks the table for index 0.
        int n = a.empty() || a[0].isNil() ? 0 : smallInt(a[0].num("INDEXKEY"));
        return Value(t ? t->indexKey(n) : std::string());
    }, 0, 1);
    r.add("INDEXORD", [](Args) -> Value {
        Table* t = currentTable();
        return Value(static_cast<double>(t ? t->order() : 0), 3, 0);
    }, 0, 0);
    r.add("NETERR", [](Args) -> Value {
        WorkAreas* wa = WorkAreas::active();
        return Value(wa && wa->netErr());
    }, 0, 0);
}

}  // namespace xb
