// Named variables: publics and privates with dynamic scope and case-insensitive names,
// routine activation frames (PROCNAME), and typed handles for hot code.
//
// The model: a routine sees its own privates, then those of its callers, then the publics.
// A routine's declaration hides an outer variable of the same name for it and its callees
// until the declaration ends. Assigning a name that no one declared creates a private of
// the running routine, which ends with that routine's frame. Every name has one entry with
// a stack of its bindings, so finding the visible variable never searches.
//
// Like the rest of the runtime the store belongs to the program's one thread.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/value.h"

namespace xb {

// The storage of one variable. A binding, a handle, a reference parameter and a compiled
// expression may hold it; it outlives its name only as long as one of them does.
class Var {
public:
    explicit Var(std::string_view name, Value v = {}) : value(std::move(v)), name_(name) {}
    Value value;
    // The name as it was declared.
    const std::string& name() const { return name_; }

private:
    std::string name_;
};
using VarRef = std::shared_ptr<Var>;

class Routine;

// One name of the store (case-insensitive). Compiled expressions hold theirs (SymbolRef)
// and reach the visible variable without a look-up; an entry that nothing holds and that
// no variable is bound to is forgotten, so texts naming ever new names cannot fill memory.
class Symbol {
public:
    // Upper case.
    const std::string& name() const { return name_; }
    // The innermost private, else the public, else nullptr.
    Var* visible() const { return top_; }
    const VarRef* visibleRef() const;
    bool hasPublic() const { return public_ != nullptr; }

private:
    friend class Memvars;
    friend class SymbolRef;
    struct Binding {
        VarRef var;
        const Routine* owner;
    };
    explicit Symbol(std::string name) : name_(std::move(name)) {}
    void refresh() { top_ = privates_.empty() ? public_.get() : privates_.back().var.get(); }

    std::string name_;
    std::vector<Binding> privates_;
    VarRef public_;
    Var* top_ = nullptr;
    size_t holds_ = 0;  // SymbolRefs, declarations and assignments that refer to the entry
};

// A hold on a name's entry: while one exists the entry stays.
class SymbolRef {
public:
    SymbolRef() = default;
    explicit SymbolRef(Symbol& s) : p_(&s) { ++p_->holds_; }
    SymbolRef(const SymbolRef& o) : p_(o.p_) {
        if (p_) ++p_->holds_;
    }
    SymbolRef(SymbolRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    SymbolRef& operator=(SymbolRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~SymbolRef() {
        if (p_) --p_->holds_;
    }
    Symbol* get() const { return p_; }
    Symbol* operator->() const { return p_; }
    Symbol& operator*() const { return *p_; }

private:
    Symbol* p_ = nullptr;
};

// The entry of a name, created on first use. A name must be an xBase identifier; anything
// else is an xb::Error. A new entry that is neither held nor bound before the next new name
// is created may be forgotten then: keep a SymbolRef, or bind a variable at once.
Symbol& symbol(std::string_view name);
// How many names the store holds now (for tests of the forgetting).
size_t symbolCount();
// The entry of a name, or nullptr when the name was never used.
Symbol* findSymbol(std::string_view name);

// A routine activation. Construct one at the top of a routine: PROCNAME gives its name
// while it runs, and the privates created by assignment inside it end with it.
class Routine {
public:
    explicit Routine(std::string_view name, int line = 0);
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Upper case, as PROCNAME gives it.
    const std::string& name() const { return name_; }
    int line() const { return line_; }
    void setLine(int line) { line_ = line; }
    const Routine* caller() const { return caller_; }
    // The running routine, nullptr before the first frame (the start-up level).
    static const Routine* current();

private:
    friend class Memvars;
    std::string name_;
    int line_;
    Routine* caller_;
    std::vector<std::pair<Symbol*, Var*>> created_;
};

// PROCNAME(level) / PROCLINE(level): the running routine (0), its caller (1), ...;
// "" and 0 beyond the outermost frame.
std::string procName(int level = 0);
int procLine(int level = 0);

// PRIVATE declarations of the running routine. The destructor ends them, so neither a
// return nor an exception can leak one. Declare the object after the routine's frame.
class Private {
public:
    Private() = default;
    // Each name declared without a value (nil).
    Private(std::initializer_list<std::string_view> names);
    ~Private();
    Private(const Private&) = delete;
    Private& operator=(const Private&) = delete;

    // Declares `name`, hiding an outer variable of the same name for the running routine
    // and its callees; returns the new variable.
    VarRef declare(std::string_view name, Value initial = {});
    // Declares `name` as another name of an existing variable: a parameter passed by
    // reference. Writes through either name reach the same variable.
    VarRef declareRef(std::string_view name, VarRef var);

private:
    struct Decl {
        Symbol* sym;
        Var* var;
    };
    static constexpr size_t kInline = 6;
    Decl inline_[kInline];
    size_t count_ = 0;
    std::vector<Decl> more_;
};

// PUBLIC: creates the public when it does not exist; a new public declared without a value
// holds .F.; an existing public keeps its value unless one is given. A private of the same
// name that is visible now keeps hiding it.
VarRef declarePublic(std::string_view name);
VarRef declarePublic(std::string_view name, Value value);

// The visible variable of a name, nullptr when there is none.
Var* findVar(std::string_view name);
VarRef varRef(std::string_view name);
bool varExists(std::string_view name);
// The value of the visible variable; an unknown name is an xb::Error.
const Value& getVar(std::string_view name);
// Assigns the visible variable; a name that no one declared becomes a private of the
// running routine.
Var& setVar(std::string_view name, Value value);
Var& setVar(Symbol& sym, const Value& value);
// RELEASE: a private of the running routine ends now (an outer variable of the name
// becomes visible again); a caller's private or a public is set to nil, as xBase does.
// An unknown name is ignored.
void releaseVar(std::string_view name);

// Typed handles: they hold the variable itself, so reading and writing costs no look-up,
// while evaluated text still reaches the same variable by name. Reading a value of another
// type is an xb::Error; writing sets the type.
class VarHandle {
public:
    VarHandle() = default;
    explicit VarHandle(VarRef var) : var_(std::move(var)) {}
    // The variable visible under `name` now; an unknown name is an xb::Error.
    explicit VarHandle(std::string_view name);
    Var& var() const;
    const VarRef& ref() const { return var_; }
    const Value& value() const { return var().value; }

protected:
    VarRef var_;
};

class NumVar : public VarHandle {
public:
    using VarHandle::VarHandle;
    operator double() const { return var().value.num(var().name().c_str()); }
    // The new value keeps the decimals the variable shows now (a number computed in code
    // has no digits of its own); the width becomes the computed default.
    NumVar& operator=(double n);
    NumVar& operator+=(double n) { return *this = static_cast<double>(*this) + n; }
    NumVar& operator-=(double n) { return *this = static_cast<double>(*this) - n; }
    NumVar& operator*=(double n) { return *this = static_cast<double>(*this) * n; }
    // By zero gives 0, as the operator does.
    NumVar& operator/=(double n);
    void set(double n, int width, int decimals);
};

class TextVar : public VarHandle {
public:
    using VarHandle::VarHandle;
    operator const std::string&() const { return str(); }
    const std::string& str() const { return var().value.str(var().name().c_str()); }
    TextVar& operator=(std::string_view s);
    TextVar& operator+=(std::string_view s);
};

class LogicVar : public VarHandle {
public:
    using VarHandle::VarHandle;
    operator bool() const { return var().value.logic(var().name().c_str()); }
    LogicVar& operator=(bool b);
};

class DateVar : public VarHandle {
public:
    using VarHandle::VarHandle;
    operator Date() const { return var().value.date(var().name().c_str()); }
    DateVar& operator=(Date d);
};

// For the evaluator of code blocks: binds `var` as a private of the running routine under
// `sym` until popPrivate; the pair must nest like declarations do.
void pushPrivate(Symbol& sym, VarRef var);
void popPrivate(Symbol& sym, const Var* var);

}  // namespace xb
