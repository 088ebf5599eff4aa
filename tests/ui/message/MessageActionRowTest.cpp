#include "ui/message/MessageActionRow.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/StonePalette.h"
#include "ui/message/MessageAction.h"

#include <QtTest/QTest>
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
    EXPECT_TRUE(reply->isHidden());
    reply->click();
    EXPECT_EQ(replies, 0);

    row.setHovered(true);
    EXPECT_FALSE(row.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(reply->isHidden());
    reply->click();
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("message-action-row-time"))->text(),
        messageTimeText(kMessageActionRowTime));

    row.setHovered(false);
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
    row->resize(row->sizeHint());
    window.resize(row->sizeHint() + QSize(16, 16));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = test::grabAndSave(window, QStringLiteral("MessageActionRow"));
    EXPECT_GE(row->height(), MessageActionRow::minimumRowHeight);
    // Some ink where the reply symbol sits.
    const QRect symbol = row->findChild<QWidget *>(QStringLiteral("message-action-row-reply"))->geometry().translated(8, 8);
    const QColor background = image.pixelColor(2, 2);
    bool inked = false;
    for (int y = symbol.top(); y <= symbol.bottom() && !inked; ++y) {
        for (int x = symbol.left(); x <= symbol.right() && !inked; ++x)
            inked = image.pixelColor(x, y) != background;
    }
    EXPECT_TRUE(inked);
}

} // namespace
} // namespace quorell
