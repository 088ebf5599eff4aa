#include "app/root/ThreadPaneAssembly.h"

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "app/root/RootView.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/thread/EnhancedChatView.h"
#include "ui/thread/ThreadTimeline.h"
#include "ui/thread/ThreadTimelineRow.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The demo's "Weekly planning", in its default wyrle.
const QString threadPaneDemoThread = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
const QString threadPaneDemoWyrle = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");

RootView *threadPaneRootView(AppRoot &root)
{
    const auto *host = qobject_cast<TypographyKeyedHost *>(root.mainWindow().centralWidget());
    return host ? qobject_cast<RootView *>(host->content()) : nullptr;
}

TEST(ThreadPaneAssembly, AnOpenedThreadComesUpInItsScreenAndLetsGoWhenLeft)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = test::makeTestRoot(folder, test::demoKeys(backend));
    root->mainWindow().resize(1100, 700);
    root->mainWindow().show();
    RootView *view = threadPaneRootView(*root);
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::pumpUntil([&] { return !root->auth().isRestoringSession(); }));
    test::signInDemoUser(*root);
    ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("HomeView"); }));
    const QPointer<HomeView> home = qobject_cast<HomeView *>(view->screen());
    ASSERT_TRUE(home);
    ShellNavigator &navigator = home->controller().navigator();
    ASSERT_TRUE(test::pumpUntil([&] { return navigator.selectedWyrleId() == threadPaneDemoWyrle; }));

    Thread thread;
    thread.id = threadPaneDemoThread;
    thread.wyrleId = threadPaneDemoWyrle;
    thread.title = QStringLiteral("Weekly planning");
    const std::optional<WorkspaceTab> tab = WorkspaceTab::from(WorkspaceTabType::thread(thread));
    ASSERT_TRUE(tab);
    navigator.openPlace(*tab, threadPaneDemoWyrle);

    QPointer<EnhancedChatView> screen;
    ASSERT_TRUE(test::pumpUntil([&] {
        screen = root->mainWindow().findChild<EnhancedChatView *>();
        return screen != nullptr;
    }));
    EXPECT_EQ(screen->parentWidget()->objectName(), QStringLiteral("SharedProposalThreadHost"));
    auto *timeline = qobject_cast<ThreadTimeline *>(screen->timeline());
    ASSERT_TRUE(timeline);
    ChatViewModel *vm = screen->model().viewModel();
    ASSERT_TRUE(vm);
    ASSERT_TRUE(test::pumpUntil([&] { return vm->didLoadInitialMessages() && !vm->messages().isEmpty(); }));
    EXPECT_EQ(root->changeFeed().openThreads().size(), 1);
    EXPECT_EQ(root->appState().visibleThreadId(), threadPaneDemoThread);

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

    navigator.openOverview();
    ASSERT_TRUE(test::pumpUntil([&] { return !screen; }));
    EXPECT_TRUE(root->changeFeed().openThreads().isEmpty());

    // Signed out before the root goes, so that no key read of the session is
    // still queued when it does.
    test::runTask(root->auth().signOut());
    ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("SignedOutView"); }));
}

} // namespace
} // namespace quorell
