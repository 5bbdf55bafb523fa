// Index keys as fixed-width bytes, the form an NTX file stores and compares:
// - character: the text padded with blanks or cut to the key size;
// - date: "yyyymmdd", eight blanks for the empty date (so it sorts first);
// - logical: "T" or "F";
// - number: its STR(n, size, decimals) text with the leading blanks as zeros ("00012.50");
//   a negative number is the zero-padded text of its magnitude with every digit d written as
//   the character 92 - d ('0' -> ',', '9' -> '#'), so negatives sort below every positive
//   and below each other by magnitude; a number too wide for the key takes the largest
//   magnitude that fits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace xb::dbf {

struct KeySpec {
    char type = 'C';  // 'C', 'N', 'D', 'L'
    int size = 0;
    int decimals = 0;
};

constexpr int kMaxKeySize = 250;

// The key type and size a key expression's value gives (an xb::Error for arrays, nil ...).
KeySpec keySpecOf(const Value& sample, const std::string& keyText);
// A key read straight from the record bytes, for the key texts most indexes have: character
// fields, and DTOS() of date fields, joined by "+", or one date field by itself. It gives
// the bytes the evaluator and encodeKey would give, without evaluating anything.
struct KeyPlan {
    struct Part {
        uint32_t offset;  // of the field in the record
        uint32_t width;
        bool date;  // the eight digits of a valid date, else eight blanks (DTOS of the value)
    };
    std::vector<Part> parts;  // empty: no plan, the key is evaluated
    char type = 'C';          // 'D' for one date field by itself

    bool valid() const { return !parts.empty(); }
    // The key of the record `record`, padded with blanks or cut to `size` bytes.
    void encode(const char* record, size_t size, std::string& out) const;
    void encode(const char* record, size_t size, char* out) const;
};

// The key of a value, exactly spec.size bytes; a value of another type is an xb::Error.
void encodeKey(const KeySpec& spec, const Value& v, std::string& out);
// The bytes SEEK looks for: a text as given (cut to the key size; a shorter one is a prefix),
// other types encoded in full.
std::string seekKey(const KeySpec& spec, const Value& v);

}  // namespace xb::dbf
