// xb::Get, the entry field of @..GET, and xb::GetList, the fields a READ works through.
//
// A field stands on a named variable (looked up when the field is made: a field of the
// current work area when that area has one of the name, else the visible variable; "M->"
// forces the variable) or on a getter/setter pair. It has a picture, a WHEN hook run before
// the cursor enters it and a VALID hook run when the cursor leaves it; the hooks are C++
// callables or expression texts. The edit operations below are what the reader (read.h)
// maps keys to; a key handler may call them too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/text/picture.h"
#include "platform/value/value.h"

namespace xb {

class Get {
public:
    using Check = std::function<bool(Get&)>;
    using Getter = std::function<Value()>;
    using Setter = std::function<void(const Value&)>;

    // On a name. A name that is neither a field nor a variable, and a variable that holds
    // no text, number, date or logical, is an xb::Error.
    Get(double row, double col, std::string_view name, std::string_view picture = {});
    // On a getter/setter pair; `name` is what READVAR gives.
    Get(double row, double col, std::string_view name, Getter get, Setter set,
        std::string_view picture = {});

    Get& valid(Check check);
    Get& valid(std::function<bool()> check);
    Get& valid(std::string_view expression);  // compiled now; a syntax error is an xb::Error
    Get& when(Check check);
    Get& when(std::function<bool()> check);
    Get& when(std::string_view expression);

    int row() const { return row_; }
    int col() const { return col_; }
    const std::string& name() const { return name_; }
    // READVAR(): the name in upper case.
    std::string readVar() const;
    const Picture& picture() const { return picture_; }
    // Screen columns the field takes (the @S window when it has one).
    int width() const;

    Value varGet() const;
    void varPut(const Value& v);

    // Shows the field: while it has the focus its edit buffer in the enhanced colour, else
    // its variable in the unselected colour.
    void display();

    bool runWhen();   // true when there is no WHEN
    bool runValid();  // true when there is no VALID

    // --- editing -----------------------------------------------------------------------
    bool hasFocus() const { return focus_; }
    // Takes the variable into the edit buffer, remembers it for undo(), cursor on the first
    // editable position.
    void setFocus();
    // Leaves the buffer and shows the variable.
    void killFocus();
    const std::string& buffer() const { return buffer_; }
    int pos() const { return pos_; }
    // The buffer was edited since it was last taken from or written to the variable.
    bool changed() const { return changed_; }
    // The last typed character filled the last position.
    bool typeOut() const { return typeOut_; }
    const Value& original() const { return original_; }
    const EditMask& mask() const { return *mask_; }

    // Writes the buffer into the variable.
    void assign();
    // Takes the variable into the buffer again (after a key handler or a hook changed it).
    void updateBuffer();
    // Puts the value from before the focus back into the variable and the buffer.
    void undo();
    // A typed character, inserted or written over the one under the cursor. A refused
    // character changes nothing. The first typed character of a number or of an @K field
    // clears the buffer first.
    void type(char c, bool insert);
    // "." or "," in a number: the whole part is aligned before the decimal point and the
    // cursor goes after it.
    void toDecimalPoint();
    void left();
    void right();
    void home();
    void end();
    void backspace();
    void del();
    void delEnd();  // Ctrl-Y: blanks from the cursor to the end
    // A date buffer that is neither blank nor a valid date.
    bool badDate() const;
    // Where the cursor stands on the screen while the field has the focus.
    void placeCursor() const;

private:
    int firstEditable() const;
    int lastEditable() const;
    int nextEditable(int p) const;  // -1 when none
    int prevEditable(int p) const;
    void runOf(int p, int& first, int& last) const;
    void clearBuffer();
    void scrollToCursor();
    void moved() { clear_ = false; typeOut_ = false; }

    int row_, col_;
    std::string name_;
    Getter get_;
    Setter set_;
    Picture picture_;
    Check valid_, when_;

    bool focus_ = false;
    std::unique_ptr<EditMask> mask_;
    Type maskType_ = Type::Nil;  // the type the mask was made for
    std::string buffer_;
    Value original_;
    int pos_ = 0;
    int offset_ = 0;  // first buffer position shown in an @S window
    bool changed_ = false;
    bool clear_ = false;
    bool typeOut_ = false;
};

class GetList {
public:
    // @..GET: makes the field, shows it and appends it; the reference stays valid until the
    // list is cleared.
    Get& add(double row, double col, std::string_view name, std::string_view picture = {});
    Get& add(double row, double col, std::string_view name, Get::Getter get, Get::Setter set,
             std::string_view picture = {});

    size_t size() const { return gets_.size(); }
    bool empty() const { return gets_.empty(); }
    Get& operator[](size_t i) { return *gets_[i]; }
    // CLEAR GETS: the fields stay on the screen, the list is empty. While a read runs over
    // the list (a key handler clears it) the read ends at once and empties it then.
    void clear();

private:
    friend class ReadScope;
    std::vector<std::unique_ptr<Get>> gets_;
    int reading_ = 0;            // reads running over this list
    bool clearPending_ = false;  // cleared while read: emptied when the read ends
};

}  // namespace xb
