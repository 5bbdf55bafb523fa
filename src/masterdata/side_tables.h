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

// A new operation whose code is stored already.
namespace side_texts {
inline constexpr const char* kOperationExists = "Ez a kód már létezik, a felvitel nem történt meg!";
}  // namespace side_texts

}  // namespace quorvel
