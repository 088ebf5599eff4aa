#include "api/assets/AssetAppSendRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/URLCodec.h"

namespace quorell::AssetsAPI {

QJsonObject AppSendRequest::File::toJson() const
{
    json::Writer w;
    w.always("source_file_id", sourceFileId);
    w.whenPresent("checksum", checksum);
    return w.object();
}

QJsonObject AppSendRequest::toJson() const
{
    json::Writer w;
    w.always("app", app);
    w.always("title", title);
    w.always("markdown", markdown);
    w.always("files", files);
    w.whenPresent("parent_page_id", parentPageId);
    w.whenPresent("content_file_id", contentFileId);
    w.always("connected_account_id", connectedAccountId);
    return w.object();
}

AppSendResult AppSendResult::fromJson(const json::Reader &r)
{
    return AppSendResult{
        .status = r.required<QString>("status"),
        .app = r.required<QString>("app"),
        .externalURL = r.optional<QUrl>("external_url"),
    };
}

QJsonObject AppSendResult::toJson() const
{
    json::Writer w;
    w.always("status", status);
    w.always("app", app);
    w.whenPresent("external_url", externalURL);
    return w.object();
}

QJsonObject SlackDraftRequest::toJson() const
{
    json::Writer w;
    w.always("text", text);
    w.always("files", files);
    w.always("channel_id", channelId);
    w.always("connected_account_id", connectedAccountId);
    return w.object();
}

SlackDraftAnswer SlackDraftAnswer::fromJson(const json::Reader &r)
{
    return SlackDraftAnswer{
        .draftId = r.required<QString>("draft_id"),
        .status = r.required<QString>("status"),
        .errorCode = r.optional<QString>("error_code"),
        .externalURL = r.optional<QUrl>("external_url"),
    };
}

QJsonObject SlackDraftAnswer::toJson() const
{
    json::Writer w;
    w.always("status", status);
    w.always("draft_id", draftId);
    w.whenPresent("error_code", errorCode);
    w.whenPresent("external_url", externalURL);
    return w.object();
}

} // namespace quorell::AssetsAPI
