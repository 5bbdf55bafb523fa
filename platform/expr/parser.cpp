// The expression compiler: a tokenizer and a recursive-descent parser with xBase precedence.
#include <charconv>
#include <cmath>

#include "platform/expr/nodes.h"
#include "platform/text/ascii.h"

namespace xb {
namespace {

// Turns the text of one expression into a Program that holds a tree of nodes. compileProgram()
// hands the text to a Parser, which keeps one token of lookahead in cur_; advance() replaces it
// through lex(), and the parse methods look at it to choose their branch. Precedence lies in the
// call chain from parseExpr() down to parsePrimary(), which returns to parseExpr() inside
// brackets. Whatever a method needs from a token it must take before the next advance(). Errors
// leave as exceptions from fail(), so one fault ends the whole parse.
enum class T {
    End, Num, Str, Name, Macro, MacroParen, True, False, And, Or, Not, Assign,
    Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Dollar, Plus, Minus, Star, Slash, Percent, Pow,
    LParen, RParen, LBracket, RBracket, LBrace, RBrace, Pipe, Comma, Arrow
};

struct Token {
    T kind = T::End;
    // Byte offsets into the source text, with end exclusive: in `ab + 1` the plus has pos 3 and
    // end 4.
    int pos = 0;
    int end = 0;
    Value value;                        // Num, Str
    std::string name;                   // Name
    std::vector<MacroNode::Part> parts;  // Macro
};

bool nameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

std::string upper(std::string_view s) { return ascii::upper(s); }
bool equalsNoCase(std::string_view a, std::string_view b) { return ascii::equalNoCase(a, b); }

class Parser {
public:
    // text_ is filled before s_ views it, and the closing advance() loads the first token, which
    // parseTop() expects to find in cur_.
    explicit Parser(std::shared_ptr<const std::string> text) : text_(std::move(text)), s_(*text_) {
        advance();
    }

    NodePtr parseTop() {
        if (cur_.kind == T::End) fail("Üres kifejezés", 0);
        NodePtr e = parseExpr();
        // parseExpr() stops at the first token it cannot use: for `a b` it returns a and leaves b
        // current. Without this test the remainder would be dropped silently.
        if (cur_.kind != T::End) unexpected();
        return e;
    }

private:
    // ---- errors ------------------------------------------------------------------------

    [[noreturn]] void fail(const std::string& msg, int pos) const {
        throw Error(msg, procName(), *text_, pos);
    }

    // Needs a finished cur_, since the quoted text is cut from pos and end. End has no characters
    // to quote and gets its own message; a long token is shortened to 20 bytes.
    [[noreturn]] void unexpected() const {
        if (cur_.kind == T::End) fail("Szintaktikai hiba: váratlanul vége a kifejezésnek", cur_.pos);
        std::string tok(s_.substr(static_cast<size_t>(cur_.pos),
                                  static_cast<size_t>(std::min(cur_.end - cur_.pos, 20))));
        fail("Szintaktikai hiba: váratlan \"" + tok + "\"", cur_.pos);
    }

    void expect(T kind) {
        if (cur_.kind != kind) unexpected();
        advance();
    }

    // Nesting of brackets and prefix operators, bounded so that the parser's recursion
    // cannot exhaust the stack.
    struct Nest {
        // Takes one level for the lifetime of the guard. The increment comes before the test, so
        // kMaxNesting levels pass and the next one fails.
        explicit Nest(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting) p_.fail("Túl mélyen egymásba ágyazott kifejezés", p_.cur_.pos);
        }
        // Runs on early returns too, so neighbours do not add up: in `(a)+(b)` the second bracket
        // starts from the same level as the first.
        ~Nest() { --p_.nesting_; }
        Parser& p_;
    };

    // Builds a node and limits the height of its tree. Nest cannot do this alone: the loop in
    // parseRel() wraps the left side once more per turn without recursing, so a long `a=b=c=d`
    // deepens the tree while nesting_ stays the same.
    template <class N, class... A>
    NodePtr make(A&&... args) {
        auto n = std::make_unique<N>(std::forward<A>(args)...);
        if (n->depth() > kMaxTreeDepth) fail("Túl mélyen egymásba ágyazott kifejezés", n->pos());
        return n;
    }

    // For chain nodes, which start with one operand and grow by append(). Their depth is settled
    // only after the loop, so the test in make() would come too early.
    NodePtr checked(NodePtr n) {
        if (n->depth() > kMaxTreeDepth) fail("Túl mélyen egymásba ágyazott kifejezés", n->pos());
        return n;
    }

    // ---- tokens ------------------------------------------------------------------------

    void advance() {
        // Saved before cur_ is reset, because lex() needs the preceding kind to decide what a `[`
        // means.
        T prev = cur_.kind;
        cur_ = Token{};
        lex(prev);
    }

    // `[` opens an index after something that has a value, else a string.
    static bool valueEnds(T k) {
        // In `a[1]` the bracket follows a Name and opens an index; in `a = [1]` it follows Eq and
        // starts the string 1. Number, string and logical literals are not in the list, so a
        // bracket right after one of them also starts a string.
        return k == T::Name || k == T::Macro || k == T::RParen || k == T::RBracket || k == T::RBrace;
    }

    void lex(T prev) {
        const size_t n = s_.size();
        while (i_ < n && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
        cur_.pos = static_cast<int>(i_);
        if (i_ >= n) {
            cur_.kind = T::End;
            cur_.end = cur_.pos;
            return;
        }
        char c = s_[i_];
        auto single = [&](T k) {
            cur_.kind = k;
            ++i_;
        };
        auto pair = [&](char next, T two, T one) {
            if (i_ + 1 < n && s_[i_ + 1] == next) {
                cur_.kind = two;
                i_ += 2;
            } else {
                cur_.kind = one;
                ++i_;
            }
        };
        // `.5` is a number, while `.T.` goes on to lexDotWord() because no digit follows its
        // point.
        if (digit(c) || (c == '.' && i_ + 1 < n && digit(s_[i_ + 1]))) {
            lexNumber();
        } else if (nameStart(c) || (c == '&' && i_ + 1 < n && nameStart(s_[i_ + 1]))) {
            lexName();
        } else if (c == '"' || c == '\'' || (c == '[' && !valueEnds(prev))) {
            lexString(c == '[' ? ']' : c);
        } else {
            switch (c) {
                case '.': lexDotWord(); break;
                case '&':
                    // The bracket is part of this token, so parsePrimary() reads the inner
                    // expression at once and expects just the closing one.
                    if (i_ + 1 < n && s_[i_ + 1] == '(') {
                        cur_.kind = T::MacroParen;
                        i_ += 2;
                    } else {
                        fail("Szintaktikai hiba: a & után változónév kell", cur_.pos);
                    }
                    break;
                case ':':
                    if (i_ + 1 < n && s_[i_ + 1] == '=') {
                        cur_.kind = T::Assign;
                        i_ += 2;
                    } else {
                        fail("Szintaktikai hiba: váratlan \":\"", cur_.pos);
                    }
                    break;
                case '=': pair('=', T::ExactEq, T::Eq); break;
                case '!': pair('=', T::Ne, T::Not); break;
                case '#': single(T::Ne); break;
                case '<':
                    // Tried before pair(), which knows a single second character and is needed
                    // here for `<=`.
                    if (i_ + 1 < n && s_[i_ + 1] == '>') {
                        cur_.kind = T::Ne;
                        i_ += 2;
                    } else {
                        pair('=', T::Le, T::Lt);
                    }
                    break;
                case '>': pair('=', T::Ge, T::Gt); break;
                case '$': single(T::Dollar); break;
                case '+': single(T::Plus); break;
                case '-': pair('>', T::Arrow, T::Minus); break;
                case '*': pair('*', T::Pow, T::Star); break;
                case '^': single(T::Pow); break;
                case '/': single(T::Slash); break;
                case '%': single(T::Percent); break;
                case '(': single(T::LParen); break;
                case ')': single(T::RParen); break;
                case '[': single(T::LBracket); break;
                case ']': single(T::RBracket); break;
                case '{': single(T::LBrace); break;
                case '}': single(T::RBrace); break;
                case '|': single(T::Pipe); break;
                case ',': single(T::Comma); break;
                default: fail("Szintaktikai hiba: érvénytelen karakter", cur_.pos);
            }
        }
        cur_.end = static_cast<int>(i_);
    }

    void lexNumber() {
        const size_t n = s_.size(), start = i_;
        size_t intDigits = 0, decDigits = 0;
        while (i_ < n && digit(s_[i_])) {
            ++i_;
            ++intDigits;
        }
        bool point = false;
        // A point belongs to the number only with a digit behind it. In `1.AND.x` the number ends
        // at 1 and the point is left for lexDotWord().
        if (i_ + 1 < n && s_[i_] == '.' && digit(s_[i_ + 1])) {
            point = true;
            ++i_;
            while (i_ < n && digit(s_[i_])) {
                ++i_;
                ++decDigits;
            }
        }
        std::string digits(intDigits == 0 ? 1 : 0, '0');
        digits.append(s_.substr(start, i_ - start));
        double d = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
        if (ec != std::errc() || !std::isfinite(d) || d > 1e300)
            fail("Túl nagy szám", static_cast<int>(start));
        // For `12.50` the width is 2 + 1 + 2 = 5 with 2 decimals. `.5` is converted as 0.5 and the
        // added zero counts, giving width 3 with 1 decimal. A whole number such as `7` passes 0
        // for both.
        cur_.kind = T::Num;
        // A number with decimals shows as it was written; a whole one in the computed width.
        if (point)
            cur_.value = Value(d, static_cast<int>(std::max<size_t>(intDigits, 1) + 1 + decDigits),
                               static_cast<int>(decDigits));
        else
            cur_.value = Value(d, 0, 0);
    }

    // Gathers literal pieces and `&var` pieces into one token. `ab&x.cd` becomes a Macro with the
    // literal ab, the variable x and the literal cd; a word without `&` is a plain Name.
    void lexName() {
        const size_t n = s_.size();
        std::string lit;
        bool macro = false;
        std::vector<MacroNode::Part> parts;
        while (i_ < n) {
            char c = s_[i_];
            if (nameChar(c)) {
                lit += c;
                ++i_;
            } else if (c == '&' && i_ + 1 < n && nameStart(s_[i_ + 1])) {
                macro = true;
                if (!lit.empty()) parts.push_back({false, std::move(lit), {}});
                // A moved-from string has no guaranteed content, so it is emptied before the next
                // literal piece is collected in it.
                lit.clear();
                size_t j = i_ + 1;
                while (j < n && nameChar(s_[j])) ++j;
                std::string var(s_.substr(i_ + 1, j - i_ - 1));
                parts.push_back({true, var, SymbolRef(symbol(var))});
                i_ = j;
                // Takes exactly one point. In `&x..AND. y` the first ends the variable name and
                // the second starts the operator; with one point, the letters AND would join the
                // macro as a literal piece.
                if (i_ < n && s_[i_] == '.') ++i_;  // "&name." ends the name
            } else {
                break;
            }
        }
        if (macro) {
            if (!lit.empty()) parts.push_back({false, std::move(lit), {}});
            cur_.kind = T::Macro;
            cur_.parts = std::move(parts);
        } else {
            cur_.kind = T::Name;
            cur_.name = std::move(lit);
        }
    }

    void lexString(char close) {
        size_t start = i_ + 1;
        // The first closing character ends the text, as there are no escapes. A quote inside needs
        // another delimiter, as in `"it's"`.
        size_t endPos = s_.find(close, start);
        if (endPos == std::string_view::npos) fail("Lezáratlan szöveg", cur_.pos);
        cur_.kind = T::Str;
        cur_.value = Value(s_.substr(start, endPos - start));
        i_ = endPos + 1;
    }

    void lexDotWord() {
        struct Word {
            const char* text;
            T kind;
        };
        static const Word words[] = {{".T.", T::True},  {".F.", T::False}, {".Y.", T::True},
                                     {".N.", T::False}, {".AND.", T::And}, {".OR.", T::Or},
                                     {".NOT.", T::Not}};
        // No entry is the beginning of another, since each ends with its own point, so the order
        // of the table does not affect the match.
        for (const Word& w : words) {
            std::string_view t(w.text);
            if (s_.size() - i_ >= t.size() && equalsNoCase(s_.substr(i_, t.size()), t)) {
                cur_.kind = w.kind;
                i_ += t.size();
                return;
            }
        }
        fail("Szintaktikai hiba: váratlan \".\"", cur_.pos);
    }

    // ---- grammar -----------------------------------------------------------------------

    NodePtr parseExpr() {
        Nest nest(*this);
        NodePtr lhs = parseOr();
        if (cur_.kind != T::Assign) return lhs;
        int pos = cur_.pos;
        if (!lhs->assignable()) fail("Értéket csak változó, mező vagy tömbelem kaphat", pos);
        advance();
        // Recursing here groups assignments from the right: `a := b := 1` is read as `a := (b :=
        // 1)`. The guard above stays held, so each further `:=` costs one level.
        NodePtr rhs = parseExpr();
        return make<AssignNode>(pos, std::move(lhs), std::move(rhs));
    }

    NodePtr parseOr() {
        NodePtr first = parseAnd();
        if (cur_.kind != T::Or) return first;
        // A run of the same operator becomes one node: `a .OR. b .OR. c` is a chain of three
        // operands, not two nested pairs. A lone operand was returned above without any wrapper.
        auto chain = std::make_unique<LogicNode>(false, std::move(first));
        while (cur_.kind == T::Or) {
            advance();
            chain->append(parseAnd());
        }
        return checked(std::move(chain));
    }

    NodePtr parseAnd() {
        NodePtr first = parseNot();
        if (cur_.kind != T::And) return first;
        auto chain = std::make_unique<LogicNode>(true, std::move(first));
        while (cur_.kind == T::And) {
            advance();
            chain->append(parseNot());
        }
        return checked(std::move(chain));
    }

    // Looser than the comparisons, so `.NOT. a = b` negates the result of `a = b`. For the same
    // reason `a = .NOT. b` is a syntax error unless the right side is bracketed: parseAdd() does
    // not lead back here directly.
    NodePtr parseNot() {
        if (cur_.kind != T::Not) return parseRel();
        int pos = cur_.pos;
        Nest nest(*this);
        advance();
        return make<NotNode>(pos, parseNot());
    }

    // All comparisons, `$` included, share one level and group from the left: `a < b = c` is `(a <
    // b) = c`.
    NodePtr parseRel() {
        NodePtr l = parseAdd();
        for (;;) {
            RelOp op;
            switch (cur_.kind) {
                case T::Eq: op = RelOp::Eq; break;
                case T::ExactEq: op = RelOp::ExactEq; break;
                case T::Ne: op = RelOp::Ne; break;
                case T::Lt: op = RelOp::Lt; break;
                case T::Le: op = RelOp::Le; break;
                case T::Gt: op = RelOp::Gt; break;
                case T::Ge: op = RelOp::Ge; break;
                case T::Dollar: op = RelOp::In; break;
                default: return l;
            }
            int pos = cur_.pos;
            advance();
            NodePtr r = parseAdd();
            l = make<RelNode>(pos, op, std::move(l), std::move(r));
        }
    }

    // `a - b + c` becomes one ArithNode that starts with a and then gets Sub with b and Add with
    // c, in source order. Each step keeps the position of its own operator.
    NodePtr parseAdd() {
        NodePtr first = parseMul();
        if (cur_.kind != T::Plus && cur_.kind != T::Minus) return first;
        auto chain = std::make_unique<ArithNode>(std::move(first));
        while (cur_.kind == T::Plus || cur_.kind == T::Minus) {
            ArithOp op = cur_.kind == T::Plus ? ArithOp::Add : ArithOp::Sub;
            int pos = cur_.pos;
            advance();
            chain->append(op, pos, parseMul());
        }
        return checked(std::move(chain));
    }

    NodePtr parseMul() {
        NodePtr first = parsePow();
        if (cur_.kind != T::Star && cur_.kind != T::Slash && cur_.kind != T::Percent) return first;
        auto chain = std::make_unique<ArithNode>(std::move(first));
        while (cur_.kind == T::Star || cur_.kind == T::Slash || cur_.kind == T::Percent) {
            ArithOp op = cur_.kind == T::Star ? ArithOp::Mul
                         : cur_.kind == T::Slash ? ArithOp::Div
                                                 : ArithOp::Mod;
            int pos = cur_.pos;
            advance();
            chain->append(op, pos, parsePow());
        }
        return checked(std::move(chain));
    }

    // Groups from the left: `2 ^ 3 ^ 2` is `(2 ^ 3) ^ 2`, which is 64 and not 512. The operands
    // come from parseUnary(), so a sign binds tighter than the power and `-2 ^ 2` raises -2.
    NodePtr parsePow() {
        NodePtr l = parseUnary();
        while (cur_.kind == T::Pow) {
            int pos = cur_.pos;
            advance();
            NodePtr r = parseUnary();
            l = make<PowNode>(pos, std::move(l), std::move(r));
        }
        return l;
    }

    NodePtr parseUnary() {
        if (cur_.kind != T::Plus && cur_.kind != T::Minus) return parsePostfix();
        bool minus = cur_.kind == T::Minus;
        int pos = cur_.pos;
        Nest nest(*this);
        advance();
        NodePtr e = parseUnary();
        // A signed number is a literal of its own; a written width counts the sign.
        if (auto* lit = dynamic_cast<LiteralNode*>(e.get()); lit && lit->value().isNum()) {
            const Value& v = lit->value();
            // `-5.25` was read with width 4 and gets width 5, still with 2 decimals; a plus sign
            // widens it as well. Width 0 has to stay 0, as that marks the computed width.
            int width = v.width() > 0 ? v.width() + 1 : 0;
            double d = minus ? -v.numUnchecked() : v.numUnchecked();
            // Negating zero would give -0, so any zero is replaced by a plain 0.0.
            return make<LiteralNode>(pos, Value(d == 0 ? 0.0 : d, width, v.decimals()));
        }
        return make<UnaryNode>(pos, minus, std::move(e));
    }

    NodePtr parsePostfix() {
        NodePtr n = parsePrimary();
        // `a[1,2]` builds the same nodes as `a[1][2]`: each index wraps what has been built so
        // far, which puts the first index innermost.
        while (cur_.kind == T::LBracket) {
            Nest nest(*this);
            int pos = cur_.pos;
            advance();
            for (;;) {
                NodePtr idx = parseExpr();
                n = make<IndexNode>(pos, std::move(n), std::move(idx));
                if (cur_.kind != T::Comma) break;
                advance();
            }
            expect(T::RBracket);
        }
        return n;
    }

    // Items separated by commas up to `close`; an empty item is nil when `emptyIsNil`.
    std::vector<NodePtr> parseItems(T close) {
        std::vector<NodePtr> items;
        // `f()` therefore has no items, while each side of a comma counts even when blank: `f(,)`
        // yields two nils and `{1,}` a 1 and a nil.
        if (cur_.kind == close) return items;
        for (;;) {
            if (cur_.kind == T::Comma || cur_.kind == close)
                items.push_back(std::make_unique<LiteralNode>(cur_.pos, Value()));
            else
                items.push_back(parseExpr());
            if (items.size() > kMaxArgs) fail("Túl sok elem vagy paraméter", cur_.pos);
            if (cur_.kind != T::Comma) break;
            advance();
        }
        // The closing token is checked but left current; the callers step past it themselves.
        if (cur_.kind != close) unexpected();
        return items;
    }

    NodePtr parsePrimary() {
        int pos = cur_.pos;
        switch (cur_.kind) {
            case T::Num:
            case T::Str: {
                // Moved out first, because advance() resets cur_.
                Value v = std::move(cur_.value);
                advance();
                return make<LiteralNode>(pos, std::move(v));
            }
            case T::True:
            case T::False: {
                bool b = cur_.kind == T::True;
                advance();
                return make<LiteralNode>(pos, Value(b));
            }
            case T::LParen: {
                Nest nest(*this);
                advance();
                std::vector<NodePtr> items;
                items.push_back(parseExpr());
                while (cur_.kind == T::Comma) {
                    advance();
                    items.push_back(parseExpr());
                }
                expect(T::RParen);
                // A single expression comes back bare, so its brackets leave no node. `(x) := 1`
                // is tested for assignability just as `x := 1` is, and `-(5)` still folds into one
                // literal.
                if (items.size() == 1) return std::move(items.front());
                return make<ListNode>(std::move(items));
            }
            case T::LBrace: {
                Nest nest(*this);
                advance();
                if (cur_.kind == T::Pipe) return parseBlock(pos);
                std::vector<NodePtr> items = parseItems(T::RBrace);
                advance();
                return make<ArrayNode>(pos, std::move(items));
            }
            case T::Name: return parseName();
            case T::Macro: {
                std::vector<MacroNode::Part> parts = std::move(cur_.parts);
                advance();
                return make<MacroNode>(pos, std::move(parts));
            }
            case T::MacroParen: {
                Nest nest(*this);
                advance();
                NodePtr e = parseExpr();
                expect(T::RParen);
                return make<MacroNode>(pos, std::move(e));
            }
            default: unexpected();
        }
    }

    NodePtr parseBlock(int pos) {
        advance();  // the opening '|'
        std::vector<ExprBlock::Param> params;
        while (cur_.kind == T::Name) {
            if (params.size() >= kMaxBlockParams) fail("Túl sok paramétere van a kódblokknak", cur_.pos);
            params.push_back({SymbolRef(symbol(cur_.name)), cur_.name});
            advance();
            if (cur_.kind != T::Comma) break;
            advance();
            if (cur_.kind != T::Name) unexpected();
        }
        expect(T::Pipe);
        // scopes_ points at this local vector, so the entry must be popped before params is moved
        // into the block below.
        scopes_.push_back(&params);
        std::vector<NodePtr> body;
        if (cur_.kind != T::RBrace) {
            body.push_back(parseExpr());
            while (cur_.kind == T::Comma) {
                advance();
                body.push_back(parseExpr());
            }
        }
        scopes_.pop_back();
        if (cur_.kind != T::RBrace) unexpected();
        // Read before advance() replaces the token. With pos it marks the block's own source:
        // `{|x| x+1}` at the start of the text spans 0 to 9.
        int end = cur_.end;
        advance();
        // An empty body counts as depth 1, otherwise the block is one deeper than its deepest
        // expression. The limit is tested before the body is moved away.
        int depth = 1;
        for (const NodePtr& e : body) depth = std::max(depth, e->depth() + 1);
        if (depth > kMaxTreeDepth) fail("Túl mélyen egymásba ágyazott kifejezés", pos);
        auto block = std::make_shared<ExprBlock>(text_, pos, end, std::move(params), std::move(body));
        return make<BlockNode>(pos, std::move(block));
    }

    // Searches every open scope, so a block nested in another also sees the outer block's
    // parameters.
    bool isBlockParam(const std::string& name) const {
        for (const auto* scope : scopes_)
            for (const ExprBlock::Param& p : *scope)
                if (equalsNoCase(p.name, name)) return true;
        return false;
    }

    NodePtr parseName() {
        int pos = cur_.pos;
        std::string name = std::move(cur_.name);
        advance();
        // The following token is examined before the name itself, so `nil(` is still a call and
        // `nil->x` an alias. Block parameters are then bound as variables at once, while other
        // names become a NameNode.
        if (cur_.kind == T::LParen) return parseCall(pos, name);
        if (cur_.kind == T::Arrow) return parseAlias(pos, name);
        if (equalsNoCase(name, "NIL")) return make<LiteralNode>(pos, Value());
        if (isBlockParam(name)) return make<MemvarNode>(pos, std::move(name));
        return make<NameNode>(pos, std::move(name));
    }

    NodePtr parseCall(int pos, const std::string& name) {
        Nest nest(*this);
        advance();  // '('
        std::vector<NodePtr> args = parseItems(T::RParen);
        advance();
        std::string key = upper(name);
        // Settled before the registry is asked, so a registered function called IF or IIF would
        // not be reached. Blank arguments count: `IIF(a,,b)` has its three, the second being nil.
        if (key == "IIF" || key == "IF") {
            if (args.size() != 3) fail("Hibás paraméterszám: " + key + " (három kell)", pos);
            return make<IifNode>(pos, std::move(args[0]), std::move(args[1]), std::move(args[2]));
        }
        // Looked up during compilation, so an unknown function or a wrong argument count is
        // reported even if the call would never be evaluated. A negative maxArgs means no upper
        // limit.
        const FunctionRegistry::Entry* fn = functions().find(name);
        if (!fn) fail("Ismeretlen függvény: " + name, pos);
        int count = static_cast<int>(args.size());
        if (count < fn->minArgs || (fn->maxArgs >= 0 && count > fn->maxArgs))
            fail("Hibás paraméterszám: " + fn->name, pos);
        return make<CallNode>(pos, fn, std::move(args));
    }

    NodePtr parseAlias(int pos, const std::string& alias) {
        advance();  // '->'
        std::string key = upper(alias);
        // These prefixes are matched without regard to case and take a plain name only; `M->(x)`
        // ends in unexpected(). Other aliases also accept a bracketed expression after the arrow.
        bool memvar = key == "M" || key == "MEMVAR";
        bool field = key == "FIELD" || key == "_FIELD";
        if (cur_.kind == T::Name) {
            std::string name = std::move(cur_.name);
            advance();
            if (memvar) return make<MemvarNode>(pos, std::move(name));
            return make<FieldNode>(pos, field ? std::string() : alias, std::move(name));
        }
        if (cur_.kind == T::LParen && !memvar && !field) {
            Nest nest(*this);
            advance();
            NodePtr e = parseExpr();
            expect(T::RParen);
            return make<AliasExprNode>(pos, alias, std::move(e));
        }
        unexpected();
    }

    std::shared_ptr<const std::string> text_;
    std::string_view s_;
    size_t i_ = 0;
    Token cur_;
    int nesting_ = 0;
    // Parameter lists of the blocks being parsed, innermost last; the vectors belong to the
    // parseBlock() calls still running.
    std::vector<const std::vector<ExprBlock::Param>*> scopes_;
};

}  // namespace

namespace detail {

std::shared_ptr<const Program> compileProgram(std::string_view text) {
    charge(text.size() + 1);  // a text compiled while an evaluation runs is its work
    auto shared = std::make_shared<const std::string>(text);
    Parser parser(shared);
    auto prog = std::make_shared<Program>();
    // A parse error leaves from here, and the unfinished prog is released with it, so callers
    // never get a Program without a root.
    prog->root = parser.parseTop();
    prog->text = std::move(shared);
    return prog;
}

}  // namespace detail
}  // namespace xb
