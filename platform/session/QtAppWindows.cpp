/*
 * Builds window states from Qt's top-level windows on request and signals when they may have
 * changed. Nothing is cached: an application-wide event filter and the application's state signal
 * only emit `changed`, and listeners then call windows() for the current states.
 */
#include "platform/session/QtAppWindows.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

namespace quorell {

namespace {

QGuiApplication *guiApplication()
{
    // Null when there is no application object or it is not a GUI one; both callers check for
    // that.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance());
}

bool changesWindowState(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::ActivationChange:
        return true;
    default:
        return false;
    }
}

} // namespace

QtAppWindows::QtAppWindows(QObject *parent)
    : AppWindows(parent)
{
}

bool QtAppWindows::canBecomeMain(const QWindow &window)
{
    return window.type() == Qt::Window;
}

QList<AppWindowState> QtAppWindows::windows() const
{
    QList<AppWindowState> states;
    const QGuiApplication *app = guiApplication();
    if (!app)
        return states;
    const bool applicationHidden = app->applicationState() == Qt::ApplicationHidden;
    const auto topLevel = QGuiApplication::topLevelWindows();
    states.reserve(topLevel.size());
    for (const QWindow *window : topLevel) {
        states.append({.canBecomeMain = canBecomeMain(*window),
            .visible = window->isVisible() && !applicationHidden,
            .minimized = window->windowStates().testFlag(Qt::WindowMinimized)});
    }
    return states;
}

void QtAppWindows::start()
{
    QGuiApplication *app = guiApplication();
    // Without an application m_started stays false, so a later call can still begin.
    if (m_started || !app)
        return;
    m_started = true;
    // One filter on the application sees the events of every window, also
    // of those made later.
    app->installEventFilter(this);
    connect(app, &QGuiApplication::applicationStateChanged, this, &AppWindows::changed);
}

bool QtAppWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events of all the application's objects, so widgets receiving the same event
    // types are left out.
    if (changesWindowState(event->type()) && watched->isWindowType())
        Q_EMIT changed();
    // Never consumes the event, so the window still handles it.
    return false;
}

} // namespace quorell
