// xb::Expr: an xBase expression held in a string, compiled once into a tree and evaluated
// many times against the named variables, the work areas (through xb::DataContext) and the
// function registry.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xb {

class ExprNode;

class Expr {
public:
    Expr() = default;
    // Compiles `text`; a syntax error is an xb::Error naming the text and the position.
    static Expr compile(std::string_view text);

    // Evaluates; an unknown name or a type mismatch is an xb::Error with the text.
    Value eval() const;
    // Evaluates and requires a logical result.
    bool evalLogic() const;

    const std::string& text() const { return text_; }
    bool valid() const { return root_ != nullptr; }

private:
    std::shared_ptr<const ExprNode> root_;
    std::string text_;
};

// Replaces "&name" and "&name." inside a text by the value of the character variable `name`
// (the name ends at the first character that cannot belong to a name; a "." right after it
// is dropped). A name that is not a character variable is left as it stands.
std::string macroSubstitute(std::string_view text);

}  // namespace xb
