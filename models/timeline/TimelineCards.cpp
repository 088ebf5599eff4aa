/*
 * Turns approval records, generated files and run artifacts into timeline entries. The approval
 * pool sees to it that a record is placed once: a caller takes the records of each turn as it
 * places that turn, then reads what remains. The other functions keep no state and make one entry
 * for each input.
 */
#include "models/timeline/TimelineCards.h"

#include "models/chat/MessageDetails.h"
#include "models/chat/RunRecords.h"
#include "models/timeline/ApprovalRecordViewModel.h"
#include "models/timeline/ArtifactCardViewModel.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/TimelineEntryIdentity.h"

#include <QtCore/QUrl>

namespace quorell {

ApprovalPool::ApprovalPool(const QList<ApprovalRecord> &records)
    : m_records(records)
    , m_taken(records.size(), false)
    , m_leftCount(records.size())
{
    // A record without a turn id is not indexed, so take() cannot return it and it stays in
    // remaining().
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records[i].turnId)
            m_indexesByTurn[*m_records[i].turnId].append(i);
    }
}

QList<ApprovalRecord> ApprovalPool::take(const QString &turnId)
{
    QList<ApprovalRecord> taken;
    // A pool shared with a copy is copied only when there is something to take.
    if (!m_indexesByTurn.contains(turnId))
        return taken;
    // Taking the index list out of the hash makes a second call for the same turn return nothing.
    // It also means each index is subtracted from m_leftCount once, which keeps the count equal to
    // the false flags in m_taken: 5 records less a turn's 2 leaves 3.
    const QList<qsizetype> indexes = m_indexesByTurn.take(turnId);
    for (const qsizetype index : indexes) {
        m_taken[index] = true;
        taken.append(m_records[index]);
    }
    m_leftCount -= indexes.size();
    return taken;
}

QList<ApprovalRecord> ApprovalPool::remaining() const
{
    QList<ApprovalRecord> left;
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (!m_taken[i])
            left.append(m_records[i]);
    }
    return left;
}

ChatTimelineEntry approvalRecordEntry(const ApprovalRecord &record)
{
    return ChatTimelineEntry{ApprovalRecordViewModel::make(record)};
}

QList<ChatTimelineEntry> takeApprovalRecordEntries(const std::optional<QString> &turnId, ApprovalPool &pool)
{
    QList<ChatTimelineEntry> entries;
    if (!turnId)
        return entries;
    for (const ApprovalRecord &record : pool.take(*turnId))
        entries.append(approvalRecordEntry(record));
    return entries;
}

QList<ChatTimelineEntry> generatedFileCards(const QList<GeneratedFile> &files)
{
    QList<ChatTimelineEntry> entries;
    entries.reserve(files.size());
    for (const GeneratedFile &file : files) {
        // Stays unset for any kind but image.
        std::optional<QString> inlineImageFileId;
        if (file.kind == GeneratedFile::Kind::image)
            inlineImageFileId = file.id;
        // The raw id is passed beside the derived key, which falls back to a local id when the raw
        // one is blank.
        entries.append(ChatTimelineEntry{ArtifactCardViewModel::make(file.id, stableGeneratedFileKey(file), file.name,
            file.url, std::nullopt, inlineImageFileId)});
    }
    return entries;
}

ChatTimelineEntry runArtifactCard(const RunArtifact &artifact)
{
    std::optional<QUrl> url;
    if (artifact.url) {
        const QUrl parsed(*artifact.url, QUrl::StrictMode);
        // A malformed or empty link leaves url unset, and the card is still made.
        if (parsed.isValid() && !parsed.isEmpty())
            url = parsed;
    }
    std::optional<ArtifactCardViewModel::PullRequestRef> pullRequest;
    if (const std::optional<PullRequestReference> reference = artifact.pullRequestReference())
        pullRequest = ArtifactCardViewModel::PullRequestRef{.repo = reference->repository, .number = reference->number};
    return ChatTimelineEntry{ArtifactCardViewModel::make(artifact.artifactId, std::nullopt, artifact.displayName(), url,
        pullRequest, std::nullopt)};
}

} // namespace quorell
