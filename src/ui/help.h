// The help viewer of the menus' F1: the title box, the topic's help file in the program's own
// read-only viewer, and the offer to print that file on the DOS printer.
#pragma once

#include <string_view>

namespace quorvel {

// The help files, in the program directory (the year directory): "TB_Help.txt" for a topic
// that begins with "TB", "Help.txt" for every other.
std::string_view helpFileOf(std::string_view topic);

// F1 in a menu: the topic is ProcName (the menu engine passes only that); ProcLine and
// ReadVar are the usual hot-key arguments and are not used. Shows the title for a second (a
// key ends it), the help file full-screen until Esc, then asks whether to print it; "I" or "i"
// prints it, or says that there is nothing to print when no help file was shown. The screen,
// the colour, the cursor, the default directory and lKepernyore are as they were on return,
// also when the printer fails. True.
bool Help(std::string_view ProcName = {}, int ProcLine = 0, std::string_view ReadVar = {});

}  // namespace quorvel
