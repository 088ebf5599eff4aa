#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Shared proposals seeded from fixtures/demo/shared_proposals.json (a
// teammate's proposal in the shared wyrle, waiting for the demo user): the
// pending list, a wyrle's list, one proposal, a thread's proposal, answers,
// the author's withdrawal, the viewer's choice of one of their own agents for
// a responsibility, and new proposals by the demo user, each with its
// discussion thread (a repeat under the same idempotency key answers the
// proposal it made). Answers are checked against the stage and
// version they refer to, as the backend does (409 when it moved on).
void serveSharedProposalRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
