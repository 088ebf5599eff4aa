/*
 * Checks when the line about the last visit shows and which replies on screen are reported as
 * rendered. The summary behind that line is held open by the test, which looks at the line,
 * answers or fails the request, pumps the events and looks again. For the reports, a test first
 * gives the service finished turn attempts, then loads messages whose metadata names those turns,
 * says which are in the viewport, and reads the "turn_rendered" events from the client. The
 * context is made in SetUp, after which a test may still replace the scripts.
 */
#include "tests/viewmodels/chat/ChatViewModelFixture.h"

#include "base/async/TaskHandle.h"
#include "platform/net/TransportError.h"
#include "tests/support/QStringPrinter.h"
#include "viewmodels/chat/ChatAttention.h"
#include "viewmodels/chat/ChatMessageList.h"

#include <vector>

namespace quorell::test {
namespace {

const QDateTime attentionVisit(QDate(2026, 12, 14), QTime(18, 0), Qt::UTC);

ChatMessage attentionReply(const QString &id, QMap<QString, AnyCodable> metadata)
{
    ChatMessage message;
    message.id = id;
    message.threadId = sessionThread;
    message.role = QStringLiteral("assistant");
    message.content = QStringLiteral("Deployed.");
    message.metadata = std::move(metadata);
    return message;
}

class ChatAttentionTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        makeContext();
    }

    // A turn attempt whose turn succeeded, known by that turn or run id.
    QString succeededAttempt(const QString &turnOrRunId)
    {
        // The returned attempt id is what the event carries as attempt_id; the turn or run id is
        // the link by which a message finds the attempt.
        const QString id = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
        service().linkTurnAttempt(id, turnOrRunId);
        service().finishTurnAttempt(id, TurnAttemptOutcome::success, std::nullopt);
        return id;
    }

    // The attempt ids of the "turn_rendered" events, in order.
    QStringList renderedAttempts() const
    {
        // Reads the events since the start of the test, so reports from an earlier context still
        // count after a new one is made.
        QStringList ids;
        for (const auto &event : client.named(QStringLiteral("turn_rendered")))
            ids << text(event[QStringLiteral("attempt_id")]);
        return ids;
    }
};

TEST_F(ChatAttentionTest, TheLastHereLineShowsAtOnceAndTakesTheSummaryWhenItArrives)
{
    // The script holds a copy of the completion that shares its state with this one, so finishing
    // it here answers the request.
    SharedCompletion<std::optional<QString>> summary = held<std::optional<QString>>();
    scripts.loadThreadSummary = [summary](QString) { return summary.wait(); };

    TaskHandle refresh =
        startTaskNow([this](CancellationToken) { return context().attention().refreshLastHere(attentionVisit); });

    // No events have been pumped yet: startTaskNow ran the refresh up to its wait for the summary,
    // and the line was set before that.
    EXPECT_EQ(context().attention().lastHere(), (ChatViewModel::LastHereLine{attentionVisit, std::nullopt}));
    summary.finish(QStringLiteral("The deploy went out."));
    test::pumpEvents();
    EXPECT_TRUE(refresh.isFinished());
    EXPECT_EQ(context().attention().lastHere(),
        (ChatViewModel::LastHereLine{attentionVisit, QStringLiteral("The deploy went out.")}));
    EXPECT_EQ(depCalls, QStringList{QStringLiteral("loadThreadSummary ") + sessionThread});
}

TEST_F(ChatAttentionTest, ALateOrFailedSummaryLeavesTheLineAsItIs)
{
    struct Case
    {
        const char *name;
        bool clearMeanwhile;
        bool fail;
        std::optional<ChatViewModel::LastHereLine> expected;
    };
    const std::vector<Case> cases{
        {"cleared meanwhile", true, false, std::nullopt},
        {"the summary failed", false, true, ChatViewModel::LastHereLine{attentionVisit, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedCompletion<std::optional<QString>> summary = held<std::optional<QString>>();
        scripts.loadThreadSummary = [summary](QString) { return summary.wait(); };

        startTaskNow([this](CancellationToken) { return context().attention().refreshLastHere(attentionVisit); });
        // Cleared while the summary is still awaited, so the late answer has to notice that its
        // line is gone and must not bring it back.
        if (c.clearMeanwhile)
            context().attention().setLastHere(std::nullopt);
        if (c.fail)
            summary.fail(std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)));
        else
            summary.finish(QStringLiteral("The deploy went out."));
        test::pumpEvents();

        EXPECT_EQ(context().attention().lastHere(), c.expected);
    }
}

TEST_F(ChatAttentionTest, VisibleRepliesReportTheirTurnAndRunIdsTurnFirst)
{
    // Made before byTurn yet reported after it: the order comes from the message, which gives its
    // turn id before its run id, not from the age of the attempts.
    const QString byRun = succeededAttempt(QStringLiteral("run-1"));
    const QString byTurn = succeededAttempt(QStringLiteral("turn-1"));
    const QString intermediate = succeededAttempt(QStringLiteral("turn-2"));
    const QString offScreen = succeededAttempt(QStringLiteral("turn-3"));
    const QString textFlag = succeededAttempt(QStringLiteral("turn-4"));
    // This message is in the viewport and names a succeeded turn, so its role alone keeps it from
    // being reported.
    ChatMessage user =
        attentionReply(QStringLiteral("m-user"), {{QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-5")}}});
    user.role = QStringLiteral("user");
    const QString byUser = succeededAttempt(QStringLiteral("turn-5"));
    context().messageList().setMessages({
        attentionReply(QStringLiteral("m-1"),
            {{QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-1")}},
                {QStringLiteral("agent_run_id"), AnyCodable{QStringLiteral("run-1")}}}),
        attentionReply(QStringLiteral("m-2"),
            {{QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-2")}},
                {QStringLiteral("is_intermediate"), AnyCodable{true}}}),
        attentionReply(QStringLiteral("m-3"), {{QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-3")}}}),
        attentionReply(QStringLiteral("m-4"),
            {{QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-4")}},
                {QStringLiteral("is_intermediate"), AnyCodable{QStringLiteral("true")}}}),
        user,
    });
    // m-3 is loaded but not in view, m-gone is in view but not loaded, and neither gives a report.
    // m-4 does, because its is_intermediate is the text "true" and not the boolean.
    context().attention().setRepliesInViewport({QStringLiteral("m-1"), QStringLiteral("m-2"), QStringLiteral("m-4"),
        QStringLiteral("m-user"), QStringLiteral("m-gone")});

    context().attention().reportRenderedReplies(true);
    context().attention().reportRenderedReplies(true);

    EXPECT_EQ(renderedAttempts(), QStringList({byTurn, byRun, textFlag})) << "each attempt once, in list order";
    for (const QString &unseen : {intermediate, offScreen, byUser})
        EXPECT_FALSE(renderedAttempts().contains(unseen));
}

TEST_F(ChatAttentionTest, NothingIsReportedWhileHiddenOrWithoutAnAccount)
{
    succeededAttempt(QStringLiteral("turn-1"));
    const auto showReply = [this] {
        context().messageList().setMessages({attentionReply(QStringLiteral("m-1"),
            {{QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-1")}}})});
        context().attention().setRepliesInViewport({QStringLiteral("m-1")});
    };
    showReply();
    context().attention().reportRenderedReplies(false);
    EXPECT_TRUE(renderedAttempts().isEmpty());
    // The hidden call did not use up the reply, so the first visible one still reports it.
    context().attention().reportRenderedReplies(true);
    EXPECT_EQ(renderedAttempts().size(), 1);

    // The account belongs to the context from its making, so it is reset first and a new context
    // follows, which needs its messages and viewport set again.
    firebaseUserId.reset();
    makeContext();
    showReply();
    context().attention().reportRenderedReplies(true);
    EXPECT_EQ(renderedAttempts().size(), 1) << "a screen made for no account reports nothing";
}

} // namespace
} // namespace quorell::test
