// The browse-and-edit family: the browser over a member's tables and its record screens.
#include "src/ui/browse_edit.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <utility>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace edit_text {
const char* const kLockedChange = "Rekord foglalt, a módosítás nem történt meg!";
const char* const kChangedChange = "A rekordot közben módosították, a módosítás nem történt meg!";
const char* const kLockedDelete = "Rekord foglalt, a törlés nem történt meg!";
const char* const kChangedDelete = "A rekordot közben módosították, a törlés nem történt meg!";
const char* const kAppendFailed = "File foglalt, a felvitel nem történt meg!";
const char* const kCodeTaken = "A kód közben máshol felvitelre került, a felvitel nem történt meg!";
}  // namespace edit_text

namespace {

// A form's table by its alias, for a screen that other routines call with the table open.
int areaOf(const EditForm& f) {
    const int area = areas().areaOf(f.alias);
    if (area == 0) throw xb::Error("A tábla nincs nyitva", "browse", f.alias);
    return area;
}

xb::Table& tableIn(int area) {
    xb::Table* t = areas().table(area);
    if (!t) throw xb::Error("A munkaterület üres", "browse", std::to_string(area));
    return *t;
}

void releaseDown() { xb::keyboard().setKey(xb::K_DOWN, {}); }

void selectForm(const EditForm& f) {
    if (f.table) f.table->select();
    else areas().select(areaOf(f));
}

void selectShown(const BrowseMember& m) {
    if (!m.shown) throw xb::Error("A böngészett tábla nincs megadva", "browse");
    m.shown->select();
}

// A new record's value of a field: blanks of its width, 0, an empty date, .F.
xb::Value blankOf(const xb::Table& t, const std::string& field) {
    const int pos = t.fieldPos(field);
    if (pos < 0) return xb::Value(std::string());
    const xb::FieldDef& d = t.fields()[static_cast<size_t>(pos)];
    switch (d.type) {
        case 'N': return xb::Value(0.0);
        case 'D': return xb::Value(xb::Date());
        case 'L': return xb::Value(false);
        default: return xb::Value(xb::space(d.width));
    }
}

// The table fields a form writes, in their order.
std::vector<std::string> writeList(const EditForm& f) {
    std::vector<std::string> out;
    if (!f.writeOrder.empty()) {
        for (const std::string& n : f.writeOrder)
            if (!n.empty()) out.push_back(n);
        return out;
    }
    for (const EditField& fld : f.fields)
        if (!fld.field.empty()) out.push_back(fld.field);
    return out;
}

const EditField* fieldFor(const EditForm& f, const std::string& field) {
    for (const EditField& fld : f.fields)
        if (xb::upper(fld.field) == xb::upper(field)) return &fld;
    return nullptr;
}

// The values to write, from the work variables.
FieldValues formValues(const EditForm& f) {
    FieldValues out;
    for (const std::string& name : writeList(f)) {
        const EditField* fld = fieldFor(f, name);
        if (!fld || fld->var.empty()) continue;
        out.emplace_back(fld->field, xb::getVar(fld->var));
    }
    return out;
}

const EditField* keyFieldOf(const EditForm& f) {
    for (const EditField& fld : f.fields)
        if (fld.key) return &fld;
    return nullptr;
}

// One record screen while it is open: its variables, the saved screen, the layout.
class FormScreen {
public:
    enum class Kind { New, Modify, Delete, QuickAdd };

    FormScreen(const EditForm& f, Kind kind) : f_(f), kind_(kind) {
        // The labels of the one column line their inputs up; a field placed elsewhere keeps its own.
        for (const EditField& fld : f_.fields)
            if (!fld.hidden && fld.col == 0) width_ = std::max(width_, xb::len(fld.label));
    }

    xb::Table& table() const { return f_.table ? **f_.table : tableIn(areaOf(f_)); }

    // The variable by the scoping rule: the caller's when one holds it, else the screen's.
    void set(const std::string& name, const xb::Value& v, bool own) {
        const std::string up = xb::upper(name);
        if (std::find(declared_.begin(), declared_.end(), up) != declared_.end()) {
            xb::setVar(name, v);
        } else if (!own && xb::findVar(name)) {
            if (kind_ == Kind::QuickAdd) callers_.emplace_back(name, xb::getVar(name));
            xb::setVar(name, v);
        } else {
            vars_.declare(name, v);
            declared_.push_back(up);
        }
    }

    void start(bool fromRecord) {
        xb::Table& t = table();
        if (fromRecord) {
            loaded_ = readRecord(t);
            recno_ = t.recno();
        }
        for (const EditField& fld : f_.fields) {
            if (fld.var.empty()) continue;
            if (kind_ == Kind::QuickAdd && fld.key) continue;  // the caller's code
            xb::Value v;
            if (fromRecord && !fld.field.empty() && loaded_.field(fld.field))
                v = *loaded_.field(fld.field);
            else if (!fld.initial.isNil())
                v = fld.initial;
            else
                v = blankOf(t, fld.field);
            set(fld.var, v, fld.own);
        }
        set("wok", xb::Value(kind_ == Kind::Delete ? "N" : "I"), kind_ == Kind::QuickAdd);
        scr().setCursor(1);
        saved_ = scr().save();
        const BrowseRect& b = f_.box;
        scr().clear(b.top, b.left, b.bottom, b.right);
        scr().box(b.top, b.left, b.bottom, b.right, frames::SIMA.str());
    }

    std::string label(const EditField& fld) const { return fld.col ? fld.label : xb::padr(fld.label, width_); }

    // Lays the fields out from row 11 and reads them; the last key tells how it ended.
    void run() {
        if (!f_.title.empty()) scr().say(f_.box.top + 1, 10, f_.title);
        if (kind_ == Kind::New && f_.keyAlone) {
            lay(Part::Key);
            AfterKey next = escaped() ? AfterKey::End : AfterKey::ReadRest;
            if (f_.afterKey) next = f_.afterKey();
            if (next == AfterKey::End) {
                ended_ = true;
                return;
            }
            if (next == AfterKey::ReadRest) lay(Part::Rest);
            return;
        }
        lay(Part::All);
    }

    enum class Part { All, Key, Rest };

    void lay(Part part) {
        xb::GetList list;
        xb::GetList shown;  // drawn and never read
        int next = f_.box.top + 1;
        for (const EditField& fld : f_.fields) {
            const int row0 = fld.row ? fld.row : next;
            if (fld.hidden || (part == Part::Key && !fld.key) || (part == Part::Rest && fld.key)) {
                if (!fld.hidden) next = row0 + 1;
                continue;
            }
            const std::string lab = label(fld);
            const int row = row0;
            const int col = fld.col ? fld.col : 10;
            next = row + 1;
            if (kind_ == Kind::QuickAdd && fld.key) {
                const std::string text = f_.quickAddCodeText.empty() ? lab : f_.quickAddCodeText;
                scr().say(row, col, text);
                scr().say(row, col + xb::len(text), varText(fld.var));
                continue;
            }
            const bool frozen = fld.displayOnly || kind_ == Kind::Delete || (kind_ == Kind::Modify && fld.key);
            if (frozen) {
                std::string pic = fld.shownPicture.empty() ? fld.picture : fld.shownPicture;
                if (kind_ == Kind::Delete && fld.deleteNoPicture) pic.clear();
                labelledField(shown, row, col, lab, fld.var, pic);
                continue;
            }
            xb::Get& g = labelledField(list, row, col, lab, fld.var, fld.picture);
            if (fld.check) g.valid(fld.check);
            else if (!fld.valid.empty()) g.valid(std::string_view(fld.valid));
            if (fld.enter) g.when(fld.enter);
            else if (!fld.when.empty()) g.when(std::string_view(fld.when));
        }
        if (list.size() == 0) return;
        if (f_.read == FormRead::BeOlvas) BeOlvas(list);
        else xb::readModal(list);
    }

    bool escaped() const { return xb::keyboard().lastKey() == xb::K_ESC; }

    // The member's notice on the read; how the read ended stays what the question goes by,
    // whatever key the notice took.
    void afterRead() {
        if (!f_.afterRead) return;
        readEscaped_ = escaped();
        f_.afterRead();
        noticed_ = true;
    }

    // The question once, unless the read was left with Esc (the Down binding goes then).
    void confirm() {
        set("wok", xb::Value("N"), kind_ == Kind::QuickAdd);
        if (ended_) return;
        if (noticed_ ? readEscaped_ : escaped()) {
            releaseDown();
            return;
        }
        const bool yes = kind_ == Kind::Delete ? askDelete(f_.deleteNote ? f_.deleteNote() : std::string{}) : askOk();
        if (yes) set("wok", xb::Value("I"), kind_ == Kind::QuickAdd);
    }

    bool ok() const {
        if (ended_) return false;
        const xb::Value& w = xb::getVar("wok");
        return w.isChar() && w.str() == "I" && !escaped();
    }

    void finish() {
        scr().restore(saved_);
        scr().setCursor(kind_ == Kind::QuickAdd ? 1 : 0);
    }

    // The caller's variables back as they were (a quick add that stored nothing).
    void putCallersBack() {
        for (auto it = callers_.rbegin(); it != callers_.rend(); ++it) xb::setVar(it->first, it->second);
    }

    FieldValues values() const { return formValues(f_); }

    void beforeWrite() const {
        if (f_.beforeWrite) f_.beforeWrite();
    }

    bool append() { return appendChecked(f_) == Appended::Stored; }

    // The change written under one lock attempt, when the record is still as it was read.
    bool store(bool remove) {
        if (!remove) beforeWrite();
        selectForm(f_);
        xb::Table& t = table();
        if (!lockAsRead(recno_, loaded_, remove)) return false;
        struct Unlock {
            xb::Table& t;
            ~Unlock() { t.unlock(); }
        } unlock{t};
        if (!remove && f_.refuseWrite) {
            const bool refused = f_.refuseWrite();
            selectForm(f_);
            t.goTo(recno_);
            if (refused) return false;
        }
        if (remove) {
            t.deleteRecord();
        } else {
            for (const auto& [name, value] : values()) t.put(name, value);
        }
        t.flush();
        return true;
    }

    bool onRecord() const { return !table().eof(); }

private:
    const EditForm& f_;
    Kind kind_;
    int width_ = 0;
    xb::Private vars_;
    std::vector<std::string> declared_;
    std::vector<std::pair<std::string, xb::Value>> callers_;
    std::string saved_;
    RecordImage loaded_;
    uint32_t recno_ = 0;
    bool noticed_ = false;
    bool readEscaped_ = false;
    bool ended_ = false;
};

}  // namespace

EditField editField(std::string label, std::string var, std::string field, std::string picture) {
    EditField f;
    f.label = std::move(label);
    f.var = std::move(var);
    f.field = std::move(field);
    f.picture = std::move(picture);
    return f;
}

BrowseTable browseTable(std::string table, std::vector<std::string> indexes) {
    BrowseTable t;
    t.table = std::move(table);
    t.indexes = std::move(indexes);
    return t;
}

BrowseTable browseTable(std::string table, OpenTable& handle, std::vector<std::string> indexes) {
    BrowseTable t = browseTable(std::move(table), std::move(indexes));
    t.handle = &handle;
    return t;
}

Appended appendChecked(const EditForm& f, bool say) {
    if (f.beforeWrite) f.beforeWrite();
    selectForm(f);
    xb::Table& t = f.table ? **f.table : tableIn(areaOf(f));
    auto refused = [&](std::string_view text) {
        if (say) Uzenet(text, colours::PIROS.str());
    };
    if (!FIL_LOCK(5)) {
        refused(edit_text::kAppendFailed);
        return Appended::Refused;
    }
    struct Unlock {
        xb::Table& t;
        ~Unlock() { t.unlock(); }
    } unlock{t};
    const EditField* key = keyFieldOf(f);
    if (f.uniqueKey && key && t.orderCount() > 0) {
        const uint32_t at = t.recno();
        if (t.seek(xb::getVar(key->var))) {
            refused(f.codeTakenText.empty() ? std::string(edit_text::kCodeTaken) : f.codeTakenText);
            return Appended::CodeTaken;
        }
        t.goTo(at);
    }
    if (f.refuseWrite && f.refuseWrite()) return Appended::Refused;
    selectForm(f);
    const FieldValues v = formValues(f);
    if (!ADD_REC(5)) {
        refused(edit_text::kAppendFailed);
        return Appended::Refused;
    }
    for (const auto& [name, value] : v) t.put(name, value);
    t.flush();
    return Appended::Stored;
}

bool askOk() { return IgenNem(14, 35, "", "          O.k. ?     ", "", "", colours::FZOLD.str()); }

bool lockAsRead(uint32_t recno, const RecordImage& loaded, bool remove) {
    xb::Table& t = areas().current();
    t.goTo(recno);
    if (!REC_LOCK(-1)) {
        Uzenet(remove ? edit_text::kLockedDelete : edit_text::kLockedChange, colours::PIROS.str());
        return false;
    }
    if (!unchanged(t, loaded)) {
        t.unlock();
        Uzenet(remove ? edit_text::kChangedDelete : edit_text::kChangedChange, colours::PIROS.str());
        return false;
    }
    return true;
}

bool askDelete(const std::string& note) {
    if (note.empty()) return IgenNem3(14, 35, " FIGYELEM!", "     Törölhetem ?     ", "", "", colours::FPIROS.str());
    return IgenNem3(14, 35, " FIGYELEM!", note, "     Törölhetem ?     ", "", colours::FPIROS.str());
}

bool newRecord(const EditForm& form) {
    FormScreen s(form, FormScreen::Kind::New);
    s.start(false);
    s.run();
    while (!s.escaped() && form.readAgain && form.readAgain()) s.run();
    s.afterRead();
    s.confirm();
    s.finish();
    bool written = false;
    if (s.ok()) written = s.append();
    selectForm(form);
    return written;
}

bool modifyRecord(const EditForm& form) {
    FormScreen s(form, FormScreen::Kind::Modify);
    if (!s.onRecord()) return false;
    s.start(true);
    s.run();
    while (!s.escaped() && form.readAgain && form.readAgain()) s.run();
    s.afterRead();
    s.confirm();
    s.finish();
    bool written = false;
    if (s.ok()) written = s.store(false);
    selectForm(form);
    return written;
}

bool deleteRecord(const EditForm& form) {
    FormScreen s(form, FormScreen::Kind::Delete);
    if (!s.onRecord()) return false;
    s.start(true);
    s.run();
    s.confirm();
    if (form.refuseDelete && form.refuseDelete()) s.set("wok", xb::Value("N"), false);
    selectForm(form);
    s.finish();
    bool written = false;
    if (s.ok()) written = s.store(true);
    selectForm(form);
    return written;
}

bool quickAdd(const EditForm& form) {
    FormScreen s(form, FormScreen::Kind::QuickAdd);
    s.start(false);
    s.run();
    s.confirm();
    s.finish();
    bool written = false;
    if (s.ok()) written = s.append();
    if (!written) s.putCallersBack();
    selectForm(form);
    scr().setCursor(1);
    return written;
}

// ---- browser ------------------------------------------------------------------------------

std::string expandHeader(const std::string& header) {
    std::string out;
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] != '&') {
            out += header[i];
            continue;
        }
        size_t j = i + 1;
        while (j < header.size() && (std::isalnum(static_cast<unsigned char>(header[j])) || header[j] == '_')) ++j;
        if (j == i + 1) {
            out += '&';
            continue;
        }
        const std::string name = header.substr(i + 1, j - i - 1);
        const xb::Var* v = xb::findVar(name);
        if (v && v->value.isChar()) out += v->value.str();
        if (j < header.size() && header[j] == '.') ++j;
        i = j - 1;
    }
    return out;
}

namespace {
bool visible(const xb::Table& t) {
    if (t.eof()) return false;
    if (xb::tableSettings().deletedHidden && t.deleted()) return false;
    return true;
}
}  // namespace

bool onVisibleRecord(const OpenTable& table) { return visible(*table); }

int BrowseKeys::operator()(int mode, int column) {
    const int key = xb::keyboard().lastKey();
    if (m_.onCall) m_.onCall(mode);
    auto tone = [&](double hz, double seconds) {
        if (m_.toneBySetting) Hang(hz, seconds);
        else scr().tone(hz, seconds);
    };
    switch (mode) {
        case 0:
            emptyOffered_ = false;
            return 1;
        case 3:
            if (m_.onEmpty) return m_.onEmpty();
            // The new-record screen once; after it the empty browse waits for a key.
            if (emptyOffered_) return 1;
            emptyOffered_ = true;
            if (m_.onNew) m_.onNew();
            return 2;
        case 4: break;
        default:
            if (m_.toneAtEnds) tone(20, 0.1);
            return 1;
    }
    for (const BrowseKey& k : m_.keys)
        if (k.key == key) return k.action();
    if (m_.except) {
        const int r = m_.except(key, column);
        if (r >= 0) return r;
    }
    auto onRecord = [&](const std::function<void()>& screen) {
        if (!screen) return 2;
        if (!m_.shown || !onVisibleRecord(*m_.shown)) {
            tone(100, 1);
            return 1;
        }
        screen();
        return 2;
    };
    switch (key) {
        case xb::K_ESC: return 0;
        case xb::K_ENTER: return onRecord(m_.onModify);
        case xb::K_DEL: return onRecord(m_.onDelete);
        case xb::K_INS:
            if (m_.onNew) m_.onNew();
            return 2;
        default:
            tone(100, 1);
            return 1;
    }
}

void runBrowse(const BrowseMember& m) {
    if (m.hideDeleted) xb::tableSettings().deletedHidden = true;
    std::deque<OpenTable> own;       // the tables whose handle the member does not hold
    std::vector<OpenTable*> opened;  // all that the browse closes, in opening order
    auto end = [&] {
        if (m.releaseDown) releaseDown();
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) (*it)->close();
    };
    for (const BrowseTable& bt : m.tables) {
        OpenOptions o;
        // A table already open under its alias (one the menu kept, or the caller's) is opened
        // again where it stands, as an open into its own work area would.
        o.area = areas().areaOf(bt.table);
        o.wait = bt.plain ? 1 : 5;
        o.indexes = bt.indexes;
        o.rebuild = bt.rebuild;
        o.directory = bt.directory;
        OpenTable h;
        try {
            h = openTable(bt.table, o);
        } catch (const xb::TableBusy&) {
            // an index another workstation keeps busy while it is rebuilt: as a busy table
            h = OpenTable();
            if (o.area != 0 && areas().table(o.area)) areas().close(o.area);
        }
        if (!h) {
            FileFoglalt();
            end();
            return;
        }
        if (bt.keepOpen && !bt.handle) {
            h.release();
        } else {
            OpenTable& slot = bt.handle ? *bt.handle : own.emplace_back();
            slot = std::move(h);
            if (bt.keepOpen) slot.release();
            else opened.push_back(&slot);
        }
    }
    selectShown(m);
    if (m.before && !m.before()) {
        end();
        return;
    }
    xb::DbEditSpec spec;
    spec.top = m.view.top;
    spec.left = m.view.left;
    spec.bottom = m.view.bottom;
    spec.right = m.view.right;
    for (const BrowseColumn& c : m.columns) {
        spec.columns.push_back(c.field);
        spec.pictures.push_back(c.picture);
        spec.headings.push_back(expandHeader(c.header));
    }
    spec.headSep = "─";
    selectShown(m);
    if (m.frame) {
        m.frame();
    } else {
        BillAdatBe(21, 4);
        scr().box(m.box.top, m.box.left, m.box.bottom, m.box.right, frames::SIMA.str());
        scr().say(m.hintRow, m.hintCol, m.hint, colours::SARGAF.str());
    }
    BrowseKeys keys(m);
    selectShown(m);
    xb::dbedit(spec, [&](int mode, int column) { return keys(mode, column); });
    end();
}

}  // namespace quorvel
