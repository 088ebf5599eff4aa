/*
 * Runs delete, rename and archive requests for threads, with a set of running ids per action that
 * turns away a second request for the same thread. Each action marks its id, commits the analytics
 * attempt, changes the tab, awaits the service and finishes the attempt before it applies the
 * answer. Errors come back as values in the settled outcome, so the id is released on failure too.
 * Delete puts the thread back when it fails, while rename and archive first check that the answer
 * still applies.
 */
#include "viewmodels/mobilechats/MobileChatsThreadActions.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/mobilechats/MobileChatsManaging.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"
#include "viewmodels/shell/ThreadChangeAnswer.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

MobileChatsThreadActions::MobileChatsThreadActions(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void MobileChatsThreadActions::dismissDeleteFailure()
{
    m_notifier.assign(m_deleteFailed, false, Field::deleteFailed);
}

void MobileChatsThreadActions::dismissThreadActionFailure()
{
    m_notifier.assign(m_threadActionFailureTitle, std::nullopt, Field::threadActionFailureTitle);
}

// Must be called before the request is sent: isStillCurrent later compares this generation with
// the store's to notice a bootstrap change in between.
MobileChatsThreadActions::ActionStart MobileChatsThreadActions::captureAction() const
{
    return ActionStart{.bootstrapGeneration = m_deps.store.bootstrapGeneration()};
}

bool MobileChatsThreadActions::isStillCurrent(const ActionStart &start, const QString &threadId,
    const std::exception_ptr &failure) const
{
    return threadChangeAnswerApplies(m_deps.store, start.bootstrapGeneration, threadId, failure);
}

// Ends an attempt that never started as a notReady failure. The actions call it before
// commitAttempt and before they change any state.
void MobileChatsThreadActions::refuse(const std::optional<FeatureAttempt> &attempt)
{
    if (attempt)
        m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::notReady);
}

void MobileChatsThreadActions::commitAttempt(const std::optional<FeatureAttempt> &attempt)
{
    if (attempt)
        m_deps.analytics.markFeatureAttemptCommitted(*attempt);
}

// The failure category is passed only with a failure. Callers run this before checking whether the
// answer still applies, so a dropped answer is still recorded.
void MobileChatsThreadActions::finishAttempt(const std::optional<FeatureAttempt> &attempt,
    const std::exception_ptr &failure)
{
    if (!attempt)
        return;
    m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action,
        failure ? FeatureAttemptOutcome::failure : FeatureAttemptOutcome::success,
        failure ? std::optional(analyticsFailureCategory(failure)) : std::nullopt);
}

QCoro::Task<void> MobileChatsThreadActions::deleteThread(QString threadId, std::optional<FeatureAttempt> attempt,
    CancellationToken token)
{
    const QPointer<MobileChatsThreadActions> self(this);
    MobileChatsViewModel &chats = m_deps.chats;
    // Without a selected wyrle there is no wyrle id to send, so the delete is refused like a
    // duplicate.
    if (m_deletingThreadIds.contains(threadId) || !chats.selectedWyrleId()) {
        refuse(attempt);
        co_return;
    }
    // Copied, because the user may select another wyrle while the request runs.
    const QString wyrleId = *chats.selectedWyrleId();
    commitAttempt(attempt);
    // Keeps a load already under way from bringing the thread back into the list.
    chats.invalidateThreadLoads();
    // While the id is in this set, thread loads filter the thread out and don't commit their list
    // to the store.
    m_deletingThreadIds.insert(threadId);
    chats.clearSelection(threadId);
    const QList<Thread> &threads = chats.threads();
    const auto listed =
        std::find_if(threads.cbegin(), threads.cend(), [&](const Thread &thread) { return thread.id == threadId; });
    // Position and copy are taken before the local removal so that a failed delete can restore
    // both. Deleting B from A, B, C keeps position 1; an unlisted thread gives -1 and no copy.
    const qsizetype position = listed == threads.cend() ? -1 : std::distance(threads.cbegin(), listed);
    const std::optional<Thread> removed = listed == threads.cend() ? std::nullopt : std::optional(*listed);
    chats.removeThreadLocally(threadId);

    // The captured references point to this coroutine's own parameters and locals, which live in
    // its frame across the await.
    const auto send = [this, &threadId, &wyrleId, &token] { return m_deps.deleteThread(threadId, wyrleId, token); };
    const Settled<void> outcome = co_await guarded(self, settled(send));
    finishAttempt(attempt, outcome.failure);
    // A list loaded during the request still held the thread.
    if (chats.selectedWyrleId() == wyrleId)
        chats.invalidateThreadLoads();
    // From here loads stop filtering this thread, and a new delete of it is accepted.
    m_deletingThreadIds.remove(threadId);

    if (!outcome.failure) {
        // Only now: a failed delete keeps the thread's queued messages and drafts.
        m_deps.discardThreadState(threadId);
        m_deps.store.removeThread(threadId, wyrleId);
        co_return;
    }
    // Uses the wyrle the thread was deleted from, which may no longer be the selected one. The
    // alert is raised once the restore has finished.
    co_await guarded(self, chats.restoreUndeletedThread(wyrleId, removed, position, token));
    m_deps.printLine(QStringLiteral("❌ Failed to delete thread"));
    m_notifier.assign(m_deleteFailed, true, Field::deleteFailed);
}

QCoro::Task<void> MobileChatsThreadActions::renameThread(Thread thread, QString title,
    std::optional<FeatureAttempt> attempt, CancellationToken token)
{
    const QPointer<MobileChatsThreadActions> self(this);
    const QString trimmed = title.trimmed();
    // Only the trimmed title counts: "  Plans " is sent as "Plans", while a title of spaces alone
    // is refused.
    if (trimmed.isEmpty() || m_renameRequestIds.contains(thread.id)) {
        refuse(attempt);
        co_return;
    }
    m_renameRequestIds.insert(thread.id);
    commitAttempt(attempt);
    // The new title shows at once.
    m_deps.chats.replaceThreadLocally(thread.withWyrleIdAndTitle(thread.wyrleId, trimmed));
    const ActionStart start = captureAction();

    const auto send = [this, &thread, &trimmed, &token] { return m_deps.manager.rename(thread.id, trimmed, token); };
    const Settled<Thread> outcome = co_await guarded(self, settled(send));
    finishAttempt(attempt, outcome.failure);
    // When the answer no longer applies, neither the new title nor the rollback is written and no
    // alert is shown; only the id is released below.
    if (isStillCurrent(start, thread.id, outcome.failure)) {
        if (outcome.value) {
            m_deps.chats.adoptThread(*outcome.value);
        } else {
            // The thread as it was; a newer copy that arrived meanwhile wins.
            m_deps.chats.adoptThread(thread);
            m_notifier.assign(m_threadActionFailureTitle, QStringLiteral("Couldn't rename the thread"),
                Field::threadActionFailureTitle);
            m_deps.printLine(QStringLiteral("❌ Failed to rename thread"));
        }
    }
    m_renameRequestIds.remove(thread.id);
}

QCoro::Task<void> MobileChatsThreadActions::setThreadArchived(Thread thread, bool archived,
    std::optional<FeatureAttempt> attempt, CancellationToken token)
{
    const QPointer<MobileChatsThreadActions> self(this);
    // Archive and unarchive share one set, so an unarchive is refused while an archive of the same
    // thread is still running.
    if (m_archiveRequestIds.contains(thread.id)) {
        refuse(attempt);
        co_return;
    }
    m_archiveRequestIds.insert(thread.id);
    commitAttempt(attempt);
    // An archived thread does not stay open; it stays listed until the answer.
    if (archived)
        m_deps.chats.clearSelection(thread.id);
    const ActionStart start = captureAction();

    const auto send = [this, &thread, archived, &token] {
        return m_deps.manager.setArchived(thread.id, archived, token);
    };
    const Settled<Thread> outcome = co_await guarded(self, settled(send));
    finishAttempt(attempt, outcome.failure);
    if (isStillCurrent(start, thread.id, outcome.failure)) {
        if (outcome.value) {
            // Announced only if the view model took the answer and the service reports the
            // requested state. The title comes from the thread as it was passed in.
            if (m_deps.chats.adoptThread(*outcome.value) && outcome.value->isArchived == archived)
                m_deps.announcer.announce((archived ? QStringLiteral("Archived ") : QStringLiteral("Unarchived "))
                    + thread.title.value_or(QStringLiteral("Untitled")));
        } else {
            // No rollback of the list is needed, since the archived state was not changed before
            // the answer.
            const QString verb = archived ? QStringLiteral("archive") : QStringLiteral("unarchive");
            m_notifier.assign(m_threadActionFailureTitle,
                QStringLiteral("Couldn't ") + verb + QStringLiteral(" the thread"), Field::threadActionFailureTitle);
            m_deps.printLine(QStringLiteral("❌ Failed to ") + verb + QStringLiteral(" thread"));
        }
    }
    m_archiveRequestIds.remove(thread.id);
}

} // namespace quorell
