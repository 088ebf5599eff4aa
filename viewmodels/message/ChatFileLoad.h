#pragma once

#include "base/async/BackgroundWork.h"
#include "base/async/CancellationError.h"
#include "base/async/TaskHandle.h"
#include "services/imaging/ImageDecodingPool.h"
#include "viewmodels/message/MessageMediaServices.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorell {

// One chat file for a media view: its bytes fetched by id through the
// MessageMediaServices, then made into what the view shows on
// imageDecodingPool() (without a Make, the bytes are the result). done gets the result, or none when the fetch failed;
// a load that was cancelled, or whose signed-in account changed since it
// started, calls nothing. A new start or the load's end cancels the
// running one. Main thread only.
template <typename Result>
class ChatFileLoad
{
public:
    // Runs on a worker: gets the bytes by value and touches nothing shared.
    using Make = std::function<Result(const QByteArray &bytes)>;
    using Done = std::function<void(std::optional<Result> result)>;

    ChatFileLoad(const MessageMediaServices &services, Make make)
        : m_fileBytes(services.chatFileBytes)
        , m_signInEpoch(services.signInEpoch)
        , m_make(std::move(make))
    {
    }
    ~ChatFileLoad() { cancel(); }
    ChatFileLoad(const ChatFileLoad &) = delete;
    ChatFileLoad &operator=(const ChatFileLoad &) = delete;

    // Starts now, cancelling the running load.
    void start(QString fileId, Done done)
    {
        cancel();
        m_task = startTaskNow([fileBytes = m_fileBytes, epoch = m_signInEpoch, make = m_make,
                                  fileId = std::move(fileId), done = std::move(done)](CancellationToken token) {
            return run(fileBytes, epoch, make, fileId, done, std::move(token));
        });
    }
    // The running load calls nothing any more; a later start runs afresh.
    void cancel()
    {
        m_task.cancel();
        m_task = {};
    }
    bool isRunning() const { return !m_task.isFinished(); }

private:
    static QCoro::Task<void> run(MessageMediaServices::FileBytes fileBytes, std::function<quint64()> signInEpoch,
        Make make, QString fileId, Done done, CancellationToken token)
    {
        const quint64 epoch = signInEpoch();
        QByteArray bytes;
        try {
            bytes = co_await fileBytes(fileId, token);
        } catch (...) {
            if (!token.isCancelled() && !isCancellationError(std::current_exception()))
                done(std::nullopt);
            co_return;
        }
        if (token.isCancelled() || signInEpoch() != epoch)
            co_return;
        if constexpr (std::is_same_v<Result, QByteArray>) {
            if (!make) {
                done(std::move(bytes));
                co_return;
            }
        }
        // Made outside the await: GCC 12 destroys a temporary closure there twice.
        FutureResult<Result> making = runInBackground([make, bytes] { return make(bytes); }, imageDecodingPool());
        Result made = co_await making;
        // What an account that has gone fetched is neither kept nor shown.
        if (token.isCancelled() || signInEpoch() != epoch)
            co_return;
        done(std::move(made));
    }

    MessageMediaServices::FileBytes m_fileBytes;
    std::function<quint64()> m_signInEpoch;
    Make m_make;
    TaskHandle m_task;
};

} // namespace quorell
