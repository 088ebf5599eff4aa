/*
 * Reads the replies about one automation and its grant straight from the JSON reader, and writes
 * the body that renews a grant.
 */
#include "models/tasks/ScheduledTaskDetail.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

ScheduledTaskDetail ScheduledTaskDetail::fromJson(const json::Reader &r)
{
    ScheduledTask task = ScheduledTask::fromJson(r);
    // Braced initializers run in order, so the grant is read before the plan. The grant is
    // required; a reply without a plan leaves executionSpec empty.
    return ScheduledTaskDetail{
        .task = std::move(task),
        .automation = r.required<AutomationInfo>("automation"),
        .executionSpec = r.optional<ExecutionSpecDTO>("execution_spec"),
    };
}

QJsonObject ReauthorizeRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("ttl_days", ttlDays);
    return w.object();
}

RevokeAutomationResponse RevokeAutomationResponse::fromJson(const json::Reader &r)
{
    return RevokeAutomationResponse{
        .success = r.required<bool>("success"),
        .revoked = r.required<bool>("revoked"),
    };
}

} // namespace quorell
