// The desktop layout in the running app, against the demo backend: the
// content column keeps a readable width when the inspector opens in a
// window of the default size.

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "services/auth/AuthService.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/design/ReadingWidth.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/markdown/StyledTextView.h"
#include "ui/shell/DesktopInspector.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/thread/EnhancedChatView.h"
#include "ui/thread/ThreadTimeline.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAbstractTextDocumentLayout>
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

class DesktopLayoutAssemblyTest : public ::testing::Test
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

    void TearDown() override
    {
        if (root && root->auth().isAuthenticated()) {
            EXPECT_TRUE(test::signOutOfDemoHome(*root));
        }
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    QPointer<HomeView> home;
};

// At the default window size, the Details button opens the inspector beside
// a thread without squeezing its replies: the timeline keeps its least
// reading width, and no word of a reply stands on a line of its own.
TEST_F(DesktopLayoutAssemblyTest, TheInspectorOpensBesideAReadableTimelineInTheDefaultWindow)
{
    QWidget &window = root->mainWindow();
    window.resize(MainWindow::defaultSize);
    const QPointer<EnhancedChatView> screen = test::openWeeklyPlanning(*root, home->controller().navigator());
    ASSERT_TRUE(screen);
    auto *timeline = qobject_cast<ThreadTimeline *>(screen->timeline());
    ASSERT_TRUE(timeline);
    ChatViewModel *vm = screen->model().viewModel();
    ASSERT_TRUE(vm && test::pumpUntil([&] { return vm->didLoadInitialMessages() && !vm->messages().isEmpty(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return !timeline->findChildren<StyledTextView *>().isEmpty(); }));

    auto *layout = window.findChild<DesktopLayout *>();
    ASSERT_TRUE(layout);
    StoneToolbarButton *details = layout->detailsButton();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, details->mapTo(&window, details->rect().center()));
    ASSERT_TRUE(test::pumpUntil([&] { return layout->inspector()->isVisible(); }));
    test::pumpEvents();
    test::saveGrab(window, QStringLiteral("DesktopLayout-inspector-default-window"));

    const QWidget *column = timeline->findChild<QWidget *>(QStringLiteral("TimelineStack"));
    ASSERT_TRUE(column);
    EXPECT_GE(column->width(), minimumReadingWidth());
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
    EXPECT_GE(column->width(), minimumReadingWidth());
}

} // namespace
} // namespace quorell
