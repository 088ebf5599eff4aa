/*
 * Converts the app-send and Slack draft records to and from JSON. Requests only go out, so their
 * keys are written one by one; answers are read and written through a single jsonFields list,
 * which keeps both directions in step. That function has a deduced return type, so the Fields
 * header must be included before its use here.
 */
#include "api/assets/AssetAppSendRecords.h"

#include "base/json/DescribedRecord.h"
#include "api/assets/AssetAppSendRecordsFields.h"
#include "base/json/Writer.h"
#include "models/common/URLCodec.h"

namespace quorell::AssetsAPI {

QJsonObject AppSendRequest::File::toJson() const
{
    json::Writer w;
    w.always("source_file_id", sourceFileId);
    // A file without a checksum goes out without the key, rather than with an empty text.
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
    return json::readFields<AppSendResult>(r);
}
QJsonObject AppSendResult::toJson() const
{
    return json::writeFields(*this);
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
    return json::readFields<SlackDraftAnswer>(r);
}
QJsonObject SlackDraftAnswer::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell::AssetsAPI
