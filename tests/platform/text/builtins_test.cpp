// The standard functions as evaluated text reaches them: through the registry, with xBase
// argument semantics and Hungarian type errors that name the function.
#include <gtest/gtest.h>

#include <vector>

#include "platform/expr/functions.h"
#include "platform/text/dates.h"

using xb::Date;
using xb::Value;

namespace {

// Looks the function up as evaluated text would and checks the argument count against the entry; a
// negative maxArgs means no upper limit. A wrong count is recorded as a failure but the call still
// goes ahead, while an unknown name throws, since there is nothing to call.
Value call(std::string_view name, std::vector<Value> args) {
    const auto* e = xb::functions().find(name);
    if (!e) throw std::runtime_error("not registered: " + std::string(name));
    EXPECT_GE(static_cast<int>(args.size()), e->minArgs) << name;
    if (e->maxArgs >= 0) {
        EXPECT_LE(static_cast<int>(args.size()), e->maxArgs) << name;
    }
    return e->fn(xb::Args(args));
}

std::string text(std::string_view name, std::vector<Value> args) {
    return call(name, std::move(args)).str();
}

double number(std::string_view name, std::vector<Value> args) {
    return call(name, std::move(args)).num();
}

Value day(int y, int m, int d) { return Value(Date::fromYmd(y, m, d)); }

}  // namespace

TEST(Builtins, EveryFunctionIsRegistered) {
    for (const char* name :
         {"LEN", "SUBSTR", "LEFT", "RIGHT", "AT", "RAT", "TRIM", "RTRIM", "LTRIM", "ALLTRIM",
          "PADR", "PADL", "PADC", "SPACE", "REPLICATE", "STRTRAN", "UPPER", "LOWER", "CHR", "ASC",
          "ISDIGIT", "ISALPHA", "ISUPPER", "ISLOWER", "STR", "STRZERO", "VAL", "INT", "ROUND",
          "ABS", "MAX", "MIN", "MOD", "EMPTY", "VALTYPE", "IIF", "TRANSFORM", "YEAR", "MONTH",
          "DAY", "DOW", "DATE", "TIME", "DTOC", "CTOD", "DTOS", "STOD"})
        EXPECT_NE(xb::functions().find(name), nullptr) << name;
    // Lookup ignores case and accepts four-letter abbreviations; comparing the results shows that
    // both names lead to the same entry, not to a copy.
    EXPECT_EQ(xb::functions().find("subs"), xb::functions().find("SUBSTR"));
    EXPECT_EQ(xb::functions().find("Tran"), xb::functions().find("TRANSFORM"));
}

TEST(Builtins, TextFunctionsWithOptionalArguments) {
    // Positions count from 1 and an accented letter is one character: the name fills 1 to 6, the
    // blank is 7, and the next case starts at 8.
    EXPECT_EQ(text("SUBS", {"Kovács Éva", 1, 6}), "Kovács");
    EXPECT_EQ(text("SUBSTR", {"Kovács Éva", 8}), "Éva");
    EXPECT_EQ(text("SUBSTR", {"abc", 2, Value()}), "bc");  // a nil count is left out
    EXPECT_EQ(text("SUBSTR", {"abcdef", 2.9, 2}), "bc");   // positions are truncated
    EXPECT_EQ(text("PADL", {5, 4}), "   5");
    // A number is padded from its trimmed text: width 8 with 2 decimals would be "   12.50", but
    // only the five characters "12.50" are kept, so two stars fill up 7.
    EXPECT_EQ(text("PADR", {Value(12.5, 8, 2), 7, "*"}), "12.50**");
    // An empty fill text counts as a blank; the four missing characters are split two and two.
    EXPECT_EQ(text("PADC", {"ab", 6, ""}), "  ab  ");
    EXPECT_EQ(text("PADR", {day(2022, 3, 1), 12}), "2022.03.01  ");
    EXPECT_EQ(text("STRTRAN", {"a b", " "}), "ab");
    // The fourth argument is the occurrence to start from, so the first blank stays and the second
    // becomes 0. Without a replacement, as in the case before, the found text is removed.
    EXPECT_EQ(text("STRTRAN", {"a b c", " ", "0", 2}), "a b0c");
    EXPECT_EQ(text("UPPER", {"tóth ödön"}), "TÓTH ÖDÖN");
    EXPECT_EQ(text("REPLICATE", {"-", 3}), "---");
    EXPECT_EQ(text("CHR", {26}), "\x1A");
    EXPECT_EQ(number("ASC", {"A"}), 65);
    EXPECT_EQ(number("LEN", {"abc"}), 3);
    EXPECT_EQ(number("LEN", {Value::array(4)}), 4);
    EXPECT_EQ(number("AT", {" ", "Minta Anna"}), 6);
    // Only the first character decides, so a letter after the digit does not matter.
    EXPECT_TRUE(call("ISDIGIT", {"1a"}).logic());
    EXPECT_EQ(text("LTRIM", {call("STR", {Value(1)})}), "1");
}

TEST(Builtins, NumbersKeepTheirForm) {
    // A numeric value carries its own width and decimals, here 8 and 2, and STR uses them when no
    // others are given.
    EXPECT_EQ(text("STR", {Value(12.5, 8, 2)}), "   12.50");
    EXPECT_EQ(text("STR", {3, 2}), " 3");
    // 2.675 has no exact binary form and is stored slightly below, so plain rounding of the stored
    // value would give 2.67.
    EXPECT_EQ(text("STR", {2.675, 6, 2}), "  2.68");
    // Nil arguments count as left out, so the default width of 10 applies.
    EXPECT_EQ(text("STR", {Value(7.0), Value(), Value()}), "         7");
    EXPECT_EQ(text("STRZERO", {5, 2}), "05");
    EXPECT_EQ(text("STRZERO", {Value(5, 3, 0)}), "005");
    // VAL takes width and decimals from the text, so the trailing zero survives the way back
    // through STR.
    Value v = call("VAL", {"12.50"});
    EXPECT_EQ(text("STR", {v}), "12.50");
    EXPECT_EQ(number("VAL", {"  "}), 0);
    // Negative decimals round left of the point: -2 means hundreds.
    EXPECT_EQ(number("ROUND", {66666.67, -2}), 66700);
    EXPECT_EQ(text("STR", {call("ROUND", {1.005, 2})}), "         1.01");
    EXPECT_EQ(number("INT", {-7.9}), -7);
    // INT drops the point and the two decimals from the width as well: 8 - 3 = 5, hence one
    // leading blank.
    EXPECT_EQ(text("STR", {call("INT", {Value(1234.56, 8, 2)})}), " 1234");
    EXPECT_EQ(number("ABS", {-3}), 3);
    EXPECT_EQ(number("MAX", {0, -5}), 0);
    EXPECT_EQ(number("MIN", {7710, 8000}), 7710);
    EXPECT_EQ(call("MAX", {day(2022, 1, 1), day(2022, 2, 1)}).date(), Date::fromYmd(2022, 2, 1));
    // MAX hands back the winning value with its form, so the width of 3 is kept.
    EXPECT_EQ(text("STR", {call("MAX", {Value(5, 3, 0), Value(2)})}), "  5");
    EXPECT_EQ(number("MOD", {12343, 5}), 3);
    // The result takes the sign of the divisor: -1 - 3 * floor(-1/3) = 2, where the % of C++ would
    // give -1. A zero divisor gives 0 instead of an error.
    EXPECT_EQ(number("MOD", {-1, 3}), 2);
    EXPECT_EQ(number("MOD", {1, 0}), 0);
}

TEST(Builtins, AnyTypeFunctions) {
    EXPECT_TRUE(call("EMPTY", {Value(Date())}).logic());
    EXPECT_TRUE(call("EMPTY", {"   "}).logic());
    EXPECT_FALSE(call("EMPTY", {0.5}).logic());
    EXPECT_EQ(text("VALTYPE", {day(2022, 1, 1)}), "D");
    EXPECT_EQ(text("VALTYPE", {Value()}), "U");
    EXPECT_EQ(text("IIF", {true, "a", "b"}), "a");
    EXPECT_EQ(text("IIF", {false, "a", "b"}), "b");
    // A missing third argument gives nil when the condition is false.
    EXPECT_TRUE(call("IIF", {false, "a"}).isNil());
    // With @R the dashes are inserted and use up no input: 8 + 1 + 2 digits take in the eleven
    // characters.
    EXPECT_EQ(text("TRANSFORM", {Value("12345678912"), "@R 99999999-9-99"}), "12345678-9-12");
    EXPECT_EQ(text("TRANSFORM", {1234.5, "9999999.99 Ft"}), "   1234.50 Ft");
    EXPECT_EQ(text("TRANSFORM", {1234.5, "9999999.99 Ft"}), "   1234.50 Ft");  // cached
    EXPECT_EQ(text("TRANSFORM", {day(2022, 3, 1), "9999/99/99"}), "2022/03/01");
}

TEST(Builtins, Dates) {
    // The date format and the century switch are global state that outlasts a test, so this one
    // sets what it relies on.
    xb::setDateFormat("yyyy.mm.dd");
    EXPECT_EQ(text("DTOC", {day(2022, 3, 1)}), "2022.03.01");
    EXPECT_EQ(call("CTOD", {"2022/03/01"}).date(), Date::fromYmd(2022, 3, 1));
    // A blank date text is not an error but gives the empty date, whose year and day of week are 0
    // further down.
    EXPECT_TRUE(call("CTOD", {"    /  /  "}).date().empty());
    EXPECT_EQ(text("DTOS", {day(2022, 3, 1)}), "20220301");
    EXPECT_EQ(call("STOD", {"20221231"}).date(), Date::fromYmd(2022, 12, 31));
    EXPECT_EQ(number("YEAR", {day(2022, 3, 1)}), 2022);
    EXPECT_EQ(number("MONTH", {day(2022, 3, 1)}), 3);
    EXPECT_EQ(number("DAY", {day(2022, 3, 1)}), 1);
    EXPECT_EQ(number("YEAR", {Value(Date())}), 0);
    EXPECT_EQ(number("DOW", {day(2022, 12, 18)}), 1);  // a Sunday
    EXPECT_EQ(number("DOW", {day(2022, 12, 17)}), 7);
    EXPECT_EQ(number("DOW", {Value(Date())}), 0);
    EXPECT_FALSE(call("DATE", {}).date().empty());
    EXPECT_EQ(text("TIME", {}).size(), 8u);
    xb::setCentury(false);
    EXPECT_EQ(text("DTOC", {day(2022, 3, 1)}), "22.03.01");
    {
        // While this object lives, years have four digits even though the century is switched off;
        // the inner block ends it before the switch is turned back on.
        xb::FourDigitYearScope keys;
        EXPECT_EQ(text("DTOC", {day(2022, 3, 1)}), "2022.03.01");
    }
    // Puts four-digit years back for tests that run later in the same process.
    xb::setCentury(true);
}

TEST(Builtins, WrongTypesAreHungarianErrorsNamingTheFunction) {
    // Besides plain type mismatches the table holds mixed and character arguments for MAX, a
    // numeric condition for IIF, and a SPACE count that has the right type but is far too large.
    struct Case {
        const char* fn;
        std::vector<Value> args;
    } cases[] = {
        {"SUBSTR", {1, 1}},      {"SUBSTR", {"abc", "1"}}, {"UPPER", {Value(Date())}},
        {"STR", {"12"}},          {"VAL", {12}},            {"ROUND", {"1", 2}},
        {"DTOC", {"2022.01.01"}}, {"YEAR", {2022}},         {"CTOD", {Value()}},
        {"MAX", {1, "a"}},        {"MAX", {"a", "b"}},      {"IIF", {1, 2, 3}},
        {"LEN", {5}},             {"TRANSFORM", {1, 2}},    {"PADR", {Value(true), 3}},
        {"SPACE", {1e12}},
    };
    for (auto& c : cases) {
        try {
            call(c.fn, c.args);
            // Reached only when nothing was thrown; without it an accepted argument would pass
            // unnoticed.
            ADD_FAILURE() << c.fn << " accepted a wrong argument";
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.routine(), c.fn);
            EXPECT_NE(e.message().find(c.fn), std::string::npos) << e.message();
        }
    }
    try {
        call("SUBSTR", {"abc", "1"});
    } catch (const xb::Error& e) {
        // Checks the full wording once: function, number of the parameter counted from 1, type
        // needed and type received. That this call throws at all is covered by the loop above,
        // which holds the same case.
        EXPECT_EQ(e.message(),
                  "Típushiba (SUBSTR, 2. paraméter): numerikus érték kell, karakteres érték jött");
    }
}
