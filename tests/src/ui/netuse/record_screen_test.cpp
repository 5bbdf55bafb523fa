// The record screen's pieces: the working variables follow the table's own fields, the
// checks, and a refused append reported with nothing written into any record.
#include "src/ui/record_screen.h"

#include <functional>
#include "tests/src/ui/netuse/netuse_fixture.h"

#include "platform/text/text.h"
#include "src/ui/netuse.h"

using namespace netuse_test;
using quorvel::RecordImage;

TEST_F(NetUseTest, WorkingVariablesFollowTheTablesOwnFields) {
    table("rekord");
    ASSERT_TRUE(quorvel::NET_USE("rekord", false, 5));
    xb::Table& t = wa.current();
    t.goTo(2);
    const RecordImage r = quorvel::readRecord(t);
    EXPECT_EQ(r.fields, (std::vector<std::string>{"ID", "NEV"}));
    ASSERT_NE(r.field("nev"), nullptr);
    EXPECT_EQ(r.field("hiany"), nullptr);
    {
        xb::Routine frame("PROBA");
        xb::Private p;
        quorvel::scatter(r, p, "w");
        EXPECT_EQ(xb::getVar("wID").num(), 2);
        xb::setVar("wNEV", xb::Value("Kiss"));
        xb::declarePublic("wHIANY", xb::Value("x"));  // no such field: never written back
        const quorvel::FieldValues v = quorvel::gather(r, {"NEV", "HIANY", "ID"});
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[0].first, "NEV");
        EXPECT_EQ(v[0].second.str(), "Kiss");
        ASSERT_TRUE(quorvel::writeBack(r, v, {"zárolva", "módosult"}));
    }
    EXPECT_FALSE(xb::varExists("wID"));
    wa.close();
    EXPECT_EQ(fixture::readTable(inst.dir("2022/rekord.dbf"))[1].text("nev"), "Kiss");
}

// A record in memory reads as the table's view does: a field it lacks, or holds as another
// kind, is an error naming it, and a tolerant read says what it gives instead.
TEST(RecordImageReads, StrictByDefaultTolerantWhereTheReadSaysSo) {
    RecordImage r;
    r.fields = {"NEV", "BER", "BELEPES"};
    r.values = {xb::Value("  Kiss Anna  "), xb::Value(1235.0), xb::Value(xb::Date::fromYmd(2022, 3, 1))};
    EXPECT_EQ(r.text("nev"), "  Kiss Anna  ");
    EXPECT_EQ(r.trimmed("nev"), "Kiss Anna");
    EXPECT_EQ(r.num("Ber"), 1235);
    EXPECT_EQ(r.date("belepes"), xb::Date::fromYmd(2022, 3, 1));
    EXPECT_TRUE(r.has("ber"));
    EXPECT_FALSE(r.has("regi"));

    EXPECT_EQ(r.num("regi", 7), 7);
    EXPECT_EQ(r.num("nev", -1), -1);
    EXPECT_EQ(r.num("ber", 0), 1235);
    EXPECT_EQ(r.text("regi", "x"), "x");
    EXPECT_EQ(r.trimmed("regi", " y "), "y");
    EXPECT_EQ(r.trimmed("nev", ""), "Kiss Anna");
    EXPECT_EQ(r.date("nev", xb::Date()), xb::Date());

    const struct {
        const char* what;
        std::function<void()> read;
        bool missing;
    } refused[] = {
        {"a missing text", [&] { r.text("regi"); }, true},
        {"a missing number", [&] { r.num("regi"); }, true},
        {"a missing date", [&] { r.date("regi"); }, true},
        {"a missing value", [&] { r.value("regi"); }, true},
        {"a text read as a number", [&] { r.num("nev"); }, false},
        {"a number read as a text", [&] { r.trimmed("ber"); }, false},
    };
    for (const auto& c : refused) {
        try {
            c.read();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const xb::Error& e) {
            if (c.missing) {
                EXPECT_EQ(e.message(), "Nincs ilyen mező") << c.what;
                EXPECT_EQ(e.text(), "regi") << c.what;
            }
        }
    }
}

TEST_F(NetUseTest, TheSmallChecks) {
    xb::declarePublic("wv", xb::Value(""));
    const struct {
        xb::Value value;
        quorvel::OneOf how;
        bool ok;
    } cases[] = {
        {xb::Value("I"), quorvel::OneOf::Whole, true},      {xb::Value("N"), quorvel::OneOf::Whole, true},
        {xb::Value("X"), quorvel::OneOf::Whole, false},     {xb::Value("IN"), quorvel::OneOf::Whole, false},
        {xb::Value(" "), quorvel::OneOf::Whole, false},     {xb::Value("Nem"), quorvel::OneOf::First, true},
        {xb::Value(" "), quorvel::OneOf::WholeOrBlank, true}, {xb::Value("Q"), quorvel::OneOf::WholeOrBlank, false},
        {xb::Value(5), quorvel::OneOf::Whole, false},
    };
    for (const auto& c : cases) {
        xb::setVar("wv", c.value);
        EXPECT_EQ(quorvel::isOneOf("wv", "IN", c.how)(), c.ok) << (c.value.isChar() ? c.value.str() : "5");
    }
    const auto day = quorvel::isBetween("wv", 0, 32);
    for (const auto& [n, ok] : std::vector<std::pair<double, bool>>{{0, false}, {1, true}, {31, true}, {32, false}}) {
        xb::setVar("wv", xb::Value(n));
        EXPECT_EQ(day(), ok) << n;
    }
}

TEST_F(NetUseTest, ARefusedAppendIsReportedAndWritesNothing) {
    const std::string p = table("uj");
    Peer peer(fixture::lockingFile(p));
    ASSERT_EQ(peer.receive(), '.');
    PauseBackend keys;
    keys.keys = {'x'};  // for the "File foglalt " wait
    ASSERT_TRUE(quorvel::NET_USE("uj", false, 5));
    wa.current().goTo(3);
    EXPECT_FALSE(quorvel::appendRecord({{"NEV", xb::Value("ELVESZNE")}}));
    EXPECT_EQ(keys.waits, 1);
    EXPECT_EQ(xb::rtrim(keys.row(xb::screen().row())), "File foglalt");
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    wa.close();
    const auto rows = fixture::readTable(p);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].text("nev"), "");
}
