// The printer channel: position rules, buffered output to a file or a spooled printer job.
#include "platform/print/channel.h"

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "platform/os/file.h"
#include "platform/print/cp852.h"
#include "platform/print/pdf.h"
#include "platform/print/spooler.h"
#include "platform/value/error.h"

namespace xb {
namespace {

constexpr size_t kFlushAt = 64 * 1024;
// Far beyond any paper: a wild value must not write that many line ends or blanks. A list
// printed without page ejects counts its rows past it, so the bound is on the step a SAY
// takes from the current row, not on the row.
constexpr int kMaxPosition = 32767;

void checkPosition(int row, int col, int fromRow, const char* routine) {
    if (row < 0 || col < 0 || row - fromRow > kMaxPosition || col > kMaxPosition)
        throw Error("Érvénytelen nyomtatási pozíció", routine,
                    std::to_string(row) + "," + std::to_string(col));
}

// A file's bytes a piece at a time, so that no list is ever read whole.
void forEachPiece(const std::string& hostPath, const std::function<void(std::string_view)>& take) {
    auto f = os::fileSystem().open(hostPath, os::OpenMode::ReadOnly);
    std::string buf(kFlushAt, '\0');
    for (uint64_t at = 0;;) {
        const size_t got = f->read(buf.data(), buf.size(), at);
        if (got == 0) return;
        take(std::string_view(buf.data(), got));
        at += got;
    }
}

void removeQuietly(const std::string& hostPath) {
    try {
        os::fileSystem().remove(hostPath);
    } catch (const Error&) {
    }
}

}  // namespace

PrintChannel::PrintChannel() {
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    spoolDir_ = ec ? std::string("/tmp") : tmp.string();
    workstation_ = std::to_string(::getpid());
    workstation_.insert(workstation_.begin(), '_');
}

PrintChannel::~PrintChannel() {
    try {
        closePrinter();
    } catch (...) {
    }
}

void PrintChannel::setSpool(std::string directory, std::string workstation) {
    spoolDir_ = directory.empty() ? std::string(".") : std::move(directory);
    workstation_ = std::move(workstation);
}

std::string PrintChannel::spoolPath(const char* tag) const {
    return spoolDir_ + "/nyomt" + workstation_ + tag;
}

void PrintChannel::fail(const std::string& why) {
    broken_ = true;
    failed_ = true;
    failure_ = "A nyomtatási kimenet írása nem sikerült: " + why;
}

void PrintChannel::setPrinterToFile(const std::string& hostPath) {
    finish(false);
    kind_ = Target::File;
    name_ = hostPath;
    failed_ = false;
    failure_.clear();
    try {
        file_ = os::fileSystem().open(hostPath, os::OpenMode::Create);
    } catch (const Error& e) {
        fail(e.message());
        throw Error(failure_, "SET PRINTER", hostPath);
    }
}

void PrintChannel::setPrinterToPrinter(std::string_view setting) {
    std::string queue = printQueueFor(setting);
    if (kind_ == Target::Printer && name_ == queue && !broken_) return;
    finish(false);
    kind_ = Target::Printer;
    name_ = queue;
}

void PrintChannel::closePrinter() { finish(false); }

void PrintChannel::dropJob() {
    if (file_) broken_ = true;  // a broken target is closed without a job
    finish(false);
}

void PrintChannel::endJob() {
    if (kind_ == Target::File) {
        if (!broken_) flush();
        return;
    }
    finish(true);
}

// Closes what is open. A printer's collected bytes go to the spooler. keepTarget: stay on the
// same printer (its next write opens a new job); otherwise back to the default printer.
void PrintChannel::finish(bool keepTarget) {
    const bool printer = kind_ == Target::Printer;
    const std::string spool = printer ? spoolPath(".prn") : std::string();
    const std::string queue = name_;
    auto reset = [&] {
        file_.reset();
        buf_.clear();
        offset_ = 0;
        broken_ = false;
        if (!keepTarget) {
            kind_ = Target::Printer;
            name_.clear();
        }
    };
    if (broken_) {
        if (printer && file_) removeQuietly(spool);
        reset();
        return;
    }
    if (!file_) {
        reset();
        return;
    }
    try {
        flush();
    } catch (...) {
        if (printer) removeQuietly(spool);
        reset();
        throw;
    }
    const bool hasJob = printer && offset_ > 0;
    reset();
    if (!printer) return;
    if (hasJob) {
        try {
            submitPrintJob(spool, queue, true, 1);
        } catch (const Error& e) {
            removeQuietly(spool);
            failed_ = true;
            failure_ = e.message();
            throw;
        }
    }
    removeQuietly(spool);
}

void PrintChannel::ensureOpen() {
    if (broken_) throw Error(failure_, "PRINT", name_);
    if (file_) return;
    // Only a printer opens lazily: a file target is open from SET PRINTER TO on.
    failed_ = false;
    failure_.clear();
    try {
        file_ = os::fileSystem().open(spoolPath(".prn"), os::OpenMode::Create);
    } catch (const Error& e) {
        fail(e.message());
        throw Error(failure_, "PRINT", spoolPath(".prn"));
    }
    offset_ = 0;
}

void PrintChannel::flush() {
    if (buf_.empty() || !file_) return;
    try {
        file_->write(buf_.data(), buf_.size(), offset_);
    } catch (const Error& e) {
        fail(e.message());
        throw Error(failure_, "PRINT", file_->path());
    }
    offset_ += buf_.size();
    buf_.clear();
}

void PrintChannel::emit(std::string_view bytes) {
    ensureOpen();
    buf_.append(bytes);
    if (buf_.size() >= kFlushAt) flush();
}

void PrintChannel::setPrc(int row, int col) {
    checkPosition(row, col, row, "SETPRC");
    prow_ = row;
    pcol_ = col;
}

void PrintChannel::say(int row, int col, std::string_view text) {
    checkPosition(row, col, row < prow_ ? 0 : prow_, "@ SAY");
    std::string out;
    int r = prow_, c = pcol_;
    if (row < r) {
        out += '\f';
        r = c = 0;
    }
    if (row > r) {
        for (; r < row; ++r) out += "\r\n";
        c = 0;
    }
    if (col < c) {
        out += '\r';
        c = 0;
    }
    out.append(static_cast<size_t>(col - c), ' ');
    out.append(text);
    emit(out);
    prow_ = row;
    pcol_ = col + static_cast<int>(text.size());
}

void PrintChannel::write(std::string_view bytes) {
    emit(bytes);
    pcol_ += static_cast<int>(bytes.size());
}

void PrintChannel::qout(std::string_view text) {
    std::string out = "\r\n";
    out.append(text);
    emit(out);
    ++prow_;
    pcol_ = static_cast<int>(text.size());
}

void PrintChannel::eject() {
    emit("\f");
    prow_ = pcol_ = 0;
}

void PrintChannel::copyFileToPrinter(const std::string& hostPath) {
    if (kind_ == Target::Printer && name_.empty()) {
        forEachPiece(hostPath, [&](std::string_view piece) { emit(piece); });
        return;
    }
    const std::string spool = spoolPath("k.prn");
    try {
        std::unique_ptr<os::File> out;
        uint64_t at = 0;
        forEachPiece(hostPath, [&](std::string_view piece) {
            if (!out) out = os::fileSystem().open(spool, os::OpenMode::Create);
            out->write(piece.data(), piece.size(), at);
            at += piece.size();
        });
        if (!out) return;  // an empty file is no job
        out.reset();
        submitPrintJob(spool, "", true, 1);
    } catch (...) {
        removeQuietly(spool);
        throw;
    }
    removeQuietly(spool);
}

void PrintChannel::writeFile(const std::string& hostPath) {
    forEachPiece(hostPath, [&](std::string_view piece) { write(piece); });
}

void PrintChannel::printTextFile(const std::string& hostPath, int copies) {
    if (copies < 0) throw Error("Érvénytelen példányszám", "PRINT", std::to_string(copies));
    if (copies == 0) return;
    const std::string spool = spoolPath("w.txt");
    try {
        // Page by page from the work file into the job's own copy, never the whole list at once.
        auto out = os::fileSystem().open(spool, os::OpenMode::Create);
        uint64_t at = 0;
        std::string text;
        bool first = true;
        readPrintoutFile(hostPath, [&](const PrintedPage& page) {
            if (!first) text += '\f';
            first = false;
            for (const auto& line : page) {
                text += printcp::toUtf8(line);
                text += '\n';
            }
            if (text.size() >= kFlushAt) {
                out->write(text.data(), text.size(), at);
                at += text.size();
                text.clear();
            }
        });
        if (!text.empty()) out->write(text.data(), text.size(), at);
        out.reset();
        submitPrintJob(spool, "", false, copies);
    } catch (...) {
        removeQuietly(spool);
        throw;
    }
    removeQuietly(spool);
}

PrinterState PrintChannel::printerState() const {
    return xb::printerState(kind_ == Target::Printer ? name_ : std::string());
}

bool PrintChannel::isPrinter() const { return printerState().ready; }

PrintChannel& printChannel() {
    static PrintChannel channel;
    return channel;
}

}  // namespace xb
