// The thread screen's timeline parts, made over its view model and fed from
// the screen's inputs, state and derived values.

#include "services/appstate/FlowValues.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/message/WorkTraceModel.h"
#include "viewmodels/thread/EnhancedChatJumpToTurn.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"
#include "viewmodels/thread/EnhancedChatScrolling.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include <utility>

namespace quorell {

namespace {

// Restores one turn of the thread from its state and goes on watching it
// while it runs. The manager absorbs its own failures; an agent id brings
// the agents known for it.
QCoro::Task<void> modelTimelineRestoreTurn(ChatStreamingManager &manager, QString threadId, QString turnId,
    QString expectedUserId, std::optional<QString> agentId, QList<Role> agents)
{
    std::optional<ChatStreamingManager::AgentContext> agent;
    if (agentId)
        agent = ChatStreamingManager::AgentContext{.roleId = *agentId, .roles = std::move(agents)};
    QCoro::Task<bool> restoring = manager.rehydrator().rehydrateTurnFromState(std::move(threadId), std::move(turnId),
        std::move(expectedUserId), std::move(agent), true);
    co_await std::move(restoring);
}

} // namespace

EnhancedChatTimeline *EnhancedChatModel::timeline() const
{
    return m_timeline.data();
}
EnhancedChatScrolling *EnhancedChatModel::scrolling() const
{
    return m_scrolling.data();
}
EnhancedChatJumpToTurn *EnhancedChatModel::jumpToTurn() const
{
    return m_jumpToTurn.data();
}

void EnhancedChatModel::makeTimelineParts(ChatViewModel &viewModel)
{
    // The parts hold the view model: they are its children, so that they go
    // with it when the account ends before the screen does.
    m_timeline = new EnhancedChatTimeline(viewModel,
        {
            // The host's action is the screen's environment: taken as it is now.
            .openWorkTrace = m_inputs.openWorkTrace ? std::function<void(WorkTraceTarget)>(m_inputs.openWorkTrace)
                                                    : std::function<void(WorkTraceTarget)>(),
            .presentWorkTraceSheet =
                [this](WorkTraceTarget target) { m_screenState->setSheetTraceTarget(std::move(target)); },
            .revealAsset =
                [this](QString assetId) {
                    if (m_inputs.setAssetToReveal)
                        m_inputs.setAssetToReveal(assetId);
                },
            .openTab =
                [this](WorkspaceTab tab) {
                    if (m_inputs.onOpenTab)
                        m_inputs.onOpenTab(tab);
                },
            .isTurnInFlight = [this] { return isTurnInFlight(); },
            .turnCompletedWithoutReply = [this] { return turnCompletedWithoutReply(); },
            .isTimelineVisible = [this] { return isTimelineVisible(); },
            .dismissCurrentError = [this] { dismissCurrentError(); },
            .loadConnectedApps = m_deps.loadConnectedApps,
            .createTasksFromSource = m_deps.createTasksFromSource,
            .openedAt = m_openedAt,
            .openInlineDeepLink =
                [&appState = m_deps.appState](const QString &url) {
                    appState.handleDeepLink(url, AnalyticsEntryPoint::inlineContent);
                },
        },
        &viewModel);
    m_scrolling = new EnhancedChatScrolling(viewModel, &viewModel);

    AppState &appState = m_deps.appState;
    const ChatViewModel::Services &services = ChatContext::get(viewModel).services();
    ChatStreamingManager &manager = services.streamingManager;
    const QString threadId = m_inputs.thread.id;
    m_jumpToTurn = new EnhancedChatJumpToTurn(viewModel,
        {
            .accountId = m_deps.accountId,
            .restoreTurn =
                [&manager, threadId](QString turnId, QString expectedUserId, std::optional<QString> agentId,
                    QList<Role> agents) {
                    return modelTimelineRestoreTurn(manager, threadId, std::move(turnId), std::move(expectedUserId),
                        std::move(agentId), std::move(agents));
                },
            .loadRoles = m_deps.loadRoles,
            .localStreamStatuses = [this] { return localStreamStatuses(); },
            .pendingHandoffNavigation = [&appState] { return appState.flows().pendingHandoffNavigation(); },
            .consumePendingHandoffNavigation =
                [&appState](QString thread, QString turnId) {
                    return appState.consumePendingHandoffNavigation(thread, turnId);
                },
        },
        services.clock, &viewModel);

    // A new pending hand-off navigation restarts the jump's keyed task; the
    // timeline starts it when it shows.
    connect(&appState, &AppState::changed, this, [this](AppState::Field field) {
        if (field == AppState::Field::pendingHandoffNavigation && m_jumpToTurn)
            m_jumpToTurn->followHandoffNavigation();
    });
}

std::unique_ptr<WorkTraceModel> EnhancedChatModel::workTrace(const WorkTraceTarget &target) const
{
    if (!m_viewModel)
        return nullptr;
    return std::make_unique<WorkTraceModel>(target, ChatContext::get(*m_viewModel).services().streamingManager);
}

} // namespace quorell
