/*
 * Runs the add editor from opening to the model's answer. An editor is open while m_addingTo holds
 * a section; submitNewEntry raises m_isAdding and starts addEntry, which waits for the model,
 * reports the outcome and lowers the flag again. Changes go through the view state's notifier, and
 * failures are kept in the view state under the section's addKey.
 */
#include "viewmodels/memory/MemoryPagesAdding.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

using Field = MemoryPagesViewState::Field;

} // namespace

void MemoryPagesAdding::openAddEditor(const MemorySection &section)
{
    // Typed text in any of the editors, this one included, blocks the opening, so the closing
    // steps below discard no changes.
    if (m_state.hasUnsavedWork())
        return;
    m_state.instructions().resetKnowsDraft();
    m_state.endEditing(false);
    closeAddEditor();
    m_state.keepRunningConfirmations();
    m_state.eraseFailure(section.addKey());
    m_state.m_notifier.assign(m_newEntry, QString(), Field::newEntry);
    m_state.m_notifier.assign(m_addingTo, section, Field::addingTo);
}

void MemoryPagesAdding::setNewEntry(const QString &text)
{
    m_state.m_notifier.assign(m_newEntry, text, Field::newEntry);
}

void MemoryPagesAdding::submitNewEntry(const MemorySection &section, const std::optional<QString> &wyrleId)
{
    // What is sent is trimmed; the field keeps what was typed.
    const QString text = m_newEntry.trimmed();
    // Text of blanks alone is not sent, and only one add runs at a time, whichever section it is
    // for.
    if (text.isEmpty() || m_isAdding)
        return;
    const FeatureAttempt attempt = m_state.m_work->dependencies.analytics.startFeatureAttempt(FeatureAction::memoryAdd,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    m_state.m_notifier.assign(m_isAdding, true, Field::isAdding);
    m_state.eraseFailure(section.addKey());
    m_state.m_work->actions.startNow([this, text, section, wyrleId, attempt](CancellationToken) {
        return addEntry(text, section, wyrleId, attempt);
    });
}

void MemoryPagesAdding::addEscape()
{
    // While an add runs the editor stays open, so a failure still finds the text in place.
    if (m_isAdding)
        return;
    m_state.endEditing(true);
    closeAddEditor();
}

// The failure goes first, since its key comes from m_addingTo, which the next step empties. A
// running add is not stopped.
void MemoryPagesAdding::closeAddEditor()
{
    if (m_addingTo)
        m_state.eraseFailure(m_addingTo->addKey());
    m_state.m_notifier.assign(m_addingTo, std::nullopt, Field::addingTo);
    m_state.m_notifier.assign(m_newEntry, QString(), Field::newEntry);
}

bool MemoryPagesAdding::hasUnsavedText() const
{
    return m_addingTo && !m_newEntry.trimmed().isEmpty();
}

// Text and section are copies, so the add reports against the section it was sent from even if
// another editor has opened since. On failure the editor keeps its text for another try.
QCoro::Task<void> MemoryPagesAdding::addEntry(QString text, MemorySection section, std::optional<QString> wyrleId,
    FeatureAttempt attempt)
{
    const QPointer<MemoryPagesViewState> self(&m_state);
    MemoryPagesModel &model = m_state.m_work->dependencies.model;
    const std::optional<MemoryPage> page = section.page;
    // Returns once the section's pages were loaded again, the new entry with them.
    const Settled<void> added = co_await guarded(self, settled(model.add(text, page, wyrleId)));
    AnalyticsService &analytics = m_state.m_work->dependencies.analytics;
    if (added.failure && isCancellationError(added.failure)) {
        // The pages went with the account; there is nothing to tell.
    } else if (added.failure) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(added.failure));
        m_state.reportFailure(section.addKey(), QStringLiteral("Couldn't add that. Try again."));
    } else {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        // Another section's editor, opened meanwhile, keeps its text.
        if (m_addingTo == section)
            closeAddEditor();
        m_state.m_work->dependencies.announcer.announce(QStringLiteral("Added to ") + section.title());
    }
    // Reached after success, failure and cancellation alike; a flag left raised would block every
    // later submit and Escape.
    m_state.m_notifier.assign(m_isAdding, false, Field::isAdding);
}

} // namespace quorell
