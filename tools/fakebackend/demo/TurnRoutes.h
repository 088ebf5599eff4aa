#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The running turns, their activity and the turns that wait for the user; and
// the scripted agent's turns (DemoAgent, its facts `agentPause` apart):
// starting one, its event stream and its state, answering its approval or
// question, resuming and stopping it. The agent's time is agentClock's when
// one is given.
void serveTurnRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    std::chrono::milliseconds agentPause, std::function<std::chrono::steady_clock::time_point()> agentClock = {});

} // namespace quorell::fake::demo
