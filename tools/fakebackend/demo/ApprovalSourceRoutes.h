#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// What waits for the signed-in user's answer besides a turn: memory
// proposals and Slack reply drafts, as the backend sends them.
struct DemoApprovalSources
{
    QList<QJsonObject> memoryProposals;
    QList<QJsonObject> slackDrafts;
};

// Lists the pending memory proposals and reviews them (approve, reject; a
// stale one can't be approved); lists the Slack drafts and sends ("sent") or
// declines them, each leaving the list. Returns the state for seeding.
std::shared_ptr<DemoApprovalSources> serveApprovalSourceRoutes(FakeBackend &backend,
    const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
