// The screen toolkit's colour pairs, the colour or monochrome choice SZINES, and the box
// strings, declared as the run's shared variables.
#pragma once

namespace quorvel {

// SZINES := whether the console shows colours; every colour pair (FEHER, PIROS, ... BKBSZIN)
// takes its colour-console or its monochrome value; MASZIN takes the value ZOLDF got.
void declareColourPairs();
// The frame strings DUPLA, SIMA, HATTER, VASTAG, KETVONAL, URES and ARNYEK.
void declareBoxStrings();
// Both; the start-up may call it once where it sets the colours and the box strings.
void declareColoursAndBoxes();

}  // namespace quorvel
