/*
 * Takes a document's removal from the question to its outcome. The document asked about is held
 * until it is confirmed or dismissed; confirming puts its id among the running removals and starts
 * a coroutine that works on its own copies. That coroutine reaches the section only through a
 * QPointer, so the section may be destroyed while the service call runs. The outcome comes back
 * through finishRemoval, and a success is also posted on the notification bus while the account is
 * still current.
 */
#include "viewmodels/wyrlesettings/SavedDocumentsSectionModel.h"

#include "api/documents/SavedDocumentsDidChange.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/notify/NotificationBus.h"
#include "services/memory/SavedDocuments.h"

#include <QtCore/QPointer>

namespace quorell {

SavedDocumentsSectionModel::SavedDocumentsSectionModel(QString wyrleId, Removed removed,
    SavedDocumentsServices services, QObject *parent)
    : QObject(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_removed(std::move(removed))
    , m_services(std::move(services))
{
}

SavedDocumentsSectionModel::~SavedDocumentsSectionModel() = default;

void SavedDocumentsSectionModel::askToRemove(const SavedDocument &document)
{
    m_notifier.assign(m_removing, std::optional<SavedDocument>(document), Field::removing);
}

void SavedDocumentsSectionModel::dismissRemoval()
{
    m_notifier.assign(m_removing, std::optional<SavedDocument>(), Field::removing);
}

void SavedDocumentsSectionModel::confirmRemoval()
{
    // Copied first, because dismissRemoval empties m_removing.
    const std::optional<SavedDocument> document = m_removing;
    dismissRemoval();
    if (!document || m_removingIds.contains(document->id))
        return;
    // The removal is sent only for the account's user.
    const QString userId = m_services.account.accountId();
    if (userId.isEmpty()) {
        m_notifier.assign(m_removeFailed, true, Field::removeFailed);
        return;
    }
    // The id goes in before the task starts, so finishRemoval can't take it out ahead of this.
    m_removingIds.insert(document->id);
    m_notifier.notify(Field::removingIds);
    // The static coroutine gets copies and a QPointer, never a bare this, which could dangle after
    // the await.
    startTaskNow([self = QPointer(this), wyrleId = m_wyrleId, document = *document, userId, services = m_services](
                     CancellationToken) { return remove(self, wyrleId, document, userId, services); });
}

void SavedDocumentsSectionModel::closeFailure()
{
    m_notifier.assign(m_removeFailed, false, Field::removeFailed);
}

QCoro::Task<void> SavedDocumentsSectionModel::remove(QPointer<SavedDocumentsSectionModel> self, QString wyrleId,
    SavedDocument document, QString userId, SavedDocumentsServices services)
{
    // Not cancelled with the section: the person confirmed it. Named before
    // the await: GCC 12 destroys a converted argument of a co_await twice.
    const std::optional<QString> expectedUserId = userId;
    const Settled<void> outcome = co_await settled(services.documents.remove(wyrleId, document.id, expectedUserId));
    // Read after the await, since the account can change while the call runs.
    const bool accountLasts = services.account.isCurrent();
    if (self)
        self->finishRemoval(document, !outcome.failure, accountLasts);
    // Posted even when the section is gone, so it doesn't depend on self.
    if (!outcome.failure && accountLasts)
        services.notifications.post(SavedDocumentsDidChange{.wyrleId = wyrleId});
}

void SavedDocumentsSectionModel::finishRemoval(const SavedDocument &document, bool succeeded, bool accountLasts)
{
    // Released on failure too, otherwise confirmRemoval would refuse another try for this
    // document.
    m_removingIds.remove(document.id);
    m_notifier.notify(Field::removingIds);
    if (!succeeded) {
        m_notifier.assign(m_removeFailed, true, Field::removeFailed);
        return;
    }
    // Last: the parent may drop this section with the document.
    if (m_removed && accountLasts)
        m_removed(document);
}

} // namespace quorell
