// The pieces of the return file run that the tests reach on their own. Private to this folder.
#pragma once

namespace quorvel {

// The private persons of the month's return for the header (hav and dolgozo open by alias,
// who, wjelleg, osdb): the others, the primary producers among them, and those employed
// beside a pension.
struct HeaderCounts {
    int others = 0;
    int db2 = 0;
};
HeaderCounts countPrivatePersons();
// The declarant header of the return on its one hav00 record (selected), refreshed from the
// company and the month's return, then corrected on one form.
void behav00();
// The window after a written file: where it lies, how its name is built, how to import it.
void fileInf9();

}  // namespace quorvel
