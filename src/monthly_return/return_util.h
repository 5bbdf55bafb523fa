// Small helpers the return's screens and file writers share (private to this folder).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"

namespace quorvel::returns {

// The empty value of a field of `t`, open under `alias`: blanks of its width, the empty date,
// .F., or 0 with its width and decimals. A field the table lacks is an error naming the routine.
xb::Value emptyField(xb::Table& t, std::string_view alias, const std::string& field, const char* routine);
// An array of the texts, as a browser's column variables (mez, kep, fej) hold them.
xb::Value textArray(const std::vector<std::string>& items);
// The screens' yes/no box at row 14, column 35 with the question on its second line: true
// for a yes not given by Esc.
bool askYes(std::string_view question);
// Whether `s` begins with `with`.
inline bool begins(std::string_view s, std::string_view with) { return s.substr(0, with.size()) == with; }

// The mark of a month's return (month `who`, kind `wjelleg`) whose preparation began and has
// not completed: a file beside the return's tables in the company directory (`path`), so that
// every workstation sees it. It is made, on disk, before the preparation changes a table, and
// removed only once the prepared tables are on disk.
void markPreparationBegun(const std::string& who, const std::string& wjelleg);
void markPreparationCompleted(const std::string& who, const std::string& wjelleg);
// The readers' check, before they read the month's tables: true, after the message, for a
// return whose preparation did not complete.
bool refusedAsUnfinished(const std::string& who, const std::string& wjelleg);

// SET EXCLUSIVE and SET DELETED as the scope found them, put back when it ends.
class TableSettingsKept {
public:
    explicit TableSettingsKept(xb::WorkAreas& wa)
        : wa_(wa), exclusive_(wa.exclusiveDefault()), deleted_(xb::tableSettings().deletedHidden) {}
    ~TableSettingsKept() {
        wa_.setExclusiveDefault(exclusive_);
        xb::tableSettings().deletedHidden = deleted_;
    }
    TableSettingsKept(const TableSettingsKept&) = delete;
    TableSettingsKept& operator=(const TableSettingsKept&) = delete;

private:
    xb::WorkAreas& wa_;
    bool exclusive_, deleted_;
};

}  // namespace quorvel::returns
