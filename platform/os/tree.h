// Whole directories on host paths: a private new directory, a recursive copy, a recursive
// removal, and the checks the installer makes before it puts a directory in place.
#pragma once

#include <string>

namespace xb::os {

// A new, empty directory inside `parent` named `prefix` and six characters that no other
// directory there has (mkdtemp), readable by this user alone; gives its host path. A parent
// that cannot be written is an xb::Error.
std::string makeTemporaryDirectory(const std::string& parent, const std::string& prefix);

// The directory and every missing one above it (mkdir -p); an existing directory is kept.
void makeDirectories(const std::string& hostPath);

// Whether anything stands at the path: a file, a directory, or a symbolic link (even one
// that leads nowhere), so that nothing is ever put over it.
bool anythingAt(const std::string& hostPath);

// Copies `from` (a directory, with everything in it, or one file) to `to`, which must not
// exist yet. Symbolic links are copied as links, never followed out of the tree. Any
// failure is an xb::Error, and what was copied so far is removed again.
void copyTree(const std::string& from, const std::string& to);

// Removes the path and, for a directory, everything in it; a symbolic link is removed, not
// what it leads to. A missing path is no fault; a part that cannot go is an xb::Error
// (the rest is removed as far as possible first).
void removeTree(const std::string& hostPath);
// The same, ignoring what cannot go: for clean-up paths that are already reporting another
// failure.
void removeTreeQuietly(const std::string& hostPath);

}  // namespace xb::os
