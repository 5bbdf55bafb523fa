// The browse-and-edit family: every table that users keep record by record runs in one
// browser (its tables opened in free work areas, the browsed index rebuilt at each opening,
// the key legend and hint, Esc/Enter/Del/Ins) and one shape of record screens (new, modify,
// delete, quick add) in the box (10, 8)-(18, 70), both driven by a member description.
//
// A member (work places, masterdata/work_places.cpp, is the model) names its tables by their
// handles, never by a work-area number; each opens in a free work area under its catalogued
// alias, so that stored expressions and lookups still find it by that alias:
//     OpenTable mhely;                      // filled by the browse, closed when it ends
//     EditForm form;
//     form.table = &mhely;                  // the member's table (form.alias = "mhely" for
//                                           // screens that other routines call, as the model's)
//     EditField code = editField("Munkahely      : ", "wmhely", "mhely", "!!!!!!");
//     code.key = true;
//     code.check = codeCheck;
//     form.fields = {code, ...};
//     BrowseMember m;
//     m.tables = {browseTable("kparam"), browseTable("mhely", mhely, {"mhely"})};
//     m.tables[1].rebuild = true;
//     m.shown = &mhely;
//     m.columns = {{"mhely", "@!", "Munkahely"}, ...};
//     m.onNew = [&] { newRecord(form); };
//     m.onModify = [&] { modifyRecord(form); };
//     m.onDelete = [&] { deleteRecord(form); };
//     runBrowse(m);
//
// Work variables are scoped by name: a screen writes a variable that one of its callers holds,
// and otherwise declares it for itself (a field marked `own` is always the screen's).
// A change is written under one attempt at the record lock and only when no other
// workstation saved the record since the screen read it; either refusal is said and nothing is
// written; the lock is let go after the write. A new code is checked again under the table's
// file lock right before its append, so two workstations never store one code twice.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/value/value.h"
#include "src/ui/open_table.h"
#include "src/ui/record_screen.h"

namespace quorvel {

struct BrowseRect {
    int top, left, bottom, right;
};

// ---- record screens ---------------------------------------------------------------------

struct EditField {
    std::string label;    // at column 10 padded to the longest label there, or where row and col say
    std::string var;      // the work variable
    std::string field;    // the table field it is read from and written to ("" = neither)
    std::string picture;
    // VALID and WHEN: a C++ check, else the text of an expression (the lookups by name,
    // "khvan_()"); none given, none used.
    std::function<bool()> check;
    std::string valid;
    std::function<bool()> enter;
    std::string when;
    bool key = false;        // the record's code: frozen in the modify screen, the caller's in the quick add
    bool own = false;        // always the screen's own variable, hiding a caller's of that name
    bool displayOnly = false;  // drawn as a field and never read (in every screen)
    // The picture while the field is only shown (the key in the modify screen, every field
    // in the delete screen); "" = the field's own.
    std::string shownPicture;
    bool deleteNoPicture = false;  // the delete screen shows it without any picture
    xb::Value initial;       // a new record's start value (nil: blank of the field's width)
    // Where the label stands; 0: the row after the previous field, column 10.
    int row = 0;
    int col = 0;
    bool hidden = false;  // neither drawn nor read, only loaded and written
};

// A field with its label, work variable, table field and picture; the rest as set afterwards.
EditField editField(std::string label, std::string var, std::string field, std::string picture = {});

enum class FormRead { BeOlvas, Modal };

struct EditForm {
    // The member's table by its handle; else by its catalogued alias (a screen that other
    // routines call with the table open).
    const OpenTable* table = nullptr;
    std::string alias;
    std::vector<EditField> fields;
    FormRead read = FormRead::BeOlvas;
    // The order of the writes ("" entries skipped); empty: the fields in their order.
    std::vector<std::string> writeOrder;
    // The delete screen's refusal test, run after the question whatever the answer: true
    // refuses (it has said why).
    std::function<bool()> refuseDelete;
    // The quick add's text before the caller's code (row 11, column 10); "" = the key's label.
    std::string quickAddCodeText;
    // For the new-record and quick-add screens' last check of the code: the code is sought in
    // the table's controlling order (which must be on the key field).
    bool uniqueKey = true;
    // What that last check says of a code it finds; "" = edit_text::kCodeTaken. A member
    // whose code field lets an existing code pass says here that the code exists.
    std::string codeTakenText;
    BrowseRect box{10, 8, 18, 70};  // cleared and framed; fields from row box.top + 1
    // Run after the confirmation, right before the write (a value taken at saving time).
    std::function<void()> beforeWrite;
    // Run under the lock right before a new or changed record is written: true writes
    // nothing (it has said why).
    std::function<bool()> refuseWrite;
    // The new-record screen reads the key by itself, the other fields only once it is given.
    bool keyAlone = false;
    // Run when the read of a new or changed record ended otherwise than with Esc: true (it has
    // said why) reads the form again with the values as they stand.
    std::function<bool()> readAgain;
    // A line the delete screen's question adds before "Törölhetem ?" ("" = none).
    std::function<std::string()> deleteNote;
    // Run once the read of a new or changed record is over, however it ended (Esc too),
    // before the question: a notice on what was typed.
    std::function<void()> afterRead;
};

// The screens; each restores the screen before anything is written, and ends with the
// member's table selected. True when the table was changed.
bool newRecord(const EditForm& form);
bool modifyRecord(const EditForm& form);
bool deleteRecord(const EditForm& form);
// The new-record screen for the code that the caller's key variable holds (shown, not read);
// ends with the cursor on for the caller's read. The non-own variables a caller holds keep
// their values unless the record is stored.
bool quickAdd(const EditForm& form);

// The confirmation of new and modify screens ("O.k. ?" in FZOLD at (14, 35)); of delete
// screens (" FIGYELEM!" / "Törölhetem ?" in FPIROS, the highlight on the cancel choice).
bool askOk();
// A note for the delete screen's box stands between the two lines.
bool askDelete(const std::string& note = {});

// The record at `recno` of the selected table, locked with one attempt and found as the screen
// read it: either refusal is said (for a change, or for a removal) and leaves no lock. The
// caller writes and then unlocks.
bool lockAsRead(uint32_t recno, const RecordImage& loaded, bool remove);

// The messages of a refused change.
namespace edit_text {
extern const char* const kLockedChange;    // "Rekord foglalt, a módosítás nem történt meg!"
extern const char* const kChangedChange;   // another workstation saved the record meanwhile
extern const char* const kLockedDelete;
extern const char* const kChangedDelete;
extern const char* const kAppendFailed;    // the table refused the new record
extern const char* const kCodeTaken;       // the code was stored meanwhile elsewhere
}  // namespace edit_text

// ---- browser ------------------------------------------------------------------------------

struct BrowseTable {
    std::string table;                 // catalogued name, opened in a free work area
    // Where the browse puts the table's handle for the member (the browse still closes it
    // when it ends, unless keepOpen); unset: the browse keeps it itself.
    OpenTable* handle = nullptr;
    std::vector<std::string> indexes;  // catalogued index files, the first controlling
    bool rebuild = false;              // every index built again at this opening
    bool plain = false;                // one try without retries (kparam)
    bool keepOpen = false;             // left open for the menu to close (then found by its alias)
    std::string directory;             // "" = by the catalogue's scope (year or company)
};

// A table of the browse with its index files, in a free work area, its handle put into
// `handle` when one is given; the rest as set afterwards.
BrowseTable browseTable(std::string table, std::vector<std::string> indexes = {});
BrowseTable browseTable(std::string table, OpenTable& handle, std::vector<std::string> indexes = {});

struct BrowseColumn {
    std::string field;
    std::string picture;
    std::string header;  // "&name." takes the text of the variable `name`
};

// A key a browse adds to the family's (F5, F8, F9, F10, a paging key that DBEDIT hands on):
// its action answers as DBEDIT's user function does (0 ends the browse, 1 goes on, 2 reads
// the table again and redraws).
struct BrowseKey {
    int key;
    std::function<int()> action;
};

struct BrowseMember {
    // Opened in this order; none: the member opened its tables itself and names the shown
    // one by `shown`.
    std::vector<BrowseTable> tables;
    const OpenTable* shown = nullptr;  // the table shown, by its handle
    std::vector<BrowseColumn> columns;
    BrowseRect box{5, 3, 19, 74};
    int hintRow = 19, hintCol = 14;
    BrowseRect view{6, 4, 18, 73};
    std::string hint = "/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/";
    // The record screens; one left empty makes its key only redraw the browse.
    std::function<void()> onNew, onModify, onDelete;
    // Before the browse, with the tables open: false returns at once (a gate, a day asked).
    std::function<bool()> before;
    // The keys the browse adds, asked first (before `except`).
    std::vector<BrowseKey> keys;
    // A key handler of the member's own, asked next: -1 leaves the key to the family.
    std::function<int(int key, int column)> except;
    // The frame drawn before the browse in place of the family's (the key legend, the box,
    // the hint); the browse draws nothing else around its view.
    std::function<void()> frame;
    // The answer when the table has nothing to show; unset: the family's (the new-record
    // screen once).
    std::function<int()> onEmpty;
    // The tones through the user's sound setting (Hang), not always.
    bool toneBySetting = false;
    // A tone when the cursor meets either end of the table (a plain browse gives none).
    bool toneAtEnds = true;
    bool hideDeleted = true;  // deleted records hidden (SET DELETED ON), and left so
    // Told the browser's state at every call of the user function, before the family
    // answers (a member's own state, such as the text of a typed search).
    std::function<void(int mode)> onCall;
    bool releaseDown = true;  // the Down-arrow binding released after the browse
};

// Opens the tables (a table that cannot be had: "File foglalt ", a key, return), runs the
// browse and closes what it opened. An empty table opens the new-record screen once; when
// that returns without a record the browse waits for a key (Esc leaves, Ins opens the screen
// again). Enter and Del act on a visible record only, with a tone otherwise.
void runBrowse(const BrowseMember& member);

// The user function of the browse on its own (for members that run DBEDIT themselves):
// mode 0 to 4 as DBEDIT gives it.
class BrowseKeys {
public:
    explicit BrowseKeys(const BrowseMember& member) : m_(member) {}
    int operator()(int mode, int column);

private:
    const BrowseMember& m_;
    bool emptyOffered_ = false;
};

// "Kifizet&kho.hely" with the text of `kho` in place of "&kho.".
std::string expandHeader(const std::string& header);

// Whether the table stands on a record the user can see.
bool onVisibleRecord(const OpenTable& table);

}  // namespace quorvel
