// Report output of the lists: the work text file, the start and the end of a list, the page
// header, the page eject, the end-of-list line and the progress window.
//
// A list runs in this order (the routines in brackets are these):
//   nyom_mod, pdffile, selection and confirmation; [startList]; Nyomtato("Alap|");
//   page header ([LapFejlec](-2, page) and the list's title lines); lNemIrt := .T.; record by
//   record its lines, a new header past the row limit, and the progress step (device to the
//   screen, [Elkeszult], device back); totals; [finishList].
// finishList is the end of a list's steps 9 and 10: nBm := 3, a blank on the next row,
// [Vege], [Lapdobas](2), NyOFFMost, and with lKepernyore the viewer over the work file.
// A list follows this order through ListRun (list_run.h) rather than calling these itself.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The work text file of a list, in the year directory: "wrk" + the company's serial number
// (wsorszam) + "_" + the workstation's number (the shared variable terminal) + ".txt", so two
// workstations of one company never write one file. Without a terminal number: no "_" part.
std::string listWorkFile();

// The output of a list opens: with lKepernyore the work text file, created empty; otherwise
// the user's printer cNyKimenet, checked and resolved once for the whole list. Then the
// device goes to the printer and the print position to 0, 0. A setting that names no printer,
// or a work file that cannot be created, is reported in a message box; the result is then
// .F. and the device stays on the screen.
bool startList();
// The same with the work text file `workFile` (a name in the year directory) in place of
// listWorkFile(), for a list that names its own.
bool startList(std::string_view workFile);

// The end of a list (above). A write error or a full disk met on the way is reported in a
// message box instead of the viewer, and the result is .F.
bool finishList();
bool finishList(std::string_view workFile);
// The end of a list that has no end line: the eject, the end of printing and the viewer
// only. An empty name is listWorkFile().
bool finishWithoutEndLine(std::string_view workFile);
// The end of a list whose page end follows the end of printing: nBm := 3, a blank on the next
// row, Vege, NyOFFMost, and then only the eject reaches the printer (the work text file ends
// at the end line; no blank or bells go anywhere). An empty name is listWorkFile().
bool finishEjectAfterEnd(std::string_view workFile);

// The two-line page header at the columns nBm + nKezd, + 21 and + 52 (every list passes -2:
// columns 1, 22 and 53); no page number when nLapszam is 0. .F. with nothing written when
// the user gave up waiting for the printer.
bool LapFejlec(double nKezd, double nLapszam);
// A blank on the next row; on the printer (not with lKepernyore) nCsippan bells and a form
// feed. Always .T.
bool Lapdobas(double nCsippan);
// "-- Vége --  " on the next row at the column reached + nBm; then two-digit years, the
// printer reset and the tone. An output that has failed is an xb::Error here, before the line.
bool Vege();
// The progress window (drawn first while lNemIrt is .T.), its bar and figure. Always drawn
// on the screen, whatever the output device. Always .T.
bool Elkeszult(double nSzazalek);

}  // namespace quorvel
