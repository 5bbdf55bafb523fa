// The piece-rate operations: the company's darab, each a code, a name and the rate paid for
// one piece, added, changed and deleted one at a time. A code is stored only once: it is
// looked for again under the table's file lock right before the append.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/side_tables.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/reading.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

xb::WorkAreas& areas() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "darab");
    return *wa;
}

xb::Screen& scr() { return xb::screen(); }

// The frame every screen of the operations draws over the browse.
std::string openFrame() {
    const std::string kep = scr().save();
    scr().setCursor(1);
    scr().clear(10, 8, 18, 70);
    scr().box(10, 8, 18, 70, frames::SIMA.orEmpty());
    return kep;
}

void closeFrame(const std::string& kep) {
    scr().restore(kep);
    scr().setCursor(0);
}

bool lastWasEsc() { return xb::keyboard().lastKey() == xb::K_ESC; }

// "          O.k. ?     " after a read not left with Esc; Esc lets the Down arrow go.
bool confirmed() {
    if (lastWasEsc()) {
        releaseDown();
        return false;
    }
    return IgenNem(14, 35, "", side_texts::kOk, "", "", colours::FZOLD.orEmpty());
}

void declareFrom(xb::Private& p, const RecordImage& r) {
    const xb::Value* kod = r.field("KOD");
    const xb::Value* nev = r.field("NEV");
    const xb::Value* osszeg = r.field("OSSZEG");
    p.declare("wkod", kod ? *kod : xb::Value(std::string(6, ' ')));
    p.declare("wnev", nev ? *nev : xb::Value(std::string(20, ' ')));
    p.declare("wosszeg", osszeg ? *osszeg : xb::Value(0));
}

FieldValues typed() {
    return {{"KOD", xb::getVar("wkod")}, {"NEV", xb::getVar("wnev")}, {"OSSZEG", xb::getVar("wosszeg")}};
}

// The three fields of the change and delete screens; the code is only shown.
void showRecord(xb::GetList& list) {
    {
        xb::GetList shown;
        labelledField(shown, 11, 10, "Kód            : ", "wkod", "999999");
    }
    labelledField(list, 12, 10, "Müvelet neve   : ", "wnev").valid("(.not. empty(wnev) )");
    labelledField(list, 13, 10, "összeg         : ", "wosszeg", "9999.99");
}

// Marks the current record deleted under its record lock, unless another workstation keeps
// the lock or has changed the record since `loaded` was read; says so then.
void deleteLocked(xb::Table& t, const RecordImage& loaded) {
    if (!REC_LOCK(5)) {
        Uzenet(side_texts::kDeleteLocked, colours::PIROS.orEmpty());
        return;
    }
    if (unchanged(t, loaded))
        t.deleteRecord();
    else
        Uzenet(side_texts::kDeleteChanged, colours::PIROS.orEmpty());
    t.unlock();
}

}  // namespace

void ujrecdb() {
    xb::WorkAreas& wa = areas();
    const int area = wa.selected();
    xb::Private p;
    p.declare("wkod", xb::Value(std::string(6, ' ')));
    p.declare("wnev", xb::Value(std::string(20, ' ')));
    p.declare("wosszeg", xb::Value(0));
    xb::VarRef wok = p.declare("wok", xb::Value("I"));

    const std::string kep = openFrame();
    xb::GetList list;
    // The field lets a code that exists already go: the save decides.
    labelledField(list, 11, 10, "Kód             : ", "wkod", "!!!!!!").valid(".not.empty(wkod )  .or. lastkey() = 27");
    labelledField(list, 12, 10, "Müvelet neve    : ", "wnev").valid("(.not. empty(wnev) )");
    labelledField(list, 13, 10, "összeg          : ", "wosszeg", "9999.99");
    BeOlvas(list);
    list.clear();
    wok->value = xb::Value("N");
    if (confirmed()) wok->value = xb::Value("I");
    closeFrame(kep);

    if (wok->value.str() == "I" && !lastWasEsc()) {
        wa.select(area);
        switch (appendUnique(xb::getVar("wkod"), typed())) {
            case NewRecord::Stored: break;
            case NewRecord::KeyTaken: Uzenet(side_texts::kCodeTaken, colours::PIROS.orEmpty()); break;
            case NewRecord::TableBusy: Uzenet(side_texts::kTableBusy, colours::PIROS.orEmpty()); break;
            case NewRecord::NotAppended: Uzenet(side_texts::kNotAppended, colours::PIROS.orEmpty()); break;
        }
    }
    wa.select(area);
}

void modrecdb() {
    xb::WorkAreas& wa = areas();
    const int area = wa.selected();
    xb::Table& t = wa.current();
    if (t.eof()) return;
    const RecordImage loaded = readRecord(t);
    xb::Private p;
    declareFrom(p, loaded);
    xb::VarRef wok = p.declare("wok", xb::Value("I"));

    const std::string kep = openFrame();
    xb::GetList list;
    showRecord(list);
    BeOlvas(list);
    list.clear();
    wok->value = xb::Value("N");
    if (confirmed()) wok->value = xb::Value("I");
    closeFrame(kep);

    if (wok->value.str() == "I" && !lastWasEsc()) {
        wa.select(area);
        writeBack(loaded, typed(), {side_texts::kLocked, side_texts::kChanged});
        t.unlock();
    }
    wa.select(area);
}

void torrecdb() {
    xb::WorkAreas& wa = areas();
    const int area = wa.selected();
    xb::Table& t = wa.current();
    if (t.eof()) return;
    const RecordImage loaded = readRecord(t);
    xb::Private p;
    declareFrom(p, loaded);
    xb::VarRef wok = p.declare("wok", xb::Value("N"));

    const std::string kep = openFrame();
    {
        // Every field shown, none read.
        xb::GetList shown;
        showRecord(shown);
    }
    if (IgenNem3(14, 35, " FIGYELEM!", "     Törölhetem ?     ", "", "", colours::FPIROS.orEmpty()))
        wok->value = xb::Value("I");
    wa.select(area);
    closeFrame(kep);

    if (wok->value.str() == "I" && !lastWasEsc()) deleteLocked(t, loaded);
    wa.select(area);
}

}  // namespace quorvel
