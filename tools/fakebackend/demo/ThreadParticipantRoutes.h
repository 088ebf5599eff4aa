#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The people added to a demo thread: none, as nobody adds anyone in the demo
// but through the app, which the demo keeps no record of.
void serveThreadParticipantRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
