// Windows, frames and shadows: the drawing primitives every screen of the system is built
// from. None waits, reads data or saves the screen (the caller saves what it covers); each
// sets back the colour that was in force and returns true. They always draw on the screen,
// whatever the output device, and what falls outside the 25x80 screen is not drawn.
// Coordinates may carry a fraction: the whole part is used.
//
// Frame strings are nine characters: top-left, top, top-right, right, bottom-right, bottom,
// bottom-left, left, fill. An empty colour string leaves the colour in force.
#pragma once

#include <string_view>

namespace quorvel {

// A framed window with one blank column outside each side (rows y1..y2, x1 - 1..x2 + 1).
bool Ablak(double y1, double x1, double y2, double x2, std::string_view cMinta,
           std::string_view cSzin = {});
// The window of Ablak with a drop shadow: what lies under the two columns right of its
// margin (from its second row) and under the row below it (x1 + 1..x2 + 3) dimmed to grey on
// black, the block characters 219..223 blanked.
bool Arnyekos(double y1, double x1, double y2, double x2, std::string_view cMinta,
              std::string_view cSzin = {});
// A shadowed window with the thick VASTAG frame on its outer edge (no margin).
bool KoAblak(double y1, double x1, double y2, double x2, std::string_view cSzin = {});
// A window that opens from its centre and ends as Arnyekos.
bool NovAblak(double y1, double x1, double y2, double x2, std::string_view cMinta,
              std::string_view cSzin = {});
// The shadow of an inner panel: the ARNYEK frame one row lower and one column further right
// (colour screen); the VASTAG frame one column wider, or on a one-row panel two brackets
// (monochrome). The caller then clears the panel.
bool Arnyek(double y1, double x1, double y2, double x2, std::string_view cSzin = {});
// "├", nHossz - 1 times "─", "┤" at (nSor, nOszlop), in the colour in force.
bool Vonal11(double nSor, double nOszlop, int nHossz);
// cS at (y, x) in cSzin (the colour in force when empty), cut before the right side of the
// box it stands in: a text longer than the room never runs over the frame.
bool SayInBox(double y, double x, std::string_view cS, std::string_view cSzin = {});
// cS on row y from column (80 - length) / 2, in cSzin; the colour in force is not changed.
bool Kozepre(double y, std::string_view cS, std::string_view cSzin = {});
// cS on row y from column x1 + ((x2 - x1) - length) / 2, in cSzin.
bool AKozep(double y, double x1, double x2, std::string_view cS, std::string_view cSzin = {});
// A scroll-bar track in column x: CHR(24) on row y, "░" below it, CHR(25) on row y + nHossz.
bool FScroll(double y, double x, int nHossz);
// A shadowed double-frame box in FEHER with the mark "[■]" on its top edge and a four-line
// text panel in cSzin from row y1 + 1, column x1 + 1.
bool Dialog(double y1, double x1, double y2, double x2, std::string_view cElsoSor,
            std::string_view cMasodikSor, std::string_view cHarmadikSor,
            std::string_view cNegyedikSor, std::string_view cSzin = {});

}  // namespace quorvel
