#pragma once

namespace quorell::fake::demo {

struct DemoApprovalSources;

// One pending memory proposal in the demo's weekly-planning thread, so the
// thread shows an approval beside its conversation.
void seedDemoApprovals(DemoApprovalSources &sources);

} // namespace quorell::fake::demo
