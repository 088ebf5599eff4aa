/*
 * Checks how a row with a message's time and Reply button answers to hovering and keyboard focus:
 * what can be clicked, what is hidden, how it fades and where it is painted. Each test hands over
 * the time and callback with setInputs and then turns the row on with setHovered. Tests of plain
 * state need no window on screen, while those of painting and focus wait for one to be exposed or
 * active. The fade runs on the event loop, so its end is awaited rather than read at once.
 */
#include "ui/message/MessageActionRow.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/StonePalette.h"
#include "ui/message/MessageAction.h"

#include <QtCore/QAbstractAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

const QDateTime kMessageActionRowTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);

TEST(MessageActionRow, ItTakesClicksOnlyWhileHovered)
{
    MessageActionRow row;
    int replies = 0;
    row.setInputs(kMessageActionRowTime, [&replies] { ++replies; });
    auto *reply = row.findChild<PlainSymbolButton *>(QStringLiteral("message-action-row-reply"));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->size(), QSize(28, 28));
    EXPECT_EQ(reply->toolTip(), QStringLiteral("Reply"));
    EXPECT_EQ(reply->accessibleName(), QStringLiteral("Reply"));

    // Not hovered: nothing to click and nothing for assistive technologies.
    EXPECT_TRUE(row.testAttribute(Qt::WA_TransparentForMouseEvents));
    // isHidden() reads the button's own flag. isVisible() would be false throughout, since the row
    // is never shown here.
    EXPECT_TRUE(reply->isHidden());
    // click() calls the button directly, past the mouse attribute, so the count of 0 shows that
    // the reply is also held back without it.
    reply->click();
    EXPECT_EQ(replies, 0);

    row.setHovered(true);
    EXPECT_FALSE(row.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(reply->isHidden());
    reply->click();
    EXPECT_EQ(replies, 1);
    // The expected text comes from the same formatter, so the check holds in whatever time zone
    // and locale the test runs.
    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("message-action-row-time"))->text(),
        messageTimeText(kMessageActionRowTime));

    row.setHovered(false);
    // Checked with no wait: clicks stop as soon as the pointer leaves, not when the fade has
    // ended.
    EXPECT_TRUE(row.testAttribute(Qt::WA_TransparentForMouseEvents));
    reply->click();
    EXPECT_EQ(replies, 1);
}

TEST(MessageActionRow, WithoutTimeOrReplyItIsEmptyAtItsMinimumHeight)
{
    MessageActionRow row;
    row.setInputs(std::nullopt, {});
    row.setHovered(true);
    EXPECT_TRUE(row.findChild<QLabel *>(QStringLiteral("message-action-row-time"))->isHidden());
    EXPECT_TRUE(row.findChild<QWidget *>(QStringLiteral("message-action-row-reply"))->isHidden());
    EXPECT_EQ(row.minimumHeight(), MessageActionRow::minimumRowHeight);
    EXPECT_LE(row.sizeHint().height(), MessageActionRow::minimumRowHeight);
    // Qt reports an empty size hint as 0 or, when invalid, as -1, hence "at most 0".
    EXPECT_LE(row.sizeHint().width(), 0);
}

TEST(MessageActionRow, HoveredItShowsTheTimeAndTheReplySymbol)
{
    const test::AppTheme appTheme;
    QWidget window;
    window.setAutoFillBackground(true);
    auto *row = new MessageActionRow(&window);
    row->setInputs(kMessageActionRowTime, [] {});
    row->setHovered(true);
    row->move(8, 8);
    // No layout manages the row here, so it must be given its size by hand.
    row->resize(row->sizeHint());
    window.resize(row->sizeHint() + QSize(16, 16));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = test::grabAndSave(window, QStringLiteral("MessageActionRow"));
    EXPECT_GE(row->height(), MessageActionRow::minimumRowHeight);
    // Some ink where the reply symbol sits.
    const QRect symbol =
        row->findChild<QWidget *>(QStringLiteral("message-action-row-reply"))->geometry().translated(8, 8);
    // The row starts at (8, 8), so (2, 2) lies in the margin and shows the bare window. The 16
    // added to the window's size leaves the same margin on the far sides.
    const QColor background = image.pixelColor(2, 2);
    bool inked = false;
    for (int y = symbol.top(); y <= symbol.bottom() && !inked; ++y) {
        for (int x = symbol.left(); x <= symbol.right() && !inked; ++x)
            inked = image.pixelColor(x, y) != background;
    }
    EXPECT_TRUE(inked);
}

// Tells whether one pixel or more in the area differs from the background. QRect's bottom() and
// right() are the last row and column inside it, hence the <=: a rectangle at 8 that is 28 high is
// read from 8 to 35. An empty area yields false.
bool messageActionRowInkIn(const QImage &image, const QRect &area, const QColor &background)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

// The thread scrolls under a row that has faded in: its time and Reply move
// with it, drawn where the row now is rather than where it faded in.
TEST(MessageActionRow, AFadedInRowIsDrawnWhereItMovedTo)
{
    const test::AppTheme appTheme;
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(240, 200);
    auto *page = new QWidget(&window);
    page->setGeometry(0, 0, 240, 120);
    auto *row = new MessageActionRow(page);
    row->setInputs(kMessageActionRowTime, [] {});
    row->resize(row->sizeHint());
    row->move(8, 8);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Frames of the fade are painted on the way in, until it comes to rest.
    row->setHovered(true);
    const auto *fade = row->findChild<QAbstractAnimation *>();
    ASSERT_NE(fade, nullptr);
    // The row has to be at rest before it moves, so that the grab can't catch a frame of the fade.
    QTRY_COMPARE(fade->state(), QAbstractAnimation::Stopped);

    // Moves the parent, not the row, so the row gets no move event of its own. Its top goes from 8
    // to 88 in the window, clear of its old place.
    page->move(0, 80);
    const QImage image = test::grabAndSave(window, QStringLiteral("MessageActionRow-moved"));
    const QColor background = image.pixelColor(window.width() - 2, window.height() - 2);
    const auto *time = row->findChild<QWidget *>(QStringLiteral("message-action-row-time"));
    EXPECT_TRUE(messageActionRowInkIn(image, QRect(time->mapTo(&window, QPoint(0, 0)), time->size()), background))
        << "no time drawn where the row is";
    EXPECT_FALSE(messageActionRowInkIn(image, QRect(8, 8, row->width(), row->height()), background))
        << "the row's old place still shows it";
}

// A person tabbing onto Reply while the row still fades in must see what
// holds the keyboard at once, not a ring drawn at a fraction of its ink.
TEST(MessageActionRow, ReplyTakingTheFocusShowsTheRowAtOnce)
{
    QWidget window;
    auto *row = new MessageActionRow(&window);
    row->setInputs(kMessageActionRowTime, [] {});
    row->resize(row->sizeHint());
    window.show();
    // Active, not just exposed: Qt gives a widget the keyboard focus only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
    ASSERT_NE(opacity, nullptr);

    row->setHovered(true);
    // The event loop hasn't run since the hover began, so the fade can't have finished yet.
    EXPECT_LT(opacity->opacity(), 1.0);
    row->findChild<QWidget *>(QStringLiteral("message-action-row-reply"))->setFocus(Qt::TabFocusReason);
    // No wait again: taking the focus must itself bring the opacity to full.
    EXPECT_EQ(opacity->opacity(), 1.0);

    // Fading out again once the pointer leaves still works after the focus.
    row->setHovered(false);
    QTRY_COMPARE(opacity->opacity(), 0.0);
}

} // namespace
} // namespace quorell
