// Numbers as the runtime computes and shows them: ROUND, INT, MOD, STR, STRZERO and VAL.
// No function here returns infinity, NaN or a negative zero.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xb {

// ROUND: half away from zero, on the number as its decimal digits read (15 significant
// digits), so 2.675 -> 2.68, 1.005 -> 1.01 and -2.5 -> -3. Negative places round to tens,
// hundreds, ...: round(66666.67, -2) == 66700.
double round(double x, int places);
// INT: the whole part, truncated toward zero.
double intPart(double x);
// MOD: the remainder with the sign of the divisor (MOD(-1, 3) == 2); a zero divisor gives 0.
double mod(double a, double b);
// Infinity and NaN become 0, -0 becomes 0: what every numeric result passes through.
double finiteNumber(double x);

// STR: x rounded to `dec` decimals, right-aligned in `width` characters (width < 1 is 10);
// a number that does not fit gives `width` asterisks, except that a lone leading zero is
// dropped first (0.5 in width 3 with 2 decimals is ".50").
std::string str(double x, int width = 10, int dec = 0);
void appendStr(std::string& out, double x, int width, int dec);
// STR with one argument: the value's own width and decimals; width 0 (computed in code) is
// 10 characters for the whole part, plus the point and the decimals.
std::string str(const Value& n);
void defaultForm(const Value& n, int& width, int& dec);
// STRZERO: STR with leading zeros; a minus sign goes first ("-0005").
std::string strzero(double x, int width = 10, int dec = 0);

// VAL: leading blanks, a sign, digits and one decimal point; it stops at the first other
// character and gives 0 when there is no digit. The result carries the width of the text
// and its decimals (VAL("12.50") shows as "12.50", VAL(" 3") as " 3").
Value val(std::string_view text);
double valNumber(std::string_view text, int* decimals = nullptr);

}  // namespace xb
