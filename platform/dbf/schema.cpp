// Schema files, the builder of empty template tables, and the shipped records.
#include "platform/dbf/schema.h"

#include <fstream>
#include <sstream>

#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"

namespace xb {
namespace {

[[noreturn]] void bad(const std::string& what, const std::string& source, size_t line) {
    std::string where = source;
    if (line > 0) where += ":" + std::to_string(line);
    throw Error(what, "SCHEMA", where);
}

// Runs of blanks and tabs count as one separator and no empty token is produced, so a line of
// blanks alone gives an empty vector.
std::vector<std::string> splitBlanks(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// One to four digits and no sign, so the result stays within 0 to 9999 and cannot overflow; on
// failure `out` keeps its old value.
bool toInt(const std::string& s, int& out) {
    if (s.empty() || s.size() > 4) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("A fájl nem olvasható", "SCHEMA", path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string baseName(const std::string& path, const char* ext) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string e(ext);
    // The strict comparison leaves a file named just ".txt" with its name instead of an empty one.
    if (name.size() > e.size() && os::sameName(name.substr(name.size() - e.size()), e))
        name.resize(name.size() - e.size());
    return os::lowerName(name);
}

}  // namespace

std::string utf8ToCp852(std::string_view s, const std::string& where) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // The number of continuation bytes that must follow the lead byte. A stray continuation
        // byte (0x80 to 0xBF) or a lead from 0xF8 up gives -1.
        int n = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        // The last byte of the sequence is at i + n, so that index must still lie inside the text;
        // this check lets the loop below read without its own bounds test.
        if (n < 0 || i + static_cast<size_t>(n) >= s.size()) throw Error("Hibás UTF-8 szöveg", "CP852", where);
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. For C3
        // A1: 0xC3 & 0x1F is 3, and (3 << 6) | 0x21 is 0xE1, "á".
        char32_t u = c & (n == 1 ? 0x1F : n == 2 ? 0x0F : 0x07);
        for (int k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) throw Error("Hibás UTF-8 szöveg", "CP852", where);
            u = (u << 6) | (d & 0x3F);
        }
        int b = cp852::fromUnicode(u);
        if (b < 0) throw Error("A 852-es kódlapon nem írható karakter", "CP852", where);
        out.push_back(static_cast<char>(b));
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

Schema parseSchema(std::string_view text, std::string_view table, const std::string& source) {
    Schema s;
    s.table = os::lowerName(table);
    size_t no = 0;
    for (std::string_view l : lines(text)) {
        // Counted before blank and comment lines are skipped, so that the number in an error
        // matches the line in the file.
        ++no;
        auto tok = splitBlanks(l);
        if (tok.empty()) continue;
        if (tok[0][0] == '#') {
            // Both "#! memo" and "#!memo" ask for a memo file, but only with nothing else on the
            // line; other lines starting with '#' are plain comments.
            if (tok[0] == "#!" && tok.size() == 2 && tok[1] == "memo") s.memoFile = true;
            else if (tok[0] == "#!memo" && tok.size() == 1) s.memoFile = true;
            continue;
        }
        if (tok.size() < 2 || tok.size() > 4) bad("Hibás sor: név, típus, hossz, tizedesek kellenek", source, no);
        FieldDef f;
        f.name = tok[0];
        if (tok[1].size() != 1) bad("Hibás mezőtípus: " + tok[1], source, no);
        f.type = os::upperName(tok[1])[0];
        int w = 0, d = 0;
        bool hasWidth = tok.size() >= 3, hasDec = tok.size() == 4;
        if (hasWidth && !toInt(tok[2], w)) bad("Hibás mezőhossz: " + tok[2], source, no);
        if (hasDec && !toInt(tok[3], d)) bad("Hibás tizedesjegyszám: " + tok[3], source, no);
        switch (f.type) {
            case 'C':
                if (!hasWidth || hasDec) bad("A karakteres mezőnek hossz kell (tizedesek nélkül)", source, no);
                break;
            case 'N':
                if (!hasWidth) bad("A numerikus mezőnek hossz kell", source, no);
                break;
            case 'D':
            case 'L':
            case 'M': {
                // These types have one possible width, so the schema may leave it out or repeat
                // it: "D" and "D 8 0" both give 8, while "D 10" is refused.
                int fixed = f.type == 'D' ? 8 : f.type == 'L' ? 1 : 10;
                if ((hasWidth && w != fixed) || (hasDec && d != 0))
                    bad(std::string("A(z) ") + f.type + " mező hossza " + std::to_string(fixed), source, no);
                w = fixed;
                break;
            }
            default: bad("Ismeretlen mezőtípus: " + tok[1], source, no);
        }
        f.width = w;
        f.decimals = d;
        if (f.name.size() > 10) bad("Túl hosszú mezőnév (legfeljebb 10 karakter): " + f.name, source, no);
        try {
            // Checked one field at a time so that a refusal can be reported with this line's
            // number; the field as checkFields returns it is the one kept.
            std::vector<FieldDef> one = dbf::checkFields({f});
            f = one[0];
        } catch (const Error& e) {
            throw Error(e.message(), "SCHEMA", source + ":" + std::to_string(no) + " " + f.name);
        }
        // Compared after checkFields, so both names are in the form it returned.
        for (const auto& g : s.fields)
            if (g.name == f.name) bad("Kétszer szereplő mezőnév: " + f.name, source, no);
        if (f.type == 'M') s.memoFile = true;
        s.fields.push_back(f);
    }
    if (s.fields.empty()) bad("A sémában nincs mező", source, 0);
    dbf::checkFields(s.fields);  // the record length as a whole
    return s;
}

Schema readSchemaFile(const std::string& hostPath) {
    return parseSchema(readWhole(hostPath), baseName(hostPath, ".txt"), hostPath);
}

// Table::create locks the whole table before emptying it, so a table in use elsewhere raises
// TableBusy and keeps its contents.
void createTableFromSchema(const Schema& schema, const std::string& dbfHostPath) {
    Table::create(dbfHostPath, schema.fields, schema.memoFile);
}

namespace {

// Cells are split at raw tabs and lines before this runs, so a tab or line break inside a value
// has to be written as \t or \n.
std::string unescape(std::string_view v, const std::string& source, size_t line) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out.push_back(v[i]);
            continue;
        }
        if (i + 1 >= v.size()) bad("Magányos \\ a sor végén", source, line);
        char c = v[++i];
        if (c == 't') out.push_back('\t');
        else if (c == 'n') out.push_back('\n');
        else if (c == '\\') out.push_back('\\');
        else bad(std::string("Ismeretlen escape: \\") + c, source, line);
    }
    return out;
}

// The text is already in code page 852, one byte a character, so its size compares directly with
// the field width. Empty text becomes the type's empty value: 0, an empty date or false.
Value shippedValue(const FieldDef& f, const std::string& text, const std::string& source, size_t line) {
    auto fail = [&](const std::string& why) { bad(f.name + ": " + why + " (" + text + ")", source, line); };
    switch (f.type) {
        case 'C':
            if (text.size() > static_cast<size_t>(f.width)) fail("hosszabb a mezőnél");
            return Value(text);
        case 'M': return Value(text);
        case 'N': {
            if (text.empty()) return Value(0.0, f.width, f.decimals);
            size_t i = 0, digits = 0, decimals = 0;
            bool point = false;
            // Only a minus sign may lead; a plus sign, blanks or an exponent end up in the "not a
            // number" branch below.
            if (text[0] == '-') ++i;
            for (; i < text.size(); ++i) {
                char c = text[i];
                if (c >= '0' && c <= '9') {
                    ++digits;
                    if (point) ++decimals;
                } else if (c == '.' && !point) {
                    point = true;
                } else {
                    fail("nem szám");
                }
            }
            if (digits == 0) fail("nem szám");
            // Written digits count, trailing zeros too: "1.50" is refused by a field with one
            // decimal.
            if (decimals > static_cast<size_t>(f.decimals)) fail("több tizedesjegy, mint amennyit a mező tárol");
            double v = dbf::parseNumber(text.data(), text.size());
            char buf[32];
            // Formatted only to learn whether the number fits the width; the buffer itself is not
            // used.
            if (!dbf::formatNumber(v, f.width, f.decimals, buf)) fail("nem fér el a mezőben");
            return Value(v, f.width, f.decimals);
        }
        case 'D': {
            if (text.empty()) return Value(Date());
            Date d = Date::fromDtos(text);
            if (text.size() != 8 || d.empty()) fail("hibás dátum (éééésshhnn kell)");
            return Value(d);
        }
        case 'L':
            if (text.empty() || text == "F" || text == "f") return Value(false);
            if (text == "T" || text == "t") return Value(true);
            fail("logikai érték T vagy F");
    }
    fail("ismeretlen mezőtípus");
    // Not reached, since `fail` always throws, but the lambda's type does not tell the compiler
    // so.
    return Value();
}

}  // namespace

size_t appendShippedRecords(Table& table, std::string_view text, const std::string& source) {
    std::vector<int> columns;  // field position of each column
    bool haveHeader = false;
    size_t appended = 0, no = 0;
    for (std::string_view l : lines(text)) {
        ++no;
        if (l.empty() || l[0] == '#') continue;
        std::vector<std::string_view> cells;
        size_t i = 0;
        for (;;) {
            size_t j = l.find('\t', i);
            // Empty cells are kept: two tabs in a row give an empty cell between them, and a tab
            // at the end gives an empty last one.
            cells.push_back(l.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
            if (j == std::string_view::npos) break;
            i = j + 1;
        }
        // The first line that is neither empty nor a comment names the fields; their order is
        // free, and fields left out stay blank in each record.
        if (!haveHeader) {
            for (auto c : cells) {
                int pos = table.fieldPos(c);
                if (pos < 0) bad("Ismeretlen mező: " + std::string(c), source, no);
                for (int p : columns)
                    if (p == pos) bad("Kétszer szereplő mező: " + std::string(c), source, no);
                columns.push_back(pos);
            }
            haveHeader = true;
            continue;
        }
        // Fewer cells than columns are accepted: the fields at the end keep the blanks appendBlank
        // gave them.
        if (cells.size() > columns.size()) bad("Több oszlop, mint a fejsorban", source, no);
        // Check the whole line before appending, so that a bad line adds no half record.
        std::vector<Value> values;
        for (size_t c = 0; c < cells.size(); ++c) {
            const FieldDef& f = table.fields()[static_cast<size_t>(columns[c])];
            // Unescaping before the conversion cannot split a character, as bytes of a multi-byte
            // UTF-8 sequence are all 0x80 or above.
            std::string cp = utf8ToCp852(unescape(cells[c], source, no), source + ":" + std::to_string(no));
            values.push_back(shippedValue(f, cp, source, no));
        }
        // This also writes back the record filled in the previous round, and makes the new one
        // current and writable for the puts below.
        if (!table.appendBlank()) throw TableBusy("A tábla foglalt", "SCHEMA", table.path());
        for (size_t c = 0; c < values.size(); ++c) table.put(columns[c], values[c]);
        ++appended;
    }
    // The last record is still only in the table's buffer, with no further append to write it out.
    table.flush();
    return appended;
}

size_t loadShippedRecords(const std::string& dbfHostPath, const std::string& tsvHostPath) {
    auto t = Table::open(dbfHostPath, {true, false});
    size_t n = appendShippedRecords(*t, readWhole(tsvHostPath), tsvHostPath);
    // Closed explicitly so that a write error reaches the caller; the destructor, which closes the
    // table when an append throws, swallows errors.
    t->close();
    return n;
}

}  // namespace xb
