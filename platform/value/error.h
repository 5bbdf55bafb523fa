// xb::Error: the one run-time error of the platform layer.
// The message is Hungarian text in code page 852, like every other text of the program.
#pragma once

#include <stdexcept>
#include <string>

namespace xb {

class Error : public std::runtime_error {
public:
    explicit Error(std::string message, std::string routine = {}, std::string text = {},
                   int position = -1)
        : std::runtime_error(message),
          message_(std::move(message)),
          routine_(std::move(routine)),
          text_(std::move(text)),
          position_(position) {}

    const std::string& message() const { return message_; }
    // The routine (or platform operation) that failed, e.g. "SUBSTR" or "USE".
    const std::string& routine() const { return routine_; }
    // The expression text or file name the error applies to, if any.
    const std::string& text() const { return text_; }
    // Zero-based position in text(), or -1.
    int position() const { return position_; }

    // Message, routine, text and position in one line, for the screen and the log.
    std::string describe() const;

private:
    std::string message_;
    std::string routine_;
    std::string text_;
    int position_;
};

}  // namespace xb
