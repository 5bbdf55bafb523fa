// The return sheets' forms: the placement tables of sheets 04 to 07, and the table of every
// sheet's form.
#include "src/monthly_return/sheets/sheet_form.h"

#include "src/monthly_return/sheets/sheets_08_12.h"

#include <string>

#include "platform/value/error.h"

namespace quorvel {

namespace {

using namespace placing;

FormSheet makeSheet04() {
    FormSheet s;
    s.layout = "f_hab04";
    s.heading = "a        b        c        d        e       f";
    s.headingCol = 27;
    s.captionCol = 1;
    s.labelCol = 1;
    s.entries = 6;
    s.breakAt = {3};
    const auto any = std::nullopt;
    s.placement = {
        {"IN", {cell(32, "!"), cell(36), any, any, any, any}},
        {"TXT", {cell(27, "9999999999"), cell(39), any, any, any, any}},
        {"OKA", {cell(32, "9"), any, any, any, any, any}},
        {"HOA", {cell(32, "99"), any, any, any, any, any}},
        {"HOB", {any, cell(36, "99"), any, any, any, any}},
        {"", {cell(27, k8), cell(36, k8), cell(45, k8), cell(54, k8), cell(63, "999999"), cell(70, "999999")}},
    };
    return s;
}

// Sheets 05 and 06 share their table; 06's last row has no picture in column a.
FormSheet makeSheet0506(int sheet) {
    FormSheet s = fiveColumns(sheet == 5 ? "f_hab05" : "f_hab06");
    s.top = 1;
    s.breakAt = {1};
    const auto any = std::nullopt;
    auto tail = [](std::optional<FormCell> c, std::optional<FormCell> d) {
        return std::array<std::optional<FormCell>, 3>{c, d, cell(66, k8)};
    };
    auto row = [&](const char* cmd, std::optional<FormCell> a, std::optional<FormCell> b,
                   std::array<std::optional<FormCell>, 3> cde) {
        return FormPlacement{cmd, {a, b, cde[0], cde[1], cde[2], any}};
    };
    const auto cd = tail(cell(40, k8), cell(45, k8));
    s.placement = {
        row("IN", cell(35, "!"), cell(39), cd),
        row("TXT", cell(30, "9999999999"), cell(46), cd),
        row("OKA", cell(35, "9"), cell(39, k8), cd),
        row("E1", cell(30), cell(54), cd),
        row("E2", cell(30), cell(40), cd),
        row("E3", cell(30), cell(50), tail(cell(65), cell(45, k8))),
        row("E4", cell(30), cell(40), tail(cell(50), cell(60))),
        row("", sheet == 5 ? cell(30, k8) : cell(30), cell(39, k8), cd),
    };
    return s;
}

FormSheet makeSheet07() {
    FormSheet s = fiveColumns("f_hab07");
    s.captionWidth = 70;
    const auto any = std::nullopt;
    s.placement = {
        {"XX1", {cell(30), cell(32), cell(54), cell(60), any, any}},
        {"XX2", {cell(30), cell(51), cell(64), any, any, any}},
        {"IN", {cell(35, "!"), cell(39), any, any, any, any}},
        {"XX", {cell(30, "!"), cell(39, "!"), cell(48, "!"), cell(57, "!"), cell(66, "!"), any}},
        {"OKA", {cell(35, "9"), any, any, any, any, any}},
        {"HOA", {cell(35, "99"), any, any, any, any, any}},
        {"HOB", {any, cell(39, "99"), any, any, any, any}},
        {"HOK", {cell(35, "99"), cell(39, "99"), cell(48, "99"), cell(57, "99"), cell(66, "99"), any}},
        {"ELM", {cell(35, "@R 9/9/9/9/9/9 999999"), any, any, any, any, any}},
        {"", {cell(30, k8), cell(39, k8), cell(48, k8), cell(57, k8), cell(66, k8), any}},
    };
    return s;
}

}  // namespace

const FormSheet& formSheet(int sheet) {
    static const FormSheet s04 = makeSheet04(), s05 = makeSheet0506(5), s06 = makeSheet0506(6),
                           s07 = makeSheet07(), s08 = makeForm08(), s09 = makeForm09(),
                           s10 = makeForm10(), s11 = makeForm11(), s12 = makeForm12(),
                           s01 = makeForm01(), s02 = makeForm02();
    switch (sheet) {
        case 1: return s01;
        case 2: return s02;
        case 10: return s10;
        case 11: return s11;
        case 12: return s12;
        case 8: return s08;
        case 9: return s09;
        case 4: return s04;
        case 5: return s05;
        case 6: return s06;
        case 7: return s07;
    }
    throw xb::Error("Ismeretlen lap: " + std::to_string(sheet), "ADHA");
}

}  // namespace quorvel
