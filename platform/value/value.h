// xb::Value: the dynamically typed value of the runtime (nil, character, numeric, date,
// logical, array, code block). Character values hold code page 852 bytes; a memo is
// character. Arrays have reference semantics, as in xBase.
//
// A numeric value carries its display width and decimals: from the field it was read from,
// from the digits of a literal or of VAL's input. Width 0 means "computed in code": STR
// shows it in the default width of 10 (plus decimals), see platform/text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/date.h"
#include "platform/value/error.h"

namespace xb {

// The longest text a value may become. Everything that builds a text (concatenation, a
// macro's text, SPACE, REPLICATE, the PAD functions, STR, ...) refuses a longer one with an
// xb::Error: a stored expression must not exhaust memory.
constexpr size_t kMaxTextLength = 16u << 20;
// Throws the "text too long" error for `routine` when n exceeds kMaxTextLength.
void checkTextLength(size_t n, const char* routine);

enum class Type : uint8_t { Nil, Char, Num, Date, Logic, Array, Block };

class Value;
using ValueList = std::vector<Value>;
using ArrayRef = std::shared_ptr<ValueList>;

// A code block: something that can be evaluated with arguments. The expression compiler
// makes them from "{|a,b| ...}" texts; C++ code makes them from callables.
class CodeBlock {
public:
    virtual ~CodeBlock() = default;
    virtual Value eval(std::span<const Value> args) const = 0;
    // The source text, where there is one ("{|| ...}"), else empty.
    virtual std::string text() const { return {}; }
};
using BlockRef = std::shared_ptr<const CodeBlock>;

class Value {
public:
    Value() = default;
    Value(const char* s) : type_(Type::Char), str_(s) {}
    Value(std::string s) : type_(Type::Char), str_(std::move(s)) {}
    Value(std::string_view s) : type_(Type::Char), str_(s) {}
    Value(double n, int width = 0, int decimals = 0)
        : type_(Type::Num), width_(clampU8(width)), dec_(clampU8(decimals)), num_(n) {}
    Value(int n) : type_(Type::Num), num_(n) {}
    Value(long n) : type_(Type::Num), num_(static_cast<double>(n)) {}
    Value(long long n) : type_(Type::Num), num_(static_cast<double>(n)) {}
    Value(xb::Date d) : type_(Type::Date), num_(d.julian()) {}
    Value(bool b) : type_(Type::Logic), num_(b ? 1 : 0) {}
    Value(ArrayRef a) : type_(Type::Array), ref_(std::move(a)) {}
    Value(BlockRef b) : type_(Type::Block), ref_(std::const_pointer_cast<CodeBlock>(b)) {}

    // A new array of n nil elements (ARRAY(n)).
    static Value array(size_t n = 0);
    static Value array(ValueList items);
    // A code block from a C++ callable.
    static Value block(std::function<Value(std::span<const Value>)> fn, std::string text = {});

    Type type() const { return type_; }
    bool isNil() const { return type_ == Type::Nil; }
    bool isChar() const { return type_ == Type::Char; }
    bool isNum() const { return type_ == Type::Num; }
    bool isDate() const { return type_ == Type::Date; }
    bool isLogic() const { return type_ == Type::Logic; }
    bool isArray() const { return type_ == Type::Array; }
    bool isBlock() const { return type_ == Type::Block; }

    // Typed access; the wrong type is an xb::Error naming `routine`.
    const std::string& str(const char* routine = nullptr) const;
    std::string& strRef(const char* routine = nullptr);
    double num(const char* routine = nullptr) const;
    xb::Date date(const char* routine = nullptr) const;
    bool logic(const char* routine = nullptr) const;
    ValueList& arr(const char* routine = nullptr) const;
    ArrayRef arrayRef(const char* routine = nullptr) const;
    BlockRef blockRef(const char* routine = nullptr) const;

    // Unchecked access for hot paths that have tested the type.
    const std::string& strUnchecked() const { return str_; }
    double numUnchecked() const { return num_; }

    // Display width and decimals of a numeric (0 = not set).
    int width() const { return width_; }
    int decimals() const { return dec_; }
    void setFormat(int width, int decimals) {
        width_ = clampU8(width);
        dec_ = clampU8(decimals);
    }

    // In-place assignment that reuses this value's text buffer (no allocation when the
    // capacity suffices): the hot paths that read fields into a value use these.
    void assignStr(std::string_view s);
    void assignNum(double n, int width = 0, int decimals = 0);
    void assignDate(xb::Date d);
    void assignLogic(bool b);
    void setNil();

    // VALTYPE letter: "U", "C", "N", "D", "L", "A", "B".
    char typeLetter() const;
    // EMPTY(): nil, blank text, 0, empty date, .F., empty array.
    bool emptyValue() const;

    // Evaluates a code block value (an xb::Error when it is not one).
    Value eval(std::span<const Value> args = {}) const;

private:
    static uint8_t clampU8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
    [[noreturn]] void typeError(const char* routine, const char* wanted) const;

    Type type_ = Type::Nil;
    uint8_t width_ = 0;
    uint8_t dec_ = 0;
    double num_ = 0;  // numeric value, date's day number, logical 0/1
    std::string str_;
    std::shared_ptr<void> ref_;  // ValueList for arrays, CodeBlock for blocks
};

// Hungarian name of a type for error messages ("karakter", "numerikus", ...).
const char* typeName(Type t);

}  // namespace xb
