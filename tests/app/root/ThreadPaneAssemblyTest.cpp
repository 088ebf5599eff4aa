#include "app/root/ThreadPaneAssembly.h"

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "app/root/RootView.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/cards/AssetDiscussionCard.h"
#include "ui/cards/AssetDiscussionTimelineCard.h"
#include "ui/design/ReadingWidth.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/markdown/StyledTextView.h"
#include "ui/message/MessageActionRow.h"
#include "ui/message/MessageMenu.h"
#include "ui/message/RichMessageBubble.h"
#include "ui/shell/DesktopInspector.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/thread/EnhancedChatView.h"
#include "ui/thread/ThreadTimeline.h"
#include "ui/thread/ThreadTimelineRow.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The lines of a reply's paragraphs that hold one word of several, short of
// half the text's width: the next word found no room, the column is too
// narrow to read. A long word that fills its line is no such line.
QStringList linesOfOneWord(const StyledTextView &text)
{
    QStringList lonely;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout || !block.text().simplified().contains(u' '))
            continue;
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString words = block.text().mid(line.textStart(), line.textLength()).simplified();
            if (!words.isEmpty() && !words.contains(u' ') && line.naturalTextWidth() < text.viewport()->width() / 2.0)
                lonely << words;
        }
    }
    return lonely;
}

// The demo's home, signed in over the fake backend.
class ThreadPaneAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    QPointer<HomeView> home;
};

TEST_F(ThreadPaneAssemblyTest, AnOpenedThreadComesUpInItsScreenAndLetsGoWhenLeft)
{
    ShellNavigator &navigator = home->controller().navigator();
    const QPointer<EnhancedChatView> screen = test::openWeeklyPlanning(*root, navigator);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->parentWidget()->objectName(), QStringLiteral("SharedProposalThreadHost"));
    auto *timeline = qobject_cast<ThreadTimeline *>(screen->timeline());
    ASSERT_TRUE(timeline);
    ChatViewModel *vm = screen->model().viewModel();
    ASSERT_TRUE(vm);
    ASSERT_TRUE(test::pumpUntil([&] { return vm->pages().didLoadInitialMessages() && !vm->messages().isEmpty(); }));
    EXPECT_EQ(root->changeFeed().openThreads().size(), 1);
    EXPECT_EQ(root->appState().visibleThreadId(), test::weeklyPlanningThread);

    // Each message of the thread is a row of the timeline, in order, and the
    // newest one is in view.
    QStringList messageRows;
    for (const ChatMessage &message : vm->messages())
        messageRows << QStringLiteral("message:") + message.id;
    ASSERT_TRUE(test::pumpUntil([&] {
        const QStringList shown = timeline->shownIds().filter(QStringLiteral("message:"));
        return shown == messageRows;
    }));
    const ThreadTimelineRow *newest = timeline->row(messageRows.constLast());
    ASSERT_TRUE(newest);
    ASSERT_TRUE(test::pumpUntil([&] {
        const QRect frame(newest->mapTo(timeline->viewport(), QPoint(0, 0)), newest->size());
        return timeline->viewport()->rect().intersects(frame);
    }));
    test::saveGrab(root->mainWindow(), QStringLiteral("ThreadPane-demo-thread"));

    // The messages are real bubbles over the account's services: the hover
    // row, the menus and task creation are there.
    const auto *bubble = qobject_cast<RichMessageBubble *>(newest->view());
    ASSERT_TRUE(bubble);
    EXPECT_NE(bubble->findChild<MessageActionRow *>(QStringLiteral("MessageActionRow")), nullptr);
    EXPECT_NE(bubble->findChild<MessageMenuTarget *>(), nullptr);

    navigator.openOverview();
    ASSERT_TRUE(test::pumpUntil([&] { return !screen; }));
    EXPECT_TRUE(root->changeFeed().openThreads().isEmpty());

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

// In a shared wyrle a thread offers the agents the person made there: its
// roles are narrowed by the person's own user id, the one the backend
// writes into "created_by", not by the identity service's uid.
TEST_F(ThreadPaneAssemblyTest, AThreadOfASharedWyrleOffersTheAgentsThePersonMadeThere)
{
    ShellNavigator &navigator = home->controller().navigator();
    Thread launchAssets;
    launchAssets.id = QStringLiteral("c1d2e3f4-0004-4a00-8000-000000000004");
    launchAssets.wyrleId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
    launchAssets.title = QStringLiteral("Launch assets");
    ASSERT_TRUE(test::pumpUntil([&] { return navigator.selectedWyrleId().has_value(); }));
    navigator.selectWyrle(*launchAssets.wyrleId);
    ASSERT_TRUE(test::pumpUntil([&] { return navigator.selectedWyrleId() == launchAssets.wyrleId; }));
    const QPointer<EnhancedChatView> screen = test::openDemoThread(*root, navigator, launchAssets);
    ASSERT_TRUE(screen);
    ChatViewModel *vm = screen->model().viewModel();
    ASSERT_TRUE(vm);
    const auto roleNames = [&] {
        QStringList names;
        for (const Role &role : vm->roles())
            names << role.name;
        return names;
    };
    EXPECT_TRUE(test::pumpUntil([&] { return !vm->roles().isEmpty(); }));
    EXPECT_EQ(roleNames(), QStringList{QStringLiteral("Editor")});

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

TEST_F(ThreadPaneAssemblyTest, SigningOutWithBubblesOnScreenTakesTheTimelineBeforeTheirServices)
{
    const QPointer<EnhancedChatView> screen = test::openWeeklyPlanning(*root, home->controller().navigator());
    ASSERT_TRUE(screen);
    QPointer<RichMessageBubble> bubble;
    ASSERT_TRUE(test::pumpUntil([&] {
        bubble = screen->findChild<RichMessageBubble *>();
        return bubble != nullptr;
    }));
    // Hovered, with its row and menus live, while the account goes.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bubble, &enter);
    ASSERT_TRUE(bubble->isHovered());
    ASSERT_TRUE(test::signOutOfDemoHome(*root));
    EXPECT_FALSE(bubble);
}

TEST_F(ThreadPaneAssemblyTest, TheDemoAssetLoadsIntoItsCardThroughTheRootsServices)
{
    ShellNavigator &navigator = home->controller().navigator();
    const QPointer<EnhancedChatView> screen = test::openWeeklyPlanning(*root, navigator);
    ASSERT_TRUE(screen);
    auto *timeline = qobject_cast<ThreadTimeline *>(screen->timeline());
    ASSERT_TRUE(timeline);
    QPointer<AssetDiscussionTimelineCard> card;
    ASSERT_TRUE(test::pumpUntil([&] {
        card = timeline->findChild<AssetDiscussionTimelineCard *>();
        // The card draws a loaded asset on the next pass of the loop.
        return card && card->asset() && card->findChild<AssetDiscussionCard *>();
    }));
    EXPECT_EQ(card->asset()->title, QStringLiteral("Planning board layout"));
    EXPECT_FALSE(card->errorMessage());
    EXPECT_NE(card->findChild<AssetDiscussionCard *>(), nullptr);

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

// At the default window size, the Details button opens the inspector beside
// a thread without squeezing its replies: the timeline keeps its least
// reading width, and no word of a reply stands on a line of its own.
TEST_F(ThreadPaneAssemblyTest, TheInspectorOpensBesideAReadableTimelineInTheDefaultWindow)
{
    QWidget &window = root->mainWindow();
    window.resize(MainWindow::defaultSize);
    const QPointer<EnhancedChatView> screen = test::openWeeklyPlanning(*root, home->controller().navigator());
    ASSERT_TRUE(screen);
    auto *timeline = qobject_cast<ThreadTimeline *>(screen->timeline());
    ASSERT_TRUE(timeline);
    ChatViewModel *vm = screen->model().viewModel();
    ASSERT_TRUE(vm
        && test::pumpUntil([&] { return vm->pages().didLoadInitialMessages() && !vm->messages().isEmpty(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return !timeline->findChildren<StyledTextView *>().isEmpty(); }));

    auto *layout = window.findChild<DesktopLayout *>();
    ASSERT_TRUE(layout);
    StoneToolbarButton *details = layout->detailsButton();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, details->mapTo(&window, details->rect().center()));
    ASSERT_TRUE(test::pumpUntil([&] { return layout->inspector()->isVisible(); }));
    test::pumpEvents();
    test::saveGrab(window, QStringLiteral("ThreadPane-inspector-default-window"));

    const QWidget *column = timeline->findChild<QWidget *>(QStringLiteral("TimelineStack"));
    ASSERT_TRUE(column);
    EXPECT_GE(column->width(), minimumReadingWidth(column));
    EXPECT_GE(layout->inspector()->width(), DesktopInspector::minimumWidth);
    EXPECT_LE(layout->inspector()->width(), DesktopInspector::maximumWidth);
    const QRect inspector(layout->inspector()->mapTo(&window, QPoint()), layout->inspector()->size());
    EXPECT_TRUE(window.rect().contains(inspector)) << "the inspector is in the window";
    for (const StyledTextView *text : timeline->findChildren<StyledTextView *>()) {
        if (!text->isVisible())
            continue;
        EXPECT_TRUE(linesOfOneWord(*text).isEmpty()) << linesOfOneWord(*text).join(u" | ").toStdString();
    }

    // Closing it gives the room back.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, details->mapTo(&window, details->rect().center()));
    ASSERT_TRUE(test::pumpUntil([&] { return !layout->inspector()->isVisible(); }));
    test::pumpEvents();
    EXPECT_TRUE(layout->sidebarColumn()->isVisible());
    EXPECT_GE(column->width(), minimumReadingWidth(column));

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

} // namespace
} // namespace quorell
