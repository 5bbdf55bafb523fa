// The pay-day lists, the summaries and the check lists as the menus call them.
#pragma once

namespace quorvel {

// Pay slips.
void bela();
// The payment list per work place.
void kifli();
// The alphabetical payment list.
void kiflito();
// The cash denomination list.
void cimlet();
// The items of one pay code with the bank accounts.
void bankli();
// The absence list.
void tavli();
// The contribution summary.
void jar();
// The posting summary.
void felad();
// The general-ledger posting list.
void fokfel();
// The monthly return worksheet.
void bevall();
// The working-time allowance list.
void MKKIMUT();
// The annual return check list.
void jar_eves();
// The social-contribution-tax allowance list.
void szheli();
// The wage summary by pay code.
void bosz();
// The wage summary by work place.
void boszmh();
// The wage summary by unit.
void boszgyk();
// The wage summary by job number.
void boszms();
// The annual summary.
void evbosz();
// The statistics list.
void statiszt();
// The labour statistics.
void munstat();
// The cost allocation by job number; no menu calls it.
void ktgfel();

}  // namespace quorvel
