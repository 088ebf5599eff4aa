#pragma once

#include <QtCore/QObject>

namespace quorell {

// The application's activity notifications: it became the active
// application, it stopped being it, and it is about to quit. Main thread only.
class ApplicationActivity final : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationActivity(QObject *parent = nullptr);

    // Follows the running application: its state changes to and from
    // Qt::ApplicationActive and QCoreApplication::aboutToQuit. Without a GUI
    // application only the quit is followed.
    void followApplication();

Q_SIGNALS:
    void becameActive();
    void resignedActive();
    // Emitted while the event loop is ending: queued work no longer runs.
    void willTerminate();

private:
    bool m_active = false;
};

} // namespace quorell
