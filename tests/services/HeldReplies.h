#pragma once

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"

#include <QtCore/QList>
#include <QCoro/QCoroTask>

#include <exception>
#include <stdexcept>

namespace quorell::test {

// Replies of a backend closure that the test releases one by one, in any
// order: a value, a plain failure or a given error. Those still held at the
// end are cancelled, so that no waiting frame outlives the test.
template <typename T>
class HeldReplies
{
public:
    HeldReplies() = default;
    HeldReplies(const HeldReplies &) = delete;
    HeldReplies &operator=(const HeldReplies &) = delete;
    ~HeldReplies()
    {
        for (SharedCompletion<T> &call : m_calls)
            call.fail(std::make_exception_ptr(Cancelled()));
        pumpEvents();
    }

    QCoro::Task<T> next()
    {
        const SharedCompletion<T> call;
        m_calls.append(call);
        co_return co_await call.wait();
    }

    qsizetype count() const { return m_calls.size(); }
    void succeed(qsizetype index, T value)
    {
        m_calls[index].finish(std::move(value));
        pumpEvents();
    }
    void fail(qsizetype index) { fail(index, std::make_exception_ptr(std::runtime_error("refused"))); }
    void fail(qsizetype index, std::exception_ptr error)
    {
        m_calls[index].fail(std::move(error));
        pumpEvents();
    }

private:
    QList<SharedCompletion<T>> m_calls;
};

} // namespace quorell::test
