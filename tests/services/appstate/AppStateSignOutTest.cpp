/*
 * Checks what a sign-out clears, what it keeps, and what becomes of unsent drafts. The first test
 * fills a state with account data, open flows, scratch files and stored settings, calls
 * resetForSignOut once and goes through the remains. Most of the clearing happens inside that
 * call; the key service's reset and the removal of the staged invitation token are checked after
 * the event loop has run. The second test follows drafts set aside before the reset through later
 * sign-ins.
 */
#include "services/appstate/AppState.h"

#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/Async.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using AppStateSignOutTest = test::AppStateFixture;

// Creates the folder with its parents and puts a one-byte file in it. A failed ASSERT leaves only
// this helper, not the calling test; the file is closed when the function returns.
void signOutScratchFile(const QString &folder, const QString &name)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST_F(AppStateSignOutTest, SignOutLeavesNothingOfTheAccountAndOutdatesItsWork)
{
    const QString assetFiles = temporaryFolder.filePath(QStringLiteral("QuorellAssetFiles"));
    const QString assetPreviews = temporaryFolder.filePath(QStringLiteral("QuorellAssetPreviews"));
    // One file sits a folder deeper, so the clean-up has to remove a whole tree and not just the
    // files directly inside.
    signOutScratchFile(assetFiles + QStringLiteral("/download-1"), QStringLiteral("download"));
    signOutScratchFile(assetPreviews, QStringLiteral("preview.png"));
    // Lies beside the two asset folders and must survive, which shows that sign-out does not empty
    // the entire temporary folder.
    signOutScratchFile(temporaryFolder.path(), QStringLiteral("other.bin"));
    // Only the presence of these two entries matters afterwards: sign-out has to remove the keys,
    // not store an empty list under them.
    defaults.setString(QStringLiteral("assetFanoutPendingOperations"), QStringLiteral("[]"));
    defaults.setString(QStringLiteral("assetCrossWyrlePendingOperations"), QStringLiteral("[]"));
    defaults.setBoolean(QStringLiteral("quorell_has_completed_onboarding.user-a"), true);

    AppState &state = makeState();
    state.handleFirebaseSessionChange(QStringLiteral("user-a"));
    test::pumpEvents();
    // Ends the first check, so keyCalls holds one finished entry. Another entry at the end would
    // mean that sign-out had started a check.
    keyCalls[0].result.finish(keyverification::Verified{});
    state.loadOnboardingCompletion(QStringLiteral("user-a"));
    state.setComposerDraft(QStringLiteral("draft"), {}, QStringLiteral("thread:t1"));
    Thread thread;
    thread.id = QStringLiteral("t1");
    Wyrle wyrle;
    wyrle.id = QStringLiteral("w1");
    state.setThreads({thread});
    state.setWyrles({wyrle});
    state.selectThread(thread);
    state.setVisibleThreadId(QStringLiteral("t1"));
    state.setSelectedWyrle(wyrle);
    // An outside invitation: staged, waiting for the person's yes.
    state.handleDeepLink(QStringLiteral("quorell://invites/accept?token=invite-token"), AnalyticsEntryPoint::deepLink);
    // Staging the token needs the event loop. The two asserts below make sure there really is an
    // item and an open question for sign-out to clear.
    test::pumpEvents();
    ASSERT_TRUE(links.stagedItem());
    ASSERT_TRUE(state.linkAwaitingConfirmation());
    state.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}}, AnalyticsEntryPoint::notification);
    state.flows().setInviteLinkEntryPoint(AnalyticsEntryPoint::notification);
    state.flows().setConnectedAppSignIn(
        AppState::ConnectedAppSignIn{.wyrleId = QStringLiteral("w1"), .provider = QStringLiteral("p")});
    state.flows().setConnectedAppSignInAttempt(AppState::ConnectedAppSignInAttempt{.provider = QStringLiteral("p")});
    state.flows().setPendingHandoffNavigation(AssetHandoffNavigationIntent{.threadId = QStringLiteral("t1")});
    state.flows().setPendingWyrleInviteError(QStringLiteral("failed"));
    state.flows().setIsAcceptingWyrleInvite(true);
    state.flows().setRequestedSettingsPane(WorkspaceTabType::settings());
    state.flows().setSettingsOpenedFrom(AnalyticsEntryPoint::notification);
    // Taken after the links above, since opening a pending link outdates earlier tickets.
    // Otherwise the ticket would already be stale and its check below would prove nothing.
    const AppState::NotificationNavigation ticket = state.beginNotificationNavigation();
    const quint64 generationBefore = state.navigationGeneration();
    // The bind during set-up has already raised this counter, so the test compares with a value
    // noted here instead of a fixed number.
    const int draftGenerationBefore = state.composerDraftGeneration();

    state.resetForSignOut();

    // The ticket goes stale through the epoch, which moves from 0 to 1, while the navigation
    // generation stays put. A ticket's validity therefore depends on more than the generation.
    EXPECT_EQ(state.signInEpoch(), 1u);
    EXPECT_FALSE(state.isCurrentNavigation(ticket));
    EXPECT_EQ(state.navigationGeneration(), generationBefore);
    EXPECT_TRUE(state.composerDrafts().isEmpty());
    EXPECT_EQ(state.composerDraftGeneration(), draftGenerationBefore + 1);
    EXPECT_TRUE(state.threads().isEmpty());
    EXPECT_TRUE(state.wyrles().isEmpty());
    EXPECT_EQ(state.selectedThread(), std::nullopt);
    EXPECT_EQ(state.visibleThreadId(), std::nullopt);
    EXPECT_EQ(state.presenceThreadId(), std::nullopt);
    EXPECT_EQ(state.selectedWyrle(), std::nullopt);
    EXPECT_FALSE(state.hasCompletedOnboarding());
    EXPECT_EQ(state.pendingDeepLink(), std::nullopt);
    EXPECT_EQ(state.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::unknown);
    EXPECT_EQ(state.flows().inviteLinkEntryPoint(), std::nullopt);
    EXPECT_EQ(state.flows().connectedAppSignIn(), std::nullopt);
    EXPECT_FALSE(state.flows().connectedAppSignInAttempt());
    EXPECT_EQ(state.flows().pendingHandoffNavigation(), std::nullopt);
    EXPECT_EQ(state.flows().pendingWyrleInviteError(), std::nullopt);
    EXPECT_FALSE(state.flows().isAcceptingWyrleInvite());
    EXPECT_EQ(state.linkAwaitingConfirmation(), std::nullopt);
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), KeyVerificationStatus(keyverification::NotChecked{}));
    EXPECT_EQ(state.keyCheck().keyVerificationFirebaseSessionID(), std::nullopt);
    // What other flows asked of the shell stays.
    EXPECT_TRUE(state.flows().requestedSettingsPane());
    EXPECT_EQ(state.flows().settingsOpenedFrom(), AnalyticsEntryPoint::notification);

    // List equality also fixes the order of the steps, and that each ran once.
    EXPECT_EQ(signOutSteps,
        (QStringList{QStringLiteral("lastVisits"), QStringLiteral("contentCaches"),
            QStringLiteral("assetThumbnails")}));
    // A relaunch finds no pending asset work, and this account not onboarded.
    EXPECT_FALSE(defaults.contains(QStringLiteral("assetFanoutPendingOperations")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("assetCrossWyrlePendingOperations")));
    EXPECT_EQ(defaults.boolean(QStringLiteral("quorell_has_completed_onboarding.user-a")), false);
    EXPECT_FALSE(QFileInfo::exists(assetFiles));
    EXPECT_FALSE(QFileInfo::exists(assetPreviews));
    EXPECT_TRUE(QFileInfo::exists(temporaryFolder.filePath(QStringLiteral("other.bin"))));

    // Only the key service's reset follows, never a check; the staged token goes.
    EXPECT_EQ(keySessionResets, 1);
    test::pumpEvents();
    EXPECT_EQ(keySessionResets, 2);
    EXPECT_EQ(links.stagedItem(), std::nullopt);
    EXPECT_EQ(keyCalls.size(), 1);
}

// A session the identity service ended leaves the person's unsent text for
// their next sign-in, past the sign-out's reset; another person's sign-in
// drops it, and a sign-out the person asked for keeps nothing.
TEST_F(AppStateSignOutTest, DraftsSetAsideComeBackOnlyToTheirOwnersNextSession)
{
    // Each case signs in as user-a, writes a draft, signs out and then signs in as the person in
    // next. Only the first case, set aside and then the same person, may bring the text back.
    const QString key = QStringLiteral("thread:t1");
    const struct
    {
        const char *name;
        bool setAside;
        QString next;
        bool comesBack;
    } cases[] = {
        {"the same person again", true, QStringLiteral("user-a"), true},
        {"someone else", true, QStringLiteral("user-b"), false},
        {"a sign-out the person asked for", false, QStringLiteral("user-a"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &state = makeState();
        state.handleFirebaseSessionChange(QStringLiteral("user-a"));
        state.setComposerDraft(QStringLiteral("unsent"), {}, key);
        // Must come before the reset, which empties the drafts; afterwards there would be nothing
        // left to set aside.
        if (c.setAside)
            state.setAsideComposerDrafts(QStringLiteral("user-a"));
        state.resetForSignOut();
        // The end of the session is reported after the reset as well. The drafts set aside have to
        // outlast both, without showing while nobody is signed in.
        state.handleFirebaseSessionChange(std::nullopt);
        EXPECT_TRUE(state.composerDrafts().isEmpty()) << "signed out, the drafts show";

        // Noted after the sign-out, so the increase checked below comes from the next sign-in
        // alone.
        const int generation = state.composerDraftGeneration();
        state.handleFirebaseSessionChange(c.next);
        EXPECT_EQ(state.composerDraft(key).has_value(), c.comesBack);
        // Guards the dereference: in the other cases there is no draft to read.
        if (c.comesBack) {
            EXPECT_EQ(state.composerDraft(key)->text, QStringLiteral("unsent"));
            EXPECT_GT(state.composerDraftGeneration(), generation);
        }
        // Given back once: a later session of the same person starts afresh.
        state.handleFirebaseSessionChange(QStringLiteral("user-c"));
        state.handleFirebaseSessionChange(QStringLiteral("user-a"));
        EXPECT_FALSE(state.composerDraft(key).has_value());
    }
}

} // namespace
