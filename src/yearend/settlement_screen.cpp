// The settlement sheet M29's record and data screen: the one field list the clear, the load
// and the store share, and the data screen whose lines, cells and pages come from F_M29.
#include "src/yearend/settlement_screen.h"

#include <cctype>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"

namespace quorvel::settlement {

namespace {

using xb::Value;

constexpr const char* kSingle = "┌─┐│┘─└│";

// The command letter at a position of parancs (from 1), in capitals; ' ' when there is none.
char command(std::string_view parancs, size_t pos) {
    if (parancs.size() < pos) return ' ';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(parancs[pos - 1])));
}

Value emptyOf(const SheetField& f) {
    return f.textWidth ? Value(std::string(static_cast<size_t>(f.textWidth), ' ')) : Value(0.0, 12, 2);
}

std::vector<std::string> fieldNames() {
    std::vector<std::string> names;
    for (const SheetField& f : sheetFields()) names.emplace_back(f.field);
    return names;
}

FormSheet makeDataScreen() {
    FormSheet s;
    s.layout = "f_m29";
    s.top = 2, s.left = 2, s.bottom = 23, s.right = 77;
    s.entries = 4;
    s.breakAt = {3};
    s.captionKinds = "C";
    s.captionCol = 6;
    s.captionWidth = 70;
    s.drawFrame = TOROL29;
    // The row number again on the right, a blank after column d's eight digits as between
    // the cells, so that an amount does not run into it.
    s.drawLabel = [](const LayoutRow& r, int row) {
        scr().say(row, 3, r.sor + r.tx);
        scr().say(row, 71, r.sor);
    };
    s.skip = [](const LayoutRow& r) { return command(r.parancs, 5) == 'N'; };
    // Column a by the first rule that applies, then every column's eight digits.
    const auto columnA = [](std::string picture) {
        FormPlacement p;
        p.cells[0] = FormCell{35, std::move(picture)};
        return p;
    };
    FormPlacement kind = columnA("!!");
    kind.test = [](std::string_view, std::string_view) { return true; };
    kind.nameTest = [](std::string_view name) { return name == "jelleg"; };
    FormPlacement asIs = columnA("");
    asIs.test = [](std::string_view cmd, std::string_view) { return command(cmd, 4) == 'A'; };
    FormPlacement months = columnA("99");
    months.test = [](std::string_view cmd, std::string_view) { return command(cmd, 2) == 'H'; };
    FormPlacement oneDigit = columnA("9");
    oneDigit.test = [](std::string_view, std::string_view) { return true; };
    oneDigit.nameTest = [](std::string_view name) { return xb::upper(name) == "S141A"; };
    FormPlacement cells;
    const int cols[] = {35, 44, 53, 62};
    for (size_t c = 0; c < 4; ++c) cells.cells[c] = FormCell{cols[c], "99999999"};
    s.placement = {kind, asIs, months, oneDigit, cells};
    return s;
}

}  // namespace

const std::vector<SheetField>& sheetFields() {
    static const std::vector<SheetField> kFields = [] {
        std::vector<SheetField> f = {{"nev", 30}, {"adoszam", 11}, {"torzsszam", 11},
                                     {"M29sor", 0}, {"jelleg", 2},  {"s0a", 1}};
        for (const char* c :
             {// rows 1 to 35
              "s1d", "s2b", "s2c", "s2d", "s3b", "s3c", "s3d", "s4d", "s5d", "s6b", "s6c", "s6d", "s9b", "s9d", "s12b",
              "s13b", "s17b", "s18d", "s20b", "s20c", "s20d", "s21d", "s24a", "s24d", "s25d", "s26c", "s29a", "s29b",
              "s30b", "s32c", "s33c", "s34c", "s35c",
              // rows 164 to 185
              "s164b", "s164c", "s165b", "s165c", "s166b", "s166c", "s167b", "s167c", "s168b", "s168c", "s169b",
              "s169c", "s177b", "s177c", "s184b", "s184c", "s185a", "s185b", "s185c",
              // rows 51 to 70
              "s51a", "s51c", "s55b", "s56b", "s57a", "s57b", "s66c", "s69c", "s70c",
              // rows 42, 43 and 651 to 653
              "s42c", "s43b", "s43c", "s651c", "s652c", "s653c",
              // rows 241 to 252
              "s241b", "s241c", "s244c", "s251c", "s252c",
              // rows 81 to 106
              "s81d", "s82a", "s82b", "s83a", "s83b", "s84d", "s86d", "s87d", "s88b", "s88c", "s89c", "s90b", "s90d",
              "s91b", "s91d", "s92b", "s93b", "s94d", "s95c", "s96c", "s97c", "s98c", "s99a", "s99c", "s100a", "s100c",
              "s101a", "s101c", "s103c", "s104d", "s105d", "s106d"})
            f.push_back({c, 0});
        return f;
    }();
    return kFields;
}

std::string workVariable(const SheetField& f) { return std::string("w") + f.field; }

bool isSheetNumber(const SheetField& f) { return std::string_view(f.field) == "M29sor"; }

void declareSheetVariables(xb::Private& p) {
    for (const SheetField& f : sheetFields()) {
        if (isSheetNumber(f)) {
            // The register's own two before the sheet number, which no clear touches.
            p.declare("wkiegkod", Value(" "));
            p.declare("wonadozo", Value(" "));
            p.declare("wM29sor", Value(0.0, 5, 0));
        } else {
            p.declare(workVariable(f), emptyOf(f));
        }
    }
}

void kinull29() {
    for (const SheetField& f : sheetFields())
        if (!isSheetNumber(f)) xb::setVar(workVariable(f), emptyOf(f));
}

RecordImage beolv29(xb::Table& m29) {
    const RecordImage r = readRecord(m29);
    for (const SheetField& f : sheetFields())
        if (!isSheetNumber(f))
            if (const Value* v = r.field(f.field)) xb::setVar(workVariable(f), *v);
    return r;
}

bool rekmo29(const RecordImage& loaded) {
    return writeBack(loaded, gather(loaded, fieldNames()), {edit_text::kLockedChange, edit_text::kChangedChange});
}

void TOROL29() {
    xb::Screen& sc = scr();
    sc.clear(2, 2, 23, 77);
    sc.setPos(2, 2);
    sc.box(2, 2, 23, 77, kSingle);
    sc.say(2, 6, "M29");
    sc.say(2, 15, varText("wnev"));
    sc.say(2, 40, varText("wadoszam"));
}

const FormSheet& dataScreen() {
    static const FormSheet form = makeDataScreen();
    return form;
}

int ad29(xb::Table& m29, const std::vector<LayoutRow>& rows) {
    const int pos = m29.fieldPos("M29sor");
    if (pos >= 0) xb::setVar("wM29sor", m29.get(pos));
    FormSheet form = dataScreen();
    // The sheet number stands in the header and is read with the first page alone.
    form.leading = [](xb::GetList& list) {
        scr().say(2, 59, "M29 sorszám:  ");
        scr().say(2, 59, "M29 sorszám:");
        list.add(2, 72, "M->wM29sor", "99999");
    };
    return runSheetForm(form, rows);
}

int ad29(xb::Table& m29) {
    std::vector<LayoutRow> rows;
    try {
        rows = loadLayout(dataScreen().layout);
    } catch (const xb::Error& e) {
        // Without its description the screen cannot show the sheet; it ends as after Esc,
        // so nothing is stored. A missing file has been named by the open already.
        if (!openFailureReported()) Uzenet(e.message());
        return xb::K_ESC;
    }
    return ad29(m29, rows);
}

}  // namespace quorvel::settlement
