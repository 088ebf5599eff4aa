#include "viewmodels/attention/InAppNotificationBannersModel.h"

#include "services/attention/InAppNotificationStore.h"

namespace quorell {

InAppNotificationBannersModel::InAppNotificationBannersModel(InAppNotificationStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&m_store, &InAppNotificationStore::changed, this, &InAppNotificationBannersModel::changed);
}

const QList<InAppNotificationPayload> &InAppNotificationBannersModel::notifications() const
{
    return m_store.notifications();
}

void InAppNotificationBannersModel::tap(const InAppNotificationPayload &payload)
{
    m_store.handleTap(payload);
}

void InAppNotificationBannersModel::answer(const InAppNotificationPayload &payload, NotificationRequestAction action)
{
    m_store.handleAction(payload, action);
}

void InAppNotificationBannersModel::dismiss(const QUuid &id)
{
    m_store.dismiss(id);
}

} // namespace quorell
