// The Activity page's services.
#include "app/root/RootScreens.h"

#include "app/root/RootObjects.h"
#include "services/account/BackendUser.h"
#include "services/account/SignedInObject.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "viewmodels/activity/ActivityModel.h"

#include <functional>
#include <optional>

namespace quorell {

// Gathers what the Activity page needs from the signed-in account's objects, the platform and the
// app state into one struct of references and callbacks. The account members are dereferenced on
// the way, so an account has to be signed in when this runs. Callbacks that capture a dereferenced
// object stay bound to that account's object, while those that capture this go through the session
// again at each call. The page's model is not built here: makeModel puts it together on request,
// from a set of services of its own.
ActivityPaneServices RootScreens::activityPaneServices()
{
    ActivityPageServices page{
        .makeModel =
            [this](QObject *parent) {
                // These members are dereferenced when the factory runs, not when the struct around
                // it is built, so the account must still be signed in when the page asks for its
                // model. The account id is likewise read at that moment.
                ActivityModel::LiveServices live{.streaming = *session.accountStreaming,
                    .waiting = *session.accountWaitingWork,
                    .memoryProposals = *session.accountMemoryProposals,
                    .slackDrafts = *session.accountSlackDrafts,
                    .sharedProposals = *session.accountSharedProposals,
                    .keyQuestions = *session.accountKeyQuestions,
                    .answers = *session.accountAlongsideAnswers,
                    .announcer = platform.announcer,
                    .clock = platform.clock,
                    .activity = *session.accountActivity,
                    .workspace = *session.accountWorkspace,
                    .chat = *session.accountChat,
                    .backendUser = *session.accountBackendUser,
                    .readiness = *session.accountReadiness,
                    .changeFeed = session.changeFeed,
                    .localAgent = session.localAgent,
                    .accountId = contentAccountId(),
                    .fetchThread = [this](QString threadId, QString userId) {
                        // The model has to name a user here, while the page's own fetchThread
                        // further down also accepts none. Both end in the same session call.
                        return session.fetchAccountThread(std::move(threadId), std::move(userId));
                    }};
                // The parent passed in takes ownership, so the model goes when its parent does.
                // With a null parent the caller has to delete it.
                return new ActivityModel(ActivityModel::liveDependencies(live), parent);
            },
        .wyrles = [&workspace = *session.accountWorkspace] { return workspace.wyrles(); },
        .recentThreads = [&workspace = *session.accountWorkspace] { return workspace.recentThreads(); },
        .wyrleThreads = [&workspace = *session.accountWorkspace](
                            const QString &wyrleId) { return workspace.contents().threadsByWyrleId().value(wyrleId); },
        .observeWorkspace =
            [&workspace = *session.accountWorkspace](QObject *receiver, std::function<void()> redraw) {
                // The receiver is the connection's context, so redraw is no longer called once the
                // receiver or the store is destroyed. The slot holds its own copy of redraw, which
                // keeps it valid after this call returns.
                QObject::connect(&workspace, &WorkspaceStore::changed, receiver, [redraw](WorkspaceStore::Field field) {
                    using enum WorkspaceStore::Field;
                    // Other fields are ignored to spare the page needless redraws: a change of
                    // recentThreads redraws, one of isRefreshing alone does not.
                    if (FieldSet{wyrles, recentThreads, lastFetchedAt}.contains(field))
                        redraw();
                });
            },
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .clock = platform.clock,
        .accountId = contentAccountId(),
        .backendUser = *session.accountBackendUser,
        .markShownActivitySeen = [&badges = *session.accountActivityBadges](
                                     const ActivityResponse &shown) { badges.markShownActivitySeen(shown); },
        .fetchThread =
            [this](QString threadId, std::optional<QString> userId) {
                return session.fetchAccountThread(std::move(threadId), std::move(userId));
            },
        .markThreadRead =
            [this](QString threadId, QString userId) {
                // The account member is handed over without being dereferenced, so which service
                // takes the call is settled when the thread is marked, not when the page is built.
                // The token is made on the spot, which leaves the page no means of cancelling.
                return callSignedIn(session.accountActivity, &ActivityService::markThreadRead, std::move(threadId),
                    std::move(userId), CancellationToken{});
            },
        .proposalTitle = [&proposals = *session.accountSharedProposals](
                             const QString &threadId) { return proposals.proposalTitle(threadId); },
        .handleDeepLink = [this](const QString &url,
                              AnalyticsEntryPoint entryPoint) { chats.appState.handleDeepLink(url, entryPoint); },
        .deviceAhead = [this] { return session.serverClock.deviceAhead(); },
        .keyQuestions = *session.accountKeyQuestions,
        .memoryProposals = *session.accountMemoryProposals,
        .slackDrafts = *session.accountSlackDrafts,
        .acceptInvite =
            [this](QString token) {
                return callSignedIn(session.accountCollaboration, &WyrleCollaborationService::acceptInvite,
                    std::move(token), CancellationToken());
            },
        .openJoinedWyrle =
            [this, &flow = *session.accountInviteAcceptFlow](WyrleInvite invite,
                std::function<void(const QString &)> onOpened) {
                // The flow is the one of the account the page was built for. Both the invite and
                // the callback are moved in, so neither may be used here afterwards.
                return flow.openAcceptedWyrle(std::move(invite), chats.appState, std::move(onOpened));
            },
        .providerReadiness = *session.accountReadiness,
    };
    // The badge store goes out by two routes: the page reaches it only through
    // markShownActivitySeen, while the pane around the page gets the store itself.
    return {.page = std::move(page), .badges = *session.accountActivityBadges};
}

} // namespace quorell
