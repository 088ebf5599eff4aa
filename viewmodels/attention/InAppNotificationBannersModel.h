#pragma once

#include "models/notifications/NotificationRequestAction.h"

#include <QtCore/QList>
#include <QtCore/QObject>

class QUuid;

namespace quorell {

class InAppNotificationStore;
struct InAppNotificationPayload;

// What the banners at the top of a window show and do: the store's
// notifications, oldest first, and a banner's tap, answer and dismissal.
// Main thread only.
class InAppNotificationBannersModel final : public QObject
{
    Q_OBJECT

public:
    explicit InAppNotificationBannersModel(InAppNotificationStore &store, QObject *parent = nullptr);

    const QList<InAppNotificationPayload> &notifications() const;

    void tap(const InAppNotificationPayload &payload);
    void answer(const InAppNotificationPayload &payload, NotificationRequestAction action);
    void dismiss(const QUuid &id);

Q_SIGNALS:
    // After every change of notifications().
    void changed();

private:
    InAppNotificationStore &m_store;
};

} // namespace quorell
