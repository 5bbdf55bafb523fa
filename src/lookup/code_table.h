// The general code table help of the year directory (one table for the installation, key
// tipus + kod in its index file help): opening it as every reader does, and its three
// maintenance operations.
//
// The operations work on the work area whose alias is help, opened by the caller, and leave
// it selected, positioned on the entry they found or added (or at the end of the file).
// Inside them the three values are the private variables wtipus, wkod and wnev; the first
// hides the shared wtipus while they run. Deleted entries are invisible to them.
#pragma once

#include <string_view>

namespace quorvel {

// Opens help shared (NET_USE, 5 seconds) from the year directory in the selected work area,
// with its index help (built on "tipus + kod" when the index file is missing), then makes
// the company directory `path` the default directory again. False when the table could not
// be opened: the caller then shows "File foglalt " and waits for a key.
bool helpNyit();

// Adds the entry when no entry of type + code is visible (a shorter code finds the first
// entry that begins with it); an existing entry, its name included, is left as it is. An
// append that another workstation refuses writes nothing, so the entry comes at the next
// call.
void helpbe(std::string_view tipus, std::string_view kod, std::string_view nev);
// Overwrites the type, code and name of the entry found; nothing when there is none or its
// record lock is refused.
void helpmod(std::string_view tipus, std::string_view kod, std::string_view nev);
// Marks the entry found deleted when its name begins with `nev` (an empty `nev` matches any
// name); nothing otherwise or when its record lock is refused.
void helpdel(std::string_view tipus, std::string_view kod, std::string_view nev);

}  // namespace quorvel
