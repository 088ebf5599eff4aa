/*
 * Checks where a flow layout puts fixed-size widgets, and how tall it says it is at a given width.
 * The first test runs a table of sizes through measuring and then placing, and compares both with
 * the same expected frames. The second gives placing a wider rectangle than the one measured, so
 * an answer left over from measuring would show up as wrong positions.
 */
#include "ui/design/FlowLayout.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// One expected frame for each size, in the order the items are added, since the placing check
// looks frames up by item index.
struct FlowCase
{
    const char *name;
    int spacing;
    QList<QSize> sizes;
    int width;
    QList<QRect> frames;
};

TEST(FlowLayout, ItemsKeepTheirSizeAndWrapWhenTheNextWouldRunPastTheWidth)
{
    // With spacing 8, widths 40 and 52 need 40 + 8 + 52 = 100 and share the row; 40 and 53 need
    // 101, so the second starts a row at y = 10 + 8 = 18.
    const FlowCase cases[] = {
        {"nothing", 8, {}, 100, {}},
        {"a row that ends exactly at the width", 8, {{40, 10}, {52, 10}}, 100, {{0, 0, 40, 10}, {48, 0, 52, 10}}},
        {"one point over wraps", 8, {{40, 10}, {53, 10}}, 100, {{0, 0, 40, 10}, {0, 18, 53, 10}}},
        {"a wide item stands alone and overhangs", 8, {{150, 10}, {20, 10}}, 100, {{0, 0, 150, 10}, {0, 18, 20, 10}}},
        {"no width puts each in a row of its own", 4, {{10, 10}, {10, 10}}, 0, {{0, 0, 10, 10}, {0, 14, 10, 10}}},
        {"a zero-width first item with no spacing leaves the row open", 0, {{0, 10}, {200, 10}}, 100,
            {{0, 0, 0, 10}, {0, 0, 200, 10}}},
        {"each row starts below the tallest of the row above", 5, {{30, 10}, {30, 25}, {30, 12}}, 70,
            {{0, 0, 30, 10}, {35, 0, 30, 25}, {0, 30, 30, 12}}},
    };
    for (const FlowCase &c : cases) {
        QWidget host;
        auto *flow = new FlowLayout(c.spacing, &host);
        QList<QWidget *> items;
        for (const QSize &size : c.sizes) {
            auto *item = new QWidget(&host);
            item->setFixedSize(size);
            flow->addWidget(item);
            items.append(item);
        }
        int bottom = 0;
        // QRect::bottom() is the last row inside the rectangle, so a frame at y 18 and 10 high has
        // bottom() 27 and needs a height of 28. With no frames the expected height stays 0.
        for (const QRect &frame : c.frames)
            bottom = std::max(bottom, frame.bottom() + 1);
        EXPECT_EQ(flow->heightForWidth(c.width), bottom) << c.name;
        flow->setGeometry(QRect(0, 0, c.width, bottom));
        for (qsizetype i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->geometry(), c.frames[i]) << c.name << " item " << i;
    }
}

TEST(FlowLayout, PlacingWrapsAtTheGivenBoundsNotAtWhatWasMeasured)
{
    QWidget host;
    auto *flow = new FlowLayout(8, &host);
    for (int i = 0; i < 3; ++i) {
        auto *item = new QWidget(&host);
        item->setFixedSize(40, 10);
        flow->addWidget(item);
    }
    // Two items need 40 + 8 + 40 = 88, over 60, so there are three rows: 3 * 10 + 2 * 8 = 46.
    EXPECT_EQ(flow->heightForWidth(60), 46) << "one a row when measured narrow";
    flow->setGeometry(QRect(10, 20, 200, 10));
    const QList<QWidget *> items = host.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(items.size(), 3);
    // The third item starts at 10 + 2 * (40 + 8) = 106, with the bounds' own left and top added
    // in.
    EXPECT_EQ(items[2]->geometry(), QRect(106, 20, 40, 10)) << "one row from the bounds' corner";
}

} // namespace
} // namespace quorell::test
