/*
 * Turns the typed link between two assets into JSON and back, and names its kind for display.
 * Reading stores the relation word twice, as received and as an enum case; writing uses only the
 * received text, so a word this client does not know survives a round trip. setRelation changes
 * both together, which keeps them in step.
 */
#include "models/assets/AssetRelation.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/text/UUID.h"
#include "models/common/ValueHash.h"

namespace quorell {

QString label(AssetRelationKind kind)
{
    using K = AssetRelationKind;
    switch (kind) {
    case K::derivedFrom:
        return QStringLiteral("Derived from");
    case K::variantOf:
        return QStringLiteral("Variant of");
    case K::implements:
        return QStringLiteral("Implements");
    case K::implementedBy:
        return QStringLiteral("Implemented by");
    case K::exportedAs:
        return QStringLiteral("Exported as");
    case K::usedIn:
        return QStringLiteral("Used in");
    case K::replaces:
        return QStringLiteral("Replaces");
    case K::references:
        return QStringLiteral("References");
    case K::handoffFor:
        return QStringLiteral("Handoff for");
    case K::unknown:
        break;
    }
    // Reached by `unknown`, whose case only breaks out of the switch.
    return QStringLiteral("Related to");
}

// Written by hand: a missing id is made up, and the relation word decides its kind.
AssetRelation AssetRelation::fromJson(const json::Reader &r)
{
    AssetRelation relation;
    // The made-up id differs on each read, so the same JSON without an id, read twice, gives two
    // relations that compare unequal.
    relation.id = r.optional<QString>("id").value_or(text::newUuid(text::LetterCase::upper));
    relation.fromAssetId = r.valueOr<QString>("from_asset_id", QString());
    relation.toAssetId = r.valueOr<QString>("to_asset_id", QString());
    relation.encodedRelation = r.valueOr<QString>("relation", QStringLiteral("unknown"));
    // Derived from the text stored just above, so that line must come first. "variant_of" gives
    // variantOf; "blocks" gives `unknown` while encodedRelation stays "blocks".
    relation.relation = caseOrUnknown<AssetRelationKind>(relation.encodedRelation);
    relation.relatedTitle = r.optional<QString>("related_title");
    return relation;
}

QJsonObject AssetRelation::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("from_asset_id", fromAssetId);
    w.always("to_asset_id", toAssetId);
    w.always("relation", encodedRelation);
    w.whenPresent("related_title", relatedTitle);
    return w.object();
}

void AssetRelation::setRelation(AssetRelationKind newRelation)
{
    relation = newRelation;
    encodedRelation = json::rawValue(newRelation);
}

size_t qHash(const AssetRelation &r, size_t seed)
{
    // Takes in the same fields as the defaulted ==, so equal relations hash alike.
    return hashing::hashFields(seed, r.id, r.fromAssetId, r.toAssetId, r.relation, r.relatedTitle, r.encodedRelation);
}

} // namespace quorell
