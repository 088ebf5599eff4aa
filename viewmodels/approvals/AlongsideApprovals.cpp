/*
 * Shows pending approvals one at a time and queues the rest. update() takes the whole pending
 * list; new approvals go to show(), or to m_held while the person is typing. A shown card moves
 * from asking to answered to leaving, then advance() brings up the next. Queue changes go through
 * step(), and delayed steps carry m_showingGeneration, so those meant for a card since replaced do
 * nothing.
 */
#include "viewmodels/approvals/AlongsideApprovals.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace quorell {

namespace {

// How long an answered approval shows its outcome before it leaves, and how
// long it takes to leave before the next one shows.
constexpr double alongsideApprovalsAnsweredSeconds = 1.3;
constexpr double alongsideApprovalsLeavingSeconds = 0.9;

// Serves both as the outcome of a card that vanished unanswered and as the value update() compares
// with to recognise such a card when it returns.
AlongsideApprovalsOutcome alongsideApprovalsNoLongerWaiting()
{
    return AlongsideApprovalsOutcome{.kind = AlongsideApprovalsOutcome::Kind::noLongerWaiting};
}

QCoro::Task<void> alongsideApprovalsSleepThenRun(Clock &clock, std::chrono::milliseconds delay,
    std::function<void()> action, CancellationToken token)
{
    try {
        co_await clock.sleep(delay, token);
    } catch (const Cancelled &) {
        // The scheduler went: so did the queue its steps were for.
        if (token.isCancelled())
            co_return;
        // A sleep cut short otherwise still runs the step; the step checks
        // what it needs.
    }
    action();
}

} // namespace

AlongsideApprovals::AlongsideApprovals(std::function<QDateTime()> now, Scheduler schedule, double holdIntervalSeconds,
    QObject *parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_schedule(std::move(schedule))
    , m_holdInterval(holdIntervalSeconds)
{
}

AlongsideApprovals::~AlongsideApprovals() = default;

AlongsideApprovals::Scheduler AlongsideApprovals::defaultScheduler(Clock &clock)
{
    // The steps end with the scheduler, so none starts after the queue (and
    // the root's clock) went.
    auto steps = std::make_shared<TaskGroup>();
    // The clock is held by reference and must outlive the scheduler. Copies of the returned
    // function share one task group, which lasts until the last copy goes.
    return [&clock, steps](double delaySeconds, std::function<void()> action) {
        // Rounded up so that a step does not run before its time: 0.0004 s becomes 1 ms, not 0. A
        // negative delay becomes 0.
        const auto delay =
            std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(std::max(0.0, delaySeconds)));
        // Later: a step never runs inside the call that schedules it.
        steps->startLater([&clock, delay, action = std::move(action)](CancellationToken token) {
            return alongsideApprovalsSleepThenRun(clock, delay, action, token);
        });
    };
}

template <typename Change>
void AlongsideApprovals::step(Change change)
{
    // The change works on a copy that replaces m_queue at the end. Inside it, m_queue still shows
    // the state before the step, and a nested step() would be overwritten by the outer one. That
    // is why the scheduler must not run an action at once: settle and releaseCheck schedule from
    // inside a step. Members outside Queue, such as m_held, change immediately.
    Queue next = m_queue;
    change(next);
    m_notifier.assign(m_queue, std::move(next), Field::queue);
}

bool AlongsideApprovals::Queue::isAsking(const QString &id) const
{
    // A card being answered is still asking; answeringId is what tells the two apart.
    return showing && showing->approval.id == id && showing->phase.kind == AlongsideApprovalsPhase::Kind::asking;
}

bool AlongsideApprovals::composerIsHolding() const
{
    // Needs both focus and a recent edit. The hold ends exactly at the interval: with 5 s, an edit
    // 4.9 s ago holds and one 5 s ago does not.
    if (!m_composerFocused || !m_lastComposerChange)
        return false;
    const double sinceEdit = static_cast<double>(m_lastComposerChange->msecsTo(m_now())) / 1000.0;
    return sinceEdit < m_holdInterval;
}

int AlongsideApprovals::Queue::rank(const AlongsideApproval &approval) const
{
    // Lower goes first: 0 for a turn's approval in the open thread, 1 for another source in that
    // thread, 2 for the rest. With no open thread everything ranks 2, so arrival order decides.
    if (!openThreadId || approval.threadId != openThreadId)
        return 2;
    return std::holds_alternative<AlongsideApprovalTurnSource>(approval.source) ? 0 : 1;
}

qsizetype AlongsideApprovals::Queue::nextWaiting() const
{
    // The first of equal ranks wins, which keeps arrival order: ranks 2, 1, 0, 0 give index 2. An
    // empty list gives 0, which is no valid index, so callers check for that beforehand.
    const auto first = std::min_element(waiting.cbegin(), waiting.cend(),
        [this](const AlongsideApproval &x, const AlongsideApproval &y) { return rank(x) < rank(y); });
    return first - waiting.cbegin();
}

bool AlongsideApprovals::waitsElsewhere(const AlongsideApproval &approval) const
{
    // An approval without a thread, or no open thread, does not count as waiting elsewhere.
    return m_queue.openThreadId && approval.threadId && *approval.threadId != *m_queue.openThreadId;
}

void AlongsideApprovals::show(Queue &queue, const AlongsideApproval &approval)
{
    if (!queue.showing) {
        ++m_showingGeneration;
        queue.showing = AlongsideApprovalsShowing{.approval = approval, .phase = {}};
        return;
    }
    // One being answered or settling plays out first.
    const AlongsideApproval &shown = queue.showing->approval;
    // Only a strictly better rank displaces a card that is asking and untouched; an equal one
    // waits its turn.
    if (queue.isAsking(shown.id) && !queue.answeringId && queue.rank(approval) < queue.rank(shown)) {
        putInFront(queue, approval);
        return;
    }
    queue.waiting.append(approval);
}

void AlongsideApprovals::putInFront(Queue &queue, const AlongsideApproval &approval)
{
    // The displaced card goes to the head of the list, so it is the first of its rank to come
    // back. There must be a card showing.
    queue.waiting.prepend(queue.showing->approval);
    ++m_showingGeneration;
    queue.showing = AlongsideApprovalsShowing{.approval = approval, .phase = {}};
}

void AlongsideApprovals::setOpenThread(const std::optional<QString> &threadId)
{
    // Only a change: the person may have turned to another thread's card.
    if (threadId == m_queue.openThreadId)
        return;
    step([&](Queue &queue) {
        queue.openThreadId = threadId;
        if (!queue.showing || !queue.isAsking(queue.showing->approval.id) || queue.answeringId
            || queue.waiting.isEmpty())
            return;
        const qsizetype next = queue.nextWaiting();
        // takeAt removes the entry before putInFront prepends the old card, so the index still
        // points at the right one.
        if (queue.rank(queue.waiting[next]) < queue.rank(queue.showing->approval))
            putInFront(queue, queue.waiting.takeAt(next));
    });
}

void AlongsideApprovals::showAll(Queue &queue, const QList<AlongsideApproval> &approvals)
{
    for (const AlongsideApproval &approval : approvals)
        show(queue, approval);
}

void AlongsideApprovals::update(const QList<AlongsideApproval> &pending)
{
    step([&](Queue &queue) {
        QHash<QString, AlongsideApproval> latest;
        for (const AlongsideApproval &approval : pending)
            latest.insert(approval.id, approval);

        m_pendingIds.clear();
        for (auto it = latest.cbegin(); it != latest.cend(); ++it)
            m_pendingIds.insert(it.key());
        // An answered id is remembered until the pending list drops it, so a list that still
        // carries it cannot ask again. Once dropped, the same id coming back is treated as new.
        m_answeredHere.removeIf([&](const QString &id) { return !latest.contains(id); });

        const auto keepLatest = [&](QList<AlongsideApproval> &list) {
            QList<AlongsideApproval> kept;
            for (const AlongsideApproval &approval : std::as_const(list)) {
                if (const auto found = latest.constFind(approval.id); found != latest.cend())
                    kept.append(*found);
            }
            list = std::move(kept);
        };
        // Entries no longer pending disappear, the others take their newest content, and the order
        // stays.
        keepLatest(m_held);
        keepLatest(queue.waiting);

        if (queue.showing) {
            const QString showingId = queue.showing->approval.id;
            const auto found = latest.constFind(showingId);
            const AlongsideApprovalsPhase phase = queue.showing->phase;
            // A card being answered is left alone even if it is gone from the list;
            // finishAnswering or answerFailed decides its end. Otherwise a missing one settles,
            // and a present one is refreshed in place without a new generation.
            if (phase.kind == AlongsideApprovalsPhase::Kind::asking && queue.answeringId != showingId) {
                if (found == latest.cend())
                    settle(queue, alongsideApprovalsNoLongerWaiting());
                else
                    queue.showing->approval = *found;
            } else if (phase.kind != AlongsideApprovalsPhase::Kind::asking
                && phase.outcome == alongsideApprovalsNoLongerWaiting() && found != latest.cend()) {
                // It came back before it left: ask again, and the old leave steps lapse.
                ++m_showingGeneration;
                queue.showing = AlongsideApprovalsShowing{.approval = *found, .phase = {}};
            }
        }

        QSet<QString> known;
        for (const AlongsideApproval &approval : std::as_const(m_held))
            known.insert(approval.id);
        for (const AlongsideApproval &approval : std::as_const(queue.waiting))
            known.insert(approval.id);
        if (queue.showing)
            known.insert(queue.showing->approval.id);
        const bool holding = composerIsHolding();
        // What is already held, waiting, showing or answered here is skipped. Adding each id to
        // known as it is taken means an id repeated in the list is queued once.
        for (const AlongsideApproval &approval : pending) {
            if (known.contains(approval.id) || m_answeredHere.contains(approval.id))
                continue;
            known.insert(approval.id);
            if (holding)
                m_held.append(approval);
            else
                show(queue, approval);
        }

        releaseCheck(queue);
    });
}

void AlongsideApprovals::releaseCheck(Queue &queue)
{
    if (m_held.isEmpty())
        return;
    if (composerIsHolding()) {
        // One scheduled check at a time is enough, because it looks at the latest edit when it
        // runs and schedules another if needed. With a 5 s interval and an edit 2 s ago, it runs
        // in 3 s.
        if (m_releaseCheckScheduled || !m_lastComposerChange)
            return;
        m_releaseCheckScheduled = true;
        const double sinceEdit = static_cast<double>(m_lastComposerChange->msecsTo(m_now())) / 1000.0;
        m_schedule(m_holdInterval - sinceEdit, [self = QPointer(this)] {
            if (!self)
                return;
            self->step([&](Queue &later) {
                // Cleared first, or releaseCheck would think a check is still on its way and the
                // held approvals would get no new one.
                self->m_releaseCheckScheduled = false;
                self->releaseCheck(later);
            });
        });
        return;
    }
    showAll(queue, std::exchange(m_held, {}));
}

void AlongsideApprovals::showNext()
{
    if (!m_queue.showing || m_queue.showing->phase.kind != AlongsideApprovalsPhase::Kind::asking || m_queue.answeringId
        || m_queue.waiting.isEmpty())
        return;
    step([&](Queue &queue) {
        // Turns the queue round regardless of rank: A showing with B, C waiting becomes B showing
        // with C, A waiting. Repeated calls therefore reach every card.
        queue.waiting.append(queue.showing->approval);
        const AlongsideApproval next = queue.waiting.takeFirst();
        ++m_showingGeneration;
        queue.showing = AlongsideApprovalsShowing{.approval = next, .phase = {}};
    });
}

void AlongsideApprovals::beginAnswering(const QString &id)
{
    // One answer at a time, and only for the card on show.
    if (!m_queue.isAsking(id) || m_queue.answeringId)
        return;
    step([&](Queue &queue) { queue.answeringId = id; });
}

void AlongsideApprovals::finishAnswering(const QString &id, const AlongsideApprovalsOutcome &outcome)
{
    if (!m_queue.isAsking(id))
        return;
    step([&](Queue &queue) {
        if (queue.answeringId == id)
            queue.answeringId.reset();
        // Recorded before the card settles, so an update() that arrives while it plays out does
        // not queue the same approval again.
        m_answeredHere.insert(id);
        settle(queue, outcome);
    });
}

void AlongsideApprovals::answerFailed(const QString &id)
{
    if (m_queue.answeringId != id)
        return;
    step([&](Queue &queue) {
        queue.answeringId.reset();
        // If the approval is still pending, the card stays asking and can be answered again. If an
        // update dropped it during the attempt, that update left the card alone, so it is settled
        // here.
        if (!queue.isAsking(id) || m_pendingIds.contains(id))
            return;
        settle(queue, alongsideApprovalsNoLongerWaiting());
    });
}

void AlongsideApprovals::settle(Queue &queue, const AlongsideApprovalsOutcome &outcome)
{
    // Needs a card showing. From here it takes 1.3 s as answered and 0.9 s as leaving, 2.2 s in
    // all, before the next one shows.
    queue.showing->phase = AlongsideApprovalsPhase{.kind = AlongsideApprovalsPhase::Kind::answered, .outcome = outcome};
    scheduleLeave(outcome);
}

void AlongsideApprovals::scheduleLeave(const AlongsideApprovalsOutcome &outcome)
{
    // The generation is taken now, so if another card or a revived one is shown before the delay
    // ends, leave() finds a different number and returns.
    m_schedule(alongsideApprovalsAnsweredSeconds, [self = QPointer(this), generation = m_showingGeneration, outcome] {
        if (self)
            self->leave(generation, outcome);
    });
}

void AlongsideApprovals::leave(quint64 generation, const AlongsideApprovalsOutcome &outcome)
{
    if (generation != m_showingGeneration || !m_queue.showing)
        return;
    step([&](Queue &queue) {
        queue.showing->phase =
            AlongsideApprovalsPhase{.kind = AlongsideApprovalsPhase::Kind::leaving, .outcome = outcome};
    });
    m_schedule(alongsideApprovalsLeavingSeconds, [self = QPointer(this), generation] {
        if (self)
            self->advance(generation);
    });
}

void AlongsideApprovals::advance(quint64 generation)
{
    if (generation != m_showingGeneration)
        return;
    step([&](Queue &queue) {
        ++m_showingGeneration;
        queue.showing.reset();
        // showing is empty at this point, so show() puts the best-ranked waiting card up directly
        // instead of appending it again.
        if (!queue.waiting.isEmpty())
            show(queue, queue.waiting.takeAt(queue.nextWaiting()));
    });
}

void AlongsideApprovals::composerFocusChanged(bool focused)
{
    step([&](Queue &queue) {
        m_composerFocused = focused;
        // Losing focus ends the hold, so held approvals are shown at once without waiting for the
        // scheduled check.
        releaseCheck(queue);
    });
}

void AlongsideApprovals::composerTextChanged()
{
    // Only the time is noted; a check already scheduled reads it when it runs and waits again if
    // the hold still applies.
    m_lastComposerChange = m_now();
}

void AlongsideApprovals::composerDidSend()
{
    step([&](Queue &queue) {
        // With no last edit the hold is over, so later approvals show directly. A check still
        // scheduled finds nothing held and does nothing.
        m_lastComposerChange.reset();
        showAll(queue, std::exchange(m_held, {}));
    });
}

} // namespace quorell
