// The date helpers that read the program's state: the open company's tax year, the current
// employee's entry and leaving dates.
#include "src/ui/dates.h"

#include "platform/dbf/workareas.h"
#include "platform/expr/datactx.h"
#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// A field of the current record of the table open under `alias`.
xb::Value field(const char* alias, const char* name, const char* routine) {
    xb::DataContext* ctx = xb::dataContext();
    int area = ctx ? ctx->areaByAlias(alias) : 0;
    if (area == 0)
        throw xb::Error(std::string("A ") + alias + " tábla nincs megnyitva", routine);
    int pos = ctx->fieldPos(area, name);
    if (pos < 0)
        throw xb::Error(std::string("A ") + alias + " táblában nincs " + name + " mező", routine);
    xb::Value v;
    ctx->fieldRead(area, pos, v);
    return v;
}

xb::Date employeeDate(const char* name, const char* routine) {
    return field("dolgozo", name, routine).date(routine);
}

}  // namespace

int targyev() {
    xb::Value v = field("kparam", "targyev", "targyev");
    return static_cast<int>(v.isNum() ? v.numUnchecked() : xb::valNumber(v.str("targyev")));
}

xb::Date TH_MVkezd(std::string_view tev, std::string_view who) {
    return TH_MVkezd(tev, who, employeeDate("belepes", "TH_MVkezd"));
}

xb::Date TH_MVvege(std::string_view tev, std::string_view who) {
    return TH_MVvege(tev, who, employeeDate("kilepes", "TH_MVvege"));
}

int Ho_napszam(double whonap) { return Ho_napszam(whonap, targyev()); }
int dtonnn(xb::Date dt) { return dtonnn(dt, targyev()); }
xb::Date nnntod(double nnn) { return nnntod(nnn, targyev()); }

void nye_ido() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa || !wa->areaOf("ber")) throw xb::Error("A ber tábla nincs megnyitva", "nye_ido");
    wa->select("ber");
    xb::Table& ber = wa->current();
    xb::Table* jogcim = wa->areaOf("jogcim") ? wa->table(wa->areaOf("jogcim")) : nullptr;
    int tol = ber.fieldPos("tol");
    ber.seek(xb::getVar("wtorzs"));
    for (; !ber.eof(); ber.skip()) {
        if (jogcim && tol >= 0 && !ber.get(tol).emptyValue()) jogcim->seek(ber.get("jogcim"));
    }
    if (wa->areaOf("dolgozo")) {
        int ev = wa->areaOf("kparam") ? targyev() : xb::Date::today().year();
        dtonnn(employeeDate("belepes", "nye_ido"), ev);
        dtonnn(employeeDate("kilepes", "nye_ido"), ev);
    }
}

}  // namespace quorvel
