// Names and paths: the DOS paths of the program's texts mapped onto the host, files found
// without regard to letter case, new files in lower case; directories, free space, file copy.
//
// A DOS path such as "c:\Quorvel\2022\bank\", "\Quorvel\2021\3\dolgozo" or "12\kparam":
// the drive letter is dropped, "\Quorvel\" is the installation root (the parent of the year
// directory the program runs in), "\" and "/" both separate, a relative path starts in the
// working directory (the year directory) and a bare name in the default directory (SET
// DEFAULT). A rooted path that is not under "\Quorvel\", a ".." that would leave the
// installation, or a path whose existing part leads out of it through a symbolic link (its
// real place outside the installation root's real place), is refused with an xb::Error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb::os {

// The host directory that "\Quorvel\" stands for; "" restores the default, the parent of
// the working directory.
void setInstallationRoot(std::string hostDir);
std::string installationRoot();
// The year directory the program runs in; "" restores the default, the process's current
// directory.
void setWorkingDirectory(std::string hostDir);
std::string workingDirectory();

// SET DEFAULT TO: the directory of bare names as the program gives it ("12", "\Quorvel\2021\");
// "" is the working directory.
void setDefaultDirectory(std::string_view dosDir);
const std::string& defaultDirectory();

// The host path of a DOS path, mapped lexically (nothing need exist, and no link is resolved
// in what it gives); refused paths throw.
std::string mapPath(std::string_view dosPath);
// `name` with `ext` (".dbf") added when its last component has no extension.
std::string withDefaultExtension(std::string_view name, std::string_view ext);

// The existing file or directory at a host path, found without regard to letter case
// ("DOLGOZON.NTX" finds dolgozon.ntx); "" when there is none.
std::string findExisting(const std::string& hostPath);
// The names in a host directory (without "." and ".."; empty when there is none), sorted,
// read from the disk again only when the directory's stamp says a name may have changed (on
// a file system whose stamps cannot say, at every call).
std::vector<std::string> directoryNames(const std::string& hostDir);
// Which reading of the directory the last directoryNames gave (0: none yet), without looking
// again: the same number at two calls says that no name in it was made, removed or renamed
// between them, as far as that last call could tell.
uint64_t directoryListed(const std::string& hostDir);
// Where a file of that host path is written: the existing file in whatever letter case, else
// the name in lower case (directories found without regard to case).
std::string pathForWrite(const std::string& hostPath);

// The look-ups remember the directories they resolved (a directory is not replaced under a
// running program); a directory renamed or removed is forgotten with everything below it
// ("/" forgets all).
void forgetDirectory(const std::string& hostPath);

// Conveniences on DOS paths, each with an optional default extension.
// The existing file (case-insensitively), "" when none.
std::string findFile(std::string_view dosPath, std::string_view ext = {});
// FILE(): whether the file exists.
bool fileExists(std::string_view dosPath, std::string_view ext = {});
// Where a file is written (see pathForWrite).
std::string fileForWrite(std::string_view dosPath, std::string_view ext = {});
// MAKEDIR: creates the directory (lower case when new); an existing one is used as it is.
void makeDirectory(std::string_view dosPath);
// DISKSPACE(): free bytes on the file system of the directory ("" = the working directory).
uint64_t freeDiskSpace(std::string_view dosDir = {});
// COPY FILE: a byte copy, overwriting the target (which keeps the letter case it has).
void copyFile(std::string_view dosFrom, std::string_view dosTo);
// The same on host paths; the target path is taken as given.
void copyHostFile(const std::string& from, const std::string& to);
// A template copied where a file is missing: the copy is put in place only while the target
// still does not exist, so a workstation that made and opened it a moment earlier keeps its
// file. False when the target was there (nothing changed).
bool copyFileIfMissing(std::string_view dosFrom, std::string_view dosTo);

// ASCII lower and upper case of a name (code page 852 letters are left as they are).
std::string lowerName(std::string_view s);
std::string upperName(std::string_view s);
bool sameName(std::string_view a, std::string_view b);  // case-insensitive (ASCII)

}  // namespace xb::os
