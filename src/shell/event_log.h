// The event log list: the table HIBAK.DBF of the year directory printed in two sections
// (the table of the current directory, then the one of cAktDir) to the printer, or to the
// workstation's work text file "I" + cegszama + "_" + terminal + ".txt" that the viewer shows.
#pragma once

#include <string>

namespace quorvel {

// True when the list ran to its end (an Esc that interrupts it included), false when it
// stopped early: the table could not be opened, or the user gave up waiting for the printer.
bool HibaLista();
// The page header at the current print position; false when the printer set-up failed.
bool HibaFejl();

// The name of the list's work text file for the current company and this workstation.
std::string errorListFile();

}  // namespace quorvel
