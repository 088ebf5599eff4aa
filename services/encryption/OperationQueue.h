#pragma once

#include "base/async/Cancellation.h"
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
        explicit Turn(SharedCompletion<> done)
            : m_done(std::move(done))
        {
        }
        Turn(Turn &&other) noexcept
            : m_done(std::exchange(other.m_done, std::nullopt))
        {
        }
        Turn &operator=(Turn &&) = delete;
        ~Turn();

    private:
        std::optional<SharedCompletion<>> m_done;
    };

    OperationQueue();
    // Operations still waiting for their turn end with Cancelled, on a later
    // pass of the event loop: their service has gone with the queue.
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    // Waits for every operation that asked earlier to end; Cancelled when
    // the queue goes meanwhile.
    QCoro::Task<Turn> next();

private:
    SharedCompletion<> m_last;
    CancellationSource m_ended;
};

} // namespace quorell
