#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

namespace quorell {

// Per thread, the voice commands whose submission (upload, then the voice
// event) is under way, over every screen of the app. A failure's retry after
// the assistant moved waits until none is. The root makes one. Main thread
// only.
class VoiceSubmissionRegistry
{
public:
    void beginVoiceSubmission(const QString &threadId);
    // Paired with one begin; an end without one changes nothing.
    void endVoiceSubmission(const QString &threadId);
    bool isSubmitting(const QString &threadId) const;

private:
    QHash<QString, int> m_counts;
};

} // namespace quorell
