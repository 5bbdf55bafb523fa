// What the assessment's data-file exports share: their window and form, the authority's file
// names, the copy batch file's lines, and the set of outgoing files written as one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/ui/export_file.h"

namespace quorvel::assessment {

// Rows 5 to 22, columns 10 to 70 cleared and framed, the title on the top line.
void exportWindow(std::string_view title);
// The window's line at `row` saying where the company's folder lies: the year directory as on
// disk (its end kept within the frame) and the company's number `path`.
void companyFolderLine(int row, const std::string& path);
// The window with the predecessor's tax number (`wjogel`) and the kind (`wjelleg`), read
// once; Esc ends the read with the values the fields had. True when the kind begins with
// "E", "P" or "H"; the caller returns in silence otherwise.
bool kindAccepted(std::string_view title);

// The company's tax digits as the data lines carry them: cadosz() in 11 columns.
std::string companyDigits();
// The name the tax authority expects: the first 8 tax digits when their value is above
// 9999999999, else the first 10, and the suffix (".08M29_0").
std::string authorityName(std::string_view suffix);
// A line count in 4 columns, "****" from 10000.
std::string countField(double count);
// "ECHO ", the company's name in 30 columns with the command interpreter's special
// characters escaped, and the tax digits.
std::string companyLine();

// One data file of a copy batch file.
struct CopiedFile {
    std::string label;      // "M29", padded to 4 on the count line
    std::string localName;  // as the copy line spells it
    double count = 0;
    std::string authority;
};
// The copy batch file's lines: the count lines, and a copy line for each file with lines.
std::vector<std::string> copyBatch(const std::vector<CopiedFile>& files);
// The rename batch file's lines: the count lines, and a rename line for every file.
std::vector<std::string> renameBatch(const std::vector<CopiedFile>& files);

// Outgoing files in the current company's directory, each written under a temporary name and
// all put in place together by commit(); without it (an error, an exception) none is, and
// the files of an earlier export stay whole. A failed write or commit is an xb::Error naming
// the file ("Az adatállomány nem írható: 1_M294.M29").
class ExportSet {
public:
    ExportSet() = default;
    ExportSet(const ExportSet&) = delete;
    ExportSet& operator=(const ExportSet&) = delete;

    // A data file: CR LF between lines, CR LF and the byte 26 after the last (and alone
    // when there is none). Lines go through line().
    ExportFile& dataFile(std::string_view name);
    // A batch file of these lines: CR LF between them, nothing after the last.
    void batchFile(std::string_view name, const std::vector<std::string>& lines);
    // One data line; its file's name in the error of a failed write.
    void line(ExportFile& file, std::string_view text);
    // Ends the data files and puts every file in place.
    void commit();

private:
    struct Entry {
        std::string name;
        std::unique_ptr<ExportFile> file;
        bool data = false;
    };
    Entry& add(std::string_view name, bool data);
    [[noreturn]] static void failed(const std::string& name);

    std::vector<Entry> files_;
};

}  // namespace quorvel::assessment
