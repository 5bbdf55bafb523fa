// The annual data sheet run adlap: the template read and prepared, the refill of the pay
// codes' data-sheet rows offered, the range selection, and for each leaver and each employee
// of amin_ny "60" his sheet printed from his data read under the store's locks.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/certificates/certificates.h"
#include "src/certificates/data_sheet.h"
#include "src/certificates/employee_list_frame.h"
#include "src/payroll/payroll.h"
#include "src/ui/left_out_codes.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/texts.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

// A list of codes for a notice: "101, 105".
std::string joinedCodes(const std::set<std::string>& codes) {
    std::string out;
    for (const std::string& c : codes) out += (out.empty() ? "" : ", ") + c;
    return out;
}

}  // namespace

namespace datasheet {

using xb::Value;

void JC_sor(xb::Table& jogcim) {
    xb::setVar("wok", Value("N"));
    if (!IgenNem(14, 35, "", " Kéri a jogcímek adatlap sorának", " automatikus feltöltését ?  ", "",
                 colours::FZOLD.orEmpty()))
        return;
    xb::setVar("wok", Value("I"));
    // The reference list, read whole in its stored order; the last record of a code wins.
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, double>> rows;
    {
        DefaultDirectory inYear("");
        if (!xb::os::fileExists("jc_2022.dbf")) {
            xb::keyboard().wait("jc_2022.dbf hiányzik");
            return;
        }
        OpenTable list = openTemplate("jc_2022", {.reportBusy = ""});
        if (!list) return;
        xb::Table& t = *list;
        for (t.goTop(); !t.eof(); t.skip()) {
            const std::string code = t.get("jogcim").str();
            if (!rows.count(code)) order.push_back(code);
            rows[code] = {t.get("adatlap1").num(), t.get("adatlap2").num()};
        }
    }
    std::set<std::string> busy;
    for (const std::string& code : order) {
        const auto& [row, col] = rows[code];
        // The shipped list cannot tell "no row" from "not settled": a row 0 keeps the company's.
        if (row == 0) continue;
        if (!jogcim.seek(Value(code))) continue;
        if (!jogcim.rlock()) {
            busy.insert(xb::rtrim(code));
            continue;
        }
        jogcim.put("adatlap1", Value(row));
        jogcim.put("adatlap2", Value(col));
        jogcim.unlock();
    }
    if (!busy.empty()) Uzenet("Foglalt jogcím, az adatlap sora nem változott: " + joinedCodes(busy), colours::PIROS.orEmpty());
}

}  // namespace datasheet

namespace {

using datasheet::CarryOver;
using datasheet::Employee;
using xb::Date;
using xb::Value;


struct Tables {
    OpenTable kparam, mhely, dolgozo, jogcim, ber, jar, hozcsjk;
};

// The template of the year directory, in record order.
bool readTemplate(std::vector<datasheet::TemplateRecord>& out) {
    OpenTable tpl = openTemplate("adatlap", {.reportBusy = ""});
    if (!tpl) return false;
    xb::Table& t = *tpl;
    for (t.goTop(); !t.eof(); t.skip())
        out.push_back({t.get("ssz").num(), t.get("sorok").str(), t.get("param").str()});
    return true;
}

// The employee's items and results under the store's locks, released before anything prints;
// his brought-in allowance after. .F. when the locks were not had in time.
bool readEmployee(Tables& t, const std::string& torzs, Employee& e) {
    e.items.clear();
    e.results.clear();
    e.broughtIn.clear();
    {
        StoreLocks locks(t.ber, t.jar);
        if (!locks.ok()) return false;
        xb::Table& ber = *t.ber;
        if (ber.seek(Value(torzs)))
            for (; !ber.eof() && ber.get("torzsszam").str() == torzs; ber.skip()) e.items.push_back(readRecord(ber));
        xb::Table& jar = *t.jar;
        if (jar.seek(Value(torzs)))
            for (; !jar.eof() && jar.get("torzsszam").str() == torzs; jar.skip()) e.results.push_back(readRecord(jar));
    }
    xb::Table& h = *t.hozcsjk;
    if (h.seek(Value(torzs)))
        for (; !h.eof() && h.get("torzsszam").str() == torzs; h.skip()) e.broughtIn.push_back(readRecord(h));
    return true;
}

// The run's variables by name, declared once; each part assigns its values into them.
class SheetVariables {
public:
    explicit SheetVariables(xb::Private& p) {
        for (const std::string& name : datasheet::valueNames()) vars_.emplace(name, p.declare(name, Value(0.0)));
    }
    void assign(const datasheet::ValueTable& values) {
        for (const auto& [name, v] : values) vars_.at(name)->value = v;
    }

private:
    std::unordered_map<std::string, xb::VarRef> vars_;
};

// The payment date of an employee of amin_ny "60", asked on the screen.
void askPaymentDate(const std::string& nev) {
    xb::PrintChannel& pc = xb::printChannel();
    pc.setDevice(xb::Device::Screen);
    {
        xb::GetList list;
        labelledField(list, 12, 11, xb::rtrim(nev) + " - Kifizetés dátuma:    ", "wkida");
        xb::read(list);
        list.clear();
    }
    pc.setDevice(xb::Device::Printer);
}

}  // namespace

void adlap() {
    xb::Routine frame("ADLAP");
    xb::Private own{"wnyj", "wmnypn"};
    SheetVariables vars(own);
    // 1.
    xb::setVar("nyom_mod", Value("MIN"));
    xb::setVar("pdffile", Value("Adatlap"));
    // 2. The template, from the year directory whatever the default one.
    std::vector<datasheet::TemplateRecord> records;
    if (!readTemplate(records)) return;
    const datasheet::SheetTemplate sheet(std::move(records));
    // 3.
    DefaultDirectory inCompany(shared::path.str());
    xb::setVar("wnyj", Value(0.0));
    xb::setVar("wmnypn", Value(0.0));
    // 4.
    Tables t;
    if (!(t.kparam = openTable("kparam", {.direct = true, .reportBusy = ""}))) return;
    if (!(t.mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""}))) return;
    if (!(t.dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon", "dolgozom"}, .reportBusy = ""})))
        return;
    if (!(t.jogcim = openStoredPayroll("jogcim", {"jogcim"}, kStoreBusy))) return;
    datasheet::JC_sor(*t.jogcim);
    if (!(t.ber = openStoredPayroll("ber", {"ber"}, kStoreBusy))) return;
    if (!(t.jar = openStoredPayroll("jar", {"jar", "jarm"}, kStoreBusy))) return;
    if (!(t.hozcsjk = openTable("hozcsjk", {.indexes = {"hozcsjk"}, .reportBusy = ""}))) return;
    // The pay codes as the refill left them, read once.
    std::unordered_map<std::string, PayCode> codes;
    {
        xb::Table& j = *t.jogcim;
        for (j.goTop(); !j.eof(); j.skip()) codes.emplace(j.get("jogcim").str(), payCodeOf(j));
    }
    static const PayCode missing;
    const datasheet::CodeLookup code = [&](std::string_view c) -> const PayCode& {
        const auto it = codes.find(std::string(c));
        return it == codes.end() ? missing : it->second;
    };
    datasheet::Company company{t.kparam.text("ceg1"), t.kparam.text("cirsz"), t.kparam.text("ccim"),
                               t.kparam.text("cutca"), cadosz()};
    // 5.
    RangeSelection sel({.title = " Adatlap nyomtatása ",
                        .pdfName = "Adatlap",
                        .printMode = "MIN",
                        .startStyle = "Alap|Condens|"});
    sel.takeDefaults(t.jar);
    t.jar.order("jar");
    t.jar->goTop();
    // A template line that cannot be prepared stops the run before the form.
    if (!sheet.problems().empty()) {
        const auto& p = sheet.problems().front();
        Uzenet("Hibás adatlap sablon sor: " + xb::ltrim(xb::str(p.ssz, 10, 0)) + ";" + p.message,
               colours::PIROS.orEmpty());
        return;
    }
    // 6. and 7.
    if (!sel.ask()) return;
    if (!sel.startOutput()) return;
    // 8. and 9.
    sel.count(t.dolgozo);
    CarryOver carry;
    datasheet::LeftOutCodes leftOut;
    Employee e;
    bool storeBusy = false;
    // 10.
    xb::setVar("wkida", Value(Date()));
    const bool walked = sel.walk(t.dolgozo, [&] {
        xb::setVar("wkida", Value(Date()));
        const std::string torzs = t.dolgozo.text("torzsszam");
        const bool sixty = xb::alltrim(t.dolgozo.text("amin_ny")) == "60";
        if (sixty) askPaymentDate(t.dolgozo.text("nev"));
        xb::setVar("wtorzs", Value(torzs));
        if (!sixty && t.dolgozo.date("kilepes").empty()) return true;
        e.dolgozo = readRecord(*t.dolgozo);
        e.wkida = shared::wkida.value().isDate() ? shared::wkida.date() : Date();
        if (!readEmployee(t, torzs, e)) {
            storeBusy = true;
            return false;
        }
        const std::string who = xb::rtrim(torzs) + " " + t.dolgozo.trimmed("nev");
        t.dolgozo.select();
        try {
            vars.assign(datasheet::mainPartValues(e, company, code, carry, leftOut));
            sheet.print(true, who);
            vars.assign(datasheet::contributionsValues(e, company, carry));
            sheet.print(false, who);
        } catch (const xb::Error& err) {
            sel.run().abandon();
            Uzenet(err.message(), colours::PIROS.orEmpty());
            return false;
        }
        return true;
    });
    if (!walked) {
        if (storeBusy) {
            sel.run().abandon();
            Uzenet(kStoreBusy, colours::PIROS.orEmpty());
        }
        return;
    }
    // 11. The taxable codes that reached no row are named before the end; a list too long for
    // the box closes the printout.
    const auto whole = leftOutCodesNotice({.intro = "Adatlap sor nélküli jogcímek (Törzskezelés / Jogcimek definiálása)",
                                           .head = "adóköteles összegük kimaradt: ",
                                           .listTitle = "Adatlap sor nélküli adóköteles jogcímek:"},
                                          leftOut.taxedWithoutRow);
    for (const std::string& line : whole)
        if (!sel.run().line(1, 0, line)) break;
    sel.finish();
    if (!leftOut.noCell.empty())
        Uzenet("Adatlapon nem létező sorú jogcím, kimaradt: " + joinedCodes(leftOut.noCell),
               colours::PIROS.orEmpty());
}

}  // namespace quorvel
