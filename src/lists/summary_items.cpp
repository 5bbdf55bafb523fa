// The wage summaries' lines in print order through sorted runs in a work file (summary_items.h).
#include "src/lists/summary_items.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/os/file.h"
#include "platform/os/replace_file.h"
#include "platform/value/error.h"

namespace quorvel::summary_items {

namespace {

// Each run is read back through a buffer of this size, so that the merge of many runs stays small.
constexpr size_t kReadBuffer = 8192;
constexpr size_t kWriteBuffer = 65536;

bool before(const Entry& x, const Entry& y) {
    return std::tie(x.group, x.code, x.recno) < std::tie(y.group, y.code, y.recno);
}

void putText(std::string& out, const std::string& s) {
    const auto n = static_cast<uint16_t>(s.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += s;
}

template <typename T>
void putPlain(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A record: its length, then the texts (each with its length), the five figures and the
// record number, in this process's own byte order.
void encode(std::string& out, const Entry& e) {
    const size_t start = out.size();
    putPlain<uint16_t>(out, 0);
    putText(out, e.group);
    putText(out, e.code);
    putText(out, e.torzsszam);
    for (double v : {e.osszeg, e.nap, e.ora, e.szjaalap, e.count}) putPlain(out, v);
    putPlain(out, e.recno);
    const auto n = static_cast<uint16_t>(out.size() - start - sizeof(uint16_t));
    std::memcpy(out.data() + start, &n, sizeof n);
}

// A run that reads back short or broken: the work file was changed or cut under the list.
[[noreturn]] void damaged() { throw xb::Error("A bérösszesítő munkafájlja sérült."); }

class Decoder {
public:
    Decoder(const char* p, size_t n) : p_(p), end_(p + n) {}
    template <typename T>
    T plain() {
        T v{};
        need(sizeof v);
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    std::string text() {
        const auto n = plain<uint16_t>();
        need(n);
        std::string s(p_, n);
        p_ += n;
        return s;
    }

private:
    void need(size_t n) const {
        if (static_cast<size_t>(end_ - p_) < n) damaged();
    }
    const char* p_;
    const char* end_;
};

}  // namespace

ItemOrder::ItemOrder(std::string workTarget, size_t runEntries)
    : target_(std::move(workTarget)), runEntries_(std::max<size_t>(runEntries, 1)) {}

ItemOrder::~ItemOrder() {
    file_.reset();
    if (!path_.empty()) xb::os::removeQuietly(path_);
}

void ItemOrder::add(Entry e) { held_.push_back(std::move(e)); }

void ItemOrder::spill() {
    if (held_.empty()) return;
    if (!file_) {
        xb::os::removeLeftoverTemporaries(target_);
        path_ = xb::os::temporaryName(target_);
        file_ = xb::os::fileSystem().open(path_, xb::os::OpenMode::Create);
    }
    std::sort(held_.begin(), held_.end(), before);
    Run run;
    run.next = size_;
    std::string out;
    out.reserve(kWriteBuffer + 1024);
    for (size_t i = 0; i < held_.size(); ++i) {
        encode(out, held_[i]);
        if (out.size() >= kWriteBuffer || i + 1 == held_.size()) {
            file_->write(out.data(), out.size(), size_);
            size_ += out.size();
            out.clear();
        }
    }
    run.end = size_;
    runs_.push_back(std::move(run));
    held_.clear();
}

void ItemOrder::close() {
    if (closed_) return;
    closed_ = true;
    std::sort(held_.begin(), held_.end(), before);
    current_.resize(runs_.size() + 1);
    for (size_t s = 0; s < current_.size(); ++s)
        if (advance(s)) pushSource(s);
}

// The source's next line into current_[source]; false when it has none left.
bool ItemOrder::advance(size_t source) {
    if (source == runs_.size()) {
        if (heldAt_ == held_.size()) {
            held_.clear();
            held_.shrink_to_fit();
            return false;
        }
        current_[source] = std::move(held_[heldAt_++]);
        return true;
    }
    Run& run = runs_[source];
    const auto fill = [&](size_t n) {
        if (run.buffer.size() - run.at >= n) return true;
        run.buffer.erase(0, run.at);
        run.at = 0;
        const size_t have = run.buffer.size();
        const size_t more = static_cast<size_t>(std::min<uint64_t>(std::max(kReadBuffer, n) - have, run.end - run.next));
        run.buffer.resize(have + more);
        const size_t got = more ? file_->read(run.buffer.data() + have, more, run.next) : 0;
        run.buffer.resize(have + got);
        run.next += got;
        return run.buffer.size() >= n;
    };
    if (run.buffer.size() == run.at && run.next == run.end) {
        std::string().swap(run.buffer);
        return false;
    }
    uint16_t n = 0;
    if (!fill(sizeof n)) damaged();
    std::memcpy(&n, run.buffer.data() + run.at, sizeof n);
    if (!fill(sizeof n + n)) damaged();
    Decoder d(run.buffer.data() + run.at + sizeof n, n);
    run.at += sizeof n + n;
    Entry& e = current_[source];
    e.group = d.text();
    e.code = d.text();
    e.torzsszam = d.text();
    e.osszeg = d.plain<double>();
    e.nap = d.plain<double>();
    e.ora = d.plain<double>();
    e.szjaalap = d.plain<double>();
    e.count = d.plain<double>();
    e.recno = d.plain<uint32_t>();
    return true;
}

// The heap's order: the source whose line comes first on top.
bool ItemOrder::later(size_t a, size_t b) const { return before(current_[b], current_[a]); }

void ItemOrder::pushSource(size_t source) {
    heap_.push_back(source);
    std::push_heap(heap_.begin(), heap_.end(), [&](size_t a, size_t b) { return later(a, b); });
}

const Entry* ItemOrder::peek() const { return heap_.empty() ? nullptr : &current_[heap_.front()]; }

bool ItemOrder::take(Entry& e) {
    if (!closed_) close();
    if (heap_.empty()) return false;
    std::pop_heap(heap_.begin(), heap_.end(), [&](size_t a, size_t b) { return later(a, b); });
    const size_t source = heap_.back();
    heap_.pop_back();
    e = std::move(current_[source]);
    if (advance(source)) pushSource(source);
    return true;
}

}  // namespace quorvel::summary_items
