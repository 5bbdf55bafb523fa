// The DBF file layout (dBASE III+ with the code-page byte): header, 32-byte field
// descriptors, records of fixed width, and the conversion between field bytes and values.
//
// Header: version 0x03 (0x83 with a memo file), last update as yy mm dd, record count (u32),
// header length (u16), record length (u16), code page at byte 29 (0x64 = 852 on the files we
// write; any value is accepted on reading). Field descriptors: name (11 bytes, NUL padded),
// type, 4 unused bytes, width, decimals, 14 unused bytes; 0x0D ends them. Each record is a
// deletion flag (' ' or '*') and the fields' bytes; 0x1A follows the last record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace xb {

struct FieldDef {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';   // 'C', 'N', 'D', 'L', 'M'
    int width = 0;
    int decimals = 0;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

namespace dbf {

// Byte-range locks of the .dbf, at the conventional xBase offsets.
constexpr uint64_t kLockBase = 1000000000ULL;       // + n: record n; itself: the header lock
constexpr uint64_t kFileLockStart = 1000000001ULL;  // whole-file lock
constexpr uint64_t kFileLockLength = 1000000000ULL;
// The open mode: a read lock for a shared open, a write lock for an exclusive open or while
// creating. Beyond every range above, so that it never meets a record or file lock.
constexpr uint64_t kOpenModeByte = 2000000001ULL;
// Record n's lock is kLockBase + n: a record beyond this number would take a byte past
// the whole-file lock (the open mode's), so a table never grows past it.
constexpr uint32_t kMaxRecords = 1000000000;
// The memo file's write lock.
constexpr uint64_t kMemoLockByte = 0;

constexpr uint8_t kVersion = 0x03;
constexpr uint8_t kVersionMemo = 0x83;
constexpr uint8_t kCodePage852 = 0x64;
constexpr char kEndOfFile = 0x1A;
constexpr size_t kMaxFields = 1024;

struct Header {
    uint8_t version = kVersion;
    int year = 0, month = 0, day = 0;  // last update
    uint32_t count = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t codePage = kCodePage852;
    std::vector<FieldDef> fields;
    std::vector<uint32_t> offsets;  // of each field inside the record (after the flag)
};

// Checks a field list for a new table: names (letters, digits and '_', at most 10, no two
// alike), types and widths. Names are returned upper case. A bad list is an xb::Error.
std::vector<FieldDef> checkFields(std::vector<FieldDef> fields);

// Header of a new table: lengths and offsets from the fields, today's date.
Header makeHeader(const std::vector<FieldDef>& fields, bool memoFile);

// Parses a header read from the start of a file (`data` holds at least its first
// min(fileSize, headerLength) bytes; call headerLength() first to know how many). Any
// inconsistency is an xb::Error naming the file.
uint16_t headerLength(const uint8_t* first32, size_t n, const std::string& path);
Header parseHeader(const uint8_t* data, size_t n, uint64_t fileSize, const std::string& path);

// The header bytes of `h` (fields, terminator), headerLength bytes long.
std::string serializeHeader(const Header& h);
// Bytes 1 to 7: date and count, written in place on every change of the count.
void serializeDateAndCount(const Header& h, uint8_t out[7]);

// Field conversions. `raw` points at the field's bytes inside the record.
// Reading never fails: unreadable numbers are 0, unreadable dates empty.
void readField(const FieldDef& f, const char* raw, Value& out);
// Writing: a text is padded or cut; a number takes the field's width and decimals and an
// xb::Error when it does not fit; a value of the wrong type is an xb::Error.
void writeField(const FieldDef& f, const Value& v, char* raw);
// The blank bytes of a field.
void blankField(const FieldDef& f, char* raw);

// A number as STR(v, width, decimals) shows it (rounded half away from zero on its decimal
// digits; a lone leading zero dropped where only that makes it fit: 0.5 in N(3,2) is ".50");
// false where STR would show asterisks.
bool formatNumber(double v, int width, int decimals, char* out);
// ROUND: half away from zero on the number's decimal digits (2.675 gives 2.68).
double roundHalfAway(double v, int decimals);
// Parses the text of a numeric field; blanks and garbage give 0.
double parseNumber(const char* s, size_t n);

}  // namespace dbf
}  // namespace xb
