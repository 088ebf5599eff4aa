/*
 * Reads, writes and hashes the wyrle record and its settings. The settings go both ways through
 * the one field list in WyrleFields.h, while the wyrle names its keys by hand in fromJson and
 * again in toJson, so a new field has to be added to both. The hashes nest: a wyrle's takes in its
 * type and its settings, which have their own overloads.
 */
#include "models/workspace/Wyrle.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/WyrleFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

size_t qHash(WyrleType type, size_t seed)
{
    // Hashes the wire text, so the result does not depend on the order of the enumerators.
    return qHash(json::rawValue(type), seed);
}

WyrleSettings WyrleSettings::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleSettings>(r);
}
QJsonObject WyrleSettings::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const WyrleSettings &s, size_t seed)
{
    return hashing::hashFields(seed, s.defaultMemoryPolicy, s.budgetCaps, s.autoRouteEnabled, s.preferredSurfaces,
        s.notificationPrivacy);
}

// Written by hand: the kind is read leniently, and the settings may come as JSON text.
Wyrle Wyrle::fromJson(const json::Reader &r)
{
    // These initializers must keep the order in which Wyrle.h declares the fields, or C++ rejects
    // them. A missing wyrle_type compares unequal to "shared" and so gives personal, as does
    // "Shared" with a capital.
    return Wyrle{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        // The backend's word is taken leniently here: an unknown kind is
        // personal, and is written back as such.
        .wyrleType =
            r.optional<QString>("wyrle_type") == QStringLiteral("shared") ? WyrleType::shared : WyrleType::personal,
        .iconSymbol = r.optional<QString>("icon_symbol"),
        .iconTint = r.optional<QString>("icon_tint"),
        .modelContext = r.optional<QString>("model_context"),
        .ownerId = r.required<QString>("owner_id"),
        .tenantId = r.optional<QString>("tenant_id"),
        .avatar = r.optional<QString>("avatar"),
        .memberIds = r.valueOr<QStringList>("member_ids", {}),
        .threadCount = r.valueOr<qint64>("thread_count", 0),
        .settings = r.objectOrJsonText<WyrleSettings>("settings"),
        .isDefault = r.valueOr<bool>("is_default", false),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.required<QDateTime>("updated_at"),
    };
}

QJsonObject Wyrle::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.always("wyrle_type", wyrleType);
    w.whenPresent("icon_symbol", iconSymbol);
    w.whenPresent("icon_tint", iconTint);
    w.whenPresent("model_context", modelContext);
    w.always("owner_id", ownerId);
    w.whenPresent("tenant_id", tenantId);
    w.whenPresent("avatar", avatar);
    // Written even when empty, as is a zero thread_count: a reply that left both out comes back
    // with an empty list and 0.
    w.always("member_ids", memberIds);
    w.always("thread_count", threadCount);
    // Settings that could not be read are absent by now, so the key is left out and their text is
    // not sent back.
    w.whenPresent("settings", settings);
    w.always("is_default", isDefault);
    w.always("created_at", createdAt);
    w.always("updated_at", updatedAt);
    return w.object();
}

size_t qHash(const Wyrle &w, size_t seed)
{
    // Lists the same fields that the defaulted operator== compares. A field added to the struct
    // joins the equality by itself but not this list; it must never be the other way round, as
    // equal wyrles have to hash alike.
    return hashing::hashFields(seed, w.id, w.name, w.wyrleType, w.iconSymbol, w.iconTint, w.modelContext, w.ownerId,
        w.tenantId, w.avatar, w.memberIds, w.threadCount, w.settings, w.isDefault, w.createdAt, w.updatedAt);
}

} // namespace quorell
