// The lookup frame: the Down binding, the pick-list box, the browser key functions and the
// work-place and payment-place lookups.
#include "src/lookup/lookup_frame.h"

#include "platform/dbf/workareas.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/lookup/lookup_util.h"
#include "src/lookup/members.h"
#include "src/lookup/pick_box.h"

namespace quorvel {

void bindDown(std::function<void()> pickList) {
    xb::keyboard().setKey(xb::K_DOWN, [pick = std::move(pickList)](const xb::KeyEvent&) { pick(); });
}

void releaseDown() { xb::keyboard().setKey(xb::K_DOWN, {}); }

int key_27(int /*mode*/, int /*column*/) {
    const int k = xb::keyboard().lastKey();
    return (k == xb::K_ESC || k == xb::K_ENTER) ? 0 : 1;
}

int keyn27(int /*mode*/, int /*column*/) {
    const int k = xb::keyboard().lastKey();
    if (k == xb::K_ESC || k == xb::K_ENTER) return 0;
    if ((k >= 32 && k <= 57) || (k >= 65 && k <= 90) || (k >= 97 && k <= 122)) {
        const std::string kul(1, static_cast<char>(k));
        xb::setVar("kul", xb::Value(kul));
        xb::tableSettings().softSeek = true;
        lookup::areas().current().seek(xb::Value(xb::upper(kul)), true);
        xb::tableSettings().softSeek = false;
    }
    return 1;
}

bool helpki() {
    releaseDown();
    return true;
}

void lookupBrowse(const std::string& title, const std::vector<std::string>& columns,
                  const std::vector<std::string>& headers, const std::function<int(int, int)>& keyFn) {
    std::vector<lookup::Column> cols;
    for (size_t i = 0; i < columns.size(); ++i)
        cols.push_back({columns[i].c_str(), "@!", i < headers.size() ? headers[i].c_str() : ""});
    lookup::pickBrowse({11, 47, 22, 75, 50}, title, cols, keyFn, false);
}

bool mhhlp() { return lookupCall("mhhlp"); }
bool mhhlpa() { return lookupCall("mhhlpa"); }
bool mhhlpb() { return lookupCall("mhhlpb"); }
void mhhlp1() { lookupCall("mhhlp1"); }
void mhhlp2() { lookupCall("mhhlp2"); }
bool mhvan() { return lookupCall("mhvan"); }
bool mhvan1() { return lookupCall("mhvan1"); }
bool mhvan2() { return lookupCall("mhvan2"); }

bool khhlp() { return lookupCall("khhlp"); }
bool khhlpa() { return lookupCall("khhlpa"); }
bool khhlpb() { return lookupCall("khhlpb"); }
void khhlp1() { lookupCall("khhlp1"); }
void khhlp2() { lookupCall("khhlp2"); }
bool khvan() { return lookupCall("khvan"); }
bool khvan1() { return lookupCall("khvan1"); }
bool khvan2() { return lookupCall("khvan2"); }

}  // namespace quorvel
