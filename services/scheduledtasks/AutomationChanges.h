#pragma once

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace quorell {

// The signed-in account's automations (task ids) whose change is in flight
// anywhere in the app, so that one automation has one change at a time
// across every screen. A screen begins a change before it sends it and ends
// it afterwards, whatever the outcome. Each account session makes its own:
// work that outlives its page ends the mark only while the register lasts
// (through a QPointer). Main thread only.
class AutomationChanges final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QSet<QString> &running() const { return m_running; }
    bool isRunning(const QString &taskId) const { return m_running.contains(taskId); }
    // False, changing nothing, while a change of the task is in flight.
    bool begin(const QString &taskId);
    void end(const QString &taskId);

Q_SIGNALS:
    void changed();

private:
    QSet<QString> m_running;
};

} // namespace quorell
