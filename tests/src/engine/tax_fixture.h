// A payment of one employee held in memory, for the tests of the tax, allowance, member and
// net-pay routines: the shipped 2022 parameters, a full-time employee, and helpers to add
// items, codes and earlier results.
#pragma once

#include <string>

#include "src/engine/engine.h"
#include "src/engine/memory_inputs.h"

namespace quorvel::engtax_test {

inline xb::Date ymd(int y, int m, int d) { return xb::Date::fromYmd(y, m, d); }

// The parameter values of 2022, with the rates of the separate pension, health and
// labour-market contributions that a record carried from an earlier year still holds (the
// year opening now writes 0 for them); they charge nothing.
inline CompanyParams company2022() {
    CompanyParams k;
    k.targyev = "2022";
    k.KIVA = "N";
    k.korjar = "N";
    k.tartc2 = "0 ";
    k.minber = 200000;
    k.nyj = 0.1;
    k.mnyp = 0;
    k.ebj = 0.04;
    k.ebj2 = 0.03;
    k.mvj = 0.015;
    k.TB_mv = 0.185;
    k.nyj_10 = 0.1;
    k.termado = 0.15;
    k.egyesMHJ = 0.18;
    k.bkj_sb = 0;
    k.szha_munk = 0.13;
    k.szha_dolg = 0.13;
    k.SzocHozAdo = 0.13;
    k.szakkep = 0;
    k.tbj2 = 8400;
    k.rokk = 66700;
    k.AK_25_max = 433700;
    return k;
}

struct Payment {
    MemoryInputs in;
    JarEredmeny r;
    EngineContext c;
    CollectingNotices notices;
    RunKey key;

    explicit Payment(int month = 3, xb::Date wkida = ymd(2022, 4, 5)) {
        in.company = company2022();
        EmployeeData& d = in.employee;
        d.torzsszam = "00000000001";
        d.amin = "1";
        d.amin_ny = "20";
        d.nyugdijas = "N";
        d.belepes = ymd(2015, 1, 1);
        key.wtorzs = d.torzsszam;
        key.who = (month < 10 ? " " : "") + std::to_string(month);
        key.wkida = wkida;
    }

    EngineRun run() { return EngineRun(r, c, in, notices, key); }

    PayCode& code(const std::string& jogcim, char tipus = '1', char kifiz = 'I') {
        PayCode& pc = in.addCode(jogcim);
        pc.tipus = tipus;
        pc.kifiz = kifiz;
        return pc;
    }
    // An item of this payment, or of another month or payment date.
    PayItem& item(const std::string& jogcim, double osszeg) { return itemOf(key.who, key.wkida, jogcim, osszeg); }
    PayItem& itemOf(const std::string& honap, xb::Date kida, const std::string& jogcim, double osszeg) {
        PayItem it;
        it.torzsszam = key.wtorzs;
        it.honap = honap;
        it.kida = kida;
        it.jogcim = payCodeKey(jogcim);
        it.osszeg = osszeg;
        in.workItems.push_back(it);
        return in.workItems.back();
    }
    // An earlier result of the employee.
    JarRecord& result(const std::string& honap, xb::Date kida) {
        JarRecord j;
        j.torzsszam = key.wtorzs;
        j.honap = honap;
        j.kida = kida;
        in.jarRecords.push_back(j);
        return in.jarRecords.back();
    }
};

}  // namespace quorvel::engtax_test
