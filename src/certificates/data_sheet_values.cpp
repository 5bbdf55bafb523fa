// The values of one employee's annual data sheet: the main part's texts, cells and formatted
// cells from his record, items and results, and the monthly family contribution allowance
// figures of the contributions part.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/certificates/data_sheet.h"
#include "src/ui/tax_number.h"
#include "src/ui/texts.h"

namespace quorvel::datasheet {

namespace {

using xb::Value;

// VAL of a month text: a blank and "00" give 0, " 3" and "03" give 3.
int monthOf(const RecordImage& r) { return static_cast<int>(xb::val(r.text("honap")).num()); }

// A cell's row as its name writes it: two digits below 100, three from 100.
std::string rowName(int row) { return row < 100 ? xb::ltrim(nulfel(row, 2)) : std::to_string(row); }
std::string cellName(int row, char col) { return "s" + rowName(row) + col; }

// The cells of the form, in the order the table of the sheet gives them.
struct CellSpec {
    int from, to;
    const char* cols;
};
constexpr CellSpec kCells[] = {{1, 70, "abcd"}, {1, 22, "ef"}, {67, 67, "e"}, {165, 176, "bcde"}, {608, 612, "ab"}};
// The formatted cells and their widths.
struct TextSpec {
    int from, to;
    const char* cols;
    int width;
};
constexpr TextSpec kTexts[] = {
    {1, 22, "abcdef", 8}, {40, 70, "abcd", 8}, {165, 176, "bcde", 9}, {67, 67, "e", 8}, {608, 612, "ab", 9}};

const char* const kMainTexts[] = {"wnev",    "wszsz",  "wvaros", "wutca",     "wirsz",    "wnyt",  "wadosz",
                                  "wkilepe", "wtorzs", "wszulido", "wszulhely", "wceg1",  "wceg2", "wceg3",
                                  "wmnyp",   "wmnypki", "kormunk", "wsor610k",  "wsor610v"};

using MainTexts = std::array<std::string, std::size(kMainTexts)>;

// The numeric cells of one employee; a name the form lacks is no cell.
class Cells {
public:
    Cells() {
        for (const CellSpec& s : kCells)
            for (int r = s.from; r <= s.to; ++r)
                for (const char* c = s.cols; *c; ++c) {
                    const std::string name = cellName(r, *c);
                    if (values_.emplace(name, 0.0).second) order_.push_back(name);
                }
    }
    bool has(int row, char col) const { return values_.count(cellName(row, col)) != 0; }
    double& operator()(int row, char col) {
        const auto it = values_.find(cellName(row, col));
        if (it == values_.end()) throw xb::Error("Nem létező adatlap cella: " + cellName(row, col));
        return it->second;
    }
    const std::vector<std::string>& order() const { return order_; }
    double get(const std::string& name) const { return values_.at(name); }

private:
    std::unordered_map<std::string, double> values_;
    std::vector<std::string> order_;
};

// Whether the item's month lies in the four-children period, months alone compared.
bool vanam4k(const RecordImage& item, const RecordImage& dolgozo) {
    const xb::Date from = dolgozo.date("am4gyertol"), to = dolgozo.date("am4gyerig");
    const int m = monthOf(item);
    if (from.empty() || from.month() > m) return false;
    return to.empty() || to.month() >= m;
}

bool isSixty(const RecordImage& dolgozo) { return dolgozo.trimmed("amin_ny") == "60"; }

// The main part's values in their order: the texts, the cells, the blank column a of the
// exemption rows, the contributions form's cells, the formatted cells and the carried cells.
ValueTable mainPartTable(const MainTexts& values, const Cells& s, const CarryOver& carry) {
    ValueTable out;
    for (size_t i = 0; i < std::size(values); ++i) out.emplace_back(kMainTexts[i], Value(values[i]));
    for (const std::string& name : s.order()) out.emplace_back(name, Value(s.get(name)));
    for (int r = 165; r <= 176; ++r) out.emplace_back(cellName(r, 'a'), Value(std::string(8, ' ')));
    for (int r = 1; r <= 21; ++r)
        for (char col : {'a', 'b', 'c', 'd', 'e'}) out.emplace_back("cs" + rowName(r) + col, Value(0.0));
    for (const TextSpec& t : kTexts)
        for (int r = t.from; r <= t.to; ++r)
            for (const char* col = t.cols; *col; ++col)
                out.emplace_back("wsor" + rowName(r) + *col, Value(xb::str(s.get(cellName(r, *col)), t.width, 0)));
    const std::pair<const char*, double> carried[] = {{"s286b", carry.s286b}, {"s287b", carry.s287b},
                                                      {"s289a", carry.s289a}, {"s289b", carry.s289b}};
    for (const auto& [name, v] : carried) out.emplace_back(name, Value(v));
    return out;
}

// The contributions part's columns: element m - 1 holds month m, element 12 the year; and the
// brought-in figures of the last month.
using Column = std::array<double, 14>;
struct MonthlyColumns {
    Column a{}, b{}, c{}, d{};
    double jalap = 0, jarul = 0, erv = 0, levont = 0;
};

// The contributions part's values in their order.
ValueTable contributionsTable(const std::string& wszsz, const std::string& wadosz, const MonthlyColumns& k,
                              const CarryOver& carry) {
    ValueTable out;
    out.emplace_back("wszsz", Value(wszsz));
    out.emplace_back("wadosz", Value(wadosz));
    for (size_t m = 0; m < 13; ++m) {
        const std::string mm = nulfel(static_cast<double>(m + 1), 2);
        const std::pair<char, double> cols[] = {{'a', k.a[m]}, {'b', k.b[m]}, {'c', k.c[m]}, {'d', k.d[m]}};
        for (const auto& [col, v] : cols) out.emplace_back("wcsjk" + mm + col, Value(xb::str(v, 9, 0)));
    }
    out.emplace_back("wsor286b", Value(xb::str(carry.s22d, 9, 0)));
    out.emplace_back("wsor287b", Value(xb::str(carry.s165c + carry.s167c + carry.s173c, 9, 0)));
    out.emplace_back("wsor289a", Value(xb::str(carry.s289a, 9, 0)));
    out.emplace_back("wsor289b", Value(xb::str(carry.s289b, 9, 0)));
    out.emplace_back("wjalap", Value(k.jalap));
    out.emplace_back("wjarul", Value(k.jarul));
    out.emplace_back("werv", Value(k.erv));
    out.emplace_back("wlevont", Value(k.levont));
    return out;
}

}  // namespace

ValueTable mainPartValues(const Employee& e, const Company& c, const CodeLookup& code, CarryOver& carry,
                          LeftOutCodes& leftOut) {
    const RecordImage& d = e.dolgozo;
    const bool sixty = isSixty(d);
    // 1. Texts.
    std::string wkilepe = xb::dtoc(d.date("kilepes"));
    // 2. An item of a code from "600" up, of any month or payment date.
    const bool broughtInItems = std::any_of(e.items.begin(), e.items.end(),
                                            [](const RecordImage& i) { return i.text("jogcim") >= "600"; });
    // 3. Cells.
    Cells s;
    carry = CarryOver{};
    // 4. The under-25 exemption of the year.
    double eves_ak_25 = 0;
    for (const RecordImage& r : e.results) eves_ak_25 += r.num("ak_25");
    // 5. Items.
    for (const RecordImage& item : e.items) {
        if (sixty && item.date("kida") != e.wkida) continue;
        const std::string jc = item.text("jogcim");
        if (sixty && xb::rtrim(jc) == "10B") wkilepe = xb::dtoc(item.date("ig"));
        const PayCode& pc = code(jc);
        const int R = pc.found ? static_cast<int>(pc.adatlap1) : 0;
        const int C = pc.found ? static_cast<int>(pc.adatlap2) : 0;
        const int m = monthOf(item);
        if (m < 0 || m > 12) continue;
        const double osszeg = item.num("osszeg");
        const auto share = [&](int row) {
            if (eves_ak_25 > 0 && pc.AK_25 == 'I') {
                double tetel_ak = std::min(osszeg, eves_ak_25);
                tetel_ak = std::min(433700.0, tetel_ak);
                eves_ak_25 -= tetel_ak;
                s(row, 'f') += tetel_ak;
            }
        };
        if ((R == 1 || R == 4 || R == 5) && C != 5) {
            s(R, 'd') += osszeg;
            if (vanam4k(item, d)) s(R, 'e') += osszeg;
            share(R);
        } else if (R > 0) {
            const char col = C >= 1 && C <= 5 ? "abcde"[C - 1] : 'c';
            if (!s.has(R, col)) {
                // No such cell on the form: the item counts nowhere, and the run names its code.
                leftOut.noCell.insert(xb::rtrim(jc));
                continue;
            }
            s(R, col) += osszeg;
            if (col == 'd' && (R == 2 || R == 3 || R == 6 || (R >= 9 && R <= 12))) {
                if (vanam4k(item, d)) s(R, 'e') += osszeg;
                share(R);
            }
            eves_ak_25 = 0;
        } else if (pc.szja == 'I' && osszeg != 0) {
            leftOut.taxedWithoutRow.insert(xb::rtrim(jc));
        }
    }
    s(7, 'f') = s(9, 'f') + s(10, 'f') + s(11, 'f') + s(12, 'f');
    // 6. Results.
    for (const RecordImage& r : e.results) {
        if (sixty && r.date("kida") != e.wkida) continue;
        s(1, 'd') -= r.num("szak");
        s(55, 'b') += r.num("szak");
        s(65, 'b') += r.num("szja") + r.num("linado");
        const std::string nev = r.text("nev");
        if (!nev.empty() && nev[0] != ' ') {
            s(611, 'b') += r.num("ehazkedv");
            s(612, 'b') += r.num("csak");
        }
        s(610, 'b') += r.num("fogykedv");
        carry.s289a += r.num("szha_d_alp");
        carry.s289b += r.num("szha_dolg");
    }
    // 7. Totals of columns e and f, row 22 left out.
    for (int r = 1; r <= 21; ++r) {
        s(608, 'b') += s(r, 'e');
        s(609, 'b') += s(r, 'f');
    }
    // 8. From the employee record.
    s(2, 'a') = s(6, 'a') = s(7, 'a') = d.num("ktghanyad");
    s(3, 'a') = xb::val(d.text("ktg_kulf")).num();
    const auto yymmdd = [&](const char* f) { return " " + xb::substr(xb::dtoc(d.date(f)), 3, 8); };
    const std::string amin = d.text("amin");
    if (amin.size() == 1 && std::string_view("125678").find(amin[0]) != std::string_view::npos) s(21, 'a') = 1;
    // 9. Family allowance and first-marriage allowance.
    const double csalkedv = d.num("csalkedv"), gyermek = d.num("gyermek"), ehaz = d.num("ehazkedv");
    if (csalkedv == 0 || gyermek == 0)
        s(611, 'a') = 0;
    else {
        const double q = csalkedv / gyermek;
        s(611, 'a') = q == 66670 || q == 133330 || q == 220000 ? 1 : 2;
    }
    s(612, 'a') = ehaz == 0 ? 0 : ehaz == 33335 ? 1 : 2;
    // 10. Column b of these rows is c + d.
    for (int r : {2, 3, 6, 8, 9, 10, 11, 12}) s(r, 'b') = s(r, 'c') + s(r, 'd');
    // 11. Row 07.
    for (int r = 8; r <= 12; ++r) {
        s(7, 'c') += s(r, 'c');
        s(7, 'd') += s(r, 'd');
    }
    s(7, 'b') = s(7, 'c') + s(7, 'd');
    if (std::fabs(s(7, 'c') - s(7, 'b') * 10 / 100) < 10) s(7, 'a') = 1;
    // 12.
    s(20, 'b') = s(20, 'c') + s(20, 'd');
    s(21, 'b') = s(21, 'c') + s(21, 'd');
    // 13. and 14. The exemption rows, unrounded.
    for (int r : {165, 167, 168, 173, 175}) {
        s(r, 'd') = s(r, 'b') * 0.15;
        s(r, 'e') = s(r, 'b') * 0.15;
        s(r, 'c') = s(r, 'b');
    }
    for (char col : {'b', 'c', 'd', 'e'}) {
        double sum = 0;
        for (int r : {165, 167, 168, 173, 175}) sum += s(r, col);
        s(176, col) = sum;
    }
    // 15. to 17.
    s(67, 'e') = s(176, 'e');
    s(56, 'a') = s(56, 'b') * 0.15;
    s(22, 'd') = s(1, 'd') + s(2, 'd') + s(3, 'd') + s(4, 'd') + s(5, 'd') + s(6, 'd') + s(7, 'd') + s(14, 'd') +
                 s(16, 'd') + s(17, 'd');
    carry.s22d = s(22, 'd');
    carry.s286b = carry.s22d;
    carry.s165c = s(165, 'c');
    carry.s167c = s(167, 'c');
    carry.s173c = s(173, 'c');
    s(65, 'b') = std::max(0.0, s(65, 'b') - s(67, 'e') - s(56, 'a'));

    // The texts.
    const std::string wtorzs = d.text("torzsszam");
    const MainTexts values{
        xb::padr(xb::alltrim(d.text("titulus") + d.text("nev")), 40),
        xb::padr(d.text("adoszam"), 40),
        xb::rtrim(d.text("lakhely")),
        xb::rtrim(d.text("utca")) + " " + xb::rtrim(d.text("kozterjel")) + " " + xb::rtrim(d.text("hazszam")),
        d.text("irsz"),
        " ",
        taxNumberText(c.taxNumber),
        wkilepe,
        wtorzs,
        xb::padr(xb::dtoc(d.date("szul_dat")), 40),
        d.text("szulhely"),
        apcsere(c.ceg1),
        c.cirsz + xb::rtrim(c.ccim),
        c.cutca,
        nulfel(xb::val(d.text("mnyp")).num(), 4),
        xb::dtoc(d.date("mnyp_ki")),
        broughtInItems ? "Igen" : "Nem",
        yymmdd("rokk_kezd"),
        yymmdd("rokk_veg"),
    };
    return mainPartTable(values, s, carry);
}

ValueTable contributionsValues(const Employee& e, const Company& c, const CarryOver& carry) {
    MonthlyColumns k;
    // Results of months 1 to 12, every payment date.
    for (const RecordImage& r : e.results) {
        const int month = monthOf(r);
        if (month < 1 || month > 12) continue;
        const auto m = static_cast<size_t>(month - 1);
        if (r.num("tb_mv_a") > 0) {
            k.a[m] += r.num("tb_mv_a");
            k.b[m] += r.num("szamtb_mv");
            k.d[m] += r.num("tb_mv");
        } else {
            k.a[m] += r.num("ebjalap");
            k.b[m] += r.num("szamebjt") + r.num("szamebjp") + r.num("szamnyj");
            k.d[m] += r.num("ebj") + r.num("ebj2") + r.num("nyj") + r.num("mnypn");
        }
    }
    for (size_t m = 0; m < 12; ++m) k.c[m] = k.b[m] - k.d[m];
    // Brought in from earlier employers.
    for (size_t m = 0; m < 12; ++m) {
        k.jalap = k.jarul = k.erv = k.levont = 0;
        for (const RecordImage& h : e.broughtIn) {
            if (h.num("honap") != static_cast<double>(m + 1)) continue;
            k.jalap += h.num("jalap");
            k.jarul += h.num("jarul");
            k.erv += h.num("erv");
            k.levont += h.num("levont");
        }
        k.a[m] += k.jalap;
        k.b[m] += k.jarul;
        k.c[m] += k.erv;
        k.d[m] += k.levont;
    }
    for (Column* col : {&k.a, &k.b, &k.c, &k.d})
        for (size_t m = 0; m < 12; ++m) (*col)[12] += (*col)[m];
    return contributionsTable(xb::padr(e.dolgozo.text("adoszam"), 40), taxNumberText(c.taxNumber), k, carry);
}

const std::vector<std::string>& valueNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        std::set<std::string> seen;
        // The names are the same for every employee: they come from the tables of blank values.
        const CarryOver carry;
        for (const ValueTable& t : {mainPartTable(MainTexts{}, Cells(), carry), contributionsTable("", "", {}, carry)})
            for (const auto& [name, v] : t)
                if (seen.insert(name).second) all.push_back(name);
        for (const char* extra : {"s165c", "s167c", "s173c", "s22d"})
            if (seen.insert(extra).second) all.push_back(extra);
        return all;
    }();
    return names;
}

}  // namespace quorvel::datasheet
