// Shared table access between workstations: opening a table with retries (NET_USE), opening
// a settings or register table behind a retry box (NemNyit), appending with retries
// (ADD_REC), record and file locks with retries (REC_LOCK, FIL_LOCK, flokk), and the report
// of a table that could not be had ("File foglalt ").
//
// Every function works on the selected work area of the active xb::WorkAreas. The pauses
// between tries are key waits with a time-out: a key pressed during a pause ends it at once
// and is consumed. A wait of 0 seconds means no limit; a negative one gives no retries
// (NET_USE then does not even try; the others try once).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// Opens `file` (".dbf" added when it has no extension) in the selected work area under its
// file name as alias, without indexes: exclusive when ex_use is .T., otherwise in the run's
// default mode. While another workstation refuses the open it tries again after a pause of
// up to one second, `wait` tries in all. True when the table is open.
//
// A file that does not exist, or one that cannot be read as a table, is no matter of
// waiting: it is reported at once in a message box ("Alapvető adatbázis hiánya:   " and
// the name, or the table engine's own message) and the result is .F.; FileFoglalt() then
// adds nothing, so the user is never told that a missing table is busy.
bool NET_USE(std::string_view file, bool ex_use, double wait);

// NET_USE's rules around an open that NET_USE itself does not make, for the table handle
// (src/ui/open_table.h): a table read beside the work areas, or a plain open with one try.
// `name` is the table as the reports name it and `exists` whether its file is there. A missing
// table is reported as NET_USE reports it; otherwise `tryOnce` (false: another holder refused;
// an xb::Error: the table cannot be read, reported) is tried as NET_USE tries, or, with
// `retry` false, once and without a pause. FileFoglalt() then follows as after NET_USE.
bool openAsNetUse(const std::string& name, bool exists, double wait, bool retry,
                  const std::function<bool()>& tryOnce);

// The report of a caller whose NET_USE (or ADD_REC) failed: "File foglalt " followed by
// `mark` (a digit or letter some callers add) on the console, then a wait for any key,
// which it gives back. When the last failure was a missing or unreadable table that
// NET_USE has reported already, it shows nothing and gives 0.
int FileFoglalt(std::string_view mark = {});

// Whether the last failed NET_USE was a missing or unreadable table it has reported already;
// a caller with a busy message of its own shows it only when this is false.
bool openFailureReported();

// Opens a settings or register table of the year directory: ".DBF" is appended to a name
// without any "."; a missing file is reported ("Alapvető adatbázis hiánya:   " and the
// name) and gives .T.; while the network refuses the open, the operation box
// "Hálózaton nem elérhetőek az adatok...Próbálkozom...Kilépés <ESC>" stays up and the open
// is retried about ten times a second until it succeeds (.F.) or the last key read is Esc
// (.T.). The result is .T. when the table is NOT open. After a retry the cursor stays off.
bool NemNyit(std::string_view cAdatBazis, bool lKizarolag);

// Appends a blank record: one try at once, then try-and-pause cycles of up to half a second
// while `wait` lasts. On success the new record is current and, in shared use, locked.
//
// On failure the work area is left at the end of the table, where every field write is an
// error: the caller's writes can never land in the record that was current before. Test
// the result; the path on failure is FileFoglalt() and giving up the step. Without an
// argument it keeps trying for five seconds, as the callers' opens do.
[[nodiscard]] bool ADD_REC(double wait = 5);

// Locks the current record: one try at once, then try-and-pause cycles. True when locked.
bool REC_LOCK(double wait);
// Locks the whole table: one try at once, then pause-and-try cycles. True when locked.
bool FIL_LOCK(double wait);
// Insists on the file lock: FIL_LOCK(5) in turn with " - file LOCK hiba " on the console
// and a wait for a key; Esc at that wait gives up. True when the table is locked, .F. when
// the user gave up, so a lock that another workstation never lets go cannot hold this one
// for ever.
[[nodiscard]] bool flokk();

}  // namespace quorvel
