/*
 * Appends one fixed memory proposal to the state that the approval routes list and review.
 */
#include "tools/fakebackend/demo/ApprovalSeed.h"

#include "tools/fakebackend/demo/ApprovalSourceRoutes.h"

namespace quorell::fake::demo {

void seedDemoApprovals(DemoApprovalSources &sources)
{
    // It must be pending, as a review refuses any other status with 409; with no "stale" key it
    // can be approved as well as rejected.
    sources.memoryProposals.append(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("demo-memory-proposal-1")},
        {QStringLiteral("wyrle_id"), QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11")},
        {QStringLiteral("thread_id"), QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001")},
        {QStringLiteral("proposed_content"),
            QStringLiteral("Keep the offsite budget under 4,000 so it needs no second sign-off.")},
        {QStringLiteral("scope"), QStringLiteral("wyrle")},
        {QStringLiteral("status"), QStringLiteral("pending")},
    });
}

} // namespace quorell::fake::demo
