/*
 * Deletes the wyrle for the account captured when the deletion was confirmed. The task owns the
 * model, so it runs to its end after the page has gone. An operation id decides whether the
 * outcome still belongs to the page: disappeared() clears it, and from then on neither an error
 * nor the deleted signal is given, though a success is still posted on the bus.
 */
#include "viewmodels/wyrlesettings/WyrleSettingsModel.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"

#include <utility>

namespace quorell {

void WyrleSettingsModel::performDelete()
{
    if (m_isDeleting)
        return;
    // Captured once, so the request, the later check and the notification all speak of the same
    // account.
    const std::optional<WorkspaceAccountMutationContext> context = m_deps.accountContext();
    if (!context) {
        setError(QStringLiteral("Sign in again before deleting this wyrle."));
        return;
    }
    const QUuid operation = QUuid::createUuid();
    m_notifier.assign(m_isDeleting, true, Field::isDeleting);
    m_deleteOperationId = operation;
    setError(std::nullopt);
    startTaskLater([self = shared_from_this(), context = *context, operation](CancellationToken) {
        return runDelete(self, context, operation);
    });
}

QCoro::Task<void> WyrleSettingsModel::runDelete(std::shared_ptr<WyrleSettingsModel> self,
    WorkspaceAccountMutationContext context, QUuid operation)
{
    QCoro::Task<void> deletion = self->m_deps.deleteWyrle(self->m_wyrle.id, context);
    const Settled<void> outcome = co_await settled(std::move(deletion));
    // Asked after the await, because the person may have signed out or switched while the request
    // ran.
    const bool stillCurrent = self->m_deps.isContextCurrent(context);
    const bool ours = self->m_deleteOperationId == operation;
    if (ours) {
        self->m_deleteOperationId.reset();
        self->m_notifier.assign(self->m_isDeleting, false, Field::isDeleting);
    }
    if (outcome.failure) {
        if (ours && stillCurrent)
            self->setError(QStringLiteral("Couldn't delete the wyrle. Try again."));
        co_return;
    }
    // Set whether or not the page is still there, as commitName reads it before saving a name.
    self->m_wasDeleted = true;
    self->m_deps.notifications.post(
        DidDeleteWyrle{.firebaseUserId = context.firebaseUserID, .wyrleId = self->m_wyrle.id});
    if (ours && stillCurrent)
        Q_EMIT self->deleted(self->m_wyrle.id);
}

} // namespace quorell
