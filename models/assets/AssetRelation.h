#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// How one asset relates to another. Tolerant: a text that is no raw value
// reads as `unknown`.
enum class AssetRelationKind {
    derivedFrom,
    variantOf,
    implements,
    implementedBy,
    exportedAs,
    usedIn,
    replaces,
    references,
    handoffFor,
    unknown,
};

constexpr auto rawValues(AssetRelationKind)
{
    using K = AssetRelationKind;
    return std::to_array<json::RawValue<K>>({{K::derivedFrom, "derived_from"}, {K::variantOf, "variant_of"},
        {K::implements, "implements"}, {K::implementedBy, "implemented_by"}, {K::exportedAs, "exported_as"},
        {K::usedIn, "used_in"}, {K::replaces, "replaces"}, {K::references, "references"},
        {K::handoffFor, "handoff_for"}, {K::unknown, "unknown"}});
}

// Shown before the related asset's title ("Derived from"; "Related to" for `unknown`).
QString label(AssetRelationKind kind);

// A typed link from one asset to another. Every key is optional; a relation
// without an id gets a fresh one. Equal over every field, the relation text as
// received included, which is what is written back.
struct AssetRelation
{
    QString id{};
    QString fromAssetId{};
    QString toAssetId{};
    AssetRelationKind relation{AssetRelationKind::unknown};
    // The title of the asset at the other end, when the backend sends it.
    std::optional<QString> relatedTitle{};
    // The "relation" text exactly as received.
    QString encodedRelation{QStringLiteral("unknown")};

    static AssetRelation fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // Sets the case and the text written back together.
    void setRelation(AssetRelationKind newRelation);

    bool operator==(const AssetRelation &) const = default;
};

size_t qHash(const AssetRelation &relation, size_t seed = 0);

} // namespace quorell

namespace quorell::json {

template <>
struct Codec<AssetRelationKind> : TolerantCaseCodec<AssetRelationKind>
{
};

} // namespace quorell::json
