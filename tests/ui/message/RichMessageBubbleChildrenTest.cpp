/*
 * Builds whole message bubbles with their real child widgets and checks what those children do
 * together: the menu and its actions, the task review sheet, link previews and attachment
 * thumbnails. The fixture joins the fake backend and media services of its base to the bubble's
 * own services, and each test places one or more bubbles in a host window. Tests act through
 * clicks, menu items or accessibility actions and read the outcome from the clipboard, the widgets
 * or the backend's request log. Loading is asynchronous, so tests pump events until a result
 * shows.
 */
#include "ui/message/RichMessageBubble.h"

#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tests/ui/message/MessageBubbleTestServices.h"
#include "tests/ui/message/MessageMediaTestSupport.h"
#include "tests/ui/message/MessageMenuRows.h"
#include "tests/ui/message/TaskReplyMessage.h"
#include "tools/fakebackend/demo/LinkPreviewPages.h"
#include "ui/markdown/MarkdownBlockParser.h"
#include "ui/markdown/MarkdownCopyText.h"
#include "ui/message/AttachmentThumbnail.h"
#include "ui/message/LinkPreviewCard.h"
#include "ui/message/LinkPreviewPrompt.h"
#include "ui/message/MessageAction.h"
#include "ui/message/MessageMenu.h"
#include "ui/message/TaskCreationPresentation.h"
#include "ui/tasks/CreateTasksReviewSheet.h"

#include <QtCore/QTimeZone>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The signed-in user's id. Messages that give it as their author count as the reader's own.
const QString childrenTestMe = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
// A fixed moment in UTC, so the test's input does not depend on when it runs.
const QDateTime childrenTestTime(QDate(2025, 3, 12), QTime(9, 41), QTimeZone::utc());

// First pickable item with the title, or null. A header is a separator with text, so without the
// separator check a header of the same title could be returned. Callers trigger the result at
// once, so they check the rows first.
QAction *childrenTestMenuItem(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions())
        if (!action->isSeparator() && action->text() == title)
            return action;
    return nullptr;
}

// The real children of a bubble over the fake backend: chat files, preview
// pages and the bubble's own services.
class RichMessageBubbleChildrenTest : public test::MessageMediaFixture
{
protected:
    // The base comes first, because the preview pages need its backend and the media services need
    // its temporary folder and client.
    void SetUp() override
    {
        test::MessageMediaFixture::SetUp();
        fake::demo::serveLinkPreviewPages(backend);
        services.backendUser.set(User{.id = childrenTestMe});
        // Named with its class because the member called services in this fixture hides the base's
        // method of that name.
        services.media.emplace(MessageMediaFixture::services());
        host.setAutoFillBackground(true);
        column = new QVBoxLayout(&host);
        // The side margins add up to 32, the amount place() adds to the width it is asked for.
        column->setContentsMargins(16, 24, 16, 16);
    }

    // Deleting a layout leaves its widgets alive, so the bubbles are deleted separately as direct
    // children of the host. Events are then pumped so that leftover work runs while the services
    // and the backend still exist; only then does the base shut down.
    void TearDown() override
    {
        delete column;
        qDeleteAll(host.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        test::pumpEvents();
        test::MessageMediaFixture::TearDown();
    }

    // Adds a bubble below those already in the column and sizes the host around all of them. The
    // default width of 640 gives a host of 672, which leaves 640 for the bubble after the margins.
    // The height is asked for after a first pass of events, once the new bubble has been shown and
    // laid out.
    RichMessageBubble &place(RichMessageBubble::Inputs inputs, int width = 640)
    {
        // Services are read at this moment, so a test that replaces one, such as the link source,
        // has to do so before placing the bubble.
        auto *bubble = new RichMessageBubble(std::move(inputs),
            {.openDeepLink = [](const QString &) {}, .services = services.services()});
        column->addWidget(bubble);
        host.show();
        test::pumpEvents();
        host.resize(width + 32, column->totalHeightForWidth(width + 32));
        test::pumpEvents();
        return *bubble;
    }

    // The backend's own address with this path, so a link in a message leads to the fake pages and
    // not to the network.
    QString page(const QString &path) const
    {
        QUrl url = backend.baseUrl();
        url.setPath(path);
        return url.toString();
    }

    // Compares the whole path, so requests for other pages are not counted.
    int requestsFor(const QByteArray &path) const
    {
        int count = 0;
        for (const fake::Request &request : backend.requests())
            count += request.path() == path ? 1 : 0;
        return count;
    }

    // Right click on the message's surface: the menu it opened.
    static QMenu *rightClick(RichMessageBubble &bubble, const QString &surface)
    {
        // A missing surface is reported as a failure and returned as null, so the click below
        // never gets a null widget.
        auto *on = bubble.findChild<QWidget *>(surface);
        EXPECT_NE(on, nullptr);
        if (!on)
            return nullptr;
        QTest::mouseClick(on, Qt::RightButton, Qt::NoModifier, on->rect().center());
        // Takes the last menu under the bubble, or null if the click opened none; the tests assert
        // on that before using it.
        const QList<QMenu *> menus = bubble.findChildren<QMenu *>(QStringLiteral("MessageMenu"));
        return menus.isEmpty() ? nullptr : menus.constLast();
    }

    // Declared before the host, so the services and the theme outlive the window that uses them.
    test::MessageBubbleTestServices services;
    test::AppTheme appTheme;
    QWidget host;
    QVBoxLayout *column = nullptr;
};

TEST_F(RichMessageBubbleChildrenTest, ARightClickOpensTheMenuWithTheTimeAndCopyTakesTheParsedMarkdown)
{
    // Mixes CRLF and LF line ends, a fenced block and a list, so copied text that skipped the
    // parser or came from the rendered view would be unlike the expected Markdown.
    const QString content = QStringLiteral("Run this:\r\n\r\n```python\nprint(1)\n```\n\n* one\n* two");
    MessageBubbleViewModel message{.id = QStringLiteral("message:a1"),
        .messageId = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"),
        .threadId = QStringLiteral("t1"),
        .role = QStringLiteral("assistant"),
        .content = content,
        .createdAt = childrenTestTime};
    int replies = 0;
    // A reply callback and a UUID as message id are both present, so "Reply" is offered; no task
    // callback is given, so the menu ends with "Copy".
    RichMessageBubble &reply = place({.message = message, .onReply = [&replies] { ++replies; }});

    QMenu *menu = rightClick(reply, QStringLiteral("reply-surface"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(test::messageMenuRows(*menu),
        (QStringList{QStringLiteral("# ") + messageTimeText(childrenTestTime), QStringLiteral("Reply"),
            QStringLiteral("Copy")}));
    childrenTestMenuItem(*menu, QStringLiteral("Copy"))->trigger();
    // The fence and its language come back, not the rendered text.
    const QString copied = services.clipboard.text();
    // Compared with the parser's own round trip and not with the raw content, since parsing may
    // normalize it.
    EXPECT_EQ(copied, markdownCopyText(MarkdownBlockParser::parse(content)));
    EXPECT_TRUE(copied.contains(QStringLiteral("```python"))) << copied.toStdString();
    menu->close();
    test::pumpEvents();

    // Beside a short reply, the row still opens the menu.
    auto *measure = reply.findChild<QWidget *>(QStringLiteral("reply-measure"));
    ASSERT_NE(measure, nullptr);
    const QWidget *surface = reply.findChild<QWidget *>(QStringLiteral("reply-surface"));
    // Makes sure there is room beside the surface; otherwise the click near the right edge would
    // land on the surface again and prove nothing new.
    EXPECT_GT(measure->width(), surface->width());
    QTest::mouseClick(measure, Qt::RightButton, Qt::NoModifier, QPoint(measure->width() - 4, 4));
    // Exactly one also means that the first menu was deleted after it closed, and did not stay as
    // a hidden child.
    ASSERT_EQ(reply.findChildren<QMenu *>(QStringLiteral("MessageMenu")).size(), 1);
    reply.findChild<QMenu *>(QStringLiteral("MessageMenu"))->close();
    test::pumpEvents();

    // Reply is everywhere under one rule: no menu item, no accessibility
    // action and no row button for an id that is not a UUID.
    QAccessibleInterface *stack =
        QAccessible::queryAccessibleInterface(reply.findChild<QWidget *>(QStringLiteral("agent-reply-stack")));
    ASSERT_TRUE(stack && stack->actionInterface());
    EXPECT_TRUE(stack->actionInterface()->actionNames().contains(QStringLiteral("Reply")));
    // Goes through the accessibility interface to the same callback; no earlier step chose
    // "Reply", so the count becomes 1.
    stack->actionInterface()->doAction(QStringLiteral("Reply"));
    EXPECT_EQ(replies, 1);
    // No longer a UUID, while the callback stays, so the id alone is what removes "Reply". The
    // bubble is updated in place, and the accessibility interface obtained earlier must report the
    // change.
    message.messageId = QStringLiteral("local-1");
    reply.setInputs({.message = message, .onReply = [&replies] { ++replies; }});
    EXPECT_FALSE(stack->actionInterface()->actionNames().contains(QStringLiteral("Reply")));
    menu = rightClick(reply, QStringLiteral("reply-surface"));
    ASSERT_NE(menu, nullptr);
    // Drops the first row, the time header, and compares the rest.
    EXPECT_EQ(test::messageMenuRows(*menu).mid(1), QStringList{QStringLiteral("Copy")});
    menu->close();
}

TEST_F(RichMessageBubbleChildrenTest, CreateAsTasksIsLastAfterASeparatorAndOpensTheReviewSheet)
{
    MessageBubbleViewModel message = test::taskReplyMessage();
    // Having this callback is what makes the action appear. Its empty answer is enough, because
    // the test closes the sheet without creating any tasks.
    RichMessageBubble &reply = place(
        {.message = message, .onCreateTasks = [](QList<CreateTaskDraft>) -> QCoro::Task<CreateTasksFromSourceResponse> {
             co_return CreateTasksFromSourceResponse{};
         }});
    QMenu *menu = rightClick(reply, QStringLiteral("reply-surface"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(test::messageMenuRows(*menu),
        (QStringList{QStringLiteral("Copy"), QStringLiteral("---"), QStringLiteral("Create as Tasks")}))
        << "no time header without a creation time";
    childrenTestMenuItem(*menu, QStringLiteral("Create as Tasks"))->trigger();
    test::pumpEvents();
    // The presentation belongs to the bubble and holds the state of the review: whether it is
    // open, the analytics attempt and the sheet.
    TaskCreationPresentation &tasks = reply.taskCreation();
    EXPECT_TRUE(tasks.isReviewingTasks());
    EXPECT_TRUE(tasks.createTasksAttempt().has_value()) << "one analytics attempt";
    ASSERT_NE(tasks.sheet(), nullptr);
    EXPECT_TRUE(tasks.sheet()->isVisible());
    // Dismissed as a reader would; the events pumped afterwards let the presentation notice before
    // its state is read.
    tasks.sheet()->reject();
    test::pumpEvents();
    EXPECT_FALSE(tasks.isReviewingTasks());

    // Without the callback the action is not offered.
    reply.setInputs({.message = message});
    menu = rightClick(reply, QStringLiteral("reply-surface"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(test::messageMenuRows(*menu), QStringList{QStringLiteral("Copy")});
    menu->close();
}

TEST_F(RichMessageBubbleChildrenTest, AnAgentsLinkIsFetchedOnlyWhenAskedAndAPersonsOwnLinkByItself)
{
    // Set before the bubble is placed, because place() hands over the services as they are then.
    // With this source, previews are really requested from the backend.
    services.links = liveMessageLinkSource(services.loader);
    MessageBubbleViewModel answer{.id = QStringLiteral("message:a2"),
        .threadId = QStringLiteral("t1"),
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("Details: ") + page(QStringLiteral("/preview/page"))};
    RichMessageBubble &reply = place({.message = answer});
    auto *prompt = reply.findChild<LinkPreviewPrompt *>(QStringLiteral("LinkPreviewPrompt"));
    // Events are pumped once more after this, giving a fetch started by mistake the chance to
    // reach the backend before the count is taken.
    ASSERT_TRUE(prompt && prompt->isVisible());
    test::pumpEvents();
    EXPECT_EQ(requestsFor("/preview/page"), 0) << "nothing is fetched before the reader asks";
    auto *ask = prompt->findChild<QAbstractButton *>(QStringLiteral("linkPreviewPromptButton"));
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask, Qt::LeftButton);
    // The click only starts the fetch; the preview appears on the prompt later. The single request
    // afterwards shows that one press loads the page once.
    ASSERT_TRUE(test::pumpUntil([&] { return prompt->preview() != nullptr; }));
    EXPECT_EQ(requestsFor("/preview/page"), 1);

    // Written by the signed-in user, so its card must turn up with no prompt to press.
    MessageBubbleViewModel mine{.id = QStringLiteral("message:p2"),
        .threadId = QStringLiteral("t1"),
        .role = QStringLiteral("user"),
        .content = QStringLiteral("Look ") + page(QStringLiteral("/preview/moved")),
        .origin = MessageOrigin{.authorId = childrenTestMe}};
    RichMessageBubble &own = place({.message = mine});
    ASSERT_TRUE(test::pumpUntil([&] { return own.findChild<LinkPreviewCard *>(QStringLiteral("LinkPreviewCard")); }));
    const auto *card = own.findChild<LinkPreviewCard *>(QStringLiteral("LinkPreviewCard"));
    // The card keeps the address written in the message.
    EXPECT_EQ(card->preview()->url, QUrl(page(QStringLiteral("/preview/moved"))));
    test::pumpEvents();
    // The cards arrived after place() measured the column, so the host is sized again, at the same
    // 640 + 32, before the picture is taken.
    host.resize(672, column->totalHeightForWidth(672));
    test::pumpEvents();
    test::grabAndSave(host, QStringLiteral("RichMessageBubble-links"));
}

TEST_F(RichMessageBubbleChildrenTest, AttachmentsShowThumbnailsLoadedFromTheBackend)
{
    // Served before the bubble is placed, since the thumbnail starts loading by itself. The key
    // must equal the attachment's id below, by which the file is requested.
    serve({{QStringLiteral("chart"),
        fake::ChatFile{.bytes = test::encodedPicture(test::markedPicture(400, 200), "PNG"),
            .contentType = QByteArrayLiteral("image/png")}}});
    MessageBubbleViewModel mine{.id = QStringLiteral("message:p3"),
        .threadId = QStringLiteral("t1"),
        .role = QStringLiteral("user"),
        .content = QStringLiteral("The chart"),
        .attachments = QList<FileAttachmentDetail>{{.id = QStringLiteral("chart"),
            .name = QStringLiteral("chart.png"),
            .mimeType = QStringLiteral("image/png")}},
        .origin = MessageOrigin{.authorId = childrenTestMe}};
    RichMessageBubble &bubble = place({.message = mine});
    auto *thumbnail = bubble.findChild<AttachmentThumbnail *>(QStringLiteral("AttachmentThumbnail"));
    ASSERT_NE(thumbnail, nullptr);
    // Waits for the load to end either way; the next check tells a loaded image from a failed
    // load.
    ASSERT_TRUE(test::pumpUntil([&] { return !thumbnail->isLoading(); }));
    EXPECT_TRUE(thumbnail->thumbnail() && thumbnail->thumbnail()->hasImage());
    // One thumbnail costs one download, even though the bubble was laid out more than once.
    EXPECT_EQ(downloads(), 1);
    host.resize(672, column->totalHeightForWidth(672));
    test::pumpEvents();
    // Against the trailing edge, like the person's bubble above it.
    const QRect onHost(thumbnail->mapTo(&host, QPoint()), thumbnail->size());
    EXPECT_GT(onHost.left(), host.width() / 2);
    test::grabAndSave(host, QStringLiteral("RichMessageBubble-attachments"));
}

} // namespace
} // namespace quorell
