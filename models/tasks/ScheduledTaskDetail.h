#pragma once

#include "models/tasks/AutomationGrant.h"
#include "models/tasks/ExecutionSpec.h"
#include "models/tasks/ScheduledTask.h"

#include <QtCore/QJsonObject>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The full reply about one automation: the task's own keys side by side with
// its grant ("automation") and its plan ("execution_spec"). The task is read
// first, so a fault in it fails the reply before the rest is looked at.
struct ScheduledTaskDetail
{
    ScheduledTask task{};
    AutomationInfo automation{};
    std::optional<ExecutionSpecDTO> executionSpec{};

    static ScheduledTaskDetail fromJson(const json::Reader &r);
};

// The body that renews a grant; the app always leaves ttlDays out, so it
// sends the empty object.
struct ReauthorizeRequest
{
    std::optional<qint64> ttlDays{};

    QJsonObject toJson() const;
};

// The reply to revoking a grant.
struct RevokeAutomationResponse
{
    bool success{false};
    bool revoked{false};

    static RevokeAutomationResponse fromJson(const json::Reader &r);
};

} // namespace quorell
