// The monthly return XML file as a whole.
#include "src/monthly_return/xml/xml_export.h"

#include <cstdlib>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/return_util.h"
#include "src/monthly_return/xml/xml_employer.h"
#include "src/monthly_return/xml/xml_sheets.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"

namespace quorvel {

namespace {

// Writes the whole return in one forward pass. writeReturnXml resolves the layouts first, then
// opens the file, writes the employer form, walks hav for one form per matching record, hands over
// to the producers' hook and closes the document. One EmitterState runs through the employer
// sheets and the employee forms, and each layout sits at the index of its sheet number. The file
// is committed last, after every step that can throw.
ProducerFormsHook producerForms = nullptr;

using xb::rtrim;

using returns::begins;

// The order in which an employee's sheets are written. 9 and 92 are alternatives: the employee
// loop skips one of them, so each form gets ten of these eleven.
constexpr int kSheets[] = {4, 5, 6, 7, 8, 9, 92, 91, 10, 11, 12};

}  // namespace

void setProducerFormsHook(ProducerFormsHook hook) { producerForms = hook; }

// The result depends on the mode: hav_xml keeps the answer to 'I' in osdb, while writeReturnXml
// takes a nonzero answer to 'N' as failure. With no hook set both get 0, and the return is written
// without producers' forms.
int felv0908(char mode, XmlReturnOut* out, RecordView* hav00) {
    return producerForms ? producerForms(mode, out, hav00) : 0;
}

// The blanks pad a short path to five characters: "12" gives "12_  ", "123456" gives "12345" and
// an empty path "_    ".
std::string defaultFileCode(std::string_view path) { return (std::string(path) + "_    ").substr(0, 5); }

std::string returnFileName(std::string_view code, std::string_view who, std::string_view wjelleg) {
    const int month = std::atoi(xb::trim(std::string(who)).c_str());
    return rtrim(code) + std::to_string(month) + rtrim(wjelleg) + ".xml";
}

int writeReturnXml(XmlRun& run, const std::string& hostPath, const std::function<void(int)>& progress) {
    // Every layout read and resolved before the file is opened: a bad one writes nothing.
    const std::vector<LayoutRow> hab01 = loadLayout("f_hab01"), hab02 = loadLayout("f_hab02");
    checkEmployerLayouts(run, hab01, hab02);
    PreparedLayout layouts[std::size(kSheets)];
    for (size_t i = 0; i < std::size(kSheets); ++i) {
        const SheetWalk& walk = sheetWalk(kSheets[i]);
        layouts[i] = prepareLayout(walk, loadLayout(walk.layout), run.table(walk.table).table());
    }
    const std::string& wjelleg = run.wjelleg;
    const int month = run.month();

    ExportFile file(hostPath, {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
    XmlReturnOut out(file);
    EmitterState state;
    fe90908(run, out);
    N90908A(run, out);
    N9090801(run, out, state, hab01);
    if (begins(wjelleg, "E")) N909080103(run, out);
    N9090802(run, out, state, hab02);

    // The page counts of the employee in hand, readable by name while his form is written.
    xb::Private counts;
    for (const char* n : {"had04", "had05", "had06", "had07", "had08", "had09", "had091", "had092", "had10",
                          "had11", "had12"})
        counts.declare(n, xb::Value(0));

    RecordView& hav = run.table("hav");
    RecordView& dolgozo = run.table("dolgozo");
    int employees = 0;
    hav->goTop();
    for (; !hav->eof(); hav->skip(1)) {
        // The month is compared as a number, so "03" and " 3" select the same records.
        if (std::atoi(xb::trim(hav.text("honap")).c_str()) != month || !begins(hav.text("jelleg"), wjelleg)) continue;
        // The writers below receive the run and with it hav, so the place is remembered here and
        // restored before the skip; otherwise the walk would go on from wherever they left the
        // table.
        const uint32_t at = hav->recno();
        dolgozo->seek(xb::Value(hav.text("adoszam")), false);
        if (progress) progress(employees + 1);
        hav_DB(run);
        fe90908M(run, out, state);
        N90908M(run, out);
        EmployeeXml x{run, out, state, employeeFacts(run)};
        const std::string amin = dolgozo.text("amin_ny");
        const bool sheet09 = begins(amin, "46") && !begins(dolgozo.text("tb_mv"), "I");
        for (size_t i = 0; i < std::size(kSheets); ++i) {
            // Sheet 9 is for those whose amin_ny begins with 46 and whose tb_mv does not begin
            // with I; the others get 92.
            if (kSheets[i] == (sheet09 ? 92 : 9)) continue;
            writeSheet(x, kSheets[i], layouts[i]);
        }
        hav->goTo(at);
        ++employees;
    }
    // Comes after the last employee and before the closing tags, because the producers' forms
    // belong inside the same root.
    if (felv0908('N', &out, run.hav00) != 0) throw xb::Error("A termelők adatai nem írhatók", "HAVXML");
    xmlDocumentEnd(out);
    file.commit();
    return employees;
}

}  // namespace quorvel
