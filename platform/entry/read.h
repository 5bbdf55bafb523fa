// The modal READ over a GetList.
//
// Keys inside a field: printable characters (insert or overwrite by the global insert mode,
// Ins switches it), Left, Right, Home, End, Backspace, Del, Ctrl-Y (clear to the end).
// Enter, Down and Tab go to the next field, Up and Shift-Tab to the previous one; PgDn, PgUp
// and Ctrl-W end the read keeping the edits; Esc ends it at once, without VALID, and puts
// back the value the current field had when the cursor entered it. Leaving a field writes
// its buffer into its variable and then runs its VALID, with the cursor just past the field;
// .F. keeps the cursor in the field. A WHEN that gives .F. skips the field in the direction
// of travel. Enter on the last field ends the read; Up on the first and Down on the last
// end it only with READEXIT on. Typing past the end of a field leaves it unless CONFIRM is
// on. LASTKEY() tells afterwards which key ended the read.
//
// A key with a SETKEY binding runs its handler instead of its own meaning: the field's edit
// is written into the variable first, the handler gets the running routine's name and line,
// READVAR() and the field, and the field is shown again from its variable afterwards. A
// handler may push keys, or end the read with clearGets(). Every binding made or removed
// during a read is put back as it was when the read began, however the read ends.
#pragma once

#include <memory>
#include <string>

#include "platform/entry/get.h"

namespace xb {

// READMODAL: runs the read; the list stays as it is (unless a handler cleared it). Gives
// true when a field's variable was written.
bool readModal(GetList& list);
// READ: readModal, then the list is emptied.
bool read(GetList& list);
// CLEAR GETS from a key handler or hook: the running read ends at once and its list is
// emptied. Outside a read it does nothing.
void clearGets();
// READVAR(): the upper-case name of the field being read (of the variable of a running
// MENU TO); "" outside.
std::string readVar();
// The field being read, nullptr outside a read.
Get* activeGet();

// The reader's bell (SET BELL), shared by the other wait states.
void entryBell();

// The other wait states (MENU TO, ACHOICE, DBEDIT, BROWSE, MEMOEDIT): runs the handler bound
// to `key` with the running routine, READVAR() and the field being read (when the wait
// state runs inside a read); false when the key has none.
bool runKeyHandler(int key);

// READVAR for wait states that are no READ (MENU TO): set while the object lives.
class ReadVarScope {
public:
    explicit ReadVarScope(std::string name);
    ~ReadVarScope();
    ReadVarScope(const ReadVarScope&) = delete;
    ReadVarScope& operator=(const ReadVarScope&) = delete;

    struct Frame;

private:
    std::unique_ptr<Frame> frame_;
};

}  // namespace xb
