/*
 * Measures how long user-visible steps take, as signpost intervals that begin on an action and end
 * when its result is on screen. Launch and the two kinds of opening are kept in shared state, one
 * pending interval each, while send, relay and chunk intervals are handed to the caller, who
 * passes them back to end them. Slots are emptied as they are read, so an interval taken from one
 * is not ended twice through it. Ends that depend on drawing wait for a late point in the run
 * loop, then check which thread is visible.
 */
#include "services/journeys/Journeys.h"

#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/ChunkClaim.h"

#include <utility>

namespace quorell {

namespace {

// After the tick coalescers (order 0) of the same pass, so that what they
// apply has been laid out before a journey ends.
constexpr int deferredEndOrder = 2000001;

namespace Name {
const QString launch = QStringLiteral("Launch");
const QString openWyrle = QStringLiteral("OpenWyrle");
const QString openConversation = QStringLiteral("OpenConversation");
const QString send = QStringLiteral("Send");
const QString accept = QStringLiteral("Accept");
const QString reply = QStringLiteral("Reply");
const QString relayFrame = QStringLiteral("RelayFrame");
const QString relayRun = QStringLiteral("RelayRun");
const QString streamChunk = QStringLiteral("StreamChunk");
const QString firstStreamEvent = QStringLiteral("FirstStreamEvent");
const QString relayRunCreated = QStringLiteral("RelayRunCreated");
const QString relayEventsConnected = QStringLiteral("RelayEventsConnected");
const QString relayFirstEvent = QStringLiteral("RelayFirstEvent");
} // namespace Name

namespace Message {
const QString superseded = QStringLiteral("superseded");
const QString notLoaded = QStringLiteral("not loaded");
const QString left = QStringLiteral("left");
const QString messagesOnDevice = QStringLiteral("messages on device");
const QString messagesFetched = QStringLiteral("messages fetched");
const QString sessionClosed = QStringLiteral("session closed");
const QString notOnScreen = QStringLiteral("not on screen");
const QString noVisibleText = QStringLiteral("no visible text");
const QString notHandled = QStringLiteral("not handled");
} // namespace Message

} // namespace

// Lives behind a shared pointer so that deferred work can hold a weak one and notice when the
// journeys are gone.
struct Journeys::State
{
    struct PendingWyrle
    {
        QString wyrleId;
        SignpostInterval interval;
    };
    struct PendingConversation
    {
        QString threadId;
        // Unique per opening, unlike the thread id, which returns when the same thread is selected
        // again.
        qint64 serial;
        SignpostInterval interval;
    };

    // Both references are borrowed, so the two objects must outlive this state.
    Signposter &signposter;
    RunLoopObservers &runLoop;
    // May be empty; endWhenShown then treats no thread as visible.
    VisibleThread visibleThread;
    std::optional<SignpostInterval> launch;
    std::optional<PendingWyrle> wyrle;
    std::optional<PendingConversation> conversation;
    qint64 lastSerial = 0;

    // A fresh id keeps overlapping intervals of the same name apart.
    SignpostInterval beginFresh(const QString &name) { return signposter.beginInterval(name, signposter.freshId()); }
};

// State is filled by position, so this list must follow the order of its fields.
Journeys::Journeys(Signposter &signposter, RunLoopObservers &runLoop, VisibleThread visibleThread)
    : m_state(std::make_shared<State>(State{signposter, runLoop, std::move(visibleThread), {}, {}, {}, 0}))
{
}

Journeys::~Journeys() = default;

void Journeys::setVisibleThread(VisibleThread visibleThread)
{
    // Ends already waiting for the run loop use the new callback too, because they read it only
    // when they run.
    m_state->visibleThread = std::move(visibleThread);
}

void Journeys::afterNextRunLoopPass(std::function<void()> work)
{
    m_state->runLoop.runOnce(deferredEndOrder, std::move(work));
}

void Journeys::beginLaunch()
{
    m_state->launch = m_state->signposter.beginInterval(Name::launch, SignpostId::exclusive());
}

std::optional<SignpostInterval> Journeys::takeLaunch()
{
    // Only the first caller gets the interval; it stays open until it is passed to endLaunch.
    return std::exchange(m_state->launch, std::nullopt);
}

void Journeys::endLaunch(const SignpostInterval &launch)
{
    m_state->signposter.endInterval(launch);
}

void Journeys::beginOpenWyrle(const QString &wyrleId)
{
    // Only one opening can be pending, so the earlier one is closed before its slot is
    // overwritten.
    supersedeOpenWyrle();
    m_state->wyrle =
        State::PendingWyrle{wyrleId, m_state->signposter.beginInterval(Name::openWyrle, SignpostId::exclusive())};
}

void Journeys::supersedeOpenWyrle()
{
    if (const auto pending = std::exchange(m_state->wyrle, std::nullopt))
        m_state->signposter.endInterval(pending->interval, Message::superseded);
}

std::optional<SignpostInterval> Journeys::takeOpenWyrle(const QString &wyrleId)
{
    // A late result for a wyrle that has since been replaced gets nothing and leaves the current
    // interval running.
    if (!m_state->wyrle || m_state->wyrle->wyrleId != wyrleId)
        return std::nullopt;
    // Once taken, the interval can no longer be superseded, and ending it is up to the caller.
    return std::exchange(m_state->wyrle, std::nullopt)->interval;
}

void Journeys::endOpenWyrle(const SignpostInterval &openWyrle)
{
    m_state->signposter.endInterval(openWyrle);
}

void Journeys::endOpenWyrleNotLoaded(const QString &wyrleId)
{
    // Does nothing if the interval was already taken or belongs to another wyrle.
    if (const auto interval = takeOpenWyrle(wyrleId))
        m_state->signposter.endInterval(*interval, Message::notLoaded);
}

void Journeys::beginOpenConversation(const QString &threadId)
{
    if (const auto pending = std::exchange(m_state->conversation, std::nullopt))
        m_state->signposter.endInterval(pending->interval, Message::superseded);
    // Opening A, then B, then A again gives serials 1, 2 and 3. A slow load from the first opening
    // still holds 1 and so cannot end the third.
    const qint64 serial = ++m_state->lastSerial;
    m_state->conversation = State::PendingConversation{threadId, serial,
        m_state->signposter.beginInterval(Name::openConversation, SignpostId::exclusive())};
}

std::optional<Journeys::ConversationInterval> Journeys::openConversationInterval(const QString &threadId) const
{
    if (!m_state->conversation || m_state->conversation->threadId != threadId)
        return std::nullopt;
    // The token carries only the serial; the interval itself stays in the state until
    // endOpenConversation accepts the token.
    return ConversationInterval{m_state->conversation->serial};
}

void Journeys::endOpenConversation(const std::optional<ConversationInterval> &token, ConversationOutcome outcome)
{
    // The serial tells a token of an earlier selection of the same thread apart.
    if (!token || !m_state->conversation || m_state->conversation->serial != token->serial)
        return;
    // Emptying the slot first makes a second call with the same token a no-op, and a new opening
    // cannot supersede an interval that is only waiting to be drawn.
    const State::PendingConversation pending = *std::exchange(m_state->conversation, std::nullopt);
    switch (outcome) {
    // Loaded messages still have to be drawn, so these two outcomes wait for the run loop; the
    // other two have nothing to show and end at once.
    case ConversationOutcome::messagesOnDevice:
        endWhenShownAfterNextPass(pending.threadId, pending.interval, Message::messagesOnDevice);
        return;
    case ConversationOutcome::messagesFetched:
        endWhenShownAfterNextPass(pending.threadId, pending.interval, Message::messagesFetched);
        return;
    case ConversationOutcome::notLoaded:
        m_state->signposter.endInterval(pending.interval, Message::notLoaded);
        return;
    case ConversationOutcome::left:
        m_state->signposter.endInterval(pending.interval, Message::left);
        return;
    }
}

Journeys::SendIntervals Journeys::beginSend()
{
    SendIntervals intervals;
    // The id is stored apart from the interval because markFirstStreamEvent needs it even after
    // the send interval has been taken.
    intervals.sendId = m_state->signposter.freshId();
    intervals.send = m_state->signposter.beginInterval(Name::send, *intervals.sendId);
    intervals.accept = m_state->beginFresh(Name::accept);
    return intervals;
}

void Journeys::endAccept(SendIntervals &intervals)
{
    // The exchange makes repeated calls harmless, and endSend will then find no accept left to
    // end.
    if (const auto accept = std::exchange(intervals.accept, std::nullopt))
        m_state->signposter.endInterval(*accept);
}

void Journeys::markFirstStreamEvent(SendIntervals &intervals)
{
    // Emits at most once per send, and not at all for intervals that beginSend did not fill.
    if (!intervals.sendId || intervals.sawStreamEvent)
        return;
    intervals.sawStreamEvent = true;
    m_state->signposter.emitEvent(Name::firstStreamEvent, *intervals.sendId);
}

void Journeys::beginReply(SendIntervals &intervals, const QString &threadId)
{
    // The send interval acts as the guard: once it is taken here or by endSend, further calls
    // start no second reply.
    const auto send = std::exchange(intervals.send, std::nullopt);
    if (!send)
        return;
    // The send ends only when its thread has had a chance to be drawn, while the reply interval
    // starts right away.
    endWhenShownAfterNextPass(threadId, *send);
    intervals.reply = m_state->beginFresh(Name::reply);
}

// Closes whatever is still open of accept and send under one message. A running reply is left
// alone; closeSession ends that.
void Journeys::endSend(SendIntervals &intervals, const QString &message)
{
    if (const auto accept = std::exchange(intervals.accept, std::nullopt))
        m_state->signposter.endInterval(*accept, message);
    if (const auto send = std::exchange(intervals.send, std::nullopt))
        m_state->signposter.endInterval(*send, message);
}

void Journeys::closeSession(SendIntervals &intervals)
{
    // Only parts still open are ended, so this can follow a normal end or an earlier close.
    if (const auto reply = std::exchange(intervals.reply, std::nullopt))
        m_state->signposter.endInterval(*reply, Message::sessionClosed);
    endSend(intervals, Message::sessionClosed);
}

void Journeys::endWhenShown(const QString &threadId, const SignpostInterval &interval, const QString &message)
{
    // The work goes to the overload that takes the state, which the deferred callback can call
    // without a Journeys object.
    endWhenShown(*m_state, threadId, interval, message);
}

void Journeys::endWhenShown(State &state, const QString &threadId, const SignpostInterval &interval,
    const QString &message)
{
    // Visibility is read at the moment of ending, not when the end was requested, so a user who
    // has moved on gets "not on screen". An empty optional equals no thread id.
    const std::optional<QString> visible = state.visibleThread ? state.visibleThread() : std::nullopt;
    state.signposter.endInterval(interval, visible == threadId ? message : Message::notOnScreen);
}

void Journeys::endWhenShownAfterNextPass(const QString &threadId, const SignpostInterval &interval,
    const QString &message)
{
    // The journeys may be gone by then.
    afterNextRunLoopPass([state = std::weak_ptr(m_state), threadId, interval, message] {
        if (const auto alive = state.lock())
            endWhenShown(*alive, threadId, interval, message);
    });
}

SignpostInterval Journeys::beginRelayFrame()
{
    return m_state->beginFresh(Name::relayFrame);
}

void Journeys::endRelayFrame(const SignpostInterval &frame)
{
    m_state->signposter.endInterval(frame);
}

SignpostInterval Journeys::beginRelayRun()
{
    return m_state->beginFresh(Name::relayRun);
}

void Journeys::endRelayRun(const SignpostInterval &run)
{
    m_state->signposter.endInterval(run);
}

void Journeys::markRelayRunCreated()
{
    // Relay marks are single events under the exclusive id, with no link to a particular run's
    // interval.
    m_state->signposter.emitEvent(Name::relayRunCreated, SignpostId::exclusive());
}

void Journeys::markRelayEventsConnected()
{
    m_state->signposter.emitEvent(Name::relayEventsConnected, SignpostId::exclusive());
}

void Journeys::markRelayFirstEvent()
{
    m_state->signposter.emitEvent(Name::relayFirstEvent, SignpostId::exclusive());
}

SignpostInterval Journeys::beginStreamChunk()
{
    return m_state->beginFresh(Name::streamChunk);
}

void Journeys::endStreamChunkNotHandled(const SignpostInterval &chunk)
{
    m_state->signposter.endInterval(chunk, Message::notHandled);
}

void Journeys::endStreamChunk(const SignpostInterval &chunk, const ChunkClaim &claim)
{
    // The claim is read now and its thread id copied into the deferred work, so the claim need not
    // outlive this call. Without a thread id nothing was drawn for the chunk, and it ends
    // immediately.
    if (claim.threadId)
        endWhenShownAfterNextPass(*claim.threadId, chunk);
    else
        m_state->signposter.endInterval(chunk, Message::noVisibleText);
}

} // namespace quorell
