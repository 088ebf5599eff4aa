#include "models/assets/ImplementationBrief.h"

#include "base/json/Document.h"
#include "base/json/Writer.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/assets/Asset.h"
#include "models/common/ValueHash.h"

namespace quorell {

namespace {

bool briefHasCharacters(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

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
    return hashing::hashFields(seed, asset.id, asset.assetId, asset.title, asset.type);
}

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

size_t qHash(const BriefDesignToken &token, size_t seed)
{
    return hashing::hashFields(seed, token.id, token.name, token.value);
}

BriefTarget BriefTarget::fromJson(const json::Reader &r)
{
    BriefTarget target;
    target.platform = r.optional<QString>("platform");
    target.framework = r.optional<QString>("framework");
    target.repo = r.optional<QString>("repo");
    target.pathHint = r.optional<QString>("path_hint");
    return target;
}

QJsonObject BriefTarget::toJson() const
{
    json::Writer w;
    w.whenPresent("platform", platform);
    w.whenPresent("framework", framework);
    w.whenPresent("repo", repo);
    w.whenPresent("path_hint", pathHint);
    return w.object();
}

std::optional<QString> BriefTarget::stackLabel() const
{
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
    ImplementationBrief brief;
    brief.summary = r.optional<QString>("summary");
    brief.sourceAssets = r.valueOr<QList<BriefSourceAsset>>("source_assets", {});
    brief.componentTree = r.optional<QString>("component_tree");
    brief.acceptanceCriteria = r.valueOr<QStringList>("acceptance_criteria", {});
    brief.target = r.optional<BriefTarget>("target");
    brief.designTokens = r.valueOr<QList<BriefDesignToken>>("design_tokens", {});
    brief.layoutNotes = r.optional<QString>("layout_notes");
    brief.responsiveNotes = r.optional<QString>("responsive_notes");
    brief.constraints = r.optional<QString>("constraints");
    brief.interactionNotes = r.optional<QString>("interaction_notes");
    brief.accessibilityNotes = r.optional<QString>("accessibility_notes");
    return brief;
}

QJsonObject ImplementationBrief::toJson() const
{
    json::Writer w;
    w.whenPresent("summary", summary);
    w.always("source_assets", sourceAssets);
    w.whenPresent("component_tree", componentTree);
    w.always("acceptance_criteria", acceptanceCriteria);
    w.whenPresent("target", target);
    w.always("design_tokens", designTokens);
    w.whenPresent("layout_notes", layoutNotes);
    w.whenPresent("responsive_notes", responsiveNotes);
    w.whenPresent("constraints", constraints);
    w.whenPresent("interaction_notes", interactionNotes);
    w.whenPresent("accessibility_notes", accessibilityNotes);
    return w.object();
}

bool ImplementationBrief::isEmpty() const
{
    if (summary && !text::isBlank(*summary))
        return false;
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
    if (asset.type.rawValue != u"implementation_brief" || !briefHasCharacters(asset.description))
        return DecodeResult::notApplicable();
    ImplementationBrief brief;
    try {
        brief = json::decode<ImplementationBrief>(asset.description->toUtf8());
    } catch (const json::JSONError &) {
        return DecodeResult::failed();
    }
    if (brief.isEmpty())
        return DecodeResult::success(std::nullopt);
    return DecodeResult::success(std::move(brief));
}

std::optional<ImplementationBrief> ImplementationBrief::structured(const Asset &asset)
{
    return decode(asset).brief;
}

std::optional<QString> ImplementationBrief::unstructuredText(const Asset &asset)
{
    if (decode(asset).kind != DecodeResult::Kind::failed)
        return std::nullopt;
    return text::trimmedNonEmpty(asset.description);
}

} // namespace quorell
