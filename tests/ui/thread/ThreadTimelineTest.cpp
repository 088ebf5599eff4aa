/*
 * Runs the thread timeline in a real window over a real chat model and checks which rows it makes,
 * keeps and drops, and where it scrolls. A test first scripts the messages, turns or events, opens
 * the model, then calls shown(), which builds the timeline, scrolling and jump parts and the view
 * over them. Later changes reach the view through the model, through the jump's scrollRequested
 * signal, or through a fixture field followed by scheduleRender(). Some work is done at once and
 * some in the next pass of the event loop, so where pumpEvents() stands between two checks is part
 * of what is tested.
 */
#include "ui/thread/ThreadTimeline.h"

#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "tests/models/timeline/ChatTimelineBackendMapperTestSupport.h"
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/ui/cards/AssetCardTestSupport.h"
#include "tests/ui/message/MessageBubbleTestServices.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tests/viewmodels/thread/ThreadTimelineFixture.h"
#include "ui/cards/ApprovalRecordLine.h"
#include "ui/cards/ArtifactCard.h"
#include "ui/cards/PullRequestChecksRow.h"
#include "ui/cards/AssetCollapsedTimelineRow.h"
#include "ui/cards/AssetDiscussionTimelineCard.h"
#include "ui/composer/QueuedMessageBubble.h"
#include "ui/markdown/MarkdownTableView.h"
#include "ui/message/RichMessageBubble.h"
#include "ui/thread/ThreadTimelineEntryViews.h"
#include "ui/thread/DateSeparator.h"
#include "ui/thread/LastHereLineView.h"
#include "ui/thread/ThreadTimelineRow.h"
#include "ui/thread/TimelineCoverProbe.h"
#include "ui/timeline/LocalWaitIndicator.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/thread/EnhancedChatJumpToTurn.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace quorell::test {
namespace {

// The timeline of the session thread, 700 by 500, over its real parts.
class ThreadTimelineTest : public ThreadTimelineFixture
{
protected:
    void TearDown() override
    {
        // Taken down in the reverse of the order shown() builds them: the view holds on to the
        // other three, and all of them to the model, which the base class lets go of last.
        view.reset();
        jump.reset();
        scrolling.reset();
        timeline.reset();
        ThreadTimelineFixture::TearDown();
    }

    // Call it after scripting what the timeline should open with. The lambdas read the fixture's
    // fields whenever they are called, so a test can still change those fields later; the view
    // returned has been exposed and has settled.
    ThreadTimeline &shown(ChatViewModel &model)
    {
        timeline = std::make_unique<EnhancedChatTimeline>(model,
            EnhancedChatTimeline::Dependencies{
                .openWorkTrace = {},
                .presentWorkTraceSheet = [this](WorkTraceTarget target) { traces << target.turnId; },
                .revealAsset = [](QString) {},
                .openTab = [](WorkspaceTab) {},
                .isTurnInFlight = [this] { return turnInFlight; },
                .turnCompletedWithoutReply = [] { return false; },
                .isTimelineVisible = [] { return true; },
                .dismissCurrentError = [] {},
                .loadConnectedApps = [](QString) -> QCoro::Task<void> { co_return; },
                .createTasksFromSource =
                    [this](QString threadId, CreateTasksFromSourceRequest request, std::optional<QString>) {
                        // Recorded as the thread id, a space and the message id, so one string
                        // shows both. Without a source message the part after the space is empty.
                        taskRequests << threadId + u' ' + request.sourceMessageId.value_or(QString());
                        return createdTasks(request.tasks.size());
                    },
                .openedAt = clock.now(),
            });
        scrolling = std::make_unique<EnhancedChatScrolling>(model);
        jump = std::make_unique<EnhancedChatJumpToTurn>(model,
            EnhancedChatJumpToTurn::Dependencies{
                .accountId = QStringLiteral("uid-1"),
                .restoreTurn = [](QString, QString, std::optional<QString>, QList<Role>) -> QCoro::Task<void> {
                    co_return;
                },
                .loadRoles = [](QString) -> QCoro::Task<QList<Role>> { co_return {}; },
                .localStreamStatuses = [this] { return statuses; },
                .pendingHandoffNavigation = [] { return std::optional<AssetHandoffNavigationIntent>(); },
                .consumePendingHandoffNavigation =
                    [](QString, QString) { return std::optional<AssetHandoffNavigationIntent>(); },
            },
            clock);
        view = std::make_unique<ThreadTimeline>(model, *timeline, *scrolling, *jump,
            ThreadTimeline::Dependencies{
                .localStreamStatuses = [this] { return statuses; },
                .showsSendingRow = [this](const QList<ChatTimelineEntry> &) { return sendingRow; },
                .sendingRowIsVoice = [] { return false; },
                .isTimelineVisible = [] { return true; },
                .openLocalCodeFilesSettings = [] {},
            },
            bubbles, clock, announcer, std::make_shared<TimelineCoverProbe>());
        // Fills the view with its own background colour, so the saved grabs have no see-through
        // parts around the rows.
        view->setAutoFillBackground(true);
        view->resize(700, 500);
        view->show();
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        pumpEvents();
        return *view;
    }

    // The row's top, in the viewport.
    int rowTop(const QString &id) const { return view->row(id)->mapTo(view->viewport(), QPoint(0, 0)).y(); }

    // Takes a plain count, not the request: the lambda calling it returns as soon as the task is
    // made, and its request goes with it, while a number is copied into the coroutine.
    static QCoro::Task<CreateTasksFromSourceResponse> createdTasks(qint64 count)
    {
        co_return CreateTasksFromSourceResponse{.tasks = {}, .createdCount = count, .existingCount = 0};
    }

    test::MessageBubbleTestServices bubbleServices;
    // Has to stay below bubbleServices, from which it is initialised; members are set up in the
    // order they are declared.
    MessageBubbleServices bubbles = bubbleServices.services();
    test::AppTheme appTheme;
    std::unique_ptr<EnhancedChatTimeline> timeline;
    std::unique_ptr<EnhancedChatScrolling> scrolling;
    std::unique_ptr<EnhancedChatJumpToTurn> jump;
    std::unique_ptr<ThreadTimeline> view;
    // The view asks for these through a lambda and is not told when they change: a test that sets
    // them after shown() has to call scheduleRender() as well.
    QList<SystemStatusCardViewModel> statuses;
    QStringList traces;
    QStringList taskRequests;
    // Decides whether the status line offers its stop button. Like the statuses, it is read when
    // the timeline renders.
    bool turnInFlight = false;
    bool sendingRow = false;
};

// Both ends are included: "n", 1 and 3 give message:n1, message:n2 and message:n3. A start above
// the end gives an empty list.
QStringList messageIds(const QString &prefix, int from, int to)
{
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids << QStringLiteral("message:") + prefix + QString::number(i);
    return ids;
}

TEST_F(ThreadTimelineTest, OpensAtTheBottomWithOneRowPerEntryAndTheSentinelOnTop)
{
    ThreadTimeline &shownView = shown(openedWithMessages());

    // The ids stand for all entries in order, with or without a row widget at the moment: the
    // sentinel and twenty messages make 21.
    EXPECT_EQ(shownView.shownIds(),
        QStringList{QStringLiteral("load-more-sentinel-n1")} + messageIds(QStringLiteral("n"), 1, 20));
    EXPECT_EQ(shownView.verticalScrollBar()->value(), shownView.verticalScrollBar()->maximum());
    // Without this the check above could pass on a thread too short to scroll, where both numbers
    // are 0.
    EXPECT_GT(shownView.verticalScrollBar()->maximum(), 0);
    const QImage image = grabAndSave(shownView, QStringLiteral("ThreadTimeline-bottom"));
    EXPECT_EQ(image.size(), QSize(700, 500));
    // One page of one day: a separator above its first message only.
    shownView.verticalScrollBar()->setValue(0);
    // Row n1 is looked for right after the bar moves, with no events pumped in between.
    ASSERT_NE(shownView.row(QStringLiteral("message:n1")), nullptr);
    EXPECT_NE(shownView.row(QStringLiteral("message:n1"))->daySeparator(), nullptr);
    EXPECT_EQ(shownView.row(QStringLiteral("message:n2"))->daySeparator(), nullptr);
}

// The timeline is a Tab stop of its own, so that the keyboard pages through
// the conversation: a screen reader names it.
TEST_F(ThreadTimelineTest, IsANamedTabStopThatPagesWithTheKeyboard)
{
    ThreadTimeline &shownView = shown(openedWithMessages());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&shownView)->text(QAccessible::Name),
        QStringLiteral("Conversation"));
    // The view opens at its end, so a page up has room to move and must lower the value.
    const int bottom = shownView.verticalScrollBar()->value();
    QTest::keyClick(&shownView, Qt::Key_PageUp);
    EXPECT_LT(shownView.verticalScrollBar()->value(), bottom);
}

TEST_F(ThreadTimelineTest, AReaderWhoScrolledAwayIsNotTakenToTheEndWhenTheViewGrowsAndShrinks)
{
    ThreadTimeline &shownView = shown(openedWithMessages());
    QScrollBar *bar = shownView.verticalScrollBar();
    const int end = bar->maximum();
    // Leaves room for the steps below, which go 150 up and then take 200 off the range.
    ASSERT_GT(end, 300);
    // With an end of 1000 the reader is at 850. Growing by 200 lowers the maximum to 800 and
    // pushes the bar onto it, which looks just like a reader at the end. Once the view shrinks
    // back the maximum is 1000 again, and the bar must not have followed it there.
    bar->setValue(end - 150);
    pumpEvents();

    // Taller by more than the reader scrolled up: the range shrinks past
    // where they were, which moves them but is no move of theirs.
    shownView.resize(shownView.width(), shownView.height() + 200);
    pumpEvents();
    shownView.resize(shownView.width(), shownView.height() - 200);
    pumpEvents();
    // The width stayed the same, so the rows wrap as before and the range comes back exactly.
    EXPECT_EQ(bar->maximum(), end);
    EXPECT_LT(bar->value(), end) << "taken to the end";
}

TEST_F(ThreadTimelineTest, RowsAreKeptByEntryIdAcrossRenderings)
{
    ChatViewModel &model = openedWithMessages();
    ThreadTimeline &shownView = shown(model);
    // Held by address, to tell a row that was kept from one made again under the same id.
    const ThreadTimelineRow *kept = shownView.row(QStringLiteral("message:n5"));
    const QWidget *keptView = kept->view();

    QList<ChatMessage> messages = model.messages();
    // Dropping n1 moves n5 from the fifth place to the fourth, so a timeline matching rows by
    // place would fail here.
    messages.removeAt(0);
    messages.append(timelinePage(QStringLiteral("x"), 1, pageDay().addSecs(3600)));
    model.setMessages(messages);
    pumpEvents();

    EXPECT_EQ(shownView.row(QStringLiteral("message:n5")), kept);
    EXPECT_EQ(kept->view(), keptView);
    EXPECT_EQ(shownView.row(QStringLiteral("message:n1")), nullptr);
    EXPECT_EQ(shownView.shownIds().last(), QStringLiteral("message:x1"));
    EXPECT_NE(shownView.row(QStringLiteral("message:n2"))->daySeparator(), nullptr) << "now the first message";
}

// A streamed answer that ends becomes its saved message in the row that
// streamed it: the bubble and its table are kept, not made again.
TEST_F(ThreadTimelineTest, AStreamedAnswerThatEndsBecomesItsSavedMessageInTheSameRow)
{
    ChatViewModel &model = openedWithMessages();
    std::shared_ptr<StreamingSession> session = storedSession();
    // The model has to know of the session before the timeline is built, so that the answer
    // streams into a row of its own.
    model.syncStreamingSession();
    ThreadTimeline &shownView = shown(model);
    // The table gives the bubble a child widget whose identity can be followed, and the repeated
    // sentence gives the answer some length below it.
    const QString text = QStringLiteral("Plan:\n\n| Day | Task |\n|---|---|\n| Mon | Ship |\n\n")
        + QStringLiteral("Then we review what shipped. ").repeated(8);
    session->applyProgress({progress::AnswerDelta{text}});
    pumpEvents();
    // While it streams the entry is named after its turn; once saved it is named after its
    // message. The row has to survive that change of id.
    const QString streamedId = QStringLiteral("message:streaming:") + sessionTurnA;
    ThreadTimelineRow *streamed = shownView.row(streamedId);
    ASSERT_NE(streamed, nullptr);
    const QWidget *bubble = streamed->view();
    const auto *table = bubble->findChild<MarkdownTableView *>();
    ASSERT_NE(table, nullptr);

    // Same thread, turn and text as the streamed answer, under a message id of its own.
    const ChatMessage saved = agentReply(QStringLiteral("reply-1"), sessionThread, sessionTurnA, text);
    session->setCompletedMessage(saved);
    endStore(*session, SessionStoreEnd::completed);
    session->isSending = false;
    // Scripted before settling starts, because settling reloads the messages and has to find the
    // saved reply at the end of the page.
    scriptReloads(QList<ChatMessage>(newestPage) << saved);
    runTask(context().sessionSync().settleStreamingSession());
    pumpEvents();

    EXPECT_EQ(shownView.row(streamedId), nullptr);
    // Compared by address: the streaming row itself now answers to the new id, and the old id
    // finds nothing.
    EXPECT_EQ(shownView.row(QStringLiteral("message:reply-1")), streamed)
        << shownView.shownIds().join(u' ').toStdString();
    EXPECT_EQ(streamed->view(), bubble);
    EXPECT_EQ(bubble->findChild<MarkdownTableView *>(), table);
}

TEST_F(ThreadTimelineTest, LoadingOlderMessagesKeepsTheOldFirstMessageAtTheTop)
{
    ChatViewModel &model = openedWithMessages();
    ThreadTimeline &shownView = shown(model);
    // The sentinel sits above the first message, so it has to be scrolled to before it can be
    // clicked.
    shownView.verticalScrollBar()->setValue(0);
    pumpEvents();
    auto *sentinel = shownView.findChild<QPushButton *>(QStringLiteral("LoadMoreSentinel"));
    ASSERT_TRUE(sentinel && sentinel->isVisible());
    grabAndSave(shownView, QStringLiteral("ThreadTimeline-top"));

    QTest::mouseClick(sentinel, Qt::LeftButton);
    pumpEvents();

    // Skips the id at index 0 and takes the 21 after it: the twenty older messages, then the
    // message that used to be first.
    EXPECT_EQ(shownView.shownIds().mid(1, 21),
        messageIds(QStringLiteral("o"), 1, 20) + QStringList{QStringLiteral("message:n1")});
    // Twenty rows were put in above it, and still n1 is at the very top of the viewport, not
    // pushed down by their height.
    EXPECT_EQ(rowTop(QStringLiteral("message:n1")), 0);
    // The model's anchor is used up. Left in place, it would still be asking for a scroll that has
    // been done.
    EXPECT_EQ(model.pages().pendingScrollAnchorId(), std::nullopt);
    grabAndSave(shownView, QStringLiteral("ThreadTimeline-after-older-page"));
    // A day apart: each page's first message starts its day.
    EXPECT_NE(shownView.row(QStringLiteral("message:n1"))->daySeparator(), nullptr);
    shownView.verticalScrollBar()->setValue(0);
    pumpEvents();
    ASSERT_NE(shownView.row(QStringLiteral("message:o1")), nullptr) << "a row once scrolled to";
    EXPECT_NE(shownView.row(QStringLiteral("message:o1"))->daySeparator(), nullptr);
}

TEST_F(ThreadTimelineTest, RowsCarryTheirInputsAndActions)
{
    // A running turn, not answered yet, shows its status line.
    newestPage.last().role = QStringLiteral("user");
    ChatViewModel &model = openedWithMessages();
    // Set before the refresh, which is what brings the running turn into the model's timeline.
    activeTurns = {runningTurn(sessionTurnB)};
    runTask(model.refreshTimeline(std::nullopt, false));
    QueuedMessage queued{.id = QUuid::createUuid(),
        .content = QueuedMessage::Text{.text = QStringLiteral("Next up"), .attachments = {}}};
    // Queued messages are kept by thread id; under another thread's id this one would not show
    // here.
    manager->records().setQueuedMessages({{sessionThread, {queued}}});
    sendingRow = true;
    model.attention().setLastHere(ChatViewModel::LastHereLine{.lastVisit = clock.now().addDays(-1)});
    ThreadTimeline &shownView = shown(model);

    // A message in view, as the timeline opens at its end.
    auto *bubble = qobject_cast<RichMessageBubble *>(shownView.row(QStringLiteral("message:n19"))->view());
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->inputs().onRetry) << "not an error message";
    // Called directly, as the bubble's own button would do, to show that the row's action reaches
    // the composer with this row's message.
    bubble->inputs().onReply();
    ASSERT_TRUE(model.composer().replyingTo());
    EXPECT_EQ(model.composer().replyingTo()->id, QStringLiteral("n19"));
    const QList<CreateTaskDraft> drafts{
        CreateTaskDraft{.id = QUuid::createUuid(), .title = QStringLiteral("Call bank")}};
    const auto created = runTask(bubble->inputs().onCreateTasks(drafts));
    EXPECT_EQ(created.createdCount, 1);
    // One request, carrying the thread and the id of the message the drafts came from.
    EXPECT_EQ(taskRequests, QStringList{sessionThread + QStringLiteral(" n19")});

    const QStringList ids = shownView.shownIds();
    // Found by its prefix, so the test need not know what follows it in the id.
    const auto statusLine = std::find_if(ids.cbegin(), ids.cend(),
        [](const QString &id) { return id.startsWith(QStringLiteral("status-line:")); });
    ASSERT_NE(statusLine, ids.cend());
    const QWidget *line = shownView.row(*statusLine)->view();
    ASSERT_EQ(line->objectName(), QStringLiteral("TurnStatusLineView"));
    const auto *stop = line->findChild<QAbstractButton *>(QStringLiteral("status-line-stop"));
    ASSERT_TRUE(stop);
    // isVisibleTo asks whether the button would show if its line did, so the answer does not hang
    // on where the timeline is scrolled.
    EXPECT_FALSE(stop->isVisibleTo(line)) << "no turn in flight";
    QTest::mouseClick(line->findChild<QAbstractButton *>(QStringLiteral("status-line-details")), Qt::LeftButton);
    EXPECT_EQ(traces, QStringList{sessionTurnB});
    turnInFlight = true;
    // Changing the field tells nobody. This asks for another rendering, and the events pumped next
    // carry it out.
    shownView.scheduleRender();
    pumpEvents();
    EXPECT_EQ(shownView.row(*statusLine)->view(), line) << "kept";
    EXPECT_TRUE(stop->isVisibleTo(line));

    // A blocking card of the screen's own takes the turn's line out.
    statuses = {SystemStatusCardViewModel::make(QStringLiteral("local-stream-error-") + sessionThread,
        SystemStatusDisplayState::localConnectionError, std::nullopt, QStringLiteral("The stream dropped."), false)};
    shownView.scheduleRender();
    pumpEvents();
    const QWidget *status = shownView.row(QStringLiteral("system-status:local-stream-error-") + sessionThread)->view();
    EXPECT_EQ(status->objectName(), QStringLiteral("SystemStatusRow"));
    EXPECT_TRUE(status->findChild<QWidget *>(QStringLiteral("system-status-dismiss"))->isVisibleTo(status));

    const auto *queuedBubble =
        qobject_cast<QueuedMessageBubble *>(shownView.row(queued.id.toString(QUuid::WithoutBraces))->view());
    ASSERT_TRUE(queuedBubble);
    EXPECT_EQ(queuedBubble->objectName(), QStringLiteral("queued-message"));
    // It is the only message in the queue, hence the next to be sent.
    EXPECT_TRUE(queuedBubble->inputs().isNext);
    EXPECT_EQ(queuedBubble->inputs().agentName, QStringLiteral("the agent"));

    const auto *sending = shownView.findChild<LocalWaitIndicator *>(QStringLiteral("LocalWaitIndicator"));
    ASSERT_TRUE(sending && sending->isVisible());
    EXPECT_EQ(sending->text(), QStringLiteral("Sending…"));
    EXPECT_TRUE(shownView.findChild<LastHereLineView *>());
    // The new card came into view; the timeline, following its end, shows
    // the end too (the queued message, the sending row, the last-here line).
    const QString statusId = QStringLiteral("system-status:local-stream-error-") + sessionThread;
    // Top and bottom edge both lie inside the viewport, so the whole card is in view and not just
    // a part of it.
    EXPECT_GE(rowTop(statusId), 0);
    EXPECT_LE(rowTop(statusId) + shownView.row(statusId)->height(), shownView.viewport()->height());
    EXPECT_EQ(shownView.verticalScrollBar()->value(), shownView.verticalScrollBar()->maximum());
    grabAndSave(shownView, QStringLiteral("ThreadTimeline-rows"));

    // Editing takes the message out of the queue, so its entry and its row are gone after the next
    // rendering.
    QTest::mouseClick(queuedBubble->findChild<QAbstractButton *>(QStringLiteral("queued-message-edit")),
        Qt::LeftButton);
    pumpEvents();
    EXPECT_EQ(shownView.row(queued.id.toString(QUuid::WithoutBraces)), nullptr);
}

// Approval records and artifacts get their real views, kept while their
// entry stays the same and made anew when it changes.
TEST_F(ThreadTimelineTest, RecordAndArtifactEntriesGetTheirViewsMadeAnewOnlyWhenTheEntryChanges)
{
    ChatViewModel &model = openedWithMessages();
    // Called for the timeline and jump it builds, which the wiring below refers to. The rows of
    // this test stand outside the view and are wired by hand.
    shown(model);
    const TimelineRowWiring wiring{.chat = model,
        .timeline = *timeline,
        .jump = *jump,
        .clock = clock,
        .announcer = announcer,
        .bubbles = bubbles,
        .openLocalCodeFilesSettings = {},
        .collapsedAssetEntryIds = {},
        .renderAgain = {}};
    ThreadTimelineRow recordRow(QStringLiteral("approval-record:A"), clock);
    // The id stays the same throughout the test, so whether the line is kept depends on the other
    // fields.
    ApprovalRecordViewModel record{.id = QStringLiteral("approval-record:A"),
        .subject = QStringLiteral("<b>deploy</b>"),
        .approved = true,
        .device = std::nullopt,
        .declinedAutomaticallyAfterDays = std::nullopt};
    wireEntryView(recordRow, ChatTimelineEntry{record}, wiring);
    auto *line = qobject_cast<ApprovalRecordLine *>(recordRow.view());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->viewModel(), record);
    // Wiring the same row again with an equal entry is what another rendering does for a row that
    // has not changed.
    wireEntryView(recordRow, ChatTimelineEntry{record}, wiring);
    EXPECT_EQ(recordRow.view(), line) << "the same entry keeps its line";
    // One field goes from none to a value. The id still matches, but the record is no longer
    // equal, and that has to be enough for a new line.
    record.device = QStringLiteral("your computer");
    wireEntryView(recordRow, ChatTimelineEntry{record}, wiring);
    ASSERT_NE(recordRow.view(), line);
    EXPECT_EQ(qobject_cast<ApprovalRecordLine *>(recordRow.view())->viewModel().device,
        QStringLiteral("your computer"));

    ThreadTimelineRow artifactRow(QStringLiteral("artifact:pr-1"), clock);
    // The reference to a repository and a number is what makes this artifact a pull request and
    // gives its card a checks row.
    const ArtifactCardViewModel pullRequest = ArtifactCardViewModel::make(QStringLiteral("pr-1"), std::nullopt,
        QStringLiteral("Tidy search"), QUrl(QStringLiteral("https://github.com/o/r/pull/4")),
        ArtifactCardViewModel::PullRequestRef{.repo = QStringLiteral("o/r"), .number = 4}, std::nullopt);
    wireEntryView(artifactRow, ChatTimelineEntry{pullRequest}, wiring);
    auto *card = qobject_cast<ArtifactCard *>(artifactRow.view());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->viewModel(), pullRequest);
    const auto *checks = card->findChild<PullRequestChecksRow *>();
    ASSERT_NE(checks, nullptr) << "a pull request card asks for its checks";
    // The key joins the model's wyrle id, a bar, the repository and the number, so for this card
    // it ends in "|o/r#4".
    EXPECT_EQ(checks->loadKey(), model.wyrle().id + QStringLiteral("|o/r#4"));
    wireEntryView(artifactRow, ChatTimelineEntry{pullRequest}, wiring);
    EXPECT_EQ(artifactRow.view(), card);
    artifactRow.resize(700, 400);
    artifactRow.show();
    pumpEvents();
    grabAndSave(artifactRow, QStringLiteral("ThreadTimeline-artifact-row"));
}

TEST_F(ThreadTimelineTest, AnOldAssetStartsCollapsedAndATapShowsItsCard)
{
    test::AssetCardTestServices &assetFixture = bubbleServices.assetDoubles;
    // Scripted before the model opens and refreshes, as the asset's entry is made from this event.
    scripts.loadThreadEvents = [this](QString, qint64) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
        // Qt's arg() puts the test asset's id in place of %1, so the card asks for the asset that
        // the doubles answer with.
        const QString payloadText =
            QStringLiteral(R"({"asset_id":"%1","asset_type":"design_mockup","asset_title":"Board"})")
                .arg(test::testAssetId);
        ThreadsAPI::ThreadEvent event =
            threadEvent({.id = 7, .sequence = 7, .type = "asset.created", .eventId = "ev-asset"});
        event.payload = payload(payloadText.toUtf8().constData());
        event.threadId = sessionThread;
        // Two hours, 7200 seconds, before the fixture's clock: old enough for the row to start
        // collapsed.
        event.createdAt = clock.now().addSecs(-2 * 3600);
        co_return ThreadsAPI::ThreadEventListResponse{.events = {event}, .nextAfterSequence = 7};
    };
    ChatViewModel &model = openedWithMessages();
    runTask(model.refreshTimeline(std::nullopt, false));
    ThreadTimeline &shownView = shown(model);
    const QString rowId = QStringLiteral("asset:ev-asset");
    // Far above the end the timeline opens at: a jump gives it its row.
    Q_EMIT jump->scrollRequested({rowId, ScrollAnchor::center});
    // No events are pumped after the jump: the row has to be there when the signal returns.
    ASSERT_NE(shownView.row(rowId), nullptr);
    auto *collapsed = qobject_cast<AssetCollapsedTimelineRow *>(shownView.row(rowId)->view());
    ASSERT_NE(collapsed, nullptr);
    QTest::mouseClick(collapsed, Qt::LeftButton);
    pumpEvents();
    // The entry id is the same as before the click, but its view has gone from the collapsed line
    // to the card.
    auto *card = qobject_cast<AssetDiscussionTimelineCard *>(shownView.row(rowId)->view());
    ASSERT_NE(card, nullptr);
    // Opening the card asked for the asset once. The fetch stays pending until the next line
    // finishes it, so the card is first there without its asset.
    EXPECT_EQ(assetFixture.fetches.ids, QList<QString>{test::testAssetId});
    assetFixture.fetches.pending.first().finish(test::testAsset());
    pumpEvents();
    EXPECT_TRUE(card->asset());
    grabAndSave(shownView, QStringLiteral("ThreadTimeline-asset"));
    // Takes the view down while the model and the asset doubles are still alive, then lets the
    // events it left behind run.
    view.reset();
    pumpEvents();
}

// A long thread costs about a screen of rows wherever the reader is; paging
// up from its end to its start never leaves the viewport without rows, and
// what the reader sees moves by exactly a page, however far the estimates
// of the rows not made yet were off.
TEST_F(ThreadTimelineTest, ALongThreadHasRowsOnlyNearTheViewportAndPagesUpToItsStart)
{
    // Set before the model opens, which loads this page. 300 messages are far more than the
    // viewport can hold.
    newestPage = timelinePage(QStringLiteral("n"), 300, pageDay());
    ThreadTimeline &shownView = shown(openedWithMessages());
    QScrollBar *bar = shownView.verticalScrollBar();
    // Counts the row widgets that exist, in view or not, unlike shownIds, which also lists entries
    // without one.
    const auto rowCount = [&] { return shownView.findChildren<ThreadTimelineRow *>().size(); };
    // The first row whose top is in view.
    const auto topRow = [&]() -> std::optional<QString> {
        // The ids run from top to bottom, so the first match is the highest. An entry without a
        // row is passed over before rowTop, which needs the row to exist.
        for (const QString &id : shownView.shownIds())
            if (shownView.row(id) && rowTop(id) >= 0)
                return id;
        return std::nullopt;
    };
    // A row reaches into the band about y, wider than the rows' spacing.
    const auto rowCovers = [&](int y) {
        // For a y of 250 the band runs from 230 to 270. A row from 100 to 240 reaches into it, one
        // ending at 220 does not. The band keeps a y that falls in the space between two rows from
        // counting as empty.
        return std::ranges::any_of(shownView.findChildren<ThreadTimelineRow *>(), [&](const ThreadTimelineRow *row) {
            const int top = row->mapTo(shownView.viewport(), QPoint(0, 0)).y();
            return row->isVisible() && top <= y + 20 && top + row->height() > y - 20;
        });
    };
    EXPECT_EQ(bar->value(), bar->maximum());
    // At most a fifth of the entries may have a row; a timeline making them all would have 300.
    EXPECT_LE(rowCount(), 60) << "of 300 entries";

    for (int page = 0; bar->value() > 0; ++page) {
        // Ends the test if the bar stops short of 0, where the loop would otherwise go on for
        // good.
        ASSERT_LT(page, 400) << "never reached the start";
        const std::optional<QString> seen = topRow();
        ASSERT_TRUE(seen);
        const int top = rowTop(*seen);
        // The last step up may be shorter: with 300 left and a page of 500 the bar moves by 300,
        // so the exact distance is checked for whole pages only.
        const bool wholePage = bar->value() >= bar->pageStep();
        QTest::keyClick(&shownView, Qt::Key_PageUp);
        pumpEvents();
        // The row seen before may have been dropped by the move, and then there is nothing to
        // measure. One that was at 12 has to be at 512 after a page of 500, even if rows made
        // above it turned out taller or shorter than estimated.
        if (wholePage && shownView.row(*seen))
            EXPECT_EQ(rowTop(*seen), top + bar->pageStep()) << seen->toStdString() << " on page " << page;
        EXPECT_TRUE(rowCovers(shownView.viewport()->height() / 2)) << "page " << page;
        EXPECT_LE(rowCount(), 60) << "page " << page;
    }
    ASSERT_NE(shownView.row(QStringLiteral("message:n1")), nullptr);
    EXPECT_GE(rowTop(QStringLiteral("message:n1")), 0);
    EXPECT_NE(shownView.row(QStringLiteral("message:n1"))->daySeparator(), nullptr);

    // A jump of the bar (a drag, a restored place) finds rows at once, before
    // the loop turns and a frame could show the room without them.
    for (const int value : {bar->maximum() / 2, bar->maximum(), 0}) {
        // Checked with no events pumped in between, first in the middle, then at the end, then
        // back at the start.
        bar->setValue(value);
        EXPECT_TRUE(rowCovers(shownView.viewport()->height() / 2)) << "at " << value;
    }
}

// The keyboard's focus never goes with a row: a view made anew hands it to
// its control of the same name, and a row left far behind leaves it on the
// timeline, from which Tab goes on (Qt would send it to the top).
TEST_F(ThreadTimelineTest, TheFocusStaysInTheTimelineWhenItsRowIsRemadeOrGoes)
{
    newestPage = timelinePage(QStringLiteral("n"), 300, pageDay());
    ThreadTimeline &shownView = shown(openedWithMessages());
    // Qt reports a focus widget only for the active window, so the checks below need this one to
    // be active.
    shownView.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shownView));

    // The timeline opens at its end, so the last message but one has its row already.
    ThreadTimelineRow *row = shownView.row(QStringLiteral("message:n299"));
    ASSERT_NE(row, nullptr);
    // Makes a new view on every call, but its button carries the same object name each time. That
    // name is all the two buttons share for the focus to be handed on by.
    const auto viewWithButton = [&] {
        auto *view = new QWidget;
        auto *button = new QPushButton(QStringLiteral("Open"), view);
        button->setObjectName(QStringLiteral("open"));
        return std::pair{view, button};
    };
    const auto [first, firstButton] = viewWithButton();
    row->setView(first, false);
    firstButton->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), firstButton);
    // Replaces the view while its button has the focus. The new button never asks for the focus
    // itself, so it can only have got it from the row.
    const auto [again, againButton] = viewWithButton();
    row->setView(again, false);
    EXPECT_EQ(QApplication::focusWidget(), againButton);

    // Some 300 messages up, which leaves the focused row far outside what is kept. The next pass
    // drops it, and the focus must go to the timeline itself.
    shownView.verticalScrollBar()->setValue(0);
    pumpEvents();
    ASSERT_EQ(shownView.row(QStringLiteral("message:n299")), nullptr) << "left far behind";
    EXPECT_EQ(QApplication::focusWidget(), &shownView);
}

// Counts the widgets put straight under a parent, or taken from it, while it
// watches: in the timeline's column, the rows made or dropped.
class ChildEvents final : public QObject
{
public:
    // The parent owns the counter, so a test creates it with new and does not delete it. It
    // becomes a child before the filter is installed, and so does not count itself.
    ChildEvents(QObject &parent, QEvent::Type type)
        : QObject(&parent)
        , m_type(type)
    {
        parent.installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt delivers child events at the moment a child is added or removed, so the count is up
        // to date without pumping.
        if (event->type() == m_type)
            ++count;
        // False passes the event on, so watching does not change what the parent does.
        return false;
    }

private:
    QEvent::Type m_type;
};

// A jump far from the reader makes, in its own pass, the rows of what it
// shows, and those of the margin around it in the next: paging back to a
// page's first message makes no more than a screen of rows at once.
TEST_F(ThreadTimelineTest, AJumpFarAwayMakesTheRowsInViewFirstAndTheMarginAfter)
{
    newestPage = timelinePage(QStringLiteral("n"), 300, pageDay());
    ThreadTimeline &shownView = shown(openedWithMessages());
    const QString target = QStringLiteral("message:n100");
    // The view opens at n300, so n100 has no row yet and the jump has to make one.
    ASSERT_EQ(shownView.row(target), nullptr);
    // The column is reached through a row that already exists. The counter starts here, so the
    // rows made while opening are left out.
    auto *made = new ChildEvents(*shownView.row(QStringLiteral("message:n299"))->parentWidget(), QEvent::ChildAdded);

    Q_EMIT jump->scrollRequested({target, ScrollAnchor::top});
    ASSERT_NE(shownView.row(target), nullptr);
    EXPECT_NEAR(rowTop(target), 0, 1);
    // Read before any events are pumped, which separates the rows of the jump itself from those
    // the next pass adds.
    const int madeAtOnce = made->count;

    pumpEvents();
    EXPECT_NEAR(rowTop(target), 0, 1) << "the reader stays where the jump put them";
    EXPECT_GT(made->count, madeAtOnce) << "the margin comes after";
}

// A jump just above the rows made (to the first message of a page put in
// front) keeps them until the next pass, which drops those left far behind,
// rather than dropping rows it would make again at once.
TEST_F(ThreadTimelineTest, AJumpJustAboveTheRowsMadeKeepsThemUntilTheNextPass)
{
    newestPage = timelinePage(QStringLiteral("n"), 300, pageDay());
    ThreadTimeline &shownView = shown(openedWithMessages());
    int first = 300;
    // Walks up from the end while the message before has a row. With rows for n281 to n300 it
    // stops at 281, and the target is then n273, eight above the highest row made.
    while (first > 1 && shownView.row(QStringLiteral("message:n%1").arg(first - 1)))
        --first;
    const QString target = QStringLiteral("message:n%1").arg(first - 8);
    ASSERT_EQ(shownView.row(target), nullptr);
    auto *dropped =
        new ChildEvents(*shownView.row(QStringLiteral("message:n299"))->parentWidget(), QEvent::ChildRemoved);

    Q_EMIT jump->scrollRequested({target, ScrollAnchor::top});
    ASSERT_NE(shownView.row(target), nullptr);
    EXPECT_NEAR(rowTop(target), 0, 1);
    // The jump has added rows above, yet none of the old ones has left the column so far.
    EXPECT_EQ(dropped->count, 0);
    // The row that was highest before the jump is still there to join up with the new ones.
    EXPECT_NE(shownView.row(QStringLiteral("message:n%1").arg(first)), nullptr);

    pumpEvents();
    EXPECT_NEAR(rowTop(target), 0, 1);
    EXPECT_GT(dropped->count, 0) << "the rows left far behind go in the next pass";
}

TEST_F(ThreadTimelineTest, AJumpPutsItsRowWhereItsAnchorSays)
{
    ThreadTimeline &shownView = shown(openedWithMessages());
    const QString target = QStringLiteral("message:n10");
    const int height = shownView.row(target)->height();
    const int visible = shownView.viewport()->height();
    // With a viewport of 500 and a row of 80 the tops are 0, 210 and 420. The target is in the
    // middle of twenty messages, so there is enough above and below it to scroll to all three
    // places.
    const struct
    {
        const char *name;
        ScrollAnchor anchor;
        int top;
    } cases[] = {
        {"top", ScrollAnchor::top, 0},
        {"centre", ScrollAnchor::center, (visible - height) / 2},
        {"bottom", ScrollAnchor::bottom, visible - height},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Q_EMIT jump->scrollRequested({target, c.anchor});
        // One pixel of leeway, as halving an odd difference rounds down: 419 gives 209.
        EXPECT_NEAR(rowTop(target), c.top, 1);
    }
}

} // namespace
} // namespace quorell::test
