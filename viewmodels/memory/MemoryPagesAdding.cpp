#include "viewmodels/memory/MemoryPagesViewState.h"

#include "base/async/GuardedAwait.h"
#include "base/async/CancellationError.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

#include <QtCore/QPointer>

namespace quorell {

void MemoryPagesViewState::openAddEditor(const MemorySection &section)
{
    if (hasUnsavedWork())
        return;
    resetKnowsDraft();
    endEditing(false);
    closeAddEditor();
    keepRunningConfirmations();
    eraseFailure(section.addKey());
    m_notifier.assign(m_newEntry, QString(), Field::newEntry);
    m_notifier.assign(m_addingTo, section, Field::addingTo);
}

void MemoryPagesViewState::setNewEntry(const QString &text)
{
    m_notifier.assign(m_newEntry, text, Field::newEntry);
}

void MemoryPagesViewState::submitNewEntry(const MemorySection &section, const std::optional<QString> &wyrleId)
{
    // What is sent is trimmed; the field keeps what was typed.
    const QString text = m_newEntry.trimmed();
    if (text.isEmpty() || m_isAdding)
        return;
    const FeatureAttempt attempt = m_work->dependencies.analytics.startFeatureAttempt(FeatureAction::memoryAdd,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    m_notifier.assign(m_isAdding, true, Field::isAdding);
    eraseFailure(section.addKey());
    m_work->actions.startNow([this, text, section, wyrleId, attempt](CancellationToken) {
        return addEntry(text, section, wyrleId, attempt);
    });
}

void MemoryPagesViewState::addEscape()
{
    if (m_isAdding)
        return;
    endEditing(true);
    closeAddEditor();
}

QCoro::Task<void> MemoryPagesViewState::addEntry(QString text, MemorySection section, std::optional<QString> wyrleId,
    FeatureAttempt attempt)
{
    const QPointer<MemoryPagesViewState> self(this);
    MemoryPagesModel &model = m_work->dependencies.model;
    const std::optional<MemoryPage> page = section.page;
    // Returns once the section's pages were loaded again, the new entry with them.
    const Settled<void> added = co_await guarded(self, settled(model.add(text, page, wyrleId)));
    AnalyticsService &analytics = m_work->dependencies.analytics;
    if (added.failure && isCancellationError(added.failure)) {
        // The pages went with the account; there is nothing to tell.
    } else if (added.failure) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(added.failure));
        reportFailure(section.addKey(), QStringLiteral("Couldn't add that. Try again."));
    } else {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        // Another section's editor, opened meanwhile, keeps its text.
        if (m_addingTo == section)
            closeAddEditor();
        m_work->dependencies.announcer.announce(QStringLiteral("Added to ") + section.title());
    }
    m_notifier.assign(m_isAdding, false, Field::isAdding);
}

} // namespace quorell
