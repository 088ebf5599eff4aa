#pragma once

#include "base/async/SharedCompletion.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace quorell {

// Runs a service's operations one at a time, in the order they asked, across
// their waits. Main thread only.
class OperationQueue
{
public:
    // Holding a turn is running; dropping it lets the next operation in.
    class Turn
    {
    public:
        explicit Turn(SharedCompletion<> done) : m_done(std::move(done)) {}
        Turn(Turn &&other) noexcept : m_done(std::exchange(other.m_done, std::nullopt)) {}
        Turn &operator=(Turn &&) = delete;
        ~Turn();

    private:
        std::optional<SharedCompletion<>> m_done;
    };

    OperationQueue();

    // Waits for every operation that asked earlier to end.
    QCoro::Task<Turn> next();

private:
    SharedCompletion<> m_last;
};

} // namespace quorell
