// The sole-proprietor return 2258 as the XML file of the form-filling program: the abev
// block, one form with sheets 0A, 0C and, when there is something to report, 0E.
#include <string>

#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/monthly_return/monthly_return.h"
#include "src/producers/sole_proprietor.h"
#include "src/ui/dates.h"
#include "src/ui/export_file.h"
#include "src/ui/texts.h"

namespace quorvel::soleprop {
namespace {

std::string leftOf(const std::string& s, size_t n) { return s.substr(0, n); }

std::string digits8(xb::Date d) { return d.empty() ? std::string(8, ' ') : eeeehhnn(d); }

// The eight identification rows that sheets 0C and 0E both begin with.
void identification(XmlReturnOut& out, Run& r, const char* sheet) {
    RecordView& dg = *r.dolgozo;
    const std::string p = std::string(sheet) + "0001B00";
    ad_kar(out, p + "1A", r.EVadosz);
    ad_kar(out, p + "2A", r.kparam->text("evazon"));
    ad_kar(out, p + "3A", "1");
    ad_kar(out, p + "4A", "2022" + r.TOL);
    ad_kar(out, p + "5A", "2022" + r.IG);
    ad_kar(out, p + "6A", xb::ltrim(xb::str(dg.num("nyszerell"), 2, 0)));
    ad_kar(out, p + "7A", dg.text("amin_ny"));
    ad_kar(out, p + "8A", nulfel(xb::val(dg.text("jogsor")).num(), 2));
}

void sheet0A(XmlReturnOut& out, Run& r) {
    RecordView& dg = *r.dolgozo;
    const std::string nev = dg.text("nev"), leany = dg.text("leany"), anyja = dg.text("anyjaneve");
    ad_kar(out, "0A0001C001A", r.EVadosz);
    ad_kar(out, "0A0001C002A", r.kparam->text("evazon"));
    if (r.osterm) {
        ad_kar(out, "0A0001C004A", r.osterm->text("tevazon"));
        ad_kar(out, "0A0001C005A", r.osterm->text("felir"));
        ad_kar(out, "0A0001C006A", r.osterm->text("csaladi_uj"));
    }
    ad_kar(out, "0A0001C007A", dg.text("titulus"));
    ad_kar(out, "0A0001C008A", vezetek(nev));
    ad_kar(out, "0A0001C009A", kereszt(nev));
    ad_kar(out, "0A0001C010A", leftOf(dg.text("allampolg"), 2));
    ad_kar(out, "0A0001C014A", vezetek(leany));
    ad_kar(out, "0A0001C015A", kereszt(leany));
    ad_kar(out, "0A0001C016A", leftOf(dg.text("szemszam"), 1));
    ad_kar(out, "0A0001C017A", vezetek(anyja));
    ad_kar(out, "0A0001C018A", kereszt(anyja));
    ad_kar(out, "0A0001C019A", dg.text("szulhely"));
    ad_kar(out, "0A0001C020A", digits8(dg.date("szul_dat")));
    ad_kar(out, "0A0001C021A", dg.text("irsz"));
    ad_kar(out, "0A0001C022A", dg.text("lakhely"));
    ad_kar(out, "0A0001C023A", dg.text("utca"));
    ad_kar(out, "0A0001C024A", dg.text("kozterjel"));
    ad_kar(out, "0A0001C025A", dg.text("hazszam"));
    ad_kar(out, "0A0001C030A", r.kparam->text("aszolgnev"));
    ad_kar(out, "0A0001C031A", r.kparam->text("aszolgtel"));
    ad_kar(out, "0A0001D001A", "2022" + r.TOL);
    ad_kar(out, "0A0001D002A", "2022" + r.IG);
    ad_kar(out, "0A0001D004A", r.who1 == r.who2 ? "H" : "N");
    ad_kar(out, "0A0001E001A", "X");
    ad_kar(out, "0A0001E004A", dg.text("taj"));
}

void sheet0C(XmlReturnOut& out, Run& r) {
    const Derived& d = r.d;
    const bool base = r.sums.wszhaalap != 0;
    const bool taken = d.allowanceTaken();
    identification(out, r, "0C");
    ad_kar(out, "0C0001C001A", taken ? "I" : "N");
    ad_kar(out, "0C0001C002A", d.am4k);
    ad_kar(out, "0C0001C003A", d.wak_25);
    ad_kar(out, "0C0001C004A", d.K_fok);
    ad_num0(out, "0C0001D0001CA", r.sums.wszhaalap);
    if (base) {
        ad_num(out, "0C0001D0002CA", r.sums.wszha);
        ad_num(out, "0C0001D0005CA", r.sums.wszha);
    }
    if (base && taken) {
        if (flatRate(r.kparam->text("tartc2"))) ad_num0(out, "0C0001D0007AA", d.s07a);
        ad_num0(out, "0C0001D0007CA", d.s07c);
        ad_num0(out, "0C0001D0008CA", d.s08c);
        ad_num0(out, "0C0001D0009CA", d.s09c);
        ad_num0(out, "0C0001D0010CA", d.s10c);
        ad_num0(out, "0C0001D0011CA", d.s11c);
        ad_num0(out, "0C0001D0012CA", d.s12c);
        ad_num(out, "0C0001D0013AA", d.s13a);
        ad_num(out, "0C0001D0013CA", d.s13c);
        ad_num(out, "0C0001D0014CA", d.s14c);
    }
    ad_num0(out, "0C0001D0015CA", d.s15c);
    ad_num(out, "0C0001D0016CA", d.s16c);
    if (taken) ad_num0(out, "0C0001D0017CA", d.s17c);
    ad_num(out, "0C0001D0018CA", d.s18c);
}

void sheet0E(XmlReturnOut& out, Run& r) {
    const Periods& p = r.periods;
    if (!p.any()) return;
    identification(out, r, "0E");
    for (size_t i = 0; i < p.slots.size(); ++i) {
        const std::string row = "0E0001C000" + std::to_string(i + 1);
        ad_kar(out, row + "AA", p.slots[i].kod);
        ad_kar(out, row + "BA", p.slots[i].tol);
        ad_kar(out, row + "CA", p.slots[i].ig);
    }
    ad_kar(out, "0E0001C0015BA", p.GYEDtol);
    ad_kar(out, "0E0001C0015CA", p.GYEDig);
    ad_kar(out, "0E0001C0016BA", p.GYEstol);
    ad_kar(out, "0E0001C0016CA", p.GYEsig);
}

}  // namespace

void writeReturn2258(Run& r, const std::string& hostPath) {
    ExportFile file(hostPath, {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
    XmlReturnOut out(file);
    RecordView& dg = *r.dolgozo;
    out.line("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
    out.line(std::string("<nyomtatvanyok xmlns=\"") + kNyomtatvanyNamespace + "\">");
    out.line("<abev>");
    out.line("<hibakszama>9</hibakszama>");
    out.line(std::string("<hash>") + kAbevHash + "</hash>");
    out.line("<programverzio>v.2.56.0</programverzio>");
    out.line("</abev>");
    out.line("<nyomtatvany>");
    out.line("<nyomtatvanyinformacio>");
    out.line("<nyomtatvanyazonosito>2258</nyomtatvanyazonosito>");
    out.line("<nyomtatvanyverzio>1.0</nyomtatvanyverzio>");
    out.line("<adozo>");
    out.line("<nev>" + Win_kod(EVnev(dg.text("titulus"), dg.text("nev"))) + "</nev>");
    out.line("<adoszam>" + Win_kod(r.EVadosz) + "</adoszam>");
    out.line("<adoazonosito>" + Win_kod(r.kparam->text("evazon")) + "</adoazonosito>");
    out.line("</adozo>");
    out.line("<idoszak>");
    out.line("<tol>2022" + r.TOL + "</tol>");
    out.line("<ig>2022" + r.IG + "</ig>");
    out.line("</idoszak>");
    out.line("<megjegyzes></megjegyzes>");
    out.line("</nyomtatvanyinformacio>");
    out.line("<mezok>");
    sheet0A(out, r);
    sheet0C(out, r);
    sheet0E(out, r);
    out.line("    </mezok>");
    out.line("  </nyomtatvany>");
    out.line("</nyomtatvanyok>");
    file.commit();
}

}  // namespace quorvel::soleprop
