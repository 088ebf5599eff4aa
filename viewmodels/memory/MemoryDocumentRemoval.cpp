#include "viewmodels/memory/MemoryDocumentRemoval.h"

#include "api/documents/SavedDocumentsDidChange.h"
#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"
#include "viewmodels/workspace/FinishedAttempt.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

QString MemoryDocumentRemoval::removalTitle(const RemovingDocument &removal)
{
    const QString name = removal.title && !removal.title->isEmpty() ? *removal.title : QStringLiteral("this document");
    return QStringLiteral("Remove ") + name + QStringLiteral(" from memory?");
}

void MemoryDocumentRemoval::removeDocument(const RemovingDocument &removal)
{
    m_state.eraseFailure(removal.entryId);
    // Committed, the attempt is no longer reported as cancelled when the dialog closes.
    m_state.m_work->dependencies.analytics.markFeatureAttemptCommitted(removal.attempt);
    dismissRemoval();
    startTaskNow([this, removal](CancellationToken) { return runRemoval(removal); });
}

void MemoryDocumentRemoval::dismissRemoval()
{
    std::optional<RemovingDocument> replaced = std::exchange(m_removing, std::nullopt);
    if (replaced)
        m_state.m_notifier.notify(MemoryPagesViewState::Field::removingDocument);
    finishReplacedRemoval(replaced);
}

void MemoryDocumentRemoval::ask(RemovingDocument removal)
{
    const std::optional<RemovingDocument> replaced = m_removing;
    m_state.m_notifier.assign(m_removing, std::move(removal), MemoryPagesViewState::Field::removingDocument);
    finishReplacedRemoval(replaced);
}

void MemoryDocumentRemoval::finishReplacedRemoval(const std::optional<RemovingDocument> &replaced)
{
    if (replaced) {
        m_state.m_work->dependencies.analytics.finishFeatureAttempt(replaced->attempt.id, replaced->attempt.action,
            FeatureAttemptOutcome::cancelled, std::nullopt);
    }
}

QCoro::Task<void> MemoryDocumentRemoval::runRemoval(RemovingDocument removal)
{
    const QPointer<MemoryPagesViewState> self(&m_state);
    // The document leaves the wyrle whether or not the screen is still there.
    const MemoryPagesDependencies dependencies = m_state.m_work->dependencies;
    const QPointer<MemoryPagesModel> model(&dependencies.model);
    const auto remove = dependencies.model.savedDocuments().remove;
    const CancellationToken none;
    std::exception_ptr failure;
    try {
        co_await remove(removal.wyrleId, removal.id, none);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && model) {
        const std::optional<QString> wyrleId = removal.wyrleId;
        model->dropDocumentEntries(removal.id, wyrleId);
        QHash<QString, QHash<QString, SavedDocument>> documents = model->savedDocumentsByWyrle();
        if (const auto held = documents.find(removal.wyrleId); held != documents.end() && held->remove(removal.id))
            model->setSavedDocumentsByWyrle(std::move(documents));
    }
    finishAttempt(dependencies.analytics, removal.attempt, failure);
    if (failure) {
        if (self)
            m_state.reportFailure(removal.entryId, QStringLiteral("Couldn't remove that document. Try again."));
        co_return;
    }
    dependencies.notifications.post(SavedDocumentsDidChange{.wyrleId = removal.wyrleId});
}

} // namespace quorell
