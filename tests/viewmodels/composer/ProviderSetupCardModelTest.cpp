// The provider setup card's rules and its wait for the assistant's move,
// driven without painting over a readiness store the test feeds.

#include "viewmodels/composer/ProviderSetupCardModel.h"
#include "viewmodels/composer/ProviderSetupMoveWatch.h"

#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "services/providers/ProviderReadinessStore.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using Reason = ProviderSetupPrompt::Reason;
using Kind = ProviderRecoveryAction::Kind;

const QString cardAccount = QStringLiteral("0b7c9a40-0000-4000-8000-00000000000a");
const QString cardOtherAccount = QStringLiteral("0b7c9a40-0000-4000-8000-00000000000b");
const QString cardWyrle = QStringLiteral("0b7c9a40-0000-4000-8000-0000000000c1");
const QString cardRole = QStringLiteral("0b7c9a40-0000-4000-8000-0000000000d1");

// The default label "Fix" does not appear in the titles the tests expect for links to settings;
// those are chosen from the reason. Only a use-account action is checked for its own label.
ProviderRecoveryAction cardAction(Kind kind, const QString &link, const QString &label = QStringLiteral("Fix"))
{
    return ProviderRecoveryAction{.kind = kind, .label = label, .deepLink = QUrl(link)};
}

ProviderRecoveryAction editProvider(const QString &accountId)
{
    return cardAction(Kind::editProvider, QStringLiteral("quorell://providers/edit?account_id=") + accountId);
}

// The id in `provider_account_id` is the account the assistant would move to, and the card reads
// it back from the link as `moveTargetAccountId`.
ProviderRecoveryAction useAccount(const QString &accountId)
{
    return cardAction(Kind::useAccount, QStringLiteral("quorell://ombry/use-account?provider_account_id=") + accountId,
        QStringLiteral("Use Work Key"));
}

ProviderRecoveryAction editAgent()
{
    return cardAction(Kind::editAgent,
        QStringLiteral("quorell://agents/edit?wyrle_id=") + cardWyrle + QStringLiteral("&role_id=") + cardRole);
}

// A healthy account that differs between tests mainly in `checkedAt`. The card compares that time
// with the failure's to tell whether the problem has been fixed since.
ProviderAccount cardAccountRecord(const QString &id, const QDateTime &checkedAt, const QString &provider = {},
    const QString &authMode = {})
{
    ProviderAccount account{.id = id,
        .provider = provider.isEmpty() ? QStringLiteral("openai") : provider,
        .displayName = id,
        .status = QStringLiteral("healthy"),
        .scopes = {QStringLiteral("chat")},
        .lastHealthCheckAt = checkedAt};
    // The configuration is set only when a mode is given, so other accounts have none at all and
    // not an empty mode.
    if (!authMode.isEmpty())
        account.accountConfig = QMap<QString, AnyCodable>{{QStringLiteral("auth_mode"), AnyCodable{.value = authMode}}};
    return account;
}

// Holds a readiness store that reads nothing by itself and inputs whose callbacks record what was
// called. A test feeds the store through `applyAccounts()` or the move calls and then looks at the
// state.
class ProviderSetupCardModelTest : public ::testing::Test
{
protected:
    // The state is worked out afresh from the inputs and the store at each call, so a test can
    // change either one and derive again.
    ProviderSetupCardState derive(const ProviderSetupCardInputs &inputs, bool tapped = false) const
    {
        return deriveProviderSetupCard(inputs, store, tapped);
    }

    // Inputs with an opener that records, a retry and a failure a minute ago.
    ProviderSetupCardInputs inputs(Reason reason, QList<ProviderRecoveryAction> actions)
    {
        // With the clock at 12:00 the failure is at 11:59. An account checked now therefore counts
        // as evidence of a fix, while one checked an hour ago does not.
        return ProviderSetupCardInputs{
            .prompt = ProviderSetupPrompt{.reason = reason},
            .recoveryActions = std::move(actions),
            .onOpenDeepLink = [this](const QUrl &link) { opened << link.toString(); },
            .onRetry = [this] { ++retries; },
            .onRetryAfterMove = [this](const QDateTime &at) { retriedAfterMove << at; },
            .isRetryEnabled = true,
            .failedAt = clock.now().addSecs(-60),
        };
    }

    // The clock and the bus are declared before `store`, which is initialised from
    // `storeDependencies()` and refers to both. Members are built in the order they are declared.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    NotificationBus bus;
    ProviderReadinessStore::Dependencies storeDependencies()
    {
        return {
            .loadAccounts = [](bool) -> QCoro::Task<ProviderReadinessStore::AccountRead> {
                // Accounts come in only through `applyAccounts()`; a test that caused a read would
                // get this error and not made-up data.
                throw std::runtime_error("No reads in this test.");
            },
            .notifications = bus,
            .clock = clock,
            .accountId = QStringLiteral("uid-1"),
        };
    }

    ProviderReadinessStore store{storeDependencies()};
    QStringList opened;
    int retries = 0;
    // Kept apart from `retries` because a resend after a move carries the time of that move.
    QList<QDateTime> retriedAfterMove;
};

// Each reason picks a title, a link and a symbol. Where the needed link is missing, some reasons
// fall back to adding a provider.
TEST_F(ProviderSetupCardModelTest, APrimaryFixForEachReason)
{
    struct Case
    {
        const char *name;
        Reason reason;
        QList<ProviderRecoveryAction> actions;
        // No title means the card offers no primary button for that reason.
        std::optional<QString> title;
        QString link;
        QString symbol;
    };
    const QString editLink = editProvider(cardAccount).deepLink.toString();
    const QString agentLink = editAgent().deepLink.toString();
    // Order in the action list does not decide the choice: for an incompatible model the agent
    // link wins although the connection's comes first. The connection is used only when there is
    // no agent link.
    const QList<Case> cases{
        {"no provider", Reason::noProvider, {}, QStringLiteral("Connect\u2026"),
            QStringLiteral("quorell://providers/add"), QStringLiteral("key.horizontal")},
        {"rejected key with its settings", Reason::keyRejected, {editProvider(cardAccount)},
            QStringLiteral("Replace Key\u2026"), editLink, QStringLiteral("key.slash")},
        {"rejected key without a known link", Reason::keyRejected, {}, QStringLiteral("Connect\u2026"),
            QStringLiteral("quorell://providers/add"), QStringLiteral("key.slash")},
        {"key to enter", Reason::keyNeedsEntry, {editProvider(cardAccount)}, QStringLiteral("Enter Key\u2026"),
            editLink, QStringLiteral("key.horizontal")},
        {"server unreachable", Reason::localServerUnreachable, {editProvider(cardAccount)},
            QStringLiteral("Check Connection\u2026"), editLink,
            QStringLiteral("antenna.radiowaves.left.and.right.slash")},
        {"model incompatible with an agent link", Reason::modelIncompatible, {editProvider(cardAccount), editAgent()},
            QStringLiteral("Review Agent\u2026"), agentLink, QStringLiteral("arrow.triangle.branch")},
        {"model incompatible with only a connection", Reason::modelIncompatible, {editProvider(cardAccount)},
            QStringLiteral("Refresh Connection\u2026"), editLink, QStringLiteral("arrow.triangle.branch")},
        {"catalogue without a connection", Reason::modelCatalogUnavailable, {}, QStringLiteral("Add a Provider\u2026"),
            QStringLiteral("quorell://providers/add"), QStringLiteral("arrow.clockwise")},
        {"account not in the wyrle", Reason::accountNotInWyrle, {editAgent()},
            QStringLiteral("Choose an Account\u2026"), agentLink, QStringLiteral("switch.2")},
        {"not in the grant", Reason::accountNotInGrant, {editAgent()}, std::nullopt, {}, QStringLiteral("lock.shield")},
        {"provider unavailable", Reason::providerUnavailable, {editProvider(cardAccount)}, std::nullopt, {},
            QStringLiteral("exclamationmark.triangle")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProviderSetupCardState state = derive(inputs(c.reason, c.actions));
        EXPECT_EQ(state.symbol, c.symbol);
        // An assertion and not an expectation, since the lines below dereference the action.
        ASSERT_EQ(state.primaryAction.has_value(), c.title.has_value());
        if (c.title) {
            EXPECT_EQ(state.primaryAction->title, *c.title);
            EXPECT_EQ(state.primaryAction->link.toString(), c.link);
            EXPECT_TRUE(state.primaryEnabled);
        }
        // None of these cases has a use-account action, the one thing that pushes the settings
        // into second place.
        EXPECT_FALSE(state.secondaryAction);
    }
}

// For a rejected key, moving to another account comes first even though its action is listed
// second, and replacing the key becomes the secondary button.
TEST_F(ProviderSetupCardModelTest, TheUseAccountActionLeadsARejectedKeyAndTheSettingsFollow)
{
    const QList<ProviderRecoveryAction> actions{editProvider(cardAccount), useAccount(cardOtherAccount)};
    ProviderSetupCardInputs given = inputs(Reason::keyRejected, actions);
    ProviderSetupCardState state = derive(given);
    ASSERT_TRUE(state.primaryAction);
    EXPECT_EQ(state.primaryAction->title, QStringLiteral("Use Work Key"));
    EXPECT_EQ(state.primaryAction->hint,
        QStringLiteral("Moves Ombry to this AI connection, then sends the request again if nothing was sent since"));
    ASSERT_TRUE(state.secondaryAction);
    EXPECT_EQ(state.secondaryAction->title, QStringLiteral("Replace Key\u2026"));
    EXPECT_EQ(state.moveTargetAccountId, cardOtherAccount);

    // Without this callback nothing can be sent again after the move, so the hint must not promise
    // it.
    given.onRetryAfterMove = {};
    EXPECT_EQ(derive(given).primaryAction->hint, QStringLiteral("Moves Ombry to this AI connection"));
    // For this provider the button offers to check the connection, not to replace a key.
    given.prompt.failedProviderSlug = QStringLiteral("codex");
    EXPECT_EQ(derive(given).secondaryAction->title, QStringLiteral("Check Connection\u2026"));

    // An Entra sign-in account checks its connection too.
    store.applyAccounts({cardAccountRecord(cardAccount, clock.now().addSecs(-3600), QStringLiteral("azure_openai"),
                            QStringLiteral("entra"))},
        true);
    // Uses new inputs without the "codex" slug, so the title can only come from the account's
    // sign-in mode. That account was checked before the failure, which keeps the card unfixed and
    // its buttons in place.
    EXPECT_EQ(derive(inputs(Reason::keyRejected, actions)).secondaryAction->title,
        QStringLiteral("Check Connection\u2026"));

    // The use-account action only counts for a rejected key.
    EXPECT_FALSE(derive(inputs(Reason::keyNeedsEntry, actions)).hasUseAccountAction);
}

// Which settings link is used depends on what the store knows: not read yet, read with some
// accounts, or read and empty.
TEST_F(ProviderSetupCardModelTest, KnownAccountsChooseTheConnectionLink)
{
    const QList<ProviderRecoveryAction> actions{editProvider(cardAccount), editProvider(cardOtherAccount)};
    EXPECT_EQ(derive(inputs(Reason::keyNeedsEntry, actions)).primaryAction->link, actions[0].deepLink)
        << "the first link while the accounts are not read";
    // The id is given in upper case while the link has it in lower case, so the match has to
    // ignore case. The hour-old check keeps the card from counting as fixed.
    store.applyAccounts({cardAccountRecord(cardOtherAccount.toUpper(), clock.now().addSecs(-3600))}, true);
    EXPECT_EQ(derive(inputs(Reason::keyNeedsEntry, actions)).primaryAction->link, actions[1].deepLink)
        << "a link to an account the user no longer has is skipped";
    // An empty set that was read is not the same as no reading. Before it the first link was good
    // enough; now no link belongs to a known account and the button goes.
    store.applyAccounts({}, true);
    EXPECT_FALSE(derive(inputs(Reason::keyNeedsEntry, actions)).primaryAction) << "an empty set matches nothing";
}

// Evidence counts only if it is later than the failure, and only for some reasons.
TEST_F(ProviderSetupCardModelTest, FixedSinceTheFailureByTheStoresEvidence)
{
    const ProviderSetupCardInputs noProvider = inputs(Reason::noProvider, {});
    EXPECT_FALSE(derive(noProvider).isFixed);
    // Checked at 12:00, after the failure at 11:59. The fix button goes, since there is nothing
    // left to connect.
    store.applyAccounts({cardAccountRecord(cardAccount, clock.now())}, true);
    const ProviderSetupCardState fixed = derive(noProvider);
    EXPECT_TRUE(fixed.isFixed);
    EXPECT_TRUE(fixed.showsFixedSuffix);
    EXPECT_EQ(fixed.symbol, QStringLiteral("checkmark.circle"));
    EXPECT_FALSE(fixed.primaryAction);
    EXPECT_TRUE(fixed.showsActionRow()) << "Try Again stays";

    // The same evidence marks this reason as fixed, but the card keeps its own symbol and adds no
    // suffix.
    const ProviderSetupCardState laterReason = derive(inputs(Reason::providerUnavailable, {editProvider(cardAccount)}));
    EXPECT_TRUE(laterReason.isFixed);
    EXPECT_FALSE(laterReason.showsFixedSuffix);
    EXPECT_EQ(laterReason.symbol, QStringLiteral("exclamationmark.triangle"));

    ProviderSetupCardInputs undated = noProvider;
    undated.failedAt.reset();
    EXPECT_FALSE(derive(undated).isFixed) << "without a failure date never fixed";
    // An account outside the grant is not fixed by a healthy check, although the store still holds
    // one.
    EXPECT_FALSE(derive(inputs(Reason::accountNotInGrant, {})).isFixed);
}

// A button that cannot work stays visible but disabled; the row disappears only when it has
// nothing to show.
TEST_F(ProviderSetupCardModelTest, ButtonsFollowTheOpenerTheRetryFlagAndTheBlock)
{
    ProviderSetupCardInputs given = inputs(Reason::keyRejected, {editProvider(cardAccount), useAccount(cardAccount)});
    // Without an opener neither link can be followed, so both fix buttons are disabled while Try
    // Again depends on its own flag.
    given.onOpenDeepLink = {};
    given.isRetryEnabled = false;
    ProviderSetupCardState state = derive(given);
    EXPECT_TRUE(state.primaryAction && state.secondaryAction);
    EXPECT_FALSE(state.primaryEnabled);
    EXPECT_FALSE(state.secondaryEnabled);
    EXPECT_TRUE(state.showsTryAgain);
    EXPECT_FALSE(state.tryAgainEnabled);

    ProviderSetupCardInputs quiet = inputs(Reason::providerUnavailable, {});
    // This reason has no primary action, so without a retry the row would be empty.
    quiet.onRetry = {};
    EXPECT_FALSE(derive(quiet).showsActionRow());

    // Reading an empty set of accounts blocks agent sends. That disables Try Again even though the
    // inputs still allow a retry.
    store.applyAccounts({}, true);
    EXPECT_TRUE(store.agentSendsBlocked());
    EXPECT_FALSE(derive(inputs(Reason::providerUnavailable, {})).tryAgainEnabled);
}

// A link outside the application's own scheme disables the button, and the action refuses it as
// well.
TEST_F(ProviderSetupCardModelTest, AForeignLinkIsNeverHandedOn)
{
    const ProviderRecoveryAction foreign = cardAction(Kind::addProvider, QStringLiteral("https://example.com/add"));
    ProviderSetupMoveWatch watch(store, clock);
    watch.setInputs(inputs(Reason::noProvider, {foreign}));
    EXPECT_FALSE(watch.state().primaryEnabled);
    // Called directly, past the disabled button, to show that the check does not rest on the
    // button alone.
    watch.performPrimaryAction();
    EXPECT_TRUE(opened.isEmpty());
}

// The wait for the assistant's move, from the tap to its end.
class ProviderSetupMoveWatchTest : public ProviderSetupCardModelTest
{
protected:
    void SetUp() override
    {
        // The second action names `cardOtherAccount`, so that is the account a move has to reach
        // for the request to be sent again.
        watch.setInputs(inputs(Reason::keyRejected, {editProvider(cardAccount), useAccount(cardOtherAccount)}));
    }

    // Refers to the base class's store and clock, which are built before it and destroyed after
    // it.
    ProviderSetupMoveWatch watch{store, clock};
};

// The tap starts a wait, and the switch that follows ends it. The resend happens because the store
// reports the very account the tapped link named.
TEST_F(ProviderSetupMoveWatchTest, AMoveToTheNamedAccountSendsAgainOnce)
{
    watch.performPrimaryAction();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(watch.state().isMovingOmbry);
    EXPECT_FALSE(watch.state().primaryEnabled);
    // The first tap's wait is still running, so this one must not open the link again.
    watch.performPrimaryAction();
    EXPECT_EQ(opened.size(), 1) << "a second tap waits";

    store.ombrySwitchStarted();
    // Puts the move at 12:00:02, later than both the tap and the failure.
    clock.advance(2s);
    store.noteOmbryMoved(cardOtherAccount);
    store.ombrySwitchEnded();
    ASSERT_EQ(retriedAfterMove.size(), 1);
    // The callback receives the time the store recorded for the move, not the time of the tap.
    EXPECT_EQ(retriedAfterMove.first(), *store.ombryMovedAt());
    const ProviderSetupCardState after = watch.state();
    EXPECT_FALSE(after.isMovingOmbry);
    EXPECT_TRUE(after.isFixed) << "the move is later than the failure";
    EXPECT_FALSE(after.primaryAction);
    EXPECT_TRUE(after.showsTryAgain);
}

// Each case ends the wait and counts as fixed, because the assistant did move, but one condition
// for sending again is not met.
TEST_F(ProviderSetupMoveWatchTest, AMoveThatCannotBeMatchedSendsNothing)
{
    struct Case
    {
        const char *name;
        std::optional<QString> movedTo;
        bool retryEnabled;
        bool blocked;
    };
    const QList<Case> cases{
        {"another account", cardAccount, true, false},
        {"an unknown account", std::nullopt, true, false},
        {"retry not allowed", cardOtherAccount, false, false},
        {"sends blocked", cardOtherAccount, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A store of its own for each case, since a move or an empty account set left from the one
        // before would change the outcome.
        ProviderReadinessStore caseStore{storeDependencies()};
        ProviderSetupMoveWatch caseWatch{caseStore, clock};
        ProviderSetupCardInputs given = inputs(Reason::keyRejected, {useAccount(cardOtherAccount)});
        given.isRetryEnabled = c.retryEnabled;
        caseWatch.setInputs(given);
        if (c.blocked)
            caseStore.applyAccounts({}, true);
        caseWatch.performPrimaryAction();
        clock.advance(1s);
        caseStore.noteOmbryMoved(c.movedTo);
        EXPECT_FALSE(caseWatch.useTappedAt()) << "the wait ends";
        EXPECT_TRUE(retriedAfterMove.isEmpty());
        EXPECT_TRUE(caseWatch.state().isFixed);
    }
    // With the move target unknown, an unknown destination is no match either.
    watch.setInputs(inputs(Reason::keyRejected,
        {cardAction(Kind::useAccount, QStringLiteral("quorell://providers/add"), QStringLiteral("Use"))}));
    // This link has no account id, so the target is unknown, and the move below reports no account
    // either. Comparing the two as plain optionals would call them equal and send the request
    // again.
    watch.performPrimaryAction();
    clock.advance(1s);
    store.noteOmbryMoved(std::nullopt);
    EXPECT_TRUE(retriedAfterMove.isEmpty());
}

// When the last switch ends with no move noted, the card stops waiting at once and the button can
// be tapped again. The clock does not advance, so the time limit plays no part.
TEST_F(ProviderSetupMoveWatchTest, TheWaitEndsWhenTheSwitchesEndWithoutAMove)
{
    watch.performPrimaryAction();
    store.ombrySwitchStarted();
    store.ombrySwitchEnded();
    EXPECT_FALSE(watch.useTappedAt());
    EXPECT_FALSE(watch.state().isMovingOmbry);
    EXPECT_TRUE(watch.state().primaryEnabled);
}

// Covers the case where no switch is ever reported: the card must not stay in its moving state for
// good.
TEST_F(ProviderSetupMoveWatchTest, TheWaitHasATimeLimit)
{
    watch.performPrimaryAction();
    // Lets the wait reach the clock before the clock is advanced; otherwise the limit could be
    // counted from a later moment.
    test::pumpEvents();
    // One second short of the limit the wait still holds, and the second added below reaches it
    // exactly.
    clock.advance(ProviderSetupMoveWatch::moveTimeLimit - 1s);
    test::pumpEvents();
    EXPECT_TRUE(watch.useTappedAt());
    clock.advance(1s);
    // The end of the wait arrives through the event loop, so it is polled for and not checked
    // straight after the advance.
    ASSERT_TRUE(test::pumpUntil([&] { return !watch.useTappedAt(); }));
    EXPECT_TRUE(watch.state().primaryEnabled);

    // A move landing after the limit sends nothing.
    clock.advance(1s);
    store.noteOmbryMoved(cardOtherAccount);
    EXPECT_TRUE(retriedAfterMove.isEmpty());
}

} // namespace
} // namespace quorell
