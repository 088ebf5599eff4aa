#include "base/async/SharedCompletion.h"

#include "base/async/Cancelled.h"
#include "base/async/EventLoop.h"

#include <algorithm>
#include <utility>

namespace quorell::detail {

void CompletionCore::finish(std::exception_ptr error)
{
    if (m_finished)
        return;
    // A resumed waiter may drop the last outside reference to this completion.
    const auto self = shared_from_this();
    m_finished = true;
    m_error = std::move(error);
    const auto waiters = std::exchange(m_waiters, {});
    // Once one waiter runs it may cancel another's token: none of them may
    // then leave, or it would be resumed twice.
    for (auto *waiter : waiters)
        waiter->m_registration.reset();
    for (auto *waiter : waiters)
        waiter->m_handle.resume();
}

CompletionCore::Awaiter::Awaiter(std::shared_ptr<CompletionCore> core, CancellationToken token)
    : m_core(std::move(core))
    , m_token(std::move(token))
{
}

CompletionCore::Awaiter::~Awaiter()
{
    // Only still listed if the waiting frame was destroyed.
    if (m_core)
        std::erase(m_core->m_waiters, this);
}

bool CompletionCore::Awaiter::await_ready() noexcept
{
    m_cancelled = m_token.isCancelled();
    return m_cancelled || m_core->isFinished();
}

void CompletionCore::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = handle;
    m_core->m_waiters.push_back(this);
    m_registration = m_token.onCancel([this] { leave(); });
}

void CompletionCore::Awaiter::leave()
{
    std::erase(m_core->m_waiters, this);
    m_cancelled = true;
    resumeOnEventLoop(m_handle);
}

void CompletionCore::Awaiter::await_resume() const
{
    if (m_cancelled)
        throw Cancelled();
    if (m_core->error())
        std::rethrow_exception(m_core->error());
}

} // namespace quorell::detail
