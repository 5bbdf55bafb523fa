// Evaluation of compiled expressions: the nodes, the evaluation stack, and xb::Expr.
#include <cmath>
#include <new>

#include "platform/expr/nodes.h"
#include "platform/value/ops.h"

namespace xb {
namespace detail {
namespace {

int g_nesting = 0;
uint64_t g_work = 0;     // units spent by the running evaluation
bool g_limited = false;  // it hit the nesting limit or the budget

// The routine to name in an error that says none: the one running.
std::string routineOr(const Error& e) { return e.routine().empty() ? procName() : e.routine(); }

[[noreturn]] void complete(const Error& e, const std::string& text) {
    if (e.text().empty()) throw Error(e.message(), routineOr(e), text, e.position());
    throw;
}

}  // namespace

EvalStack& evalStack() {
    // Never destroyed: values parked in it may outlive other statics at exit.
    static EvalStack* s = new EvalStack;
    return *s;
}

Value* EvalStack::acquire(size_t n) {
    size_t chunk = top_ / kChunk, off = top_ % kChunk;
    if (off + n > kChunk) {
        ++chunk;
        off = 0;
    }
    while (chunks_.size() <= chunk) chunks_.push_back(std::make_unique<Value[]>(kChunk));
    top_ = chunk * kChunk + off + n;
    return chunks_[chunk].get() + off;
}

NestGuard::NestGuard() {
    if (g_nesting == 0) {
        g_work = 0;
        g_limited = false;
    }
    if (g_nesting >= kMaxNestedEval) {
        g_limited = true;
        throw Error("Túl mély rekurzió: a kifejezések túl mélyen hívják egymást");
    }
    ++g_nesting;
}
NestGuard::~NestGuard() { --g_nesting; }

void charge(uint64_t units) {
    if (g_nesting == 0) return;
    g_work += units;
    if (g_work > kEvalBudget) {
        g_limited = true;
        throw Error("Túl sok lépés: a kifejezés kiértékelése túl sok munkát kíván");
    }
}

bool limitReached() { return g_limited; }

void relocate(const Error& e, int pos) {
    if (e.position() < 0 && e.text().empty()) throw Error(e.message(), e.routine(), {}, pos);
    throw;
}

void evalProgram(const Program& p, Value& out) {
    NestGuard guard;
    try {
        charge(p.text->size() + 1);
        p.root->eval(out);
    } catch (const Error& e) {
        complete(e, *p.text);
    } catch (const std::bad_alloc&) {
        throw Error("Elfogyott a memória a kifejezés kiértékelése közben", procName(), *p.text);
    } catch (const std::exception&) {
        throw Error("Hiba a kifejezés kiértékelése közben", procName(), *p.text);
    }
}

bool testProgram(const Program& p) {
    NestGuard guard;
    try {
        charge(p.text->size() + 1);
        return p.root->test();
    } catch (const Error& e) {
        complete(e, *p.text);
    } catch (const std::bad_alloc&) {
        throw Error("Elfogyott a memória a kifejezés kiértékelése közben", procName(), *p.text);
    } catch (const std::exception&) {
        throw Error("Hiba a kifejezés kiértékelése közben", procName(), *p.text);
    }
}

}  // namespace detail

using detail::Slots;

namespace {

[[noreturn]] void typeError(const char* wanted, const Value& got, int pos) {
    throw Error(std::string("Típushiba: ") + wanted + " érték kell, " + typeName(got.type()) +
                    " érték jött",
                {}, {}, pos);
}

std::string numberText(double d) {
    if (!std::isfinite(d) || std::fabs(d) > 1e15) return "?";
    if (d == std::floor(d)) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
}

}  // namespace

// ---- base ------------------------------------------------------------------------------

bool ExprNode::test() const {
    Slots s(1);
    const Value& v = get(s[0]);
    if (!v.isLogic()) typeError("logikai", v, pos_);
    return v.numUnchecked() != 0;
}

void ExprNode::assign(const Value&) const {
    throw Error("Értéket csak változó, mező vagy tömbelem kaphat", {}, {}, pos_);
}

// ---- names -----------------------------------------------------------------------------

NameNode::NameNode(int pos, std::string name)
    : ExprNode(pos), name_(std::move(name)), sym_(symbol(name_)) {}

int NameNode::fieldOf(DataContext& ctx, int area) const {
    uint64_t gen = ctx.areaGeneration(area);
    if (area != cacheArea_ || gen != cacheGen_ || &ctx != cacheCtx_) {
        cachePos_ = ctx.fieldPos(area, name_);
        cacheArea_ = area;
        cacheGen_ = gen;
        cacheCtx_ = &ctx;
    }
    return cachePos_;
}

const Value& NameNode::get(Value& scratch) const {
    if (DataContext* ctx = dataContext()) {
        int area = ctx->currentArea();
        if (area > 0) {
            int f = fieldOf(*ctx, area);
            if (f >= 0) {
                ctx->fieldRead(area, f, scratch);
                return scratch;
            }
        }
    }
    if (Var* v = sym_->visible()) return v->value;
    throw Error("Nem létező változó vagy mező: " + name_, {}, {}, pos_);
}

void NameNode::eval(Value& out) const {
    const Value& v = get(out);
    if (&v != &out) out = v;
}

void NameNode::assign(const Value& v) const {
    if (DataContext* ctx = dataContext()) {
        int area = ctx->currentArea();
        if (area > 0) {
            int f = fieldOf(*ctx, area);
            if (f >= 0) {
                ctx->fieldWrite(area, f, v);
                return;
            }
        }
    }
    setVar(*sym_, v);
}

MemvarNode::MemvarNode(int pos, std::string name)
    : ExprNode(pos), name_(std::move(name)), sym_(symbol(name_)) {}

const Value& MemvarNode::get(Value&) const {
    if (Var* v = sym_->visible()) return v->value;
    throw Error("Nem létező változó: " + name_, {}, {}, pos_);
}

void MemvarNode::eval(Value& out) const { out = get(out); }

void MemvarNode::assign(const Value& v) const { setVar(*sym_, v); }

FieldNode::FieldNode(int pos, std::string alias, std::string name)
    : ExprNode(pos), alias_(std::move(alias)), name_(std::move(name)) {}

void FieldNode::locate(DataContext*& ctx, int& area, int& field) const {
    ctx = dataContext();
    if (!ctx) {
        if (alias_.empty()) throw Error("Nincs kiválasztott munkaterület", {}, {}, pos_);
        throw Error("Nincs megnyitva ilyen munkaterület: " + alias_, {}, {}, pos_);
    }
    if (alias_.empty()) {
        area = ctx->currentArea();
        if (area <= 0) throw Error("Nincs kiválasztott munkaterület", {}, {}, pos_);
    } else if (cacheArea_ > 0 && cacheCtx_ == ctx && ctx->areaGeneration(cacheArea_) == cacheGen_) {
        // An area keeps its alias while its generation stands: no alias look-up.
        area = cacheArea_;
    } else {
        area = ctx->areaByAlias(alias_);
        if (area <= 0) throw Error("Nincs megnyitva ilyen munkaterület: " + alias_, {}, {}, pos_);
    }
    uint64_t gen = ctx->areaGeneration(area);
    if (area != cacheArea_ || gen != cacheGen_ || ctx != cacheCtx_) {
        cachePos_ = ctx->fieldPos(area, name_);
        cacheArea_ = area;
        cacheGen_ = gen;
        cacheCtx_ = ctx;
    }
    field = cachePos_;
    if (field < 0)
        throw Error("Nem létező mező: " + (alias_.empty() ? name_ : alias_ + "->" + name_), {}, {},
                    pos_);
}

void FieldNode::eval(Value& out) const {
    DataContext* ctx;
    int area, field;
    locate(ctx, area, field);
    ctx->fieldRead(area, field, out);
}

void FieldNode::assign(const Value& v) const {
    DataContext* ctx;
    int area, field;
    locate(ctx, area, field);
    ctx->fieldWrite(area, field, v);
}

AliasExprNode::AliasExprNode(int pos, std::string alias, NodePtr e)
    : ExprNode(pos), alias_(std::move(alias)), e_(std::move(e)) {
    adopt(*e_);
}

void AliasExprNode::eval(Value& out) const {
    DataContext* ctx = dataContext();
    int area = ctx ? ctx->areaByAlias(alias_) : 0;
    if (area <= 0) throw Error("Nincs megnyitva ilyen munkaterület: " + alias_, {}, {}, pos_);
    int previous = 0;
    try {
        previous = ctx->selectArea(area);
    } catch (const Error& e) {
        detail::relocate(e, pos_);
    }
    struct Back {
        DataContext* ctx;
        int area;
        ~Back() {
            try {
                ctx->selectArea(area);
            } catch (...) {
                // Selecting back an area that was selected a moment ago does not fail.
            }
        }
    } back{ctx, previous};
    e_->eval(out);
}

// ---- operators -------------------------------------------------------------------------

namespace {
// The left operand of a binary node. It may be read in place only when evaluating the right
// one cannot change it (a right side with effects, such as an assignment, could).
const Value& leftOperand(const ExprNode& l, const ExprNode& r, Value& slot) {
    if (r.pure()) return l.get(slot);
    l.eval(slot);
    return slot;
}
}  // namespace

RelNode::RelNode(int pos, RelOp op, NodePtr l, NodePtr r)
    : ExprNode(pos), op_(op), l_(std::move(l)), r_(std::move(r)) {
    adopt(*l_);
    adopt(*r_);
}

bool RelNode::test() const {
    Slots s(2);
    const Value* l = &leftOperand(*l_, *r_, s[0]);
    const Value& r = r_->get(s[1]);
    try {
        switch (op_) {
            case RelOp::Eq: return equal(*l, r);
            case RelOp::ExactEq: return exactEqual(*l, r);
            case RelOp::Ne: return !equal(*l, r);
            case RelOp::Lt: return compare(*l, r, "<") < 0;
            case RelOp::Le: return compare(*l, r, "<=") <= 0;
            case RelOp::Gt: return compare(*l, r, ">") > 0;
            case RelOp::Ge: return compare(*l, r, ">=") >= 0;
            case RelOp::In: return contains(*l, r);
        }
    } catch (const Error& e) {
        detail::relocate(e, pos_);
    }
    return false;
}

ArithNode::ArithNode(NodePtr first) : ExprNode(first->pos()), first_(std::move(first)) {
    adopt(*first_);
}

void ArithNode::append(ArithOp op, int pos, NodePtr operand) {
    adopt(*operand);
    steps_.push_back({op, pos, std::move(operand)});
}

void ArithNode::eval(Value& out) const {
    first_->eval(out);
    for (const Step& st : steps_) {
        Slots s(1);
        const Value& r = st.operand->get(s[0]);
        try {
            switch (st.op) {
                case ArithOp::Add: add(out, r, out); break;
                case ArithOp::Sub: subtract(out, r, out); break;
                case ArithOp::Mul: multiply(out, r, out); break;
                case ArithOp::Div: divide(out, r, out); break;
                case ArithOp::Mod: modulo(out, r, out); break;
            }
        } catch (const Error& e) {
            detail::relocate(e, st.pos);
        }
    }
}

PowNode::PowNode(int pos, NodePtr l, NodePtr r) : ExprNode(pos), l_(std::move(l)), r_(std::move(r)) {
    adopt(*l_);
    adopt(*r_);
}

void PowNode::eval(Value& out) const {
    Slots s(2);
    const Value* l = &leftOperand(*l_, *r_, s[0]);
    const Value& r = r_->get(s[1]);
    try {
        power(*l, r, out);
    } catch (const Error& e) {
        detail::relocate(e, pos_);
    }
}

UnaryNode::UnaryNode(int pos, bool minus, NodePtr e) : ExprNode(pos), minus_(minus), e_(std::move(e)) {
    adopt(*e_);
}

void UnaryNode::eval(Value& out) const {
    const Value& v = e_->get(out);
    if (!v.isNum()) typeError("numerikus", v, pos_);
    if (minus_)
        negate(v, out);
    else if (&v != &out)
        out = v;
}

NotNode::NotNode(int pos, NodePtr e) : ExprNode(pos), e_(std::move(e)) { adopt(*e_); }

LogicNode::LogicNode(bool isAnd, NodePtr first) : ExprNode(first->pos()), and_(isAnd) {
    adopt(*first);
    operands_.push_back(std::move(first));
}

void LogicNode::append(NodePtr operand) {
    adopt(*operand);
    operands_.push_back(std::move(operand));
}

bool LogicNode::test() const {
    if (and_) {
        for (const NodePtr& n : operands_)
            if (!n->test()) return false;
        return true;
    }
    for (const NodePtr& n : operands_)
        if (n->test()) return true;
    return false;
}

AssignNode::AssignNode(int pos, NodePtr target, NodePtr value)
    : ExprNode(pos), target_(std::move(target)), value_(std::move(value)) {
    adopt(*target_);
    adopt(*value_);
    pure_ = false;
}

void AssignNode::eval(Value& out) const {
    Slots s(1);
    value_->eval(s[0]);
    try {
        target_->assign(s[0]);
    } catch (const Error& e) {
        detail::relocate(e, pos_);
    }
    out = s[0];
}

// ---- calls, lists, arrays --------------------------------------------------------------

CallNode::CallNode(int pos, const FunctionRegistry::Entry* fn, std::vector<NodePtr> args)
    : ExprNode(pos), fn_(fn), args_(std::move(args)) {
    for (const NodePtr& a : args_) adopt(*a);
    pure_ = false;
}

void CallNode::eval(Value& out) const {
    size_t n = args_.size();
    Slots s(n);
    uint64_t work = 1;
    for (size_t i = 0; i < n; ++i) {
        args_[i]->eval(s[i]);
        if (s[i].isChar()) work += s[i].strUnchecked().size() >> 8;
    }
    try {
        detail::charge(work);
        Value r = fn_->fn(Args(s.data(), n));
        if (r.isChar()) {
            // Whatever the function: no longer text than any value may be.
            checkTextLength(r.strUnchecked().size(), fn_->name.c_str());
            detail::charge(r.strUnchecked().size() >> 8);
        }
        // A short text is copied into the buffer `out` already has (a temporary of the
        // evaluation stack keeps its capacity for the next time); a long one is moved.
        if (r.isChar() && r.strUnchecked().size() <= out.strUnchecked().capacity())
            out.assignStr(r.strUnchecked());
        else
            out = std::move(r);
    } catch (const Error& e) {
        detail::relocate(e, pos_);
    } catch (const std::bad_alloc&) {
        throw Error("Elfogyott a memória", fn_->name, {}, pos_);
    } catch (const std::exception&) {
        throw Error("Hiba a(z) " + fn_->name + " függvényben", fn_->name, {}, pos_);
    }
}

IifNode::IifNode(int pos, NodePtr c, NodePtr a, NodePtr b)
    : ExprNode(pos), c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {
    adopt(*c_);
    adopt(*a_);
    adopt(*b_);
}

ListNode::ListNode(std::vector<NodePtr> items) : ExprNode(items.front()->pos()), items_(std::move(items)) {
    for (const NodePtr& n : items_) adopt(*n);
}

void ListNode::eval(Value& out) const {
    for (size_t i = 0; i + 1 < items_.size(); ++i) {
        Slots s(1);
        items_[i]->eval(s[0]);
    }
    items_.back()->eval(out);
}

IndexNode::IndexNode(int pos, NodePtr base, NodePtr index)
    : ExprNode(pos), base_(std::move(base)), index_(std::move(index)) {
    adopt(*base_);
    adopt(*index_);
}

Value& IndexNode::element(Value& arrayHolder, Value& indexHolder) const {
    const Value* a;
    if (index_->pure()) {
        a = &base_->get(arrayHolder);
    } else {
        base_->eval(arrayHolder);
        a = &arrayHolder;
    }
    const Value& i = index_->get(indexHolder);
    if (!a->isArray()) typeError("tömb", *a, pos_);
    if (!i.isNum()) typeError("numerikus tömbindex", i, index_->pos());
    ValueList& list = a->arr();
    double d = i.numUnchecked();
    if (!(d >= 1 && d < static_cast<double>(list.size()) + 1))
        throw Error("Tömbindex a tartományon kívül: " + numberText(d) + " (elemszám: " +
                        std::to_string(list.size()) + ")",
                    {}, {}, index_->pos());
    return list[static_cast<size_t>(d) - 1];
}

void IndexNode::eval(Value& out) const {
    Slots s(2);
    out = element(s[0], s[1]);
}

void IndexNode::assign(const Value& v) const {
    Slots s(2);
    element(s[0], s[1]) = v;
}

ArrayNode::ArrayNode(int pos, std::vector<NodePtr> items) : ExprNode(pos), items_(std::move(items)) {
    for (const NodePtr& n : items_) adopt(*n);
}

void ArrayNode::eval(Value& out) const {
    auto list = std::make_shared<ValueList>(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->eval((*list)[i]);
    out = Value(ArrayRef(std::move(list)));
}

// ---- code blocks -----------------------------------------------------------------------

ExprBlock::ExprBlock(std::shared_ptr<const std::string> text, int begin, int end,
                     std::vector<Param> params, std::vector<NodePtr> body)
    : text_(std::move(text)), begin_(begin), end_(end), params_(std::move(params)),
      body_(std::move(body)) {
    spare_.reserve(params_.size() * 2);
}

std::string ExprBlock::text() const {
    return text_->substr(static_cast<size_t>(begin_), static_cast<size_t>(end_ - begin_));
}

Value ExprBlock::eval(std::span<const Value> args) const {
    detail::NestGuard guard;
    detail::charge(static_cast<uint64_t>(end_ - begin_) + 1);
    VarRef vars[kMaxBlockParams];
    size_t bound = 0;
    struct Unbind {
        const ExprBlock& b;
        VarRef* vars;
        size_t& bound;
        ~Unbind() {
            for (size_t i = bound; i-- > 0;) {
                popPrivate(*b.params_[i].sym, vars[i].get());
                // Kept for the next call unless something still holds the variable.
                if (vars[i].use_count() == 1 && b.spare_.size() < b.spare_.capacity()) {
                    vars[i]->value.setNil();
                    b.spare_.push_back(std::move(vars[i]));
                }
            }
        }
    } unbind{*this, vars, bound};
    try {
        for (size_t i = 0; i < params_.size(); ++i) {
            VarRef v;
            if (!spare_.empty()) {
                v = std::move(spare_.back());
                spare_.pop_back();
            } else {
                v = std::make_shared<Var>(params_[i].name);
            }
            if (i < args.size()) v->value = args[i];
            vars[i] = v;
            pushPrivate(*params_[i].sym, std::move(v));
            ++bound;
        }
        Slots s(1);
        s[0].setNil();
        for (const NodePtr& e : body_) e->eval(s[0]);
        return s[0];
    } catch (const Error& e) {
        detail::complete(e, *text_);
    } catch (const std::bad_alloc&) {
        throw Error("Elfogyott a memória a kódblokk kiértékelése közben", procName(), *text_);
    }
}

// ---- macros ----------------------------------------------------------------------------

MacroNode::MacroNode(int pos, std::vector<Part> parts) : ExprNode(pos), parts_(std::move(parts)) {
    pure_ = false;
}

MacroNode::MacroNode(int pos, NodePtr textExpr) : ExprNode(pos), textExpr_(std::move(textExpr)) {
    adopt(*textExpr_);
    pure_ = false;
}

std::shared_ptr<const detail::Program> MacroNode::program() const {
    Slots s(1);
    Value& t = s[0];
    if (textExpr_) {
        textExpr_->eval(t);
        if (!t.isChar()) typeError("karakteres", t, pos_);
    } else {
        t.assignStr({});
        std::string& buf = t.strRef();
        for (const Part& p : parts_) {
            if (!p.isVar) {
                buf += p.text;
                continue;
            }
            Var* v = p.sym->visible();
            if (!v) throw Error("Nem létező változó: " + p.text, {}, {}, pos_);
            if (!v->value.isChar())
                throw Error("Típushiba: a makró változója (" + p.text + ") " +
                                typeName(v->value.type()) + ", nem karakteres",
                            {}, {}, pos_);
            try {
                checkTextLength(buf.size() + v->value.strUnchecked().size(), "&");
            } catch (const Error& e) {
                detail::relocate(e, pos_);
            }
            buf += v->value.strUnchecked();
        }
    }
    if (!cached_ || cachedText_ != t.strUnchecked()) {
        cached_ = detail::compileProgram(t.strUnchecked());
        cachedText_ = t.strUnchecked();
    }
    return cached_;
}

void MacroNode::eval(Value& out) const {
    std::shared_ptr<const detail::Program> p = program();
    detail::evalProgram(*p, out);
}

void MacroNode::assign(const Value& v) const {
    std::shared_ptr<const detail::Program> p = program();
    detail::NestGuard guard;
    try {
        detail::charge(p->text->size() + 1);
        p->root->assign(v);
    } catch (const Error& e) {
        detail::complete(e, *p->text);
    }
}

// ---- Expr ------------------------------------------------------------------------------

Expr Expr::compile(std::string_view text) {
    Expr e;
    e.prog_ = detail::compileProgram(text);
    return e;
}

const std::string& Expr::text() const {
    static const std::string none;
    return prog_ ? *prog_->text : none;
}

Value Expr::eval() const {
    Value out;
    evalInto(out);
    return out;
}

void Expr::evalInto(Value& out) const {
    if (!prog_) {
        out.setNil();
        return;
    }
    Slots s(1);
    detail::evalProgram(*prog_, s[0]);
    out = s[0];
}

bool Expr::evalLogic() const {
    if (!prog_) throw Error("Üres feltétel", procName());
    return detail::testProgram(*prog_);
}

}  // namespace xb
