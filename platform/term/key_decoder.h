// The terminal's bytes turned into the program's key codes: control keys as they come
// (Ctrl-C, Ctrl-K, Ctrl-W ... are keys, not signals), the escape sequences of the xterm
// family, of the Linux console and of rxvt for the cursor block and function keys with their
// modifiers, Esc + letter as Alt + letter, and typed UTF-8 as code page 852 codes.
// Independent of terminfo, so that any terminal of the family gives the same codes.
#pragma once

#include <deque>
#include <optional>
#include <string_view>

namespace xb {

class KeyDecoder {
public:
    // Bytes as they arrive from the terminal.
    void feed(std::string_view bytes);
    // The next key. Bytes that start a sequence but do not finish it are kept, unless
    // `settled` says that nothing more is coming soon: then a lone Esc is Esc, and an
    // unfinished sequence gives Esc and its remaining bytes are taken as typed.
    std::optional<int> next(bool settled);
    // Holds the start of an unfinished sequence (wait briefly for the rest).
    bool unfinished() const { return !bytes_.empty(); }
    void clear() { bytes_.clear(); }

private:
    enum class Parse { Key, Skip, Incomplete };
    Parse parseEscape(int& key, size_t& used) const;
    Parse parseUtf8(int& key, size_t& used) const;

    std::deque<unsigned char> bytes_;
};

}  // namespace xb
