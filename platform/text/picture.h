// Picture strings: one parsed form that TRANSFORM, printing and GET editing share.
//
// A picture is an optional function part ("@" and letters up to the first blank: K ! R X Z
// S<n>) and a template. Template characters are 9 # ! X N A L Y; "." and "," are the decimal
// point and group separator of numbers; every other character is a literal shown as it
// stands. Without @R a literal in a character template takes the place of the text's
// character at that position (it is stored); with @R it is inserted and never stored.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xb {

class Picture {
public:
    Picture() = default;
    explicit Picture(std::string_view text);

    const std::string& text() const { return text_; }
    // The template part; "" when the picture has functions only.
    const std::string& mask() const { return mask_; }

    bool clearOnFirstKey() const { return k_; }  // @K: the first typed character clears
    bool upperAll() const { return upper_; }     // @!
    bool insertLiterals() const { return r_; }   // @R
    bool asStored() const { return x_; }         // @X: the text as stored (no effect)
    bool blankZero() const { return z_; }        // @Z: a zero shows as blanks
    int scrollWidth() const { return s_; }       // @S<n>: edit window width, 0 when none

    static bool isMaskChar(char c);

    // TRANSFORM. Numbers are right-aligned in the template's digit positions and rounded to
    // its decimals; a number that does not fit shows "*" in every digit, point and group
    // position (literals such as " Ft" stay). A date under a numeric template shows as
    // yyyymmdd digits (yymmdd when the template has fewer than eight digit positions):
    // "9999/99/99" gives "2022/03/01", "99/99/99" "22/03/01", the empty date blanks.
    std::string format(const Value& v) const;
    void format(const Value& v, std::string& out) const;

private:
    void formatChar(const std::string& s, std::string& out) const;
    void formatNum(const Value& v, std::string& out) const;
    void formatDate(Date d, std::string& out) const;
    void formatLogic(bool b, std::string& out) const;

    std::string text_;
    std::string mask_;
    bool k_ = false, upper_ = false, r_ = false, x_ = false, z_ = false;
    int s_ = 0;
};

// TRANSFORM(v, picture) with a one-off picture.
std::string transform(const Value& v, std::string_view picture);

// What a GET needs of a picture for one value: the edit buffer's positions, which of them
// take input, how a typed character is taken, and how the edited buffer becomes a value of
// the original type again. Without a template a value is edited in its own form: a text
// in its length, a number in its STR width and decimals, a date in the date format.
class EditMask {
public:
    EditMask(const Picture& picture, const Value& original);

    // The effective template, one character per buffer position.
    const std::string& mask() const { return mask_; }
    int width() const { return static_cast<int>(mask_.size()); }
    bool editable(int pos) const;
    bool literal(int pos) const { return !editable(pos); }
    // Position of the decimal point of a number, -1 when none.
    int decimalPos() const { return decimalPos_; }
    bool clearOnFirstKey() const { return picture_.clearOnFirstKey(); }
    int scrollWidth() const { return picture_.scrollWidth(); }

    // The buffer a GET starts from: the value as the picture shows it.
    std::string buffer(const Value& v) const;
    // The character stored when `c` is typed at `pos` (upper-cased under "!" or @!), or 0
    // when the position refuses it.
    char accept(int pos, char c) const;
    // The edited buffer as a value: a text without its @R literals (padded to the original
    // length when shorter), a number with the original width and decimals, a date by CTOD
    // or, under a numeric template, by its digits, a logical from its letter.
    Value value(std::string_view buffer) const;
    // False only for a date buffer that is neither blank nor a valid date.
    bool valid(std::string_view buffer) const;

private:
    Picture picture_;
    Type type_;
    int origLen_ = 0;
    int width_ = 0, dec_ = 0;  // of a number
    std::string mask_;
    int decimalPos_ = -1;
};

}  // namespace xb
