// The wage summaries' lines in the order they print (group, pay code, record order), without
// the year's items in memory: the items go in as they are read, sorted runs of a bounded
// number are written to a work file of this process, and the runs are merged as the list
// reads them back. Private to the lists folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xb::os {
class File;
}

namespace quorvel::summary_items {

// One line of the loop: a selected item when itemised, otherwise the sum of one pay code's
// items (within one group), which prints the same totals and breaks the same pages.
struct Entry {
    std::string group, code, torzsszam;
    double osszeg = 0, nap = 0, ora = 0, szjaalap = 0;
    double count = 0;     // the items it stands for
    uint32_t recno = 0;   // the first of them, for equal keys in record order
};

// The items held before a run is written out: a few megabytes, whatever the company's size.
inline constexpr size_t kRunEntries = 32768;

class ItemOrder {
public:
    // `workTarget` names the work file; the file itself is a temporary of this process beside
    // it (xb::os::temporaryName), made at the first run written and removed with the order.
    explicit ItemOrder(std::string workTarget, size_t runEntries = kRunEntries);
    ~ItemOrder();
    ItemOrder(const ItemOrder&) = delete;
    ItemOrder& operator=(const ItemOrder&) = delete;

    void add(Entry e);
    // Whether the items held fill a run; the caller writes it with spill() where no lock is
    // held, since the sort and the write take a while.
    bool full() const { return held_.size() >= runEntries_; }
    void spill();

    // Ends the adding: from here on the lines come out in order.
    void close();
    // The next line without taking it; null at the end. Valid until the next take.
    const Entry* peek() const;
    // Takes the next line into `e`; false at the end.
    bool take(Entry& e);

    // The runs written to the work file so far.
    size_t runsWritten() const { return runs_.size(); }
    // The work file's host path while it exists; empty before the first run.
    const std::string& workFile() const { return path_; }

private:
    // One sorted run of the work file, [next, end), read through a small buffer.
    struct Run {
        uint64_t next = 0, end = 0;
        std::string buffer;
        size_t at = 0;
    };
    bool advance(size_t source);
    bool later(size_t a, size_t b) const;
    void pushSource(size_t source);

    std::string target_, path_;
    size_t runEntries_;
    std::unique_ptr<xb::os::File> file_;
    uint64_t size_ = 0;
    std::vector<Entry> held_;
    std::vector<Run> runs_;
    size_t heldAt_ = 0;
    // The sources (the runs, then the items held) whose current line is not yet taken,
    // as a heap on those lines.
    std::vector<Entry> current_;
    std::vector<size_t> heap_;
    bool closed_ = false;
};

}  // namespace quorvel::summary_items
