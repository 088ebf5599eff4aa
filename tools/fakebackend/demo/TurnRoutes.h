#pragma once

#include <chrono>
#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
class PieceGate;

// The running turns, their activity and the turns that wait for the user; and
// the scripted agent's turns (DemoAgent, its facts `agentPause` apart, the
// pieces of its replies let out by `pieces` when a test holds it): starting
// one, its event stream and its state, answering its approval or question,
// resuming and stopping it.
void serveTurnRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    std::chrono::milliseconds agentPause, const std::shared_ptr<const PieceGate> &pieces = nullptr);

} // namespace quorell::fake::demo
