#pragma once

#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
class PieceGate;

// Starts a turn of the scripted agent in a thread with no message of the
// user's, answered by roleId (none: the thread's agent), as a hand-off of an
// asset does; it plays and records itself as any other turn. Its id.
using StartAgentTurn = std::function<QString(const QString &threadId, const std::optional<QString> &roleId)>;

// The running turns, their activity and the turns that wait for the user; and
// the scripted agent's turns (DemoAgent, its facts `agentPause` apart, the
// pieces of its replies let out by `pieces` when a test holds it): starting
// one, its event stream and its state, answering its approval or question,
// resuming and stopping it; with longAnswerBytes, the next message's turn
// streams a long answer of that size (DemoAgent::answerNextAtLength). Gives
// the start of a turn that other areas ask of the agent.
StartAgentTurn serveTurnRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    std::chrono::milliseconds agentPause, const std::shared_ptr<const PieceGate> &pieces = nullptr,
    qsizetype longAnswerBytes = 0);

} // namespace quorell::fake::demo
