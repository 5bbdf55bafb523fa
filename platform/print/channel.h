// The printer channel: output device and console settings, the printer target (a printer
// queue or a file), the print position PROW/PCOL and every write that lists and export files
// make through it.
//
// Bytes are written exactly as given, in code page 852: no conversion, no line-end change, so
// export files come out byte for byte. Every byte written moves PCOL on by one, control bytes
// (ESC, NUL, BEL, CR ...) included.
//
// Positioned writes, say(row, col, text):
//   - a row above PROW ejects first: a form feed, PROW and PCOL to 0;
//   - a row below PROW sends CR LF once per row (PCOL to 0 at the first);
//   - a column left of PCOL on the same row sends one CR and pads with blanks from column 0,
//     so the text overprints the line on a printer and lands at its column in a file;
//   - blanks pad from PCOL up to the column; then the text.
//
// Targets: a file (created anew, not appended to, the target until re-pointed or closed) or a
// printer. What goes to a printer is collected in the workstation's spool file and handed to
// the spooler (`lp -o raw`) only when the printer target closes: re-pointed, closePrinter(),
// endJob() at the end of a list, or the end of the program. Closing returns the channel to
// the default printer, which opens its spool file at its first write.
//
// Failures: a write error or a full disk is an xb::Error at the write that meets it (writes
// are buffered, so possibly only at the close). From then on the output counts as failed:
// every further write throws again, so nothing such as an end-of-list line can follow it, and
// closing drops the target quietly without handing a half job to the spooler. failed() stays
// true until the next target opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/print/spooler.h"

namespace xb {

namespace os {
class File;
}

enum class Device { Screen, Printer };

class PrintChannel {
public:
    PrintChannel();
    ~PrintChannel();  // closes the target as closePrinter() does, errors swallowed
    PrintChannel(const PrintChannel&) = delete;
    PrintChannel& operator=(const PrintChannel&) = delete;

    // SET DEVICE TO SCREEN/PRINTER: where @..SAY goes. The screen layer consults it and sends
    // positioned output to say() while it is Printer.
    void setDevice(Device d) { device_ = d; }
    Device device() const { return device_; }
    // SET CONSOLE: whether unpositioned output (?, ??, QOUT) also shows on the screen. The
    // screen layer's QOUT and QQOUT send their text to qout() and qqout() while the device is
    // the printer, and show it on the screen only while the console is on.
    void setConsole(bool on) { console_ = on; }
    bool console() const { return console_; }

    // The workstation's spool files: directory/"nyomt" + workstation + ".prn" and the like.
    // Until this is called: the temporary directory, with the process id as the workstation.
    void setSpool(std::string directory, std::string workstation);

    // SET PRINTER TO <file>: a host path, created anew. A file that cannot be created is an
    // xb::Error, and the channel stays pointed at it as a failed output, so that the writes
    // meant for the file never reach a printer.
    void setPrinterToFile(const std::string& hostPath);
    // SET PRINTER TO <port or queue>: a printer setting as printQueueFor() reads it (an
    // unusable one is an xb::Error and leaves the target as it was). Pointing at the printer
    // the channel already prints to keeps the job open.
    void setPrinterToPrinter(std::string_view setting);
    // SET PRINTER TO: closes the target (a printer's job goes to the spooler) and returns to
    // the default printer.
    void closePrinter();
    // Closes the target as closePrinter() does, but what a printer has collected is dropped,
    // never handed to the spooler: for a job that failed half way.
    void dropJob();
    // The end of a list on a printer: what the printer has collected goes to the spooler now;
    // the target stays. A file target is only flushed.
    void endJob();

    enum class Target { Printer, File };
    Target target() const { return kind_; }
    // The queue ("" for the default one) or the file's host path.
    const std::string& targetName() const { return name_; }

    // ISPRINTER: whether the printer the channel prints to (the current printer target, or
    // the default printer while a file is the target) can take a job now.
    bool isPrinter() const;
    // The same test with the reason, in Hungarian, when it is not ready.
    PrinterState printerState() const;

    int prow() const { return prow_; }
    int pcol() const { return pcol_; }
    // SETPRC: sets the counters, writes nothing.
    void setPrc(int row, int col);

    // @ row, col SAY text on the printer (rules above). A row or column below 0, a column above
    // 32767 or a step of more than 32767 rows from the current one (from 0 after an eject) is
    // an error.
    void say(int row, int col, std::string_view text);
    // Text or raw bytes (NUL, BEL, ESC sequences ...) at the current position: ?? and DEVOUT.
    void write(std::string_view bytes);
    // ? / QOUT: CR LF, then the text; PROW + 1, PCOL = length of the text.
    void qout(std::string_view text);
    // ?? / QQOUT: the text at the current position.
    void qqout(std::string_view text) { write(text); }
    // EJECT: a form feed, PROW and PCOL to 0.
    void eject();

    // COPY FILE <file> TO PRN: the file's bytes go to the default printer. While the default
    // printer is the target they join its job, in order with what was written before and
    // after; otherwise they are a job of their own at once. PROW and PCOL are not changed.
    void copyFileToPrinter(const std::string& hostPath);

    // The bytes of a file at the current position, as write() would take them, read a piece at
    // a time: a list of any length goes to the printer without being held whole.
    void writeFile(const std::string& hostPath);

    // The Windows printer of the lists: a work text file (as layoutPrintout() reads it) sent to
    // the default queue as UTF-8 text, `copies` copies (0: nothing). The job gets its own copy
    // of the file, so the next list may rewrite the work file at once.
    void printTextFile(const std::string& hostPath, int copies);

    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }

private:
    void emit(std::string_view bytes);
    void ensureOpen();
    void flush();
    void finish(bool keepTarget);
    void fail(const std::string& why);
    std::string spoolPath(const char* tag) const;

    Device device_ = Device::Screen;
    bool console_ = true;
    int prow_ = 0;
    int pcol_ = 0;

    Target kind_ = Target::Printer;
    std::string name_;                 // queue or file
    std::unique_ptr<os::File> file_;   // the file, or the printer's spool file once written
    uint64_t offset_ = 0;              // bytes already in file_
    std::string buf_;
    bool broken_ = false;              // the open target failed: writes throw until it closes
    bool failed_ = false;              // the last output failed (until the next target opens)
    std::string failure_;

    std::string spoolDir_;
    std::string workstation_;
};

// The one channel of the running program.
PrintChannel& printChannel();

}  // namespace xb
