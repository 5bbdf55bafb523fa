// The entry field: binding to a variable or field, display and the edit operations.
#include "platform/entry/get.h"

#include "platform/expr/datactx.h"
#include "platform/term/screen.h"
#include "platform/text/cp852.h"
#include "platform/value/error.h"

namespace xb {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool editableType(const Value& v) {
    return v.isChar() || v.isNum() || v.isDate() || v.isLogic();
}

// Called when a field is made and again when setFocus() or updateBuffer() takes its value, since
// the variable behind it may change type in between.
void checkType(const Value& v, const std::string& name) {
    if (!editableType(v))
        throw Error("Nem szerkeszthető típusú változó (" + std::string(typeName(v.type())) + "): " + name,
                    "GET");
}

}  // namespace

// Resolves the name once. A field of the current work area wins over a variable, unless "M->"
// skips the field lookup: "m->nev" is stored as "nev", so readVar() gives NEV.
Get::Get(double row, double col, std::string_view name, std::string_view picture)
    : row_(static_cast<int>(row)), col_(static_cast<int>(col)), picture_(picture) {
    std::string_view n = trimmed(name);
    bool variableOnly = false;
    if (n.size() > 3 && cp852::upper(n.substr(0, 3)) == "M->") {
        n = trimmed(n.substr(3));
        variableOnly = true;
    }
    name_ = std::string(n);
    if (DataContext* dc = variableOnly ? nullptr : dataContext()) {
        int area = dc->currentArea();
        int pos = area > 0 ? dc->fieldPos(area, n) : -1;
        if (pos >= 0) {
            // The closures keep the work area and field position found now, so the binding stays
            // on that area after another one is selected. `dc` is a plain pointer and must outlive
            // the field.
            get_ = [dc, area, pos] {
                Value v;
                dc->fieldRead(area, pos, v);
                return v;
            };
            set_ = [dc, area, pos](const Value& v) { dc->fieldWrite(area, pos, v); };
        }
    }
    if (!get_) {
        VarRef ref = varRef(n);
        if (!ref) throw Error("Nem létező változó: " + name_, "GET");
        get_ = [ref] { return ref->value; };
        set_ = [ref](const Value& v) { ref->value = v; };
    }
    checkType(get_(), name_);
}

Get::Get(double row, double col, std::string_view name, Getter get, Setter set,
         std::string_view picture)
    : row_(static_cast<int>(row)),
      col_(static_cast<int>(col)),
      name_(trimmed(name)),
      get_(std::move(get)),
      set_(std::move(set)),
      picture_(picture) {
    if (!get_ || !set_) throw Error("A mezőnek nincs olvasója vagy írója: " + name_, "GET");
    // The getter already runs here, so whatever it reads must exist before the field is made.
    checkType(get_(), name_);
}

Get& Get::valid(Check check) {
    valid_ = std::move(check);
    return *this;
}
Get& Get::valid(std::function<bool()> check) {
    // An empty callable must leave valid_ empty: wrapped in the lambda it would count as a hook,
    // and running it would throw instead of letting runValid() answer true.
    if (check)
        valid_ = [c = std::move(check)](Get&) { return c(); };
    else
        valid_ = {};
    return *this;
}
Get& Get::valid(std::string_view expression) {
    // Compiling comes first, so a syntax error leaves the earlier hook in place. The compiled
    // expression is evaluated anew at each runValid().
    Expr e = Expr::compile(expression);
    valid_ = [e](Get&) { return e.evalLogic(); };
    return *this;
}
Get& Get::when(Check check) {
    when_ = std::move(check);
    return *this;
}
Get& Get::when(std::function<bool()> check) {
    if (check)
        when_ = [c = std::move(check)](Get&) { return c(); };
    else
        when_ = {};
    return *this;
}
Get& Get::when(std::string_view expression) {
    Expr e = Expr::compile(expression);
    when_ = [e](Get&) { return e.evalLogic(); };
    return *this;
}

std::string Get::readVar() const { return cp852::upper(name_); }

Value Get::varGet() const { return get_(); }
void Get::varPut(const Value& v) { set_(v); }

// Without the focus a mask is built from the present value, because mask_ is absent or left from
// an earlier edit. A scroll width of 10 over a 30-position mask gives 10; a scroll width of 0
// gives 30.
int Get::width() const {
    int w;
    if (focus_) {
        w = mask_->width();
    } else {
        Value v = varGet();
        w = EditMask(picture_, v).width();
    }
    int s = picture_.scrollWidth();
    return (s > 0 && s < w) ? s : w;
}

void Get::display() {
    std::string text;
    int off = 0;
    if (focus_) {
        text = buffer_;
        off = offset_;
    } else {
        Value v = varGet();
        text = EditMask(picture_, v).buffer(v);
    }
    int w = static_cast<int>(text.size());
    int s = picture_.scrollWidth();
    int shown = (s > 0 && s < w) ? s : w;
    // A 10-column window at offset 12 shows buffer positions 12 to 21.
    std::string part = off < w ? text.substr(static_cast<size_t>(off), static_cast<size_t>(shown)) : std::string();
    part.resize(static_cast<size_t>(shown), ' ');
    Screen& scr = screen();
    scr.sayAttr(row_, col_, part, scr.attr(focus_ ? CLR_ENHANCED : CLR_UNSELECTED));
    if (focus_) placeCursor();
}

bool Get::runWhen() { return when_ ? when_(*this) : true; }
bool Get::runValid() { return valid_ ? valid_(*this) : true; }

// --- editing ---------------------------------------------------------------------------

void Get::setFocus() {
    Value v = varGet();
    checkType(v, name_);
    original_ = v;
    // The mask depends on the value as well as the picture, and both the buffer and
    // firstEditable() need it, so it is made first. When nothing is editable the cursor goes to 0.
    mask_ = std::make_unique<EditMask>(picture_, v);
    maskType_ = v.type();
    buffer_ = mask_->buffer(v);
    focus_ = true;
    pos_ = std::max(firstEditable(), 0);
    offset_ = 0;
    changed_ = false;
    typeOut_ = false;
    clear_ = picture_.clearOnFirstKey() || v.isNum();
    display();
}

void Get::killFocus() {
    // Cleared before display() so that the variable is shown, not the buffer. Nothing is written
    // back here: edits not yet stored by assign() are dropped.
    focus_ = false;
    changed_ = false;
    typeOut_ = false;
    display();
}

void Get::assign() {
    if (!focus_) return;
    varPut(mask_->value(buffer_));
    changed_ = false;
}

void Get::updateBuffer() {
    if (!focus_) {
        display();
        return;
    }
    // Unlike setFocus(), this leaves original_ alone, so undo() still returns to the value from
    // before the focus, and it keeps the cursor where it is if that position is still editable.
    Value v = varGet();
    checkType(v, name_);
    if (v.type() != maskType_) {
        mask_ = std::make_unique<EditMask>(picture_, v);
        maskType_ = v.type();
    }
    buffer_ = mask_->buffer(v);
    changed_ = false;
    typeOut_ = false;
    if (!mask_->editable(pos_)) pos_ = std::max(firstEditable(), 0);
    scrollToCursor();
    display();
}

void Get::undo() {
    varPut(original_);
    if (focus_) {
        if (original_.type() != maskType_) {
            mask_ = std::make_unique<EditMask>(picture_, original_);
            maskType_ = original_.type();
        }
        buffer_ = mask_->buffer(original_);
        changed_ = false;
        typeOut_ = false;
        pos_ = std::max(firstEditable(), 0);
        offset_ = 0;
    }
    display();
}

int Get::firstEditable() const { return nextEditable(-1); }

int Get::lastEditable() const {
    for (int p = mask_->width() - 1; p >= 0; --p)
        if (mask_->editable(p)) return p;
    return -1;
}

int Get::nextEditable(int p) const {
    for (int q = p + 1; q < mask_->width(); ++q)
        if (mask_->editable(q)) return q;
    return -1;
}

int Get::prevEditable(int p) const {
    for (int q = p - 1; q >= 0; --q)
        if (mask_->editable(q)) return q;
    return -1;
}

// Widens p to the unbroken stretch of editable positions around it: with 0, 1, 3 and 4 editable, p
// = 3 gives 3 to 4. Insertion and deletion shift only inside this stretch, so fixed positions keep
// their characters. The loops rely on editable() answering false just outside the mask.
void Get::runOf(int p, int& first, int& last) const {
    first = last = p;
    while (mask_->editable(first - 1)) --first;
    while (mask_->editable(last + 1)) ++last;
}

void Get::clearBuffer() {
    for (int p = 0; p < mask_->width(); ++p)
        if (mask_->editable(p)) buffer_[static_cast<size_t>(p)] = ' ';
    changed_ = true;
}

// Moves the window only as far as needed: with 10 columns at offset 0, position 10 gives offset 1,
// and going back to position 0 gives offset 0.
void Get::scrollToCursor() {
    int s = picture_.scrollWidth();
    int w = mask_->width();
    if (s <= 0 || s >= w) {
        offset_ = 0;
    } else if (pos_ < offset_) {
        offset_ = pos_;
    } else if (pos_ >= offset_ + s) {
        offset_ = pos_ - s + 1;
    }
}

void Get::type(char c, bool insert) {
    if (!focus_ || typeOut_) return;
    if (maskType_ == Type::Num && (c == '.' || c == ',')) {
        toDecimalPoint();
        return;
    }
    int at = clear_ ? std::max(firstEditable(), 0) : pos_;
    // Tested before anything is cleared, so a refused first character leaves the old content
    // whole. What is stored later is the character accept() returns.
    char ch = mask_->accept(at, c);
    if (ch == 0) return;
    if (clear_) {
        clear_ = false;
        clearBuffer();
        pos_ = at;
        offset_ = 0;
    }
    if (insert) {
        int first, last;
        runOf(pos_, first, last);
        // Shift only when every moved character still fits where it lands.
        bool fits = true;
        for (int q = last; q > pos_ && fits; --q) {
            char moved = buffer_[static_cast<size_t>(q - 1)];
            fits = moved == ' ' || mask_->accept(q, moved) == moved;
        }
        if (!fits) return;
        // Runs from the right so that no character is overwritten before it is copied. The last
        // one of the stretch falls off: X inserted at position 1 of ABCDE gives AXBCD.
        for (int q = last; q > pos_; --q) buffer_[static_cast<size_t>(q)] = buffer_[static_cast<size_t>(q - 1)];
    }
    buffer_[static_cast<size_t>(pos_)] = ch;
    changed_ = true;
    int next = nextEditable(pos_);
    // With no position left the cursor stays on the one just filled; typeOut_ tells this apart
    // from a cursor merely standing there, which backspace() depends on.
    if (next < 0)
        typeOut_ = true;
    else
        pos_ = next;
    scrollToCursor();
    display();
}

void Get::toDecimalPoint() {
    int point = mask_->decimalPos();
    if (!focus_ || point < 0) return;
    if (clear_) {
        clear_ = false;
        clearBuffer();
    }
    // Looked up before the buffer is rebuilt, since a sign in front of zero does not survive the
    // trip through the value.
    bool negative = buffer_.find('-') != std::string::npos;
    Value v = mask_->value(buffer_);
    buffer_ = mask_->buffer(v);
    if (negative && v.numUnchecked() == 0) {
        // "-" typed before the point: keep the sign in front of the zero.
        size_t z = buffer_.find_first_not_of(' ');
        if (z != std::string::npos && z > 0 && mask_->editable(static_cast<int>(z) - 1))
            buffer_[z - 1] = '-';
    }
    // Without a decimal place to enter, the cursor stays where it was.
    int next = nextEditable(point);
    pos_ = next >= 0 ? next : pos_;
    changed_ = true;
    typeOut_ = false;
    scrollToCursor();
    display();
}

void Get::left() {
    // Once the cursor has been moved, the next typed character edits the old content instead of
    // clearing it.
    moved();
    int p = prevEditable(pos_);
    if (p >= 0) pos_ = p;
    scrollToCursor();
    display();
}

void Get::right() {
    moved();
    int p = nextEditable(pos_);
    if (p >= 0) pos_ = p;
    scrollToCursor();
    display();
}

void Get::home() {
    moved();
    pos_ = std::max(firstEditable(), 0);
    scrollToCursor();
    display();
}

void Get::end() {
    moved();
    // The cursor goes just after the last non-blank character: "ABC  " gives position 3. A full
    // field keeps it on the last character, a blank one puts it on the first editable position.
    int lastChar = -1;
    for (int p = 0; p < mask_->width(); ++p)
        if (mask_->editable(p) && buffer_[static_cast<size_t>(p)] != ' ') lastChar = p;
    if (lastChar < 0) {
        pos_ = std::max(firstEditable(), 0);
    } else {
        int next = nextEditable(lastChar);
        pos_ = next >= 0 ? next : lastChar;
    }
    scrollToCursor();
    display();
}

void Get::backspace() {
    clear_ = false;
    // After the last position was filled the cursor still stands on the typed character, so that
    // one is deleted without stepping back first.
    if (!typeOut_) {
        int p = prevEditable(pos_);
        if (p < 0) return;
        pos_ = p;
    }
    typeOut_ = false;
    del();
}

void Get::del() {
    clear_ = false;
    typeOut_ = false;
    if (!mask_->editable(pos_)) return;
    int first, last;
    runOf(pos_, first, last);
    // Closes the gap inside the stretch, so deleting at position 1 of ABCDE gives ACDE and a
    // blank. If a character would not be accepted one place to the left, nothing shifts and only
    // the cursor position is blanked.
    bool fits = true;
    for (int q = pos_; q < last && fits; ++q) {
        char moved = buffer_[static_cast<size_t>(q + 1)];
        fits = moved == ' ' || mask_->accept(q, moved) == moved;
    }
    if (fits) {
        for (int q = pos_; q < last; ++q) buffer_[static_cast<size_t>(q)] = buffer_[static_cast<size_t>(q + 1)];
        buffer_[static_cast<size_t>(last)] = ' ';
    } else {
        buffer_[static_cast<size_t>(pos_)] = ' ';
    }
    changed_ = true;
    scrollToCursor();
    display();
}

void Get::delEnd() {
    clear_ = false;
    typeOut_ = false;
    // Goes on past fixed positions to the end of the mask, where del() stops at the end of its
    // stretch.
    for (int p = pos_; p < mask_->width(); ++p)
        if (mask_->editable(p)) buffer_[static_cast<size_t>(p)] = ' ';
    changed_ = true;
    display();
}

bool Get::badDate() const { return focus_ && !mask_->valid(buffer_); }

// With the field at column 20, position 12 and offset 5 put the cursor in column 27.
void Get::placeCursor() const { screen().setPos(row_, col_ + pos_ - offset_); }

// --- GetList ---------------------------------------------------------------------------

void GetList::clear() {
    // A running read may still be using these fields, so destroying them has to wait until it
    // ends.
    if (reading_ > 0)
        clearPending_ = true;
    else
        gets_.clear();
}

Get& GetList::add(double row, double col, std::string_view name, std::string_view picture) {
    // The list holds pointers, so growing it does not move the fields and references returned
    // earlier stay good.
    gets_.push_back(std::make_unique<Get>(row, col, name, picture));
    gets_.back()->display();
    return *gets_.back();
}

Get& GetList::add(double row, double col, std::string_view name, Get::Getter get, Get::Setter set,
                  std::string_view picture) {
    gets_.push_back(std::make_unique<Get>(row, col, name, std::move(get), std::move(set), picture));
    gets_.back()->display();
    return *gets_.back();
}

}  // namespace xb
