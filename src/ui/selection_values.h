// The selection a list confirmed on its screen, read once when the screen closes into one
// plain value that the list works from. The variables stay declared (declareSelection): the
// screen, its lookups and the stored texts see them by name; the list below the screen reads
// the value. In the kit, so that every subsystem reaches it (and through src/payroll/payroll.h).
//
//     declareSelection(own, {"dg1", "wtorzs", "dg2", "wok"});
//     if (!parameterScreen(...)) return;
//     const SelectionValues sel = readSelectionValues();
//     if (!sel.confirmed()) return;
//     ... sel.employees.holds(torzsszam) ...
#pragma once

#include <initializer_list>
#include <string>
#include <variant>

#include "platform/value/date.h"

namespace quorvel {

// A range of texts of the selection, both ends included.
struct TextRange {
    std::string first, last;
    bool holds(const std::string& v) const { return first <= v && v <= last; }
};

// A range of dates of the selection, both ends included.
struct DateRange {
    xb::Date first, last;
};

// The shared selection variables, each by its field. One that the run did not declare, or
// that holds a value of another type, reads as empty text or an empty date.
struct SelectionValues {
    DateRange paymentDates;           // kd1, kd2
    TextRange workPlaces;             // mh1, mh2
    std::string workPlace;            // wmhely
    TextRange paymentPlaces;          // kh1, kh2
    std::string paymentPlace;         // wkifhely
    TextRange employees;              // dg1, dg2: personnel numbers, or names where the list asks names
    TextRange employeeNumbers;        // dgs1, dgs2: the numbers beside the names
    std::string employee;             // wtorzs
    std::string name;                 // wnev
    TextRange payCodes;               // jc1, jc2
    std::string singlePayCode;        // jc3
    std::string payCode;              // wjogcim
    TextRange months;                 // ho1, ho2
    TextRange staffCategories;        // am1, am2
    std::string staffCategory;        // wamin
    TextRange jobNumbers;             // msz1, msz2
    TextRange collectors;             // gy1, gy2
    std::string byNameAnswer;         // absor: "I" in name order
    std::string withLeaveAnswer;      // szabli: "I" the slips show the leave days
    std::string itemisedAnswer;       // teteles: "I" item by item
    std::string answer;               // wok: the screen's or the question's answer

    bool confirmed() const { return answer == "I"; }
    bool refused() const { return answer == "N"; }
    bool byName() const { return byNameAnswer == "I"; }
    bool withLeave() const { return withLeaveAnswer == "I"; }
    bool itemised() const { return itemisedAnswer == "I"; }
};

// The shared selection variables as they stand now (after the screen or the question).
SelectionValues readSelectionValues();

// One of a list's own selection variables (declared with declareSelection beside the shared
// ones) and the field of the list's plain value that takes it.
template <class Values>
struct OwnSelection {
    const char* name;
    std::variant<std::string Values::*, double Values::*, xb::Date Values::*> field;
};

// The variable's text, number or date as it stands now; empty text, 0 or an empty date when it
// is not declared or holds a value of another type.
void readSelectionVariable(const char* name, std::string& into);
void readSelectionVariable(const char* name, double& into);
void readSelectionVariable(const char* name, xb::Date& into);

// The list's own selection variables read once into its value, when the screen closes.
template <class Values>
void readOwnSelection(Values& into, std::initializer_list<OwnSelection<Values>> fields) {
    for (const OwnSelection<Values>& f : fields)
        std::visit([&](auto member) { readSelectionVariable(f.name, into.*member); }, f.field);
}

}  // namespace quorvel
