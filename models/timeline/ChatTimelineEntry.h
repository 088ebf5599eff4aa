#pragma once

#include "models/timeline/ApprovalRecordViewModel.h"
#include "models/timeline/ArtifactCardViewModel.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/DispatchRows.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "models/timeline/TurnStatusLineViewModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// A date announced between a thread's messages.
struct DateSeparatorViewModel
{
    QString id{};
    QDateTime date{};

    bool operator==(const DateSeparatorViewModel &) const = default;
};

// One item of a thread's timeline. The carried view model is the case; two
// entries are equal only when they are the same case with equal view models.
struct ChatTimelineEntry
{
    using Value = std::variant<DateSeparatorViewModel,
                               MessageBubbleViewModel,
                               TurnStatusLineViewModel,
                               ApprovalRecordViewModel,
                               ArtifactCardViewModel,
                               AssetTimelineCardViewModel,
                               HandoffDispatchTimelineViewModel,
                               FanoutDispatchTimelineViewModel,
                               SystemStatusCardViewModel>;

    Value value;

    // The carried view model's id: the entry's identity in the list.
    const QString &id() const;

    bool operator==(const ChatTimelineEntry &) const = default;
};

} // namespace quorell
