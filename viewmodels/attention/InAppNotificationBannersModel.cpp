/*
 * Passes the current session's notifications to the banners, and their taps, answers and
 * dismissals back to its store. No list is kept here: the store is looked up at each call, and its
 * signal is connected anew whenever the account changes.
 */
#include "viewmodels/attention/InAppNotificationBannersModel.h"

#include "services/account/CurrentAccount.h"
#include "services/attention/InAppNotificationStore.h"

namespace quorell {

InAppNotificationBannersModel::InAppNotificationBannersModel(const OptionalRef<InAppNotificationStore> &store,
    const CurrentAccount &account, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // A session may already be running, and the account's signal tells only of later changes.
    followStore();
    connect(&account, &CurrentAccount::changed, this, [this] {
        // Done before changed(), so listeners that react to it are already connected to the new
        // store's updates.
        followStore();
        Q_EMIT changed();
    });
}

void InAppNotificationBannersModel::followStore()
{
    // The last session's store has gone, and its connection with it.
    disconnect(m_storeChanges);
    if (m_store)
        m_storeChanges =
            connect(m_store.pointer(), &InAppNotificationStore::changed, this, &InAppNotificationBannersModel::changed);
}

const QList<InAppNotificationPayload> &InAppNotificationBannersModel::notifications() const
{
    // Static, so the returned reference stays valid when there is no store.
    static const QList<InAppNotificationPayload> none;
    return m_store ? m_store->notifications() : none;
}

void InAppNotificationBannersModel::tap(const InAppNotificationPayload &payload)
{
    // With no store, a tap on a leftover banner does nothing.
    if (m_store)
        m_store->handleTap(payload);
}

void InAppNotificationBannersModel::answer(const InAppNotificationPayload &payload, NotificationRequestAction action)
{
    if (m_store)
        m_store->handleAction(payload, action);
}

void InAppNotificationBannersModel::dismiss(const QUuid &id)
{
    if (m_store)
        m_store->dismiss(id);
}

} // namespace quorell
