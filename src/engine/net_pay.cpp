// The end of a run: the payment's money, in-kind and deduction totals, the deduction items
// entered by hand added to the computed figures, and the net pay rounded for cash payment.
#include <cmath>

#include "src/engine/engine.h"
#include "src/engine/net_pay.h"
#include "src/engine/relief.h"

namespace quorvel {

void totalsAndDeductions(EngineRun& run) {
    JarEredmeny& r = run.r;
    const bool supplementaryMember = flag(run.d.amin) == '8';
    for (const PayItem& it : run.in.items()) {
        if (!run.inPayment(it)) continue;
        const PayCode& pc = run.code(it);
        if (pc.earnings()) {
            if (pc.kifiz == 'I') r.wpenz += it.osszeg;
            if (pc.kifiz == 'N') r.wterm += it.osszeg;
        } else if (pc.deduction()) {
            r.wlevon += it.osszeg;
        }
    }
    for (const PayItem& it : run.in.items()) {
        if (!run.inPayment(it)) continue;
        const PayCode& pc = run.code(it);
        if (pc.kifiz == 'H') continue;
        const bool paid = pc.kifiz == 'I';
        const bool inKind = pc.kifiz == 'N';
        // Items paid ("I") are deducted from the net pay; the not-paid totals ("N") only enter
        // the stored contributions and bases.
        auto add = [&](double& whenPaid, double& whenNotPaid) {
            if (paid) whenPaid += it.osszeg;
            if (inKind) whenNotPaid += it.osszeg;
        };
        switch (pc.tipus) {
            case 'A': r.szjaelo += it.osszeg; break;
            case 'F':
                if (supplementaryMember) r.weuszolgjar += it.osszeg;
                break;
            case 'J': r.QNYJalap += it.osszeg; break;
            case 'K': r.QEBJalap += it.osszeg; break;
            case 'B': add(r.wnyj, r.QNYJ); break;
            case 'C': add(r.webj, r.QEBJ); break;
            case 'D': add(r.wmvj, r.QMVJ); break;
            case 'E': add(r.wszak, r.QSZAK); break;
            default: break;
        }
    }
}

NetPay roundNetPay(double unrounded) {
    // Whole forints carry no binary noise worth a decision; a fraction of a forint decides
    // as it stands (2.4 rounds up).
    const double a = std::fabs(unrounded);
    const double r = std::fmod(a, 5.0);
    const double decide = roundTo(r, 6);
    const double magnitude = decide > 2 ? a - r + 5 : a - r;
    NetPay p;
    p.wkif = unrounded < 0 ? -magnitude : magnitude;
    p.wkerkul = p.wkif - unrounded;
    if (p.wkif == 0) p.wkif = 0;  // no negative zero
    return p;
}

void kif_szam(EngineRun& run) {
    Korona2(run);
    JarEredmeny& r = run.r;
    const double unrounded = r.wpenz - r.szjaelo - r.linszja - r.wnyj - r.webj - r.webj2 - r.wmvj - r.wszak -
                             r.wlevon - r.wszha_dolg - r.wTB_mv - r.wnyj_10;
    const NetPay p = roundNetPay(unrounded);
    r.wkif = p.wkif;
    r.wkerkul = p.wkerkul;
}

void Korona2(EngineRun& run) {
    run.r.wkorjar = " ";
    if (flag(run.k.korjar) == 'I' && Kor_Ke_SZHA(run)) {
        run.r.wkor_szha = 0;
        run.r.wkorjar = "I";
    }
}

bool Kor_Ke_SZHA(const EngineRun& run) { return reliefOfSocialTax(run.k.korjar, run.month(), run.d.amin_ny); }

bool Kor_Ke_SZKP(const EngineRun& run) {
    return reliefOfTrainingContribution(run.k.korjar, run.month(), run.d.amin_ny);
}

}  // namespace quorvel
