#pragma once

#include "base/async/TaskGroup.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

namespace quorell {

class PushNotificationService;

// The permission section of the Notifications pane on this desktop. The
// permission is the app's own, and what it shows needs a notification
// service on the session bus: while nothing was decided the section offers
// "Turn on notifications"; while no service answers it tells why nothing
// can show and what to do, whatever was decided. The bus is asked at each
// refresh (a call with a short time limit); the permission follows the push
// service. Main thread only.
class NotificationPermissionModel final : public QObject
{
    Q_OBJECT

public:
    enum class Section { none, turnOn, noService };

    struct Dependencies
    {
        PushNotificationService &push;
        // Whether a notification service answers on the session bus now.
        std::function<bool()> notificationServiceAnswers;
    };

    explicit NotificationPermissionModel(Dependencies dependencies, QObject *parent = nullptr);

    Section section() const;
    // The section's footer; empty without a section.
    QString footer() const;

    // The pane came on screen or the app came back to the front: the bus
    // and the permission are read again.
    void refresh();
    void turnOn();

Q_SIGNALS:
    void changed();

private:
    void askBus();

    Dependencies m_deps;
    bool m_serviceAnswers = true;
    TaskGroup m_tasks;
};

} // namespace quorell
