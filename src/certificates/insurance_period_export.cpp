// The insurance-period certificate export cnyflop: the company's certificate rows of the target
// year written as the NYENYI text file, one block of coded lines per person (floprek), under a
// temporary name and renamed into place only when whole.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/certificates/certificates.h"
#include "src/certificates/insurance_period.h"
#include "src/ui/export_file.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

using xb::Value;
namespace ip = insurance_period;

constexpr const char* kRoutine = "CNYFLOP";
const char* const kNotMade = "A NYENYI fájl nem készült el!;";
const char* const kFileName = "nye08.txt";

// The codes of a relationship under which its rows are written otherwise: "000" as the days
// of its insured periods, no working-time line, no job line.
constexpr std::array<const char*, 8> kNoDays{"21", "26", "30", "35", "36", "38", "43", "46"};
constexpr std::array<const char*, 14> kNoWorkingTime{"21", "24", "26", "30", "35", "36", "38",
                                                     "41", "43", "46", "47", "65", "75", "76"};
constexpr std::array<const char*, 12> kNoJob{"21", "24", "26", "36", "38", "41",
                                             "43", "46", "47", "65", "75", "76"};

// A number in n positions as STR writes it: right-aligned, no decimals, asterisks when it
// does not fit.
std::string num(double v, int n) { return xb::str(v, n, 0); }

// walkmin: the insurance code of each relationship number 1 to 99, as the person's type-7
// rows give it. A slot holds a code when it begins with it; an empty slot holds none.
class RelationshipCodes {
public:
    void set(int nyejogvi, const std::string& alk_min) {
        if (nyejogvi <= 99) slots_[static_cast<size_t>(nyejogvi - 1)] = alk_min;
    }
    // A number above 99 has no slot and reads as an empty one.
    template <size_t N>
    bool in(int nyejogvi, const std::array<const char*, N>& codes) const {
        if (nyejogvi > 99) return false;
        const std::string& slot = slots_[static_cast<size_t>(nyejogvi - 1)];
        for (const char* c : codes)
            if (slot.compare(0, std::char_traits<char>::length(c), c) == 0) return true;
        return false;
    }

private:
    std::array<std::string, 99> slots_{};
};

class NyenyiFile {
public:
    explicit NyenyiFile(ExportFile& out) : out_(out) {}
    // Each line after the first is preceded by CR LF; the last has none after it.
    void line(const std::string& text) { out_.say(row_++, 0, text); }

private:
    ExportFile& out_;
    int row_ = 0;
};

// The line of one row, or nothing for a type that has none (or a row its relationship's code
// leaves out).
std::optional<std::string> rowLine(OpenTable& t, int type, int nyejogvi, const RelationshipCodes& codes) {
    auto jv = [&] { return num(t.num("jogviszony"), 5); };
    auto f = [&](const char* name) { return t.text(name); };
    switch (type) {
        case ip::kPersonal:
            return "04" + f("taj") + f("titulus") + f("nev") + f("leanykori") + f("anyja_neve") + f("szul_hely") +
                   num(t.num("szul_ido"), 8) + f("neme") + f("allampolg") + "|";
        case ip::kPreviousName: return "06" + f("elozo_nev") + "|";
        case ip::kRelationship: return "07" + jv() + f("alk_min") + "|";
        case ip::kPensionFund: {
            const double tag_veg = t.num("tag_veg");
            return "08" + jv() + f("penztar") + num(t.num("tag_kezd"), 8) +
                   (tag_veg == 0 ? std::string(8, ' ') : num(tag_veg, 8)) + "|";
        }
        case ip::kInsuredPeriod:
            return "09" + jv() + f("biz_elso") + f("biz_utol") +
                   (codes.in(nyejogvi, kNoDays) ? std::string("000") : num(t.num("nap"), 3)) +
                   num(t.num("nyj_k_jov"), 8) + num(t.num("nyj_k_jut"), 8) + num(t.num("le_nyj"), 8) +
                   num(t.num("be_nyj"), 8) + f("kedvkod") + "|";
        case ip::kSuspension: return "10" + jv() + f("szun_elso") + f("szun_utol") + f("szun_jogc") + "|";
        case ip::kWorkingTime:
            if (codes.in(nyejogvi, kNoWorkingTime)) return std::nullopt;
            return "11" + jv() + f("m_ido_tip") + num(t.num("heti_ora"), 2) + f("m_i_tol") + f("m_i_ig") + "|";
        case ip::kJob:
            if (codes.in(nyejogvi, kNoJob)) return std::nullopt;
            // The bar stands in position 80 whatever the texts hold.
            return xb::padr("12" + jv() + f("m_k_tol") + f("m_k_ig") + f("feor") + f("munkakor"), 79) + "|";
        case ip::kSeverance: return "13" + jv() + num(t.num("m_hossz_bi"), 8) + "|";
        case ip::kRemark: return xb::padr("14" + jv() + f("megjegy"), 85) + "|";
        case ip::kMainActivity: return "15" + jv() + f("tev_kezd") + f("tev_veg") + f("teaor") + f("tevek") + "|";
        case ip::kHealthExtra: return "16" + jv() + num(t.num("ora"), 4) + "|";
        case ip::kAllowanceJob: return "17" + jv() + f("kkkezd") + f("kkveg") + f("kkmk") + "|";
        case ip::kRetirement: {
            const double tart4 = t.num("tart4");
            return "19" + num(t.num("tart3"), 8) + (tart4 > 0 ? num(tart4, 8) : std::string(8, ' ')) + "|";
        }
        default: return std::nullopt;
    }
}

int rowType(OpenTable& t) { return static_cast<int>(t.num("sorszam")); }

// floprek: the lines of the person whose TAJ is wtaj, from the row the table stands on, each
// block closed by its "90" line with the block's line count. It leaves the table on the first
// row of another TAJ, or at the end.
void floprek(OpenTable& t, const std::string& wtaj, NyenyiFile& file) {
    RelationshipCodes codes;
    // A block normally opens with its "04" line, which sets the count to 1; one that opens
    // with another row counts from that row.
    int rekszam = rowType(t) == ip::kPersonal ? 1 : 0;
    while (!t->eof() && t.text("taj") == wtaj) {
        const int type = rowType(t);
        const int nyejogvi = std::max(1, static_cast<int>(t.num("jogviszony")));
        if (const auto text = rowLine(t, type, nyejogvi, codes)) {
            file.line(*text);
            if (type == ip::kPersonal)
                rekszam = 1;
            else
                ++rekszam;
            if (type == ip::kRelationship) codes.set(nyejogvi, t.text("alk_min"));
        }
        const std::string rtaj = t.text("taj");
        t->skip(1);
        // A block ends before a type-4 row, at the end, and where the TAJ changes (a person
        // whose rows begin with another type follows).
        if (t->eof() || rowType(t) == ip::kPersonal || t.text("taj") != wtaj) {
            ++rekszam;
            file.line("90" + rtaj + num(rekszam, 5) + "|");
            rekszam = 0;
        }
    }
}

// The nameless rows deleted, in every year: a row whose name begins with ten blanks.
void deleteNameless(OpenTable& t) {
    xb::Table& tb = *t;
    for (tb.goTop(); !tb.eof(); tb.skip(1))
        if (xb::padr(t.text("nev"), 10).substr(0, 10) == std::string(10, ' ')) tb.deleteRecord();
    tb.goTop();
}

// The path window; the path typed, trailing blanks removed (Esc keeps the one offered: the
// file in the company's directory).
std::string askPath() {
    xb::Screen& s = scr();
    s.clear(5, 10, 22, 70);
    s.box(5, 10, 22, 70, frames::SIMA.str());
    s.say(5, 20, " NYENYI floppy ", colours::CIAN.str());
    xb::Private own;
    own.declare("utvonal", Value(xb::padr(offeredPath(xb::os::fileForWrite(kFileName)), 35)));
    s.say(7, 11, "Utvonal :");
    {
        xb::GetList list;
        list.add(7, 21, "utvonal");
        xb::read(list);
    }
    return xb::rtrim(xb::getVar("utvonal").str());
}

void refuse(const std::string& why) { Uzenet(kNotMade + why, colours::PIROS.str()); }
// The reason an error gives, with what it names (a path, a file).
std::string reason(const xb::Error& e) { return e.message() + (e.text().empty() ? "" : " " + e.text()); }

}  // namespace

void cnyflop() {
    xb::Routine frame(kRoutine);
    xb::tableSettings().deletedHidden = true;
    DefaultDirectory inCompany(shared::path.str());
    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    kparam->goTop();
    const std::string targyev = kparam.text("targyev");
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo"}, .reportBusy = ""});
    if (!dolgozo) return;
    OpenTable nye11 = ip::openCertificateRows(ip::kExport);
    if (!nye11) {
        FileFoglalt();
        return;
    }
    deleteNameless(nye11);

    const std::string utvonal = askPath();
    if (utvonal.empty()) {
        refuse("Nincs megadva a fájl útvonala.");
        return;
    }
    std::string host;
    try {
        host = xb::os::fileForWrite(utvonal);
    } catch (const xb::Error& e) {
        refuse(reason(e));
        return;
    }

    // Only the rows of the target year are seen from here on.
    nye11->setFilter([&nye11, &targyev] { return nye11.text("targyev").compare(0, targyev.size(), targyev) == 0; },
                     "targyev =  kparam->targyev");
    try {
        ExportFile out(host, {.codePage = CodePage::Cp852, .lineEnd = "\r\n"});
        NyenyiFile file(out);
        xb::Table& t = *nye11;
        nye11.select();
        t.goTop();
        file.line("01" + targyev + "|");
        auto width = [&t](const char* f) { return static_cast<size_t>(t.fields()[static_cast<size_t>(t.fieldPos(f))].width); };
        if (t.eof())
            file.line("02" + std::string(width("tb_torzs"), ' ') + std::string(width("adoszam"), ' ') +
                      std::string(width("adoazon"), ' ') + "|");
        else
            file.line("02" + nye11.text("tb_torzs") + nye11.text("adoszam") + nye11.text("adoazon") + "|");
        while (!t.eof()) {
            floprek(nye11, nye11.text("taj"), file);
            if (t.eof()) break;
            // The next person's block begins at the last of his consecutive type-4 rows; a
            // person whose rows begin with another type has his block from his first row.
            if (rowType(nye11) != ip::kPersonal) continue;
            const std::string taj = nye11.text("taj");
            while (!t.eof() && rowType(nye11) == ip::kPersonal && nye11.text("taj") == taj) t.skip(1);
            // Back onto the last type-4 row of the run (at the end too: a person of type-4
            // rows alone still gets his block).
            if (t.eof())
                t.goBottom();
            else
                t.skip(-1);
        }
        out.commit();
    } catch (const xb::Error& e) {
        refuse(reason(e));
        return;
    }
    Uzenet("A NYENYI fájl elkészült;" + shownPath(host), colours::CIAN.str());
}

}  // namespace quorvel
