#pragma once

#include "base/async/SharedCompletion.h"
#include "models/activity/ApprovalAnswerOutcome.h"
#include "models/activity/ApprovalRecord.h"
#include "models/chat/ThreadEvent.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingShared.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

class TurnAnswers;
class TurnPresence;

// Answers what a running turn asks: approvals (with the refusals held until
// their turn is known, and the record of every answer given), questions,
// and the resume of a paused turn. Part of the streaming manager, which
// makes it. Main thread only.
class TurnAnswerer
{
public:
    using SessionPtr = ChatStreamingManager::SessionPtr;

    TurnAnswerer(ChatStreamingManager &manager, StreamingShared shared, TurnAnswers &answers, TurnPresence &presence);

    // The answer's outcome to come, or none when the answer is not taken.
    std::optional<SharedCompletion<ApprovalAnswerOutcome>> answerApproval(const QString &threadId,
        const ApprovalCardAction &action);
    void answerQuestion(const QString &threadId, const QString &answer);
    // The resume request carries no body, so a paused turn resumes as it
    // stands: there is no edited task list or addendum to take.
    void resumePausedTurn(const QString &threadId);

    // Held approval refusals.
    void recordApprovalRefusal(const QString &threadId, const QString &turnId,
        const std::optional<qint64> &evidenceVersion, const QString &text);
    void applyHeldApprovalRefusal(const QString &threadId, StreamingSession &session);
    void dismissApprovalFailure(const QString &threadId);
    std::optional<QString> refusedApprovalText(const QString &threadId, const QString &turnId,
        const std::optional<qint64> &evidenceVersion) const;

    // Appends an answer given on this device, unless the backend already
    // reported it.
    void recordApprovalAnswer(const ApprovalRecord &record, const QString &threadId);
    // Merges the "approval.resolved" events that userId answered (or that
    // the system declined for them) into the thread's approval records,
    // replacing the local record each confirms; nothing without a user.
    void recordResolvedApprovals(const QList<ThreadsAPI::ThreadEvent> &events, const QString &threadId,
        const std::optional<QString> &userId);

private:
    using WeakSession = ChatStreamingManager::WeakSession;

    ApprovalAnswerOutcome handleApprovalAnswerFailure(const SessionPtr &session, const ApprovalCardAction &action,
        const std::exception_ptr &error, const QString &threadId);

    ChatStreamingManager &m_manager;
    StreamingShared m_shared;
    TurnAnswers &m_answers;
    TurnPresence &m_presence;
};

} // namespace quorell
