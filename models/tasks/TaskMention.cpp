#include "models/tasks/TaskMention.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/URLCodec.h"
#include "models/tasks/TaskItem.h"

namespace quorell {

TaskMention TaskMention::fromJson(const json::Reader &r)
{
    return TaskMention{
        .key = r.required<QString>("key"),
        .app = r.required<QString>("app"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .kind = r.required<QString>("kind"),
        .title = r.required<QString>("title"),
        .reference = r.required<QString>("reference"),
        .scope = r.required<QString>("scope"),
        .url = r.required<QUrl>("url"),
        .authorName = r.optional<QString>("author_name"),
        .text = r.optional<QString>("text"),
        .at = r.required<QDateTime>("at"),
    };
}

QJsonObject TaskMention::toJson() const
{
    json::Writer w;
    w.always("key", key);
    w.always("app", app);
    w.always("wyrle_id", wyrleId);
    w.always("kind", kind);
    w.always("title", title);
    w.always("reference", reference);
    w.always("scope", scope);
    w.always("url", url);
    w.whenPresent("author_name", authorName);
    w.whenPresent("text", text);
    w.always("at", at);
    return w.object();
}

QString TaskMention::id() const
{
    return app + u':' + key;
}

QString TaskMention::appDisplayName() const
{
    return taskAppDisplayNames().value(app, app);
}

TaskMentionsIncomplete TaskMentionsIncomplete::fromJson(const json::Reader &r)
{
    return TaskMentionsIncomplete{
        .app = r.required<QString>("app"),
        .reason = r.required<QString>("reason"),
        .unchecked = r.optional<QStringList>("unchecked"),
    };
}

QJsonObject TaskMentionsIncomplete::toJson() const
{
    json::Writer w;
    w.always("app", app);
    w.always("reason", reason);
    w.whenPresent("unchecked", unchecked);
    return w.object();
}

TaskMentions TaskMentions::fromJson(const json::Reader &r)
{
    return TaskMentions{
        .mentions = r.required<QList<TaskMention>>("mentions"),
        .incomplete = r.required<QList<TaskMentionsIncomplete>>("incomplete"),
    };
}

QJsonObject TaskMentions::toJson() const
{
    json::Writer w;
    w.always("mentions", mentions);
    w.always("incomplete", incomplete);
    return w.object();
}

} // namespace quorell
