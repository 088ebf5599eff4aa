/*
 * Binds the model's streaming operations to a streaming manager and routes outside changes into
 * the model. Waiting work leads to a reload while the page is visible, and a change in a mirrored
 * store only announces the sources field. Streaming and local agent changes rebuild the turn cards
 * on a later event loop pass, and the streaming ones then also check whether a settled turn calls
 * for a reload.
 */
#include "viewmodels/activity/ActivityModel.h"

#include "base/async/TaskHandle.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/StreamingSession.h"
#include "services/workspace/WaitingWork.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/ThreadTurnSender.h"

#include <QtCore/QPointer>

namespace quorell {
namespace {

QCoro::Task<std::optional<QList<TurnsAPI::ActiveTurnSummary>>> activityActiveTurns(ChatStreamingManager &streaming)
{
    const std::optional<TurnsAPI::ActiveTurnListResponse> listed =
        co_await streaming.rehydrator().fetchActiveTurns(std::nullopt);
    // Keeps a failed listing apart from an empty one: none means the turns are unknown, an empty
    // list that none is running.
    if (!listed)
        co_return std::nullopt;
    co_return listed->turns;
}

} // namespace

// The returned operations capture the manager by reference, so it must outlive them and every
// model that holds them; the loader is held by copy.
ActivityModel::StreamingOperations ActivityModel::liveStreamingOperations(ChatStreamingManager &streaming,
    ChatStreamingManager::UserTurnStateLoader loadTurnState)
{
    StreamingOperations operations;
    operations.fetchActiveTurns = [&streaming] { return activityActiveTurns(streaming); };
    operations.rehydrateActiveTurns = [&streaming](QList<TurnsAPI::ActiveTurnSummary> turns) {
        return streaming.rehydrator().rehydrateActiveTurns(std::move(turns), true, std::nullopt, true);
    };
    operations.rehydrateTurnFromState = [&streaming, loadTurnState](QString threadId, QString turnId, QString userId,
                                            std::optional<AgentContext> agent) -> QCoro::Task<void> {
        // The loader is copied into this frame: the lambda may go first.
        const ChatStreamingManager::UserTurnStateLoader loader = loadTurnState;
        co_await streaming.rehydrator().rehydrateTurnFromState(std::move(threadId), std::move(turnId),
            std::move(userId), std::move(agent), true, loader);
    };
    operations.roleContext = [&streaming](const TurnsAPI::ActiveTurnSummary &summary,
                                 const std::optional<QString> &fallbackWyrleId) {
        return streaming.rehydrator().roleContextForActiveTurn(summary, fallbackWyrleId);
    };
    operations.sendMessage = [&streaming](const QString &threadId, const QString &content, const QString &roleId,
                                 const QStringList &fileAttachmentIds, const std::optional<QString> &parentMessageId,
                                 const QString &analyticsAttemptId) {
        return streaming.sender().sendMessage({
            .threadId = threadId,
            .content = content,
            .roleId = roleId,
            .fileAttachmentIds = fileAttachmentIds,
            .parentMessageId = parentMessageId,
            .analyticsAttemptID = analyticsAttemptId,
        });
    };
    return operations;
}

ActivityModel::ActivityModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    subscribe();
}

ActivityModel::~ActivityModel()
{
    if (m_reloadAfterSettling)
        m_reloadAfterSettling->cancel();
}

void ActivityModel::subscribe()
{
    const auto reloadWhileVisible = [this] {
        // The task starts after the signal has returned, so the model may be gone or the page
        // hidden by then. Both are checked when it runs, not when the signal arrives.
        startTaskLater([self = QPointer<ActivityModel>(this)](CancellationToken) -> QCoro::Task<void> {
            if (!self || !self->isVisible)
                co_return;
            co_await self->reload();
        });
    };
    connect(&m_deps.waiting, &WaitingWork::changed, this, reloadWhileVisible);

    const auto redraw = [this] { m_notifier.notify(Field::sources); };
    connect(&m_deps.memoryProposals, &MemoryProposalStore::changed, this, redraw);
    connect(&m_deps.slackDrafts, &SlackDraftStore::changed, this, redraw);
    connect(&m_deps.sharedProposals, &SharedProposalStore::changed, this, redraw);
    connect(&m_deps.keyQuestions, &KeyQuestionStore::changed, this, redraw);
    // This signal is connected again below for every field. A change of
    // refusedApprovalsAwaitingTurn therefore announces sources at once and also queues a rebuild,
    // while any other field only queues the rebuild.
    connect(&m_deps.streaming, &ChatStreamingManager::changed, this, [redraw](ChatStreamingManager::Field field) {
        if (field == ChatStreamingManager::Field::refusedApprovalsAwaitingTurn)
            redraw();
    });

    m_deps.observeLocalAgent(this, [this] { later([](ActivityModel &model) { model.rebuildShownTurns(); }); });
    const auto rebuildTurns = [this] {
        later([](ActivityModel &model) {
            // The rebuild comes first because the settled check looks at the shown turns; in the
            // other order it would judge the cards from before the change.
            model.rebuildShownTurns();
            model.reloadIfTurnsSettled();
        });
    };
    connect(&m_deps.streaming, &ChatStreamingManager::changed, this, rebuildTurns);
    connect(&m_deps.streaming, &ChatStreamingManager::sessionChanged, this, rebuildTurns);
}

void ActivityModel::later(std::function<void(ActivityModel &)> body)
{
    // With the model as context, Qt drops a queued call once the model is destroyed, so capturing
    // this is enough. Calls are not merged: three signals before the next pass run the body three
    // times.
    QMetaObject::invokeMethod(
        this, [this, body = std::move(body)] { body(*this); }, Qt::QueuedConnection);
}

void ActivityModel::insertOpenedThreadId(const QString &threadId)
{
    // Opening the same thread twice announces the field once, as changed stands for a real change.
    if (m_openedThreadIds.contains(threadId))
        return;
    m_openedThreadIds.insert(threadId);
    m_notifier.notify(Field::openedThreadIds);
}

} // namespace quorell
