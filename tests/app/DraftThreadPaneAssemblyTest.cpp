/*
 * Creates a thread through the real main window, using mouse and key events against the demo
 * backend. Widgets are found by type or object name, so renaming one breaks the lookup. Each step
 * waits for the state that the next one needs, and the recorded requests then show what was sent.
 */
#include "app/root/DraftThreadPaneAssembly.h"

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/app/DemoRoot.h"
#include "tests/app/PastedImage.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/composer/MessageComposer.h"
#include "ui/thread/DraftWyrleChatView.h"
#include "viewmodels/composer/ComposerAttachments.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

// The run command's path: the shell's new thread opens the draft screen,
// whose first message creates the thread on the demo backend and opens it.
TEST(DraftThreadPaneAssembly, TheShellsNewThreadIsCreatedFromTheDraftScreen)
{
    // Declared before root, which uses both until it is destroyed.
    fake::FakeBackend backend;
    QTemporaryDir folder;
    const auto root = test::demoAgentRoot(backend, folder);
    MainWindow &window = root->mainWindow();
    window.resize(1100, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A new thread needs a selected wyrle, and the home screen on show.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The button can exist before it is visible, and a click at that point would be lost.
            // The button and the overview are therefore looked up anew on each pass.
            const auto *newThread = window.findChild<QAbstractButton *>(QStringLiteral("new-thread"));
            return newThread && newThread->isVisible()
                && window.findChild<QWidget *>(QStringLiteral("WyrleOverviewView"));
        },
        std::chrono::seconds(10)));
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("new-thread")), Qt::LeftButton);

    DraftWyrleChatView *draft = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The view may appear with its composer still disabled, when typed keys would have no
            // effect.
            draft = window.findChild<DraftWyrleChatView *>(QStringLiteral("DraftWyrleChatView"));
            return draft && !draft->composer().isDisabled();
        },
        std::chrono::seconds(10)));
    // Keys go to the scroll area inside the editor, as that is the widget that takes the input,
    // not the editor around it.
    auto *text = draft->findChild<GrowingTextEditor *>()->findChild<QAbstractScrollArea *>();
    QTest::keyClicks(text, QStringLiteral("Sketch the launch plan"));
    // The new thread's composer uploads through the signed-in account too.
    ASSERT_TRUE(test::pasteImageFile(*text, folder.filePath(QStringLiteral("launch.png"))));
    const MessageComposer *editor = draft->findChild<MessageComposer *>();
    ASSERT_TRUE(editor);
    const ComposerAttachments &attachments = editor->model().attachments();
    // Sending waits until the upload is listed as an attachment, because its id is needed for the
    // check on the first message.
    ASSERT_TRUE(test::pumpUntil([&] { return attachments.attachments().size() == 1; }));
    EXPECT_EQ(backend.requests("POST", "/api/v1/chat/upload").size(), 1);
    // Copied now, since the composer that holds the attachment goes away with the draft once the
    // thread is created.
    const QString uploadedId = attachments.attachments().constFirst().id;
    test::grabAndSave(window, QStringLiteral("DraftThreadPaneInWindow"));

    // Marks the end of the request log before the click, so that the loop below looks just at what
    // sending caused.
    const qsizetype before = backend.requests().size();
    QTest::mouseClick(draft->findChild<QAbstractButton *>(QStringLiteral("composer-send")), Qt::LeftButton);
    ASSERT_TRUE(
        test::pumpUntil([&] { return !window.findChild<DraftWyrleChatView *>(QStringLiteral("DraftWyrleChatView")); },
            std::chrono::seconds(10)))
        << "the created thread replaces the draft";

    int creates = 0;
    for (qsizetype i = before; i < backend.requests().size(); ++i) {
        const fake::Request &request = backend.requests()[i];
        // Matches a POST to a path that ends in /threads, whichever wyrle it names; paths that go
        // on with a thread's id are passed over. The title is expected to be the typed text.
        if (request.method == "POST" && request.target.endsWith("/threads")) {
            ++creates;
            EXPECT_EQ(request.json()[QStringLiteral("title")].toString(), QStringLiteral("Sketch the launch plan"));
        }
    }
    // Exactly one, so that a single click which created the thread twice would fail here.
    EXPECT_EQ(creates, 1);
    // The turn may go out after the draft has been replaced, so its request is awaited separately.
    ASSERT_TRUE(test::pumpUntil([&] { return !backend.requests("POST", "/api/v1/chat/turns").isEmpty(); }));
    // Looks for the id in the raw body, which keeps the check independent of where the attachment
    // stands in the JSON.
    EXPECT_TRUE(backend.requests("POST", "/api/v1/chat/turns").constLast().body.contains(uploadedId.toUtf8()))
        << "the first message carries its attachment";
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("SharedProposalThreadHost")));
}

} // namespace
} // namespace quorell
