/*
 * Exercises the timeline part of the thread screen through a view model from the fixture: which
 * form an asset entry takes, when a retry, stop or dismissal is possible, and where queued
 * messages and task drafts go. Most tests build the part with `partOver`, whose callbacks write to
 * one shared log, so an assertion on that log checks both what was asked of the screen and in
 * which order. Flags on the fixture stand for the state of the turn and can be flipped after the
 * part exists. Other effects are read back from the view model or from the streaming manager's
 * session and records.
 */
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include "models/chat/ComposerDraft.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/streaming/ChatStreamingManager.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"
#include "tests/viewmodels/thread/ThreadTimelineFixture.h"
#include "viewmodels/chat/ChatAttending.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using AssetRow = EnhancedChatTimeline::AssetRow;

// The part over the session thread; what it asks of the screen is written
// down in `screenCalls`.
class EnhancedChatTimelineTest : public ThreadTimelineFixture
{
protected:
    void TearDown() override
    {
        // The part works on the fixture's view model and its callbacks capture this test, so it
        // has to go before the base class takes its own state down.
        part.reset();
        ThreadTimelineFixture::TearDown();
    }

    // Replaces `part`, which ends the life of the one an earlier call returned. A test that calls
    // this twice must be done with the first reference by then.
    EnhancedChatTimeline &partOver(ChatViewModel &model, bool windowOpensTraces = false)
    {
        // Designated initializers must follow the declaration order of `Dependencies`. Members not
        // named here, such as `createTasksFromSource`, keep their defaults, which is why the task
        // test builds its own set.
        EnhancedChatTimeline::Dependencies dependencies{
            .openWorkTrace = {},
            .presentWorkTraceSheet =
                [this](WorkTraceTarget target) {
                    screenCalls << QStringLiteral("sheet ") + target.threadId + u' ' + target.turnId;
                },
            .revealAsset = [this](QString assetId) { screenCalls << QStringLiteral("reveal ") + assetId; },
            .openTab =
                [this](WorkspaceTab tab) { screenCalls << QStringLiteral("tab ") + tab.id() + u' ' + tab.title(); },
            .isTurnInFlight = [this] { return turnInFlight; },
            .turnCompletedWithoutReply = [this] { return completedWithoutReply; },
            .isTimelineVisible = [] { return true; },
            .dismissCurrentError = [this] { screenCalls << QStringLiteral("dismissCurrentError"); },
            .loadConnectedApps = [this](QString wyrleId) -> QCoro::Task<void> {
                screenCalls << QStringLiteral("loadConnectedApps ") + wyrleId;
                // Makes the lambda a coroutine, so the caller gets a task that can finish although
                // nothing is loaded.
                co_return;
            },
            .openedAt = openedAt,
        };
        // With `openWorkTrace` left empty a trace goes to the sheet; setting it sends the trace to
        // a window instead. The two log entries differ in their first word, so a test can tell
        // which path ran.
        if (windowOpensTraces) {
            dependencies.openWorkTrace = [this](WorkTraceTarget target) {
                screenCalls << QStringLiteral("window ") + target.turnId;
            };
        }
        part = std::make_unique<EnhancedChatTimeline>(model, std::move(dependencies));
        return *part;
    }

    // Builds an asset entry for either kind of row. With a proposal id and status it is a
    // proposal; with both left empty it is a discussion, which is judged by its later messages and
    // its age.
    static ChatTimelineEntry assetEntry(const QString &id, std::optional<QString> proposalId,
        std::optional<AssetProposalStatus> status, qint64 laterMessages = 0,
        std::optional<QDateTime> createdAt = std::nullopt)
    {
        AssetTimelineCardViewModel card;
        card.id = id;
        card.assetId = QStringLiteral("asset-") + id;
        card.proposalId = std::move(proposalId);
        card.proposalStatus = status;
        card.laterMessageCount = laterMessages;
        card.createdAt = std::move(createdAt);
        return ChatTimelineEntry{card};
    }

    // The entry must hold an asset card, because the pointer is dereferenced without a check.
    static const AssetTimelineCardViewModel &card(const ChatTimelineEntry &entry)
    {
        return *entry.as<AssetTimelineCardViewModel>();
    }

    // The response is taken by value and so lives in the coroutine frame. A plain lambda can
    // return this task without being a coroutine itself.
    static QCoro::Task<CreateTasksFromSourceResponse> answered(CreateTasksFromSourceResponse response)
    {
        co_return response;
    }

    std::unique_ptr<EnhancedChatTimeline> part;
    // Calls in the order they were made, each as a word for the callback followed by its
    // arguments, if it logs any.
    QStringList screenCalls;
    // Read through a callback at the time of each question, so a test may change it after building
    // the part. The same holds for `completedWithoutReply`.
    bool turnInFlight = false;
    bool completedWithoutReply = false;
    // Copied into the part when it is built, so a later change would not reach it. Discussion ages
    // in the tests are set relative to this time, which keeps the one hour limit exact to the
    // second.
    QDateTime openedAt = MessageBuilder::baseTime();
};

TEST_F(EnhancedChatTimelineTest, AnAssetEntryShowsTheViewItsStateCallsFor)
{
    EnhancedChatTimeline &timeline = partOver(makeViewModel());
    const QString proposal = QStringLiteral("p1");
    // The discussion rows sit on both sides of each limit: 20 later messages stay a card and 21
    // collapse, 3600 seconds of age stay a card and 3601 collapse. The ids differ from row to row,
    // so expanding one entry leaves the others alone.
    const struct
    {
        const char *name;
        ChatTimelineEntry entry;
        bool expanded;
        AssetRow row;
    } cases[] = {
        {"a deleted proposal, even when expanded",
            assetEntry(QStringLiteral("a1"), proposal, AssetProposalStatus::deleted), true, AssetRow::deleted},
        {"an open proposal", assetEntry(QStringLiteral("a2"), proposal, AssetProposalStatus::open), false,
            AssetRow::proposalCard},
        {"an approved proposal", assetEntry(QStringLiteral("a3"), proposal, AssetProposalStatus::approved), false,
            AssetRow::collapsed},
        {"an approved proposal once expanded",
            assetEntry(QStringLiteral("a4"), proposal, AssetProposalStatus::approved), true, AssetRow::proposalCard},
        {"a withdrawn proposal", assetEntry(QStringLiteral("a5"), proposal, AssetProposalStatus::withdrawn), false,
            AssetRow::collapsed},
        {"a discussion with 20 later messages, an hour old",
            assetEntry(QStringLiteral("a6"), std::nullopt, std::nullopt, 20, openedAt.addSecs(-3600)), false,
            AssetRow::discussionCard},
        {"a discussion with 21 later messages", assetEntry(QStringLiteral("a7"), std::nullopt, std::nullopt, 21), false,
            AssetRow::collapsed},
        {"a discussion older than an hour",
            assetEntry(QStringLiteral("a8"), std::nullopt, std::nullopt, 0, openedAt.addSecs(-3601)), false,
            AssetRow::collapsed},
    };
    QList<ChatTimelineEntry> entries;
    for (const auto &c : cases)
        entries.append(c.entry);
    // Worked out for all entries before any is expanded. Row a4 therefore shows that an expansion
    // overrules a collapsed set computed earlier.
    const QSet<QString> collapsed = timeline.collapsedAssetEntryIds(entries);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Row a1 is expanded too and must still come out as deleted, so deletion is stronger than
        // the user's expansion.
        if (c.expanded)
            timeline.expandAsset(c.entry.id());
        EXPECT_EQ(timeline.assetRow(card(c.entry), collapsed), c.row);
    }
}

TEST_F(EnhancedChatTimelineTest, TheFirstFullAssetCardLoadsTheConnectedAppsOnce)
{
    EnhancedChatTimeline &timeline = partOver(makeViewModel());
    const QList<ChatTimelineEntry> folded{
        assetEntry(QStringLiteral("a1"), QStringLiteral("p1"), AssetProposalStatus::approved)};
    const QSet<QString> collapsed = timeline.collapsedAssetEntryIds(folded);

    // With no entries there is no full card, so an empty timeline gives no reason to load apps.
    EXPECT_FALSE(timeline.showsFullAssetCard({}, {}));
    timeline.rendered(folded, collapsed);
    pumpEvents();
    EXPECT_TRUE(screenCalls.isEmpty()) << "every asset card is folded";

    // The same `collapsed` set is passed on afterwards, so only the expansion can turn the answer
    // to true.
    timeline.expandAsset(QStringLiteral("a1"));
    ASSERT_TRUE(timeline.showsFullAssetCard(folded, collapsed));
    timeline.rendered(folded, collapsed);
    // An empty rendering between two with a full card checks that the card coming back into view
    // does not count as a first one again.
    timeline.rendered({}, {});
    timeline.rendered(folded, collapsed);
    pumpEvents();

    EXPECT_EQ(screenCalls, QStringList{QStringLiteral("loadConnectedApps wyrle-1")});
}

// Four asset requests yield two pairs of calls. x1 names another wyrle and x2 names none, so
// neither leaves a trace in the log; x3 names the thread's own, and `openAssetsPage` needs no
// wyrle at all.
TEST_F(EnhancedChatTimelineTest, TracesAndAssetsOpenWhereTheScreenSays)
{
    EnhancedChatTimeline &sheet = partOver(makeViewModel());
    sheet.showWorkTrace(QStringLiteral("turn-1"));
    sheet.openAssetInLibrary(QStringLiteral("x1"), QStringLiteral("other-wyrle"));
    sheet.openAssetInLibrary(QStringLiteral("x2"), std::nullopt);
    sheet.openAssetInLibrary(QStringLiteral("x3"), QStringLiteral("wyrle-1"));
    sheet.openAssetsPage(QStringLiteral("x4"));
    // This destroys the part behind `sheet`, so every call on that one comes before it. It reuses
    // the existing view model, and the log carries on across both parts.
    EnhancedChatTimeline &window = partOver(*vm, true);
    window.showWorkTrace(QStringLiteral("turn-2"));

    // The order matters as well: the asset is revealed before its tab is opened.
    EXPECT_EQ(screenCalls,
        (QStringList{
            QStringLiteral("sheet ") + sessionThread + QStringLiteral(" turn-1"),
            QStringLiteral("reveal x3"),
            QStringLiteral("tab assets-wyrle-1 Assets"),
            QStringLiteral("reveal x4"),
            QStringLiteral("tab assets-wyrle-1 Assets"),
            QStringLiteral("window turn-2"),
        }));
}

TEST_F(EnhancedChatTimelineTest, AFailedTurnAnAgentAnsweredForTheUserOffersNoRetry)
{
    setCurrentUser(QStringLiteral("user-1"));
    // Has to be set before `openedWithMessages` loads the page. The invoker is the same user as
    // the one signed in above, and the turn id is what later ties an event to this failure.
    newestPage = {agentMessage("m1", "The provider refused the key")
                      .inThread(sessionThread)
                      .meta("is_error", true)
                      .meta("error_code", "provider_invalid_key")
                      .meta("failed_provider", "openai")
                      .meta("invoker_user_id", "user-1")
                      .meta("turn_id", "turn-1")
                      .meta("agent_run_id", "run-1")
                      .meta("role_id", "role-1")
                      .meta("source_message_id", "msg-0")};
    ChatViewModel &model = openedWithMessages();
    EnhancedChatTimeline &timeline = partOver(model);
    // Carries nothing but the id and the error flag, so the thread and turn in the identity have
    // to come from the loaded message with id m1.
    MessageBubbleViewModel bubble;
    bubble.messageId = QStringLiteral("m1");
    bubble.isError = true;

    const std::optional<FailedTurnRetryIdentity> identity = timeline.retryIdentity(bubble);
    ASSERT_TRUE(identity);
    bubble.isError = false;
    EXPECT_EQ(timeline.retryIdentity(bubble), std::nullopt) << "only an error message offers a retry";
    bubble.isError = true;

    // Thread and turn are copied from the identity, so the event belongs to the very turn a retry
    // would repeat. Its author is an agent in both rounds; just the role changes.
    ThreadsAPI::ThreadEvent answered;
    answered.threadId = identity->threadId;
    answered.eventType = QStringLiteral("message.created");
    answered.turnId = identity->sourceTurnId;
    answered.authorType = QStringLiteral("agent");
    answered.payload.insert(QStringLiteral("role"), AnyCodable{QStringLiteral("assistant")});
    // `answered` is captured by reference, so a change to its payload shows up in the next
    // refresh. The first page hands out sequence 1, and a request after 1 gets an empty page,
    // which ends the paging.
    scripts.loadThreadEvents = [&answered](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
        if (after > 0)
            co_return ThreadsAPI::ThreadEventListResponse{};
        co_return ThreadsAPI::ThreadEventListResponse{.events = {answered}, .nextAfterSequence = 1};
    };
    const auto refreshWithEvents = [&model] { runTask(model.refreshTimeline(std::nullopt, false)); };
    refreshWithEvents();
    // Makes sure the event arrived; otherwise the unchanged identity below would prove nothing.
    ASSERT_EQ(model.threadTimelineEvents().size(), 1);
    EXPECT_EQ(timeline.retryIdentity(bubble), identity) << "an agent's own message";

    // Same agent, but now writing in the user's role. That counts as the user having moved on, so
    // the retry is withdrawn.
    answered.payload.insert(QStringLiteral("role"), AnyCodable{QStringLiteral("user")});
    refreshWithEvents();
    EXPECT_EQ(timeline.retryIdentity(bubble), std::nullopt);
}

TEST_F(EnhancedChatTimelineTest, RetryAndStopFollowTheLiveTurn)
{
    ChatViewModel &model = makeViewModel();
    EnhancedChatTimeline &timeline = partOver(model);
    EXPECT_TRUE(timeline.isRetryEnabled());
    EXPECT_FALSE(timeline.canStop());
    // The flag alone allows stopping, before any send has started in the view model.
    turnInFlight = true;
    EXPECT_TRUE(timeline.canStop());

    startSending(model);
    EXPECT_FALSE(timeline.isRetryEnabled()) << "a send in flight";
    // The stop reaches the manager's session for this thread as a cancel request; the test checks
    // that request and not the end of the turn.
    timeline.stopRunningTurn();
    EXPECT_TRUE(manager->session(sessionThread)->cancelRequested);
}

TEST_F(EnhancedChatTimelineTest, DismissingAStatusCard)
{
    ChatViewModel &model = makeViewModel();
    std::shared_ptr<StreamingSession> session = storedSession();
    session->setError(QStringLiteral("Stream dropped"));
    // Brings the session's error into the view model, so the two hold the same text before
    // anything is dismissed.
    model.syncStreamingSession();
    ASSERT_EQ(model.streamSessionError(), QStringLiteral("Stream dropped"));
    EnhancedChatTimeline &timeline = partOver(model);
    SystemStatusCardViewModel localError;
    // The key decides the path: this prefix marks the stream error of the thread, while the other
    // card's key leads to the screen's own dismissal.
    localError.statusKey = QStringLiteral("local-stream-error-") + sessionThread;
    SystemStatusCardViewModel other;
    other.statusKey = QStringLiteral("local-delivery-") + sessionThread;

    // While a turn has completed without a reply, dismissing is refused, and a direct call to
    // `dismiss` changes nothing either.
    completedWithoutReply = true;
    EXPECT_FALSE(timeline.canDismiss());
    timeline.dismiss(localError);
    EXPECT_EQ(model.streamSessionError(), QStringLiteral("Stream dropped"));

    completedWithoutReply = false;
    timeline.dismiss(other);
    EXPECT_EQ(screenCalls, QStringList{QStringLiteral("dismissCurrentError")});
    timeline.dismiss(localError);
    EXPECT_EQ(model.streamSessionError(), std::nullopt);
    // The session has to lose the error too, since the view model took it from there and another
    // sync could bring it back.
    EXPECT_EQ(session->error(), std::nullopt);
    // Still the one call from the other card: a stream error is cleared here without asking the
    // screen.
    EXPECT_EQ(screenCalls.size(), 1);
}

TEST_F(EnhancedChatTimelineTest, QueuedMessagesGoBackToTheComposerOrAway)
{
    ChatViewModel &model = makeViewModel();
    EnhancedChatTimeline &timeline = partOver(model);
    QueuedMessage first{.id = QUuid::createUuid(),
        .content = QueuedMessage::Text{.text = QStringLiteral("First"), .attachments = {}}};
    QueuedMessage second{.id = QUuid::createUuid(),
        .content = QueuedMessage::Text{.text = QStringLiteral("Second"), .attachments = {}}};
    manager->records().setQueuedMessages({{sessionThread, {first, second}}});
    EXPECT_EQ(timeline.queuedAgentName(), QStringLiteral("the agent"));

    // Removing drops the message for good, so no draft may come back to the composer. That is what
    // sets it apart from editing.
    timeline.removeQueuedMessage(second.id);
    EXPECT_EQ(timeline.queuedMessages(), QList<QueuedMessage>{first});
    EXPECT_FALSE(manager->records().returnedDrafts().contains(sessionThread));

    // Editing takes the message out of the queue and leaves its text as the returned draft of the
    // thread, so it is never in both places.
    timeline.editQueuedMessage(first.id);
    EXPECT_TRUE(timeline.queuedMessages().isEmpty());
    EXPECT_EQ(manager->records().returnedDrafts().value(sessionThread).text, QStringLiteral("First"));
}

TEST_F(EnhancedChatTimelineTest, OnlyFinalRepliesCountAsShown)
{
    ChatViewModel &model = makeViewModel();
    EnhancedChatTimeline &timeline = partOver(model);
    MessageBubbleViewModel reply;
    reply.messageId = QStringLiteral("r1");
    reply.role = QStringLiteral("assistant");
    // Both variants are copied from `reply`, so apart from the id each differs in the one field
    // under test: `isIntermediate` here, the role below.
    MessageBubbleViewModel thinking = reply;
    thinking.messageId = QStringLiteral("r2");
    thinking.isIntermediate = true;
    MessageBubbleViewModel mine = reply;
    mine.messageId = QStringLiteral("u1");
    mine.role = QStringLiteral("user");

    timeline.replyVisibilityChanged(reply, true);
    timeline.replyVisibilityChanged(thinking, true);
    timeline.replyVisibilityChanged(mine, true);
    EXPECT_EQ(model.attention().repliesInViewport(), QSet<QString>{QStringLiteral("r1")});
    // Leaving the viewport takes the reply out again, so the set follows what is visible now and
    // is not a history.
    timeline.replyVisibilityChanged(reply, false);
    EXPECT_TRUE(model.attention().repliesInViewport().isEmpty());
}

TEST_F(EnhancedChatTimelineTest, CreatingTasksSendsTheMessagesDraftsToItsThread)
{
    ChatViewModel &model = makeViewModel();
    MessageBubbleViewModel message;
    message.messageId = QStringLiteral("m1");
    message.threadId = QStringLiteral("t1");
    const QList<CreateTaskDraft> drafts{
        CreateTaskDraft{.id = QUuid::createUuid(), .title = QStringLiteral("Call bank"), .body = std::nullopt}};

    // Start empty, so a value in them also proves that the callback ran.
    std::optional<QString> sentThread;
    std::optional<CreateTasksFromSourceRequest> sent;
    std::optional<QString> sentFor;
    EnhancedChatTimeline::Dependencies dependencies;
    // Captures the locals by reference, which holds because `runTask` finishes the task before the
    // test returns.
    dependencies.createTasksFromSource =
        [&](QString threadId, CreateTasksFromSourceRequest request,
            std::optional<QString> accountId) -> QCoro::Task<CreateTasksFromSourceResponse> {
        sentThread = threadId;
        sent = request;
        sentFor = accountId;
        return answered(CreateTasksFromSourceResponse{.tasks = {}, .createdCount = 1, .existingCount = 0});
    };
    // The user is set before the part is built, and the request must carry this id.
    setCurrentUser(QStringLiteral("uid-7"));
    part = std::make_unique<EnhancedChatTimeline>(model, std::move(dependencies));
    EXPECT_EQ(runTask(part->createTasks(message, drafts)).createdCount, 1);
    // The thread comes from the message, t1, and not from the thread the view model has open.
    EXPECT_EQ(sentThread, QStringLiteral("t1"));
    EXPECT_EQ(sentFor, QStringLiteral("uid-7")) << "bound to the account the screen shows";
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->sourceMessageId, QStringLiteral("m1"));
    EXPECT_EQ(sent->sourceArtifactId, std::nullopt);
    EXPECT_EQ(sent->tasks, drafts);
}

} // namespace
} // namespace quorell::test
