// The record screens of the brought-in data browse: the sheet of the usual five amounts, the
// single item, the change and the delete, each over the company's work table only; the
// items reach `ber` when the browse ends.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/brought_in.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel::brought_in {
namespace {

using xb::Value;

constexpr const char* kLowCode = " 600-as vagy nagyobb jogcímet kérek ! ";

xb::Table& work() { return tableUnder("kisber", "hzbe"); }
void selectWork() { areas().select("kisber"); }
bool escaped() { return xb::keyboard().lastKey() == xb::K_ESC; }

// A code of the pay-code table, and one that the write-back stores again.
bool codeCheck() {
    if (!lookupCall("jchlp_k")) return false;
    const Value& v = xb::getVar("wjogcim");
    if (v.isChar() && v.str() >= kFirstCode) return true;
    Uzenet(kLowCode, colours::FEHER.str());
    return false;
}

// The sheet's labels end at the colon, the single item's with a blank after it.
void codeAndAmount(xb::GetList& list, int row, int col, const char* amountVar, const char* codeLabel = "Jogcím   (v) :",
                   const char* amountLabel = "Összeg       :") {
    labelledField(list, row, col, codeLabel, "wjogcim").when([] { return lookupCall("jchlp"); }).valid(codeCheck);
    labelledField(list, row + 1, col, amountLabel, amountVar, "99999999");
}

constexpr const char* kItemCode = "Jogcím   (v) : ";
constexpr const char* kItemAmount = "Összeg       : ";
constexpr int kItemField = 26;  // one column after the labels above, from column 10

// The two fields of one item at rows 12 and 13.
void hzbe(xb::GetList& list) { codeAndAmount(list, 12, 10, "wosszeg", kItemCode, kItemAmount); }

// The form's box over a saved screen, put back (with the cursor off) when the form ends.
class Frame {
public:
    Frame(int top, int left, int bottom, int right) : saved_(scr().save()) {
        scr().setCursor(1);
        scr().clear(top, left, bottom, right);
        scr().box(top, left, bottom, right, frames::SIMA.str());
    }
    ~Frame() { close(); }
    void close() {
        if (closed_) return;
        closed_ = true;
        releaseDown();
        scr().restore(saved_);
        scr().setCursor(0);
    }

private:
    std::string saved_;
    bool closed_ = false;
};

// Where the input would stand, one column after the prompt.
void showEmployee(int row) {
    scr().say(row, 10, "Törszszám (v): ");
    scr().say(row, kItemField, xb::getVar("wtorzs").str());
}

bool askOkay() { return IgenNem(14, 35, "", "          O.k. ?     ", "", "", colours::FZOLD.str()); }

// The single item's form over the current variables, then the allowance screen; true when the
// item was confirmed.
bool itemForm() {
    Frame frame(10, 8, 18, 70);
    showEmployee(11);
    {
        xb::GetList list;
        hzbe(list);
        xb::read(list);
    }
    const bool yes = !escaped() && askOkay();
    h_CSJK();
    return yes;
}

void fromEmployee() {
    xb::Table& d = tableUnder("dolgozo", "hzbe");
    xb::setVar("wtorzs", d.get("torzsszam"));
}

void fromItem() {
    xb::Table& w = work();
    xb::setVar("wtorzs", w.get("torzsszam"));
    xb::setVar("wjogcim", w.get("jogcim"));
    xb::setVar("wosszeg", w.get("osszeg"));
}

// The variables into the current work item; its tax base follows the code's type.
void hzrep() {
    xb::Table& codes = tableUnder("jogcim", "hzrep");
    areas().select("jogcim");
    const bool found = codes.seek(xb::getVar("wjogcim"), false);
    const Value name = found ? codes.get("nev") : Value(std::string{});
    const bool taxable = found && codes.get("tipus").str() == "1";
    selectWork();
    xb::Table& w = work();
    if (!w.rlock()) return;
    const Value osszeg = xb::getVar("wosszeg");
    w.put("torzsszam", xb::getVar("wtorzs"));
    w.put("jogcim", xb::getVar("wjogcim"));
    w.put("osszeg", osszeg);
    w.put("jcn", name);
    w.put("szjaalap", taxable ? osszeg : Value(0));
    w.flush();
}

void addItem() {
    selectWork();
    if (!work().appendBlank()) {
        Uzenet(edit_text::kAppendFailed, colours::PIROS.str());
        return;
    }
    hzrep();
}

struct Line {
    const char* title;
    const char* code;
    int row, col;   // the title
    int fieldCol;   // the labels of code and amount, on the two rows below it
};
constexpr Line kSheet[] = {{"Hozott bérjövedelem ", "600", 7, 5, 8},
                           {"Hozott SZJA", "602", 10, 5, 8},
                           {"Hozott érdekképviseleti tagdíj ", "605", 13, 5, 8},
                           {"Hozott családi kedvezmény ", "66A", 16, 5, 8},
                           {"Hozott első ház. kedv. ", "66B", 7, 45, 45}};

void ujrechzu() {
    xb::Private p;
    fromEmployee();
    std::string lineCode[5];
    for (int i = 0; i < 5; ++i) {
        p.declare("wjogcim" + std::to_string(i + 1), Value("   "));
        p.declare("wosszeg" + std::to_string(i + 1), Value(0));
    }
    Frame frame(5, 3, 20, 76);
    showEmployee(6);
    for (int i = 0; i < 5; ++i) {
        const Line& l = kSheet[i];
        scr().say(l.row, l.col, l.title);
        xb::setVar("wjogcim", Value(l.code));
        xb::GetList list;
        const std::string amountVar = "wosszeg" + std::to_string(i + 1);
        codeAndAmount(list, l.row + 1, l.fieldCol, amountVar.c_str());
        xb::read(list);
        lineCode[i] = xb::getVar("wjogcim").str();
        xb::setVar("wjogcim" + std::to_string(i + 1), Value(lineCode[i]));
    }
    const bool yes = !escaped() && askOkay();
    h_CSJK();
    frame.close();
    selectWork();
    // A yes stores the sheet whatever key left the allowance screen, which stores by itself.
    if (!yes) return;
    for (int i = 0; i < 5; ++i) {
        const double osszeg = xb::getVar("wosszeg" + std::to_string(i + 1)).num();
        if (osszeg == 0 || lineCode[i] < kFirstCode) continue;
        xb::setVar("wjogcim", Value(lineCode[i]));
        xb::setVar("wosszeg", Value(osszeg));
        addItem();
    }
    selectWork();
}

void ujrechzm() {
    fromEmployee();
    xb::setVar("wjogcim", Value("   "));
    xb::setVar("wosszeg", Value(0));
    if (itemForm()) addItem();
    selectWork();
}

}  // namespace

void ujrechz() {
    xb::Private p;
    p.declare("wok", Value("N"));
    const std::string saved = scr().save();
    selectWork();
    bool sheet = false;
    if (work().eof()) {
        if (escaped()) releaseDown();
        else sheet = IgenNem(14, 35, "", "Adatlap felvitel ?   ", "", "", colours::FZOLD.str());
    }
    if (sheet) xb::setVar("wok", Value("I"));
    scr().restore(saved);
    if (sheet) ujrechzu();
    else ujrechzm();
    selectWork();
}

void modrechz() {
    selectWork();
    const uint32_t recno = work().recno();
    fromItem();
    const bool yes = itemForm();
    selectWork();
    if (!yes) return;
    work().goTo(recno);
    hzrep();
    selectWork();
}

void torrechz() {
    selectWork();
    const uint32_t recno = work().recno();
    fromItem();
    bool yes = false;
    {
        Frame frame(10, 8, 18, 70);
        showEmployee(11);
        scr().say(12, 10, kItemCode);
        scr().say(12, kItemField, xb::getVar("wjogcim").str());
        scr().say(13, 10, kItemAmount);
        scr().say(13, kItemField, xb::str(xb::getVar("wosszeg").num(), 8, 0));
        yes = askDelete();
    }
    selectWork();
    if (!yes) return;
    xb::Table& w = work();
    w.goTo(recno);
    if (!w.rlock()) return;
    w.deleteRecord();
    w.flush();
}

}  // namespace quorvel::brought_in
