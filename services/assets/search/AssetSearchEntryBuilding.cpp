/*
 * Builds one asset's search text: all its file names first, then the content of its text-like
 * files, downloaded one after another. Each file's declared size is added to the index-wide
 * m_heldBytes before its download, so builds running together share one budget. On success the
 * reservation passes to the caller in contentBytes; when a download fails it is given back here.
 */
#include "services/assets/search/AssetSearchIndex.h"

#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "models/assets/AssetFile.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <exception>

namespace quorell {

QCoro::Task<AssetSearchIndex::Entry> AssetSearchIndex::makeEntry(Asset asset, bool includeContent, qint64 generation,
    QString downloadUser, CancellationToken token)
{
    Entry entry;
    entry.revision = revision(asset, includeContent);
    entry.includesContent = includeContent;
    if (asset.fileCount.value_or(0) <= 0)
        co_return entry;
    const QList<AssetFile> files = co_await guarded(this, m_loading.loadFiles(asset.id, token));
    if (files.isEmpty())
        co_return entry;

    QStringList parts;
    for (const AssetFile &file : files)
        parts.append(file.fileName);
    for (const AssetFile &file : files) {
        if (!includeContent || !isSearchableText(file.mimeType) || file.isChunkedAead()) {
            entry.includesContent = false;
            continue;
        }
        // A reset during an earlier await has already zeroed m_heldBytes, so nothing is given back
        // here, and reserving now would charge the new generation.
        if (m_generation != generation)
            throw Cancelled();
        // A negative size counts as 0, as it would otherwise lower the held total. With 33,000,000
        // bytes held, a file of 500,000 still fits, but one of 600,000 passes 33,554,432 and is
        // skipped, while a smaller one after it may still fit.
        const qint64 size = std::max<qint64>(file.sizeBytes, 0);
        // Checked and reserved together, on this thread, before the download.
        if (m_heldBytes + size > contentBudgetBytes) {
            entry.skippedForBudget = true;
            entry.includesContent = false;
            continue;
        }
        m_heldBytes += size;
        entry.contentBytes += size;

        // The error comes back as a value here, so that the reservation can be returned before it
        // is thrown on.
        const auto [body, failure] =
            co_await guarded(this, settled(m_loading.downloadFile(asset.id, file.id, downloadUser, token)));
        if (failure) {
            // Everything this asset reserved, unless a reset already gave it back.
            if (m_generation == generation)
                m_heldBytes -= entry.contentBytes;
            std::rethrow_exception(failure);
        }
        // Invalid UTF-8 becomes U+FFFD.
        parts.append(QString::fromUtf8(*body));
    }
    entry.text = parts.join(QLatin1Char('\n'));
    co_return entry;
}

} // namespace quorell
