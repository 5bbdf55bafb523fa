// Typed code lookups: the lookup family of a field whose codes are the entries of one type of
// the general code table help. A set is a WHEN hook (Down bound to the pick list), the pick
// list of that type's entries and the check that the typed code exists under the type.
//
// The screen has help open under its alias with its index on tipus + kod while its form is
// read. The members set the type filter on help ("tipus = 'V'") before they seek and leave
// it there; they never write to help and take no lock. The field's variable is the calling
// screen's work variable, reached by name.
//
// The sets of the other types (1, 2 with its range, X, G, I, K, L, N, Z, S, M, 8, 9, A) are
// declared beside these and reached by their names through members.h.
#pragma once

namespace quorvel {

// What sets one typed set apart from the plain pattern.
struct TypedVariations {
    bool seekFirstChar = false;    // the seek takes only the variable's first character
    int nameOffset = 0;            // columns right of the cursor where the name starts
    const char* nameTail = "";     // written right after the name
    bool acceptMissing = false;    // the check also accepts a code that is not found
    int numberWidth = 0;           // a number's digits right-aligned in this width (0: as few as it has)
    const char* picture = "@!";    // of both columns of the pick list
    bool filter = true;            // the check sets the type filter (the range checks leave it)
    bool storeOnCheck = true;      // the check replaces the variable by the stored code
    bool writeName = true;         // the check writes the name beside the field
    int nameColumn = -1;           // the name's column (-1: at the cursor)
    const char* waiver = nullptr;  // a variable whose number 0 waives the check (no fund)
};

// One typed set.
struct TypedLookup {
    char tipus;            // the type letter
    const char* title;     // the pick list's title, blanks included
    const char* variable;  // the field's work variable (wtipus, watalado, ...)
    const char* second;    // a second variable the pick list also sets, or nullptr
    int kept;              // how many leading characters of kod the variable keeps
    bool numeric;          // the variable is a number: seek by its digits, keep the number
    int nameLength;        // characters of nev the check writes beside the field (0: all)
    const char* reselect;  // the table the check selects again after a find, or nullptr
    TypedVariations vary = {};
};

// The three members on a set: the WHEN hook (always .T.), the pick list and the check.
bool typedWhen(const TypedLookup& set);
void typedPick(const TypedLookup& set);
bool typedCheck(const TypedLookup& set);

// Pay codes: type 3 (wtipus), algorithm 4 (wszamitas), leave 5 (wszabi), percentage base B
// (walap1); a found code makes jogcim the current table again.
bool jcthlp();
void jcthlp1();
bool jcthlp2();
bool alghlp();
void alghlp1();
bool alghlp2();
bool szbhlp();
void szbhlp1();
bool szbhlp2();
bool szehlp();
void szehlp1();
bool szehlp2();

// Dependants: status E (weltmin), relationship H (wkapcsolat), entitlement title J
// (wjogjog), allowance type P (wkedvtip); 8 characters of the name beside the field; a found
// code makes hoz_tart the current table again.
bool EMhlp();
void EMhlp1();
bool EMhlp2();
bool KAPhlp();
void KAPhlp1();
bool KAPhlp2();
bool JJhlp();
void JJhlp1();
bool JJhlp2();
bool kedv_hlp();
void Kedv_hlp1();
bool Kedv_hlp2();

// Company parameters: the sole proprietor's flat-rate code V (watalado); a found code makes
// kparam the current table again.
bool atahlp();
void atahlp1();
bool atahlp2();

}  // namespace quorvel
