/*
 * Turns an asset's decoded brief into what its page draws: the state of the last block, and small
 * texts and facts taken from single fields. The functions keep no state, and optional texts that
 * are empty are mostly treated like missing ones.
 */
#include "viewmodels/assets/AssetBriefTexts.h"

#include "models/assets/Asset.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

// Present and not empty; a text of blanks counts as present.
std::optional<QString> assetBriefFilled(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

// The order of the checks matters: the failure flag and the brief mean something only once
// decodedAssetId matches. An absent decodedAssetId differs from every id, so it gives loading too.
AssetBriefBlock assetBriefBlock(const Asset &asset, const std::optional<QString> &decodedAssetId, bool decodeFailed,
    const std::optional<ImplementationBrief> &decoded)
{
    using Kind = AssetBriefBlock::Kind;
    // Fields read for another asset are never shown for this one.
    if (decodedAssetId != asset.id)
        return {Kind::loading, std::nullopt, std::nullopt};
    if (decodeFailed)
        return {Kind::unstructured, ImplementationBrief::unstructuredText(asset), std::nullopt};
    // Decoding did not fail, yet it gave no brief.
    if (!decoded)
        return {Kind::description, assetBriefFilled(asset.description), std::nullopt};
    return {Kind::structured, std::nullopt, decoded};
}

QString assetBriefUnreadableText()
{
    return QStringLiteral("This brief could not be read.");
}

std::optional<QString> briefLayoutAndResponsiveText(const ImplementationBrief &brief)
{
    QStringList parts;
    for (const auto &note : {brief.layoutNotes, brief.responsiveNotes}) {
        if (const auto filled = assetBriefFilled(note))
            parts.append(*filled);
    }
    // No text at all, rather than an empty one, when both notes are missing or empty.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u' ');
}

QString briefCriterionNumber(qsizetype position)
{
    // Pads with zeros to a width of two and never cuts: 7 gives "07", 12 gives "12" and 123 gives
    // "123".
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

std::optional<QString> briefTokenSwatchHex(const BriefDesignToken &token)
{
    // Seven characters are "#" and six digits: "#A1B2C3" gets a swatch, "#FFF" does not. A longer
    // value is returned whole.
    if (token.value && token.value->startsWith(u'#') && token.value->size() >= 7)
        return token.value;
    return std::nullopt;
}

QList<AssetDetailFact> briefTargetFacts(const BriefTarget &target)
{
    using Kind = AssetDetailFact::Kind;
    QList<AssetDetailFact> facts;
    if (const auto platform = target.stackLabel())
        facts.append({QStringLiteral("Platform"), *platform, Kind::plain});
    if (const auto repo = assetBriefFilled(target.repo))
        facts.append({QStringLiteral("Repo"), *repo, Kind::code});
    if (const auto pathHint = assetBriefFilled(target.pathHint))
        facts.append({QStringLiteral("Path hint"), *pathHint, Kind::code});
    return facts;
}

} // namespace quorell
