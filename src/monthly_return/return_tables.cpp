// The monthly return's tables: their description, cells by name and the copies' re-creation.
#include "src/monthly_return/return_tables.h"

#include <algorithm>
#include <cctype>

#include "platform/os/path.h"
#include "platform/value/error.h"
#include "src/ui/open_table.h"

namespace quorvel {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const std::vector<ReturnTableInfo>& returnTables() {
    static const std::vector<ReturnTableInfo> tables = {
        {"hav", "adoszam + honap+ jelleg", true},
        {"hav00", "", false},
        {"hav01", "", false},
        {"hav0103", "", false},
        {"hav02", "", false},
        {"hav04", "adoszam + honap + jelleg", true},
        {"hav05", "adoszam + honap + jelleg", true},
        {"hav06", "adoszam + honap + jelleg", true},
        {"hav07", "adoszam + honap + jelleg", true},
        {"hav08", "adoszam +honap+ jelleg+dtoc(tol)+str(lap,2)", true},
        {"hav09", "adoszam + honap+ jelleg+ dtoc(tol)", true},
        {"hav10", "adoszam + honap+ jelleg", true},
        {"hav11", "adoszam + honap+ jelleg", true},
        {"hav12", "adoszam + honap+ jelleg+ dtoc(tol)", true},
    };
    return tables;
}

const std::vector<std::string>& sheetTables() {
    static const std::vector<std::string> t = {"hav04", "hav05", "hav06", "hav07", "hav08",
                                               "hav09", "hav10", "hav11", "hav12"};
    return t;
}

std::string cellName(int row, std::string_view column) { return "s" + std::to_string(row) + lower(column); }

const std::vector<CellUse>& cellsInUse() {
    static const std::vector<CellUse> cells = [] {
        std::vector<CellUse> v;
        auto add = [&](const std::string& t, std::initializer_list<int> rows, std::string_view cols,
                       CellKind k = CellKind::Number) {
            for (int r : rows)
                for (char c : cols) v.push_back({t, cellName(r, std::string(1, c)), k});
        };
        auto range = [&](const std::string& t, int from, int to, std::string_view cols,
                         CellKind k = CellKind::Number) {
            for (int r = from; r <= to; ++r)
                for (char c : cols) v.push_back({t, cellName(r, std::string(1, c)), k});
        };
        auto named = [&](const std::string& t, std::initializer_list<const char*> names, CellKind k) {
            for (const char* n : names) v.push_back({t, n, k});
        };
        // 04
        add("hav04", {300, 303, 304}, "def");
        add("hav04", {301, 302, 305, 306}, "bcdef");
        add("hav04", {301, 302, 305, 306}, "a", CellKind::Text);
        add("hav04", {314, 315}, "abcdef");
        add("hav04", {307, 312, 313}, "bcd");
        range("hav04", 308, 311, "bcdef");
        add("hav04", {316}, "d");
        named("hav04", {"gyed", "gyes", "passziv_tp"}, CellKind::Number);
        named("hav04", {"gyedtol", "gyedig", "gyestol", "gyesig"}, CellKind::Date);
        // 05
        range("hav05", 317, 324, "b");
        range("hav05", 330, 332, "b");
        add("hav05", {320, 321}, "a");
        add("hav05", {338}, "ab", CellKind::Text);
        // 06
        named("hav06", {"s343a", "s344a", "s345a", "s346a", "s346b"}, CellKind::Text);
        range("hav06", 350, 353, "abcdef", CellKind::Text);
        range("hav06", 350, 353, "gh", CellKind::Date);
        // 07
        range("hav07", 360, 362, "b");
        add("hav07", {363, 367, 368, 369}, "bcde");
        range("hav07", 364, 366, "bde");
        add("hav07", {385}, "ac");
        add("hav07", {386}, "cd");
        for (int r = 396; r <= 409; ++r)
            if (r != 402) add("hav07", {r}, "a");
        add("hav07", {402}, "a", CellKind::Text);
        // 08
        named("hav08", {"alkmin", "nembizt", "s520a", "s540b"}, CellKind::Text);
        range("hav08", 526, 538, "a", CellKind::Text);
        range("hav08", 526, 538, "bc", CellKind::Date);
        add("hav08", {520, 523, 524, 542, 543, 544}, "bc", CellKind::Date);
        named("hav08", {"s541b", "biztol", "bizig"}, CellKind::Date);
        add("hav08", {523, 524}, "a");
        // 09
        for (auto [f, t] : {std::pair{557, 579}, {598, 605}, {612, 612}, {615, 623}, {626, 634}, {640, 643}})
            range("hav09", f, t, "c");
        add("hav09", {557, 565, 569, 573, 577, 603, 615, 619, 629, 643}, "a");
        named("hav09", {"termalap", "bkjado", "szha_dolg", "szha_munk", "szha_mknk", "termadonk", "szakalap",
                        "szakkep"},
              CellKind::Number);
        named("hav09", {"alkmin"}, CellKind::Text);
        named("hav09", {"biztol", "bizig"}, CellKind::Date);
        // 10
        range("hav10", 650, 653, "ac");
        add("hav10", {654, 655}, "c");
        named("hav10", {"alkmin", "erthat", "tipus"}, CellKind::Text);
        named("hav10", {"biztol", "bizig"}, CellKind::Date);
        // 11
        range("hav11", 673, 678, "ac");
        range("hav11", 691, 696, "ac");
        add("hav11", {672, 690}, "ac", CellKind::Date);
        named("hav11", {"akjc", "alkmin"}, CellKind::Text);
        named("hav11", {"biztol", "bizig"}, CellKind::Date);
        // 12
        range("hav12", 700, 715, "abcg", CellKind::Text);
        range("hav12", 700, 715, "def");
        add("hav12", {716}, "ef");
        named("hav12", {"alkmin"}, CellKind::Text);
        return v;
    }();
    return cells;
}

bool returnTableMissing(const std::string& dir, std::string_view table) {
    return xb::os::findExisting(dir + "/" + std::string(table) + ".dbf").empty();
}

bool outdatedLayout(xb::Table& hav07, xb::Table& hav02) {
    return hav07.fieldPos("KORJAR") >= 0 || hav02.fieldPos("S110D") < 0;
}

void uj_fajlok(const std::string& yearDir, const std::string& companyDir, const std::vector<std::string>& only) {
    for (const auto& t : returnTables()) {
        if (!only.empty() && std::find(only.begin(), only.end(), t.name) == only.end()) continue;
        std::string tmpl = xb::os::findExisting(yearDir + "/" + t.name + ".dbf");
        if (tmpl.empty()) throw xb::Error("Alapvető adatbázis hiánya:   " + t.name, "uj_fajlok");
        OpenTable src = openTable(t.name, {.direct = true, .hostPath = tmpl, .outsideWorkAreas = true, .readOnly = true});
        if (!src) throw xb::Error("Alapvető adatbázis nem nyitható meg:   " + t.name, "uj_fajlok");
        src->copyStructure(xb::os::pathForWrite(companyDir + "/" + t.name + ".dbf"));
        src.close();
    }
}

}  // namespace quorvel
