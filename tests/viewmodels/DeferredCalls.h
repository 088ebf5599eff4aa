#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace quorell::test {

// Calls of one injected operation, each answered when the test says so, in
// any order; or at once, by `autoReply`, when it gives an answer.
template <typename T>
class DeferredCalls
{
public:
    struct Call
    {
        QString args;
        SharedCompletion<T> reply;
    };

    QCoro::Task<T> take(QString args, CancellationToken token)
    {
        Call call{std::move(args), {}};
        calls.append(call);
        if (autoReply) {
            if constexpr (std::is_void_v<T>) {
                if (const std::optional<std::exception_ptr> failure = autoReply(call.args)) {
                    if (*failure)
                        call.reply.fail(*failure);
                    else
                        call.reply.finish();
                }
            } else {
                if (std::optional<T> answer = autoReply(call.args))
                    call.reply.finish(std::move(*answer));
            }
        }
        return call.reply.wait(std::move(token));
    }

    QStringList argsSent() const
    {
        QStringList sent;
        for (const Call &call : calls)
            sent.append(call.args);
        return sent;
    }

    // Every call still waiting fails with error: work that runs to its end
    // whatever its caller does then ends before the test does.
    void failWaiting(const std::exception_ptr &error)
    {
        for (Call &call : calls) {
            if (!call.reply.isFinished())
                call.reply.fail(error);
        }
    }

    // The answer for void calls: a failure, or a null pointer for success.
    using Answer = std::conditional_t<std::is_void_v<T>, std::exception_ptr, T>;
    std::function<std::optional<Answer>(const QString &args)> autoReply;
    QList<Call> calls;
};

} // namespace quorell::test
