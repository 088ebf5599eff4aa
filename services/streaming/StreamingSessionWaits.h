#pragma once

#include "models/chat/RecoveredAnswer.h"
#include "models/chat/RunRecords.h"
#include "services/streaming/StreamingSession.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

struct ApprovalCardAction;
struct TurnStateSnapshot;

// The approval and question waits of one streaming session: which wait it
// shows, the versions and floors that keep an answered one from coming back,
// and what it shows while an answer is on its way and after the server took
// or refused it. Its state is the session's wait fields; the session owns it
// and hands it out as waits(). Each operation tells the session's waits (and
// turn, for the status word) once when it changed them, through the
// session's notices. Main thread only.
class StreamingSessionWaits final
{
public:
    using ShownWait = StreamingSession::ShownWait;

    explicit StreamingSessionWaits(StreamingSession &session);

    // The store renderer's request, else the session's.
    std::optional<HermesApprovalRequest> currentApprovalRequest() const;
    // The pending question, else the current approval request, else none.
    std::optional<ShownWait> currentWait() const;
    // Whether the wait the user saw end covers the one shown now.
    bool shownWaitEnded() const;
    std::optional<QDateTime> currentWaitReadAt() const;
    // The current wait when ended, else none, becomes endedWait.
    void setShownWaitEnded(bool ended);

    // The higher of the session's consumed approval version and the renderer's.
    qint64 consumedVersion() const;
    // Shows the question; a live one (not fromSnapshot) also becomes liveQuestion
    // and clears endedWait. The approval request goes.
    void showQuestion(const QString &question, bool fromSnapshot);
    // As showQuestion, unless this turn's answered question has this text.
    void showQuestionUnlessAnswered(const QString &question, const QString &turnId, bool fromSnapshot);
    // Shows only a fresh request: one whose evidence version is above 0 and the consumed version.
    void showApprovalRequest(const HermesApprovalRequest &request);
    // An answered question keeps "awaiting_user" out until a new wait shows;
    // "running" clears the waits.
    void applyStatusChange(const QString &status);
    // Whether a question of turnId, at version when known, is not the one already answered.
    bool shouldShowQuestion(const QString &turnId, std::optional<qint64> version, const QString &question) const;
    // The renderer's approval is newer than version and its card can be answered now.
    bool hasActionableApproval(qint64 version) const;
    // The approval wait as the server reported it, with the version it has consumed.
    void applyApprovalState(const std::optional<HermesApprovalRequest> &request, const QString &status,
        qint64 serverConsumedVersion);
    // Shows the recorded approval failure as the error unless dismissed.
    void syncApprovalFailureError();
    // The refused answer to question, while that question of this turn is shown.
    std::optional<RecoveredAnswer> recoveredAnswer(const QString &question) const;
    // An evidence reset: the approval versions of the turn followed so far,
    // and a failure recorded against them, are forgotten.
    void resetApprovalEvidence();
    // The end of the stream: an approval the stream still showed goes, as
    // the turn no longer waits for it.
    void dropApprovalAtStreamEnd();

    // Answering (StreamingSessionAnswers.cpp).
    // A fresh request becomes the one answered: consumed, in flight, "submitting".
    void beginAnsweringApproval(const HermesApprovalRequest &request);
    // Records a failed answer as the card's failure (with a recovery when
    // keepRecovery); false, changing nothing, when the answer no longer
    // belongs to the approval the turn waits on.
    bool markApprovalFailed(const ApprovalCardAction &action, const QString &text, bool keepRecovery);
    // Shows the failed approval again from the server's state; false,
    // changing nothing, when a later failure (serial) or state overtook it.
    bool restoreApprovalAfterFailure(const TurnStateSnapshot &snapshot, const std::optional<qint64> &serial);
    // Clears the question and raises the answered-question floor for the
    // store's active turn; its id, or none while no turn is active.
    std::optional<QUuid> beginAnsweringQuestion();
    // The server took the answer of that floor (and turn, and question when given).
    void markQuestionAnswerDelivered(const std::optional<QUuid> &floorId, qint64 version, const QString &turnId,
        const std::optional<QString> &question);
    // Drops the floor when it is that one (no floor matches no id).
    void dropAnsweredQuestionFloor(const std::optional<QUuid> &floorId);
    // Drops that floor and, while the turn still waits on the answer, shows
    // the question again with the refused answer to fill in; true when it did.
    bool restoreQuestionAfterFailedAnswer(const std::optional<QUuid> &floorId, const QString &turnId,
        const QString &question, const QString &answer, const QString &text);

private:
    StreamingSession &m_session;
};

} // namespace quorell
