// Small helpers the return's screens and file writers share.
#include "src/monthly_return/return_util.h"

#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/replace_file.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"
#include "src/ui/yesno.h"

namespace quorvel::returns {

namespace {

// "return04e.unfinished" in the company directory, whatever the default directory.
std::string unfinishedMark(const std::string& who, const std::string& wjelleg) {
    // Going through the number makes "4" and "04" name the same mark, so the preparation and its
    // readers meet on one file however the month was typed.
    const std::string month = nulfel(xb::val(who).num(), 2);
    // Only the first letter of the kind counts, in lower case: "E " and "e" both give "e", and
    // kinds that share a first letter share a mark.
    const std::string kind = xb::lower(xb::left(xb::alltrim(wjelleg), 1));
    return xb::os::pathForWrite(
        xb::os::mapPath(xb::rtrim(shared::path.str()) + "\\return" + month + kind + ".unfinished"));
}

}  // namespace

void markPreparationBegun(const std::string& who, const std::string& wjelleg) {
    const std::string mark = unfinishedMark(who, wjelleg);
    // A mark left by an earlier attempt is simply opened again. The file is synced first and its
    // directory after it, because the new name is a directory entry of its own and could otherwise
    // be lost in a crash.
    xb::os::fileSystem().open(mark, xb::os::OpenMode::OpenOrCreate)->sync();
    xb::os::fileSystem().syncDirectory(xb::os::directoryOf(mark));
}

void markPreparationCompleted(const std::string& who, const std::string& wjelleg) {
    const std::string mark = unfinishedMark(who, wjelleg);
    if (!xb::os::fileSystem().exists(mark)) return;
    xb::os::fileSystem().remove(mark);
    // Without this a crash could bring the removed name back, and refusedAsUnfinished would turn
    // away a completed return.
    xb::os::fileSystem().syncDirectory(xb::os::directoryOf(mark));
}

bool refusedAsUnfinished(const std::string& who, const std::string& wjelleg) {
    if (!xb::os::fileSystem().exists(unfinishedMark(who, wjelleg))) return false;
    Uzenet("A bevallás előkészítése nem fejeződött be, ismételje meg!", colours::PIROS.str());
    return true;
}

xb::Value emptyField(xb::Table& t, std::string_view alias, const std::string& field, const char* routine) {
    const int pos = t.fieldPos(field);
    if (pos < 0) throw xb::Error("Hiányzó mező: " + std::string(alias) + "->" + field, routine);
    const xb::FieldDef& f = t.fields()[static_cast<size_t>(pos)];
    switch (f.type) {
        case 'N': return xb::Value(0.0, f.width, f.decimals);
        case 'D': return xb::Value(xb::Date());
        case 'L': return xb::Value(false);
        // Any type other than N, D and L ends here, so it too gets blanks of the field's width.
        default: return xb::Value(xb::space(f.width));
    }
}

xb::Value textArray(const std::vector<std::string>& items) {
    xb::Value a = xb::Value::array(0);
    for (const std::string& i : items) a.arr().push_back(xb::Value(i));
    return a;
}

bool askYes(std::string_view question) {
    // The box runs first, so lastKey() is the key that ended it; after a no it is not looked at.
    return IgenNem(14, 35, "", question, "", "", colours::FZOLD.str()) && xb::keyboard().lastKey() != xb::K_ESC;
}

}  // namespace quorvel::returns
