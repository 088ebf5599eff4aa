#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/activity/ApprovalRecord.h"
#include "models/chat/CancelledTurnSuppression.h"
#include "models/chat/ComposerDraft.h"
#include "models/chat/QueuedMessage.h"
#include "models/chat/RunRecords.h"
#include "models/chat/VoiceDispatch.h"
#include "models/turn/CompletedTurn.h"
#include "models/turn/StoppedTurn.h"
#include "models/turn/WorkTrace.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>
#include <optional>

namespace quorell {

class QAObservationLog;

// A refused approval answer whose text waits for the thread's session to
// run that turn.
struct HeldApprovalRefusal
{
    QString turnId{};
    std::optional<qint64> evidenceVersion{};
    QString text{};
    friend bool operator==(const HeldApprovalRefusal &, const HeldApprovalRefusal &) = default;
};

// What the streaming manager keeps of each thread's turns beyond the
// thread's live session: queued messages, returned drafts, approval answers,
// queue failures, stop lines and held refusals (notifying), the finished
// traces and artifacts (silent, but told when read back from a turn's
// history), and the silent fields below. All of it belongs to one account:
// it goes with that account's manager.
//
// Observation: each notifying record is written through its setter, which
// tells its field through changed(field); the plain fields change silently.
// Main thread only.
class ThreadTurnRecords final : public QObject
{
    Q_OBJECT

public:
    using QueuedMessages = QMap<QString, QList<QueuedMessage>>;
    using ReturnedDrafts = QMap<QString, ComposerDraft>;
    using ApprovalRecords = QMap<QString, QList<ApprovalRecord>>;
    using QueueFailures = QMap<QString, QString>;
    using StoppedTurns = QMap<QString, QList<StoppedTurn>>;
    using HeldRefusals = QMap<QString, HeldApprovalRefusal>;

    // The notifying records, as changed() tells them.
    enum class Field {
        queuedMessages,
        returnedDrafts,
        approvalRecords,
        queueFailures,
        stoppedTurns,
        refusedApprovalsAwaitingTurn,
        // A completed turn's trace and artifacts were read back from its
        // history (the silent records of turns that ended here are told
        // with the sessions).
        completedTurns,
    };

    // The finished traces and artifacts kept per thread: of its newest turns.
    static constexpr qsizetype turnsPerThread = 20;

    explicit ThreadTurnRecords(QObject *parent = nullptr);

    const QueuedMessages &queuedMessages() const { return m_queuedMessages; }
    void setQueuedMessages(QueuedMessages value);
    const ReturnedDrafts &returnedDrafts() const { return m_returnedDrafts; }
    void setReturnedDrafts(ReturnedDrafts value);
    const ApprovalRecords &approvalRecords() const { return m_approvalRecords; }
    void setApprovalRecords(ApprovalRecords value);
    const QueueFailures &queueFailures() const { return m_queueFailures; }
    void setQueueFailures(QueueFailures value);
    const StoppedTurns &stoppedTurns() const { return m_stoppedTurns; }
    void setStoppedTurns(StoppedTurns value);
    const HeldRefusals &refusedApprovalsAwaitingTurn() const { return m_refusedApprovalsAwaitingTurn; }
    void setRefusedApprovalsAwaitingTurn(HeldRefusals value);

    QList<ApprovalRecord> approvalRecordsForThread(const QString &threadId) const
    {
        return m_approvalRecords.value(threadId);
    }
    QList<StoppedTurn> stoppedTurnsForThread(const QString &threadId) const { return m_stoppedTurns.value(threadId); }
    QList<TurnArtifacts> finishedArtifactsForThread(const QString &threadId) const
    {
        return finishedArtifacts.value(threadId);
    }

    // One per turn, the newest last, at most turnsPerThread per thread.
    void recordFinishedTrace(const WorkTrace &trace, const QString &threadId);
    void recordFinishedArtifacts(const TurnArtifacts &artifacts, const QString &threadId);
    // What a completed turn left, read back from its history: kept as that
    // of a turn that ended here, and told.
    void recordCompletedTurn(const QString &turnId, const CompletedTurn &turn, const QString &threadId);
    // Unless a kept stop line of the thread shares one of its turns.
    void recordStoppedTurn(const StoppedTurn &record, const QString &threadId);
    bool hasOverlappingStoppedTurn(const QSet<QString> &turnIds, const QString &threadId) const;
    // Keeps the log of a thread whose session goes; at most 20, the one
    // whose last entry is oldest leaves first.
    void retainQALog(const QString &threadId, std::shared_ptr<QAObservationLog> log);

    // Forgets the queue, the returned draft, the queue failure and the voice
    // dispatches of a thread that went away.
    void discardThread(const QString &threadId);

    // Silent fields.
    QHash<QUuid, VoiceDispatch> voiceDispatches{};
    // Oldest first, at most 20 per thread.
    QMap<QString, QList<WorkTrace>> finishedTraces{};
    // What finished turns produced, oldest first, at most 20 turns per thread.
    QMap<QString, QList<TurnArtifacts>> finishedArtifacts{};
    QSet<QString> rebuildingStoppedTurnIds{};
    QSet<QString> turnIdsNotStopped{};
    // Completed turns whose history is being read now, and those read
    // already (whatever it held): each is read once.
    QSet<QString> rebuildingCompletedTurnIds{};
    QSet<QString> rebuiltCompletedTurnIds{};
    // Turns whose end the manager has seen.
    QSet<QString> endedTurnIds{};
    // Turns the server no longer knows (their state answered 404), in lower case.
    QSet<QString> goneTurnIds{};
    QSet<QString> refusedMessageIds{};
    QMap<QString, CancelledTurnSuppression> cancelledTurnsPendingLocalSuppression{};
    // At most 20.
    QMap<QString, std::shared_ptr<QAObservationLog>> retainedQALogs{};

Q_SIGNALS:
    // After every write of a notifying record.
    void changed(quorell::ThreadTurnRecords::Field field);

private:
    // Every write of a record is told, equal or not: observers re-read them.
    template <typename Record>
    void write(Record &record, Record value, Field field)
    {
        record = std::move(value);
        m_notifier.notify(field);
    }

    FieldNotifier<ThreadTurnRecords, Field> m_notifier{*this, &ThreadTurnRecords::changed};

    QueuedMessages m_queuedMessages;
    ReturnedDrafts m_returnedDrafts;
    ApprovalRecords m_approvalRecords;
    QueueFailures m_queueFailures;
    StoppedTurns m_stoppedTurns;
    HeldRefusals m_refusedApprovalsAwaitingTurn;
};

} // namespace quorell
