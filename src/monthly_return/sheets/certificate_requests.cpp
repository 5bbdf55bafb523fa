// The certificate request list of labour-market entrants (hav_ker): built from the
// allowance rows of sheet 11 and the employee master, then kept by hand in its browser.
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/text/text.h"
#include "src/monthly_return/preparation/summary.h"
#include "src/monthly_return/return_run.h"
#include "src/ui/browse_edit.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

using xb::Value;

// The employee's earlier requests, whoever made them. Exact on the trimmed identifiers: a
// prefix test would let "12" remove the requests of "123".
void removeEarlier(Fields& list, const std::string& adoszam) {
    xb::Table& t = list.table();
    for (t.goTop(); !t.eof(); t.skip())
        if (!t.deleted() && list.trimmed("adoazon") == adoszam) t.deleteRecord();
}

// The twelve fields in the order of the record screens, each with its label and width.
struct RequestField {
    const char* label;
    const char* field;
    // The memory variable the entry field edits, as opposed to the list's field it is loaded from.
    const char* var;
    int width;  // 0: a date
};
const RequestField kRequestFields[] = {
    {"Törzsszám     : ", "torzsszam", "wtorzsszam", 11}, {"Titulus       : ", "titulus", "wtitulus", 6},
    {"Név           : ", "nev", "wnev", 30},             {"Adóazonosító  : ", "adoazon", "wadoazon", 10},
    {"TAJ           : ", "TAJ", "wtaj", 9},              {"Születési név : ", "szulnev", "wszulnev", 30},
    {"Anyja  neve   : ", "anyjaneve", "wanyjaneve", 30}, {"Születési hely: ", "szulhely", "wszulhely", 30},
    {"Szül. dat     : ", "szul_dat", "wszul_dat", 0},    {"Minoseg       : ", "minoseg", "wminoseg", 3},
    {"3+gyermek     : ", "kerelem", "wkerelem", 1},      {"Kedvezm.kezd. : ", "kedvkezd", "wkedvkezd", 0},
};

// The record screens' form; `modify` leaves only the last three fields to the user.
EditForm requestForm(const OpenTable& list, bool modify) {
    EditForm form;
    form.table = &list;
    form.box = {5, 6, 18, 70};
    form.uniqueKey = false;
    // The twelve fields take rows 6 to 17, which just fills the inside of the box from row 5 to
    // row 18; one more field needs a taller box.
    int row = 6;
    for (const RequestField& rf : kRequestFields) {
        // The "!" picture turns a typed "x" into "X", which is the only letter the check below
        // accepts.
        EditField f = editField(rf.label, rf.var, rf.field, std::string(rf.field) == "kerelem" ? "!" : "");
        f.row = row++;
        f.col = 8;
        f.own = true;
        f.initial = rf.width ? Value(std::string(static_cast<size_t>(rf.width), ' ')) : Value(xb::Date());
        if (std::string(rf.field) == "kerelem") {
            // The name is copied into the check, which runs long after this loop has ended and
            // reads the variable's value at that time.
            const std::string var = rf.var;
            f.check = [var] {
                const std::string v = xb::getVar(var).str();
                return v == " " || v.empty() || v == "X";
            };
        }
        // row has already moved on to the next field here: the ninth field sits on row 14 and sees
        // 15, so it is still display-only, while minoseg, the tenth, sees 16 and stays open.
        // Reordering or adding fields shifts this limit.
        if (modify && row <= 15) f.displayOnly = true;
        form.fields.push_back(std::move(f));
    }
    return form;
}

}  // namespace

// Takes the undeleted rows of hav11 one by one and passes over those that fail a test. Each row
// that qualifies replaces the employee's requests in the list, so a second run does not double
// them, and of several qualifying rows for one person the last one stands.
void buildRequests(xb::Table& hav11, xb::Table& dolgozo, xb::Table& hav0103, const std::string& who) {
    Fields k(hav11), d(dolgozo), list(hav0103);
    const double month = valOf(who);
    for (hav11.goTop(); !hav11.eof(); hav11.skip()) {
        if (hav11.deleted()) continue;
        const std::string akjc = k.text("akjc"), alkmin = k.text("alkmin");
        if (!textIs(akjc, "20") && !textIs(akjc, "21")) continue;
        // Positions count from 1, as xBase does: "xx401" gives "40" here, and the three characters
        // "401" go into minoseg below.
        const std::string kind = xb::substr(alkmin, 3, 2);
        if (kind != "20" && kind != "40" && kind != "44") continue;
        const std::string adoszam = k.trimmed("adoszam");
        // A blank identifier would match every request in the list.
        if (adoszam.empty()) continue;
        // The seek needs dolgozo ordered by the tax identifier and leaves it on the person whose
        // data is copied below. The comparison after it turns away a longer identifier that merely
        // begins with the one sought.
        if (!dolgozo.seek(Value(k.text("adoszam"))) || d.trimmed("adoszam") != adoszam) continue;
        const xb::Date start = d.date("szhakkezd");
        // Only an allowance that starts in the given month of 2022 leads to a request: with who
        // "04", 2022.04.15 passes and 2022.05.01 does not. The empty date is turned away before
        // its parts are read.
        if (start.empty() || start.year() != 2022 || start.month() != month) continue;
        // This comes after all the tests, so a person who fails one keeps the earlier requests,
        // and before the append, so the new record is not deleted with the old.
        removeEarlier(list, adoszam);
        if (!hav0103.appendBlank()) throw xb::Error("File foglalt ", "hav_ker");
        list.setText("titulus", d.text("titulus"));
        list.setText("torzsszam", d.text("torzsszam"));
        list.setText("nev", d.text("nev"));
        list.setText("adoazon", d.text("adoszam"));
        list.setText("TAJ", d.text("TAJ"));
        list.setText("szulnev", d.text("leany"));
        list.setText("anyjaneve", d.text("anyjaneve"));
        list.setText("szulhely", d.text("szulhely"));
        list.setDate("szul_dat", d.date("szul_dat"));
        list.setDate("kedvkezd", start);
        list.setText("minoseg", xb::substr(alkmin, 3, 3));
        // "21" gives "X" and "20" a blank, the same two values the form's check lets the user
        // enter.
        list.setText("kerelem", textIs(akjc, "21") ? "X" : " ");
        hav0103.flush();
    }
}

void kerelem(OpenTable& list) {
    // The forms are built once and have to live until runBrowse returns, because the callbacks
    // below hold them by reference.
    const EditForm fresh = requestForm(list, false), change = requestForm(list, true),
                   remove = requestForm(list, false);
    BrowseMember m;
    m.shown = &list;
    m.columns = {{"Adoazon", "@X", "Adóazon"}, {"nev", "@X", "Név"}, {"torzsszam", "@X", "Törzsszám"}};
    m.onNew = [&] { newRecord(fresh); };
    m.onModify = [&] { modifyRecord(change); };
    m.onDelete = [&] { deleteRecord(remove); };
    m.onCall = [](int) {
        scr().say(5, 9, "Kérelem a munkaerőpiacra lépők kedvezményének igényléséhez", colours::SARGAF.str());
    };
    list.select();
    list->goTop();
    runBrowse(m);
    // The list is closed here and not by the caller, so hav_ker must not use it after this call.
    list.close();
}

void hav_ker(xb::Table& hav11, xb::Table& dolgozo, const std::string& who) {
    // When the list cannot be opened exclusively nothing is built and no browser appears.
    OpenTable list = openTable("hav0103", {.exclusive = true, .reportBusy = ""});
    if (!list) return;
    buildRequests(hav11, dolgozo, *list, who);
    kerelem(list);
}

}  // namespace quorvel
