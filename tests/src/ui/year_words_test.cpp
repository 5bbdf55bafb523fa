// Years in words: the article and the suffix as Hungarian reads the number, and the tax
// year's form marks.
#include "src/ui/year_words.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A year with its article and with the suffix "in", as Hungarian reads the number.
TEST(YearWords, TheArticleAndTheSuffixFollowTheYearAsItIsSaid) {
    const struct {
        int year;
        const char* capital;
        const char* small;
        const char* in;
    } kYears[] = {
        {2022, "A 2022. évi", "a 2022. évi", "2022-ben"},   {2020, "A 2020. évi", "a 2020. évi", "2020-ban"},
        {2023, "A 2023. évi", "a 2023. évi", "2023-ban"},   {2027, "A 2027. évi", "a 2027. évi", "2027-ben"},
        {2040, "A 2040. évi", "a 2040. évi", "2040-ben"},   {2060, "A 2060. évi", "a 2060. évi", "2060-ban"},
        {2100, "A 2100. évi", "a 2100. évi", "2100-ban"},   {2000, "A 2000. évi", "a 2000. évi", "2000-ben"},
        {1999, "Az 1999. évi", "az 1999. évi", "1999-ben"}, {5000, "Az 5000. évi", "az 5000. évi", "5000-ben"},
    };
    for (const auto& y : kYears) {
        SCOPED_TRACE(y.year);
        EXPECT_EQ(yearly(y.year, true), y.capital);
        EXPECT_EQ(yearly(y.year, false), y.small);
        EXPECT_EQ(yearIn(y.year), y.in);
    }
}

// The article as the number is read out: az before egy, öt and ezer, a before the others.
TEST(YearWords, TheArticleBeforeANumber) {
    const struct {
        long number;
        const char* article;
    } cases[] = {
        {2022, "a"}, {22, "a"},  {2001, "a"},  {1999, "az"},  {1, "az"},   {5, "az"},      {50, "az"},
        {500, "az"}, {10, "a"},  {15, "a"},    {100, "a"},    {0, "a"},    {10000, "a"},   {1000000, "az"},
    };
    for (const auto& c : cases) EXPECT_EQ(articleBefore(c.number), c.article) << c.number;
    EXPECT_EQ(theTaxYear(), "a 2022.");
    EXPECT_EQ(formMark("M30"), "22M30");
}

}  // namespace
}  // namespace quorvel
