#include "viewmodels/memory/MemoryPagesViewState.h"

#include "base/notify/NotificationBus.h"
#include "base/text/Graphemes.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadNotifications.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"
#include "viewmodels/workspace/FinishedAttempt.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

const QString memoryKnowsKey = QStringLiteral("knows");
const QString memoryKnowsNote = QStringLiteral("Added to every agent's instructions in this wyrle. Encrypted.");

} // namespace

QString MemoryPagesViewState::knowsSubtitle() const
{
    if (m_knows && m_knows->wyrleId == m_wyrleId)
        return m_knows->text.isEmpty() ? QStringLiteral("Nothing yet.") : m_knows->text;
    if (m_knowsReadFailed)
        return QStringLiteral("Couldn't load it. Try again.");
    return QStringLiteral("Loading…");
}

bool MemoryPagesViewState::knowsRowEnabled() const
{
    if (hasUnsavedWork())
        return false;
    return (m_knows && m_knows->wyrleId == m_wyrleId) || m_knowsReadFailed;
}

QString MemoryPagesViewState::knowsCountLine() const
{
    const qsizetype count = text::graphemeCount(m_knowsDraft);
    if (count < instructionsCountFrom)
        return memoryKnowsNote;
    return memoryKnowsNote + QStringLiteral(" %1/%2 characters.").arg(count).arg(instructionsLimit);
}

void MemoryPagesViewState::knowsRowTapped()
{
    if (m_knowsReadFailed) {
        startKnowsRead();
        return;
    }
    beginKnowsEdit();
}

void MemoryPagesViewState::beginKnowsEdit()
{
    if (hasUnsavedWork() || !m_knows || m_knows->wyrleId != m_wyrleId)
        return;
    resetKnowsDraft();
    endEditing(false);
    closeAddEditor();
    keepRunningConfirmations();
    eraseFailure(memoryKnowsKey);
    const QString text = m_knows->text;
    m_notifier.assign(m_knowsDraft, text, Field::knowsDraft);
    m_notifier.assign(m_knowsOriginal, text, Field::knowsOriginal);
}

void MemoryPagesViewState::setKnowsDraft(const QString &text)
{
    m_notifier.assign(m_knowsDraft, text::truncatedToGraphemes(text, instructionsLimit), Field::knowsDraft);
}

void MemoryPagesViewState::saveKnows()
{
    if (!m_knowsOriginal || m_isSavingKnows)
        return;
    const QString text = m_knowsDraft.trimmed();
    if (text == m_knowsOriginal->trimmed()) {
        resetKnowsDraft();
        return;
    }
    const FeatureAttempt attempt = m_work->dependencies.analytics.startFeatureAttempt(FeatureAction::memoryEdit,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    const QString wyrleId = m_wyrleId;
    m_notifier.assign(m_knowsSaves, m_knowsSaves + 1, Field::knowsSaves);
    const std::optional<QString> userId = m_work->dependencies.currentUserId();
    m_notifier.assign(m_isSavingKnows, true, Field::isSavingKnows);
    eraseFailure(memoryKnowsKey);
    // Detached: the wyrle changed on the server whether or not the screen is
    // still there, so the attempt, the fence and the notice still follow.
    startTaskNow([this, wyrleId, text, userId, attempt](CancellationToken) {
        return writeKnows(wyrleId, text, userId, attempt);
    });
}

void MemoryPagesViewState::knowsEscape()
{
    if (!m_isSavingKnows)
        resetKnowsDraft();
}

QCoro::Task<void> MemoryPagesViewState::writeKnows(QString wyrleId, QString text, std::optional<QString> userId,
    FeatureAttempt attempt)
{
    const QPointer<MemoryPagesViewState> self(this);
    // What outlives the screen; the screen itself is checked after the wait.
    const MemoryPagesDependencies dependencies = m_work->dependencies;
    std::exception_ptr failure;
    try {
        co_await dependencies.writeInstructions(wyrleId, text, userId);
    } catch (...) {
        failure = std::current_exception();
    }
    finishAttempt(dependencies.analytics, attempt, failure);
    const bool stillShown = self && self->m_wyrleId == wyrleId;
    if (failure) {
        if (stillShown)
            reportFailure(memoryKnowsKey, QStringLiteral("Couldn't save that change. Try again."));
        if (self)
            m_notifier.assign(m_isSavingKnows, false, Field::isSavingKnows);
        co_return;
    }
    if (stillShown) {
        KnownInstructions saved;
        saved.wyrleId = wyrleId;
        saved.text = text;
        m_notifier.assign(m_knows, std::move(saved), Field::knows);
    }
    if (dependencies.currentUserId() == userId) {
        dependencies.noteWyrleSaved();
        dependencies.notifications.post(DidUpdateWyrle{});
    }
    if (!self) // an observer of the notice may have closed the screen
        co_return;
    if (stillShown && m_wyrleId == wyrleId) {
        resetKnowsDraft();
        dependencies.announcer.announce(QStringLiteral("Saved"));
    }
    m_notifier.assign(m_isSavingKnows, false, Field::isSavingKnows);
}

} // namespace quorell
