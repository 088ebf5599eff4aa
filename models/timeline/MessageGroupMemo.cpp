#include "models/timeline/MessageGroupMemo.h"

#include "models/timeline/ChatTimelineBuilderInput.h"

#include <algorithm>

namespace quorell {

qsizetype MessageGroupMemo::reusableCount(const ChatTimelineBuilderInput &input) const
{
    if (input.traces != traces || input.approvalRecords != approvalRecords
        || input.finishedArtifacts != finishedArtifacts)
        return 0;
    const qsizetype count = std::min({input.messages.size(), messages.size(), qsizetype(spans.size())});
    // Lists that share their data are equal without a look at their messages.
    if (input.messages.constData() == messages.constData())
        return count;
    qsizetype equal = 0;
    while (equal < count && input.messages[equal] == messages[equal])
        ++equal;
    return equal;
}

} // namespace quorell
