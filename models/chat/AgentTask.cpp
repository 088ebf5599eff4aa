#include "models/chat/AgentTask.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

AgentTask AgentTask::fromJson(const json::Reader &r)
{
    return AgentTask{
        .id = r.required<QString>("id"),
        .title = r.required<QString>("title"),
        .completed = r.required<bool>("completed"),
    };
}

QJsonObject AgentTask::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("title", title);
    w.always("completed", completed);
    return w.object();
}

} // namespace quorell
