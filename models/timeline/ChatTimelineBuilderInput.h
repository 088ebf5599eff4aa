#pragma once

#include "base/list/GrowingList.h"
#include "models/activity/ApprovalRecord.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/chat/RunRecords.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/DispatchRows.h"
#include "models/timeline/MessageHistory.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "models/turn/WorkTrace.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// Everything one thread's timeline is built from. The chat screen assembles it
// on every change and rebuilds only when it differs: equality covers every
// field.
struct ChatTimelineBuilderInput
{
    // The thread id of a synthesized streaming bubble.
    QString threadId{};
    // Oldest first.
    MessageHistory messages{};
    std::optional<ChatTimelineTurnInput> turn{};
    // Shown after all content groups.
    QList<GeneratedFile> generatedFiles{};
    QList<AssetTimelineCardViewModel> assets{};
    QList<HandoffDispatchTimelineViewModel> handoffs{};
    QList<FanoutDispatchTimelineViewModel> fanouts{};
    // Content-group keys in the server's order, each at most once; an order
    // with keys appended is known to begin with the one before.
    GrowingList<QString> canonicalContentOrder{};
    // The screen's own stream status cards.
    QList<SystemStatusCardViewModel> systemStatuses{};
    // Work traces of the thread's turns: the source of receipts.
    QList<WorkTrace> traces{};
    // Approvals answered in the thread.
    QList<ApprovalRecord> approvalRecords{};
    // The artifacts of the thread's finished turns: each turn's follow its
    // answer, those of a turn without one come after the thread's files.
    QList<TurnArtifacts> finishedArtifacts{};

    bool operator==(const ChatTimelineBuilderInput &) const = default;
};

} // namespace quorell
