// The field writers and the document format of the tax authority's `nyomtatvanyok` XML
// files: the monthly return 2208 writes them, and so do the sole-proprietor return and the
// annual returns, which reach them through monthly_return.h.
//
// The document is written line by line, each line below the last one at column 0, as the
// printer channel puts it into a file; the lines are the format's own bytes (the blanks after
// some tags, the blank before "?>"), which an element writer would not give.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/date.h"
#include "src/ui/export_file.h"

namespace quorvel {

// The form-filling program's loader accepts this namespace only.
inline constexpr const char* kNyomtatvanyNamespace = "http://www.apeh.hu/abev/nyomtatvanyok/2005/01";
// The `hash` text of the abev block that the sole-proprietor return and the annual returns
// carry: 40 lower-case hexadecimal digits, the same in every file. STAND-IN: the value the
// form-filling program expects is not known here; these 40 zeros hold its place until it is.
inline constexpr const char* kAbevHash = "0000000000000000000000000000000000000000";

struct FormKind {
    const char* id;
    const char* version;
};
inline constexpr FormKind kForm2208A{"2208A", "2.0"};
inline constexpr FormKind kForm2208M{"2208M", "1.0"};

// Program text as the value of an XML element: trailing blanks removed, leading ones kept,
// every character in windows-1250, "&" "<" ">" escaped and a control byte a blank, so any
// name the program holds gives a file a parser reads.
std::string Win_kod(std::string_view text);

// A number as a field value: every digit, rounded to a whole number with halves away from
// zero, a minus sign for a negative one; never -0.
std::string fieldNumber(double x);

// The document's lines on the outgoing file: the first at the file's first byte, each
// further one on a new line.
class XmlReturnOut {
public:
    explicit XmlReturnOut(ExportFile& file) : file_(file) {}
    // Bytes already in windows-1250.
    void line(std::string_view bytes);
    ExportFile& file() { return file_; }

private:
    ExportFile& file_;
    bool started_ = false;
};

// One field line each: six blanks, <mezo eazon="kod">value</mezo>, nothing after. Each
// writes nothing for its empty value (ad_kar: an empty text after Win_kod; ad_num: 0, tested
// before rounding; ad_dat: the empty date); ad_num0 always writes. True, always.
bool ad_kar(XmlReturnOut& out, std::string_view kod, std::string_view ertek);
bool ad_num(XmlReturnOut& out, std::string_view kod, double ertek);
bool ad_num0(XmlReturnOut& out, std::string_view kod, double ertek);
bool ad_dat(XmlReturnOut& out, std::string_view kod, xb::Date ertek);

// The parties and the period of a form's information block; texts as the tables hold them.
struct XmlDeclarant {
    std::string nev;           // converted by Win_kod
    std::string adoszam;       // trailing blanks removed
    std::string adoazonosito;  // trailing blanks removed; may be empty
};
struct XmlPerson {
    std::string nev;
    std::string adoazonosito;
};
struct XmlPeriod {
    xb::Date tol;
    xb::Date ig;  // an empty date gives eight blanks
};

// The prolog, the root and the head of the first form up to its opened field list.
void xmlFirstFormHead(XmlReturnOut& out, const FormKind& form, const XmlDeclarant& declarant,
                      const XmlPeriod& period);
// The close of the open form and the head of a form about one person.
void xmlPersonFormHead(XmlReturnOut& out, const FormKind& form, const XmlDeclarant& declarant,
                       const XmlPerson& person, const XmlPeriod& period);
// The close of the last form and of the root; nothing after "</nyomtatvanyok>".
void xmlDocumentEnd(XmlReturnOut& out);

}  // namespace quorvel
