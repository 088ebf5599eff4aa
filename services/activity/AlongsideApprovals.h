#pragma once

#include "models/timeline/AlongsideApprovalsShowing.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// The approvals shown one at a time beside a conversation: which one shows,
// the queue behind it, each answered one's short answered-then-leaving play,
// and new ones held back while the person types. Never talks to the backend;
// whoever answers reports back here. One per window. Main thread only.
class AlongsideApprovals final : public QObject
{
    Q_OBJECT

public:
    // Runs the action once on the main thread after the delay in seconds.
    using Scheduler = std::function<void(double delaySeconds, std::function<void()> action)>;

    AlongsideApprovals(std::function<QDateTime()> now, Scheduler schedule, double holdIntervalSeconds,
                       QObject *parent = nullptr);
    ~AlongsideApprovals() override;

    // Waits on the clock (negative delays count as none), then runs the action.
    static Scheduler defaultScheduler(Clock &clock);

    const std::optional<AlongsideApprovalsShowing> &showing() const { return m_showing; }
    const QList<AlongsideApproval> &waiting() const { return m_waiting; }
    const std::optional<QString> &answeringId() const { return m_answeringId; }

    // The complete list of pending approvals, in display order.
    void update(const QList<AlongsideApproval> &pending);
    void showNext();
    void beginAnswering(const QString &id);
    void finishAnswering(const QString &id, const AlongsideApprovalsOutcome &outcome);
    void answerFailed(const QString &id);

    // The message composer's hooks.
    void composerFocusChanged(bool focused);
    void composerTextChanged();
    void composerDidSend();

Q_SIGNALS:
    // showing, waiting or answeringId changed.
    void changed();

private:
    // Whether new approvals stay held: the composer has focus and was edited
    // less than the hold interval ago.
    bool composerIsHolding() const;
    // Shows the approval when nothing shows, else queues it last.
    void show(const AlongsideApproval &approval);
    void releaseCheck();
    void showAll(const QList<AlongsideApproval> &approvals);
    // Plays the showing approval out with the outcome, after the answered pause.
    void settle(const AlongsideApprovalsOutcome &outcome);
    void scheduleLeave(const AlongsideApprovalsOutcome &outcome);
    void leave(quint64 generation, const AlongsideApprovalsOutcome &outcome);
    void advance(quint64 generation);
    bool isShowingAsking(const QString &id) const;
    // Runs change, then emits changed() when showing, waiting or answeringId differ.
    template <typename Change>
    void changeObserved(Change change);

    std::function<QDateTime()> m_now;
    Scheduler m_schedule;
    double m_holdInterval = 3;
    std::optional<AlongsideApprovalsShowing> m_showing;
    QList<AlongsideApproval> m_waiting;
    std::optional<QString> m_answeringId;
    // New approvals kept back while the person types.
    QList<AlongsideApproval> m_held;
    // Every id of the latest update.
    QSet<QString> m_pendingIds;
    bool m_composerFocused = false;
    // The last edit since the last send.
    std::optional<QDateTime> m_lastComposerChange;
    bool m_releaseCheckScheduled = false;
    // Answered here while their source still lists them: they never return.
    QSet<QString> m_answeredHere;
    // Bumped whenever another approval (or none) starts showing; a delayed
    // step scheduled under an older value does nothing.
    quint64 m_showingGeneration = 0;
};

} // namespace quorell
