// The certificates and forms sent straight to a printer: what the spooler receives (the
// header's attributes, a form feed before each later certificate, the section sign's byte as
// it stands, the bells and the eject at the end), and a printer given up at the start, which
// ends every one of these runs with the output closed and the device back on the screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "src/certificates/certificates.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/certificates/registration_fixture.h"

using certtest::CertificatesTest;

namespace {

class RegistrationPrinted : public CertificatesTest {
protected:
    void SetUp() override {
        CertificatesTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

TEST_F(RegistrationPrinted, TheSpoolerGetsTwoPagesWithTheirAttributesAndTheEnd) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("10").key(xb::K_ENTER).key(xb::K_ENTER);
    quorvel::donyil();
    ASSERT_EQ(lp.calls(), 1);
    const std::string job = lp.data(1);
    // EPSON: "Alap|Sans|Italics|" in each page header: Sans's codes and italics' mode bit.
    EXPECT_EQ(count(job, "\x1bx\x01\x1bk\x01"), 2u);
    EXPECT_EQ(count(job, "\x1b!@"), 2u);
    EXPECT_EQ(count(job, "Lapszám: "), 2u);
    EXPECT_EQ(count(job, "\f"), 2u);  // before the second certificate, and the final eject
    EXPECT_LT(job.find("Lapszám: 1"), job.find('\f'));
    EXPECT_LT(job.find('\f'), job.find("Lapszám: 2"));
    EXPECT_EQ(count(job, "46.\x15 (1)"), 2u);  // the section sign's byte as it stands
    EXPECT_EQ(job.find("\xf5"), std::string::npos);
    const size_t end = job.find("-- Vége --");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(job.find("\a\a\f", end), std::string::npos);
    EXPECT_EQ(job.substr(job.size() - 1), "\f");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(RegistrationPrinted, APrinterGivenUpAtTheStartEndsTheRun) {
    struct Case {
        const char* leaf;
        void (*run)();
        std::function<void(xb::HeadlessBackend&)> window;
    };
    auto ranges = [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); };
    auto declarations = [](xb::HeadlessBackend& t) {
        t.key(xb::K_ENTER).type("M2").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    };
    const std::vector<Case> cases = {
        {"donyil", quorvel::donyil, ranges},
        {"dobe", quorvel::dobe, ranges},
        {"EMUNYI", quorvel::EMUNYI, ranges},
        {"csk_nyilat", quorvel::csk_nyilat, declarations},
        {"aj_nyil", quorvel::aj_nyil, declarations},
        {"apa_ig", quorvel::apa_ig, [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER}); }},
    };
    lp.noDefault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        back.shots.clear();
        c.window(term);
        term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
        c.run();
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_FALSE(sawText("-- Vége --"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
    EXPECT_EQ(lp.calls(), 0);
}

}  // namespace
