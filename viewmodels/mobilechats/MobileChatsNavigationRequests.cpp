/*
 * Carries a navigation request through to the screen it names. The handler drops a request whose
 * guard is out of date, begins a new navigation generation and moves the selection before its
 * first await, then loads wyrles, threads and provider accounts in turn. After each load it stops
 * if a later navigation or sign-in has taken over. A thread that can't open at once waits in the
 * navigation state until the lists are in.
 */
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "base/async/GuardedAwait.h"
#include "services/appstate/TaskOpenRequests.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

bool MobileChatsViewModel::isStillCurrentRequest(quint64 generation, quint64 signIn) const
{
    return m_navigation->wyrleNavigationGeneration() == generation && m_deps.currentSignIn() == signIn;
}

QCoro::Task<void> MobileChatsViewModel::handleNavigationRequest(NavigationRequest request, CancellationToken token)
{
    using Request = AppState::WyrleNavigationRequest;
    const QPointer<MobileChatsViewModel> self(this);
    // The guard is compared before beginWyrleNavigation below, so an outdated request leaves the
    // current navigation untouched.
    if (request.guard
        && (request.guard->generation != m_navigation->wyrleNavigationGeneration()
            || request.guard->signIn != m_deps.currentSignIn()))
        co_return;

    const bool toWorkspace = std::holds_alternative<Request::Workspace>(request.destination);
    const auto isListed = [this](const Thread &thread) {
        return std::any_of(m_threads.cbegin(), m_threads.cend(), [&](const Thread &held) {
            return held.id == thread.id;
        }) || (m_navigation->selectedThread() && m_navigation->selectedThread()->id == thread.id);
    };
    // Decided before setSelectedWyrleId, because the test needs the wyrle that was selected until
    // now. A listed thread of the current wyrle opens at once; the same thread under another wyrle
    // waits for the loads, unless it is archived or forceOpen is set.
    const bool opensNow = toWorkspace && request.thread
        && (request.forceOpen || request.thread->isArchived
            || (m_selectedWyrleId == request.wyrle.id && isListed(*request.thread)));

    const quint64 generation = m_navigation->beginWyrleNavigation();
    const quint64 signIn = m_deps.currentSignIn();
    const bool sameWyrle = m_selectedWyrleId == request.wyrle.id;
    setSelectedWyrleId(request.wyrle.id);
    m_navigation->setShowMemory(false);
    m_navigation->dismissSheet();

    if (opensNow) {
        const Thread &thread = *request.thread;
        insertWyrleIfMissing(request.wyrle);
        // With nothing left waiting, the workspace branch after the loads returns early and
        // doesn't run the completion a second time.
        m_navigation->setThreadToOpenOnScopeChange(std::nullopt);
        if (!m_navigation->selectedThread() || m_navigation->selectedThread()->id != thread.id) {
            m_navigation->setSelectedThread(thread);
            m_navigation->selectInAppState(thread);
        }
        if (request.completion)
            request.completion();
    } else {
        m_navigation->setSelectedThread(std::nullopt);
        m_navigation->setThreadToOpenOnScopeChange(request.thread);
    }
    // The draft is kept when the request stays in the same wyrle or brings a thread.
    if (!request.thread && !sameWyrle) {
        m_navigation->setDraftWyrle(std::nullopt);
        m_navigation->setDraftParticipantUserIds({});
    }

    co_await guarded(self, loadWyrles(true, token));
    if (!isStillCurrentRequest(generation, signIn))
        co_return;
    insertWyrleIfMissing(request.wyrle);
    // A requested thread forces a fresh fetch; without one, a cached list will do.
    co_await guarded(self, loadThreads(request.thread.has_value(), false, token));
    if (!isStillCurrentRequest(generation, signIn))
        co_return;
    co_await guarded(self, loadProviderAccounts(token));
    if (!isStillCurrentRequest(generation, signIn))
        co_return;

    if (toWorkspace) {
        const std::optional<Thread> waiting = m_navigation->threadToOpenOnScopeChange();
        if (!waiting)
            co_return;
        const auto listed = std::find_if(m_threads.cbegin(), m_threads.cend(),
            [&](const Thread &held) { return held.id == waiting->id; });
        // Prefers the freshly listed copy. An archived or forced thread falls back to the
        // request's own copy; any other unlisted thread is not opened and its completion does not
        // run.
        std::optional<Thread> candidate;
        if (listed != m_threads.cend())
            candidate = *listed;
        else if (waiting->isArchived || request.forceOpen)
            candidate = waiting;
        if (candidate) {
            // The listed copy replaces the waiting one, so the action to start with is carried
            // over by hand.
            candidate->initialAction = waiting->initialAction;
            m_navigation->setSelectedThread(candidate);
            m_navigation->selectInAppState(*candidate);
            if (request.completion)
                request.completion();
        }
        m_navigation->setThreadToOpenOnScopeChange(std::nullopt);
    } else if (std::holds_alternative<Request::Settings>(request.destination)) {
        m_navigation->setThreadToOpenOnScopeChange(std::nullopt);
        m_navigation->setWyrleSettingsWyrle(request.wyrle);
    } else if (const auto *tasks = std::get_if<Request::Tasks>(&request.destination)) {
        m_navigation->setThreadToOpenOnScopeChange(std::nullopt);
        m_deps.taskOpenRequests.setRequest(request.wyrle.id, tasks->taskId);
        m_navigation->setPlace(MobileWyrlePlace::tasks);
    }
}

} // namespace quorell
