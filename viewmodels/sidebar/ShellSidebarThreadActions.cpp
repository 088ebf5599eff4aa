/*
 * Carries out copying, archiving, renaming and deleting of a sidebar thread. Apart from the copy,
 * an action has two halves: a start that claims the thread id in one of the model's request sets,
 * marks the attempt committed and hands a coroutine to the model's tasks, and a send that awaits
 * the service, finishes the attempt and settles the outcome on the model. The sets are separate,
 * so a rename and an archive change of one thread can be in flight together, but two renames
 * cannot. Rename and archive check the bootstrap generation before touching the lists; a delete
 * does not.
 */
#include "viewmodels/sidebar/ShellSidebarThreadActions.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/AppState.h"
#include "services/threadchanges/ThreadChanges.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ThreadChangeAnswer.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <exception>

namespace quorell {

namespace {

// Inserts the id; false when a request of this kind for the thread is in flight.
bool shellSidebarClaim(QSet<QString> &set, const QString &threadId)
{
    // Callers pass a copy of the model's set, so a refused claim leaves the model untouched and an
    // accepted one takes effect only when they hand the copy to setRequestIds.
    if (set.contains(threadId))
        return false;
    set.insert(threadId);
    return true;
}

// Ends a request's attempt by its outcome; the analytics service may outlive the sidebar.
void shellSidebarFinish(const QPointer<AnalyticsService> &analytics, const FeatureAttempt &attempt,
    const std::exception_ptr &failure)
{
    if (!analytics)
        return;
    // A category goes with a failure only; a success passes none.
    analytics->finishFeatureAttempt(attempt.id, attempt.action,
        failure ? FeatureAttemptOutcome::failure : FeatureAttemptOutcome::success,
        failure ? std::optional(analyticsFailureCategory(failure)) : std::nullopt);
}

} // namespace

// Used before the commit: for a blank title, a delete with no wyrle to name, or an id already
// claimed. The refused request has claimed nothing itself, so callers return without calling
// release, which would free the id of the request still running.
void ShellSidebarThreadActions::refuse(const FeatureAttempt &attempt)
{
    m.m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        AnalyticsFailureCategory::notReady);
}

// Undoes a claim. The member pointer picks the request set, so one method serves the three
// completions. The id is taken out of a copy that then goes through setRequestIds, the same path a
// claim takes.
void ShellSidebarThreadActions::release(QSet<QString> ShellSidebarModel::*set, const QString &threadId)
{
    QSet<QString> ids = m.*set;
    ids.remove(threadId);
    m.setRequestIds(m.*set, std::move(ids));
}

// Takes the bootstrap generation at the start, so that isStillCurrent can compare it after the
// await. The thread is kept as it was before the change, which gives a failed rename its old
// title.
ShellSidebarThreadActions::Start ShellSidebarThreadActions::capture(const Thread &thread,
    const FeatureAttempt &attempt) const
{
    return Start{thread, attempt, m.m_deps.store.bootstrapGeneration()};
}

bool ShellSidebarThreadActions::isStillCurrent(const Start &start, const std::exception_ptr &failure) const
{
    return threadChangeAnswerApplies(m.m_deps.store, start.bootstrapGeneration, start.thread.id, failure);
}

// --- Starts ------------------------------------------------------------------------

void ShellSidebarThreadActions::copyThreadAsMarkdown(const Thread &thread)
{
    // The state may have moved since the menu was drawn.
    if (!m.canCopyThreadMarkdown(thread))
        return;
    // Begun only after the check, so a refused copy leaves no attempt behind. The other actions
    // get their attempt from the caller.
    m.m_deps.analytics.startFeatureAttempt(FeatureAction::threadCopyMarkdown, AnalyticsEntryPoint::sidebar,
        std::nullopt);
    m.m_deps.markdownExporter.copyMarkdown(thread, *m.currentWyrle());
}

void ShellSidebarThreadActions::setArchived(bool archive, const Thread &thread, const FeatureAttempt &attempt)
{
    QSet<QString> ids = m.m_archiveRequestIds;
    if (!shellSidebarClaim(ids, thread.id)) {
        refuse(attempt);
        return;
    }
    m.setRequestIds(m.m_archiveRequestIds, std::move(ids));
    m.m_deps.analytics.markFeatureAttemptCommitted(attempt);
    // Only archiving has local effects; unarchiving goes straight to the request. They come after
    // the claim, so a repeated archive of the same thread does not cancel or stop anything a
    // second time.
    if (archive) {
        m.m_deps.cancelQueuedMessages(thread.id);
        m.m_deps.stopTurnIfSending(thread.id);
        m.m_deps.navigator.closeThread(thread.id);
    }
    Start start = capture(thread, attempt);
    // The lambda owns its values and passes copies into the coroutine's own parameters, since the
    // references given to this method may be gone by the time the task runs or resumes.
    m.m_tasks.startLater([this, start = std::move(start), archive](CancellationToken token) {
        return sendArchiveChange(start, archive, std::move(token));
    });
}

// Both checks run before the title changes on screen, so a refused rename has nothing to roll
// back. The trimmed title is both shown and sent: "  Plan  " becomes "Plan".
void ShellSidebarThreadActions::commitRename(const ThreadActionTarget &target, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) {
        refuse(target.attempt);
        return;
    }
    QSet<QString> ids = m.m_renameRequestIds;
    if (!shellSidebarClaim(ids, target.thread.id)) {
        refuse(target.attempt);
        return;
    }
    m.setRequestIds(m.m_renameRequestIds, std::move(ids));
    m.m_deps.analytics.markFeatureAttemptCommitted(target.attempt);
    // The new title shows at once; a failed request puts the old one back.
    m.applyUpdatedThread(target.thread.withWyrleIdAndTitle(target.thread.wyrleId, trimmed));
    // Captures target.thread and not the copy with the new title, because sendRename restores
    // start.thread.title on failure.
    Start start = capture(target.thread, target.attempt);
    m.m_tasks.startLater([this, start = std::move(start), trimmed](CancellationToken token) {
        return sendRename(start, trimmed, std::move(token));
    });
}

void ShellSidebarThreadActions::commitDelete(const ThreadActionTarget &target)
{
    // The confirmation closes once the attempt is committed or refused, so
    // closing it does not count as a cancellation.
    const auto closeConfirmation = qScopeGuard([this] { m.setDeletingThread(std::nullopt); });
    // The thread's own wyrle comes first; the selected one stands in only when the thread has
    // none. It is settled now because the selection can change before the request runs.
    const std::optional<QString> wyrleId =
        target.thread.wyrleId ? target.thread.wyrleId : m.m_deps.navigator.selectedWyrleId();
    if (!wyrleId) {
        refuse(target.attempt);
        return;
    }
    QSet<QString> ids = m.m_deleteRequestIds;
    if (!shellSidebarClaim(ids, target.thread.id)) {
        refuse(target.attempt);
        return;
    }
    m.setRequestIds(m.m_deleteRequestIds, std::move(ids));
    m.m_deps.analytics.markFeatureAttemptCommitted(target.attempt);
    // The lists are left alone here. sendDelete changes them after the service has answered, so a
    // failed delete needs no rollback.
    m.m_tasks.startLater(
        [this, thread = target.thread, wyrleId = *wyrleId, attempt = target.attempt](CancellationToken token) {
            return sendDelete(thread, wyrleId, attempt, std::move(token));
        });
}

// --- Completions ---------------------------------------------------------------------

QCoro::Task<void> ShellSidebarThreadActions::sendRename(Start start, QString title, CancellationToken token)
{
    // m is a plain reference and cannot show that its object is gone, so the sidebar and the
    // analytics service are watched through QPointers taken before the first suspension.
    const QPointer<ShellSidebarModel> self(&m);
    const QPointer<AnalyticsService> analytics(&m.m_deps.analytics);
    std::optional<Thread> updated;
    std::exception_ptr failure;
    try {
        updated = co_await m.m_deps.threadChanges.rename(start.thread.id, title, token);
    } catch (...) {
        // Kept for later, so that success and failure share the path below: finish the attempt,
        // check the sidebar, settle, release.
        failure = std::current_exception();
    }
    // Comes before the self check, so the attempt ends even when the sidebar went away during the
    // request.
    shellSidebarFinish(analytics, start.attempt, failure);
    if (!self)
        co_return;
    // When the start is no longer current, neither the reply nor the rollback is applied, but the
    // id is still released below.
    if (isStillCurrent(start, failure)) {
        if (updated) {
            m.upsertUpdatedThread(*updated);
        } else {
            // The early title is withdrawn only where it still shows. After a failed rename from
            // "A" to "B", an entry titled "B" gets "A" back and keeps its other current fields,
            // while one titled "C" is left alone.
            const QList<Thread> &listed = m.m_deps.home.wyrleThreads();
            const auto entry = std::find_if(listed.cbegin(), listed.cend(),
                [&](const Thread &held) { return held.id == start.thread.id; });
            // A title changed again meanwhile (another device's rename) wins.
            if (entry == listed.cend())
                m.applyUpdatedThread(start.thread);
            else if (entry->title == title)
                m.applyUpdatedThread(entry->withWyrleIdAndTitle(entry->wyrleId, start.thread.title));
            m.m_deps.home.setThreadActionFailureTitle(QStringLiteral("Couldn't rename the thread"));
            m.printLine(QStringLiteral("❌ Failed to rename conversation"));
        }
    }
    release(&ShellSidebarModel::m_renameRequestIds, start.thread.id);
}

QCoro::Task<void> ShellSidebarThreadActions::sendArchiveChange(Start start, bool archive, CancellationToken token)
{
    const QPointer<ShellSidebarModel> self(&m);
    const QPointer<AnalyticsService> analytics(&m.m_deps.analytics);
    std::optional<Thread> updated;
    std::exception_ptr failure;
    try {
        updated = co_await m.m_deps.threadChanges.setArchived(start.thread.id, archive, token);
    } catch (...) {
        failure = std::current_exception();
    }
    shellSidebarFinish(analytics, start.attempt, failure);
    if (!self)
        co_return;
    const QString verb = archive ? QStringLiteral("archive") : QStringLiteral("unarchive");
    if (isStillCurrent(start, failure)) {
        if (updated) {
            // upsertUpdatedThread returns false when a newer copy is already held, and the reply
            // may carry the other archive state. In both cases the announcement would not match
            // the list, so none is made.
            if (m.upsertUpdatedThread(*updated) && updated->isArchived == archive)
                m.m_deps.announcer.announce((archive ? QStringLiteral("Archived ") : QStringLiteral("Unarchived "))
                    + start.thread.title.value_or(QStringLiteral("Untitled")));
        } else {
            // The start's effects (queue handed back, turn stopped, place closed) stay.
            m.m_deps.home.setThreadActionFailureTitle(QStringLiteral("Couldn't ") + verb
                + QStringLiteral(" the thread"));
            m.printLine(QStringLiteral("❌ Failed to ") + verb + QStringLiteral(" conversation"));
        }
    }
    release(&ShellSidebarModel::m_archiveRequestIds, start.thread.id);
}

QCoro::Task<void> ShellSidebarThreadActions::sendDelete(Thread thread, QString wyrleId, FeatureAttempt attempt,
    CancellationToken token)
{
    const QPointer<ShellSidebarModel> self(&m);
    const QPointer<AnalyticsService> analytics(&m.m_deps.analytics);
    std::exception_ptr failure;
    try {
        ThreadService &threads = m.m_deps.threads;
        const std::optional<QString> deleteIn = wyrleId;
        co_await threads.deleteThread(thread.id, deleteIn, token);
    } catch (...) {
        failure = std::current_exception();
    }
    shellSidebarFinish(analytics, attempt, failure);
    if (!self)
        co_return;
    if (failure) {
        m.printLine(QStringLiteral("❌ Failed to delete conversation"));
        m.m_deps.home.setThreadActionFailureTitle(QStringLiteral("Couldn't delete the thread"));
    } else {
        // Only now: a thread whose delete failed keeps its queued messages
        // and drafts.
        m.m_deps.discardThreadState(thread.id);
        m.m_deps.navigator.closeThread(thread.id);
        // Takes the list by value, so the removal works on a copy and the setters receive a
        // finished list. Every copy with the id goes, not just the first.
        const auto without = [&](QList<Thread> list) {
            list.removeIf([&](const Thread &held) { return held.id == thread.id; });
            return list;
        };
        m.m_deps.home.setWyrleThreads(without(m.m_deps.home.wyrleThreads()));
        m.setArchivedThreads(without(m.m_archivedThreads));
        AppState &appState = m.m_deps.appState;
        if (appState.selectedThread() && appState.selectedThread()->id == thread.id)
            appState.setSelectedThread(std::nullopt);
    }
    release(&ShellSidebarModel::m_deleteRequestIds, thread.id);
}

} // namespace quorell
