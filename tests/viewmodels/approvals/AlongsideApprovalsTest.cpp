/*
 * Pins down the rules of the approvals queue: one card shows, the rest wait in order, and a
 * settled card passes through an answered and a leaving phase before the next one takes over. Most
 * tests feed it lists, answers, typing and the open thread, then read the showing card, its phase
 * and the waiting list. SteppedTime is both its clock and its scheduler, so steps run only inside
 * advance() and at exact milliseconds. The last two tests run the default scheduler on a FakeClock
 * instead.
 */
#include "viewmodels/approvals/AlongsideApprovals.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

using Kind = AlongsideApprovalsPhase::Kind;
using OutcomeKind = AlongsideApprovalsOutcome::Kind;

// Delayed steps that run when the test moves time past them, earliest first.
class SteppedTime
{
public:
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

    // The returned function keeps a pointer to this object, so the object has to outlive every
    // queue that schedules through it.
    AlongsideApprovals::Scheduler scheduler()
    {
        return [this](double delay, std::function<void()> action) {
            // The due time counts from the current moment and is rounded to whole milliseconds: a
            // delay of 1.3 falls due 1300 ms from now.
            m_steps.append({now.addMSecs(qRound64(delay * 1000)), std::move(action)});
            delays.append(delay);
        };
    }

    void advance(std::chrono::milliseconds step)
    {
        const QDateTime until = now.addMSecs(step.count());
        // Looks for the earliest step afresh each round, because an action may add steps that also
        // fall within this advance. In advance(2200ms), a step at 1300 ms that asks for 900 ms
        // more puts one at 2200 ms, and that one still runs.
        for (;;) {
            const auto due = std::min_element(m_steps.begin(), m_steps.end(),
                [](const Step &a, const Step &b) { return a.due < b.due; });
            // A step due exactly at the end of the advance runs too.
            if (due == m_steps.end() || due->due > until)
                break;
            // The clock stands at the step's own due time while it runs, so delays it asks for
            // count from there and not from the end of the advance.
            now = due->due;
            // Copied out and erased before the call: erasing invalidates the iterator, and the
            // action may append to the list.
            const std::function<void()> action = due->action;
            m_steps.erase(due);
            action();
        }
        // Moves the clock the rest of the way, also when no step was due.
        now = until;
    }

    qsizetype pendingSteps() const { return m_steps.size(); }

    // Every delay asked for, in order.
    QList<double> delays;

private:
    struct Step
    {
        QDateTime due;
        std::function<void()> action;
    };
    QList<Step> m_steps;
};

AlongsideApproval approval(const QString &id, const QString &question = QStringLiteral("Run it?"))
{
    return AlongsideApproval{.id = id, .question = question, .canApprove = true};
}

const AlongsideApproval a = approval(QStringLiteral("a"));
const AlongsideApproval b = approval(QStringLiteral("b"));
const AlongsideApproval c = approval(QStringLiteral("c"));

QStringList ids(const QList<AlongsideApproval> &approvals)
{
    QStringList result;
    for (const AlongsideApproval &approval : approvals)
        result.append(approval.id);
    return result;
}

const AlongsideApprovalsOutcome approved{.kind = OutcomeKind::approved};
const AlongsideApprovalsOutcome noLongerWaiting{.kind = OutcomeKind::noLongerWaiting};

class AlongsideApprovalsTest : public ::testing::Test
{
protected:
    // Declared before the queue, which takes its clock and scheduler from it and is destroyed
    // first.
    SteppedTime time;
    // The last argument is the typing hold in seconds, as the typing test further down shows.
    AlongsideApprovals queue{[this] { return time.now; }, time.scheduler(), 3};

    // Gives an empty string when no card shows, so a comparison fails instead of dereferencing
    // nothing.
    QString showingId() const { return queue.showing() ? queue.showing()->approval.id : QString(); }
    // Needs a showing card; unlike showingId() it does not check for one.
    AlongsideApprovalsPhase phase() const { return queue.showing()->phase; }
    static AlongsideApprovalsPhase answered(AlongsideApprovalsOutcome outcome) { return {Kind::answered, outcome}; }
    static AlongsideApprovalsPhase leaving(AlongsideApprovalsOutcome outcome) { return {Kind::leaving, outcome}; }
};

TEST_F(AlongsideApprovalsTest, ShowsTheFirstAndQueuesTheRestInOrder)
{
    int changes = 0;
    QObject::connect(&queue, &AlongsideApprovals::changed, [&] { ++changes; });
    queue.update({a, b, c});
    EXPECT_EQ(showingId(), QStringLiteral("a"));
    // A default phase means the card is asking.
    EXPECT_EQ(phase(), AlongsideApprovalsPhase{});
    EXPECT_EQ(ids(queue.waiting()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    // One signal for the whole list, not one for each card.
    EXPECT_EQ(changes, 1);

    queue.update({a, b, c});
    EXPECT_EQ(changes, 1) << "an unchanged list changes nothing";

    const AlongsideApproval newerA = approval(QStringLiteral("a"), QStringLiteral("Run it now?"));
    const AlongsideApproval newerC = approval(QStringLiteral("c"), QStringLiteral("Delete it?"));
    queue.update({newerA, b, newerC});
    // The id decides which card is meant, so new content under a known id replaces the card where
    // it stands.
    EXPECT_EQ(queue.showing()->approval, newerA) << "the showing card takes its latest version";
    EXPECT_EQ(queue.waiting().last(), newerC);
    EXPECT_EQ(changes, 2);
}

TEST_F(AlongsideApprovalsTest, ADroppedCardSaysItNoLongerWaitsThenLeavesAndTheQueueEmptiesAtOnce)
{
    queue.update({a, b});
    // Only the showing card plays out its end; b was waiting and goes without a trace.
    queue.update({});
    EXPECT_EQ(phase(), answered(noLongerWaiting));
    EXPECT_TRUE(queue.waiting().isEmpty());

    // The answered phase lasts 1300 ms, tested at 1299 and one more, and the leaving phase lasts
    // 900 ms after it.
    time.advance(1299ms);
    EXPECT_EQ(phase(), answered(noLongerWaiting));
    time.advance(1ms);
    EXPECT_EQ(phase(), leaving(noLongerWaiting));
    time.advance(900ms);
    EXPECT_FALSE(queue.showing());
}

TEST_F(AlongsideApprovalsTest, ACardThatReturnsBeforeItLeftAsksAgainAndTheOldStepsLapse)
{
    // At 500 ms the dropped card is still in its answered phase; at 1500 ms it is already leaving,
    // which runs from 1300 to 2200 ms.
    for (const auto returnAfter : {500ms, 1500ms}) {
        SCOPED_TRACE(returnAfter.count());
        SteppedTime localTime;
        AlongsideApprovals local([&] { return localTime.now; }, localTime.scheduler(), 3);
        local.update({a});
        local.update({});
        localTime.advance(returnAfter);
        local.update({a});
        EXPECT_EQ(local.showing()->phase, AlongsideApprovalsPhase{});
        // Runs well past 2200 ms, so the steps scheduled by the drop come due and must leave the
        // renewed card alone.
        localTime.advance(5s);
        ASSERT_TRUE(local.showing());
        EXPECT_EQ(local.showing()->phase, AlongsideApprovalsPhase{});
    }
}

TEST_F(AlongsideApprovalsTest, DuplicateIdsMakeOneCardNewTakesTheFirstKnownTheLast)
{
    const AlongsideApproval first = approval(QStringLiteral("x"), QStringLiteral("first"));
    const AlongsideApproval second = approval(QStringLiteral("x"), QStringLiteral("second"));
    // Both x entries are new in this update, so the first one makes the card and the second does
    // not replace it.
    queue.update({a, first, second});
    EXPECT_EQ(ids(queue.waiting()), QStringList{QStringLiteral("x")});
    EXPECT_EQ(queue.waiting().first().question, QStringLiteral("first"));

    // Now x is known, and each entry updates the card in turn, so the last one stays.
    queue.update({a, first, second});
    EXPECT_EQ(queue.waiting().first().question, QStringLiteral("second"));
}

TEST_F(AlongsideApprovalsTest, AFinishedCardPlaysOutAndStaysAwayWhileItsSourceListsIt)
{
    queue.update({a, b});
    queue.beginAnswering(QStringLiteral("a"));
    EXPECT_EQ(queue.answeringId(), QStringLiteral("a"));
    queue.finishAnswering(QStringLiteral("a"), approved);
    EXPECT_FALSE(queue.answeringId());
    EXPECT_EQ(phase(), answered(approved));

    // The source may go on listing an approval for a while after it was answered, so a listing
    // must not set the card back to asking.
    queue.update({a, b});
    EXPECT_EQ(phase(), answered(approved)) << "a listed, answered card is not touched";
    time.advance(1300ms);
    EXPECT_EQ(phase(), leaving(approved));
    time.advance(900ms);
    EXPECT_EQ(showingId(), QStringLiteral("b"));
    EXPECT_TRUE(queue.waiting().isEmpty());

    queue.update({a, b});
    EXPECT_TRUE(queue.waiting().isEmpty()) << "answered here: not shown again";
    // An update without the id makes the queue forget that it was answered, so the next listing
    // counts as a new request.
    queue.update({b});
    queue.update({b, a});
    EXPECT_EQ(ids(queue.waiting()), QStringList{QStringLiteral("a")}) << "once dropped, it may come back";
}

TEST_F(AlongsideApprovalsTest, ACardBeingAnsweredIsLeftAloneUntilTheAnswerReports)
{
    struct Case
    {
        const char *name;
        bool fails;
        bool stillListed;
        AlongsideApprovalsPhase expected;
    };
    // A drop during an answer is held back until the answer reports. A failure then settles the
    // card as no longer waiting, or leaves it asking if it is still listed, while a finished
    // answer shows its own outcome even after a drop.
    const Case cases[] = {
        {"failed, dropped", true, false, answered(noLongerWaiting)},
        {"failed, still listed", true, true, AlongsideApprovalsPhase{}},
        {"finished, dropped", false, false, answered(approved)},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SteppedTime localTime;
        AlongsideApprovals local([&] { return localTime.now; }, localTime.scheduler(), 3);
        local.update({a});
        local.beginAnswering(QStringLiteral("a"));
        if (!testCase.stillListed)
            local.update({});
        // Still asking in all three cases, even where the list has just become empty.
        EXPECT_EQ(local.showing()->phase, AlongsideApprovalsPhase{});
        EXPECT_EQ(local.answeringId(), QStringLiteral("a"));
        if (testCase.fails)
            local.answerFailed(QStringLiteral("a"));
        else
            local.finishAnswering(QStringLiteral("a"), approved);
        EXPECT_EQ(local.showing()->phase, testCase.expected);
        EXPECT_FALSE(local.answeringId());
    }
}

TEST_F(AlongsideApprovalsTest, AnswersForAnotherCardAreIgnored)
{
    queue.update({a, b});
    // Only the showing card can be answered, so b, which waits, is neither marked nor removed by
    // the calls below.
    queue.beginAnswering(QStringLiteral("b"));
    EXPECT_FALSE(queue.answeringId());
    queue.finishAnswering(QStringLiteral("b"), approved);
    EXPECT_EQ(ids(queue.waiting()), QStringList{QStringLiteral("b")});
    EXPECT_EQ(phase(), AlongsideApprovalsPhase{});

    queue.beginAnswering(QStringLiteral("a"));
    // Repeating the call for the same card leaves the answer in flight as it was.
    queue.beginAnswering(QStringLiteral("a"));
    queue.answerFailed(QStringLiteral("b"));
    EXPECT_EQ(queue.answeringId(), QStringLiteral("a")) << "a failure of another id leaves the answer in flight";
}

TEST_F(AlongsideApprovalsTest, ShowNextRotatesTheQueueOnlyWhileAsking)
{
    // Has to be harmless on a queue that has no card yet.
    queue.showNext();
    queue.update({a});
    queue.showNext();
    EXPECT_EQ(showingId(), QStringLiteral("a")) << "nothing waits";

    queue.update({a, b, c});
    queue.beginAnswering(QStringLiteral("a"));
    queue.showNext();
    EXPECT_EQ(showingId(), QStringLiteral("a")) << "not while answering";
    queue.answerFailed(QStringLiteral("a"));

    queue.showNext();
    EXPECT_EQ(showingId(), QStringLiteral("b"));
    // The card turned away from goes to the back: a with b, c waiting becomes b with c, a waiting.
    EXPECT_EQ(ids(queue.waiting()), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
}

TEST_F(AlongsideApprovalsTest, ShowNextLeavesASettlingCardAlone)
{
    queue.update({a, b});
    // Dropping the showing card puts it into its answered phase while b is still waiting behind
    // it.
    queue.update({b});
    EXPECT_EQ(phase(), answered(noLongerWaiting));
    queue.showNext();
    EXPECT_EQ(showingId(), QStringLiteral("a")) << "only an asking card rotates";
}

// An approval waiting in a thread: a turn's request or a memory proposal.
AlongsideApproval inThread(const QString &id, const QString &threadId, bool turn = false)
{
    // The local variable hides the function of the same name, hence the leading colons.
    AlongsideApproval approval = ::approval(id);
    approval.threadId = threadId;
    // The kind of source matters for the order: in the open thread a turn's request ranks before a
    // memory proposal.
    if (turn)
        approval.source = AlongsideApprovalTurnSource{.threadId = threadId};
    else
        approval.source = AlongsideApprovalMemoryProposalSource{.id = id};
    return approval;
}

// Defined before the approvals below because they are built from it, and these constants are
// initialized in the order they are written.
const QString here = QStringLiteral("here");
const AlongsideApproval elsewhere = inThread(QStringLiteral("elsewhere"), QStringLiteral("there"));
const AlongsideApproval proposalHere = inThread(QStringLiteral("proposal-here"), here);
const AlongsideApproval requestHere = inThread(QStringLiteral("request-here"), here, true);

TEST_F(AlongsideApprovalsTest, TheOpenThreadsOwnApprovalsComeFirstItsAgentsRequestFirstOfAll)
{
    queue.setOpenThread(here);
    queue.update({elsewhere});
    // The proposal arrives second but belongs to the open thread, so it takes the place of the
    // showing card, which goes back to waiting.
    queue.update({elsewhere, proposalHere});
    EXPECT_EQ(showingId(), proposalHere.id) << "another thread's card gives way";
    EXPECT_EQ(ids(queue.waiting()), QStringList{elsewhere.id});

    // Three ranks apply here: a turn's request in the open thread, then the thread's other
    // approvals, then the rest, wherever the list puts them.
    queue.update({requestHere, elsewhere, proposalHere});
    EXPECT_EQ(showingId(), requestHere.id) << "what the agent waits on goes before the rest";
    EXPECT_EQ(ids(queue.waiting()), (QStringList{proposalHere.id, elsewhere.id}));

    // Once it is answered, the thread's own proposal follows, whatever waited longer.
    queue.showNext();
    queue.showNext();
    // The first turn shows the proposal and sends the request to the back; the second shows
    // elsewhere and sends the proposal after it. Turning by hand is not undone by the ranks.
    EXPECT_EQ(showingId(), elsewhere.id);
    EXPECT_EQ(ids(queue.waiting()), (QStringList{requestHere.id, proposalHere.id}));
    queue.beginAnswering(elsewhere.id);
    queue.finishAnswering(elsewhere.id, approved);
    // Covers 1300 ms answered and 900 ms leaving, so the next card is up when it returns.
    time.advance(2200ms);
    EXPECT_EQ(showingId(), requestHere.id);
    // The showing card can be finished without beginAnswering() before it.
    queue.finishAnswering(requestHere.id, approved);
    time.advance(2200ms);
    EXPECT_EQ(showingId(), proposalHere.id);
}

TEST_F(AlongsideApprovalsTest, WithoutAnOpenThreadTheOrderIsArrivalOrder)
{
    queue.update({elsewhere});
    // The request that would rank first in its own thread gets no preference while no thread is
    // open.
    queue.update({elsewhere, requestHere});
    EXPECT_EQ(showingId(), elsewhere.id);
    EXPECT_EQ(ids(queue.waiting()), QStringList{requestHere.id});
}

TEST_F(AlongsideApprovalsTest, OpeningAThreadBringsItsOwnApprovalForwardOnce)
{
    queue.update({elsewhere, proposalHere, requestHere});
    // Lifts the request from third place to the front, and the card it displaces becomes the first
    // of those waiting.
    queue.setOpenThread(here);
    EXPECT_EQ(showingId(), requestHere.id);
    EXPECT_EQ(ids(queue.waiting()), (QStringList{elsewhere.id, proposalHere.id}));

    // The person turned to another card: the same thread told again keeps it.
    queue.showNext();
    // Only a change of thread reorders the queue, so reporting the same one again does not take
    // the person's chosen card away.
    queue.setOpenThread(here);
    EXPECT_EQ(showingId(), elsewhere.id);

    queue.setOpenThread(std::nullopt);
    EXPECT_EQ(showingId(), elsewhere.id) << "leaving the thread moves nothing";
}

TEST_F(AlongsideApprovalsTest, ACardBeingAnsweredOrSettlingIsNeverPushedAside)
{
    queue.update({elsewhere});
    queue.beginAnswering(elsewhere.id);
    queue.setOpenThread(here);
    // The request outranks the showing card, but swapping now would take away a card whose answer
    // is still to come.
    queue.update({elsewhere, requestHere});
    EXPECT_EQ(showingId(), elsewhere.id) << "not while its answer is in flight";
    queue.finishAnswering(elsewhere.id, approved);
    // The list no longer names the answered card, yet it keeps its place until both phases are
    // over.
    queue.update({requestHere, proposalHere});
    EXPECT_EQ(showingId(), elsewhere.id) << "nor while it plays out";
    time.advance(2200ms);
    EXPECT_EQ(showingId(), requestHere.id);
}

TEST_F(AlongsideApprovalsTest, AnApprovalWaitsElsewhereWhenItNamesAnotherThreadThanTheOpenOne)
{
    EXPECT_FALSE(queue.waitsElsewhere(elsewhere)) << "no thread open";
    queue.setOpenThread(here);
    EXPECT_TRUE(queue.waitsElsewhere(elsewhere));
    EXPECT_FALSE(queue.waitsElsewhere(proposalHere));
    EXPECT_FALSE(queue.waitsElsewhere(a)) << "it names no thread";
}

TEST_F(AlongsideApprovalsTest, TypingHoldsNewCardsUntilTheHoldEnds)
{
    // Holding new cards takes both focus and an edit, so the test reports the two together.
    queue.composerFocusChanged(true);
    queue.composerTextChanged();
    time.advance(1s);
    queue.update({a, b});
    EXPECT_FALSE(queue.showing());
    ASSERT_EQ(time.delays.size(), 1);
    // The hold lasts three seconds from the last edit; one has passed, so the release check is
    // asked for in two.
    EXPECT_DOUBLE_EQ(time.delays.last(), 2.0);

    queue.update({a, b});
    EXPECT_EQ(time.delays.size(), 1) << "one release check at a time";

    time.advance(1s);
    // This edit comes at 2 s and moves the end of the hold to 5 s. The check set for 3 s finds it
    // still running and asks for another two seconds.
    queue.composerTextChanged();
    time.advance(1s);
    EXPECT_FALSE(queue.showing()) << "typed again: still held";
    ASSERT_EQ(time.delays.size(), 2);
    EXPECT_DOUBLE_EQ(time.delays.last(), 2.0);

    // Reaches 5 s, where the second check shows the first card and queues the other.
    time.advance(2s);
    EXPECT_EQ(showingId(), QStringLiteral("a"));
    EXPECT_EQ(ids(queue.waiting()), QStringList{QStringLiteral("b")});
}

TEST_F(AlongsideApprovalsTest, HeldCardsShowAtOnceOnBlurOrSend)
{
    for (const bool send : {false, true}) {
        SCOPED_TRACE(send ? "send" : "blur");
        SteppedTime localTime;
        AlongsideApprovals local([&] { return localTime.now; }, localTime.scheduler(), 3);
        local.composerFocusChanged(true);
        local.composerTextChanged();
        local.update({a, b});
        EXPECT_FALSE(local.showing());
        // Time stands still in this test, so the cards can only have been released by the send or
        // the loss of focus.
        if (send)
            local.composerDidSend();
        else
            local.composerFocusChanged(false);
        ASSERT_TRUE(local.showing());
        EXPECT_EQ(local.showing()->approval.id, QStringLiteral("a"));
        EXPECT_EQ(ids(local.waiting()), QStringList{QStringLiteral("b")});
    }
}

TEST_F(AlongsideApprovalsTest, FocusWithoutAnEditSinceTheLastSendHoldsNothing)
{
    queue.composerFocusChanged(true);
    queue.update({a});
    EXPECT_EQ(showingId(), QStringLiteral("a"));

    // The composer still has focus here, so the send alone has to end the hold that this edit
    // starts.
    queue.composerTextChanged();
    queue.composerDidSend();
    queue.update({a, b});
    EXPECT_EQ(ids(queue.waiting()), QStringList{QStringLiteral("b")}) << "a send ends the hold";
}

TEST_F(AlongsideApprovalsTest, StepsAfterTheQueueIsGoneDoNothing)
{
    auto local = std::make_unique<AlongsideApprovals>([this] { return time.now; }, time.scheduler(), 3);
    local->update({a});
    // Leaves a step scheduled for the end of the answered phase, which outlives the queue
    // destroyed below.
    local->update({});
    local.reset();
    time.advance(5s);
    // The leftover step has run without reaching for the queue, and it scheduled no further one.
    EXPECT_EQ(time.pendingSteps(), 0);
}

TEST(AlongsideApprovalsScheduler, RunsEachActionAfterItsDelayOnTheClock)
{
    test::FakeClock clock;
    const AlongsideApprovals::Scheduler schedule = AlongsideApprovals::defaultScheduler(clock);
    QStringList ran;
    schedule(1.3, [&] { ran.append(QStringLiteral("later")); });
    // A negative delay counts as due at once, but the action still waits for the event loop, as
    // the check inside the call shows.
    schedule(-1, [&] { ran.append(QStringLiteral("negative")); });
    EXPECT_TRUE(ran.isEmpty()) << "never inside the call";
    test::pumpEvents();
    EXPECT_EQ(ran, QStringList{QStringLiteral("negative")});

    // A delay of 1.3 s means 1300 ms on this clock, so 1299 ms is not enough and one more is.
    clock.advance(1299ms);
    test::pumpEvents();
    EXPECT_EQ(ran.size(), 1);
    clock.advance(1ms);
    test::pumpEvents();
    EXPECT_EQ(ran.last(), QStringLiteral("later"));
}

TEST(AlongsideApprovalsScheduler, ItsStepsEndWithIt)
{
    test::FakeClock clock;
    // Held by pointer so that the test can destroy it while steps are pending.
    auto schedule = std::make_unique<AlongsideApprovals::Scheduler>(AlongsideApprovals::defaultScheduler(clock));
    bool ran = false;
    (*schedule)(1, [&] { ran = true; });
    // Lets the first step start and go to sleep on the clock. The second is scheduled after this
    // pump, so it has not begun when the scheduler goes.
    test::pumpEvents();
    ASSERT_EQ(clock.pendingSleepers(), 1);
    (*schedule)(1, [&] { ran = true; });

    // One step sleeps, one has not started: neither outlives the scheduler.
    schedule.reset();
    test::pumpEvents();
    // The sleeping step has been taken off the clock, not merely kept from running its action.
    EXPECT_EQ(clock.pendingSleepers(), 0);
    // Goes past the one second that both steps asked for, so either would have run by now.
    clock.advance(2s);
    test::pumpEvents();
    EXPECT_FALSE(ran);
}

} // namespace
