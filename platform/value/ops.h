// The operators on values with their xBase rules: comparisons, containment, arithmetic on
// numbers and dates, and the two text operators.
//
// Numeric results carry display width and decimals the way xBase computes them, so that
// STR of a result looks as the stored data and the printed lists expect:
//   + and -       width "computed" (0: STR shows 10 digits), decimals the larger of the two;
//   *             width computed, decimals the sum of the two (at most 15);
//   /, ** and ^   width computed, the decimals setting (kComputedDecimals, 2);
//   %             as /, but two whole numbers without decimals give a whole number;
//   unary -       the operand's width and decimals;
//   date - date   a whole number of days.
// Division and modulus by zero give 0; a result that would be infinite or not a number is 0
// as well, so neither ever reaches a variable or a field. A negative zero is made positive.
#pragma once

#include "platform/value/value.h"

namespace xb {

// The decimals of a division, power or modulus result (SET DECIMALS, which this system
// never changes).
inline constexpr int kComputedDecimals = 2;

// SET EXACT: off unless switched on. When on, `=` and the ordering comparisons of texts
// ignore trailing blanks and compare whole texts; `==` is exact either way.
bool exactCompare();
void setExactCompare(bool on);

// `=`: texts compare the left text only over the right text's length (every text equals
// ""); numbers, dates and logicals by value; nil equals only nil; arrays and blocks by
// identity. Other mixes of types are a type mismatch.
bool equal(const Value& a, const Value& b);
// `!=`, `#`, `<>`.
inline bool notEqual(const Value& a, const Value& b) { return !equal(a, b); }
// `==`: whole texts, byte for byte.
bool exactEqual(const Value& a, const Value& b);
// `<` `<=` `>` `>=`: negative, zero or positive. Texts byte by byte in code page 852 over
// the shorter length; then a longer right text is greater, a longer left one equal (unless
// exact). Numbers, dates (the empty date first) and logicals (.F. first) by value. `op`
// names the operator in the type-mismatch error.
int compare(const Value& a, const Value& b, const char* op = "<");
// `a $ b`: the text a occurs in the text b; an empty a is always contained.
bool contains(const Value& a, const Value& b);

// Arithmetic into `out`, which may be the same object as an operand; `out` keeps its text
// buffer, so a concatenation into a reused value does not allocate once it is big enough.
// A type mismatch is an xb::Error naming the operator.
void add(const Value& a, const Value& b, Value& out);
void subtract(const Value& a, const Value& b, Value& out);
void multiply(const Value& a, const Value& b, Value& out);
void divide(const Value& a, const Value& b, Value& out);
void modulo(const Value& a, const Value& b, Value& out);
void power(const Value& a, const Value& b, Value& out);
void negate(const Value& a, Value& out);

Value add(const Value& a, const Value& b);
Value subtract(const Value& a, const Value& b);
Value multiply(const Value& a, const Value& b);
Value divide(const Value& a, const Value& b);
Value modulo(const Value& a, const Value& b);
Value power(const Value& a, const Value& b);
Value negate(const Value& a);

}  // namespace xb
