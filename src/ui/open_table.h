// Opening a catalogued table the one usual way: shared or exclusive with the NET_USE
// retries, in a free work area or a given one, with its indexes attached (built when
// missing, rebuilt where the catalogue or the caller says so), closed again by a scoped
// handle.
//
//     OpenTable d = openTable("dolgozo", {.indexes = {"dolgozon", "dolgozo"}});
//     if (!d) { FileFoglalt(); return; }
//     d->goTop();  // name order; setOrder(2) is "its second order"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"

namespace quorvel {

struct OpenOptions {
    bool exclusive = false;  // otherwise the run's default mode (as NET_USE)
    int area = 0;            // 0: the lowest free work area
    double wait = 5;         // NET_USE's seconds
    // Index files in order, the first controlling; none named: every standing index the
    // catalogue gives the table.
    std::vector<std::string> indexes;
    // An operation whose own key the table's per-operation index file gets: built afresh
    // (in shared use under the table's file lock) and made the controlling order, before any
    // named index. The key holds until another operation builds that file again, so a run
    // that reads it while other workstations work opens the table exclusively, as the
    // return tables' readers do.
    std::string operation;
    bool rebuild = false;  // every attached index built afresh, not only the missing ones
    // The DOS directory of table and indexes; "" by the catalogue's scope: the year
    // directory, or the company directory `path`.
    std::string directory;
};

// One open table; the destructor closes its work area unless it was released.
class OpenTable {
public:
    OpenTable() = default;
    OpenTable(xb::WorkAreas& wa, int area);
    OpenTable(OpenTable&& o) noexcept;
    OpenTable& operator=(OpenTable&& o) noexcept;
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;
    ~OpenTable();

    explicit operator bool() const { return table_ != nullptr; }
    xb::Table& operator*() const { return *table_; }
    xb::Table* operator->() const { return table_; }
    xb::Table& table() const { return *table_; }
    int area() const { return area_; }
    // Selects its work area.
    void select() const;
    // Closes it now.
    void close();
    // Leaves it open beyond the handle (a table that stays open until the main menu closes
    // all); gives its work area.
    int release();

private:
    xb::WorkAreas* wa_ = nullptr;
    int area_ = 0;
    xb::Table* table_ = nullptr;
};

// Opens a catalogued table (see OpenOptions); its work area is selected afterwards. An empty
// handle when NET_USE could not have it (busy, or missing and reported): the caller reports
// with FileFoglalt() and abandons the step. An unknown table or index, or an index that
// cannot be built, is an xb::Error, and the table is closed again.
OpenTable openTable(std::string_view table, const OpenOptions& options = {});

// INDEX ON with a catalogued index's key and FOR text, for the table open in the selected
// work area; the index file goes into `dosDir` ("" = where bare names go).
void indexOnCatalogue(std::string_view table, std::string_view file, std::string_view dosDir = {},
                      std::string_view operation = {});

// The workstation character that catalogued names put in place of "&terminal".
std::string terminalText();

}  // namespace quorvel
