// A directory of its own for a test, removed with everything in it at the end.
#pragma once

#include <string>
#include <vector>

namespace fixture {

class TempDir {
public:
    // A new empty directory under /tmp; `prefix` names the test's module in its name.
    explicit TempDir(const std::string& prefix = "qrvtest");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // A host path inside: dir / "t.dbf".
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::string file(const std::string& name) const { return *this / name; }
    // The names in the directory (not below it), in no particular order.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

}  // namespace fixture
