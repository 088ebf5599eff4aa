/*
 * Converts a feed position to JSON and back under the same two key names, so a renamed key has to
 * change in both directions together.
 */
#include "services/changefeed/ChangeFeedStoredCursor.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

ChangeFeedStoredCursor ChangeFeedStoredCursor::fromJson(const json::Reader &r)
{
    return ChangeFeedStoredCursor{.cursor = r.required<qint64>("cursor"), .epoch = r.required<QString>("epoch")};
}

QJsonObject ChangeFeedStoredCursor::toJson() const
{
    json::Writer w;
    w.always("cursor", cursor);
    w.always("epoch", epoch);
    return w.object();
}

} // namespace quorell
