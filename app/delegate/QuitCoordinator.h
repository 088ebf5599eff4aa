#pragma once

#include <QtCore/QObject>

#include <functional>

class QEvent;
class QGuiApplication;

namespace quorell {

class AppDelegate;

// The one way out of the program: the menu's and the tray's Quit, the
// shortcut, the last window closing and Qt's own quit requests all come
// here, and the delegate decides whether the quit happens now or once its
// clean-up has replied. The main loop keeps running while a quit is
// deferred, so the clean-up's waits go on; the application ends only
// through `terminate`. Main thread only.
class QuitCoordinator final : public QObject
{
    Q_OBJECT

public:
    // terminate ends the application (the root passes QCoreApplication::exit(0));
    // it is called at most once.
    QuitCoordinator(AppDelegate &delegate, std::function<void()> terminate, QObject *parent = nullptr);

    // Quits now or once the delegate replies; a request while a quit is
    // deferred or under way changes nothing.
    void requestQuit();
    // The last main window has closed: a quit request unless the delegate
    // keeps the program running.
    void lastWindowClosed();
    // The delegate's answer to a deferred quit: it may happen now. Ignored
    // while no quit waits for it.
    void replyToApplicationShouldTerminate();
    // A quit was deferred and its reply has not come yet.
    bool isAwaitingReply() const { return m_state == State::awaitingReply; }

    // Takes over the application's quits: Qt's quit requests (QCoreApplication::quit,
    // a quit from the platform) become requestQuit, and the last window
    // closing no longer quits by itself but calls lastWindowClosed.
    void takeOverQuitRequests(QGuiApplication &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State { running, awaitingReply, terminating };

    AppDelegate &m_delegate;
    std::function<void()> m_terminate;
    State m_state = State::running;
};

} // namespace quorell
