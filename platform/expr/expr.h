// xb::Expr: an xBase expression held in a string, compiled once into a tree and evaluated
// many times against the named variables, the work areas (through xb::DataContext) and the
// function registry.
//
// What a text may hold: literals ('...', "...", [...], numbers, .T. .F. .Y. .N., NIL), the
// operators with xBase precedence (:= ; .OR. ; .AND. ; .NOT. ! ; = == != <> # < <= > >= $ ;
// + - ; * / % ; ** ^ ; unary + -), bare names (a field of the current work area when it has
// one, else a variable), alias->field, alias->(expr), M->name, FIELD->name, function calls
// through the registry (IIF and IF evaluate only the branch they choose), code blocks
// {|a,b| e1, e2}, array literals {1, 2}, indexing a[i], a[i][j], a[i, j], parenthesised
// lists (e1, e2), the macros &name, w&name.x and &(expr). Nothing else can be reached.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xb {

class ExprNode;
namespace detail {
struct Program;
}

class Expr {
public:
    Expr() = default;
    // Compiles `text`; a syntax error, an unknown function or a wrong number of arguments is
    // an xb::Error naming the text and the position.
    static Expr compile(std::string_view text);

    // Evaluates; an unknown name or a type mismatch is an xb::Error with the text and the
    // position. An empty Expr gives nil.
    Value eval() const;
    // Evaluates into `out`, reusing its text buffer: the form for hot paths (index keys),
    // which allocates nothing once the buffers are big enough.
    void evalInto(Value& out) const;
    // Evaluates and requires a logical result (filters, FOR conditions).
    bool evalLogic() const;

    const std::string& text() const;
    bool valid() const { return prog_ != nullptr; }

private:
    std::shared_ptr<const detail::Program> prog_;
};

// Replaces "&name" and "&name." inside a text by the value of the character variable `name`
// (the name ends at the first character that cannot belong to a name; a "." right after it
// is dropped). A name that is not a character variable is left as it stands.
std::string macroSubstitute(std::string_view text);

}  // namespace xb
