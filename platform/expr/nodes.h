// The nodes of compiled expressions and the machinery they evaluate with (internal to
// platform/expr).
//
// A node evaluates into a value its caller provides. Temporaries live on one evaluation
// stack of values that is never shrunk, so in the steady state their text buffers are
// reused and an evaluation allocates nothing. get() may hand back a value where it already
// lives (a literal, a variable) instead of copying it; a caller uses that only while
// nothing it evaluates afterwards can change the value (the `pure` flag says so).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/expr/datactx.h"
#include "platform/expr/expr.h"
#include "platform/expr/functions.h"
#include "platform/memvar/memvar.h"

namespace xb {

// Limits that keep a hostile text from exhausting the machine stack.
inline constexpr int kMaxNesting = 64;     // parser: brackets and prefix operators
inline constexpr int kMaxTreeDepth = 128;  // height of a compiled tree
inline constexpr int kMaxNestedEval = 48;  // expressions, blocks and macros inside each other
// The work one evaluation from outside may do, with everything evaluated inside it (macros,
// blocks, the texts of TYPE and EVAL): a unit is about one character of program text
// compiled or evaluated, or 256 characters of text handed to or built by a function. Far
// beyond any formula of the system, far below what makes a user wait.
inline constexpr uint64_t kEvalBudget = 2000000;
inline constexpr size_t kMaxArgs = 255;
inline constexpr size_t kMaxBlockParams = 16;

class ExprNode {
public:
    explicit ExprNode(int pos) : pos_(pos) {}
    virtual ~ExprNode() = default;
    ExprNode(const ExprNode&) = delete;
    ExprNode& operator=(const ExprNode&) = delete;

    virtual void eval(Value& out) const = 0;
    virtual const Value& get(Value& scratch) const {
        eval(scratch);
        return scratch;
    }
    // The value as a logical; anything else is a type mismatch.
    virtual bool test() const;
    virtual bool assignable() const { return false; }
    virtual void assign(const Value& v) const;

    int pos() const { return pos_; }
    // Evaluating it changes nothing and runs no function, block or macro.
    bool pure() const { return pure_; }
    int depth() const { return depth_; }

protected:
    void adopt(const ExprNode& child) {
        if (child.depth_ + 1 > depth_) depth_ = child.depth_ + 1;
        pure_ = pure_ && child.pure_;
    }
    int pos_;
    bool pure_ = true;
    int depth_ = 1;
};
using NodePtr = std::unique_ptr<ExprNode>;

namespace detail {

struct Program {
    std::shared_ptr<const std::string> text;
    NodePtr root;
};
std::shared_ptr<const Program> compileProgram(std::string_view text);
// Evaluation of a whole program: nesting guard, and errors completed with the text.
void evalProgram(const Program& p, Value& out);
bool testProgram(const Program& p);

class EvalStack {
public:
    static constexpr size_t kChunk = 512;
    Value* acquire(size_t n);
    size_t mark() const { return top_; }
    void restore(size_t m) { top_ = m; }

private:
    std::vector<std::unique_ptr<Value[]>> chunks_;
    size_t top_ = 0;
};
EvalStack& evalStack();

// Temporaries for one node evaluation, given back in reverse order.
class Slots {
public:
    explicit Slots(size_t n) : mark_(evalStack().mark()), p_(evalStack().acquire(n)) {}
    ~Slots() { evalStack().restore(mark_); }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    Value& operator[](size_t i) { return p_[i]; }
    Value* data() { return p_; }

private:
    size_t mark_;
    Value* p_;
};

// Counts expressions, blocks and macros evaluated inside each other.
class NestGuard {
public:
    NestGuard();
    ~NestGuard();
    NestGuard(const NestGuard&) = delete;
    NestGuard& operator=(const NestGuard&) = delete;
};

// Counts work against the running evaluation's budget; past it, an xb::Error (and every
// later charge of that evaluation fails too). Outside an evaluation it counts nothing.
void charge(uint64_t units);
// The running evaluation was stopped by the nesting limit or its budget: such an error
// ends the whole evaluation, whoever catches it on the way (TYPE) passes it on.
bool limitReached();

// Inside a catch: rethrows an error that has no position yet with `pos`, else as it is.
[[noreturn]] void relocate(const Error& e, int pos);

}  // namespace detail

// ---- leaves ----------------------------------------------------------------------------

class LiteralNode final : public ExprNode {
public:
    LiteralNode(int pos, Value v) : ExprNode(pos), value_(std::move(v)) {}
    void eval(Value& out) const override { out = value_; }
    const Value& get(Value&) const override { return value_; }
    const Value& value() const { return value_; }

private:
    Value value_;
};

// A bare name: the current work area's field when it has one, else a variable.
class NameNode final : public ExprNode {
public:
    NameNode(int pos, std::string name);
    void eval(Value& out) const override;
    const Value& get(Value& scratch) const override;
    bool assignable() const override { return true; }
    void assign(const Value& v) const override;

private:
    int fieldOf(DataContext& ctx, int area) const;
    std::string name_;
    SymbolRef sym_;
    mutable const DataContext* cacheCtx_ = nullptr;
    mutable int cacheArea_ = 0;
    mutable uint64_t cacheGen_ = 0;
    mutable int cachePos_ = -1;
};

// M->name, MEMVAR->name and the parameters of a code block: a variable only.
class MemvarNode final : public ExprNode {
public:
    MemvarNode(int pos, std::string name);
    void eval(Value& out) const override;
    const Value& get(Value& scratch) const override;
    bool assignable() const override { return true; }
    void assign(const Value& v) const override;

private:
    std::string name_;
    SymbolRef sym_;
};

// alias->field, and FIELD->name (alias empty: the current work area).
class FieldNode final : public ExprNode {
public:
    FieldNode(int pos, std::string alias, std::string name);
    void eval(Value& out) const override;
    bool assignable() const override { return true; }
    void assign(const Value& v) const override;

private:
    void locate(DataContext*& ctx, int& area, int& field) const;
    std::string alias_, name_;
    mutable const DataContext* cacheCtx_ = nullptr;
    mutable int cacheArea_ = 0;
    mutable uint64_t cacheGen_ = 0;
    mutable int cachePos_ = -1;
};

// alias->(expr): the expression with the alias's work area selected.
class AliasExprNode final : public ExprNode {
public:
    AliasExprNode(int pos, std::string alias, NodePtr e);
    void eval(Value& out) const override;

private:
    std::string alias_;
    NodePtr e_;
};

// ---- operators -------------------------------------------------------------------------

enum class RelOp : uint8_t { Eq, ExactEq, Ne, Lt, Le, Gt, Ge, In };
enum class ArithOp : uint8_t { Add, Sub, Mul, Div, Mod };

class RelNode final : public ExprNode {
public:
    RelNode(int pos, RelOp op, NodePtr l, NodePtr r);
    void eval(Value& out) const override { out.assignLogic(test()); }
    bool test() const override;

private:
    RelOp op_;
    NodePtr l_, r_;
};

// a + b - c ... or a * b / c ...: one node for a run of one precedence level, evaluated
// left to right, so a long sum needs no deep recursion.
class ArithNode final : public ExprNode {
public:
    explicit ArithNode(NodePtr first);
    void append(ArithOp op, int pos, NodePtr operand);
    void eval(Value& out) const override;

private:
    struct Step {
        ArithOp op;
        int pos;
        NodePtr operand;
    };
    NodePtr first_;
    std::vector<Step> steps_;
};

class PowNode final : public ExprNode {
public:
    PowNode(int pos, NodePtr l, NodePtr r);
    void eval(Value& out) const override;

private:
    NodePtr l_, r_;
};

class UnaryNode final : public ExprNode {
public:
    UnaryNode(int pos, bool minus, NodePtr e);
    void eval(Value& out) const override;

private:
    bool minus_;
    NodePtr e_;
};

class NotNode final : public ExprNode {
public:
    NotNode(int pos, NodePtr e);
    void eval(Value& out) const override { out.assignLogic(test()); }
    bool test() const override { return !e_->test(); }

private:
    NodePtr e_;
};

// .AND. / .OR. over a run of operands, left to right, stopping as soon as the result is
// known.
class LogicNode final : public ExprNode {
public:
    LogicNode(bool isAnd, NodePtr first);
    void append(NodePtr operand);
    void eval(Value& out) const override { out.assignLogic(test()); }
    bool test() const override;

private:
    bool and_;
    std::vector<NodePtr> operands_;
};

class AssignNode final : public ExprNode {
public:
    AssignNode(int pos, NodePtr target, NodePtr value);
    void eval(Value& out) const override;

private:
    NodePtr target_, value_;
};

// ---- calls, lists, arrays, blocks, macros ----------------------------------------------

class CallNode final : public ExprNode {
public:
    CallNode(int pos, const FunctionRegistry::Entry* fn, std::vector<NodePtr> args);
    void eval(Value& out) const override;

private:
    const FunctionRegistry::Entry* fn_;
    std::vector<NodePtr> args_;
};

class IifNode final : public ExprNode {
public:
    IifNode(int pos, NodePtr c, NodePtr a, NodePtr b);
    void eval(Value& out) const override { (c_->test() ? a_ : b_)->eval(out); }
    const Value& get(Value& scratch) const override { return (c_->test() ? a_ : b_)->get(scratch); }
    bool test() const override { return (c_->test() ? a_ : b_)->test(); }

private:
    NodePtr c_, a_, b_;
};

// (e1, e2, ...): each in turn, the value of the last.
class ListNode final : public ExprNode {
public:
    explicit ListNode(std::vector<NodePtr> items);
    void eval(Value& out) const override;

private:
    std::vector<NodePtr> items_;
};

class IndexNode final : public ExprNode {
public:
    IndexNode(int pos, NodePtr base, NodePtr index);
    void eval(Value& out) const override;
    bool assignable() const override { return true; }
    void assign(const Value& v) const override;

private:
    Value& element(Value& arrayHolder, Value& indexHolder) const;
    NodePtr base_, index_;
};

class ArrayNode final : public ExprNode {
public:
    ArrayNode(int pos, std::vector<NodePtr> items);
    void eval(Value& out) const override;

private:
    std::vector<NodePtr> items_;
};

// A code block of a text. Its parameters are privates of the block while it runs; the
// block sees the variables visible where it is evaluated, so one block object serves every
// evaluation of its literal.
class ExprBlock final : public CodeBlock {
public:
    struct Param {
        SymbolRef sym;
        std::string name;
    };
    ExprBlock(std::shared_ptr<const std::string> text, int begin, int end,
              std::vector<Param> params, std::vector<NodePtr> body);
    Value eval(std::span<const Value> args) const override;
    std::string text() const override;

private:
    std::shared_ptr<const std::string> text_;
    int begin_, end_;
    std::vector<Param> params_;
    std::vector<NodePtr> body_;
    mutable std::vector<VarRef> spare_;  // parameter variables kept for the next call
};

class BlockNode final : public ExprNode {
public:
    BlockNode(int pos, std::shared_ptr<const ExprBlock> block)
        : ExprNode(pos), block_(std::move(block)) {}
    void eval(Value& out) const override { out = Value(BlockRef(block_)); }

private:
    std::shared_ptr<const ExprBlock> block_;
};

// &name, pre&name.post and &(expr): the text is built at evaluation, compiled (once per
// distinct text) and evaluated.
class MacroNode final : public ExprNode {
public:
    struct Part {
        bool isVar;
        std::string text;  // literal characters, or the variable's name
        SymbolRef sym;
    };
    MacroNode(int pos, std::vector<Part> parts);
    MacroNode(int pos, NodePtr textExpr);
    void eval(Value& out) const override;
    bool assignable() const override { return true; }
    void assign(const Value& v) const override;

private:
    std::shared_ptr<const detail::Program> program() const;
    std::vector<Part> parts_;
    NodePtr textExpr_;
    mutable std::string cachedText_;
    mutable std::shared_ptr<const detail::Program> cached_;
};

}  // namespace xb
