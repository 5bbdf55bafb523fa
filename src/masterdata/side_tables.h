// The record screens of the working-day calendar and of the piece-rate operations, for their
// browsers and the tests: each works on the table selected by its browser, with the browse's
// current record, and leaves that table selected.
#pragma once

namespace quorvel {

// The calendar: a month's working days and paid holidays changed, the month itself kept.
void modrecid();
// The calendar adds no month: nothing.
void ujrecid();

// The piece-rate operations: new, change, delete.
void ujrecdb();
void modrecdb();
void torrecdb();

// Texts the screens show in their own words when a write does not happen.
namespace side_texts {
inline constexpr const char* kOk = "          O.k. ?     ";
inline constexpr const char* kLocked = "Rekord foglalt, a módosítás nem történt meg!";
inline constexpr const char* kChanged = "A rekordot közben módosították, a módosítás nem történt meg!";
inline constexpr const char* kDeleteLocked = "Rekord foglalt, a törlés nem történt meg!";
inline constexpr const char* kDeleteChanged = "A rekordot közben módosították, a törlés nem történt meg!";
inline constexpr const char* kCodeTaken = "Ez a kód már létezik, a felvitel nem történt meg!";
inline constexpr const char* kTableBusy = "File foglalt, a felvitel nem történt meg!";
inline constexpr const char* kNotAppended = "A rekord nem fűzhető hozzá, a felvitel nem történt meg!";
}  // namespace side_texts

}  // namespace quorvel
