// The two services the start-up asks before the first screen: the workstation's name and
// the free-space check of the year directory's file system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// The width of the workstation name in the table terminal (field nev).
inline constexpr size_t kWorkstationNameWidth = 30;

// The name under which this workstation registers: the host name and the terminal device
// it runs on ("bér-gép:pts/3"), so that two workstations never share a record of terminal.
std::string NETNAME();
// The same from its parts. A name longer than `width` keeps its beginning and ends in "~"
// and eight hexadecimal digits of a checksum of the whole name, so it stays the same from
// run to run and two long names that share their beginning still differ. An empty host
// name counts as "localhost"; without a terminal the host name alone.
std::string workstationName(std::string_view host, std::string_view tty, size_t width = kWorkstationNameWidth);

// Free bytes below which the start-up warns, and below which the program cannot work.
inline constexpr unsigned long long kSpaceWarning = 3000000;
inline constexpr unsigned long long kSpaceMinimum = 1000000;

// Clears the screen; below kSpaceWarning free bytes in the year directory shows the warning
// window and waits for a key; then, measured again, below kSpaceMinimum the message and the
// end of the program (Kilep). True when the program goes on.
bool szabhely();

}  // namespace quorvel
