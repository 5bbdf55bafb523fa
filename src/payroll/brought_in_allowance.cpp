// The brought-in family contribution allowance of one employee: twelve months of four
// amounts in hozcsjk, which the brought-in data screen holds exclusively, so records are
// appended, changed and removed without record locks.
#include <array>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"
#include "platform/value/value.h"
#include "src/payroll/brought_in.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"

namespace quorvel::brought_in {
namespace {

using xb::Value;

constexpr const char* kFields[] = {"jalap", "jarul", "erv", "levont"};
constexpr int kColumns[] = {43, 51, 59, 67};

// The key of the employee's month: the number and the month right-aligned in two.
Value monthKey(const std::string& number, int month) {
    return Value(number + xb::str(month, 2, 0));
}

}  // namespace

void h_CSJK() {
    xb::WorkAreas& wa = areas();
    RecordView t(tableUnder("hozcsjk", "h_CSJK"));
    wa.select("hozcsjk");
    const std::string number = xb::getVar("wtorzs").str();
    std::array<std::array<double, 4>, 12> amounts{};

    scr().setCursor(1);
    scr().clear(5, 39, 20, 75);
    scr().box(5, 39, 20, 75, frames::SIMA.str());
    scr().say(6, 40, "Hozott CSJK");
    scr().say(7, 40, "Hó Jöved. Jár.szám CSJK   Jár.tény");

    xb::GetList list;
    for (int m = 1; m <= 12; ++m) {
        auto& row = amounts[static_cast<size_t>(m - 1)];
        const Value key = monthKey(number, m);
        if (!t->seek(key, false)) {
            if (t->appendBlank()) {
                t.setText("torzsszam", number);
                t.setNum("honap", m);
                for (const char* f : kFields) t.setNum(f, 0);
                t->flush();
            }
        } else {
            for (size_t i = 0; i < 4; ++i) row[i] = t.num(kFields[i]);
            // One record a month: the later ones of the same key go.
            for (t->skip(1); !t->eof() && t.text("torzsszam") == number && t.num("honap") == m; t->skip(1))
                t->deleteRecord();
        }
        scr().say(7 + m, 40, xb::str(m, 2, 0));
        for (size_t i = 0; i < 4; ++i) {
            double* cell = &row[i];
            list.add(7 + m, kColumns[i], kFields[i], [cell] { return Value(*cell); },
                     [cell](const Value& v) { *cell = v.isNum() ? v.num() : 0; }, "9999999");
        }
    }
    xb::read(list);

    // Whatever ended the read, the months as they stand now.
    for (int m = 1; m <= 12; ++m) {
        if (!t->seek(monthKey(number, m), false)) continue;
        for (size_t i = 0; i < 4; ++i) t.setNum(kFields[i], amounts[static_cast<size_t>(m - 1)][i]);
    }
    t->flush();
    wa.select("kisber");
}

}  // namespace quorvel::brought_in
