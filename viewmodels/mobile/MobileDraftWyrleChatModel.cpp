/*
 * Holds the state of a wyrle chat that has no thread yet: its participants, the roles on offer and
 * the first thread created. Participant and thread changes are stored and then passed on through
 * optional callbacks. Showing the screen starts a role load, and hiding or destroying the model
 * cancels it.
 */
#include "viewmodels/mobile/MobileDraftWyrleChatModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

// The participants are read from m_inputs, as the inputs parameter has already been moved from.
MobileDraftWyrleChatModel::MobileDraftWyrleChatModel(Inputs inputs, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_deps(std::move(dependencies))
    , m_localParticipantUserIds(m_inputs.participantUserIds)
{
}

MobileDraftWyrleChatModel::~MobileDraftWyrleChatModel()
{
    m_load.cancel();
}

void MobileDraftWyrleChatModel::participantUserIdsChanged(const QSet<QString> &userIds)
{
    // Observers hear of this through the notifier, while the callback below is called even when
    // the set is equal to the old one.
    m_notifier.assign(m_localParticipantUserIds, userIds, Field::localParticipantUserIds);
    if (m_inputs.onParticipantUserIdsChange)
        m_inputs.onParticipantUserIdsChange(userIds);
}

void MobileDraftWyrleChatModel::threadCreated(const Thread &thread)
{
    // One way: the screen shows the first thread it created from then on.
    if (m_createdThread)
        return;
    m_notifier.assign(m_createdThread, thread, Field::createdThread);
    if (m_inputs.onThreadCreated)
        m_inputs.onThreadCreated(thread);
}

void MobileDraftWyrleChatModel::shown()
{
    // Ends an earlier load first, so that showing the screen twice leaves one load to fill in the
    // roles.
    m_load.cancel();
    m_load = startTaskNow([this](CancellationToken token) { return loadRoles(std::move(token)); });
}

void MobileDraftWyrleChatModel::hidden()
{
    m_load.cancel();
}

QCoro::Task<void> MobileDraftWyrleChatModel::loadRoles(CancellationToken token)
{
    const QPointer<MobileDraftWyrleChatModel> self(this);
    m_notifier.assign(m_isLoadingRoles, true, Field::isLoadingRoles);
    const QString wyrleId = m_inputs.wyrle.id;
    // Named first: GCC 12 destroys a lambda made inside the co_await twice.
    const auto load = [this, &wyrleId, &token] { return m_deps.loadRoles(wyrleId, token); };
    // settled turns a thrown error into roles.failure, so a failed load still reaches the lines
    // that clear the loading flag. self lets the wait notice that the model was destroyed
    // meanwhile.
    const Settled<QList<Role>> roles = co_await guarded(self, settled(load));
    // A load ended by hiding leaves the flag to the next showing's.
    if (token.isCancelled() || (roles.failure && isCancelled(roles.failure)))
        co_return;
    if (roles.failure)
        m_deps.printLine(QStringLiteral("❌ MobileDraftWyrleChatView: Failed to load roles for wyrle ") + wyrleId);
    // A failed load yields an empty list, replacing roles from an earlier showing. The flag drops
    // afterwards, so observers that see loading end find the new roles in place.
    m_notifier.assign(m_roles, roles.value.value_or(QList<Role>()), Field::roles);
    m_notifier.assign(m_isLoadingRoles, false, Field::isLoadingRoles);
}

} // namespace quorell
