// Sheets 08 (legal relationships), 09 (contributions, with its annexes on the same form),
// 10 (EKHO), 11 (social contribution tax allowances) and 12 (simplified employment): their
// working values, page fields and placement tables.
#include "src/monthly_return/sheets/sheets_08_12.h"

#include <cstdlib>
#include <string>

namespace quorvel {

namespace placing {

FormSheet fiveColumns(const char* layout) {
    FormSheet s;
    s.layout = layout;
    s.top = 2;
    s.left = 2;
    s.bottom = 22;
    s.right = 77;
    s.heading = "a        b        c        d        e";
    s.headingCol = 30;
    s.captionWidth = 60;
    s.captionCol = 4;
    s.labelCol = 4;
    s.entries = 5;
    s.breakAt = {3, 6};
    return s;
}

FormPlacement only(int column, std::string command, std::optional<FormCell> c) {
    FormPlacement p{std::move(command), {}};
    p.cells[static_cast<size_t>(column)] = std::move(c);
    return p;
}

FormPlacement when(int column, std::function<bool(std::string_view, std::string_view)> test,
                   std::optional<FormCell> c) {
    FormPlacement p = only(column, "", std::move(c));
    p.test = std::move(test);
    return p;
}

bool namesCell(std::string_view, std::string_view name) { return !name.empty() && (name[0] == 's' || name[0] == 'S'); }

void addCells(std::vector<std::string>& to, int row, std::string_view columns) {
    for (char c : columns) to.push_back("s" + std::to_string(row) + c);
}

}  // namespace placing

namespace {

using namespace placing;

const auto any = std::nullopt;

bool at(std::string_view cmd, size_t from, std::string_view what) {
    return cmd.size() >= from - 1 + what.size() && cmd.compare(from - 1, what.size(), what) == 0;
}

// The row of a column-a name: characters 2 to 4 as a number ("s615a" 615, "alkmin" 0).
int nameRow(std::string_view name) {
    const std::string digits(name.substr(name.size() > 1 ? 1 : name.size(), 3));
    return std::atoi(digits.c_str());
}

SheetSpec pageSheet(int number, const char* title) {
    SheetSpec s;
    s.number = number;
    s.table = (number < 10 ? "hav0" : "hav") + std::to_string(number);
    s.title = title;
    s.mez = {"nev", "adoszam", "honap", "lap", "tol"};
    s.kep = {"@!", "@!", "99", "99", "9999/99/99"};
    s.fej = {"Név", "Adóazon", "Hónap", "Lap", "Tól"};
    s.newTitle = "Új tétel beszúrása";
    s.newPageCopies = {{"biztol", "tol"}, {"bizig", "ig"}};
    return s;
}

// Sheets 10 to 12: one page break test, on the third character.
FormSheet secondVariantForm(const char* layout) {
    FormSheet s = fiveColumns(layout);
    s.breakAt = {3};
    return s;
}

SheetSpec secondVariantSheet(int number, const char* title) {
    SheetSpec s = pageSheet(number, title);
    s.resetOnControlKeys = false;
    s.secondVariant = true;
    return s;
}

bool twentyTwo(std::string_view cmd, std::string_view) { return at(cmd, 2, "22"); }
bool b3(std::string_view cmd, std::string_view) { return at(cmd, 1, "B3") || at(cmd, 4, "B3"); }

}  // namespace

FormSheet makeForm08() {
    FormSheet s = fiveColumns("f_hab08");
    s.placement = {
        only(0, "ALHAT", cell(34, "!")),
        only(0, "IN", cell(34, "!")),
        only(0, "XX", cell(34, "!")),
        only(0, "OKA", cell(34, "9")),
        only(0, "HOA", cell(34, "99")),
        only(0, "DAT", cell(34)),
        only(0, "HOK", cell(34, "99")),
        only(0, "422", cell(34, "9999")),
        only(0, "522", cell(34, "99999")),
        only(0, "MEG", cell(34, std::string(40, '!'))),
        only(0, "", cell(30, kAlkmin)),
        only(1, "IN", cell(45)),
        only(1, "HOB", cell(45, "99")),
        only(1, "HOK", cell(45, "99")),
        when(1, twentyTwo, cell(45, "99")),
        only(1, "B4", cell(45, "9999")),
        when(1, b3, cell(45, "999")),
        only(1, "", cell(45, k8)),
        when(2, twentyTwo, cell(56, "99")),
        only(2, "HOK", cell(56, "99")),
        only(2, "DAT", cell(56)),
        only(2, "", cell(56, k8)),
        only(3, "", cell(57, k8)),
        only(4, "", cell(66, k8)),
    };
    return s;
}

FormSheet makeForm09() {
    FormSheet s = fiveColumns("f_hab09");
    const auto row = [](auto pred) {
        return [pred](std::string_view, std::string_view name) { return pred(nameRow(name)); };
    };
    s.placement = {
        only(0, "IN", cell(30)),
        only(0, "HOA", cell(30, "99")),
        when(0, row([](int r) { return r == 615; }), cell(30, "99999")),
        when(0, row([](int r) { return r == 557; }), cell(30, "999999")),
        when(0, [](std::string_view cmd, std::string_view name) { return at(cmd, 1, "OKA") || nameRow(name) > 557; },
             cell(37, "9")),
        only(0, "JKO", cell(30, "99")),
        only(0, "HOK", cell(30)),
        only(0, "422", cell(30, "9999")),
        only(0, "522", cell(30, "99999")),
        only(0, "557", cell(30, "99999")),
        only(0, "", cell(30, kAlkmin)),
        only(1, "IN", cell(45)),
        only(1, "HOB", cell(45, "99/99")),
        only(1, "HOK", cell(48)),
        when(1, twentyTwo, cell(45, "99/99")),
        only(1, "B3 ", cell(44, "999")),
        only(1, "", cell(39, k8)),
        when(2, twentyTwo, cell(56)),
        only(2, "HOK", cell(56)),
        only(2, "", cell(48, k8)),
        only(3, "", cell(57, k8)),
        only(4, "", cell(66, k8)),
    };
    return s;
}

SheetSpec makeSpec08() {
    SheetSpec s = pageSheet(8, "08 - Jogviszony adatai");
    for (int r = 520; r <= 538; ++r) addCells(s.values, r, "abc");
    for (const char* f : {"s539b", "s540b", "s541b", "s542b", "s542c", "s543b", "s543c", "s544b", "s544c"})
        s.values.push_back(f);
    s.pageFirst = {"nembizt", "alhat"};
    s.pageLast = {"alkmin", "biztol", "bizig"};
    s.form = &formSheet(8);
    return s;
}

SheetSpec makeSpec09() {
    SheetSpec s = pageSheet(9, "09 - Járulékok");
    const auto ac = [](int r) {
        for (int x : {557, 565, 569, 573, 577, 603, 615, 619, 629, 643})
            if (x == r) return true;
        return false;
    };
    const std::pair<int, int> ranges[] = {{557, 579}, {598, 605}, {612, 612}, {615, 623},
                                          {626, 634}, {640, 643}};
    for (auto [from, to] : ranges)
        for (int r = from; r <= to; ++r)
            addCells(s.values, r, ac(r) ? "ac" : "c");
    s.pageFirst = {"biztol", "bizig"};
    s.pageLast = {"alkmin"};
    s.form = &formSheet(9);
    return s;
}

FormSheet makeForm10() {
    FormSheet s = secondVariantForm("f_hab10");
    s.placement = {
        only(0, "IN", cell(30, "!")),
        only(0, "XX", cell(30, "!")),
        only(0, "OKA", cell(30, "9")),
        only(0, "HOA", cell(30, "99")),
        only(0, "HOK", cell(30, "99")),
        only(0, "422", cell(30, "9999")),
        only(0, "522", cell(30, "99999")),
        only(0, "AMI", cell(30, kAlkmin)),
        only(0, "DAT", cell(30)),
        only(0, "", cell(30, "@R 99999999")),
        only(1, "IN", cell(45)),
        only(1, "HOB", cell(45, "99")),
        only(1, "HOK", cell(45, "99")),
        when(1, twentyTwo, cell(45, "99")),
        when(1, b3, cell(45, "999")),
        only(1, "", cell(45, k8)),
        when(2, twentyTwo, cell(54, "99")),
        only(2, "HOK", cell(54, "99")),
        only(2, "DAT", cell(57)),
        only(2, "", cell(57, k8)),
        only(3, "", cell(57, k8)),
        only(4, "", cell(66, k8)),
    };
    return s;
}

FormSheet makeForm11() {
    FormSheet s = secondVariantForm("f_hab11");
    s.placement = {
        only(0, "IN", cell(35, "!")),
        only(0, "OKA", cell(35, "9")),
        only(0, "HOA", cell(35, "99")),
        only(0, "DAT", cell(30)),
        only(0, "NUM", cell(30, k8)),
        only(0, "AMI", cell(30, kAlkmin)),
        only(0, "", cell(30, k8)),
        only(1, "IN", cell(39)),
        only(1, "HOB", cell(39, "99")),
        when(1, b3, cell(45, "999")),
        only(1, "DAT", cell(46)),
        only(1, "", cell(39, "999")),
        // Over the line's label, as the sheet has it.
        only(2, "MEG", cell(20)),
        only(2, "DAT", cell(48)),
        only(2, "", cell(48, k8)),
        only(3, "", cell(57, k8)),
        only(4, "", cell(66, k8)),
    };
    return s;
}

// Sheet 12 places by column; in column a a cell name (S...) differs from alkmin.
FormSheet makeForm12() {
    FormSheet s = secondVariantForm("f_hab12");
    s.entries = 7;
    s.placement = {
        when(0, namesCell, cell(40, "99")),
        only(0, "", cell(35, kAlkmin)),
        only(1, "", cell(44, "9999")),
        only(2, "", cell(50, "9999")),
        only(3, "", cell(56, "99")),
        only(4, "", cell(60, "99999")),
        only(5, "", cell(67, "99999")),
        only(6, "", FormCell{73, "!", {"I", "N", ""}}),
    };
    return s;
}

SheetSpec makeSpec10() {
    SheetSpec s = secondVariantSheet(10, "10 - Ekho");
    for (int r = 650; r <= 655; ++r) addCells(s.values, r, r <= 653 ? "ac" : "c");
    s.pageLast = {"alkmin", "biztol", "bizig", "erthat", "tipus", "sportolo"};
    s.shared = {"tipus"};
    s.form = &formSheet(10);
    return s;
}

SheetSpec makeSpec11() {
    SheetSpec s = secondVariantSheet(11, "11 - SZHA kedvezmények");
    for (int r = 672; r <= 678; ++r) addCells(s.values, r, "ac");
    for (int r = 690; r <= 696; ++r) addCells(s.values, r, "ac");
    s.pageFirst = {"biztol", "bizig", "akjc"};
    s.pageLast = {"alkmin"};
    s.form = &formSheet(11);
    return s;
}

SheetSpec makeSpec12() {
    SheetSpec s = secondVariantSheet(12, "12 - Egyszerűsitett foglalk. ");
    s.newPageCopies.clear();
    for (int r = 700; r <= 715; ++r) addCells(s.values, r, "abcdef");
    s.values.push_back("s716e");
    s.values.push_back("s716f");
    for (int r = 700; r <= 715; ++r) addCells(s.values, r, "g");
    s.pageFirst = {"biztol", "bizig"};
    s.pageLast = {"alkmin"};
    s.form = &formSheet(12);
    return s;
}

}  // namespace quorvel
