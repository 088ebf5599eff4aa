#pragma once

#include "tools/fakebackend/demo/GeneratedThreads.h"

#include <QtCore/QtGlobal>

#include <chrono>
#include <memory>

namespace quorell::fake {

class FakeBackend;
namespace demo {
class PieceGate;
}

// Scripts the backend with a small signed-in workspace kept in memory: the
// identity service with its seeded user (demo/IdentityRoutes), the user, two
// wyrles with a few threads and their messages (seeded from fixtures/demo),
// the workspace bootstrap, a turn waiting for the user's approval, thread
// creation, which changes what later reads return, and a scripted agent
// whose turns stream a short reply, their facts `agentPause` apart, and wait
// for an approval or an answer when the message asks for one, and the model
// list of a local model server (demo/LocalModelServerRoutes); a test that
// holds `pieces` lets the pieces of the replies out itself; generated threads
// in the first wyrle make it a large one, or one of long threads
// (demo/GeneratedThreads); with longAnswerBytes, the first message sent in a
// thread is answered by a long markdown answer of about that many bytes,
// streamed in 64-character pieces (demo::DemoAgent::answerNextAtLength).
// The routes of each area (demo/*Routes) share one demo::DemoStore. The
// backend's routes take only an ID token its identity service issued; others get 401.
// Only for local runs of the app.
void serveDemo(FakeBackend &backend, std::chrono::milliseconds agentPause = std::chrono::milliseconds(150),
    const std::shared_ptr<const demo::PieceGate> &pieces = nullptr, demo::GeneratedThreads generated = {},
    qsizetype longAnswerBytes = 0);

} // namespace quorell::fake
