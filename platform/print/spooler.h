// The system's print spooler: printer settings resolved to print queues, the printer-ready
// test, and print jobs handed to `lp`.
//
// A printer setting is what the user chose as the printer port. "LPT1", "LPT2", "LPT3" and
// "PRN" (any letter case, with or without a closing ":") and the empty setting mean the
// system's default print queue; any other value names a queue. A queue name is limited to
// letters, digits and "_ - . @" and may not start with "-", so that no setting can become an
// option of the spooler, a path or a file: anything else is refused with a message.
#pragma once

#include <string>
#include <string_view>

namespace xb {

// The queue a printer setting means; "" is the system's default queue. A setting that can
// name no queue is an xb::Error with a Hungarian message.
std::string printQueueFor(std::string_view setting);

struct PrinterState {
    bool ready = false;
    std::string message;  // why not, in Hungarian; empty when ready
};

// Whether the spooler can take a job for the queue: `lp` is installed and the queue exists
// (`lpstat -d` for the default queue, `lpstat -p queue` for a named one).
PrinterState printerState(const std::string& queue);

// Hands a file to `lp`: `-d queue` unless it is the default queue, `-n copies`, `-o raw`
// when the file holds printer bytes to be sent untouched. Returns once `lp` has taken the
// job (the spooler then holds its own copy); a spooler that is missing or refuses the job is
// an xb::Error with a Hungarian message.
void submitPrintJob(const std::string& hostPath, const std::string& queue, bool raw, int copies);

}  // namespace xb
