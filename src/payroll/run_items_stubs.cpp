// Placeholders of the item generators until their bodies arrive: they make nothing.
#include "src/payroll/run_items.h"

namespace quorvel {

void naptolig(EntryVars& v) {
    v.rtol = v.wtol;
    v.rig = v.wig;
}
int tmtb(EntryVars&, const std::string&, const std::string&, const std::string&) { return 0; }
int tmhd(EntryVars&, const std::string&, const std::string&) { return 0; }
int tmob(EntryVars&, const std::string&, const std::string&) { return 0; }
int singleItem(EntryVars&, const std::string&) { return 0; }
bool szamit(EntryVars& v) {
    v.wosszeg = 0;
    return true;
}
int havijc(EntryVars&, int) { return 0; }

}  // namespace quorvel
