// What nearly every source file of the program needs and would otherwise write again: the
// run's work areas and screen, a variable read by name without an error, the default
// directory for the time of a scope, a whole file, a write through the output device, and the
// leaf boundary that shows an error and keeps the menu running.
//
// Included by source files (or a folder's private helper header), never by a public header:
// it would bring scr() and areas() into every file that includes that header.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/dbf/workareas.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "platform/value/value.h"

namespace quorvel {

// The run's work areas; an xb::Error when none are installed.
xb::WorkAreas& areas();
// SELECT 1: where the start-up and the year opening leave the run, so that a routine that
// opens into "the current area" afterwards finds the first one.
void selectFirstWorkArea();
// SELECT 0: the lowest free work area, for a routine of the system's own that opens into
// the selected area (NemNyit); gives its number, to select it again afterwards.
int selectFreeWorkArea();
inline xb::Screen& scr() { return xb::screen(); }

// The visible variable's value; nil when no variable of that name exists.
xb::Value varValue(std::string_view name);
// The visible variable's text; "" when there is none or it holds no text.
std::string varText(std::string_view name);

// SET DEFAULT for the time of a scope, put back however the scope ends. Without a directory
// it only keeps the one found, for a call that may change it.
class DefaultDirectory {
public:
    DefaultDirectory();
    explicit DefaultDirectory(std::string_view dir);
    ~DefaultDirectory();
    DefaultDirectory(const DefaultDirectory&) = delete;
    DefaultDirectory& operator=(const DefaultDirectory&) = delete;

private:
    std::string saved_;
};

// The whole file at a host path; one that cannot be read is an xb::Error with the reason.
std::string readWholeFile(const std::string& hostPath);

// @ row, col SAY through the output device: the printer channel while it prints, else the
// screen.
void devSay(int row, int col, std::string_view s);

// What the leaf boundary does with an error: the output back on the screen, the message,
// every table committed and closed, the default directory the year directory.
void reportLeafError(const std::string& text);
// The same for an xb::Error: an index the table layer could not read is named by its file
// with the service that rebuilds it (damagedIndexText), any other error as it describes itself.
void reportLeafError(const xb::Error& e);

// True for the table layer's refusal of an index file it cannot read.
bool isDamagedIndex(const xb::Error& e);
// "Sérült index, indexeljen (Szervíz / Indexelés): dolgozo.ntx" for a damaged index, the
// index file's name kept whole within `width` characters (a long name keeps its end); empty
// for another error.
std::string damagedIndexText(const xb::Error& e, size_t width = 68);

// Runs fn at the leaf boundary: an xb::Error (or any other exception, as a program error) is
// shown by reportLeafError and goes no further, so the menu stays. True when fn ended normally.
template <class Fn>
bool guarded(Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const xb::Error& e) {
        reportLeafError(e);
    } catch (const std::exception& e) {
        reportLeafError(std::string("programhiba (") + e.what() + ")");
    }
    return false;
}

}  // namespace quorvel
