// Named variables: dynamic scope, hiding, release on return and on exception, publics
// without a value, privates created by assignment, typed handles and references.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/memvar/memvar.h"

using xb::Value;

namespace {

// Each test uses names of its own: publics live for the whole test program.
double num(std::string_view name) { return xb::getVar(name).num(); }

// Runs as a routine called by the test. Its two assignments differ in what they reach: the first
// finds a variable further up the call chain, the second finds none and creates one that ends on
// return.
void calleeSetsFlag() {
    xb::Routine r("hivott");
    xb::setVar("WOK", Value("I"));  // the caller's private, found by name
    xb::setVar("sajat_t1", Value(1));  // undeclared: a private of this routine
}

}  // namespace

TEST(Memvar, NamesAreCaseInsensitive) {
    xb::declarePublic("lUzenetek_t", Value(true));
    EXPECT_TRUE(xb::getVar("LUZENETEK_T").logic());
    xb::setVar("luzenetek_t", Value(false));
    EXPECT_FALSE(xb::getVar("lUzenetek_T").logic());
    // Compares addresses: spellings that differ in letter case must lead to the same symbol
    // object, not to equal copies.
    EXPECT_EQ(&xb::symbol("nBM_t"), &xb::symbol("nbm_T"));
}

TEST(Memvar, PublicWithoutValueHoldsFalseAndKeepsItsValueWhenDeclaredAgain) {
    xb::declarePublic("wkor_nyj_t");
    EXPECT_TRUE(xb::getVar("wkor_nyj_t").isLogic());
    EXPECT_FALSE(xb::getVar("wkor_nyj_t").logic());
    xb::setVar("wkor_nyj_t", Value(12));
    // Declaring again without a value must not reset the 12 to false. Declaring with a value, as
    // below, does overwrite it.
    xb::declarePublic("WKOR_NYJ_T");
    EXPECT_EQ(num("wkor_nyj_t"), 12);
    xb::declarePublic("wkor_nyj_t", Value("x"));
    EXPECT_EQ(xb::getVar("wkor_nyj_t").str(), "x");
}

// Unlike a public, which starts as false, a private without a value exists and holds nil.
TEST(Memvar, PrivateWithoutValueIsNil) {
    xb::Routine r("t");
    xb::Private p{"kedvezmenyek_t"};
    EXPECT_TRUE(xb::varExists("kedvezmenyek_t"));
    EXPECT_TRUE(xb::getVar("kedvezmenyek_t").isNil());
}

TEST(Memvar, OwnDeclarationHidesTheSharedVariableForCalleesUntilItEnds) {
    xb::declarePublic("wtipus_t", Value("P"));
    // Reads by name when called, so its answer shows which declaration is visible at that moment.
    auto callee = [] { return xb::getVar("wtipus_t").str(); };
    {
        xb::Routine help("help");
        xb::Private p;
        p.declare("WTIPUS_T", Value("H"));
        EXPECT_EQ(callee(), "H");
        {
            xb::Routine inner("inner");
            // The inner routine has no declaration of its own, so the nearest visible one, help's
            // private, takes the value and still holds it after inner ends.
            xb::setVar("wtipus_t", Value("I"));  // assigns the hiding private
            EXPECT_EQ(callee(), "I");
        }
        EXPECT_EQ(callee(), "I");
    }
    // The public was hidden, not changed, and comes back with its first value.
    EXPECT_EQ(callee(), "P");
}

TEST(Memvar, AssignmentCreatesAPrivateOfTheRunningRoutineThatEndsWithIt) {
    xb::Routine menu("szamfejt");
    xb::Private p;
    p.declare("wok", Value("N"));
    calleeSetsFlag();
    EXPECT_EQ(xb::getVar("wok").str(), "I");  // handed back through the caller's private
    EXPECT_FALSE(xb::varExists("sajat_t1"));  // the callee's own ended with it

    {
        xb::Routine r("leaf");
        xb::setVar("n_stat_t", Value(1));
        EXPECT_TRUE(xb::varExists("n_stat_t"));
    }
    EXPECT_FALSE(xb::varExists("n_stat_t"));
    // Reading an ended name throws, so code that is unsure has to ask varExists first.
    EXPECT_THROW(xb::getVar("n_stat_t"), xb::Error);
}

TEST(Memvar, AnExceptionLeaksNoDeclarationAndNoFrame) {
    xb::declarePublic("wnev_t", Value("public"));
    // Taken before the try, so the comparison holds whatever is running at that point.
    const xb::Routine* before = xb::Routine::current();
    try {
        xb::Routine r("dobo");
        xb::Private p;
        p.declare("wnev_t", Value("private"));
        xb::setVar("created_t", Value(1));
        // Leaves with three things to undo: the routine, a private hiding a public, and a variable
        // created by assignment. The checks below look at each of them.
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(xb::Routine::current(), before);
    EXPECT_EQ(xb::getVar("wnev_t").str(), "public");
    EXPECT_FALSE(xb::varExists("created_t"));
}

TEST(Memvar, ProcNameGivesTheRunningRoutineAndItsCallers) {
    // Needs to stand before the first Routine, as an empty name is the answer when nothing is
    // running.
    EXPECT_EQ(xb::procName(), "");
    xb::Routine a("Szamfejt");
    {
        xb::Routine b("ber1", 12);
        EXPECT_EQ(xb::procName(), "BER1");
        EXPECT_EQ(xb::procLine(), 12);
        EXPECT_EQ(xb::procName(1), "SZAMFEJT");
        // A routine built without a line number reports 0.
        EXPECT_EQ(xb::procLine(1), 0);
        // Asking beyond the outermost caller gives an empty name and no error.
        EXPECT_EQ(xb::procName(5), "");
    }
    EXPECT_EQ(xb::procName(), "SZAMFEJT");
}

// Three variables share one name: the public 1, outer's private 2 and inner's private 3. What a
// release does depends on whether the running routine owns the visible one.
TEST(Memvar, ReleaseEndsAnOwnPrivateAndSetsOuterVariablesToNil) {
    xb::declarePublic("rel_t", Value(1));
    xb::Routine outer("outer");
    xb::Private p;
    p.declare("rel_t", Value(2));
    {
        xb::Routine inner("inner");
        xb::Private q;
        q.declare("rel_t", Value(3));
        xb::releaseVar("rel_t");  // its own: the caller's becomes visible
        EXPECT_EQ(num("rel_t"), 2);
        xb::releaseVar("rel_t");  // the caller's: set to nil, still declared
        EXPECT_TRUE(xb::getVar("rel_t").isNil());
        // The released variable is still declared in outer, so this assignment lands there and
        // creates nothing in inner. That is why 4 is read after inner has ended.
        xb::setVar("rel_t", Value(4));
    }  // q's destructor finds its declaration already ended
    EXPECT_EQ(num("rel_t"), 4);
    // Releasing an unknown name does nothing and must not throw.
    xb::releaseVar("never_declared_t");
}

TEST(Memvar, TypedHandlesReachTheVariableThatNamesStillSee) {
    xb::Routine r("ber1");
    xb::Private p;
    xb::NumVar brutto(p.declare("brutto_t", Value(100.0, 10, 2)));
    // The handle writes into the variable itself, so the name shows 150.5 at once, and the value
    // keeps its 2 decimals.
    brutto += 50.5;
    EXPECT_EQ(num("brutto_t"), 150.5);
    EXPECT_EQ(xb::getVar("brutto_t").decimals(), 2);
    // The other direction: a change by name in another letter case is read through the handle.
    xb::setVar("BRUTTO_T", Value(7));
    EXPECT_EQ(static_cast<double>(brutto), 7);
    // Division by zero yields 0, as it does in expressions.
    brutto /= 0;
    EXPECT_EQ(static_cast<double>(brutto), 0);

    xb::TextVar nev(p.declare("wnev_h", Value("Kiss")));
    nev += " Anna";
    EXPECT_EQ(xb::getVar("wnev_h").str(), "Kiss Anna");
    // A handle may be bound while the variable is still nil; the first assignment gives it its
    // type.
    xb::LogicVar ok(p.declare("wok_h"));
    ok = true;
    EXPECT_TRUE(xb::getVar("wok_h").logic());
    xb::DateVar kezd(p.declare("kezd_h"));
    kezd = xb::Date::fromYmd(2022, 1, 1);
    EXPECT_EQ(xb::getVar("kezd_h").date(), xb::Date::fromYmd(2022, 1, 1));

    xb::setVar("wok_h", Value("I"));
    EXPECT_THROW((void)static_cast<bool>(ok), xb::Error);  // the type changed by name
    // Binding by name demands an existing variable and does not create one. The unbound handle
    // tested next fails on reading instead.
    EXPECT_THROW(xb::NumVar("no_such_var_t"), xb::Error);
    EXPECT_THROW((void)static_cast<double>(xb::NumVar()), xb::Error);
}

// The handle keeps the storage alive after the name is gone, so reading and writing through it
// stay valid without bringing the name back.
TEST(Memvar, AHandleOutlivingItsDeclarationIsHarmless) {
    xb::NumVar h;
    {
        xb::Routine r("rovid");
        xb::Private p;
        h = xb::NumVar(p.declare("rovid_t", Value(1)));
    }
    EXPECT_FALSE(xb::varExists("rovid_t"));
    h = 5;  // writes the ended variable, which nobody sees by name any more
    EXPECT_EQ(static_cast<double>(h), 5);
}

TEST(Memvar, ParameterByReferenceSharesTheCallersVariable) {
    xb::Routine caller("TH_be");
    xb::Private p;
    xb::VarRef sum = p.declare("osszeg_t", Value(10));
    auto callee = [](xb::VarRef param) {
        xb::Routine r("TH_KI");
        xb::Private q;
        // Binds a new name to the variable passed in instead of copying its value. The assignment
        // by name that follows therefore changes the caller's 10 to 15, and the end of the routine
        // removes the name par_t alone.
        q.declareRef("par_t", std::move(param));
        xb::setVar("par_t", Value(num("par_t") + 5));
    };
    callee(sum);
    EXPECT_EQ(num("osszeg_t"), 15);
    EXPECT_FALSE(xb::varExists("par_t"));
    // A null reference is refused when it is declared, not at a later use.
    EXPECT_THROW(p.declareRef("x_t", nullptr), xb::Error);
}

TEST(Memvar, ArraysAreValuesWithReferenceSemantics) {
    xb::declarePublic("havi_kiesnap_t", Value::array(12));
    // Copying the value copies a reference to the same array, so the write to element 2 of the
    // copy shows when the public is read again.
    Value a = xb::getVar("havi_kiesnap_t");
    a.arr()[2] = Value(3);
    EXPECT_EQ(xb::getVar("havi_kiesnap_t").arr()[2].num(), 3);
    EXPECT_EQ(xb::getVar("havi_kiesnap_t").arr().size(), 12u);
}

// One Private object can hold many declarations, and its destructor has to end all 20, not just
// the last.
TEST(Memvar, ManyDeclarationsInOneObjectEndTogether) {
    xb::Routine r("sok");
    {
        xb::Private p;
        for (int i = 0; i < 20; ++i) p.declare("sok_t" + std::to_string(i), Value(i));
        EXPECT_EQ(num("SOK_T19"), 19);
    }
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(xb::varExists("sok_t" + std::to_string(i)));
}

TEST(Memvar, InvalidNamesAreRefused) {
    EXPECT_THROW(xb::setVar("", Value(1)), xb::Error);
    EXPECT_THROW(xb::setVar("1abc", Value(1)), xb::Error);
    EXPECT_THROW(xb::declarePublic("a b"), xb::Error);
    // Asking about an impossible name answers false, while assigning or declaring it throws.
    EXPECT_FALSE(xb::varExists("a b"));
}
