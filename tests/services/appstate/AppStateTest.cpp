/*
 * Covers the parts of the app state that observers depend on: draft ids, pending links, selection
 * and presence, key status announcements and settings requests. Tests call a setter and then look
 * at the getters, at the changed signal or at what the fixture's signposter and notification
 * centre recorded. Several of them pin down timing, since a value derived from a field has to be
 * settled before the change of that field is told. Others count signals, as repeating a value must
 * not look like a change.
 */
#include "services/appstate/AppState.h"

#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using AppStateTest = test::AppStateFixture;

// A thread with nothing but an id, which is what selection and presence are compared by here.
Thread appStateThread(const QString &id)
{
    Thread thread;
    thread.id = id;
    return thread;
}

// Counts the begin calls for OpenConversation among all recorded signposts. Each comparison adds 1
// or 0, so ends and other names add nothing.
int openConversationBegins(const test::RecordingSignposter &signposts)
{
    int begins = 0;
    for (const test::RecordingSignposter::Call &call : signposts.calls())
        begins += call.kind == test::RecordingSignposter::Kind::begin && call.name == u"OpenConversation";
    return begins;
}

TEST_F(AppStateTest, DraftThreadIdsJoinLocalServerAndReturnedDrafts)
{
    AppState &state = makeState();
    state.setComposerDraft(QStringLiteral("hello"), {}, QStringLiteral("thread:t1"));
    // Drafts are keyed by what they belong to. This one is for a wyrle, so it must not turn up
    // among the thread ids.
    state.setComposerDraft(QStringLiteral("note"), {}, QStringLiteral("wyrle:w1"));
    // No text but one attachment still makes a draft, so t2 is listed and its text reads as empty.
    state.setComposerDraft(QString(), {FileAttachmentDetail{}}, QStringLiteral("thread:t2"));
    serverDraftThreadIds = {QStringLiteral("t3")};
    returnedDraftThreadIds = {QStringLiteral("t4")};

    EXPECT_EQ(state.draftThreadIds(),
        (QSet<QString>{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")}));
    ASSERT_TRUE(state.composerDraft(QStringLiteral("thread:t2")));
    EXPECT_TRUE(state.composerDraft(QStringLiteral("thread:t2"))->text.isEmpty());

    // Neither text nor attachments: this removes the draft instead of storing an empty one. The
    // generation stays 0, because editing a single draft is not a wholesale replacement.
    state.setComposerDraft(QString(), {}, QStringLiteral("thread:t1"));
    EXPECT_FALSE(state.composerDraft(QStringLiteral("thread:t1")));
    EXPECT_EQ(state.composerDraftGeneration(), 0);

    QList<AppState::Field> fields;
    QObject::connect(&state, &AppState::changed, [&fields](AppState::Field field) { fields.append(field); });
    // The fixture's signal that drafts changed elsewhere. It must be passed on as exactly one
    // change of draftThreadIds, since that set includes ids the state does not hold itself.
    draftsChanged();
    EXPECT_EQ(fields, QList<AppState::Field>{AppState::Field::draftThreadIds});
}

TEST_F(AppStateTest, PendingLinkOutdatesEarlierNavigationsAndKeepsItsOrigin)
{
    AppState &state = makeState();
    const AppState::NotificationNavigation first = state.beginNotificationNavigation();
    EXPECT_TRUE(state.isCurrentNavigation(first));

    // Opening a link counts as a navigation, so a ticket handed out earlier is no longer current
    // and its late result can be told apart.
    state.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}}, AnalyticsEntryPoint::notification);
    EXPECT_FALSE(state.isCurrentNavigation(first));
    EXPECT_EQ(state.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::notification);

    // Set without an origin, the link gets unknown. Keeping the previous notification origin would
    // credit this link to the wrong source.
    state.setPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}});
    EXPECT_EQ(state.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::unknown);

    // Clearing the link is no navigation.
    const AppState::NotificationNavigation second = state.beginNotificationNavigation();
    state.setPendingDeepLink(std::nullopt);
    EXPECT_TRUE(state.isCurrentNavigation(second));
}

TEST_F(AppStateTest, OnlyANewlySelectedThreadBeginsAConversationButEverySelectionRepublishesPresence)
{
    AppState &state = makeState();
    int presencePosts = 0;
    // Registered before the first selection, so the final count covers all four selection changes
    // below.
    notifications.observe<PushPresenceThreadDidChange>(&notifications,
        [&presencePosts](const PushPresenceThreadDidChange &) { ++presencePosts; });

    state.selectThread(appStateThread(QStringLiteral("a")));
    // The same thread again: no second conversation begins, but presence is still published.
    state.selectThread(appStateThread(QStringLiteral("a")));
    EXPECT_EQ(openConversationBegins(signposts), 1);
    state.selectThread(appStateThread(QStringLiteral("b")));
    EXPECT_EQ(openConversationBegins(signposts), 2);
    state.setSelectedThread(std::nullopt);
    EXPECT_EQ(openConversationBegins(signposts), 2);
    // One post each for a, a again, b and the cleared selection, against only two conversations
    // begun.
    EXPECT_EQ(presencePosts, 4);
    EXPECT_EQ(state.presenceThreadId(), std::nullopt);
}

TEST_F(AppStateTest, PresenceFollowsTheThreadOnScreenBeforeTheSelectedOne)
{
    AppState &state = makeState();
    state.selectThread(appStateThread(QStringLiteral("b")));
    // Thread a is on screen while b is selected, and the visible one wins once presence is
    // published.
    state.setVisibleThreadId(QStringLiteral("a"));
    state.publishPresenceThread();
    EXPECT_EQ(state.presenceThreadId(), QStringLiteral("a"));

    int presencePosts = 0;
    notifications.observe<PushPresenceThreadDidChange>(&notifications,
        [&presencePosts](const PushPresenceThreadDidChange &) { ++presencePosts; });
    // The id names a thread that is not the visible one, so the call is ignored. A view closing
    // late cannot clear the thread that has since taken its place.
    state.clearVisibleThreadId(QStringLiteral("other"));
    EXPECT_EQ(presencePosts, 0);
    EXPECT_EQ(state.visibleThreadId(), QStringLiteral("a"));

    // With the matching id the visible thread is cleared, and presence falls back to the selected
    // thread b, with one post.
    state.clearVisibleThreadId(QStringLiteral("a"));
    EXPECT_EQ(presencePosts, 1);
    EXPECT_EQ(state.presenceThreadId(), QStringLiteral("b"));

    // Leaving a thread that is not the selected one still takes it off screen.
    state.setVisibleThreadId(QStringLiteral("c"));
    state.deselectThread(QStringLiteral("c"));
    EXPECT_EQ(state.visibleThreadId(), std::nullopt);
    ASSERT_TRUE(state.selectedThread());
    EXPECT_EQ(state.selectedThread()->id, QStringLiteral("b"));
}

TEST_F(AppStateTest, SendBecomesAvailableOnceEachTimeTheKeyTurnsVerified)
{
    const KeyVerificationStatus verified = keyverification::Verified{};
    const KeyVerificationStatus checking = keyverification::Checking{};
    const KeyVerificationStatus notChecked = keyverification::NotChecked{};
    // The two lists run in step: takenAfterEach holds what taking the announcement should return
    // right after the status at the same position.
    struct Case
    {
        const char *name;
        QList<KeyVerificationStatus> statuses;
        QList<bool> takenAfterEach;
    };
    const QList<Case> cases{
        {"first verification", {notChecked, checking, verified}, {false, false, true}},
        {"verified again after a check", {verified, checking, verified}, {true, false, true}},
        {"verified twice in a row", {verified, verified}, {true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &state = makeState();
        QList<bool> taken;
        for (const KeyVerificationStatus &status : c.statuses) {
            state.keyCheck().setKeyVerificationStatus(status);
            // Taking is also what resets the announcement, so it has to happen after each status
            // and not once at the end.
            taken.append(state.keyCheck().takeSendAvailableAnnouncement());
        }
        EXPECT_EQ(taken, c.takenAfterEach);
    }
}

// Observers start work at each change of these two (an invitation's
// acceptance among them), so a write of the value they hold tells nothing.
TEST_F(AppStateTest, TheOnboardingFlagAndTheKeyStatusAreToldOnlyWhenTheyChange)
{
    AppState &state = makeState();
    QList<AppState::Field> told;
    // Keeps only the two fields under test, so other changes told along the way cannot upset the
    // comparison.
    QObject::connect(&state, &AppState::changed, [&told](AppState::Field field) {
        if (field == AppState::Field::hasCompletedOnboarding || field == AppState::Field::keyVerificationStatus)
            told.append(field);
    });
    const KeyVerificationStatus error = keyverification::Error{.message = QStringLiteral("a")};

    // Both writes repeat the values a new state starts with, so even the first write of each must
    // stay silent.
    state.setHasCompletedOnboarding(false);
    state.keyCheck().setKeyVerificationStatus(keyverification::NotChecked{});
    EXPECT_TRUE(told.isEmpty());

    state.setHasCompletedOnboarding(true);
    state.setHasCompletedOnboarding(true);
    state.keyCheck().setKeyVerificationStatus(error);
    state.keyCheck().setKeyVerificationStatus(error);
    // Still an error but with another message, which counts as a change. Of the five writes from
    // the first true onwards, three are told: the flag once, and errors a and b.
    state.keyCheck().setKeyVerificationStatus(keyverification::Error{.message = QStringLiteral("b")});
    EXPECT_EQ(told,
        (QList<AppState::Field>{AppState::Field::hasCompletedOnboarding, AppState::Field::keyVerificationStatus,
            AppState::Field::keyVerificationStatus}));
}

TEST_F(AppStateTest, ObserversOfAFieldReadWhatItsObserverSettled)
{
    AppState &state = makeState();
    const KeyVerificationStatus mismatch =
        keyverification::Mismatch{.serverFingerprint = QStringLiteral("s"), .local = QStringLiteral("l")};
    // Set before connecting, so the observer first runs for Checking and has an earlier status to
    // find.
    state.keyCheck().setKeyVerificationStatus(mismatch);
    std::optional<bool> announced;
    std::optional<AnalyticsEntryPoint> origin;
    std::optional<KeyVerificationStatus> beforeCheck;
    // Reads the derived values inside the signal, not after the setter returns. If the state told
    // the change before updating them, these variables would hold the old values.
    QObject::connect(&state, &AppState::changed, [&](AppState::Field field) {
        if (field == AppState::Field::keyVerificationStatus) {
            announced = state.keyCheck().takeSendAvailableAnnouncement();
            beforeCheck = state.keyCheck().statusBeforeKeyCheck();
        }
        if (field == AppState::Field::pendingDeepLink)
            origin = state.pendingDeepLinkEntryPoint();
    });

    state.keyCheck().setKeyVerificationStatus(keyverification::Checking{});
    // During a check the status from before it stays available. Once the check ends in Verified,
    // that becomes the remembered status, as the second comparison shows.
    EXPECT_EQ(beforeCheck, mismatch);
    state.keyCheck().setKeyVerificationStatus(keyverification::Verified{});
    EXPECT_EQ(announced, true);
    EXPECT_EQ(beforeCheck, KeyVerificationStatus(keyverification::Verified{}));

    state.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}}, AnalyticsEntryPoint::notification);
    // The origin was already in place when the link's change was told; the same holds for the
    // reset to unknown below.
    EXPECT_EQ(origin, AnalyticsEntryPoint::notification);
    state.setPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}});
    EXPECT_EQ(origin, AnalyticsEntryPoint::unknown);
}

} // namespace

// Requesting settings changes two fields and tells two changes. Both values must be stored before
// the first is told, or an observer of the pane would read the origin of an earlier request.
TEST_F(AppStateTest, ASettingsRequestIsWholeWhenEitherChangeIsTold)
{
    AppState &state = makeState();
    // An older origin, different from the requested one, so a stale read shows up as sidebar in
    // the first entry of seen.
    state.flows().setSettingsOpenedFrom(AnalyticsEntryPoint::sidebar);
    QList<std::pair<std::optional<WorkspaceTabType>, std::optional<AnalyticsEntryPoint>>> seen;
    QList<AppState::Field> fields;
    QObject::connect(&state, &AppState::changed, [&](AppState::Field field) {
        fields.append(field);
        seen.append({state.flows().requestedSettingsPane(), state.flows().settingsOpenedFrom()});
    });

    state.flows().requestSettings(WorkspaceTabType::providerKeys(), AnalyticsEntryPoint::deepLink);

    // Pane first, then origin, each told once. This also means seen has two entries, so the loop
    // below cannot pass by being empty.
    EXPECT_EQ(fields,
        (QList<AppState::Field>{AppState::Field::requestedSettingsPane, AppState::Field::settingsOpenedFrom}));
    for (const auto &[pane, origin] : seen) {
        EXPECT_EQ(pane, WorkspaceTabType::providerKeys());
        EXPECT_EQ(origin, AnalyticsEntryPoint::deepLink);
    }
}
