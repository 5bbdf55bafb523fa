// The page counter of the monthly return's sheets and the has-data test of each sheet's page,
// shared by the sheet chooser, the summary's print and the XML export.
//
// Every routine reads by alias the tables its caller has open: `hav` standing on the
// employee, the sheet tables `hav04` to `hav12` each with an order whose key begins with
// adoszam + honap, `dolgozo` ordered by adoszam; and the variables `who` and `wjelleg`.
#pragma once

namespace quorvel {

// The employee's pages of sheet `lap1` (4 to 12; 91 and 92 the annexes 09-01 and 09-02 on
// the hav09 pages) in hav's month that pass the sheet's test and have the kind `wjelleg`.
// Sheets 10 and 12 count only when `lap2` is 1. Leaves the sheet's table selected, standing
// where the walk ended; another lap1 counts nothing.
int DBszamu(int lap1, int lap2);

// True when the page on which the sheet's table stands holds data for the return.
bool rec_04();
bool rec_05();  // reads the employee's 04 page of the same month and kind
bool rec_06();
bool rec_07();  // reads the employee's dolgozo record
bool rec_08();
// Reads the employee's 08 page of the same month, kind and start date (the lowest page
// number of them), and leaves hav08 where it stood.
bool rec_09();
bool rec_091();
bool rec_092();
bool rec_10();
bool rec_11();
bool rec_12();

}  // namespace quorvel
