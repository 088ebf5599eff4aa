/*
 * Posts the resume to the application object's queue, so the coroutine continues on the thread
 * that object lives in.
 */
#include "base/async/EventLoop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

namespace quorell {

void resumeOnEventLoop(std::coroutine_handle<> handle)
{
    auto *const app = QCoreApplication::instance();
    Q_ASSERT(app);
    QMetaObject::invokeMethod(
        app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace quorell
