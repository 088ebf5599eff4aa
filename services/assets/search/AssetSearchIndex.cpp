/*
 * Empties and thins the stored entries while keeping m_heldBytes in step with them. It also holds
 * two rules without state: the revision text that callers compare to find outdated entries, and
 * the test for file types whose content is read. Raising the generation is how a reset tells
 * running builds that their work no longer counts.
 */
#include "services/assets/search/AssetSearchIndex.h"

#include "base/text/Whitespace.h"
#include "models/common/AnyJSONAlgorithms.h"

#include <QtCore/QStringList>

namespace quorell {

AssetSearchIndex::AssetSearchIndex(AssetFileLoading loading, QObject *parent)
    : QObject(parent)
    , m_loading(std::move(loading))
{
    Q_ASSERT(m_loading.loadFiles && m_loading.downloadFile);
}

AssetSearchIndex::~AssetSearchIndex() = default;

void AssetSearchIndex::reset()
{
    ++m_generation;
    m_account.reset();
    m_entries.clear();
    // Zero covers the running builds' reservations too; they see the new generation and must not
    // subtract theirs again.
    m_heldBytes = 0;
}

// Runs before new builds start, so the bytes of the dropped entries are free for them. With a, b
// and c stored, a and b to keep and b requested, only a stays.
void AssetSearchIndex::prune(const QSet<QString> &idsToKeep, const QSet<QString> &requested)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (idsToKeep.contains(it.key()) && !requested.contains(it.key())) {
            ++it;
            continue;
        }
        m_heldBytes -= it->contentBytes;
        it = m_entries.erase(it);
    }
}

QString AssetSearchIndex::revision(const Asset &asset, bool includeContent)
{
    // An update time of 1500 ms gives 1.5, so three files with content asked for read
    // "3|1.5|true".
    const double seconds = asset.updatedAt ? double(asset.updatedAt->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    return QString::number(asset.fileCount.value_or(0)) + QLatin1Char('|') + anyjson::doubleText(seconds)
        + QLatin1Char('|') + (includeContent ? QStringLiteral("true") : QStringLiteral("false"));
}

bool AssetSearchIndex::isSearchableText(const QString &mimeType)
{
    // "Text/HTML; charset=utf-8" becomes "text/html" and passes; an empty type leaves no pieces
    // and fails.
    const QStringList pieces = mimeType.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString type = text::trimSpacesAndTabs(pieces.isEmpty() ? QString() : pieces.first()).toLower();
    return type.startsWith(QLatin1String("text/")) || type == QLatin1String("application/json")
        || type.endsWith(QLatin1String("+json")) || type == QLatin1String("application/x-ndjson")
        || type == QLatin1String("image/svg+xml");
}

} // namespace quorell
