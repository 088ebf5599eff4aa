/*
 * Decodes the backend's record of an exported copy and words it for display. Both labels are
 * worked out from the decoded fields on each call, so they follow any change to the record.
 */
#include "models/assets/AssetAppExport.h"

#include "base/json/Reader.h"
#include "base/text/Whitespace.h"
#include "models/common/URLCodec.h"
#include "models/common/ValueHash.h"

namespace quorell {

AssetAppExport AssetAppExport::fromJson(const json::Reader &r)
{
    AssetAppExport appExport;
    // Only the creator's name is read as optional; creatorLabel() covers its absence.
    appExport.id = r.required<QString>("id");
    appExport.app = r.required<App>("app");
    appExport.externalURL = r.required<QUrl>("external_url");
    appExport.createdAt = r.required<QDateTime>("created_at");
    appExport.createdByName = r.optional<QString>("created_by_name");
    appExport.createdByYou = r.required<bool>("created_by_you");
    appExport.sourceChanged = r.required<bool>("source_changed");
    appExport.disconnected = r.required<bool>("disconnected");
    return appExport;
}

QString AssetAppExport::creatorLabel() const
{
    // The flag outranks the name, so a record with both shows "You".
    if (createdByYou)
        return QStringLiteral("You");
    if (std::optional<QString> name = text::trimmedNonEmpty(createdByName))
        return *std::move(name);
    return QStringLiteral("A wyrle member");
}

QString AssetAppExport::statusLabel() const
{
    const QString base = sourceChanged ? QStringLiteral("Out of date") : QStringLiteral("Current");
    // The base text is lower-cased because it now follows a prefix: a stale copy reads
    // "Disconnected · out of date".
    if (disconnected)
        return QStringLiteral("Disconnected \u00B7 ") + base.toLower();
    return base;
}

size_t qHash(const AssetAppExport &e, size_t seed)
{
    // Hashes only fields that operator== compares, so equal exports get equal hashes.
    return hashing::hashFields(seed, e.id, e.app, e.externalURL, e.createdAt, e.createdByName, e.createdByYou,
        e.sourceChanged, e.disconnected);
}

} // namespace quorell
