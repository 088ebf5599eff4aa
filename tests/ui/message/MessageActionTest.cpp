/*
 * Checks which actions a message offers and in what order, what they run, what Copy puts on the
 * clipboard and how a message's time is written. The list of actions follows from the message and
 * from which handlers are set, an empty handler meaning that its action is left out. Copying goes
 * by a MessageSelectionCopier: text selected in the focused view inside the bubble wins, otherwise
 * the whole message is taken. The selection tests share a fixture with a bubble and a composer in
 * one window and depend on real keyboard focus, so the window is shown and activated before they
 * select anything.
 */
#include "ui/message/MessageAction.h"

#include "models/timeline/MessageBubbleViewModel.h"
#include "platform/clipboard/SystemClipboard.h"
#include "tests/support/DefaultLocale.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/ui/message/TaskReplyMessage.h"
#include "ui/message/MessageSelectionCopier.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Filled in during static initialisation, so taskReplyMessage() has to work before a QApplication
// exists.
const QString kMessageActionUuid = test::taskReplyMessage().messageId;

QStringList messageActionTitles(const QList<MessageAction> &actions)
{
    QStringList titles;
    for (const MessageAction &action : actions)
        titles.append(action.title);
    return titles;
}

TEST(MessageAction, ReplyNeedsACallbackAFinalMessageAndAUuid)
{
    struct Case
    {
        const char *name;
        QString messageId;
        bool isIntermediate;
        bool hasOnReply;
        bool expected;
    };
    // Each refused case breaks one condition and keeps the others. The braced id matters because
    // QUuid itself reads that form, so parsing alone would let it through.
    const QList<Case> cases{
        {"uuid", kMessageActionUuid, false, true, true},
        {"upper-case uuid", kMessageActionUuid.toUpper(), false, true, true},
        {"braced uuid", QLatin1Char('{') + kMessageActionUuid + QLatin1Char('}'), false, true, false},
        {"local id", QStringLiteral("local-42"), false, true, false},
        {"empty id", QString(), false, true, false},
        {"intermediate", kMessageActionUuid, true, true, false},
        {"no callback", kMessageActionUuid, false, false, false},
    };
    for (const Case &c : cases) {
        MessageBubbleViewModel message;
        message.messageId = c.messageId;
        message.isIntermediate = c.isIntermediate;
        EXPECT_EQ(canReply(message, c.hasOnReply), c.expected) << c.name;
        // The list gets no flag as canReply does; a missing callback reaches it as an empty
        // std::function. Both must give the same answer, or a menu could offer a Reply that isn't
        // allowed.
        const MessageActionHandlers handlers{
            .onReply = c.hasOnReply ? std::function<void()>([] {}) : std::function<void()>(),
            .copyMessage = [] {},
        };
        EXPECT_EQ(messageActionTitles(messageActions(message, handlers)).contains(QStringLiteral("Reply")), c.expected)
            << c.name;
    }
}

TEST(MessageAction, TheListIsReplyCopyThenCreateAsTasksAfterASeparator)
{
    QStringList ran;
    const MessageActionHandlers all{
        .onReply = [&ran] { ran << QStringLiteral("reply"); },
        .copyMessage = [&ran] { ran << QStringLiteral("copy"); },
        .startCreatingTasks = [&ran] { ran << QStringLiteral("tasks"); },
    };
    const QList<MessageAction> actions = messageActions(test::taskReplyMessage(), all);
    // ASSERT, because the lines below index three actions and would read past the end of a shorter
    // list.
    ASSERT_EQ(messageActionTitles(actions),
        (QStringList{QStringLiteral("Reply"), QStringLiteral("Copy"), QStringLiteral("Create as Tasks")}));
    EXPECT_EQ(actions[0].systemImage, QStringLiteral("arrowshape.turn.up.left"));
    EXPECT_EQ(actions[1].systemImage, QStringLiteral("doc.on.doc"));
    EXPECT_EQ(actions[2].systemImage, QStringLiteral("checklist"));
    EXPECT_FALSE(actions[0].startsGroup);
    EXPECT_FALSE(actions[1].startsGroup);
    // The separator comes from this flag on the action after it; the list holds no entry for the
    // separator itself.
    EXPECT_TRUE(actions[2].startsGroup);
    for (const MessageAction &action : actions)
        action.run();
    // The handlers ran in list order, so each title is tied to its own handler and not just
    // present.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("reply"), QStringLiteral("copy"), QStringLiteral("tasks")}));

    // No task handler, or a message that can't become tasks: Reply and Copy only.
    MessageActionHandlers noTasks = all;
    noTasks.startCreatingTasks = {};
    EXPECT_EQ(messageActionTitles(messageActions(test::taskReplyMessage(), noTasks)),
        (QStringList{QStringLiteral("Reply"), QStringLiteral("Copy")}));
    MessageBubbleViewModel untrusted = test::taskReplyMessage();
    // Takes away the task source alone; the id is still a UUID, so Reply stays.
    untrusted.origin.edit().isTrustedTaskSource = false;
    EXPECT_EQ(messageActionTitles(messageActions(untrusted, all)),
        (QStringList{QStringLiteral("Reply"), QStringLiteral("Copy")}));

    // Copy is always there, alone when nothing else is allowed.
    MessageBubbleViewModel plain;
    // Every handler is set, yet the message itself rules out the rest: "local-1" is no UUID, and a
    // default message isn't a source of tasks.
    plain.messageId = QStringLiteral("local-1");
    EXPECT_EQ(messageActionTitles(messageActions(plain, all)), QStringList{QStringLiteral("Copy")});
}

TEST(MessageAction, CopyWithoutASelectionPutsTheWholeMessageOnACleanedClipboard)
{
    test::RecordingClipboard clipboard;
    // No message view is set on this copier, so there is no selection it could take.
    const MessageSelectionCopier copier(clipboard);
    const QString fenced = QStringLiteral("```swift\nlet x = 1\n```");
    copyMessage(fenced, copier, clipboard);
    EXPECT_EQ(clipboard.clears(), 1);
    ASSERT_EQ(clipboard.writes().size(), 1);
    // The text goes out as written, with the code fence and its language kept.
    EXPECT_EQ(clipboard.writes()[0], (test::RecordingClipboard::Write{fenced, false}));

    // An empty message still clears the clipboard.
    copyMessage(QString(), copier, clipboard);
    // The count runs on from the first copy: 1 before, 2 now.
    EXPECT_EQ(clipboard.clears(), 2);
}

TEST(MessageAction, TheTimeShowsHoursAndMinutes)
{
    // Local time, in which it is shown.
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 33));
    {
        // Lives only in this block, so the C locale is gone before the American one is set.
        const test::ScopedDefaultLocale c(QLocale::c());
        // 14:07:33 gives 14:07: the seconds are dropped.
        EXPECT_EQ(messageTimeText(afternoon), QStringLiteral("14:07"));
    }
    const test::ScopedDefaultLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString americanTime = messageTimeText(afternoon);
    // Only the two ends are compared, because the space before PM may be a plain or a narrow
    // no-break one, depending on the locale data.
    EXPECT_TRUE(americanTime.startsWith(QStringLiteral("2:07")) && americanTime.endsWith(QStringLiteral("PM")))
        << americanTime.toStdString();
}

// A read-only text view as message text is shown, with its default interaction.
QTextEdit *messageActionSelectableText(const QString &text, QWidget *parent)
{
    // A QTextBrowser is read-only from the start and still lets text be selected with the mouse.
    // The parent owns it.
    auto *view = new QTextBrowser(parent);
    view->setPlainText(text);
    return view;
}

// A window with a bubble (a text view inside it) and a composer beside it,
// on the real clipboard of the offscreen platform.
class MessageSelectionCopierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *column = new QVBoxLayout(&window);
        // Made without a parent; addWidget below hands it to the window, which deletes it with the
        // rest.
        bubble = new QWidget;
        auto *bubbleLayout = new QVBoxLayout(bubble);
        bubbleText = messageActionSelectableText(QStringLiteral("Hello there, world"), bubble);
        bubbleLayout->addWidget(bubbleText);
        composer = new QLineEdit(QStringLiteral("draft text"));
        column->addWidget(bubble);
        column->addWidget(composer);
        window.resize(400, 300);
        window.show();
        // The focus set by the tests takes effect only in the active window.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        copier.setMessageView(bubble);
        // Known text to start from, so a test can tell "nothing was written" from "something else
        // was".
        clipboard.setText(QStringLiteral("before"), false);
    }

    // Selects a range and focuses the view, as the copier needs both. The first setPosition sets
    // the anchor and the second moves only the cursor: (6, 5) runs from 6 to 11, which is "there"
    // in "Hello there, world". A length of 0 leaves focus without a selection.
    void selectInBubble(int from, int length)
    {
        QTextCursor cursor = bubbleText->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the view shows the selection only once it is set back.
        bubbleText->setTextCursor(cursor);
        bubbleText->setFocus(Qt::OtherFocusReason);
    }

    QWidget window;
    QWidget *bubble = nullptr;
    QTextEdit *bubbleText = nullptr;
    QLineEdit *composer = nullptr;
    SystemClipboard clipboard;
    // Declared after the clipboard it is given, so it is built later and destroyed earlier.
    MessageSelectionCopier copier{clipboard};
};

TEST_F(MessageSelectionCopierTest, CopyTakesExactlyTheSelectionInsideTheBubble)
{
    selectInBubble(6, 5);
    copyMessage(QStringLiteral("Hello there, world"), copier, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("there"));
    // Copying leaves the selection in place.
    EXPECT_EQ(bubbleText->textCursor().selectedText(), QStringLiteral("there"));
}

TEST_F(MessageSelectionCopierTest, AFocusedViewWithoutSelectionOrOutsideTheBubbleCopiesTheWholeMessage)
{
    selectInBubble(0, 0);
    EXPECT_FALSE(copier.copySelection());
    // The text differs from the bubble's own, so it can only have come from this argument.
    copyMessage(QStringLiteral("whole message"), copier, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("whole message"));

    // The composer's selection is left alone.
    composer->setFocus(Qt::OtherFocusReason);
    composer->selectAll();
    // The composer has both focus and a selection but isn't inside the bubble, so the copier must
    // pass it over.
    EXPECT_FALSE(copier.copySelection());
    copyMessage(QStringLiteral("whole again"), copier, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("whole again"));
    EXPECT_EQ(composer->selectedText(), QStringLiteral("draft text"));
}

TEST_F(MessageSelectionCopierTest, AGoneViewCopiesNothing)
{
    selectInBubble(0, 5);
    // Takes the text view with it, focus and selection included. Qt removes the bubble from its
    // parent, so the window won't delete it again.
    delete bubble;
    // The copier must notice the deletion by itself, as nobody calls setMessageView here to reset
    // it.
    EXPECT_EQ(copier.messageView(), nullptr);
    EXPECT_FALSE(copier.copySelection());
    EXPECT_EQ(clipboard.text(), QStringLiteral("before"));
}

} // namespace
} // namespace quorell
