#pragma once

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

namespace quorell {

// co_await on a future's end gives its result taken out of the future, or
// throws what its work threw. It stands in for co_await on the QFuture
// itself (QCoro 0.8), whose watcher resumes the coroutine on every
// "finished" it hears, and lives on after the coroutine's frame: a second
// "finished" then resumes a frame already gone. Here the coroutine is
// resumed once at most, and the watcher is let go with the frame. The
// result is moved out, not copied: a copy would share its containers with
// the future's, and the first change would copy every element.
template <typename T>
class [[nodiscard]] FutureResult
{
    class Awaiter;

public:
    explicit FutureResult(QFuture<T> future)
        : m_future(std::move(future))
    {
    }

    // The waiting state lives in an awaiter of each co_await, never copied.
    Awaiter operator co_await() const { return Awaiter(m_future); }

private:
    class Awaiter
    {
    public:
        explicit Awaiter(QFuture<T> future)
            : m_future(std::move(future))
        {
        }

        bool await_ready() const noexcept { return m_future.isFinished(); }

        void await_suspend(std::coroutine_handle<> awaiting)
        {
            m_watcher.reset(new QFutureWatcher<T>());
            QObject::connect(
                m_watcher.get(), &QFutureWatcherBase::finished, m_watcher.get(), [awaiting] { awaiting.resume(); },
                Qt::SingleShotConnection);
            m_watcher->setFuture(m_future);
        }

        T await_resume()
        {
            // Throws what the work threw.
            m_future.waitForFinished();
            if constexpr (!std::is_void_v<T>)
                return m_future.takeResult();
        }

    private:
        // The watcher can be mid-signal when the frame goes (the resumed
        // coroutine ran to its end inside the slot), so it is deleted later.
        struct LetGo
        {
            void operator()(QFutureWatcherBase *watcher) const
            {
                watcher->disconnect();
                watcher->deleteLater();
            }
        };

        QFuture<T> m_future;
        std::unique_ptr<QFutureWatcher<T>, LetGo> m_watcher;
    };

    QFuture<T> m_future;
};

} // namespace quorell
