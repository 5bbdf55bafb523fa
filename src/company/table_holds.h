// Holds on tables taken as an open takes them, for the runs that replace or read a set of
// tables whole (the year opening, the restore): while they are held no other workstation
// has them open or can write to them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/os/file.h"

namespace quorvel::company {

class TableHolds {
public:
    enum Result { kHeld, kBusy, kUnfit };

    // The table at a host path for this workstation alone, as an exclusive open takes it.
    Result hold(const std::string& host);
    // The table at a host path kept from writers: nobody else may have it open when the hold
    // is taken; after it others may open it, but no workstation can lock a record, the file
    // or the header to write. The run itself may open and read it meanwhile. A table this
    // workstation may only read is held with the shared marks alone.
    Result holdForReading(const std::string& host);
    // Every table (*.dbf) of the host directory with `how`, in name order; the first that
    // cannot be held as its upper-case name without the extension, with its result in `why`,
    // or "" when all are held.
    std::string directory(const std::string& host, bool forReading, Result& why);
    // Every table of the company folders (the numbered subdirectories) of a year directory;
    // the first that cannot be held as "<folder>\<TABLE>", or "" when all are held.
    std::string folders(const std::string& yearHost, bool forReading, Result& why);
    void release() { held_.clear(); }

private:
    std::vector<std::unique_ptr<xb::os::File>> held_;
};

// The message of a table another workstation holds (or that cannot be held at all), named as
// folders() names it, followed by `what` (";" and the reason the run cannot start).
std::string holdRefusal(TableHolds::Result why, const std::string& table, const std::string& what);

}  // namespace quorvel::company
