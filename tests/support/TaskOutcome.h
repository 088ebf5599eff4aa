#pragma once

// A failure to hand to code under test, and a way to watch a task end
// without waiting for it.

#include "base/error/AreaError.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quorell::test {

class SampleError final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("SampleError"); }
    QString message() const override { return QStringLiteral("The sample failed."); }
};

// How a watched task ended: its value, or the type of its error and the
// error object itself (to tell one shared error from copies).
template <typename T>
struct TaskOutcome
{
    bool done = false;
    std::optional<T> value;
    QString errorType;
    const void *errorObject = nullptr;
};

template <>
struct TaskOutcome<void>
{
    bool done = false;
    QString errorType;
    const void *errorObject = nullptr;
};

// Runs task to its end, writing how it ended into out, which must outlive
// the task. Starts at once; the caller pumps the loop and looks at out.
template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, TaskOutcome<T> &out)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out.value = co_await std::move(task);
    } catch (const Error &error) {
        out.errorType = error.typeName();
        out.errorObject = &error;
    }
    out.done = true;
}

} // namespace quorell::test
