/*
 * Counts submissions per thread, so two that overlap need two ends before isSubmitting turns
 * false; an entry that reaches zero is erased.
 */
#include "viewmodels/chat/VoiceSubmissionRegistry.h"

namespace quorell {

void VoiceSubmissionRegistry::beginVoiceSubmission(const QString &threadId)
{
    ++m_counts[threadId];
}

void VoiceSubmissionRegistry::endVoiceSubmission(const QString &threadId)
{
    const auto found = m_counts.find(threadId);
    if (found == m_counts.end())
        return;
    if (--found.value() <= 0)
        m_counts.erase(found);
}

bool VoiceSubmissionRegistry::isSubmitting(const QString &threadId) const
{
    return m_counts.value(threadId) > 0;
}

} // namespace quorell
