/*
 * Drives the message menu from two sides. The plain tests build a menu straight from a header and
 * a list of actions, then compare its rows, icons and triggered callbacks with that list. The
 * fixture tests show a bubble with a text view whose first word is selected, install a menu target
 * over it and send mouse and context-menu events to the view. What the target's open menu, the
 * selection and a copy counter hold afterwards tells which events the target took and which
 * reached the text.
 */
#include "ui/message/MessageMenu.h"

#include "tests/support/RecordingClipboard.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/message/MessageMenuRows.h"
#include "ui/message/MessageSelectionCopier.h"

#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::messageMenuRows;

// The actions a reader can pick, in menu order. A section header is a separator that carries text,
// so it is skipped too, and index 0 is the first message action whether or not the menu has a
// header.
QList<QAction *> messageMenuItems(const QMenu &menu)
{
    QList<QAction *> items;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator())
            items << action;
    }
    return items;
}

TEST(MessageMenu, HeaderItemsAndSeparatorsFollowTheList)
{
    // One entry in startsGroup stands for one action; its position gives the title, so {false,
    // true} means "a0" and then "a1" with a group starting at "a1". The name is printed when a row
    // comparison fails.
    struct Case
    {
        const char *name;
        std::optional<QString> header;
        QList<bool> startsGroup;
        QStringList rows;
    };
    const QList<Case> cases{
        {"header, second starts a group", QStringLiteral("9:41 AM"), {false, true},
            {QStringLiteral("# 9:41 AM"), QStringLiteral("a0"), QStringLiteral("---"), QStringLiteral("a1")}},
        {"no header", std::nullopt, {false, false}, {QStringLiteral("a0"), QStringLiteral("a1")}},
        {"no header, first starts a group", std::nullopt, {true}, {QStringLiteral("---"), QStringLiteral("a0")}},
        {"header, first starts a group", QStringLiteral("10:00"), {true},
            {QStringLiteral("# 10:00"), QStringLiteral("---"), QStringLiteral("a0")}},
        {"empty list", QStringLiteral("10:00"), {}, {QStringLiteral("# 10:00")}},
    };
    for (const Case &c : cases) {
        QList<MessageAction> actions;
        // For the first case this makes a0 and a1, and since only a1 starts a group, the expected
        // rows are the header, a0, "---", a1.
        for (qsizetype i = 0; i < c.startsGroup.size(); ++i) {
            actions.append(MessageAction{.title = QStringLiteral("a%1").arg(i),
                .systemImage = QStringLiteral("doc.on.doc"),
                .startsGroup = c.startsGroup[i]});
        }
        // Built without a parent, so no parent widget deletes the menu and the unique_ptr has to.
        const std::unique_ptr<QMenu> menu(buildMessageMenu(c.header, actions, nullptr));
        EXPECT_EQ(messageMenuRows(*menu), c.rows) << c.name;
    }
}

TEST(MessageMenu, AnItemRunsTheActionOfTheListItWasBuiltFromAndAnUnknownSymbolShowsNoImage)
{
    // The callbacks append here by reference, so the list must outlive the actions and the menu;
    // it is declared before both.
    QStringList ran;
    const QList<MessageAction> actions{
        {.title = QStringLiteral("Reply"),
            .systemImage = QStringLiteral("arrowshape.turn.up.left"),
            .run = [&ran] { ran << QStringLiteral("reply"); }},
        {.title = QStringLiteral("Copy"),
            .systemImage = QStringLiteral("no.such.symbol"),
            .run = [&ran] { ran << QStringLiteral("copy"); }},
        {.title = QStringLiteral("Create as Tasks"),
            .systemImage = QStringLiteral("checklist"),
            .startsGroup = true,
            .run = [&ran] { ran << QStringLiteral("tasks"); }},
    };
    const std::unique_ptr<QMenu> menu(buildMessageMenu(QStringLiteral("9:41"), actions, nullptr));
    const QList<QAction *> items = messageMenuItems(*menu);
    // An assertion that stops the test, because the lines below index up to items[2].
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items[0]->icon().isNull());
    EXPECT_TRUE(items[1]->icon().isNull());
    EXPECT_TRUE(items[0]->shortcut().isEmpty());
    // Triggered out of list order and with "Reply" left out, so a callback tied to the wrong item,
    // or one run twice, would show in the recorded list.
    items[2]->trigger();
    items[1]->trigger();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("tasks"), QStringLiteral("copy")}));
}

// A bubble holding a selectable text view, with the menu target over it.
class MessageMenuTargetTest : public ::testing::Test
{
protected:
    // Puts the text view in the bubble before the target is made over it, and waits for the window
    // to be exposed before any mouse event is sent.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&bubble);
        text = new QTextEdit(&bubble);
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setPlainText(QStringLiteral("Select some of this text"));
        layout->addWidget(text);
        target = new MessageMenuTarget(bubble, copier);
        target->setHeader(QStringLiteral("9:41"));
        target->setActions({{.title = QStringLiteral("Copy"),
            .systemImage = QStringLiteral("doc.on.doc"),
            .run = [this] { ++copies; }}});
        bubble.resize(320, 120);
        bubble.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bubble));
        // Anchor at 0 and caret at 6 select the first six characters, "Select", which the tests
        // later look for to see whether a click touched the selection.
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }

    // Closes a menu the test left open, so that no popup stays on screen into the next test.
    void TearDown() override
    {
        if (QMenu *menu = target->openMenu())
            menu->close();
    }

    // In the viewport's coordinates, since a text edit takes its mouse events through its viewport
    // and the clicks are sent there.
    QPoint inText() const { return text->viewport()->rect().center(); }

    // The copier is built from the clipboard, so the clipboard comes first. The bubble is declared
    // after both and is therefore destroyed before them.
    test::RecordingClipboard clipboard;
    MessageSelectionCopier copier{clipboard};
    QWidget bubble;
    QTextEdit *text = nullptr;
    MessageMenuTarget *target = nullptr;
    int copies = 0;
};

TEST_F(MessageMenuTargetTest, RightClickAndControlClickOpenTheSameMenuAndLeaveTheSelection)
{
    EXPECT_EQ(copier.messageView(), &bubble);
    QTest::mouseClick(text->viewport(), Qt::RightButton, Qt::NoModifier, inText());
    QMenu *menu = target->openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(messageMenuRows(*menu), (QStringList{QStringLiteral("# 9:41"), QStringLiteral("Copy")}));
    test::grabAndSave(*menu, QStringLiteral("MessageMenu"));
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Select"));
    // Closed before the second gesture, so that the menu found after the control-click is one that
    // click opened.
    menu->close();

    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::ControlModifier, inText());
    ASSERT_NE(target->openMenu(), nullptr);
    EXPECT_EQ(messageMenuRows(*target->openMenu()), (QStringList{QStringLiteral("# 9:41"), QStringLiteral("Copy")}));
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Select"));
    // Runs the action through the menu the control-click opened; the count of 1 also shows that
    // opening a menu twice ran nothing by itself.
    messageMenuItems(*target->openMenu())[0]->trigger();
    EXPECT_EQ(copies, 1);
}

TEST_F(MessageMenuTargetTest, APlainClickReachesTheContent)
{
    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, inText());
    EXPECT_EQ(target->openMenu(), nullptr);
    // The click placed the caret, which ends the selection.
    EXPECT_TRUE(text->textCursor().selectedText().isEmpty());
}

TEST_F(MessageMenuTargetTest, AChildsOwnMenuNeverOpensAndLaterChildrenAreCovered)
{
    auto *later = new QTextEdit(&bubble);
    bubble.layout()->addWidget(later);
    later->show();
    // A context-menu event sent alone, without a mouse press, is the request on which a text edit
    // would show its own menu. It must come back accepted with no menu open.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), later->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(later->viewport(), &request);
    EXPECT_TRUE(request.isAccepted());
    EXPECT_EQ(target->openMenu(), nullptr);
    // A popup menu is a top-level widget, so a text edit's own menu would be in this list as a
    // visible QMenu under another object name.
    const QWidgetList popups = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(popups.cbegin(), popups.cend(), [](const QWidget *w) {
        return w->isVisible() && qobject_cast<const QMenu *>(w) && w->objectName() != QStringLiteral("MessageMenu");
    }));

    // The view was added after the target was made, so a menu here shows that children arriving
    // later are watched as well.
    QTest::mouseClick(later->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_NE(target->openMenu(), nullptr);
}

} // namespace
} // namespace quorell
