// Opening a catalogued table with its indexes as a scoped handle.
#include "src/ui/open_table.h"

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/ui/catalogue.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

std::string companyDirectory() {
    const std::string p = xb::alltrim(shared::path.orEmpty());
    if (p.empty()) throw xb::Error("A cég könyvtára (path) nincs beállítva", "openTable");
    return p;
}

// The DOS directory of the table's files, ending in a backslash. ".\" reaches the year
// directory whatever the default directory is.
std::string directoryOf(const CatalogueTable& t, const OpenOptions& o) {
    std::string dir = o.directory.empty() ? (t.scope == TableScope::Year ? std::string(".") : companyDirectory())
                                          : o.directory;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

}  // namespace

std::string terminalText() {
    const xb::Var* v = xb::findVar("terminal");
    if (!v) return {};
    if (v->value.isChar()) return xb::alltrim(v->value.strUnchecked());
    if (v->value.isNum()) return xb::alltrim(xb::str(v->value.numUnchecked(), 10, 0));
    return {};
}

OpenTable::OpenTable(xb::WorkAreas& wa, int area) : wa_(&wa), area_(area), table_(wa.table(area)) {}

OpenTable::OpenTable(OpenTable&& o) noexcept : wa_(o.wa_), area_(o.area_), table_(o.table_) {
    o.table_ = nullptr;
}

OpenTable& OpenTable::operator=(OpenTable&& o) noexcept {
    if (this != &o) {
        close();
        wa_ = o.wa_;
        area_ = o.area_;
        table_ = o.table_;
        o.table_ = nullptr;
    }
    return *this;
}

OpenTable::~OpenTable() {
    try {
        close();
    } catch (const xb::Error&) {
        // a close that fails in an unwinding leaf has nothing more to lose
    }
}

void OpenTable::select() const {
    if (wa_) wa_->select(area_);
}

void OpenTable::close() {
    xb::Table* t = table_;
    table_ = nullptr;
    // Only the table this handle opened: the area may have been reused since.
    if (t && wa_ && wa_->table(area_) == t) wa_->close(area_);
}

int OpenTable::release() {
    table_ = nullptr;
    return area_;
}

void indexOnCatalogue(std::string_view table, std::string_view file, std::string_view dosDir,
                      std::string_view operation) {
    const CatalogueIndex& ix = catalogueIndex(table, file, operation);
    std::string target = withTerminal(ix.file, terminalText());
    if (!dosDir.empty()) {
        std::string dir(dosDir);
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
        target = dir + target;
    }
    areas().indexOn(ix.key, target, ix.condition);
}

OpenTable openTable(std::string_view table, const OpenOptions& o) {
    const CatalogueTable& t = catalogueTable(table);
    const std::string term = terminalText();
    const std::string dir = directoryOf(t, o);

    // The indexes first, so that an unknown name opens nothing.
    std::vector<const CatalogueIndex*> wanted;
    if (!o.operation.empty()) {
        const CatalogueIndex* op = nullptr;
        for (const CatalogueIndex& ix : t.indexes)
            if (ix.operation == o.operation) op = &ix;
        if (!op) throw xb::Error("A műveletnek nincs indexe a katalógusban", "openTable", t.name + ": " + o.operation);
        wanted.push_back(op);
    }
    if (!o.indexes.empty()) {
        for (const std::string& name : o.indexes) wanted.push_back(&catalogueIndex(t.name, name));
    } else if (o.operation.empty()) {
        for (const CatalogueIndex& ix : t.indexes)
            if (ix.operation.empty()) wanted.push_back(&ix);
    }

    xb::WorkAreas& wa = areas();
    wa.select(o.area);
    const std::string file = t.scope == TableScope::Workstation ? withTerminal(t.workFile, term) : t.name;
    if (!NET_USE(dir + file, o.exclusive, o.wait)) return {};
    OpenTable handle(wa, wa.selected());
    std::vector<std::string> files;
    for (const CatalogueIndex* ix : wanted) {
        const std::string ntx = dir + withTerminal(ix->file, term);
        files.push_back(ntx);
        if (!ix->operation.empty()) {
            // Another operation's key must never be read as this one's: the file is built
            // afresh, and in shared use under the table's lock.
            xb::Table& tb = *handle;
            const bool shared = !tb.exclusive();
            if (shared && !FIL_LOCK(o.wait))
                throw xb::TableBusy("A tábla zárolása nem sikerült", "openTable", t.name);
            try {
                wa.indexOn(ix->key, ntx, ix->condition);
            } catch (...) {
                if (shared) tb.unlock();
                throw;
            }
            if (shared) tb.unlock();
        } else if (o.rebuild || ix->rebuildAtOpen || !xb::os::fileExists(ntx, ".ntx")) {
            wa.indexOn(ix->key, ntx, ix->condition);
        }
    }
    if (!files.empty()) wa.setIndex(files);
    return handle;
}

}  // namespace quorvel
