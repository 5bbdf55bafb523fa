// The standing pay codes of the month: each of the employee's standing codes becomes one item
// of the payment, earnings in a first pass and deductions in a second, after the engine has
// computed the contributions and tax of every earning.
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/item_amount.h"
#include "src/ui/prelude.h"

namespace quorvel {

int havijc(EntryVars& v, int tipus) {
    xb::Table* standing = tableOf("havijc");
    xb::Table* dolgozo = tableOf("dolgozo");
    if (!standing || !dolgozo || dolgozo->eof()) return 0;
    xb::WorkAreas& wa = areas();
    const std::string torzsszam = fieldText(*dolgozo, "torzsszam");
    standing->setFilter(tipus == 1 ? "jogcim < '300'" : "jogcim >= '300'");
    int made = 0;
    standing->goTop();
    standing->seek(xb::Value(torzsszam), false);
    for (; !standing->eof() && fieldText(*standing, "torzsszam") == torzsszam; standing->skip(1)) {
        const std::string code = payCodeKey(fieldText(*standing, "jogcim"));
        v.wosszeg = 0;
        v.wjogcim = code;
        v.wszazalek = fieldNumber(*standing, "szazalek");
        v.wszamla = fieldText(*standing, "szamla");
        const PayCode pc = codeRecord(code);
        if (!appendWorkItem(v, code)) continue;
        xb::Table& item = workFile();
        putField(item, "torzsszam", xb::Value(v.wtorzs));
        putField(item, "honap", xb::Value(v.who));
        putField(item, "kida", xb::Value(v.wkida));
        putField(item, "nev", xb::Value(fieldText(*dolgozo, "nev")));
        putField(item, "jogcim", xb::Value(code));
        putField(item, "szamla", xb::Value(v.wszamla));
        putField(item, "jcn", xb::Value(pc.nev));
        putField(item, "mhely", xb::Value(fieldText(*dolgozo, "mhely")));
        putField(item, "nap", xb::Value(0.0));
        putField(item, "ora", xb::Value(0.0));
        if (code == "11A" || code == "11H") naptolig(v);
        putField(item, "tol", xb::Value(v.wtol));
        putField(item, "ig", xb::Value(v.wig));
        const ItemAmount amount = szamitItem(v);
        // A deduction stopped by its used-up limit stays 0 instead of a full instalment.
        if (v.wosszeg == 0 && !amount.limitUsedUp) v.wosszeg = fieldNumber(*standing, "osszeg");
        putField(item, "szazalek", xb::Value(v.wszazalek));
        putField(item, "szhaszaz", xb::Value(v.wszhaszaz));
        putField(item, "munkaszam", xb::Value(fieldText(*dolgozo, "munkaszam")));
        putField(item, "gyujto", xb::Value(fieldText(*dolgozo, "gyujto")));
        putField(item, "rendszeres", xb::Value(std::string(1, pc.rendszeres)));
        putField(item, "tipus", xb::Value(std::string(1, pc.tipus)));
        putField(item, "amin", xb::Value(fieldText(*dolgozo, "amin")));
        osszbeir(item, pc, v.wosszeg);
        if (pc.tipus == 'P') putField(item, "termado", xb::Value(fieldNumber(item, "osszeg")));
        if (pc.szamitas == '9') putField(item, "osszeg", xb::Value(v.wosszeg));
        if (pc.szamitas == '9' || pc.szamitas == '6')
            putField(item, "hatarozat", xb::Value(fieldText(*standing, "hatarozat")));
        ++made;
        wa.select(wa.areaOf("havijc"));
    }
    standing->clearFilter();
    return made;
}

}  // namespace quorvel
