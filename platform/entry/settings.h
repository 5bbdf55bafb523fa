// Run settings of the entry layer: SET CONFIRM, BELL, SCOREBOARD, WRAP, MESSAGE, READEXIT
// and READINSERT. Each setter gives the value that was in force, so a caller can put it back.
#pragma once

namespace xb {

struct EntrySettings {
    // Typing past the end of a field leaves it only while confirm is off.
    bool confirm = false;
    // A tone when a field fills up or refuses a bad date.
    bool bell = false;
    // Insert indicator and date messages of the reader on row 0.
    bool scoreboard = true;
    // MENU TO: moving past the last prompt goes to the first, and back.
    bool wrap = false;
    // Up on the first field or Down on the last ends the read.
    bool readExit = false;
    // The reader's global insert mode.
    bool insert = false;
    // SET MESSAGE TO row [CENTER]: the row of the prompts' messages; 0 shows none.
    int messageRow = 0;
    bool messageCenter = false;
};

EntrySettings& entrySettings();

bool setConfirm(bool on);
bool setBell(bool on);
bool setScoreboard(bool on);
bool setWrap(bool on);
bool readExit(bool on);
bool readInsert(bool on);
bool readInsert();
void setMessage(int row, bool center = false);

}  // namespace xb
