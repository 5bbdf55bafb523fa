// Printer control codes of the four printer types, and the wait for a ready printer.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The bytes that a string of attribute names ("Alap|Condens|", each name closed by "|")
// gives on a printer type ("EPSON-ESC/P", "IBM-PROPRINTER", "HP-PCL3", "HP-PCL5"; any other
// type takes the EPSON-ESC/P column without the closing master-select). Names are compared
// exactly, letter case included; the first empty name, or a name without its "|", ends the
// string; an unknown name writes nothing.
std::string printerCodes(std::string_view cAllit, std::string_view cNyTipus);

// Waits until the printer is ready, behind a box that Escape ends. True: the output device
// is the printer and the console off. False (the user gave up): the device is the screen,
// the console on, the screen as it was.
bool Bekapcs();

// Prepares the output for a list. With lKepernyore the device goes to the printer (the work
// text file) and nothing is written; otherwise Bekapcs, then the codes of cAllit for the
// printer type cNyTipus, written at the current print position. False only when the user
// gave up waiting for the printer.
bool Nyomtato(std::string_view cAllit);

}  // namespace quorvel
