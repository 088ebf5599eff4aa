#include "viewmodels/memory/MemoryPagesViewState.h"

#include "api/client/APIError.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

#include <algorithm>

namespace quorell {

void MemoryPagesViewState::reportFailure(const QString &key, const QString &text)
{
    m_failures.insert(key, text);
    m_notifier.notify(Field::failures);
    m_work->dependencies.announcer.announce(text);
}

std::optional<QString> MemoryPagesViewState::nextEntryId(const MemorySection &section, const QString &entryId) const
{
    const QList<Memory> listed = entries(section);
    const auto found =
        std::find_if(listed.cbegin(), listed.cend(), [&entryId](const Memory &entry) { return entry.id == entryId; });
    if (found == listed.cend() || std::next(found) == listed.cend())
        return std::nullopt;
    return std::next(found)->id;
}

void MemoryPagesViewState::entrySaved(const Memory &entry, const std::optional<QString> &wyrleId,
    const FeatureAttempt &attempt, bool toDocument)
{
    m_work->dependencies.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success,
        std::nullopt);
    // The person may have moved on to another edit meanwhile; that one stays.
    if (m_editingId == entry.id)
        endEditing(true);
    m_work->dependencies.announcer.announce(toDocument ? QStringLiteral("Saved to ") + documentAppName(entry, wyrleId)
                                                       : QStringLiteral("Saved"));
}

void MemoryPagesViewState::sectionRefused(const Memory &entry, const std::optional<QString> &wyrleId,
    const FeatureAttempt &attempt, const std::optional<QString> &current)
{
    m_work->dependencies.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        AnalyticsFailureCategory::notReady);
    if (m_editingId != entry.id)
        return;
    // The draft stays; the next save is judged against what the person now sees.
    m_notifier.assign(m_documentNow, current.value_or(QString()), Field::documentNow);
    if (current)
        m_notifier.assign(m_editBase, *current, Field::editBase);
    const QString app = documentAppName(entry, wyrleId);
    m_work->dependencies.announcer.announce(current
            ? QStringLiteral("This section changed in ") + app + QStringLiteral(". Nothing was saved.")
            : QStringLiteral("This section is no longer in ") + app + QStringLiteral(". Nothing was saved."));
}

void MemoryPagesViewState::saveFailed(const Memory &entry, const FeatureAttempt &attempt,
    const std::exception_ptr &failure, bool toDocument)
{
    m_work->dependencies.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        analyticsFailureCategory(failure));
    const QString fallback = QStringLiteral("Couldn't save that change. Try again.");
    reportFailure(entry.id, toDocument ? apiErrorMessage(failure).value_or(fallback) : fallback);
}

void MemoryPagesViewState::forgetEnded(const Memory &entry, const std::optional<FeatureAttempt> &attempt,
    const std::optional<QString> &nextId, const MemorySection &section, const std::exception_ptr &failure)
{
    AnalyticsService &analytics = m_work->dependencies.analytics;
    if (failure) {
        if (attempt)
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                analyticsFailureCategory(failure));
        // The confirmation stays open for another try.
        reportFailure(entry.id, QStringLiteral("Couldn't forget that. Try again."));
        return;
    }
    if (attempt)
        analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::success, std::nullopt);
    QSet<QString> confirming = m_confirmingIds;
    confirming.remove(entry.id);
    setConfirmingIds(std::move(confirming));
    m_notifier.assign(m_forgetFocus, std::nullopt, Field::forgetFocus);
    // An open editor keeps the focus where the person is typing.
    if (!m_editingId && !m_adding->addingTo() && !m_instructions->knowsOriginal()) {
        if (nextId) {
            moveFocusToRow(*nextId);
        } else {
            m_headingFocus = section;
            m_notifier.notify(Field::headingFocus);
        }
    }
    m_work->dependencies.announcer.announce(QStringLiteral("Forgot it"));
}

} // namespace quorell
