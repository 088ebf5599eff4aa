#pragma once

#include "platform/signposts/Signposter.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

struct ChunkClaim;
class RunLoopObservers;

// The user journeys whose speed matters, as signpost intervals: launch,
// opening a wyrle or a conversation, a sent message with its acceptance and
// reply, relay frames and runs, turn-stream chunks. Several end only once
// their result has been drawn, after the next pass of the main event loop;
// some of those end with their own message only when their conversation is
// the one on screen, and with "not on screen" otherwise.
//
// Ending takes the interval out of where it is kept before emitting, so a
// second end of the same journey emits nothing. The launch, pending wyrle and
// pending conversation are main-thread state; the relay and chunk operations
// may be called from any thread.
class Journeys
{
public:
    // The id of the conversation on screen, if any.
    using VisibleThread = std::function<std::optional<QString>()>;

    // The open-conversation interval a chat view model waits to end.
    struct ConversationInterval
    {
        qint64 serial = 0;

        friend bool operator==(const ConversationInterval &, const ConversationInterval &) = default;
    };

    enum class ConversationOutcome {
        messagesOnDevice, // ends once drawn, "messages on device" when on screen
        messagesFetched,  // ends once drawn, "messages fetched" when on screen
        notLoaded,        // ends at once
        left,             // ends at once
    };

    // The signposts of one sent message; its streaming session keeps it.
    // The default value has nothing open.
    struct SendIntervals
    {
        std::optional<SignpostId> sendId; // also the id of "FirstStreamEvent"
        std::optional<SignpostInterval> send;
        std::optional<SignpostInterval> accept;
        bool sawStreamEvent = false;
        std::optional<SignpostInterval> reply;
    };

    // Both outlive the journeys. No conversation counts as on screen until
    // the app state sets its reader.
    Journeys(Signposter &signposter, RunLoopObservers &runLoop, VisibleThread visibleThread = {});
    Journeys(const Journeys &) = delete;
    Journeys &operator=(const Journeys &) = delete;
    ~Journeys();

    void setVisibleThread(VisibleThread visibleThread);

    // Any thread: runs work once on the main thread when the main loop is
    // next about to wait, after the tick coalescers of that pass.
    void afterNextRunLoopPass(std::function<void()> work);

    void beginLaunch();
    // Hands the open launch interval to the first composer shown.
    std::optional<SignpostInterval> takeLaunch();
    void endLaunch(const SignpostInterval &launch);

    // Supersedes a pending wyrle first.
    void beginOpenWyrle(const QString &wyrleId);
    void supersedeOpenWyrle();
    // The pending interval when it is this wyrle's, taken out; else none.
    std::optional<SignpostInterval> takeOpenWyrle(const QString &wyrleId);
    void endOpenWyrle(const SignpostInterval &openWyrle);
    // Only when this wyrle is the pending one.
    void endOpenWyrleNotLoaded(const QString &wyrleId);

    // Supersedes a pending conversation first.
    void beginOpenConversation(const QString &threadId);
    // A token of the pending conversation when it is this thread's.
    std::optional<ConversationInterval> openConversationInterval(const QString &threadId) const;
    // Does nothing unless the token is the pending conversation's.
    void endOpenConversation(const std::optional<ConversationInterval> &token, ConversationOutcome outcome);

    SendIntervals beginSend();
    void endAccept(SendIntervals &intervals);
    // The first call per send emits "FirstStreamEvent"; later ones nothing.
    void markFirstStreamEvent(SendIntervals &intervals);
    // The first call per send ends "Send" once the thread is drawn and
    // begins "Reply"; later ones do nothing.
    void beginReply(SendIntervals &intervals, const QString &threadId);
    // Ends "Accept" and "Send", whichever are open, with message.
    void endSend(SendIntervals &intervals, const QString &message);
    void closeSession(SendIntervals &intervals);

    // Main thread: ends the interval with message (or "") when threadId is
    // the conversation on screen, with "not on screen" otherwise.
    void endWhenShown(const QString &threadId, const SignpostInterval &interval, const QString &message = {});
    // The same after the next pass of the main loop. Any thread.
    void endWhenShownAfterNextPass(const QString &threadId, const SignpostInterval &interval,
        const QString &message = {});

    SignpostInterval beginRelayFrame();
    void endRelayFrame(const SignpostInterval &frame);
    SignpostInterval beginRelayRun();
    void endRelayRun(const SignpostInterval &run);
    void markRelayRunCreated();
    void markRelayEventsConnected();
    void markRelayFirstEvent();

    SignpostInterval beginStreamChunk();
    void endStreamChunkNotHandled(const SignpostInterval &chunk);
    // Once the claimed conversation is drawn; at once, "no visible text",
    // when the chunk changed nothing on screen.
    void endStreamChunk(const SignpostInterval &chunk, const ChunkClaim &claim);

private:
    struct State;

    static void endWhenShown(State &state, const QString &threadId, const SignpostInterval &interval,
        const QString &message);

    std::shared_ptr<State> m_state;
};

} // namespace quorell
