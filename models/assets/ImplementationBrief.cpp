/*
 * Reads a brief out of the JSON text in an asset's description, writes it back, and keeps three
 * outcomes apart: not a brief, unreadable, and read. decode does the work; structured and
 * unstructuredText each run it afresh, so calling both parses the text twice. The brief and its
 * target go through the tables in ImplementationBriefFields.h, while source assets and design
 * tokens are read by hand because their ids are made or copied here.
 */
#include "models/assets/ImplementationBrief.h"

#include "base/json/DescribedRecord.h"
#include "models/assets/ImplementationBriefFields.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/Writer.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/assets/Asset.h"
#include "models/common/ValueHash.h"

namespace quorell {

namespace {

// A text of spaces passes; callers that want it dropped must trim first.
bool briefHasCharacters(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

// Written by hand: the identity is the asset id, or a new one.
BriefSourceAsset BriefSourceAsset::fromJson(const json::Reader &r)
{
    BriefSourceAsset asset;
    asset.assetId = r.optional<QString>("asset_id");
    asset.id = asset.assetId ? *asset.assetId : text::newUuid(text::LetterCase::upper);
    asset.title = r.valueOr<QString>("title", QStringLiteral("Untitled asset"));
    asset.type = r.optional<AssetType>("type");
    return asset;
}

QJsonObject BriefSourceAsset::toJson() const
{
    json::Writer w;
    w.whenPresent("asset_id", assetId);
    w.always("title", title);
    w.whenPresent("type", type);
    return w.object();
}

size_t qHash(const BriefSourceAsset &asset, size_t seed)
{
    // Hashes the fields that == compares, the made id included, so equal values hash alike.
    return hashing::hashFields(seed, asset.id, asset.assetId, asset.title, asset.type);
}

// Written by hand: each read makes a new identity.
BriefDesignToken BriefDesignToken::fromJson(const json::Reader &r)
{
    BriefDesignToken token;
    token.id = text::newUuid(text::LetterCase::upper);
    token.name = r.valueOr<QString>("name", QStringLiteral("token"));
    token.value = r.optional<QString>("value");
    return token;
}

QJsonObject BriefDesignToken::toJson() const
{
    json::Writer w;
    w.always("name", name);
    w.whenPresent("value", value);
    return w.object();
}

// The id takes part, so the same token read twice makes two entries in a set.
size_t qHash(const BriefDesignToken &token, size_t seed)
{
    return hashing::hashFields(seed, token.id, token.name, token.value);
}

BriefTarget BriefTarget::fromJson(const json::Reader &r)
{
    return json::readFields<BriefTarget>(r);
}
QJsonObject BriefTarget::toJson() const
{
    return json::writeFields(*this);
}

std::optional<QString> BriefTarget::stackLabel() const
{
    // "web" and "React" give "web, React"; "web" and an empty framework give just "web".
    QStringList parts;
    for (const std::optional<QString> &part : {platform, framework}) {
        if (briefHasCharacters(part))
            parts.append(*part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

ImplementationBrief ImplementationBrief::fromJson(const json::Reader &r)
{
    return json::readFields<ImplementationBrief>(r);
}

QJsonObject ImplementationBrief::toJson() const
{
    return json::writeFields(*this);
}

bool ImplementationBrief::isEmpty() const
{
    if (summary && !text::isBlank(*summary))
        return false;
    // A target counts by being there, even when all its fields are absent.
    if (!sourceAssets.isEmpty() || !acceptanceCriteria.isEmpty() || !designTokens.isEmpty() || target)
        return false;
    // Only the summary is trimmed: a single space elsewhere is content.
    for (const std::optional<QString> &text :
        {componentTree, layoutNotes, responsiveNotes, constraints, interactionNotes, accessibilityNotes}) {
        if (briefHasCharacters(text))
            return false;
    }
    return true;
}

ImplementationBrief::DecodeResult ImplementationBrief::decode(const Asset &asset)
{
    // The type is tested first, so ordinary assets never reach the parser, whatever their
    // description holds.
    if (asset.type.rawValue != u"implementation_brief" || !briefHasCharacters(asset.description))
        return DecodeResult::notApplicable();
    ImplementationBrief brief;
    // Only a JSONError becomes the failed outcome; another exception would pass on to the caller.
    try {
        brief = json::decode<ImplementationBrief>(asset.description->toUtf8());
    } catch (const json::JSONError &) {
        return DecodeResult::failed();
    }
    // Valid JSON with nothing in it, such as "{}", is a success without a brief. Were it a
    // failure, unstructuredText would hand out the raw "{}" as prose.
    if (brief.isEmpty())
        return DecodeResult::success(std::nullopt);
    return DecodeResult::success(std::move(brief));
}

std::optional<ImplementationBrief> ImplementationBrief::structured(const Asset &asset)
{
    // An asset of another kind, unreadable text and an empty brief all come out as none; use
    // decode to tell them apart.
    return decode(asset).brief;
}

std::optional<QString> ImplementationBrief::unstructuredText(const Asset &asset)
{
    if (decode(asset).kind != DecodeResult::Kind::failed)
        return std::nullopt;
    return text::trimmedNonEmpty(asset.description);
}

} // namespace quorell
