/*
 * Reads and writes the mention records by handing each to json::readFields or json::writeFields.
 * The jsonFields() lists return auto, so TaskMentionFields.h has to be included here for their
 * types to be known.
 */
#include "models/tasks/TaskMention.h"

#include "base/json/DescribedRecord.h"
#include "models/tasks/TaskMentionFields.h"
#include "models/common/URLCodec.h"
#include "models/tasks/TaskItem.h"

namespace quorell {

TaskMention TaskMention::fromJson(const json::Reader &r)
{
    return json::readFields<TaskMention>(r);
}
QJsonObject TaskMention::toJson() const
{
    return json::writeFields(*this);
}

QString TaskMention::id() const
{
    // App "mail" with key "42" gives "mail:42"; the parts are joined without escaping.
    return app + u':' + key;
}

QString TaskMention::appDisplayName() const
{
    return taskAppDisplayNames().value(app, app);
}

TaskMentionsIncomplete TaskMentionsIncomplete::fromJson(const json::Reader &r)
{
    return json::readFields<TaskMentionsIncomplete>(r);
}

QJsonObject TaskMentionsIncomplete::toJson() const
{
    return json::writeFields(*this);
}

TaskMentions TaskMentions::fromJson(const json::Reader &r)
{
    return json::readFields<TaskMentions>(r);
}
QJsonObject TaskMentions::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
