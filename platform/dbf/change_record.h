// xb::ChangeRecord: a table's record of the changes under way between a record and its
// indexes. Each work area that changes an indexed table marks the change in a slot of the
// table's change file (`<table>.$ch`, beside it) before the record is written and clears
// the mark once every index holds it. The slot's lock byte is held while the area has the
// slot, so a mark whose lock is free is a change that a killed process left half done; the
// next station to find it rebuilds the indexes the slot names (doc/dbf-format.md,
// "Interrupted changes").
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/os/file.h"

namespace xb {

class IndexSet;

class ChangeRecord {
public:
    // For the table at tablePath; a read-only table marks and repairs nothing.
    void setTable(const std::string& tablePath, bool readOnly);
    // Opens the table's change file where there is one, or (create) makes it.
    void open(bool create);
    bool isOpen() const { return file_ != nullptr; }
    // Closing the file lets go of the slot's lock: a mark left there is repaired by the next.
    void close() { file_.reset(); }

    // Marks a change of record r (0: of every record) before it is written, the slot naming
    // the index files of `indexes`; a mark already set stays as it is.
    void mark(uint32_t r, const IndexSet& indexes);
    // Clears the mark once every index holds the change (a mark kept for a repair stays).
    void clear();
    bool marked() const { return set_; }
    // A change failed half done: a mark set stays for the next station's repair.
    void keepForRepair() { stuck_ = set_; }
    // The changes that killed processes left half done: every index a marked slot whose
    // holder is gone names is rebuilt by `indexes` from the table as it is.
    void repairInterrupted(IndexSet& indexes);

private:
    std::string path() const { return tablePath_ + ".$ch"; }
    std::string body(const IndexSet& indexes) const;
    void repairSlot(int slot, IndexSet& indexes);

    std::string tablePath_;
    bool readOnly_ = false;
    std::unique_ptr<os::File> file_;
    int slot_ = -1;  // this area's slot, its lock held while it is ours
    std::string body_;
    bool bodyWritten_ = false;
    bool set_ = false;    // the slot shows a change under way
    bool stuck_ = false;  // a change failed half done: the mark stays for a repair
    uint32_t rec_ = 0;
};

}  // namespace xb
