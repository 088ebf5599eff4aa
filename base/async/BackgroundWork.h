#pragma once

#include "base/async/FutureResult.h"

#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace quorell {

// Runs work on the global thread pool and gives its result to the coroutine
// that awaits what this returns. work must touch nothing shared: it gets
// what it needs by value. An exception it throws reaches
// the awaiting coroutine. Nothing cancels it; it should be short, or run on
// a pool of its own so that it never holds the shared one.
template <typename Work>
FutureResult<std::invoke_result_t<Work &>> runInBackground(Work work,
    QThreadPool &pool = *QThreadPool::globalInstance())
{
    using Result = std::invoke_result_t<Work &>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return FutureResult<Result>(std::move(future));
}

} // namespace quorell
