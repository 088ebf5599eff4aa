#include "app/root/ThreadPaneAssembly.h"

#include "api/client/APIError.h"
#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "models/chat/ChatMessage.h"
#include "platform/identity/IdentityClient.h"
#include "tests/app/PastedImage.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/composer/MessageComposer.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/shell/DesktopInspector.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/composer/ComposerAttachments.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace quorell {
namespace {

// "Weekly planning" on the demo backend, whose agent takes its default
// pace, open in the signed-in window.
class ThreadComposerAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        HomeView *const home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        screen = test::openWeeklyPlanning(*root, home->controller().navigator());
        ASSERT_TRUE(screen);
        vm = screen->model().viewModel();
        ASSERT_TRUE(vm);
        ASSERT_TRUE(test::pumpUntil([&] { return vm->pages().didLoadInitialMessages(); }));
        ASSERT_TRUE(test::pumpUntil([&] {
            composer = screen->findChild<MessageComposer *>(QStringLiteral("MessageComposer"));
            return composer && !composer->model().inputs().isDisabled;
        }));
    }

    void TearDown() override
    {
        if (root && root->auth().isAuthenticated()) {
            EXPECT_TRUE(test::signOutOfDemoHome(*root));
        }
    }

    // Types text into the composer's field and presses Return.
    void typeAndSend(const QString &text)
    {
        auto *field = composer->editor().findChild<QAbstractScrollArea *>();
        ASSERT_TRUE(field);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The turns started whose body holds text.
    qsizetype turnsCarrying(const QString &text) const
    {
        const QList<fake::Request> turns = backend.requests("POST", "/api/v1/chat/turns");
        return std::count_if(turns.cbegin(), turns.cend(),
            [&](const fake::Request &request) { return request.body.contains(text.toUtf8()); });
    }

    bool showsMessage(const QString &role, const QString &content) const
    {
        const QList<ChatMessage> &messages = vm->messages();
        return std::any_of(messages.cbegin(), messages.cend(),
            [&](const ChatMessage &m) { return m.role == role && m.content.contains(content); });
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    QPointer<EnhancedChatView> screen;
    QPointer<ChatViewModel> vm;
    QPointer<MessageComposer> composer;
};

// Return sends the typed message and starts the agent's turn; a message
// sent while that turn runs waits in the thread as a queued bubble and goes
// out once the turn has ended.
TEST_F(ThreadComposerAssemblyTest, ReturnSendsAndAMessageSentDuringTheTurnWaitsForIt)
{
    // The view model follows its sessions once per pass of the real loop.
    const QString first = QStringLiteral("Plan the offsite");
    typeAndSend(first);
    ASSERT_TRUE(test::runLoopUntil([&] { return turnsCarrying(first) == 1 && screen->model().isTurnInFlight(); }));
    EXPECT_TRUE(composer->editor().text().isEmpty()) << "a sent message leaves the field";

    const QString second = QStringLiteral("And the budget");
    typeAndSend(second);
    ASSERT_TRUE(test::runLoopUntil([&] {
        const QWidget *queued = screen->findChild<QWidget *>(QStringLiteral("queued-message"));
        return queued && queued->isVisible();
    })) << "the second message waits behind the running turn";
    EXPECT_EQ(turnsCarrying(second), 0);
    test::saveGrab(root->mainWindow(), QStringLiteral("ThreadComposer-queued-during-turn"));

    // The first turn streams its reply to the end, then the queued message
    // starts the next turn.
    ASSERT_TRUE(test::runLoopUntil([&] { return turnsCarrying(second) == 1; }, std::chrono::seconds(20)));
    EXPECT_TRUE(showsMessage(QStringLiteral("assistant"), QStringLiteral("demo agent")));
    ASSERT_TRUE(test::runLoopUntil(
        [&] {
            return !screen->findChild<QWidget *>(QStringLiteral("queued-message")) && !screen->model().isTurnInFlight()
                && !vm->isSending();
        },
        std::chrono::seconds(20)));
    for (const QString &sent : {first, second})
        EXPECT_TRUE(showsMessage(QStringLiteral("user"), sent)) << sent.toStdString();
    EXPECT_EQ(turnsCarrying(first), 1) << "nothing is sent twice";
    test::saveGrab(root->mainWindow(), QStringLiteral("ThreadComposer-after-turns"));
}

// A pasted image uploads to the demo backend's chat upload at once, shows in
// the pending attachments strip and goes out with the next message, which
// leaves the strip empty.
TEST_F(ThreadComposerAssemblyTest, APastedImageUploadsShowsInTheStripAndGoesWithTheMessage)
{
    auto *field = composer->editor().findChild<QAbstractScrollArea *>();
    ASSERT_TRUE(field);
    ASSERT_TRUE(test::pasteImageFile(*field, folder.filePath(QStringLiteral("offsite-plan.png"))));

    const ComposerAttachments &attachments = composer->model().attachments();
    ASSERT_TRUE(test::runLoopUntil([&] { return attachments.attachments().size() == 1; }));
    const QList<fake::Request> uploads = backend.requests("POST", "/api/v1/chat/upload");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads.constFirst().body.contains("offsite-plan.png"));
    const FileAttachmentDetail uploaded = attachments.attachments().constFirst();
    EXPECT_EQ(uploaded.name, QStringLiteral("offsite-plan.png"));
    const QWidget *strip = composer->findChild<QWidget *>(QStringLiteral("PendingAttachmentsStrip"));
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible());
    QTest::keyClicks(field, QStringLiteral("Here is the plan"));
    // The bar grows by the strip once its layout has run.
    ASSERT_TRUE(test::runLoopUntil([&] { return composer->height() >= composer->minimumSizeHint().height(); }));
    test::saveGrab(root->mainWindow(), QStringLiteral("ThreadComposer-with-attachment"));

    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::runLoopUntil([&] { return turnsCarrying(QStringLiteral("Here is the plan")) == 1; }));
    EXPECT_EQ(turnsCarrying(uploaded.id), 1) << "the message carries its attachment";
    ASSERT_TRUE(test::runLoopUntil([&] { return attachments.attachments().isEmpty() && !strip->isVisible(); }));
}

// In the default window with the inspector open, a pending attachment's
// remove button lies inside its card, whole and clickable, and takes the
// attachment away.
TEST_F(ThreadComposerAssemblyTest, ARemoveButtonBesideTheInspectorIsWhollyClickable)
{
    QWidget &window = root->mainWindow();
    window.resize(MainWindow::defaultSize);
    auto *layout = window.findChild<DesktopLayout *>();
    ASSERT_TRUE(layout);
    QWidget *details = layout->detailsButton();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, details->mapTo(&window, details->rect().center()));
    ASSERT_TRUE(test::runLoopUntil([&] { return layout->inspector()->isVisible(); }));

    auto *field = composer->editor().findChild<QAbstractScrollArea *>();
    ASSERT_TRUE(field);
    ASSERT_TRUE(test::pasteImageFile(*field, folder.filePath(QStringLiteral("offsite-plan.png"))));
    const ComposerAttachments &attachments = composer->model().attachments();
    ASSERT_TRUE(test::runLoopUntil([&] { return attachments.attachments().size() == 1; }));
    const QString id = attachments.attachments().constFirst().id;
    QWidget *remove = nullptr;
    ASSERT_TRUE(test::runLoopUntil([&] {
        remove = composer->findChild<QWidget *>(QStringLiteral("attachment-remove-") + id);
        return remove && remove->isVisible() && composer->height() >= composer->minimumSizeHint().height();
    }));
    const auto area = [&] { return QRect(remove->mapTo(&window, QPoint()), remove->size()); };
    const auto whollyClickable = [&] {
        const QRect shown = area();
        const QList<QPoint> points{shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight(),
            shown.center()};
        return std::all_of(points.cbegin(), points.cend(),
            [&](const QPoint &point) { return window.childAt(point) == remove; });
    };
    // Once the window's layout has settled, as a person sees it.
    EXPECT_TRUE(test::runLoopUntil(whollyClickable));
    test::saveGrab(window, QStringLiteral("ThreadComposer-attachment-beside-inspector"));
    const QRect card(remove->parentWidget()->mapTo(&window, QPoint()), remove->parentWidget()->size());
    EXPECT_TRUE(card.contains(area()));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, area().center());
    EXPECT_TRUE(test::runLoopUntil([&] { return attachments.attachments().isEmpty(); }));
}

// The screen's upload is the signed-in account's: a file reaches the demo
// backend's chat upload and comes back as its stored record. Once the
// account has gone, the same upload is refused, not sent.
TEST_F(ThreadComposerAssemblyTest, TheScreensUploadIsTheSignedInAccounts)
{
    const std::optional<MessageComposerModel::Dependencies> composer = screen->model().composerDependencies();
    ASSERT_TRUE(composer);
    const ComposerUploads::UploadFile upload = composer->uploadFile;
    ASSERT_TRUE(upload);
    const std::optional<IdentityUser> user = root->identity().currentUser();
    const QString uid = user ? user->uid : QString();
    const FileAttachmentDetail uploaded = test::runTask(upload(QByteArrayLiteral("agenda"),
        QStringLiteral("agenda.txt"), QStringLiteral("text/plain"), uid, CancellationToken()));
    EXPECT_FALSE(uploaded.id.isEmpty());
    EXPECT_EQ(uploaded.name, QStringLiteral("agenda.txt"));
    EXPECT_EQ(backend.requests("POST", "/api/v1/chat/upload").size(), 1);

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
    EXPECT_THROW(test::runTask(upload(QByteArrayLiteral("agenda"), QStringLiteral("agenda.txt"),
                     QStringLiteral("text/plain"), uid, CancellationToken())),
        APIError);
    EXPECT_EQ(backend.requests("POST", "/api/v1/chat/upload").size(), 1);
}

} // namespace
} // namespace quorell
