/*
 * Counts entry ids and tells how much of a memo still holds for a new input. Both questions first
 * compare traces, approvals and artifacts, where one difference gives 0, and only then look at the
 * messages.
 */
#include "models/timeline/MessageGroupMemo.h"

#include "models/timeline/ChatTimelineBuilderInput.h"

#include <algorithm>

namespace quorell {

void EntryIdCounts::add(const QList<ChatTimelineEntry> &entries, qsizetype begin, qsizetype end)
{
    // An id adds to m_repeated once, on its second occurrence: a, b, a, a leaves m_repeated at 1.
    for (qsizetype i = begin; i < end; ++i) {
        if (++m_counts[entries[i].id()] == 2)
            ++m_repeated;
    }
}

void EntryIdCounts::remove(const QList<ChatTimelineEntry> &entries, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin; i < end; ++i) {
        const auto found = m_counts.find(entries[i].id());
        if (found == m_counts.end())
            continue;
        // Read before the count drops, since going from 2 to 1 ends a repeat. Erasing at 0 keeps
        // contains() true only for ids still counted.
        if (*found == 2)
            --m_repeated;
        if (--*found == 0)
            m_counts.erase(found);
    }
}

qsizetype MessageGroupMemo::reusableCount(const ChatTimelineBuilderInput &input) const
{
    if (input.traces != traces || input.approvalRecords != approvalRecords
        || input.finishedArtifacts != finishedArtifacts)
        return 0;
    // Limited by the spans as well, so that each message counted has a span to take over.
    const qsizetype count = std::min({input.messages.size(), messages.size(), qsizetype(spans.size())});
    // Lists of one lineage, or that share their data, are equal without a
    // look at their messages.
    if (input.messages.knownCommonPrefix(messages) >= count)
        return count;
    qsizetype equal = 0;
    while (equal < count && input.messages[equal] == messages[equal])
        ++equal;
    return equal;
}

qsizetype MessageGroupMemo::messagesPutInFront(const ChatTimelineBuilderInput &input) const
{
    // A memo without one span for each message gives 0.
    if (qsizetype(spans.size()) != messages.size() || input.traces != traces || input.approvalRecords != approvalRecords
        || input.finishedArtifacts != finishedArtifacts)
        return 0;
    return input.messages.frontOf(messages);
}

} // namespace quorell
