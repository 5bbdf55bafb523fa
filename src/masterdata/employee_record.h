// The employee record of dolgozo and its work variables: one private variable of the
// employee browser per field ("w" + the field name, six named otherwise), the new employee's
// values, the load and the write-back with their normalisations, the personnel number's
// check, and the table work of the record screens after their confirmation (new employee,
// change, removal, the copy to a new number).
//
// Everything here works on the tables the browser opened under their aliases (dolgozo with
// its number index among its orders, ber, help, mhely) and on the work variables by name,
// so the pages, checks and lookups that run beneath the browser share them.
//
//     xb::Routine r("DOLG");
//     EmployeeVariables vars(dolgozoTable);   // released when the browser ends
//     ...
//     const RecordImage loaded = loadEmployee();          // Enter: the change screen
//     /* pages, confirmation */
//     const SaveResult s = saveChange(loaded);            // ReturnToPage: show s.page again
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/memvar/memvar.h"
#include "src/ui/record_screen.h"

namespace xb {
class Table;
}

namespace quorvel {

// The work variable of a field of dolgozo (any letter case): "w" + the field name, or the
// six names the screens give otherwise (wtorzs, wado, wmnypki, wKULFallam, wgyer, wfogy);
// "" for the fields the record screens neither read nor write.
std::string employeeVariable(std::string_view field);

// The browser's work variables: declared private to the routine running when it is made
// (the browser), so every page, check and lookup beneath it sees them by name, each holding
// a new employee's value; released all together when it ends, however the browser ends.
class EmployeeVariables {
public:
    explicit EmployeeVariables(const xb::Table& dolgozo);
    ~EmployeeVariables();
    EmployeeVariables(const EmployeeVariables&) = delete;
    EmployeeVariables& operator=(const EmployeeVariables&) = delete;

private:
    xb::Private vars_;
};

// Sets every work variable to a new employee's value. Texts are as wide as their fields
// (wtartc2 one character), numbers carry their field's width and decimals.
void setNewEmployee();

// The record of dolgozo that the work variables were last loaded from (loadEmployee); 0
// while they hold a new employee (setNewEmployee, or no load yet): his record is not stored.
uint32_t loadedEmployeeRecord();

// Copies the current record of dolgozo into the work variables with the load's
// normalisations (wmnyp four digits, wtartc2 its first character, wVall_M_ber the minimum
// wage for class "6" with 0, wszakkepzes blank unless "I" or "N", a blank wado "1") and
// gives the record as read, against which the write-back checks for a save made meanwhile.
RecordImage loadEmployee();

// The fields of dolgozo with the values the write-back gives them (mnyp four digits and
// jogsor three, zero-padded); the fields the screens leave alone are not among them.
FieldValues employeeValues();

// VALID of the personnel number wtorzs on the new-employee page: every character before
// the trailing blanks a digit (else " Numerikus adatot kérek ! "), not in use among the
// numbers of dolgozo whatever order the browse shows (dolgozo then stands on the employee
// found, or at its end), not empty; the last two without a word.
bool employeeNumberValid();
// VALID of the new number uj_TSZ of the copy dialog: the old number regi_TSZ unchanged
// passes (nothing will be copied); any other number is checked as a new employee's is.
// dolgozo stays on the employee being copied.
bool copyNumberValid();

// What a record screen does after its table work.
enum class SaveOutcome {
    Written,       // the record holds the work variables
    Refused,       // nothing written, and said so; the entry ends
    ReturnToPage,  // nothing written, and said so; the screen shows `page` again, values kept
};
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Refused;
    int page = 0;
};

// The field of those without which a record is unusable (the personnel number when
// `withNumber`, name, tax identifier, wage form, employment class, work place) that the
// work variables leave missing or wrong, in that order; nullopt when all are good.
struct EssentialField {
    const char* variable;
    const char* label;  // as its page names it
    int page;
};
std::optional<EssentialField> firstEssentialFault(bool withNumber);

// The new employee after a yes: the essential fields checked, the number looked up once
// more, then a record appended with the work variables and its lock let go. A number taken
// meanwhile and a refused append are said and send the screen back to page 1.
SaveResult saveNewEmployee();
// The change after a yes: a tax identifier to be written that begins with a blank is
// refused with "Hibás törzsadat. A dolgozó nem módosítható." and page 1 shown again, as is
// any other essential field; otherwise dorepl.
SaveResult saveChange(const RecordImage& loaded);
// The write-back of the work variables into the current record of dolgozo under its record
// lock, refused (and said) when the lock cannot be had or another workstation saved the
// record since `loaded`; the lock is let go afterwards. dolgozo is selected at the end.
bool dorepl(const RecordImage& loaded);

// The removal after a yes: refused with "A törléshez a tötölje a számfejtett tételeket! "
// while ber holds a live item of wtorzs; otherwise the record is marked deleted under its
// lock, which is let go. A lock that cannot be had, or a record another workstation saved
// since `loaded`, is said and removes nothing.
enum class RemoveOutcome { Removed, HasPayItems, Refused };
RemoveOutcome removeEmployee(const RecordImage& loaded);

// The copy of the current record of dolgozo to the personnel number `newNumber`. An
// unchanged number copies nothing; an empty, not all-digit or used number is refused and
// said. Otherwise the record alone goes through this workstation's work table tmp_dol +
// the workstation character in the company directory, carrying the new number, and is
// appended to dolgozo; the appended record, let go of its lock, is then current.
enum class CopyOutcome { Unchanged, Refused, Copied };
CopyOutcome copyEmployee(std::string_view newNumber);

}  // namespace quorvel
