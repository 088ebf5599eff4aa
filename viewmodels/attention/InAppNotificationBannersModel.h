#pragma once

#include "base/ref/OptionalRef.h"
#include "models/notifications/NotificationRequestAction.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

class QUuid;

namespace quorell {

class CurrentAccount;
class InAppNotificationStore;
struct InAppNotificationPayload;

// What the banners at the top of a window show and do: the signed-in
// account's notifications, oldest first, and a banner's tap, answer and
// dismissal. It follows each session's store and shows none while signed
// out. Main thread only.
class InAppNotificationBannersModel final : public QObject
{
    Q_OBJECT

public:
    // store: the signed-in account's, read at each use; account tells when
    // another session, or none, takes over.
    InAppNotificationBannersModel(const OptionalRef<InAppNotificationStore> &store, const CurrentAccount &account,
        QObject *parent = nullptr);

    const QList<InAppNotificationPayload> &notifications() const;

    void tap(const InAppNotificationPayload &payload);
    void answer(const InAppNotificationPayload &payload, NotificationRequestAction action);
    void dismiss(const QUuid &id);

Q_SIGNALS:
    // After every change of notifications().
    void changed();

private:
    void followStore();

    const OptionalRef<InAppNotificationStore> &m_store;
    QMetaObject::Connection m_storeChanges;
};

} // namespace quorell
