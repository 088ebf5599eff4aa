#pragma once

#include "models/activity/ApprovalRecord.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class ChatTimelineEntry;
struct GeneratedFile;
struct RunArtifact;

// The answered approvals of one build not yet placed. Records are taken out
// by turn as their turn is placed; the rest keep their order.
class ApprovalPool
{
public:
    explicit ApprovalPool(const QList<ApprovalRecord> &records);

    // The records whose turn id is exactly turnId, in pool order, taken out.
    QList<ApprovalRecord> take(const QString &turnId);
    QList<ApprovalRecord> remaining() const;
    // How many remain, told at once.
    qsizetype remainingCount() const { return m_leftCount; }

private:
    QList<ApprovalRecord> m_records;
    QList<bool> m_taken;
    qsizetype m_leftCount;
    QHash<QString, QList<qsizetype>> m_indexesByTurn;
};

ChatTimelineEntry approvalRecordEntry(const ApprovalRecord &record);
// The entries of the turn's records, taken out of the pool; none without a
// turn id.
QList<ChatTimelineEntry> takeApprovalRecordEntries(const std::optional<QString> &turnId, ApprovalPool &pool);

// One artifact card a file, named by the file's key; an image shows inline.
QList<ChatTimelineEntry> generatedFileCards(const QList<GeneratedFile> &files);
// The card of something a run produced; a link that does not parse is none.
ChatTimelineEntry runArtifactCard(const RunArtifact &artifact);

} // namespace quorell
