/*
 * Builds a chat view over its model and checks what stands in it: the widgets in its rows, the
 * error banner, the voice sending row and the work trace sheet. Each test calls place(), changes
 * the model or its screen state, lets pumpEvents() run the queued work and then looks the widgets
 * up by type or object name. The fixture's app state and list of open threads show from outside
 * what showing, hiding and deleting the view do.
 */
#include "ui/thread/EnhancedChatView.h"

#include "tests/ui/message/MessageBubbleTestServices.h"
#include "tests/support/FakeAudioCapture.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tests/viewmodels/thread/EnhancedChatModelFixture.h"
#include "ui/message/ErrorBannerView.h"
#include "ui/message/WorkTraceSheet.h"
#include "ui/message/WorkTraceView.h"
#include "ui/thread/LastHereLineView.h"
#include "ui/thread/ThreadTimeline.h"
#include "ui/timeline/LocalWaitIndicator.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::sessionThread;

class EnhancedChatViewTest : public test::EnhancedChatModelFixture
{
protected:
    // The view is a child of host and was built on the model by reference, so the widgets go
    // before the base fixture ends. Deleting a null host does nothing, and a view that a test
    // deleted itself has already left host's children.
    void TearDown() override
    {
        delete host;
        test::EnhancedChatModelFixture::TearDown();
    }

    // Call it once in a test, after setting whatever the model is to be built with: TearDown()
    // deletes only the host stored last. The returned view belongs to that host, and showing the
    // host makes the view visible from the start.
    EnhancedChatView &place(WyrleType type = WyrleType::personal)
    {
        host = new QWidget;
        host->setAutoFillBackground(true);
        EnhancedChatModel &model = makeModel(type);
        auto *view = new EnhancedChatView(model, bubbles, clock, announcer, host);
        // No layout holds the view, so it gets its size by hand. The width of 640 comes back as
        // paneWidth() in the first test.
        view->setGeometry(0, 0, 640, 480);
        host->resize(640, 480);
        host->show();
        test::pumpEvents();
        return *view;
    }

    test::MessageBubbleTestServices bubbleServices;
    // Taken from bubbleServices, so it has to be declared after it; members are initialised in the
    // order of their declaration.
    MessageBubbleServices bubbles = bubbleServices.services();
    test::AppTheme appTheme;
    QWidget *host = nullptr;
};

TEST_F(EnhancedChatViewTest, ItsPlacesHoldTheTimelineTheAskLineAndTheBottomBar)
{
    EnhancedChatView &view = place();
    auto *timeline = qobject_cast<ThreadTimeline *>(view.timeline());
    ASSERT_TRUE(timeline);
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("ThreadTimeline")), timeline);
    EXPECT_FALSE(view.bottomBar()) << "no thread service, no bar";
    EXPECT_FALSE(view.notificationAskLine());
    // A QPointer turns null when its object is destroyed, which lets the test tell a deleted
    // widget from one that is merely hidden or taken out of the row.
    QPointer<QWidget> askLine = new QWidget;
    view.setNotificationAskLine(askLine);
    test::pumpEvents();
    EXPECT_EQ(view.notificationAskLine(), askLine);
    EXPECT_TRUE(askLine->isVisible());
    auto *realAskLine = new QWidget;
    view.setNotificationAskLine(realAskLine);
    test::pumpEvents();
    EXPECT_FALSE(askLine) << "the earlier one goes";
    EXPECT_EQ(view.notificationAskLine(), realAskLine);
    EXPECT_TRUE(realAskLine->isVisible());
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("AlongsideApprovalsSlot")));
    // The timeline takes what the other rows leave.
    EXPECT_GT(timeline->height(), 300);

    // A replaced timeline is deleted as a replaced ask line is, and the slot accepts a plain
    // QWidget, not just a ThreadTimeline.
    QPointer<QWidget> old = timeline;
    auto *replacement = new QWidget;
    replacement->setObjectName(QStringLiteral("RealTimeline"));
    view.setTimeline(replacement);
    test::pumpEvents();
    EXPECT_FALSE(old);
    EXPECT_EQ(view.timeline(), replacement);
    EXPECT_TRUE(replacement->isVisible());

    auto *bar = new QWidget;
    // A bare QWidget has no size hint of its own, so the minimum height is what gives the row its
    // 90 pixels for the screen state to report.
    bar->setMinimumHeight(90);
    view.setBottomBar(bar);
    test::pumpEvents();
    EXPECT_GE(view.model().screenState().bottomBarHeight(), 90);
    EXPECT_EQ(view.model().screenState().paneWidth(), 640);
}

TEST_F(EnhancedChatViewTest, ShowingAndHidingMoveTheScreenOnAndOff)
{
    EnhancedChatView &view = place();
    EnhancedChatModel &model = view.model();
    EXPECT_TRUE(model.screenState().isTimelineOnScreen());
    EXPECT_EQ(openThreads.size(), 1);
    EXPECT_EQ(appState->visibleThreadId(), sessionThread);

    // No events are pumped after hide() and show(): the thread has to leave and rejoin the open
    // list within the call itself.
    view.hide();
    EXPECT_FALSE(model.screenState().isTimelineOnScreen());
    EXPECT_TRUE(openThreads.isEmpty());
    view.show();
    EXPECT_EQ(openThreads.size(), 1);

    // Deleting the view while it is visible also has to close the thread, and it clears the
    // selection as well. The host stays behind for TearDown().
    delete &view;
    EXPECT_TRUE(openThreads.isEmpty());
    EXPECT_FALSE(appState->selectedThread());
}

TEST_F(EnhancedChatViewTest, TheBannerShowsTheErrorAsPlainTextAndDismissesIt)
{
    // A voice error needs a microphone.
    audioCapture = std::make_shared<test::FakeAudioCapture>();
    EnhancedChatView &view = place();
    EXPECT_FALSE(view.findChild<ErrorBannerView *>());

    // Both errors are set at once but one banner shows: the voice capture error comes first, and
    // dismissing it uncovers the workspace event error. The tags must appear as typed, since a
    // QLabel left to detect the format would draw the word in bold.
    view.model().setVoiceCaptureError(QStringLiteral("<b>Microphone</b> unavailable"));
    view.model().viewModel()->composer().setWorkspaceEventError(QStringLiteral("The voice message could not be sent."));
    view.model().viewModel()->attention().setLastHere(ChatViewModel::LastHereLine{.lastVisit = clock.now().addDays(-3),
        .whereItStands = QStringLiteral("Deploy pending.")});
    test::pumpEvents();
    auto *banner = view.findChild<ErrorBannerView *>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->message(), QStringLiteral("<b>Microphone</b> unavailable"));
    EXPECT_EQ(banner->findChild<QLabel *>(QStringLiteral("message"))->textFormat(), Qt::PlainText);
    // The last-here line is the timeline's, once.
    EXPECT_EQ(view.findChildren<LastHereLineView *>().size(), 1);
    EXPECT_TRUE(view.timeline()->findChild<LastHereLineView *>());
    test::saveGrab(*host, QStringLiteral("EnhancedChatView-banner"));

    QTest::mouseClick(banner->findChild<QToolButton *>(QStringLiteral("close")), Qt::LeftButton);
    test::pumpEvents();
    // Looked up afresh, because the earlier pointer may not survive the change from one error to
    // the next.
    banner = view.findChild<ErrorBannerView *>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->message(), QStringLiteral("The voice message could not be sent."));

    QTest::mouseClick(banner->findChild<QToolButton *>(QStringLiteral("close")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(view.findChild<ErrorBannerView *>());
}

TEST_F(EnhancedChatViewTest, TheTimelineFollowsTheScreensStateAndGivesWayWhenTheViewModelGoes)
{
    EnhancedChatView &view = place();
    // Held through a QPointer because the timeline is destroyed further down, before the view is.
    QPointer<ThreadTimeline> timeline = qobject_cast<ThreadTimeline *>(view.timeline());
    ASSERT_TRUE(timeline);

    // A workspace event in flight shows the voice sending row.
    view.model().viewModel()->setIsProcessingWorkspaceEvent(true);
    test::pumpEvents();
    auto *sending = timeline->findChild<LocalWaitIndicator *>(QStringLiteral("LocalWaitIndicator"));
    ASSERT_TRUE(sending);
    EXPECT_TRUE(sending->isVisibleTo(timeline));
    EXPECT_EQ(sending->text(), QStringLiteral("Sending your voice message…"));

    // The account ends before the screen, while a rendering is due.
    view.model().viewModel()->attention().setLastHere(
        ChatViewModel::LastHereLine{.lastVisit = clock.now().addDays(-2), .whereItStands = QStringLiteral("Open.")});
    // The view outlives the view model here. The timeline has to be gone as soon as the delete
    // returns, before events run, because it shows that view model's conversation.
    delete view.model().viewModel();
    EXPECT_FALSE(timeline);
    EXPECT_FALSE(view.timeline()) << "nothing stands where the conversation was";
    // Runs the rendering that the new last-here line left due; it must not reach for the deleted
    // timeline or view model.
    test::pumpEvents();
}

TEST_F(EnhancedChatViewTest, TheWorkTraceSheetOpensForItsTargetAndClosingClearsIt)
{
    EnhancedChatView &view = place();
    view.model().screenState().setSheetTraceTarget(
        WorkTraceTarget{.threadId = sessionThread, .turnId = QStringLiteral("turn-1")});
    test::pumpEvents();
    auto *sheet = view.findChild<WorkTraceSheet *>(QStringLiteral("WorkTraceSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->view()->target().turnId, QStringLiteral("turn-1"));
    EXPECT_EQ(sheet->view()->target().threadId, sessionThread);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(view.findChildren<WorkTraceSheet *>().size(), 1);
    // An equal target built anew, so it is the value that counts: setting turn-1 twice must not
    // stack a second sheet on the first.
    view.model().screenState().setSheetTraceTarget(
        WorkTraceTarget{.threadId = sessionThread, .turnId = QStringLiteral("turn-1")});
    test::pumpEvents();
    EXPECT_EQ(view.findChildren<WorkTraceSheet *>().size(), 1) << "the same target keeps its sheet";

    // Closing the sheet has to write back to the screen state, or the state would go on naming a
    // target whose sheet is no longer open.
    sheet->reject();
    test::pumpEvents();
    EXPECT_FALSE(view.model().screenState().sheetTraceTarget());
}

} // namespace
} // namespace quorell
