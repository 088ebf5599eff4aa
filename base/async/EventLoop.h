#pragma once

#include <coroutine>

namespace quorell {

// Resumes a suspended coroutine on a later turn of the event loop, after the
// events already queued; never inside the caller.
void resumeOnEventLoop(std::coroutine_handle<> handle);

// co_await nextEventLoopTurn(): lets the current call return first.
struct NextEventLoopTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { resumeOnEventLoop(handle); }
    void await_resume() const noexcept {}
};

inline NextEventLoopTurn nextEventLoopTurn()
{
    return {};
}

} // namespace quorell
