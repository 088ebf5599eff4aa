#include "models/workspace/WyrleAppResources.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

namespace {

// The four resource records made of an id and a name read and write alike.
template<typename Named>
Named appResourceFromJson(const json::Reader &r)
{
    return Named{.id = r.required<QString>("id"), .name = r.required<QString>("name")};
}

template<typename Named>
QJsonObject appResourceToJson(const Named &resource)
{
    json::Writer w;
    w.always("id", resource.id);
    w.always("name", resource.name);
    return w.object();
}

} // namespace

WyrleAppResources::DriveFile WyrleAppResources::DriveFile::fromJson(const json::Reader &r)
{
    return appResourceFromJson<DriveFile>(r);
}

QJsonObject WyrleAppResources::DriveFile::toJson() const
{
    return appResourceToJson(*this);
}

WyrleAppResources::FigmaFolder WyrleAppResources::FigmaFolder::fromJson(const json::Reader &r)
{
    return appResourceFromJson<FigmaFolder>(r);
}

QJsonObject WyrleAppResources::FigmaFolder::toJson() const
{
    return appResourceToJson(*this);
}

WyrleAppResources::LinearTeam WyrleAppResources::LinearTeam::fromJson(const json::Reader &r)
{
    return appResourceFromJson<LinearTeam>(r);
}

QJsonObject WyrleAppResources::LinearTeam::toJson() const
{
    return appResourceToJson(*this);
}

WyrleAppResources::SlackChannel WyrleAppResources::SlackChannel::fromJson(const json::Reader &r)
{
    return appResourceFromJson<SlackChannel>(r);
}

QJsonObject WyrleAppResources::SlackChannel::toJson() const
{
    return appResourceToJson(*this);
}

WyrleAppResources::NotionPage WyrleAppResources::NotionPage::fromJson(const json::Reader &r)
{
    return NotionPage{.id = r.required<QString>("id"), .title = r.required<QString>("title")};
}

QJsonObject WyrleAppResources::NotionPage::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("title", title);
    return w.object();
}

WyrleAppResources::NotionTaskDatabase WyrleAppResources::NotionTaskDatabase::fromJson(const json::Reader &r)
{
    return NotionTaskDatabase{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .assignee = r.required<QString>("assignee"),
        .status = r.required<QString>("status"),
        .due = r.optional<QString>("due"),
    };
}

QJsonObject WyrleAppResources::NotionTaskDatabase::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.always("assignee", assignee);
    w.always("status", status);
    w.whenPresent("due", due);
    return w.object();
}

WyrleAppResources WyrleAppResources::fromJson(const json::Reader &r)
{
    return WyrleAppResources{
        .allowedRepos = r.optional<QStringList>("allowed_repos"),
        .files = r.optional<QList<DriveFile>>("files"),
        .folders = r.optional<QList<FigmaFolder>>("folders"),
        .teams = r.optional<QList<LinearTeam>>("teams"),
        .pages = r.optional<QList<NotionPage>>("pages"),
        .taskDatabases = r.optional<QList<NotionTaskDatabase>>("task_databases"),
        .channels = r.optional<QList<SlackChannel>>("channels"),
        .includeDms = r.optional<bool>("include_dms"),
        .summaryChannels = r.optional<QList<SlackChannel>>("summary_channels"),
        .replyChannels = r.optional<QList<SlackChannel>>("reply_channels"),
        .answerAgentId = r.optional<QString>("answer_agent_id"),
    };
}

QJsonObject WyrleAppResources::toJson() const
{
    json::Writer w;
    w.whenPresent("allowed_repos", allowedRepos);
    w.whenPresent("files", files);
    w.whenPresent("folders", folders);
    w.whenPresent("teams", teams);
    w.whenPresent("pages", pages);
    w.whenPresent("task_databases", taskDatabases);
    w.whenPresent("channels", channels);
    w.whenPresent("include_dms", includeDms);
    w.whenPresent("summary_channels", summaryChannels);
    w.whenPresent("reply_channels", replyChannels);
    w.whenPresent("answer_agent_id", answerAgentId);
    return w.object();
}

} // namespace quorell
