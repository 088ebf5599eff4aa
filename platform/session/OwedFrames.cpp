#include "platform/session/OwedFrames.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindow>
#include <QtGui/qpa/qplatformwindow.h>

#include <chrono>

namespace quorell {

namespace {

constexpr std::chrono::milliseconds landingBound{250};

// Qt's Wayland window queues a call to itself once its frame thread is done
// with a frame that landed, and once it sends out an update request while
// no frame is owed: either tells the wait it may go on. The window is going,
// so what it would repaint on that request is dropped.
class Landing final : public QObject
{
public:
    Landing(QWindow &window, QObject &platformWindow)
        : m_window(window)
        , m_platformWindow(platformWindow)
    {
        m_platformWindow.installEventFilter(this);
        m_window.installEventFilter(this);
    }
    Landing(const Landing &) = delete;
    Landing &operator=(const Landing &) = delete;
    ~Landing() override
    {
        m_window.removeEventFilter(this);
        m_platformWindow.removeEventFilter(this);
    }

    bool landed() const { return m_landed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_platformWindow && event->type() == QEvent::MetaCall)
            m_landed = true;
        return watched == &m_window && event->type() == QEvent::UpdateRequest;
    }

private:
    QWindow &m_window;
    QObject &m_platformWindow;
    bool m_landed = false;
};

// A request already pending makes Qt drop a new one before it reaches the
// platform window, which is then asked itself.
void askForUpdate(QWindow &window, QPlatformWindow &platformWindow)
{
    if (platformWindow.hasPendingUpdateRequest())
        platformWindow.requestUpdate();
    else
        window.requestUpdate();
}

// Only the window's own queued calls are delivered meanwhile: it may be
// hiding inside a menu's activation or a widget's destructor, where the rest
// of the app must not run. The frame thread reads the compositor's events by
// itself, so the frame lands without the main loop.
void letOwedFrameLand(QWindow &window)
{
    QPlatformWindow *platformWindow = window.handle();
    auto *queue = dynamic_cast<QObject *>(platformWindow);
    if (!queue)
        return;
    // What was on its way before (the frame timer a commit starts) does not count.
    QCoreApplication::sendPostedEvents(queue, QEvent::MetaCall);
    const Landing landing(window, *queue);
    askForUpdate(window, *platformWindow);
    const QDeadlineTimer bound(landingBound);
    for (;;) {
        QCoreApplication::sendPostedEvents(queue, QEvent::MetaCall);
        if (landing.landed() || bound.hasExpired())
            break;
        QThread::msleep(1);
    }
    // The frame thread queues its call under the window's frame lock and
    // holds it a moment longer; asking again takes that lock, so the thread
    // is done with the window before it hides or goes.
    askForUpdate(window, *platformWindow);
}

} // namespace

OwedFrames::OwedFrames(QGuiApplication &application)
    : m_application(application)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        m_application.installEventFilter(this);
}

OwedFrames::~OwedFrames()
{
    m_application.removeEventFilter(this);
}

bool OwedFrames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::PlatformSurface || !watched->isWindowType())
        return false;
    auto &window = *static_cast<QWindow *>(watched);
    if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated) {
        disconnect(&window, &QWindow::visibleChanged, this, nullptr);
        return false;
    }
    // Qt says a window is hidden before its platform window hides it.
    connect(&window, &QWindow::visibleChanged, this, [&window](bool visible) {
        if (!visible)
            letOwedFrameLand(window);
    });
    return false;
}

} // namespace quorell
