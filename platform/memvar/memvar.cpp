// The variable store: one entry per name with the stack of its bindings.
#include "platform/memvar/memvar.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/text/ascii.h"

namespace xb {
namespace {

using ascii::upper;

// Stores variables by name: a table maps each name, ignoring case, to a Symbol with a stack of
// private bindings and at most one public variable. Reading takes the top private binding, else
// the public one; assigning to a name that has neither creates a private binding owned by the
// running Routine. Routine and Private undo their bindings in their destructors, and Routine
// objects must end in reverse order of creation because they form the caller chain. The typed
// handles keep one variable instead of looking it up again.
struct FoldHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
        size_t h = 1469598103934665603ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(upper(c))) * 1099511628211ull;
        return h;
    }
};
// Has to fold case exactly as FoldHash does: names equal here must hash alike, or the table could
// hold both `abc` and `ABC`.
struct FoldEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (upper(a[i]) != upper(b[i])) return false;
        return true;
    }
};

bool identifier(std::string_view s) {
    if (s.empty()) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// A variable never holds infinity, not-a-number or -0.
double finiteOrZero(double d) { return !std::isfinite(d) || d == 0 ? 0.0 : d; }

std::string upperName(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upper(c);
    return r;
}

}  // namespace

class Memvars {
public:
    static Memvars& get() {
        // Never destroyed: values in the store may outlive other statics at exit.
        static Memvars* m = new Memvars;
        return *m;
    }

    Symbol* find(std::string_view name) {
        auto it = table_.find(name);
        return it == table_.end() ? nullptr : it->second.get();
    }

    // Finds or creates the entry. The name is checked only when it is new, as stored names have
    // passed already. The Symbol sits behind a pointer, so growth of the table does not move it; a
    // later sweep can still delete it unless it is held or bound.
    Symbol& intern(std::string_view name) {
        if (Symbol* s = find(name)) return *s;
        if (!identifier(name))
            throw Error("Érvénytelen változónév: \"" + std::string(name) + "\"", "MEMVAR");
        // Must run before the insertion: the new symbol has no hold and no binding yet and would
        // be swept away itself.
        if (table_.size() >= sweepCount_ || nameBytes_ >= sweepBytes_) sweep();
        std::string key = upperName(name);
        nameBytes_ += key.size();
        auto sym = std::unique_ptr<Symbol>(new Symbol(key));
        Symbol& ref = *sym;
        table_.emplace(std::move(key), std::move(sym));
        return ref;
    }

    size_t size() const { return table_.size(); }

    // Forgets the names nothing refers to; the next sweep waits until the store has doubled,
    // so each costs no more than the names created since the last.
    void sweep() {
        for (auto it = table_.begin(); it != table_.end();) {
            const Symbol& s = *it->second;
            if (s.holds_ == 0 && s.privates_.empty() && !s.public_) {
                nameBytes_ -= it->first.size();
                it = table_.erase(it);
            } else {
                ++it;
            }
        }
        // With 3000 names left the next sweep comes at 6000; with 1000 left the minimum of 4096
        // applies.
        sweepCount_ = std::max<size_t>(kSweepCount, 2 * table_.size());
        sweepBytes_ = std::max<size_t>(kSweepBytes, 2 * nameBytes_);
    }

    static void hold(Symbol& sym) { ++sym.holds_; }
    static void letGo(Symbol& sym) { --sym.holds_; }

    static void push(Symbol& sym, VarRef var, const Routine* owner) {
        sym.privates_.push_back({std::move(var), owner});
        sym.refresh();
    }

    // Ends one binding wherever it is (normally the top); a binding already ended by
    // RELEASE is not there any more.
    static void remove(Symbol& sym, const Var* var) {
        // Compares the Var itself, not the name, and searches from the top, so a newer binding of
        // the same name is left alone. Without a match nothing changes.
        for (size_t i = sym.privates_.size(); i-- > 0;) {
            if (sym.privates_[i].var.get() == var) {
                sym.privates_.erase(sym.privates_.begin() + static_cast<std::ptrdiff_t>(i));
                sym.refresh();
                return;
            }
        }
    }

    // An existing public keeps its value; a new one starts as logical false. Private bindings of
    // the name go on hiding it.
    static VarRef makePublic(Symbol& sym, std::string_view spelled) {
        if (!sym.public_) {
            sym.public_ = std::make_shared<Var>(spelled, Value(false));
            sym.refresh();
        }
        return sym.public_;
    }

    static const VarRef* visibleRef(const Symbol& sym) {
        if (!sym.privates_.empty()) return &sym.privates_.back().var;
        if (sym.public_) return &sym.public_;
        return nullptr;
    }

    // With no routine running, the binding gets a null owner and is recorded nowhere, so no
    // routine's end removes it.
    static Var& createPrivate(Symbol& sym, std::string_view spelled) {
        auto var = std::make_shared<Var>(spelled);
        Var* raw = var.get();
        Routine* r = current;
        push(sym, std::move(var), r);
        if (r) {
            r->created_.emplace_back(&sym, raw);
            hold(sym);  // RELEASE may end the binding before the routine ends
        }
        return *raw;
    }

    // Ends the top binding only if the current routine owns it. Otherwise the visible variable, a
    // caller's private or a public, stays in place and merely becomes nil.
    static void release(Symbol& sym) {
        if (!sym.privates_.empty() && sym.privates_.back().owner == current) {
            sym.privates_.pop_back();
            sym.refresh();
        } else if (Var* v = sym.visible()) {
            v->value.setNil();
        }
    }

    // Newest first. The hold is dropped after remove(), so the symbol stays protected until its
    // binding is gone.
    static void endRoutine(Routine& r) {
        for (size_t i = r.created_.size(); i-- > 0;) {
            remove(*r.created_[i].first, r.created_[i].second);
            letGo(*r.created_[i].first);
        }
        r.created_.clear();
    }

    static inline Routine* current = nullptr;

private:
    static constexpr size_t kSweepCount = 4096;
    static constexpr size_t kSweepBytes = 16u << 20;
    std::unordered_map<std::string, std::unique_ptr<Symbol>, FoldHash, FoldEq> table_;
    size_t nameBytes_ = 0;
    size_t sweepCount_ = kSweepCount;
    size_t sweepBytes_ = kSweepBytes;
};

const VarRef* Symbol::visibleRef() const { return Memvars::visibleRef(*this); }

Symbol& symbol(std::string_view name) { return Memvars::get().intern(name); }
Symbol* findSymbol(std::string_view name) { return Memvars::get().find(name); }
size_t symbolCount() { return Memvars::get().size(); }

// ---- routines ---------------------------------------------------------------------------

Routine::Routine(std::string_view name, int line)
    : name_(upperName(name)), line_(line), caller_(Memvars::current) {
    Memvars::current = this;
}

Routine::~Routine() {
    // Comes before the caller is restored, so the routine is still the current one while its
    // variables are ended.
    Memvars::endRoutine(*this);
    Memvars::current = caller_;
}

const Routine* Routine::current() { return Memvars::current; }

// Level 0 is the running routine, 1 its caller; going past the outermost one gives an empty name.
std::string procName(int level) {
    const Routine* r = Memvars::current;
    while (r && level-- > 0) r = r->caller();
    return r ? r->name() : std::string();
}

int procLine(int level) {
    const Routine* r = Memvars::current;
    while (r && level-- > 0) r = r->caller();
    return r ? r->line() : 0;
}

// ---- private declarations ---------------------------------------------------------------

Private::Private(std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) declare(n);
}

Private::~Private() {
    // more_ holds the declarations made after inline_ was full, so it is undone first to keep the
    // reverse order.
    for (size_t i = more_.size(); i-- > 0;) {
        Memvars::remove(*more_[i].sym, more_[i].var);
        Memvars::letGo(*more_[i].sym);
    }
    for (size_t i = count_; i-- > 0;) {
        Memvars::remove(*inline_[i].sym, inline_[i].var);
        Memvars::letGo(*inline_[i].sym);
    }
}

VarRef Private::declare(std::string_view name, Value initial) {
    return declareRef(name, std::make_shared<Var>(name, std::move(initial)));
}

// Binds the name to an existing variable, so a write through this name also shows wherever else
// that Var is used. A null reference is refused before the store is touched.
VarRef Private::declareRef(std::string_view name, VarRef var) {
    if (!var) throw Error("Hiányzó változó a hivatkozásban: " + std::string(name), "PRIVATE");
    Symbol& sym = symbol(name);
    Decl d{&sym, var.get()};
    Memvars::push(sym, var, Memvars::current);
    Memvars::hold(sym);  // RELEASE may end the binding before the declaration ends
    if (count_ < kInline)
        inline_[count_++] = d;
    else
        more_.push_back(d);
    return var;
}

// Unlike Private, this pair takes no hold; the caller has to keep the symbol alive until the
// matching popPrivate().
void pushPrivate(Symbol& sym, VarRef var) { Memvars::push(sym, std::move(var), Memvars::current); }
void popPrivate(Symbol& sym, const Var* var) { Memvars::remove(sym, var); }

// ---- publics and access by name ---------------------------------------------------------

VarRef declarePublic(std::string_view name) { return Memvars::makePublic(symbol(name), name); }

VarRef declarePublic(std::string_view name, Value value) {
    VarRef v = Memvars::makePublic(symbol(name), name);
    v->value = std::move(value);
    return v;
}

Var* findVar(std::string_view name) {
    Symbol* s = findSymbol(name);
    return s ? s->visible() : nullptr;
}

// Returns a shared reference, which keeps the variable alive after its binding ends, unlike the
// plain pointer from findVar().
VarRef varRef(std::string_view name) {
    Symbol* s = findSymbol(name);
    const VarRef* r = s ? s->visibleRef() : nullptr;
    return r ? *r : VarRef();
}

bool varExists(std::string_view name) { return findVar(name) != nullptr; }

const Value& getVar(std::string_view name) {
    if (Var* v = findVar(name)) return v->value;
    throw Error("Nem létező változó: " + std::string(name), procName());
}

Var& setVar(std::string_view name, Value value) {
    Symbol& sym = symbol(name);
    Var* v = sym.visible();
    // The new variable belongs to the running routine and disappears with it.
    if (!v) v = &Memvars::createPrivate(sym, name);
    v->value = std::move(value);
    return *v;
}

Var& setVar(Symbol& sym, const Value& value) {
    Var* v = sym.visible();
    if (!v) v = &Memvars::createPrivate(sym, sym.name());
    v->value = value;
    return *v;
}

void releaseVar(std::string_view name) {
    if (Symbol* s = findSymbol(name)) Memvars::release(*s);
}

// ---- typed handles ----------------------------------------------------------------------

VarHandle::VarHandle(std::string_view name) {
    // Resolved once: a private declared later under the same name does not redirect the handle.
    var_ = varRef(name);
    if (!var_) throw Error("Nem létező változó: " + std::string(name), procName());
}

Var& VarHandle::var() const {
    if (!var_) throw Error("A változókezelő nincs változóhoz kötve", procName());
    return *var_;
}

NumVar& NumVar::operator=(double n) {
    Value& v = var().value;
    // Assignment keeps the decimals of a number: a variable with 2 decimals set to 5 still has 2,
    // with width 0. Any other type starts with 0 decimals.
    int dec = v.isNum() ? v.decimals() : 0;
    v.assignNum(finiteOrZero(n), 0, dec);
    return *this;
}

NumVar& NumVar::operator/=(double n) {
    // Division by zero stores 0 instead of raising an error.
    return *this = n == 0 ? 0.0 : static_cast<double>(*this) / n;
}

void NumVar::set(double n, int width, int decimals) {
    var().value.assignNum(finiteOrZero(n), width, decimals);
}

TextVar& TextVar::operator=(std::string_view s) {
    var().value.assignStr(s);
    return *this;
}

TextVar& TextVar::operator+=(std::string_view s) {
    var().value.strRef(var().name().c_str()).append(s);
    return *this;
}

LogicVar& LogicVar::operator=(bool b) {
    var().value.assignLogic(b);
    return *this;
}

DateVar& DateVar::operator=(Date d) {
    var().value.assignDate(d);
    return *this;
}

}  // namespace xb
