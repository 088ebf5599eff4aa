/*
 * Reads and writes a task through one field table, so both directions share the same keys.
 */
#include "models/chat/AgentTask.h"

#include "base/json/DescribedRecord.h"
#include "models/chat/AgentTaskFields.h"

namespace quorell {

AgentTask AgentTask::fromJson(const json::Reader &r)
{
    return json::readFields<AgentTask>(r);
}
QJsonObject AgentTask::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
