#pragma once

#include "models/turn/TurnRendererState.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

struct TurnStateSnapshot;

// What one thread's conversation shows of its current agent turn. A plain
// value on the main thread: its owner builds a new one for each turn, brings
// snapshots and marks in through the operations below and publishes it after
// each change. It follows a backend agent run from slice to slice (successive
// turns of one run) and accepts only snapshots that provably belong to that
// run, so a stale or foreign snapshot never replaces what is on screen.
// Operations that answer false, and marks once the turn has ended, change
// nothing.
class TurnSessionStore
{
public:
    struct TerminalState
    {
        enum class Kind { completed, failed, cancelled };
        Kind kind{Kind::completed};
        QString turnId{};
        // Only a failed turn has one, and only when its code has a sentence.
        std::optional<QString> reason{};

        friend bool operator==(const TerminalState &, const TerminalState &) = default;
    };

    // Where a turn sits in its agent run. Every id is a canonical turn id.
    struct ContinuationIdentity
    {
        QString turnId{};
        QString threadId{};
        QString userId{};
        QString agentRunId{};
        QString rootTurnId{};
        std::optional<QString> continuesFromTurnId{};
        // The slice after this one, once the backend names it.
        std::optional<QString> expectedSuccessorTurnId{};
        // 0 for the root slice.
        qint64 sliceIndex{0};

        // None unless the snapshot's ids are canonical and its slice fields
        // agree with each other (a root continues from nothing, a later slice
        // from another turn, no turn continues into itself).
        static std::optional<ContinuationIdentity> fromSnapshot(const TurnStateSnapshot &snapshot);
        // Everything but the expected successor.
        bool isSameSlice(const ContinuationIdentity &other) const;

        friend bool operator==(const ContinuationIdentity &, const ContinuationIdentity &) = default;
    };

    // Before any turn.
    TurnSessionStore() = default;
    // A turn just started by the user's message: running, nothing known yet.
    static TurnSessionStore startingTurn(const QString &turnId, const QString &userMessage, const QString &threadId);

    // A lower-case UUID of 36 characters, not the nil UUID, of the RFC 4122
    // variant (the fourth group starts with 8, 9, a or b); any version.
    static std::optional<QUuid> canonicalUUID(const std::optional<QString> &text);

    // A snapshot of a turn still going: its status and run fields, while the
    // answer, planning, tools, tasks and trace stay with the live stream.
    bool applyLiveSnapshot(const TurnStateSnapshot &snapshot);
    // A snapshot of a turn that ended: the whole state, keeping the trace (and
    // the answer unless replaceAnswer), then the terminal state. now dates a
    // usage-limit failure reason.
    bool applyTerminalSnapshot(const TurnStateSnapshot &snapshot, bool replaceAnswer, const QDateTime &now);
    // True when the snapshot is the active turn's, or a later slice of its run
    // that the store now follows (with version 0, so that the new slice's
    // versions are not stale).
    bool adoptSuccessor(const TurnStateSnapshot &snapshot, const QString &currentTurnId);
    // The turn ended without a snapshot to say how.
    void markCompleted();
    void markApprovalResolved(const QString &status);
    void markClarificationAnswered(const QString &status);

    const std::optional<QString> &activeTurnId() const { return m_activeTurnId; }
    const std::optional<QString> &pendingUserMessage() const { return m_pendingUserMessage; }
    const TurnRendererState &rendererState() const { return m_rendererState; }
    // The owner advances the answer, planning, tools, tasks and trace here as
    // the live stream brings them.
    TurnRendererState &rendererState() { return m_rendererState; }
    // Present once the turn has ended.
    const std::optional<TerminalState> &terminalState() const { return m_terminalState; }
    // The error line of a failed turn.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Snapshots of other threads are refused.
    const std::optional<QString> &expectedThreadId() const { return m_expectedThreadId; }

    friend bool operator==(const TurnSessionStore &, const TurnSessionStore &) = default;

private:
    bool acceptSnapshot(const TurnStateSnapshot &snapshot);
    bool acceptsActiveTurnSnapshot(const TurnStateSnapshot &snapshot);
    bool acceptsDirectSuccessor(const TurnStateSnapshot &snapshot);
    void applyTerminalState(const TurnStateSnapshot &snapshot);
    void clearWaitingPrompts();

    std::optional<QString> m_activeTurnId{};
    std::optional<QString> m_pendingUserMessage{};
    TurnRendererState m_rendererState{TurnRendererState::initial()};
    std::optional<TerminalState> m_terminalState{};
    std::optional<QString> m_errorMessage{};
    std::optional<QString> m_expectedThreadId{};
    std::optional<ContinuationIdentity> m_continuationIdentity{};
};

} // namespace quorell
