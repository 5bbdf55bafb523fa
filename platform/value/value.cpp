// Implementation of xb::Value and xb::Error.
#include "platform/value/value.h"

namespace xb {

std::string Error::describe() const {
    std::string s = message_;
    if (!routine_.empty()) s += " (" + routine_ + ")";
    if (!text_.empty()) {
        s += ": " + text_;
        if (position_ >= 0) s += " @" + std::to_string(position_ + 1);
    }
    return s;
}

void checkTextLength(size_t n, const char* routine) {
    if (n > kMaxTextLength)
        throw Error(std::string("Túl hosszú szöveg (") + routine + "): " + std::to_string(n) +
                        " karakter",
                    routine);
}

const char* typeName(Type t) {
    switch (t) {
        case Type::Nil: return "NIL";
        case Type::Char: return "karakteres";
        case Type::Num: return "numerikus";
        case Type::Date: return "dátum";
        case Type::Logic: return "logikai";
        case Type::Array: return "tömb";
        case Type::Block: return "kódblokk";
    }
    return "?";
}

void Value::typeError(const char* routine, const char* wanted) const {
    throw Error(std::string("Típushiba: ") + wanted + " érték kell, " + typeName(type_) +
                    " érték jött",
                routine ? routine : "");
}

const std::string& Value::str(const char* routine) const {
    if (type_ != Type::Char) typeError(routine, "karakteres");
    return str_;
}
std::string& Value::strRef(const char* routine) {
    if (type_ != Type::Char) typeError(routine, "karakteres");
    return str_;
}
double Value::num(const char* routine) const {
    if (type_ != Type::Num) typeError(routine, "numerikus");
    return num_;
}
xb::Date Value::date(const char* routine) const {
    if (type_ != Type::Date) typeError(routine, "dátum");
    return xb::Date(static_cast<int32_t>(num_));
}
bool Value::logic(const char* routine) const {
    if (type_ != Type::Logic) typeError(routine, "logikai");
    return num_ != 0;
}
ValueList& Value::arr(const char* routine) const {
    if (type_ != Type::Array) typeError(routine, "tömb");
    return *static_cast<ValueList*>(ref_.get());
}
ArrayRef Value::arrayRef(const char* routine) const {
    if (type_ != Type::Array) typeError(routine, "tömb");
    return std::static_pointer_cast<ValueList>(ref_);
}
BlockRef Value::blockRef(const char* routine) const {
    if (type_ != Type::Block) typeError(routine, "kódblokk");
    return std::static_pointer_cast<const CodeBlock>(ref_);
}

Value Value::array(size_t n) { return Value(std::make_shared<ValueList>(n)); }
Value Value::array(ValueList items) { return Value(std::make_shared<ValueList>(std::move(items))); }

namespace {
class FnBlock final : public CodeBlock {
public:
    FnBlock(std::function<Value(std::span<const Value>)> fn, std::string text)
        : fn_(std::move(fn)), text_(std::move(text)) {}
    Value eval(std::span<const Value> args) const override { return fn_(args); }
    std::string text() const override { return text_; }

private:
    std::function<Value(std::span<const Value>)> fn_;
    std::string text_;
};
}  // namespace

Value Value::block(std::function<Value(std::span<const Value>)> fn, std::string text) {
    return Value(BlockRef(std::make_shared<FnBlock>(std::move(fn), std::move(text))));
}

Value Value::eval(std::span<const Value> args) const { return blockRef("EVAL")->eval(args); }

void Value::assignStr(std::string_view s) {
    if (type_ != Type::Char) {
        ref_.reset();
        type_ = Type::Char;
    }
    str_.assign(s.data(), s.size());
}
void Value::assignNum(double n, int width, int decimals) {
    if (type_ != Type::Num) ref_.reset();
    type_ = Type::Num;
    num_ = n;
    width_ = clampU8(width);
    dec_ = clampU8(decimals);
}
void Value::assignDate(xb::Date d) {
    ref_.reset();
    type_ = Type::Date;
    num_ = d.julian();
}
void Value::assignLogic(bool b) {
    ref_.reset();
    type_ = Type::Logic;
    num_ = b ? 1 : 0;
}
void Value::setNil() {
    ref_.reset();
    str_.clear();
    type_ = Type::Nil;
    num_ = 0;
}

char Value::typeLetter() const {
    switch (type_) {
        case Type::Nil: return 'U';
        case Type::Char: return 'C';
        case Type::Num: return 'N';
        case Type::Date: return 'D';
        case Type::Logic: return 'L';
        case Type::Array: return 'A';
        case Type::Block: return 'B';
    }
    return 'U';
}

bool Value::emptyValue() const {
    switch (type_) {
        case Type::Nil: return true;
        case Type::Char:
            for (char c : str_)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
            return true;
        case Type::Num:
        case Type::Date:
        case Type::Logic: return num_ == 0;
        case Type::Array: return static_cast<ValueList*>(ref_.get())->empty();
        case Type::Block: return false;
    }
    return true;
}

}  // namespace xb
