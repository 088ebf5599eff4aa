/*
 * Leads every quit request through one sequence of states, running, awaitingReply and terminating,
 * and ends the program from the last. Requests come in directly, from the last window closing or
 * from a Qt quit event that the filter catches. The state never moves back, so repeated requests
 * and late replies have no effect.
 */
#include "app/delegate/QuitCoordinator.h"

#include "app/delegate/AppDelegate.h"
#include "base/async/Guarded.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>

namespace quorell {

QuitCoordinator::QuitCoordinator(AppDelegate &delegate, std::function<void()> terminate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_terminate(std::move(terminate))
{
}

void QuitCoordinator::requestQuit()
{
    if (m_state != State::running)
        return;
    // Awaiting before the delegate is asked: its reply may come from inside.
    m_state = State::awaitingReply;
    // If the delegate already replied during this call, the state is terminating and a second
    // reply does nothing.
    if (m_delegate.applicationShouldTerminate(*this) == AppDelegate::TerminateReply::now)
        replyToApplicationShouldTerminate();
}

void QuitCoordinator::lastWindowClosed()
{
    if (m_delegate.applicationShouldTerminateAfterLastWindowClosed())
        requestQuit();
}

void QuitCoordinator::replyToApplicationShouldTerminate()
{
    if (m_state != State::awaitingReply)
        return;
    // Set before the call, so a quit or reply arriving from within m_terminate is ignored.
    m_state = State::terminating;
    m_terminate();
}

void QuitCoordinator::takeOverQuitRequests(QGuiApplication &application)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(&application, &QGuiApplication::lastWindowClosed, this, guarded([this] { lastWindowClosed(); }));
    application.installEventFilter(this);
}

bool QuitCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees events for other objects too, hence the check on the
    // receiver.
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
        return false;
    // Taken here, so that Qt neither closes the windows nor leaves the loop.
    guarded([this] { requestQuit(); })();
    return true;
}

} // namespace quorell
