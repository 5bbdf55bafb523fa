// The shared frame of the employee lists and one-page forms: tables, selection window,
// output set-up and the stored pay items of one employee.
#include "src/certificates/employee_list_frame.h"

#include <algorithm>
#include <utility>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/colours.h"
#include "src/ui/list_totals.h"
#include "src/ui/messages.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"

namespace quorvel::employee_lists {

CompanyScope::CompanyScope(std::string_view pdfName, std::string_view printMode)
    : pdf_(pdfName), mode_(printMode) {
    xb::setVar("nyom_mod", xb::Value(mode_));
    xb::setVar("pdffile", xb::Value(pdf_));
    // The leaf runs in the company directory; help is opened from the year directory by name.
    xb::os::setDefaultDirectory(shared::path.str());
}

CompanyScope::~CompanyScope() { xb::os::setDefaultDirectory(""); }

Bounds firstAndLast(xb::Table& t, const char* field) {
    Bounds b;
    t.goBottom();
    b.last = t.get(field).str();
    t.goTop();
    b.first = t.get(field).str();
    return b;
}

void declareWindow(xb::Private& own, std::initializer_list<std::pair<const char*, xb::Value>> vars) {
    for (const auto& [name, value] : vars) own.declare(name, value);
}

void rangeFields(xb::GetList& list, int row, std::string_view from, std::string_view to,
                 const RangeLookups& lookups) {
    labelledRange(list,
                  {.row = row, .from = std::string(from), .to = std::string(to), .lookups = lookups, .picture = "@K"},
                  lookupCall);
}

void switchField(xb::GetList& list, int row, std::string_view label, const char* var, std::string_view letters) {
    labelledField(list, row, 11, label, var, "!").valid(isOneOf(var, std::string(letters)));
}

bool selectionWindow(std::string_view title, const std::function<void(xb::GetList&)>& fields) {
    ParameterFrame frame{.title = std::string(title), .afterRead = [] {
                             // The employee fields' hooks bind F6 to the pick list by name.
                             xb::keyboard().setKey(xb::K_DOWN, {});
                             xb::keyboard().setKey(xb::K_F6, {});
                             return true;
                         }};
    return parameterScreen(frame, fields);
}

ListSetup listSetup(const CompanyScope& scope, std::function<bool(int page)> header) {
    return ListSetup{.pdfName = scope.pdfName(),
                     .printMode = scope.printMode(),
                     .header = std::move(header),
                     .headerOnFirstLine = true,
                     .autoBreak = false};
}

bool pageHeader(int page, std::string_view style) { return LapFejlec(-2, page) && Nyomtato(style); }

void printingGivenUp(ListRun& run) { printingStopped(run); }

bool employeeItems(const OpenTable& ber, const OpenTable& jar, std::string_view number,
                   std::vector<RecordImage>& out, std::string_view codePrefix) {
    out.clear();
    xb::Table& items = *ber;
    const int width = items.fields()[static_cast<size_t>(items.fieldPos("torzsszam"))].width;
    std::string key = xb::padr(number, width);
    key += codePrefix;
    std::vector<std::pair<uint32_t, RecordImage>> found;
    {
        StoreLocks locks(ber, jar);
        if (!locks.ok()) return false;
        ber.select();
        if (items.seek(xb::Value(key))) {
            // The index key begins with torzsszam and the code: the employee's items stand together.
            for (; !items.eof(); items.skip()) {
                const std::string own = items.get("torzsszam").str() + items.get("jogcim").str();
                if (own.compare(0, key.size(), key) != 0) break;
                found.emplace_back(items.recno(), readRecord(items));
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return true;
}

namespace {

// `a` as the comparison sees it against `b`: cut or padded with blanks to b's length.
std::string against(std::string_view a, std::string_view b) {
    std::string s(a.substr(0, std::min(a.size(), b.size())));
    s.resize(b.size(), ' ');
    return s;
}

bool lessOrEqual(std::string_view a, std::string_view b) { return against(a, b) <= b; }

}  // namespace

bool textEquals(std::string_view left, std::string_view right) {
    return left.size() >= right.size() && left.substr(0, right.size()) == right;
}

bool inRange(std::string_view value, std::string_view first, std::string_view last) {
    return lessOrEqual(first, value) && lessOrEqual(value, last);
}

std::string codeName(const OpenTable& help, std::string_view kind, std::string_view code) {
    xb::Table& t = *help;
    const std::string filter = t.filterText();
    if (!filter.empty()) t.clearFilter();
    // A seek that finds nothing stands past the end, where the name reads blank.
    t.seek(xb::Value(std::string(kind) + std::string(code)));
    std::string name = t.get("nev").str();
    if (!filter.empty()) t.setFilter(filter);
    return name;
}

std::string workPlaceName(const OpenTable& mhely, std::string_view code) {
    xb::Table& t = *mhely;
    t.seek(xb::Value(std::string(code)));
    return t.get("nev").str();
}

std::string dateText(const xb::Date& d) { return xb::dtoc(d); }

}  // namespace quorvel::employee_lists
