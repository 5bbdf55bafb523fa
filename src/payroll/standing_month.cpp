// The standing pay codes of the month: each of the employee's standing codes becomes one item
// of the payment, earnings in a first pass and deductions in a second, after the engine has
// computed the contributions and tax of every earning.
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "src/engine/engine.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/run_tables.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"

namespace quorvel {

int havijc(EntryVars& v, int tipus) {
    xb::Table* standingTable = tableOf(v.run->havijc);
    xb::Table* employeeTable = tableOf(v.run->dolgozo);
    // (A company without standing codes costs no seek: the caller looks at the file's size.)
    if (!standingTable || !employeeTable || employeeTable->eof()) return 0;
    RecordView standing(*standingTable), dolgozo(*employeeTable);
    const std::string torzsszam = dolgozo.text("torzsszam");
    standing->setFilter(tipus == 1 ? "jogcim < '300'" : "jogcim >= '300'");
    int made = 0;
    standing->goTop();
    standing->seek(xb::Value(torzsszam), false);
    for (; !standing->eof() && standing.text("torzsszam") == torzsszam; standing->skip(1)) {
        const std::string code = payCodeKey(standing.text("jogcim"));
        v.wosszeg = 0;
        v.wjogcim = code;
        v.wszazalek = standing.num("szazalek");
        v.wszamla = standing.text("szamla");
        const PayCode pc = codeOf(*v.run, code);
        if (!appendWorkItem(v, code)) continue;
        RecordView item(v.run->workFile());
        item.set("torzsszam", xb::Value(v.wtorzs));
        item.set("honap", xb::Value(v.who));
        item.set("kida", xb::Value(v.wkida));
        item.set("nev", xb::Value(dolgozo.text("nev")));
        item.set("jogcim", xb::Value(code));
        item.set("szamla", xb::Value(v.wszamla));
        item.set("jcn", xb::Value(pc.nev));
        item.set("mhely", xb::Value(dolgozo.text("mhely")));
        item.set("nap", xb::Value(0.0));
        item.set("ora", xb::Value(0.0));
        if (code == "11A" || code == "11H") naptolig(v);
        item.set("tol", xb::Value(v.wtol));
        item.set("ig", xb::Value(v.wig));
        const ItemAmount amount = amountOfItem(v, ItemRecord::Current, /*leaveCodeRecord=*/false);
        // A deduction stopped by its used-up limit stays 0 instead of a full instalment.
        if (v.wosszeg == 0 && !amount.limitUsedUp) v.wosszeg = standing.num("osszeg");
        item.set("szazalek", xb::Value(v.wszazalek));
        item.set("szhaszaz", xb::Value(v.wszhaszaz));
        item.set("munkaszam", xb::Value(dolgozo.text("munkaszam")));
        item.set("gyujto", xb::Value(dolgozo.text("gyujto")));
        item.set("rendszeres", xb::Value(std::string(1, pc.rendszeres)));
        item.set("tipus", xb::Value(std::string(1, pc.tipus)));
        item.set("amin", xb::Value(dolgozo.text("amin")));
        osszbeir(item.table(), pc, v.wosszeg);
        if (pc.tipus == 'P') item.set("termado", xb::Value(RecordView(item).num("osszeg")));
        if (pc.szamitas == '9') item.set("osszeg", xb::Value(v.wosszeg));
        if (pc.szamitas == '9' || pc.szamitas == '6')
            item.set("hatarozat", xb::Value(standing.text("hatarozat")));
        ++made;
        v.run->havijc.select();
    }
    standing->clearFilter();
    return made;
}

}  // namespace quorvel
