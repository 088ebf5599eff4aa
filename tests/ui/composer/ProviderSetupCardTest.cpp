/*
 * Puts a ProviderSetupCard on a real window and checks what it shows and which callbacks its
 * buttons reach. keyRejected() builds inputs whose callbacks write to opened and retries, place()
 * hands inputs to a card over a ProviderReadinessStore, and the tests then click or push accounts
 * into that store. The store's own loader answers with no accounts and counts its calls in reads;
 * tests that push accounts wait for that first read. Time comes from a fake clock, so the order of
 * a failure and a later health check is fixed.
 */
#include "ui/composer/ProviderSetupCard.h"

#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "services/providers/ProviderReadinessStore.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "viewmodels/composer/ProviderSetupMoveWatch.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Reason = ProviderSetupPrompt::Reason;
using Kind = ProviderRecoveryAction::Kind;

const QString setupCardAccount = QStringLiteral("0b7c9a40-0000-4000-8000-00000000000a");

class ProviderSetupCardTest : public ::testing::Test
{
protected:
    // Call this once per test and before button(): it sets card, and the window takes a single
    // layout. The card is created without a parent; addWidget() makes it a child of the window,
    // which then deletes it.
    ProviderSetupCard &place(ProviderSetupCardInputs inputs, int width = 560)
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        card = new ProviderSetupCard({.readiness = store, .clock = clock});
        card->setInputs(std::move(inputs));
        column->addWidget(card);
        column->addStretch(1);
        // The extra 32 is the two 16 pixel side margins, so the default 560 makes a 592 pixel
        // window and leaves 560 for the card.
        window.resize(width + 32, 180);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *card;
    }

    // Lists the edit action before the account switch, yet the card is expected to make the switch
    // its main fix and to word the edit as "Replace Key…" instead of using its label. Tests change
    // the returned value to get other failures.
    ProviderSetupCardInputs keyRejected()
    {
        return ProviderSetupCardInputs{
            .prompt = ProviderSetupPrompt{.reason = Reason::keyRejected,
                .serverMessage = QStringLiteral("OpenAI turned down your key.")},
            .recoveryActions = {ProviderRecoveryAction{.kind = Kind::editProvider,
                                    .label = QStringLiteral("Edit"),
                                    .deepLink = QUrl(QStringLiteral("quorell://providers/edit?account_id=")
                                        + setupCardAccount)},
                ProviderRecoveryAction{.kind = Kind::useAccount,
                    .label = QStringLiteral("Use Work Key"),
                    .deepLink =
                        QUrl(QStringLiteral("quorell://ombry/use-account?provider_account_id=") + setupCardAccount)}},
            .onOpenDeepLink = [this](const QUrl &link) { opened << link.toString(); },
            .onRetry = [this] { ++retries; },
            .onRetryAfterMove = [](const QDateTime &) {},
            .isRetryEnabled = true,
            .failedAt = clock.now().addSecs(-60),
        };
    }

    QPushButton *button(const QString &name) const { return card->findChild<QPushButton *>(name); }

    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    NotificationBus bus;
    int reads = 0;
    // Declared after clock and bus and before window. Members are destroyed in reverse order, so
    // the card in the window goes before the store, and the store before the bus and clock it was
    // given.
    ProviderReadinessStore store{{
        .loadAccounts = [this](bool) -> QCoro::Task<ProviderReadinessStore::AccountRead> {
            // The loader awaits nothing, so once a test sees reads at 1 the empty answer has
            // already been produced, ahead of the accounts the test applies.
            ++reads;
            co_return ProviderReadinessStore::AccountRead{.accounts = {}, .fetchedAt = clock.now()};
        },
        .notifications = bus,
        .clock = clock,
        .accountId = QStringLiteral("uid-1"),
    }};
    QWidget window;
    ProviderSetupCard *card = nullptr;
    QStringList opened;
    int retries = 0;
};

TEST_F(ProviderSetupCardTest, TheFixMovesTheAssistantAndTheOtherButtonsOpenAndRetry)
{
    ProviderSetupCard &shown = place(keyRejected());
    ASSERT_TRUE(test::pumpUntil([&] { return reads == 1; })) << "each showing asks for fresh accounts";
    store.applyAccounts({ProviderAccount{.id = setupCardAccount,
                            .provider = QStringLiteral("openai"),
                            .displayName = QStringLiteral("Work"),
                            .status = QStringLiteral("invalid"),
                            .scopes = {QStringLiteral("chat")}}},
        true);
    test::pumpEvents();
    test::grabAndSave(window, QStringLiteral("ProviderSetupCard-keyRejected"));

    QPushButton *fix = button(QStringLiteral("provider-fix"));
    QPushButton *tryAgain = button(QStringLiteral("provider-try-again"));
    ASSERT_TRUE(fix && tryAgain);
    EXPECT_EQ(fix->text(), QStringLiteral("Use Work Key"));
    EXPECT_EQ(fix->accessibleDescription(),
        QStringLiteral("Moves Ombry to this AI connection, then sends the request again if nothing was sent since"));
    const QList<QPushButton *> buttons = shown.findChildren<QPushButton *>();
    // Found by its text, so the search itself checks the wording; the assert below keeps the end
    // iterator from being dereferenced.
    const auto secondary = std::find_if(buttons.cbegin(), buttons.cend(),
        [](const QPushButton *b) { return b->text() == QStringLiteral("Replace Key\u2026"); });
    ASSERT_NE(secondary, buttons.cend());
    EXPECT_TRUE((*secondary)->isVisible());

    // The fix is clicked last because it puts the card in its moving state. The order also sets
    // the expected list: the edit link, then the use-account link, while the retry opens nothing.
    QTest::mouseClick(*secondary, Qt::LeftButton);
    QTest::mouseClick(tryAgain, Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    QTest::mouseClick(fix, Qt::LeftButton);
    EXPECT_EQ(opened,
        (QStringList{QStringLiteral("quorell://providers/edit?account_id=") + setupCardAccount,
            QStringLiteral("quorell://ombry/use-account?provider_account_id=") + setupCardAccount}));
    // The link was merely recorded and no account was switched, so the card stays in its moving
    // state while it is checked and grabbed.
    EXPECT_FALSE(fix->isEnabled());
    const auto *moving = shown.findChild<SmallSpinner *>();
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(moving->isVisible());
    EXPECT_EQ(moving->accessibleName(), QStringLiteral("Moving Ombry"));
    test::pumpEvents();
    test::grabAndSave(window, QStringLiteral("ProviderSetupCard-moving"));
}

TEST_F(ProviderSetupCardTest, AFixedCardIsQuietAndKeepsOnlyTryAgain)
{
    ProviderSetupCardInputs inputs = keyRejected();
    inputs.prompt = ProviderSetupPrompt{.reason = Reason::noProvider};
    inputs.recoveryActions = {};
    ProviderSetupCard &shown = place(inputs);
    ASSERT_TRUE(test::pumpUntil([&] { return reads == 1; }));
    EXPECT_TRUE(button(QStringLiteral("provider-fix"))->isVisible());
    const QImage before = test::grabAndSave(window, QStringLiteral("ProviderSetupCard-noProvider"));
    // Halfway down the card's left edge, where the coloured bar is drawn. The point is worked out
    // once in window coordinates and used for both grabs, so the two colours come from the same
    // place.
    const QPoint barPoint = shown.mapTo(&window, QPoint(0, shown.height() / 2));
    EXPECT_TRUE(test::nearColor(before.pixelColor(barPoint), stoneColor(StoneColor::error, shown)));

    // The health check is stamped with the clock's present time, 60 seconds after failedAt, so the
    // good news is later than the failure.
    store.applyAccounts({ProviderAccount{.id = setupCardAccount,
                            .provider = QStringLiteral("openai"),
                            .displayName = QStringLiteral("Work"),
                            .status = QStringLiteral("healthy"),
                            .scopes = {QStringLiteral("chat")},
                            .lastHealthCheckAt = clock.now()}},
        true);
    // No events are pumped before these checks, so the card has to react within applyAccounts().
    // Painting comes later, hence pumpEvents() before the second grab.
    EXPECT_FALSE(button(QStringLiteral("provider-fix"))->isVisible());
    EXPECT_TRUE(button(QStringLiteral("provider-try-again"))->isVisible());
    const auto *title = shown.findChild<QLabel *>(QStringLiteral("title"));
    EXPECT_TRUE(title->text().contains(QStringLiteral("You've fixed it since.")));
    test::pumpEvents();
    const QImage after = test::grabAndSave(window, QStringLiteral("ProviderSetupCard-fixed"));
    EXPECT_FALSE(test::nearColor(after.pixelColor(barPoint), stoneColor(StoneColor::error, shown), 20));
}

TEST_F(ProviderSetupCardTest, AServerMessageIsShownAsPlainText)
{
    ProviderSetupCardInputs inputs = keyRejected();
    inputs.prompt = ProviderSetupPrompt{.reason = Reason::providerUnavailable,
        .serverMessage = QStringLiteral("<b>Busy</b> & down")};
    // Without a callback the retry has to disappear. The button must still exist, as it is
    // dereferenced below, but stay hidden.
    inputs.onRetry = {};
    ProviderSetupCard &shown = place(inputs, 300);
    const auto *title = shown.findChild<QLabel *>(QStringLiteral("title"));
    // text() gives back the raw string whatever the format, so this check is the one that proves
    // the tags appear as typed; with Qt's automatic format they would be read as bold.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Busy</b> & down"));
    EXPECT_EQ(button(QStringLiteral("provider-try-again"))->isVisible(), false) << "no action row without a retry";
    test::grabAndSave(window, QStringLiteral("ProviderSetupCard-providerUnavailable"));
}

} // namespace
} // namespace quorell
