/*
 * Keeps a folded copy of each listed asset's title, description and read text, keyed by asset id,
 * and answers substring queries against it. Listing comes first, since a read text is only kept
 * for an id already listed. A query has to go through fold() before contains(), which compares the
 * texts as they are.
 */
#include "viewmodels/assets/AssetSearchTexts.h"

#include "models/assets/Asset.h"
#include "models/common/FoldedText.h"

namespace quorell {

void AssetSearchTexts::setAssets(const QList<Asset> &assets)
{
    QHash<QString, Folded> byId;
    byId.reserve(assets.size());
    for (const Asset &asset : assets) {
        // The first asset of a repeated id wins.
        if (byId.contains(asset.id))
            continue;
        Folded folded;
        folded.title = FoldedText::fold(asset.title);
        folded.description = asset.description ? FoldedText::fold(*asset.description) : QString();
        // A new listing carries no read texts, so those already read are taken over by id.
        if (const auto old = m_byId.constFind(asset.id); old != m_byId.cend())
            folded.readText = old->readText;
        byId.insert(asset.id, std::move(folded));
    }
    m_byId = std::move(byId);
}

void AssetSearchTexts::setReadText(const QString &assetId, const QString &text)
{
    if (const auto it = m_byId.find(assetId); it != m_byId.end())
        it->readText = FoldedText::fold(text);
}

void AssetSearchTexts::clearReadTexts()
{
    for (Folded &folded : m_byId)
        folded.readText.clear();
}

QString AssetSearchTexts::fold(const QString &query)
{
    return FoldedText::fold(query);
}

bool AssetSearchTexts::contains(const QString &assetId, const QString &foldedQuery) const
{
    const auto it = m_byId.constFind(assetId);
    if (it == m_byId.cend())
        return false;
    // Each text is tested by itself, so a match can't run from title into description. An empty
    // query matches any listed asset.
    return it->title.contains(foldedQuery) || it->description.contains(foldedQuery)
        || it->readText.contains(foldedQuery);
}

} // namespace quorell
