/*
 * Turns Qt's application state changes into signals for becoming active, ceasing to be active and
 * quitting. Nothing is emitted until followApplication() has made the connections.
 */
#include "platform/analytics/ApplicationActivity.h"

#include <QtGui/QGuiApplication>

namespace quorell {

ApplicationActivity::ApplicationActivity(QObject *parent)
    : QObject(parent)
{
}

void ApplicationActivity::followApplication()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The starting state is only stored, so an application that is already active emits no
        // becameActive here.
        m_active = app->applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            const bool active = state == Qt::ApplicationActive;
            // Going from inactive to hidden changes the Qt state but not this flag, so it emits
            // nothing.
            if (active == m_active)
                return;
            m_active = active;
            if (active)
                Q_EMIT becameActive();
            else
                Q_EMIT resignedActive();
        });
    }
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ApplicationActivity::willTerminate);
}

} // namespace quorell
