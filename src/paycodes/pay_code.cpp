// The pay-code record read from `jogcim`, and the cache of a company's codes.
#include "src/paycodes/pay_code.h"

#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <utility>

#include "platform/dbf/table.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

// A file time this close to the moment of reading may still change without the stamp
// changing: the server's clock sets it, in steps as coarse as two seconds.
constexpr int64_t kUnsettledNs = 3'000'000'000;

std::string textOf(xb::Table& t, int pos) {
    if (pos < 0) return {};
    const xb::Value v = t.get(pos);
    return v.isChar() ? v.strUnchecked() : std::string{};
}

char flagOf(xb::Table& t, int pos) {
    const std::string s = textOf(t, pos);
    return s.empty() ? ' ' : s[0];
}

double numberOf(xb::Table& t, int pos) {
    if (pos < 0) return 0;
    const xb::Value v = t.get(pos);
    return v.isNum() ? v.numUnchecked() : 0;
}

int wholeOf(xb::Table& t, int pos) { return static_cast<int>(std::lround(numberOf(t, pos))); }

// The whole file as it stands; empty when it cannot be read.
std::string fileBytes(const std::string& host) {
    std::string out;
    try {
        auto f = xb::os::fileSystem().open(host, xb::os::OpenMode::ReadOnly);
        out.resize(static_cast<size_t>(f->size()));
        out.resize(f->read(out.data(), out.size(), 0));
    } catch (const xb::Error&) {
        out.clear();
    }
    return out;
}

int64_t nowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

PayCode payCodeOf(xb::Table& t) {
    PayCode c;
    if (t.eof()) return c;
    auto pos = [&t](const char* name) { return t.fieldPos(name); };
    c.found = true;
    c.jogcim = payCodeKey(textOf(t, pos("jogcim")));
    c.nev = textOf(t, pos("nev"));
    c.tipus = flagOf(t, pos("tipus"));
    c.szja = flagOf(t, pos("szja"));
    c.szja100 = numberOf(t, pos("szja100"));
    c.termado = flagOf(t, pos("termado"));
    c.tabla = flagOf(t, pos("tabla"));
    c.nyj = flagOf(t, pos("nyj"));
    c.ebj = flagOf(t, pos("ebj"));
    c.szak = flagOf(t, pos("szak"));
    c.mvj = flagOf(t, pos("mvj"));
    c.szochoz = flagOf(t, pos("szochoz"));
    c.TB_MV = flagOf(t, pos("TB_MV"));
    c.szha_munk = flagOf(t, pos("szha_munk"));
    c.szha_dolg = flagOf(t, pos("szha_dolg"));
    c.EgyesMHJ = flagOf(t, pos("EgyesMHJ"));
    c.kifiz = flagOf(t, pos("kifiz"));
    c.rendszeres = flagOf(t, pos("rendszeres"));
    c.AM4gyer = flagOf(t, pos("AM4gyer"));
    c.AK_25 = flagOf(t, pos("AK_25"));
    c.szamitas = flagOf(t, pos("szamitas"));
    c.szazalek = numberOf(t, pos("szazalek"));
    c.statiszt = textOf(t, pos("statiszt"));
    c.flinado = flagOf(t, pos("flinado"));
    c.kuladozo = flagOf(t, pos("kuladozo"));
    c.adatlap1 = wholeOf(t, pos("adatlap1"));
    c.adatlap2 = wholeOf(t, pos("adatlap2"));
    c.adoelsz1 = wholeOf(t, pos("adoelsz1"));
    c.adoelsz2 = wholeOf(t, pos("adoelsz2"));
    c.havibev = wholeOf(t, pos("havibev"));
    c.havibev2 = flagOf(t, pos("havibev2"));
    c.jarulek = wholeOf(t, pos("jarulek"));
    c.jarulko = textOf(t, pos("jarulko"));
    c.ellatatlan = textOf(t, pos("ellatatlan"));
    c.letilt = flagOf(t, pos("letilt"));
    c.tartas = flagOf(t, pos("tartas"));
    c.szabi = flagOf(t, pos("szabi"));
    c.alap1 = flagOf(t, pos("alap1"));
    c.maj = flagOf(t, pos("maj"));
    c.tbj = flagOf(t, pos("tbj"));
    c.szakkep = flagOf(t, pos("szakkep"));
    c.kedvterm = flagOf(t, pos("kedvterm"));
    c.nyj_10 = flagOf(t, pos("nyj_10"));
    c.aanov = flagOf(t, pos("aanov"));
    c.EVbev = wholeOf(t, pos("EVbev"));
    c.EVbev2 = flagOf(t, pos("EVbev2"));
    c.hav2bev = wholeOf(t, pos("hav2bev"));
    c.hav2bev2 = flagOf(t, pos("hav2bev2"));
    c.alap2 = flagOf(t, pos("alap2"));
    c.alap3 = flagOf(t, pos("alap3"));
    c.flag = flagOf(t, pos("flag"));
    c.EHO10 = flagOf(t, pos("EHO10"));
    c.vjar = flagOf(t, pos("vjar"));
    return c;
}

PayCodeCache::PayCodeCache(std::string dbfPath) : path_(std::move(dbfPath)) {}

const PayCode& PayCodeCache::find(std::string_view code) {
    refresh();
    const auto it = codes_.find(payCodeKey(code));
    return it == codes_.end() ? blank_ : it->second;
}

void PayCodeCache::refresh() {
    const std::string host = xb::os::findExisting(path_);
    struct stat st {};
    Stamp now;
    if (!host.empty() && ::stat(host.c_str(), &st) == 0) {
        now.size = static_cast<int64_t>(st.st_size);
        now.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    if (loaded_ && settled_ && now == stamp_) return;
    const int64_t readAt = nowNs();
    if (host.empty()) {
        load(host, {});
        return;
    }
    // The bytes first: a change made while the table is read differs from them at the next
    // look-up, and is read then.
    std::string bytes = fileBytes(host);
    if (!(loaded_ && takeOverMarks(bytes))) load(host, std::move(bytes));
    stamp_ = now;
    settled_ = now.size >= 0 && readAt - now.mtimeNs > kUnsettledNs;
    loaded_ = true;
}

bool PayCodeCache::takeOverMarks(const std::string& bytes) {
    if (bytes.size() < 32 || bytes_.size() < 32 || headerLength_ == 0 || recordLength_ == 0) return false;
    // The structure (everything of the header but the date of the last change and the count).
    if (bytes[0] != bytes_[0] || bytes.size() < headerLength_ ||
        bytes.compare(8, headerLength_ - 8, bytes_, 8, headerLength_ - 8) != 0)
        return false;
    const size_t records = (bytes.size() - headerLength_) / recordLength_;
    if (records != recordCode_.size() || (bytes_.size() - headerLength_) / recordLength_ != records) return false;
    std::vector<std::pair<size_t, char>> marks;
    for (size_t r = 0; r < records; ++r) {
        const size_t at = headerLength_ + r * recordLength_;
        if (bytes.compare(at, recordLength_, bytes_, at, recordLength_) == 0) continue;
        // Only the mark of a live record whose code the cache holds may differ.
        if (flagOffset_ < 0 || recordCode_[r].empty() || bytes[at] == '*') return false;
        const size_t flag = at + static_cast<size_t>(flagOffset_);
        if (bytes.compare(at, static_cast<size_t>(flagOffset_), bytes_, at, static_cast<size_t>(flagOffset_)) != 0 ||
            bytes.compare(flag + 1, recordLength_ - static_cast<size_t>(flagOffset_) - 1, bytes_, flag + 1,
                          recordLength_ - static_cast<size_t>(flagOffset_) - 1) != 0)
            return false;
        marks.emplace_back(r, bytes[flag]);
    }
    for (const auto& [r, mark] : marks) {
        const auto it = codes_.find(recordCode_[r]);
        if (it != codes_.end()) it->second.flag = mark;
    }
    bytes_ = bytes;
    return true;
}

void PayCodeCache::load(const std::string& host, std::string bytes) {
    codes_.clear();
    recordCode_.clear();
    bytes_.clear();
    loaded_ = false;
    if (host.empty()) throw xb::Error("A jogcím tábla nem található: " + path_, "PAYCODE");
    // Beside the work areas, so that a lookup in the middle of a run leaves the selected table
    // alone; one plain try, as the cache is asked again at the next code.
    OpenTable t = openTable("jogcim", {.direct = true, .hostPath = host, .outsideWorkAreas = true, .readOnly = true});
    if (!t) throw xb::TableBusy("A tábla foglalt: más munkaállomás vagy munkaterület használja", "USE", host);
    ++loads_;
    const uint32_t n = t->recCount();
    recordCode_.assign(n, std::string());
    for (uint32_t r = 1; r <= n; ++r) {
        t->goTo(r);
        if (t->eof()) break;
        if (t->deleted()) continue;
        PayCode c = payCodeOf(*t);
        // Codes are unique; should a table hold one twice, the first record wins, as a seek
        // in the code's index finds it.
        const std::string key = c.jogcim;
        if (codes_.emplace(key, std::move(c)).second) recordCode_[r - 1] = key;
    }
    // Where the records and their marks lie, for the next comparison of the bytes.
    flagOffset_ = -1;
    int offset = 1;
    for (const xb::FieldDef& f : t->fields()) {
        if (xb::upper(f.name) == "FLAG" && f.width >= 1) flagOffset_ = offset;
        offset += f.width;
    }
    t.close();
    headerLength_ = bytes.size() >= 12 ? static_cast<size_t>(static_cast<unsigned char>(bytes[8]) |
                                                             static_cast<unsigned char>(bytes[9]) << 8)
                                       : 0;
    recordLength_ = bytes.size() >= 12 ? static_cast<size_t>(static_cast<unsigned char>(bytes[10]) |
                                                             static_cast<unsigned char>(bytes[11]) << 8)
                                       : 0;
    if (recordLength_ != static_cast<size_t>(offset) || headerLength_ > bytes.size()) headerLength_ = recordLength_ = 0;
    bytes_ = std::move(bytes);
}

const PayCode& payCode(std::string_view code) {
    static std::unique_ptr<PayCodeCache> cache;
    const std::string dir = xb::alltrim(shared::path.orEmpty());
    if (dir.empty()) throw xb::Error("A cég könyvtára (path) nincs beállítva", "PAYCODE");
    const std::string host = xb::os::mapPath(dir + "\\jogcim.dbf");
    if (!cache || cache->path() != host) cache = std::make_unique<PayCodeCache>(host);
    return cache->find(code);
}

}  // namespace quorvel
