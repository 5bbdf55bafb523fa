// The record screens of the performance records and the amount their pieces field proposes,
// run by the browser teljes (masterdata.h) on the tables it has opened: dolgozo, darab and
// TELJES under their aliases, TELJES on the browsed record, the browsed day in wdatum.
#pragma once

namespace quorvel {

// The check of the pieces field: wosszeg := wdarab times the rate of the operation on which
// darab stands, rounded to whole forints; the operation's name beside its code. Always .T.
bool oszam();
// New, modify and delete: each writes only after its question was answered yes, and says so
// when the record is held by another workstation or was changed there meanwhile.
bool ujrecTL();
bool modrecTL();
bool torrecTL();

}  // namespace quorvel
