#include "viewmodels/workspace/WyrleInviteDeepLinkHandlingModifier.h"

#include "api/client/APIError.h"
#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorell {
namespace {

// A link followed inside the app: staged and confirmed at once.
const QString inviteLink = QStringLiteral("quorell://invites/accept?token=tok-1");

QCoro::Task<WyrleInvite> expiredInvitation()
{
    throw APIError(apierror::HTTPError{.statusCode = 410, .message = std::nullopt});
    co_return WyrleInvite();
}

// The handling over a real app state, with a sign-in the test flips.
class WyrleInviteDeepLinkHandlingModifierTest : public test::AppStateFixture
{
protected:
    void TearDown() override
    {
        handling.reset();
        state.reset();
        test::pumpEvents();
    }

    WyrleInviteDeepLinkHandlingModifier &makeHandling()
    {
        if (!state)
            makeState();
        handling =
            std::make_unique<WyrleInviteDeepLinkHandlingModifier>(WyrleInviteDeepLinkHandlingModifier::Dependencies{
                .appState = *state,
                .isAuthenticated = [this] { return signedIn; },
                .observeAuthentication =
                    [this](const QObject *, std::function<void()> onChange) {
                        authenticationChanged = std::move(onChange);
                    },
            });
        return *handling;
    }

    void setSignedIn(bool value)
    {
        signedIn = value;
        authenticationChanged();
    }

    void ready()
    {
        state->keyCheck().setKeyVerificationStatus(keyverification::Verified{});
        state->setHasCompletedOnboarding(true);
    }

    // Lets every attempt started so far run to its end.
    void settle() const
    {
        ASSERT_TRUE(test::pumpUntil([this] {
            return handling->appearanceAttempt().isFinished() && handling->changeAttempts().runningCount() == 0;
        }));
    }

    bool signedIn = false;
    std::function<void()> authenticationChanged;
    std::unique_ptr<WyrleInviteDeepLinkHandlingModifier> handling;
};

TEST_F(WyrleInviteDeepLinkHandlingModifierTest, AnInvitationTakenSignedOutIsAcceptedOnceTheLastConditionComesTrue)
{
    AppState &appState = makeState();
    appState.handleDeepLink(inviteLink, AnalyticsEntryPoint::inlineContent);
    makeHandling().appeared();
    settle();

    // Each step but the last leaves it waiting; a key still syncing too.
    setSignedIn(true);
    settle();
    appState.keyCheck().setKeyVerificationStatus(keyverification::SyncPending{});
    settle();
    appState.setHasCompletedOnboarding(true);
    settle();
    EXPECT_TRUE(links.acceptedTokens.isEmpty());

    appState.keyCheck().setKeyVerificationStatus(keyverification::Verified{});
    settle();
    EXPECT_EQ(links.acceptedTokens, QStringList{QStringLiteral("tok-1")});
    EXPECT_EQ(links.openedInvites.size(), 1);
    EXPECT_FALSE(appState.flows().isAcceptingWyrleInvite());
}

TEST_F(WyrleInviteDeepLinkHandlingModifierTest, TheAppearanceAcceptsWhatIsReadyAndAStagedTokenAloneTriggersNothing)
{
    AppState &appState = makeState();
    ready();
    signedIn = true;
    appState.handleDeepLink(inviteLink, AnalyticsEntryPoint::inlineContent);
    makeHandling().appeared();
    settle();
    EXPECT_EQ(links.acceptedTokens.size(), 1);

    // Staged while shown and ready: it waits for the next trigger.
    appState.handleDeepLink(QStringLiteral("quorell://invites/accept?token=tok-2"), AnalyticsEntryPoint::inlineContent);
    test::pumpEvents();
    settle();
    EXPECT_EQ(links.acceptedTokens.size(), 1);
    // Signing out triggers an attempt that does nothing.
    setSignedIn(false);
    settle();
    EXPECT_EQ(links.acceptedTokens.size(), 1);
    setSignedIn(true);
    settle();
    EXPECT_EQ(links.acceptedTokens, (QStringList{QStringLiteral("tok-1"), QStringLiteral("tok-2")}));
}

TEST_F(WyrleInviteDeepLinkHandlingModifierTest, AnotherAccountsInvitationIsNotAcceptedAfterAForcedSwitch)
{
    // Account A confirms a link while its key still syncs.
    AppState &appState = makeState();
    signedIn = true;
    appState.setHasCompletedOnboarding(true);
    makeHandling().appeared();
    appState.handleDeepLink(inviteLink, AnalyticsEntryPoint::deepLink);
    appState.confirmLinkAwaitingConfirmation();
    settle();

    // The identity turns into account B without a sign-out in between: the
    // session resets the app state as for a sign-out and stays signed in.
    appState.resetForSignOut();
    settle();
    ready();
    settle();
    EXPECT_TRUE(links.acceptedTokens.isEmpty());
    EXPECT_EQ(appState.linkAwaitingConfirmation(), std::nullopt);

    // A link B follows itself is B's to accept.
    appState.handleDeepLink(QStringLiteral("quorell://invites/accept?token=tok-b"), AnalyticsEntryPoint::inlineContent);
    appState.setHasCompletedOnboarding(false);
    appState.setHasCompletedOnboarding(true);
    settle();
    EXPECT_EQ(links.acceptedTokens, QStringList{QStringLiteral("tok-b")});
}

TEST_F(WyrleInviteDeepLinkHandlingModifierTest, TheAlertOpensForEachNewFailureAndOkClearsOnlyTheText)
{
    dependencies.links.acceptInvite = [](QString) { return expiredInvitation(); };
    AppState &appState = makeState();
    ready();
    // A text already there when the content appears opens nothing.
    appState.flows().setPendingWyrleInviteError(QStringLiteral("Could not accept the invitation."));
    WyrleInviteDeepLinkHandlingModifier &alert = makeHandling();
    alert.appeared();
    settle();
    EXPECT_FALSE(alert.showWyrleInviteErrorAlert());

    appState.handleDeepLink(inviteLink, AnalyticsEntryPoint::inlineContent);
    setSignedIn(true);
    settle();
    EXPECT_TRUE(alert.showWyrleInviteErrorAlert());
    EXPECT_EQ(WyrleInviteDeepLinkHandlingModifier::alertTitle(), QStringLiteral("Wyrle invitation"));
    EXPECT_EQ(alert.alertMessage(), QStringLiteral("This invitation has expired or was revoked."));

    alert.dismissAlert();
    EXPECT_FALSE(alert.showWyrleInviteErrorAlert());
    EXPECT_EQ(appState.flows().pendingWyrleInviteError(), std::nullopt);
    EXPECT_EQ(alert.alertMessage(), QString());
    // The token stays staged for a retry, and the retry's failure opens it again.
    EXPECT_EQ(appState.pendingDeepLink(), DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{QStringLiteral("tok-1")}});
    setSignedIn(false);
    setSignedIn(true);
    settle();
    EXPECT_TRUE(alert.showWyrleInviteErrorAlert());
}

// The account's profile and the workspace snapshot write the onboarding flag
// again at every load, and a key check may end where it began: a failed
// invitation waits for a real change, not for the next such write.
TEST_F(WyrleInviteDeepLinkHandlingModifierTest, AFailedInvitationIsNotSentAgainWhenAReadinessValueIsWrittenUnchanged)
{
    int sent = 0;
    dependencies.links.acceptInvite = [&sent](QString) {
        ++sent;
        return expiredInvitation();
    };
    const struct
    {
        const char *name;
        std::function<void(AppState &)> write;
    } cases[] = {
        {"onboarding completed again", [](AppState &appState) { appState.setHasCompletedOnboarding(true); }},
        {"the key verified again",
            [](AppState &appState) { appState.keyCheck().setKeyVerificationStatus(keyverification::Verified{}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sent = 0;
        AppState &appState = makeState();
        ready();
        signedIn = true;
        appState.handleDeepLink(inviteLink, AnalyticsEntryPoint::inlineContent);
        makeHandling().appeared();
        settle();
        ASSERT_EQ(sent, 1);
        ASSERT_TRUE(appState.pendingDeepLink()) << "kept for a retry";

        c.write(appState);
        settle();
        EXPECT_EQ(sent, 1);
        handling.reset();
        state.reset();
    }
}

TEST_F(WyrleInviteDeepLinkHandlingModifierTest, ThePersonsYesToAnOutsideLinkAcceptsItAndANoForgetsIt)
{
    AppState &appState = makeState();
    ready();
    signedIn = true;
    makeHandling().appeared();
    settle();

    appState.handleDeepLink(inviteLink, AnalyticsEntryPoint::deepLink);
    settle();
    EXPECT_TRUE(links.acceptedTokens.isEmpty()) << "no join without the person's yes";
    appState.declineLinkAwaitingConfirmation();
    settle();
    EXPECT_TRUE(links.acceptedTokens.isEmpty());

    appState.handleDeepLink(QStringLiteral("quorell://invites/accept?token=tok-2"), AnalyticsEntryPoint::deepLink);
    settle();
    appState.confirmLinkAwaitingConfirmation();
    settle();
    EXPECT_EQ(links.acceptedTokens, QStringList{QStringLiteral("tok-2")});
}

} // namespace
} // namespace quorell
