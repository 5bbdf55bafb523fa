// The pay-code record read from `jogcim`, and the cache of a company's codes.
#include "src/paycodes/pay_code.h"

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

// Turns rows of `jogcim` into PayCode records and keeps one company's codes in memory. payCode()
// picks the cache by the company directory, and find() runs refresh(), which returns at once,
// patches marks through takeOverMarks() or reads the table whole through load(). load() sets the
// byte image, the code of each record and the two lengths together, and takeOverMarks() relies on
// their agreement. In the readers of single fields, a negative position or a value of another type
// gives an empty text, a blank flag or zero.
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

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3, -2.5 gives -3.
int wholeOf(xb::Table& t, int pos) { return static_cast<int>(std::lround(numberOf(t, pos))); }

}  // namespace

PayCode payCodeOf(xb::Table& t) {
    PayCode c;
    if (t.eof()) return c;
    auto pos = [&t](const char* name) { return t.fieldPos(name); };
    c.found = true;
    // The key is normalised here and again in checked(); both must use payCodeKey(), or stored
    // codes would not be found.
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

PayCodeCache::~PayCodeCache() = default;

const PayCode& PayCodeCache::find(std::string_view code) {
    refresh();
    return checked(code);
}

// Makes no check of its own. invalidate() only clears `loaded_`, so until the next check this
// still answers from the codes read before.
const PayCode& PayCodeCache::checked(std::string_view code) const {
    const auto it = codes_.find(payCodeKey(code));
    return it == codes_.end() ? blank_ : it->second;
}

std::string PayCodeCache::currentBytes(const std::string& host) {
    const uint64_t gen = xb::os::fileSystemGeneration();
    // The generation is compared first, so ids are compared only while the file system is the one
    // the file was opened through.
    if (file_ && (generation_ != gen || xb::os::fileSystem().id(host) != file_->id())) file_.reset();
    if (!file_) {
        file_ = xb::os::fileSystem().open(host, xb::os::OpenMode::ReadOnly);
        generation_ = gen;
        file_->mayHaveChanged();  // the stamp the bytes below are read against
    }
    std::string out(static_cast<size_t>(file_->size()), '\0');
    // A read may return fewer bytes than the size asked for; the text is cut to what arrived.
    out.resize(out.empty() ? 0 : file_->read(out.data(), out.size(), 0));
    return out;
}

void PayCodeCache::refresh() {
    // mayHaveChanged() comes last, so it is asked only when the other conditions hold. When a load
    // fails after it said yes, `loaded_` stays false and the next call cannot return here with no
    // codes.
    if (loaded_ && file_ && generation_ == xb::os::fileSystemGeneration() && !file_->mayHaveChanged()) {
        ++checks_;
        return;
    }
    if (host_.empty() || !loaded_) host_ = xb::os::findExisting(path_);
    if (host_.empty()) {
        file_.reset();
        // With an empty host, load() empties the cache and throws.
        load(host_, {});
        return;
    }
    // The bytes after the stamp: a change made while they are read differs from them at the
    // next check, and is read then.
    std::string bytes;
    try {
        bytes = currentBytes(host_);
    } catch (const xb::Error&) {
        // The codes are loaded here without a byte image. `file_` is empty and `loaded_` stays
        // false, so the next check starts from the path again.
        file_.reset();
        host_ = xb::os::findExisting(path_);
        load(host_, {});
        return;
    }
    if (!(loaded_ && takeOverMarks(bytes))) load(host_, std::move(bytes));
    loaded_ = true;
    ++checks_;
}

// Compares all records before it changes any code, so a false answer leaves the codes untouched
// for load() to replace.
bool PayCodeCache::takeOverMarks(const std::string& bytes) {
    if (bytes.size() < 32 || bytes_.size() < 32 || headerLength_ == 0 || recordLength_ == 0) return false;
    // The structure (everything of the header but the date of the last change and the count).
    if (bytes[0] != bytes_[0] || bytes.size() < headerLength_ ||
        bytes.compare(8, headerLength_ - 8, bytes_, 8, headerLength_ - 8) != 0)
        return false;
    // The division drops a trailing end mark: 601 bytes after the header with records of 200 give
    // 3.
    const size_t records = (bytes.size() - headerLength_) / recordLength_;
    if (records != recordCode_.size() || (bytes_.size() - headerLength_) / recordLength_ != records) return false;
    std::vector<std::pair<size_t, char>> marks;
    for (size_t r = 0; r < records; ++r) {
        const size_t at = headerLength_ + r * recordLength_;
        if (bytes.compare(at, recordLength_, bytes_, at, recordLength_) == 0) continue;
        // Only the mark of a live record whose code the cache holds may differ.
        if (flagOffset_ < 0 || recordCode_[r].empty() || bytes[at] == '*') return false;
        const size_t flag = at + static_cast<size_t>(flagOffset_);
        // The bytes before and after the mark must be equal: with a record of 200 and the mark at
        // 150, bytes 0-149 and 151-199.
        if (bytes.compare(at, static_cast<size_t>(flagOffset_), bytes_, at, static_cast<size_t>(flagOffset_)) != 0 ||
            bytes.compare(flag + 1, recordLength_ - static_cast<size_t>(flagOffset_) - 1, bytes_, flag + 1,
                          recordLength_ - static_cast<size_t>(flagOffset_) - 1) != 0)
            return false;
        marks.emplace_back(r, bytes[flag]);
    }
    for (const auto& [r, mark] : marks) {
        const auto it = codes_.find(recordCode_[r]);
        // The record is patched in place, so references handed out earlier stay valid and show the
        // new mark.
        if (it != codes_.end()) it->second.flag = mark;
    }
    bytes_ = bytes;
    return true;
}

void PayCodeCache::load(const std::string& host, std::string bytes) {
    // Emptied before anything can throw, so a missing or busy table leaves no old codes to compute
    // with.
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
        // A deleted or repeated record keeps an empty entry in `recordCode_`. A later change in it
        // then forces a full read instead of marking the wrong record.
        if (codes_.emplace(key, std::move(c)).second) recordCode_[r - 1] = key;
    }
    // Where the records and their marks lie, for the next comparison of the bytes.
    flagOffset_ = -1;
    // Byte 0 of a record is its deletion mark. Fields of 3 and 30 bytes before FLAG put the mark
    // at 1 + 3 + 30 = 34; after the loop `offset` is the whole record length.
    int offset = 1;
    for (const xb::FieldDef& f : t->fields()) {
        if (xb::upper(f.name) == "FLAG" && f.width >= 1) flagOffset_ = offset;
        offset += f.width;
    }
    t.close();
    // Low byte first: 0xC1 and 0x02 give 0x02C1, or 705. The unsigned casts keep bytes above 127
    // from turning negative.
    headerLength_ = bytes.size() >= 12 ? static_cast<size_t>(static_cast<unsigned char>(bytes[8]) |
                                                             static_cast<unsigned char>(bytes[9]) << 8)
                                       : 0;
    recordLength_ = bytes.size() >= 12 ? static_cast<size_t>(static_cast<unsigned char>(bytes[10]) |
                                                             static_cast<unsigned char>(bytes[11]) << 8)
                                       : 0;
    // Zero lengths make takeOverMarks() refuse, so a layout that does not match the field list, or
    // an empty image, leads to a full read at the next change.
    if (recordLength_ != static_cast<size_t>(offset) || headerLength_ > bytes.size()) headerLength_ = recordLength_ = 0;
    bytes_ = std::move(bytes);
}

PayCodeCache& payCodeCache(const std::string& dbfPath) {
    static std::unique_ptr<PayCodeCache> cache;
    // Replacing the cache destroys the old one, and with it the records that references from its
    // find() point to.
    if (!cache || cache->path() != dbfPath) cache = std::make_unique<PayCodeCache>(dbfPath);
    return *cache;
}

const PayCode& payCode(std::string_view code) {
    const std::string dir = xb::alltrim(shared::path.orEmpty());
    if (dir.empty()) throw xb::Error("A cég könyvtára (path) nincs beállítva", "PAYCODE");
    return payCodeCache(xb::os::mapPath(dir + "\\jogcim.dbf")).find(code);
}

}  // namespace quorvel
