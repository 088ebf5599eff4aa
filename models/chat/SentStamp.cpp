/*
 * Turns the stamp of a message send into its JSON: fields() formats the times as text, and the
 * toJson methods write that form, leaving absent parts out.
 */
#include "models/chat/SentStamp.h"

#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

namespace quorell::DraftsAPI {

QString draftTimeText(const QDateTime &time)
{
    return iso8601::format(time, iso8601::Precision::milliseconds);
}

QJsonObject SentStamp::Fields::Clear::toJson() const
{
    json::Writer w;
    w.always("wyrle_id", wyrleId);
    w.always("typed_at", typedAt);
    w.always("client_now", clientNow);
    return w.object();
}

QJsonObject SentStamp::Fields::toJson() const
{
    json::Writer w;
    w.whenPresent("draft_typed_at", draftTypedAt);
    w.whenPresent("keep_draft", keepDraft);
    w.always("client_now", clientNow);
    w.whenPresent("clear_wyrle_draft", clearWyrleDraft);
    return w.object();
}

SentStamp::Fields SentStamp::fields() const
{
    Fields result;
    if (draftTypedAt)
        result.draftTypedAt = draftTimeText(*draftTypedAt);
    // False leaves the optional absent, so toJson omits the key.
    if (keepDraft)
        result.keepDraft = true;
    // Has to be set before the clear below, which copies this text so that both carry the same
    // time.
    result.clientNow = draftTimeText(clientNow);
    if (wyrleClear)
        result.clearWyrleDraft = Fields::Clear{.wyrleId = wyrleClear->wyrleId,
            .typedAt = draftTimeText(wyrleClear->typedAt),
            .clientNow = result.clientNow};
    return result;
}

} // namespace quorell::DraftsAPI
