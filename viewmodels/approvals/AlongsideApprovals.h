#pragma once

#include "base/notify/FieldNotifier.h"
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
// and new ones held back while the person types. The open conversation's own
// approvals come before those of other threads, the request its agent waits
// on first of all: one that arrives, or waits when the thread opens, takes
// the place of another thread's card that is asking. Never talks to the
// backend; whoever answers reports back here. One per window. Main thread
// only.
class AlongsideApprovals final : public QObject
{
    Q_OBJECT

public:
    // showing, waiting, answeringId and the open thread, told as one: a step
    // that moves several of them is one change.
    enum class Field { queue };

    // Runs the action once on the main thread after the delay in seconds,
    // never inside the call that schedules it.
    using Scheduler = std::function<void(double delaySeconds, std::function<void()> action)>;

    AlongsideApprovals(std::function<QDateTime()> now, Scheduler schedule, double holdIntervalSeconds,
        QObject *parent = nullptr);
    ~AlongsideApprovals() override;

    // Waits on the clock (negative delays count as none), then runs the action.
    static Scheduler defaultScheduler(Clock &clock);

    const std::optional<AlongsideApprovalsShowing> &showing() const { return m_queue.showing; }
    const QList<AlongsideApproval> &waiting() const { return m_queue.waiting; }
    const std::optional<QString> &answeringId() const { return m_queue.answeringId; }
    const std::optional<QString> &openThreadId() const { return m_queue.openThreadId; }
    // It names a thread, and not the one open.
    bool waitsElsewhere(const AlongsideApproval &approval) const;

    // The complete list of pending approvals, in display order.
    void update(const QList<AlongsideApproval> &pending);
    void showNext();
    void beginAnswering(const QString &id);
    void finishAnswering(const QString &id, const AlongsideApprovalsOutcome &outcome);
    void answerFailed(const QString &id);
    // The conversation on screen, none while no thread is.
    void setOpenThread(const std::optional<QString> &threadId);

    // The message composer's hooks.
    void composerFocusChanged(bool focused);
    void composerTextChanged();
    void composerDidSend();

Q_SIGNALS:
    void changed(quorell::AlongsideApprovals::Field field);

private:
    // What the views read.
    struct Queue
    {
        std::optional<AlongsideApprovalsShowing> showing;
        QList<AlongsideApproval> waiting;
        std::optional<QString> answeringId;
        std::optional<QString> openThreadId;

        bool isAsking(const QString &id) const;
        // Lower comes first: the open thread's turn requests, then its other
        // approvals, then the rest.
        int rank(const AlongsideApproval &approval) const;
        // The index of the first waiting card of those that come first;
        // waiting is not empty.
        qsizetype nextWaiting() const;
        friend bool operator==(const Queue &, const Queue &) = default;
    };

    // Runs the step on a copy of the queue and assigns the result, told when
    // it differs.
    template <typename Change>
    void step(Change change);
    // Whether new approvals stay held: the composer has focus and was edited
    // less than the hold interval ago.
    bool composerIsHolding() const;
    // Shows the approval when nothing shows or it comes before the asking
    // card, which then waits first; else queues it last.
    void show(Queue &queue, const AlongsideApproval &approval);
    // Shows the approval at once; the asking card waits first.
    void putInFront(Queue &queue, const AlongsideApproval &approval);
    void releaseCheck(Queue &queue);
    void showAll(Queue &queue, const QList<AlongsideApproval> &approvals);
    // Plays the showing approval out with the outcome, after the answered pause.
    void settle(Queue &queue, const AlongsideApprovalsOutcome &outcome);
    void scheduleLeave(const AlongsideApprovalsOutcome &outcome);
    void leave(quint64 generation, const AlongsideApprovalsOutcome &outcome);
    void advance(quint64 generation);

    std::function<QDateTime()> m_now;
    Scheduler m_schedule;
    double m_holdInterval = 3;
    Queue m_queue;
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
    FieldNotifier<AlongsideApprovals, Field> m_notifier{*this, &AlongsideApprovals::changed};
};

} // namespace quorell
