// Where the screen toolkit calls routines that other parts of the system provide: each seam
// is a settable hook that starts with a harmless default.
//
// The owners fill them at start-up:
//   help       the help viewer, called with the help topic (F1 in the menus)
//   userMent   the save of the user settings (Ctrl-N and Ctrl-K in the menus)
//   nyOFF, nyON, nyOFFMost   the output device switching of the lists
//   commitAll, closeAll      the table engine: commit every open table; close every table
//                            and select work area 1
//   endProgram the very end of the run, after Kilep has closed everything
//   completeJournals  the payroll store: completes the store journals of a company (its DOS
//                     directory) that a crash left; false when one is left still
#pragma once

#include <functional>
#include <string>

namespace quorvel {

struct ToolkitHooks {
    // Default: nothing is shown; true.
    std::function<bool(const std::string& topic)> help;
    // Default: nothing is saved; true.
    std::function<bool()> userMent;
    // Defaults: the printer channel's device and console alone (and MostNyomtat where it is
    // declared): nyOFF screen and console on; nyON printer and console off, MostNyomtat .T.;
    // nyOFFMost screen and console on, MostNyomtat .F.
    std::function<bool()> nyOFF;
    std::function<bool()> nyON;
    std::function<bool()> nyOFFMost;
    // Defaults: the work areas of the table engine.
    std::function<void()> commitAll;
    std::function<void()> closeAll;
    // Default: std::exit with the code. Must not return.
    std::function<void(int code)> endProgram;
    // Default: no journals to complete; true.
    std::function<bool(const std::string& companyDosDir)> completeJournals;
};

ToolkitHooks& toolkitHooks();
// Every hook back to its default.
void resetToolkitHooks();

// The toolkit's calls through the seams. Each keeps the default directory for file names as
// it found it, so a help viewer, a settings save or a printer re-pointing in the middle of a
// company's work never leaves bare table names resolving into another directory.
bool callHelp(const std::string& topic);
bool callUserMent();
bool callNyOFF();
bool callNyON();
bool callNyOFFMost();
void callCommitAll();
void callCloseAll();
bool callCompleteJournals(const std::string& companyDosDir);

}  // namespace quorvel
