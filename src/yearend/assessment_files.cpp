// The assessment's data files for the tax authority: the window and form the exports share,
// the authority's file names, the copy batch files, and the files written as one set.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/texts.h"
#include "src/yearend/assessment_export.h"
#include "src/yearend/yearend.h"

namespace quorvel::assessment {

void exportWindow(std::string_view title) {
    xb::Screen& s = xb::screen();
    s.clear(5, 10, 22, 70);
    s.box(5, 10, 22, 70, frames::SIMA.str());
    s.say(5, 20, title, colours::CIAN.str());
}

bool kindAccepted(std::string_view title) {
    xb::Screen& s = xb::screen();
    s.setCursor(1);
    exportWindow(title);
    s.say(7, 11, "Jogelőd cég adószáma, ha a jogelőd ");
    s.say(8, 11, "kötelezettségét teljesíti:         ");
    s.say(10, 11, "Adatszolgáltatás jellege: ");
    s.say(11, 11, "   E - Eredeti     ");
    s.say(12, 11, "   P - Pótlási     ");
    s.say(13, 11, "   H - Helyesbítés        ");
    {
        xb::GetList list;
        list.add(8, 47, "wjogel", "99999999999");
        list.add(13, 38, "wjelleg", "!!");
        xb::read(list);
    }
    const std::string kind = varText("wjelleg");
    return !kind.empty() && (kind[0] == 'E' || kind[0] == 'P' || kind[0] == 'H');
}

std::string companyDigits() { return xb::padr(cadosz(), 11); }

std::string authorityName(std::string_view suffix) {
    const std::string digits = cadosz();
    const size_t room = xb::val(digits).num() > 9999999999.0 ? 8 : 10;
    return digits.substr(0, std::min(room, digits.size())) + std::string(suffix);
}

std::string countField(double count) { return count >= 10000 ? "****" : xb::str(count, 4); }

std::string companyLine() {
    std::string name;
    for (char c : xb::padr(shared::cegnevc.orEmpty(), 30)) {
        if (c == '&' || c == '|' || c == '<' || c == '>' || c == '^') name += '^';
        if (c == '%') name += '%';
        name += c;
    }
    return "ECHO " + name + companyDigits();
}

std::vector<std::string> copyBatch(const std::vector<CopiedFile>& files) {
    std::vector<std::string> lines = {"ECHO OFF", "cls", companyLine()};
    for (const CopiedFile& f : files) lines.push_back("ECHO " + xb::padr(f.label, 4) + " tétel:" + countField(f.count));
    lines.push_back("ECHO Másolás megszakítható a ctrl-C leütésével");
    lines.push_back("pause");
    for (const CopiedFile& f : files)
        if (f.count > 0) lines.push_back("copy   " + xb::padr(f.localName, 12) + "a:" + f.authority);
    lines.push_back("ECHO Vége");
    lines.push_back("cd.. ");
    lines.push_back("pause");
    return lines;
}

ExportSet::Entry& ExportSet::add(std::string_view name, bool data) {
    ExportFile::Options options;
    options.codePage = CodePage::Cp852;
    options.endOfFileMark = data;
    Entry e{std::string(name), nullptr, data};
    try {
        e.file = std::make_unique<ExportFile>(xb::os::fileForWrite(shared::path.str() + "\\" + e.name), options);
    } catch (const xb::Error&) {
        failed(e.name);
    }
    files_.push_back(std::move(e));
    return files_.back();
}

void ExportSet::failed(const std::string& name) {
    throw xb::Error("Az adatállomány nem írható: " + name, "ASZOLG");
}

ExportFile& ExportSet::dataFile(std::string_view name) { return *add(name, true).file; }

void ExportSet::line(ExportFile& file, std::string_view text) {
    try {
        file.line(text);
    } catch (const xb::Error&) {
        for (const Entry& e : files_)
            if (e.file.get() == &file) failed(e.name);
        throw;
    }
}

void ExportSet::batchFile(std::string_view name, const std::vector<std::string>& lines) {
    Entry& e = add(name, false);
    try {
        for (size_t i = 0; i < lines.size(); ++i) e.file->say(static_cast<int>(i), 0, lines[i]);
    } catch (const xb::Error&) {
        failed(e.name);
    }
}

void ExportSet::commit() {
    // Every file whole on disk first; only then is any of them renamed into place.
    for (Entry& e : files_) {
        try {
            // A data file without a line still ends its (empty) line before the byte 26.
            if (e.data && e.file->prow() == 0) e.file->line();
            e.file->finish();
        } catch (const xb::Error&) {
            failed(e.name);
        }
    }
    for (Entry& e : files_) {
        try {
            e.file->commit();
        } catch (const xb::Error&) {
            failed(e.name);
        }
    }
}

}  // namespace quorvel::assessment

namespace quorvel {

void aszolg2() {}

}  // namespace quorvel
