#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "base/async/GuardedAwait.h"
#include "services/appstate/TaskOpenRequests.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

bool MobileChatsViewModel::isStillCurrentRequest(quint64 generation, quint64 signIn) const
{
    return m_wyrleNavigationGeneration == generation && m_deps.currentSignIn() == signIn;
}

QCoro::Task<void> MobileChatsViewModel::handleNavigationRequest(NavigationRequest request, CancellationToken token)
{
    using Request = AppState::WyrleNavigationRequest;
    const QPointer<MobileChatsViewModel> self(this);
    if (request.guard
        && (request.guard->generation != m_wyrleNavigationGeneration
            || request.guard->signIn != m_deps.currentSignIn()))
        co_return;

    const bool toWorkspace = std::holds_alternative<Request::Workspace>(request.destination);
    const auto isListed = [this](const Thread &thread) {
        return std::any_of(m_threads.cbegin(), m_threads.cend(), [&](const Thread &held) { return held.id == thread.id; })
            || (m_selectedThread && m_selectedThread->id == thread.id);
    };
    const bool opensNow = toWorkspace && request.thread
        && (request.forceOpen || request.thread->isArchived
            || (m_selectedWyrleId == request.wyrle.id && isListed(*request.thread)));

    const quint64 generation = beginWyrleNavigation();
    const quint64 signIn = m_deps.currentSignIn();
    const bool sameWyrle = m_selectedWyrleId == request.wyrle.id;
    setSelectedWyrleId(request.wyrle.id);
    setShowMemory(false);
    dismissSheet();

    if (opensNow) {
        const Thread &thread = *request.thread;
        insertWyrleIfMissing(request.wyrle);
        m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
        if (!m_selectedThread || m_selectedThread->id != thread.id) {
            setSelectedThread(thread);
            selectInAppState(thread);
        }
        if (request.completion)
            request.completion();
    } else {
        setSelectedThread(std::nullopt);
        m_notifier.assign(m_threadToOpenOnScopeChange, request.thread, Field::threadToOpenOnScopeChange);
    }
    if (!request.thread && !sameWyrle) {
        setDraftWyrle(std::nullopt);
        m_notifier.assign(m_draftParticipantUserIds, QSet<QString>(), Field::draftParticipantUserIds);
    }

    co_await guarded(self, loadWyrles(true, token));
    if (!isStillCurrentRequest(generation, signIn))
        co_return;
    insertWyrleIfMissing(request.wyrle);
    co_await guarded(self, loadThreads(request.thread.has_value(), false, token));
    if (!isStillCurrentRequest(generation, signIn))
        co_return;
    co_await guarded(self, loadProviderAccounts(token));
    if (!isStillCurrentRequest(generation, signIn))
        co_return;

    if (toWorkspace) {
        const std::optional<Thread> waiting = m_threadToOpenOnScopeChange;
        if (!waiting)
            co_return;
        const auto listed = std::find_if(m_threads.cbegin(), m_threads.cend(),
            [&](const Thread &held) { return held.id == waiting->id; });
        std::optional<Thread> candidate;
        if (listed != m_threads.cend())
            candidate = *listed;
        else if (waiting->isArchived || request.forceOpen)
            candidate = waiting;
        if (candidate) {
            candidate->initialAction = waiting->initialAction;
            setSelectedThread(candidate);
            selectInAppState(*candidate);
            if (request.completion)
                request.completion();
        }
        m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
    } else if (std::holds_alternative<Request::Settings>(request.destination)) {
        m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
        setWyrleSettingsWyrle(request.wyrle);
    } else if (const auto *tasks = std::get_if<Request::Tasks>(&request.destination)) {
        m_notifier.assign(m_threadToOpenOnScopeChange, std::nullopt, Field::threadToOpenOnScopeChange);
        m_deps.taskOpenRequests.setRequest(request.wyrle.id, tasks->taskId);
        setPlace(MobileWyrlePlace::tasks);
    }
}

} // namespace quorell
