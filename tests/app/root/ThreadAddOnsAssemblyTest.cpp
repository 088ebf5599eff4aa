// The thread screen's add-on views in the running app, against the demo
// backend: the notification offer line, an artifact card with its pull
// request checks, the work trace in the desktop's inspector column, and the
// steering overlay of a turn that asks the user a question.

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "models/workspace/Thread.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "ui/cards/ArtifactCard.h"
#include "ui/cards/PullRequestChecksRow.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/composer/MessageComposer.h"
#include "ui/design/RisingHost.h"
#include "ui/message/NotificationAskLine.h"
#include "ui/message/TurnSteeringOverlay.h"
#include "ui/message/WorkTraceSheet.h"
#include "ui/message/WorkTraceView.h"
#include "ui/shell/DesktopInspector.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace std::chrono_literals;

// Runs the whole app, signed in to the demo backend, for each test. Tests open the agent's thread
// with openAgentThread(), start a turn with send(), then wait on widgets or on the streaming
// session, since the turn goes on after send() has returned.
class ThreadAddOnsAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend, 10ms);
        // The backend has to listen before the root is made, as the root's keys are taken from it.
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
    }

    void TearDown() override
    {
        // A test may have signed out and dropped the root itself; both checks keep this from
        // signing out a second time.
        if (root && home) {
            EXPECT_TRUE(test::signOutOfDemoHome(*root));
        }
    }

    // Opens the demo agent's thread: its screen once its messages loaded.
    QPointer<EnhancedChatView> openAgentThread()
    {
        WorkspaceStore &workspace = *root->workspace();
        // The thread's wyrle is looked up in this map below, so the store must have loaded it
        // first; otherwise value() would give an empty default.
        if (!test::pumpUntil([&] { return workspace.contents().wyrleIdByThreadId().contains(test::demoAgentThread); }))
            return nullptr;
        Thread thread;
        thread.id = test::demoAgentThread;
        thread.wyrleId = workspace.contents().wyrleIdByThreadId().value(test::demoAgentThread);
        const QPointer<EnhancedChatView> screen = test::openDemoThread(*root, home->controller().navigator(), thread);
        // The view model can appear later than the screen, and the QPointer turns null if the
        // screen goes while events are pumped, so each pass checks both again.
        test::pumpUntil([&] {
            return screen && screen->model().viewModel()
                && screen->model().viewModel()->pages().didLoadInitialMessages();
        });
        return screen;
    }

    // Sends text from the screen's view model, as the composer does.
    static bool send(EnhancedChatView &screen, const QString &text)
    {
        ChatViewModel *vm = screen.model().viewModel();
        // The text has to be in the composer first, since sendMessage() is given none of its own.
        vm->composer().setMessageText(text);
        return test::runTask(vm->composer().sendMessage({}));
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    // Declared after the backend and the folder, so it is destroyed before them and the app never
    // outlives its server or its files on disk.
    std::unique_ptr<AppRoot> root;
    QPointer<HomeView> home;
};

TEST_F(ThreadAddOnsAssemblyTest, APullRequestTurnShowsItsCardWithChecksAndItsTraceOpensInTheInspector)
{
    const QPointer<EnhancedChatView> screen = openAgentThread();
    ASSERT_TRUE(screen);
    // The cast gives null both for a missing widget and for one of another type, so this checks
    // presence and kind at once.
    EXPECT_TRUE(qobject_cast<NotificationAskLine *>(screen->notificationAskLine()))
        << "the offer line over the app's push service";

    ASSERT_TRUE(send(*screen, QStringLiteral("Open a pull request for the notes search")));
    QPointer<ArtifactCard> card;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            card = screen->findChild<ArtifactCard *>();
            return card != nullptr;
        },
        10s));
    EXPECT_TRUE(card->isPullRequest());
    EXPECT_EQ(card->link(), QUrl(QStringLiteral("https://github.com/quorell-demo/notes/pull/42")));
    const auto *checks = card->findChild<PullRequestChecksRow *>();
    ASSERT_TRUE(checks);
    // The demo's checks answer "running" first and "passed" when asked again
    // 10 seconds later; the polling itself is the row's own test.
    ASSERT_TRUE(test::pumpUntil([&] { return checks->summary().has_value(); }, 10s));
    // Has to be read soon after the first answer, while the demo still reports the checks as
    // running.
    EXPECT_EQ(checks->summary()->state, QStringLiteral("running"));
    // The turn counts as over when its session is gone or no longer sending; waiting for it keeps
    // the grab and the trace list below from catching a half-finished turn.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return !root->streaming().session(test::demoAgentThread)
                || !root->streaming().session(test::demoAgentThread)->isSending;
        },
        10s));
    test::pumpEvents();
    test::saveGrab(root->mainWindow(), QStringLiteral("ThreadAddOns-pull-request"));

    // The turn's work trace opens in the desktop's inspector column, not in a sheet.
    const QList<WorkTrace> traces = root->streaming().workTracesForThread(test::demoAgentThread);
    ASSERT_FALSE(traces.isEmpty());
    // The last trace in the list is taken, and its turn id is what the inspector must show further
    // down.
    const QString turnId = traces.constLast().turnId;
    ASSERT_TRUE(screen->model().timeline());
    screen->model().timeline()->showWorkTrace(turnId);
    auto *inspector = root->mainWindow().findChild<DesktopInspector *>();
    ASSERT_TRUE(inspector);
    WorkTraceView *trace = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        trace = qobject_cast<WorkTraceView *>(inspector->traceView());
        return trace != nullptr;
    }));
    EXPECT_EQ(trace->target().threadId, test::demoAgentThread);
    EXPECT_EQ(trace->target().turnId, turnId);
    // Both ways to a sheet are ruled out: no sheet widget under the screen, and no target for one
    // in the screen's state.
    EXPECT_FALSE(screen->findChild<WorkTraceSheet *>());
    EXPECT_FALSE(screen->model().screenState().sheetTraceTarget());
    test::pumpEvents();
    test::saveGrab(root->mainWindow(), QStringLiteral("ThreadAddOns-work-trace"));
}

TEST_F(ThreadAddOnsAssemblyTest, AQuestionOfTheAgentIsAnsweredInTheSteeringOverlay)
{
    const QPointer<EnhancedChatView> screen = openAgentThread();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(send(*screen, QStringLiteral("Please ask me before you go on")));
    QPointer<TurnSteeringOverlay> overlay;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            overlay = screen->findChild<TurnSteeringOverlay *>();
            return overlay && overlay->isVisible();
        },
        10s));
    // Being visible is not enough: the overlay rises into place, and the grab should show it at
    // its final position.
    ASSERT_TRUE(test::pumpUntil([&] { return overlay->rise().hasRisen() && overlay->rise().progress() >= 1.0; }));
    test::pumpEvents();
    test::saveGrab(root->mainWindow(), QStringLiteral("ThreadAddOns-steering-question"));

    auto *answer = overlay->findChild<QPlainTextEdit *>(QStringLiteral("steering-answer"));
    ASSERT_TRUE(answer);
    // Keys are sent straight to the widget here, so this test does not depend on which widget has
    // the focus.
    QTest::keyClicks(answer, QStringLiteral("Tuesday"));
    auto *sendAnswer = overlay->findChild<QAbstractButton *>(QStringLiteral("steering-send"));
    ASSERT_TRUE(sendAnswer && sendAnswer->isEnabled());
    QTest::mouseClick(sendAnswer, Qt::LeftButton);
    const ChatStreamingManager::SessionPtr asked = root->streaming().session(test::demoAgentThread);
    ASSERT_TRUE(asked);
    // No events are pumped between the click and this check, so the status must have changed
    // within the click's own handling.
    EXPECT_NE(asked->turnStatus, QStringLiteral("awaiting_user")) << "the answer went to the manager";
    // The QPointer becomes null when the overlay is deleted, so hidden and deleted both end the
    // wait. The check after the next pump is stricter and wants it deleted.
    ASSERT_TRUE(test::pumpUntil([&] { return !overlay || !overlay->isVisible(); }, 10s))
        << "the overlay goes with the question";
    test::pumpEvents();
    EXPECT_FALSE(overlay);
    ChatStreamingManager::SessionPtr session;
    const bool finished = test::pumpUntil(
        [&] {
            // The session is fetched anew on each pass and kept outside the lambda, so a timeout
            // can report the last status seen.
            session = root->streaming().session(test::demoAgentThread);
            return session && session->completedMessage();
        },
        10s);
    ASSERT_TRUE(finished) << (session ? session->turnStatus.toStdString() : std::string("no session"));
    EXPECT_TRUE(session->completedMessage()->content.contains(QStringLiteral("You answered: Tuesday")))
        << session->completedMessage()->content.toStdString();
}

// Once the answer is sent, by Return or the send button, the overlay goes
// and the focus comes back to the composer's field, where the person types on.
TEST_F(ThreadAddOnsAssemblyTest, AnsweringTheAgentsQuestionGivesTheFocusBackToTheComposer)
{
    const QPointer<EnhancedChatView> screen = openAgentThread();
    ASSERT_TRUE(screen);
    QWidget &window = root->mainWindow();
    // Qt reports a focus widget only while one of the application's windows is active, and the
    // checks below compare against it.
    QApplication::setActiveWindow(&window);
    auto *composer = screen->findChild<MessageComposer *>(QStringLiteral("MessageComposer"));
    ASSERT_TRUE(composer);
    QWidget *field = composer->editor().findChild<QAbstractScrollArea *>();
    ASSERT_TRUE(field);

    // Both ways of answering run in the same thread, one turn after the other, so the second pass
    // also covers a question that follows an answered one.
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "send button" : "Return");
        ASSERT_TRUE(send(*screen, QStringLiteral("Please ask me before you go on")));
        QPointer<TurnSteeringOverlay> overlay;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                overlay = screen->findChild<TurnSteeringOverlay *>();
                // The rise must be complete before the button's position is worked out for the
                // click, or the click could land beside it.
                return overlay && overlay->isVisible() && overlay->rise().progress() >= 1.0;
            },
            10s));
        auto *answer = overlay->findChild<QPlainTextEdit *>(QStringLiteral("steering-answer"));
        ASSERT_TRUE(answer);
        ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == answer; }))
            << "the question takes the focus";

        // Keys go to the window and reach whichever widget has the focus, so the text arrives only
        // if the answer field really holds it. Looping over a QByteArray gives the 7 letters; a
        // plain string literal would add its terminating null as an eighth key.
        for (const char key : QByteArrayLiteral("Tuesday"))
            QTest::keyClick(window.windowHandle(), key);
        ASSERT_EQ(answer->toPlainText(), QStringLiteral("Tuesday"));
        if (byButton) {
            auto *sendAnswer = overlay->findChild<QAbstractButton *>(QStringLiteral("steering-send"));
            ASSERT_TRUE(sendAnswer);
            // The button's centre is mapped to window coordinates because the click is delivered
            // to the window, which finds the widget under that point as it would for a real mouse.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                sendAnswer->mapTo(&window, sendAnswer->rect().center()));
        } else {
            QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        }
        ASSERT_TRUE(test::pumpUntil([&] { return !overlay || !overlay->isVisible(); }, 10s));
        test::pumpEvents();
        const QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused, field) << (focused ? focused->metaObject()->className() : "nothing") << " "
                                  << (focused ? focused->objectName().toStdString() : std::string());
        // The focus is back before the turn has ended. The next pass sends in the same thread, so
        // this one must finish first.
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                const ChatStreamingManager::SessionPtr session = root->streaming().session(test::demoAgentThread);
                return !session || !session->isSending;
            },
            10s));
    }
}

// A turn's load of the thread's messages may still be on its way when the
// root goes; the answer, released after, reaches nothing of it.
TEST_F(ThreadAddOnsAssemblyTest, TheRootGoesWhileALoadOfTheThreadsMessagesIsOnItsWay)
{
    const QPointer<EnhancedChatView> screen = openAgentThread();
    ASSERT_TRUE(screen);
    // The hold is set only after the thread has opened, so the first load is answered normally and
    // the one caused by the turn is caught.
    const std::shared_ptr<fake::Gate> load = backend.on("GET", "/api/v1/threads/{thread_id}/messages").hold();
    ASSERT_TRUE(send(*screen, QStringLiteral("Hello")));
    // Without this wait the root could go before the request was ever made, and nothing would be
    // on its way.
    ASSERT_TRUE(test::pumpUntil([&] { return load->hasArrived(); }, 10s));
    EXPECT_TRUE(test::signOutOfDemoHome(*root));
    // Resetting here destroys the app while its request is unanswered, and also makes TearDown
    // skip its sign-out. The backend is a separate member and lives on to release the reply.
    root.reset();
    load->release(fake::Reply::json(QJsonArray()));
    // Gives the late reply a chance to be delivered; a callback still bound to the destroyed
    // objects would run here.
    test::pumpEvents();
}

} // namespace
} // namespace quorell
