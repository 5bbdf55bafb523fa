// The entry layer's run settings.
#include "platform/entry/settings.h"

#include <utility>

namespace xb {

EntrySettings& entrySettings() {
    static EntrySettings s;
    return s;
}

bool setConfirm(bool on) { return std::exchange(entrySettings().confirm, on); }
bool setBell(bool on) { return std::exchange(entrySettings().bell, on); }
bool setScoreboard(bool on) { return std::exchange(entrySettings().scoreboard, on); }
bool setWrap(bool on) { return std::exchange(entrySettings().wrap, on); }
bool readExit(bool on) { return std::exchange(entrySettings().readExit, on); }
bool readInsert(bool on) { return std::exchange(entrySettings().insert, on); }
bool readInsert() { return entrySettings().insert; }

void setMessage(int row, bool center) {
    entrySettings().messageRow = row;
    entrySettings().messageCenter = center;
}

}  // namespace xb
