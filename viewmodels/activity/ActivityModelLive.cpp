// The model's dependencies bound to the app's services.
#include "viewmodels/activity/ActivityModel.h"

#include "services/activity/ActivityService.h"
#include "services/changefeed/ChangeFeedClient.h"
#include "services/chat/ChatService.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/activity/ActivityLocalAgent.h"

#include <algorithm>
#include <utility>

namespace quorell {
namespace {

// Binds the Activity model's dependencies to the app's services, partly as references and partly
// as lambdas that ask a service at the moment of the call. The services are captured by reference
// and must outlive the returned value, while the account id is copied, so the bindings keep the
// account they were made for. Known threads are gathered afresh from the workspace on each call.
QList<Thread> activityKnownThreads(const WorkspaceStore &workspace)
{
    // Recent threads go first and nothing is deduplicated. A thread that is also listed under a
    // wyrle appears twice, and a search by id that stops at its first match gets the recent copy.
    QList<Thread> threads = workspace.recentThreads();
    const QMap<QString, QList<Thread>> &byWyrle = workspace.contents().threadsByWyrleId();
    // A wyrle without an entry in the map yields an empty list and adds nothing.
    for (const Wyrle &wyrle : workspace.wyrles())
        threads.append(byWyrle.value(wyrle.id));
    return threads;
}

} // namespace

ActivityModel::Dependencies ActivityModel::liveDependencies(const LiveServices &services)
{
    // The lambdas capture these local references, which name the services themselves, so they do
    // not depend on the services argument still existing when they run.
    ChatStreamingManager &streaming = services.streaming;
    ActivityService &activity = services.activity;
    WorkspaceStore &workspace = services.workspace;
    ChatService &chat = services.chat;
    ProviderReadinessStore &readiness = services.readiness;
    const ChangeFeedClient &changeFeed = services.changeFeed;
    LocalAgentService &localAgent = services.localAgent;
    // Needed twice: as a dependency of its own and inside the loadMessage lambda, whose callers
    // pass only a message id.
    const QString accountId = services.accountId;

    return Dependencies{
        .streaming = streaming,
        .streamingOperations = liveStreamingOperations(streaming,
            [&streaming](QString turnId, QString userId) {
                // The rehydrator is asked for at each call instead of being held.
                return streaming.rehydrator().loadTurnState(std::move(turnId), std::move(userId));
            }),
        .waiting = services.waiting,
        .memoryProposals = services.memoryProposals,
        .slackDrafts = services.slackDrafts,
        .sharedProposals = services.sharedProposals,
        .keyQuestions = services.keyQuestions,
        .answers = services.answers,
        .announcer = services.announcer,
        .clock = services.clock,
        .fetchActivity = [&activity] { return activity.fetchActivity(false); },
        .accountId = accountId,
        .backendUser = services.backendUser,
        .accountContext = [&workspace] { return workspace.accountMutationContext(); },
        .knownThreads = [&workspace] { return activityKnownThreads(workspace); },
        .fetchThread = services.fetchThread,
        .loadThreadEvents =
            [&chat](QString threadId, qint64 afterSequence) {
                return chat.loadThreadEvents(std::move(threadId), afterSequence);
            },
        .loadMessage = [&chat,
                           accountId](QString messageId) { return chat.loadMessage(std::move(messageId), accountId); },
        .loadMessages =
            [&chat](QString threadId, int limit, std::optional<QString> before) {
                return chat.loadMessages(std::move(threadId), limit, std::move(before));
            },
        .switchedOffLocalAgentId = [&localAgent] { return activityLocalAgentHint(localAgent); },
        .observeLocalAgent =
            [&localAgent](QObject *receiver, std::function<void()> handler) {
                return observeActivityLocalAgent(localAgent, receiver, std::move(handler));
            },
        .isOmbryMoveSettled = [&readiness](const QDateTime &movedAt) { return readiness.isOmbryMoveSettled(movedAt); },
        .isThreadOpen =
            [&changeFeed](const QString &threadId) {
                // Read anew on each call, so the answer follows the screens open at that moment.
                // One match is enough, and with no open screen the result is false.
                const auto &open = changeFeed.openThreads();
                return std::any_of(open.cbegin(), open.cend(),
                    [&threadId](const ChangeFeedClient::OpenThread &screen) { return screen.threadId == threadId; });
            },
    };
}

} // namespace quorell
