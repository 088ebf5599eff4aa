// A connection's status: a dot for a cloud connection, the health chip for
// one on the person's own machines, made afresh only when its identity
// changes, and a chip whose check outlives it.

#include "ui/aiconnections/ProviderAccountStatus.h"

#include "localagent/discovery/LocalProviderProbeTransport.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/settings/ProviderKeysFixture.h"
#include "ui/aiconnections/ProviderHealthChipView.h"
#include "ui/design/StatusDot.h"
#include "viewmodels/aiconnections/ProviderHealthChipViewModel.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <memory>

namespace quorell {
namespace {

// Every model list is refused: the chip keeps the health answer.
class StatusRefusingProbe final : public LocalProviderProbeTransport
{
public:
    // Answers at once without any network, so the outcome does not depend on what runs on the test
    // machine.
    QCoro::Task<LocalProviderProbeResult> fetch(QUrl, std::optional<QString>, CancellationToken) override
    {
        co_return LocalProviderProbeResult::none();
    }
};

// Id and name are the same for every account made here, so what a caller varies is the provider
// and the status alone.
ProviderAccount statusAccount(const char *provider, const char *status)
{
    return {.id = QStringLiteral("a1"),
        .provider = QString::fromUtf8(provider),
        .displayName = QStringLiteral("Mine"),
        .status = QString::fromUtf8(status)};
}

class ProviderAccountStatusTest : public ::testing::Test
{
protected:
    // The order matters. The status goes first, so the replies failed next find no chip to update.
    // Failing them ends the calls still waiting, and the pump lets those finish while the fakes
    // they use are alive.
    void TearDown() override
    {
        status.reset();
        accounts.checks.failWaiting(test::providerKeysHttpFailure(500));
        accounts.macs.failWaiting(test::providerKeysHttpFailure(500));
        test::pumpEvents();
    }

    // Replaces any earlier status. finishedTests is a count that makes the chip start afresh when
    // it changes, as a test below shows by going from 0 to 1.
    ProviderAccountStatus &make(const ProviderAccount &account, bool compact, int finishedTests = 0)
    {
        status = std::make_unique<ProviderAccountStatus>(account, compact, finishedTests,
            ProviderAccountStatusServices{.accounts = accounts, .localTransport = probe, .clock = clock});
        status->show();
        return *status;
    }

    // Searched for on each call, since the status may swap its chip; null for a cloud connection.
    const ProviderHealthChipView *chip() const { return status->findChild<ProviderHealthChipView *>(); }

    test::AppTheme theme;
    test::FakeClock clock;
    test::DeferredProviderAccounts accounts;
    StatusRefusingProbe probe;
    std::unique_ptr<ProviderAccountStatus> status;
};

TEST_F(ProviderAccountStatusTest, ACloudConnectionShowsItsStatusAndNeverAChip)
{
    ProviderAccount account = statusAccount("openai", "healthy");
    // needsKey outranks the stored status: healthy together with a missing key reads Needs Key.
    account.needsKey = true;
    ProviderAccountStatus &shown = make(account, false);
    EXPECT_EQ(chip(), nullptr);
    EXPECT_EQ(shown.accessibleName(), QStringLiteral("Needs Key"));
    EXPECT_EQ(shown.findChild<QLabel *>(QStringLiteral("ProviderAccountStatusLabel"))->text(),
        QStringLiteral("Needs Key"));
    EXPECT_TRUE(accounts.checks.calls.isEmpty());

    // The compact form leaves the text label out, and the dot carries the wording instead.
    make(statusAccount("anthropic", "pending"), true);
    EXPECT_EQ(status->findChild<QLabel *>(QStringLiteral("ProviderAccountStatusLabel")), nullptr);
    EXPECT_EQ(status->findChild<StatusDot *>()->label(), QStringLiteral("Pending"));
}

TEST_F(ProviderAccountStatusTest, TheChipIsMadeAfreshOnlyWhenItsIdentityChanges)
{
    // Every check is answered with an error and a message. The chip shows these apart: Server not
    // running as its label, and the message, Hermes stopped., as its caption.
    accounts.checks.autoReply = [](const QString &) {
        return std::optional(ProviderAccountsAPI::HealthCheckResult{.status = QStringLiteral("error"),
            .details = QMap<QString, QString>{{QStringLiteral("message"), QStringLiteral("Hermes stopped.")}}});
    };
    ProviderAccountStatus &shown = make(statusAccount("hermes", "unhealthy"), false);
    const ProviderHealthChipView *first = chip();
    ASSERT_NE(first, nullptr);
    test::pumpEvents();
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("ProviderHealthChipLabel"))->text(),
        QStringLiteral("Server not running"));
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("ProviderHealthChipCaption"))->text(),
        QStringLiteral("Hermes stopped."));
    test::saveGrab(shown, QStringLiteral("provider-health-chip-full"));

    // Another name is not another identity; a finished test is.
    ProviderAccount renamed = statusAccount("hermes", "unhealthy");
    renamed.displayName = QStringLiteral("Renamed");
    shown.setAccount(renamed, 0);
    EXPECT_EQ(chip(), first);
    EXPECT_EQ(accounts.checks.calls.size(), 1);
    shown.setAccount(renamed, 1);
    test::pumpEvents();
    // A new chip may be allocated at the old one's address, so comparing it with first would prove
    // nothing. The second health check is what shows that the chip is new.
    EXPECT_NE(chip(), nullptr);
    EXPECT_EQ(accounts.checks.calls.size(), 2);
}

TEST_F(ProviderAccountStatusTest, ACheckOutlivingItsChipEndsQuietly)
{
    // No autoReply is set, so the check stays open until the test answers it after the chip is
    // gone.
    make(statusAccount("openclaw", "healthy"), true);
    ASSERT_EQ(accounts.checks.calls.size(), 1);
    EXPECT_EQ(chip()->accessibleName(), QStringLiteral("Checking provider status"));
    status.reset();

    accounts.checks.calls.first().reply.finish(ProviderAccountsAPI::HealthCheckResult{
        .status = QStringLiteral("disconnected")});
    test::pumpEvents();
    // Gone before the answer: no wait for the computer begins.
    EXPECT_TRUE(accounts.macs.calls.isEmpty());
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

} // namespace
} // namespace quorell
