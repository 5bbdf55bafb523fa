// A year as the documents name it in words: with its Hungarian article and suffix, and the
// installation's tax year on a form's mark, so that no document carries the year its layout
// was first drawn for.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The Hungarian article before a number as it is read out: "az" before 1, 5, 1000-1999, ...
// (egy, öt, ezer), "a" before the others.
std::string_view articleBefore(long number);
// "a 2022. évi" ("A" at the start of a sentence, "az" before a year said with a vowel first).
std::string yearly(int year, bool capital);
// The year with the suffix "in": "2022-ben" or "2020-ban", after its last word's vowels.
std::string yearIn(int year);
// A form's mark with the tax year's last two digits: "22M30" for "M30".
std::string formMark(std::string_view form);
// The tax year behind its article: "a 2022.".
std::string theTaxYear();

}  // namespace quorvel
