// The golden runner: sections of a golden file, the readable form, and a line diff.
#include "support/golden.h"

#include "support/fixture_install.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace golden {
namespace {

const std::string kGoldenDir = QUORVEL_SOURCE_DIR "/tests/golden/";

std::string decode(std::string_view bytes, const std::string& encoding) {
    if (encoding == "UTF-8") return std::string(bytes);
    iconv_t cd = ::iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<unknown encoding " + encoding + ">";
    std::string out;
    std::string in(bytes);
    char* ip = in.data();
    size_t left = in.size();
    char buf[4096];
    while (left > 0) {
        char* op = buf;
        size_t room = sizeof buf;
        size_t rc = ::iconv(cd, &ip, &left, &op, &room);
        out.append(buf, static_cast<size_t>(op - buf));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "<0x%02X?>", static_cast<unsigned char>(*ip));
            out += hex;  // a byte the code page does not define
            ++ip;
            --left;
        }
    }
    ::iconv_close(cd);
    return out;
}

std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('\n', i);
        if (j == std::string::npos) {
            lines.push_back(s.substr(i) + "<no line end in the golden file>");
            break;
        }
        lines.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return lines;
}

// A line diff (longest common subsequence): "  " same, "- " expected only, "+ " output only.
std::string diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<unsigned>> l(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            l[i][j] = a[i] == b[j] ? l[i + 1][j + 1] + 1 : std::max(l[i + 1][j], l[i][j + 1]);
    std::string out;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            out += "  " + a[i++] + "\n";
            ++j;
        } else if (i < n && (j == m || l[i + 1][j] >= l[i][j + 1])) {
            out += "- " + a[i++] + "\n";
        } else {
            out += "+ " + b[j++] + "\n";
        }
    }
    return out;
}

}  // namespace

const std::string& Case::operator[](const std::string& name) const {
    static const std::string none;
    auto it = sections.find(name);
    if (it != sections.end()) return it->second;
    ADD_FAILURE() << path << ": no section \"" << name << "\"";
    return none;
}

Case load(const std::string& relPath) {
    Case c;
    c.path = kGoldenDir + relPath;
    std::ifstream in(c.path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no golden file " << c.path;
        return c;
    }
    std::string line, current;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            current = line.substr(3);
            c.sections[current];
            inSection = true;
        } else if (inSection) {
            c.sections[current] += line + "\n";
        }
    }
    return c;
}

void makeTables(const Case& c, const std::string& dir, std::initializer_list<const char*> tables) {
    const std::string at = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
    for (const char* table : tables) fixture::makeTableTsv(at + table + ".dbf", table, c[table]);
}

std::string readable(std::string_view bytes, const std::string& encoding, std::string_view lineEnd) {
    const std::string text = decode(bytes, encoding);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!lineEnd.empty() && std::string_view(text).substr(i, lineEnd.size()) == lineEnd) {
            out += '\n';
            i += lineEnd.size() - 1;
            continue;
        }
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
            continue;
        }
        switch (c) {
            case '\n': out += "<LF>"; break;
            case '\r': out += "<CR>"; break;
            case '\t': out += "<TAB>"; break;
            case 0x0C: out += "<FF>"; break;
            case 0x1B: out += "<ESC>"; break;
            case 0x1A: out += "<SUB>"; break;
            case 0x07: out += "<BEL>"; break;
            case 0x00: out += "<NUL>"; break;
            default: out += "<" + std::to_string(c) + ">";
        }
    }
    if (!out.empty() && out.back() != '\n') out += "<no line end>\n";
    return out;
}

::testing::AssertionResult sameAs(std::string_view outputBytes, const std::string& expected,
                                  const std::string& encoding, std::string_view lineEnd) {
    const std::string actual = readable(outputBytes, encoding, lineEnd);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the output differs from the golden text (- expected, + output):\n"
           << diff(splitLines(expected), splitLines(actual));
}

}  // namespace golden
