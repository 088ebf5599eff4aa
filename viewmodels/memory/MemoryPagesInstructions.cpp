/*
 * Reads, edits and saves the instruction text of the current wyrle. startRead fills m_known,
 * beginKnowsEdit copies it into m_draft and m_original, and saveKnows sends the draft through
 * write, which puts the saved text back into m_known. The editor counts as open while m_original
 * has a value. m_saves orders reads against saves, and the wyrle id kept with the text stops one
 * wyrle's text from showing under another.
 */
#include "viewmodels/memory/MemoryPagesInstructions.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/text/Graphemes.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadNotifications.h"
#include "viewmodels/memory/MemoryPagesDependencies.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"
#include "viewmodels/workspace/FinishedAttempt.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

using Field = MemoryPagesViewState::Field;

// Key of this editor's failure in the view state's failures, which also hold entry ids and section
// add keys.
const QString memoryKnowsKey = QStringLiteral("knows");
const QString memoryKnowsNote = QStringLiteral("Added to every agent's instructions in this wyrle. Encrypted.");

} // namespace

// Known text counts only if its wyrle id is the current one, so after a switch the row shows
// loading rather than the previous wyrle's text. Matching text wins over a failed read.
QString MemoryPagesInstructions::knowsSubtitle() const
{
    if (m_known && m_known->wyrleId == m_state.m_wyrleId)
        return m_known->text.isEmpty() ? QStringLiteral("Nothing yet.") : m_known->text;
    if (m_readFailed)
        return QStringLiteral("Couldn't load it. Try again.");
    return QStringLiteral("Loading…");
}

// A failed read keeps the row enabled because tapping it then reads again.
bool MemoryPagesInstructions::knowsRowEnabled() const
{
    if (m_state.hasUnsavedWork())
        return false;
    return (m_known && m_known->wyrleId == m_state.m_wyrleId) || m_readFailed;
}

// The count appears from 1801 characters: a draft of 1800 gives the note alone, one of 1801 adds "
// 1801/2000 characters."
QString MemoryPagesInstructions::knowsCountLine() const
{
    const qsizetype count = text::graphemeCount(m_draft);
    if (count < instructionsCountFrom)
        return memoryKnowsNote;
    return memoryKnowsNote + QStringLiteral(" %1/%2 characters.").arg(count).arg(instructionsLimit);
}

void MemoryPagesInstructions::knowsRowTapped()
{
    // A failed read is retried first, even when older text is known; the editor opens only on a
    // later tap.
    if (m_readFailed) {
        startRead();
        return;
    }
    beginKnowsEdit();
}

void MemoryPagesInstructions::beginKnowsEdit()
{
    if (m_state.hasUnsavedWork() || !m_known || m_known->wyrleId != m_state.m_wyrleId)
        return;
    resetKnowsDraft();
    m_state.endEditing(false);
    m_state.adding().closeAddEditor();
    m_state.keepRunningConfirmations();
    m_state.eraseFailure(memoryKnowsKey);
    const QString text = m_known->text;
    m_state.m_notifier.assign(m_draft, text, Field::knowsDraft);
    // Draft and original start out equal, so a freshly opened editor does not count as unsaved
    // work.
    m_state.m_notifier.assign(m_original, text, Field::knowsOriginal);
}

void MemoryPagesInstructions::setKnowsDraft(const QString &text)
{
    m_state.m_notifier.assign(m_draft, text::truncatedToGraphemes(text, instructionsLimit), Field::knowsDraft);
}

void MemoryPagesInstructions::saveKnows()
{
    if (!m_original || m_isSaving)
        return;
    const QString text = m_draft.trimmed();
    // Surrounding blanks are no change: "abc " over "abc" closes the editor without a request.
    if (text == m_original->trimmed()) {
        resetKnowsDraft();
        return;
    }
    const FeatureAttempt attempt = m_state.m_work->dependencies.analytics.startFeatureAttempt(FeatureAction::memoryEdit,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    const QString wyrleId = m_state.m_wyrleId;
    // Raised before the request starts, so a read already under way sees a different number and
    // drops its answer. A read begun at 0 that ends after this save began finds 1.
    m_state.m_notifier.assign(m_saves, m_saves + 1, Field::knowsSaves);
    const std::optional<QString> userId = m_state.m_work->dependencies.account.userId();
    m_state.m_notifier.assign(m_isSaving, true, Field::isSavingKnows);
    m_state.eraseFailure(memoryKnowsKey);
    // Detached: the wyrle changed on the server whether or not the screen is
    // still there, so the attempt, the fence and the notice still follow.
    startTaskNow(
        [this, wyrleId, text, userId, attempt](CancellationToken) { return write(wyrleId, text, userId, attempt); });
}

void MemoryPagesInstructions::knowsEscape()
{
    if (!m_isSaving)
        resetKnowsDraft();
}

QCoro::Task<void> MemoryPagesInstructions::write(QString wyrleId, QString text, std::optional<QString> userId,
    FeatureAttempt attempt)
{
    const QPointer<MemoryPagesViewState> self(&m_state);
    // What outlives the screen; the screen itself is checked after the wait.
    const MemoryPagesDependencies dependencies = m_state.m_work->dependencies;
    std::exception_ptr failure;
    try {
        co_await dependencies.writeInstructions(wyrleId, text, userId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The attempt is finished before any check of the screen, so it is reported even when the
    // screen has closed.
    finishAttempt(dependencies.analytics, attempt, failure);
    // False as well when the screen has moved to another wyrle; its text and failures are then
    // left alone, but the saving flag is still lowered.
    const bool stillShown = self && self->m_wyrleId == wyrleId;
    if (failure) {
        if (stillShown)
            m_state.reportFailure(memoryKnowsKey, QStringLiteral("Couldn't save that change. Try again."));
        if (self)
            m_state.m_notifier.assign(m_isSaving, false, Field::isSavingKnows);
        co_return;
    }
    if (stillShown) {
        KnownInstructions saved;
        saved.wyrleId = wyrleId;
        saved.text = text;
        m_state.m_notifier.assign(m_known, std::move(saved), Field::knows);
    }
    if (dependencies.account.isCurrent()) {
        // Comes before the notice: a list load that an observer starts in answer then begins after
        // this mark and keeps its result.
        dependencies.noteWyrleSaved();
        dependencies.notifications.post(DidUpdateWyrle{});
    }
    if (!self) // an observer of the notice may have closed the screen
        co_return;
    // Checked again because an observer of the notice may have switched the wyrle, whose editor
    // must not be reset.
    if (stillShown && m_state.m_wyrleId == wyrleId) {
        resetKnowsDraft();
        dependencies.announcer.announce(QStringLiteral("Saved"));
    }
    m_state.m_notifier.assign(m_isSaving, false, Field::isSavingKnows);
}

// Closes the editor by emptying m_original; the known text and a running save are untouched.
void MemoryPagesInstructions::resetKnowsDraft()
{
    m_state.eraseFailure(memoryKnowsKey);
    m_state.m_notifier.assign(m_original, std::nullopt, Field::knowsOriginal);
    m_state.m_notifier.assign(m_draft, QString(), Field::knowsDraft);
}

bool MemoryPagesInstructions::hasUnsavedText() const
{
    return m_original && m_draft.trimmed() != m_original->trimmed();
}

void MemoryPagesInstructions::startRead()
{
    // Cancelling the earlier read keeps a late answer for a previous wyrle from replacing the
    // newer one.
    m_state.m_work->knowsRead.cancel();
    m_state.m_work->knowsRead = startTaskNow([this](CancellationToken token) { return read(std::move(token)); });
}

QCoro::Task<void> MemoryPagesInstructions::read(CancellationToken token)
{
    const QPointer<MemoryPagesViewState> self(&m_state);
    const QString wyrleId = m_state.m_wyrleId;
    const qint64 saves = m_saves;
    // Clears an earlier failure, so that without known text the row goes back to loading.
    m_state.m_notifier.assign(m_readFailed, false, Field::knowsReadFailed);
    const std::optional<QString> userId = m_state.m_work->dependencies.account.userId();
    const Settled<Wyrle> wyrle =
        co_await guarded(self, settled(m_state.m_work->dependencies.readWyrle(wyrleId, userId, token)));
    if (wyrle.failure) {
        // A cancelled read is no failure; marking it would offer a retry while its replacement may
        // still be running.
        if (!token.isCancelled() && !isCancellationError(wyrle.failure))
            m_state.m_notifier.assign(m_readFailed, true, Field::knowsReadFailed);
        co_return;
    }
    if (token.isCancelled() || saves != m_saves)
        co_return; // a save since the read began holds the newer text
    KnownInstructions known;
    known.wyrleId = wyrleId;
    // A wyrle without instruction text is stored as known and empty, which shows "Nothing yet."
    // and can be edited.
    known.text = wyrle.value->modelContext.value_or(QString());
    m_state.m_notifier.assign(m_known, std::move(known), Field::knows);
}

} // namespace quorell
