#pragma once

#include "base/notify/FieldNotifier.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace quorell {

// The task each wyrle's task page of the signed-in account should open next,
// by wyrle id. The home view and the chat list set an entry; the task page
// opens the task and then clears it. Each account session makes its own, so
// no request outlives its account. Main thread only.
class TaskOpenRequests final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QHash<QString, QString> &pending() const { return m_pending; }

    void setRequest(const QString &wyrleId, const QString &taskId);
    // Removes the wyrle's entry only while it still names taskId, so a newer
    // request that came in while the older task was opening stays.
    void clearRequest(const QString &wyrleId, const QString &taskId);

    enum class Field { pending };

Q_SIGNALS:
    void changed(TaskOpenRequests::Field field);

private:
    FieldNotifier<TaskOpenRequests, Field> m_notifier{*this, &TaskOpenRequests::changed};
    QHash<QString, QString> m_pending;
};

} // namespace quorell
