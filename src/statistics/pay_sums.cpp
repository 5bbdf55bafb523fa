// The October survey's pay-code lists and ber_su, which fills one employee's sheet values
// from his pay items.
#include "src/statistics/pay_sums.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"
#include "platform/value/value.h"
#include "src/payroll/payroll.h"
#include "src/statistics/statistics.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace survey {

namespace {

constexpr const char* kPlaces = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A code as the slots and the items compare it: three characters, blanks filling.
std::string code3(std::string s) {
    s.resize(3, ' ');
    return s;
}

bool listed(const std::vector<std::string>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

const std::vector<CodeList>& payCodeLists() {
    static const std::vector<CodeList> lists{
        {14, "Fizetett óra:",
         {"100", "101", "102", "104", "105", "106", "107", "108", "10A", "10C", "10D", "10E", "110", "000", "000", "000"}},
        {15, "Túlóra      :", {"110", "000", "000", "000"}},
        {16, "Bruttó      :",
         {"100", "101", "102", "103", "104", "105", "107", "109", "10A", "10F", "10P", "10S",
          "110", "111", "112", "115", "116", "11A", "11B", "11C", "11D", "11E", "11G", "120",
          "12A", "12B", "141", "142", "264", "265", "221", "21A", "000", "000", "000"}},
        {17, "Műsz.potl.  :", {"115", "116", "000", "000", "000"}},
        {18, "Túlóra bére :", {"110", "111", "112", "000", "000", "000"}},
        {19, "Egyéb pótlék:",
         {"10P", "10S", "115", "116", "12A", "12B", "264", "265", "241", "242", "000", "000", "000"}},
        {20, "Jutalék     :", {"11G", "000", "000", "000"}},
        {21, "Rendsz.jut. :", {"11G", "000", "000"}},
        {22, "Egyéb       :",
         {"114", "122", "128", "129", "139", "140", "143", "144", "159", "164", "16B", "180", "181", "000", "000", "000"}},
        {23, "NR. jut.    :", {"120", "121", "212", "213", "000", "000", "000"}},
    };
    return lists;
}

std::string slotName(int item, int place) { return "jc" + std::to_string(item) + kPlaces[place - 1]; }

ListCodes listCodesFromVariables() {
    ListCodes codes;
    for (const CodeList& l : payCodeLists())
        for (size_t p = 1; p <= l.defaults.size(); ++p)
            codes[static_cast<size_t>(l.item - 14)].push_back(code3(varText(slotName(l.item, static_cast<int>(p)))));
    return codes;
}

OctoberSums octoberSums(const std::vector<PayItem>& items, const ListCodes& lists) {
    OctoberSums s;
    auto in = [&lists](int item, const PayItem& p) { return listed(lists[static_cast<size_t>(item - 14)], code3(p.jogcim)); };
    for (const PayItem& p : items) {
        const bool october = p.month == 10;
        if (october) {
            if (in(14, p)) s.wv14 += p.ora;
            if (in(15, p)) s.wv15 += p.ora;
            if (in(16, p)) s.wv16 += p.osszeg;
            if (in(17, p)) s.wv17 += p.osszeg;
            if (in(18, p)) s.wv18 += p.osszeg;
            if (in(19, p)) s.wv19 += p.osszeg;
            if (in(20, p)) s.wv20 += p.osszeg;
        }
        if (in(22, p)) s.wv22 += p.osszeg;
        if (in(23, p)) s.wv23 += p.osszeg;
    }
    return s;
}

// The screen of the lists: each list's label at column 2 of its row, its slots from column 16,
// four columns apart, sixteen to a row; the slots as entries when `list` is given, else
// shown.
void layOutPayCodeLists(xb::Private* declare, xb::GetList* list) {
    xb::Screen& s = scr();
    s.clear(4, 1, 23, 79);
    s.box(4, 1, 23, 79, frames::SIMA.str());
    s.say(4, 2, " Jogcímek ", colours::CIAN.str());
    int row = 5;
    for (const CodeList& l : payCodeLists()) {
        s.say(row, 2, l.label);
        for (size_t p = 1; p <= l.defaults.size(); ++p) {
            const std::string name = slotName(l.item, static_cast<int>(p));
            // Each list gets its defaults just before its row is laid out.
            if (declare) declare->declare(name, xb::Value(l.defaults[p - 1]));
            const int r = row + static_cast<int>((p - 1) / 16);
            const int c = 16 + 4 * static_cast<int>((p - 1) % 16);
            if (list)
                list->add(r, c, name, "999");
            else
                s.say(r, c, varText(name));
        }
        row += static_cast<int>((l.defaults.size() + 15) / 16);
    }
}

}  // namespace survey

void payCodeListsForm(xb::Private& vars) {
    xb::GetList list;
    survey::layOutPayCodeLists(&vars, &list);
    // Esc keeps what was left; the run goes on either way.
    xb::read(list);
}

void showPayCodeLists() { survey::layOutPayCodeLists(nullptr, nullptr); }

bool ber_su(OpenTable& dolgozo, OpenTable& ber, OpenTable& jar) {
    using xb::Value;
    // The reset, in the order and to the values the sheet starts from.
    const std::pair<const char*, size_t> texts[] = {
        {"wv01", 1},    {"wv02_ev", 4}, {"wv02_ho", 2}, {"wv03", 2},    {"wv04", 4},
        {"wv05", 1},    {"wv06", 1},    {"wv07_ho", 2}, {"wv07_nap", 2}, {"wv08_ho", 2},
        {"wv08_nap", 2}, {"wv09_ev", 2}, {"wv09_ho", 2}, {"wv10", 2},    {"wv11", 2}};
    for (const auto& [name, width] : texts) xb::setVar(name, Value(std::string(width, ' ')));
    for (int i = 12; i <= 23; ++i) xb::setVar("wv" + std::to_string(i), Value(0.0));
    xb::setVar("wv24", Value(std::string(4, ' ')));

    // Only the employee's items, by a seek in the ber index; read under the store's locks,
    // which go again before the caller shows anything.
    const std::string torzsszam = dolgozo.text("torzsszam");
    std::vector<survey::PayItem> items;
    {
        const StoreLocks locks(ber, jar);
        if (!locks.ok()) return false;
        xb::Table& b = *ber;
        const int fTorzs = b.fieldPos("torzsszam"), fJogcim = b.fieldPos("jogcim"), fHonap = b.fieldPos("honap"),
                  fOra = b.fieldPos("ora"), fOsszeg = b.fieldPos("osszeg");
        ber.order("ber");
        for (b.seek(Value(torzsszam)); !b.eof() && b.get(fTorzs).str() == torzsszam; b.skip())
            items.push_back({b.get(fJogcim).str(), static_cast<int>(xb::valNumber(b.get(fHonap).str())),
                             b.get(fOra).num(), b.get(fOsszeg).num()});
    }
    const survey::OctoberSums s = survey::octoberSums(items, survey::listCodesFromVariables());
    const std::pair<const char*, double> sums[] = {{"wv14", s.wv14}, {"wv15", s.wv15}, {"wv16", s.wv16},
                                                   {"wv23", s.wv23}, {"wv17", s.wv17}, {"wv18", s.wv18},
                                                   {"wv19", s.wv19}, {"wv20", s.wv20}, {"wv22", s.wv22}};
    for (const auto& [name, value] : sums) xb::setVar(name, Value(value));
    // As the passes leave it: ber selected, past its last record.
    ber.select();
    (*ber).goBottom();
    (*ber).skip();
    return true;
}

}  // namespace quorvel
