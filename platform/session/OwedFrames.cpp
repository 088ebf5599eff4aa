#include "platform/session/OwedFrames.h"

#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <chrono>

namespace quorell {

namespace {

// Qt delivers a window's update request only once the frame it owes has
// landed (where it had given up on that frame, it delivers none, and the
// wait's bound ends it). Taking update requests and expose events here also
// keeps the windows from painting, and so from owing another frame, until
// they go.
class UpdateRequestCatcher final : public QObject
{
public:
    explicit UpdateRequestCatcher(QEventLoop &loop)
        : m_loop(loop)
    {
    }

    void await(QWindow &window)
    {
        m_waiting.insert(&window);
        window.installEventFilter(this);
        window.requestUpdate();
    }

    bool waits() const { return !m_waiting.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose)
            return true;
        if (event->type() != QEvent::UpdateRequest)
            return false;
        if (!m_waiting.remove(watched))
            return true;
        // Qt delivers it while its frame thread may still hold the window's
        // frame lock; asking again takes that lock, so the thread is done
        // with the window before it goes. What that asks for is taken too.
        static_cast<QWindow *>(watched)->requestUpdate();
        if (m_waiting.isEmpty())
            m_loop.quit();
        return true;
    }

private:
    QEventLoop &m_loop;
    QSet<QObject *> m_waiting;
};

} // namespace

void letOwedFramesLand()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QEventLoop loop;
    UpdateRequestCatcher catcher(loop);
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->handle())
            catcher.await(*window);
    }
    if (!catcher.waits())
        return;
    QTimer::singleShot(std::chrono::seconds(1), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace quorell
