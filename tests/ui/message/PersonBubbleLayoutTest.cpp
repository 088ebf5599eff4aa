/*
 * Lays out a probe widget of known size and compares its geometry with worked numbers. The probe
 * stands in for a message: it asks for a fixed width on one line and grows in steps of 20 when
 * narrower. The fixture hands the layout a rectangle directly, so the results do not depend on a
 * window's size.
 */
#include "ui/message/PersonBubbleLayout.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quorell {
namespace {

// A message that wants `ideal` points on one line of 20 and wraps into
// more lines when narrower.
class PersonBubbleProbe final : public QWidget
{
public:
    // The height-for-width flag in the size policy goes with the overrides below; a layout may
    // consult either to learn that the height depends on the width.
    explicit PersonBubbleProbe(int ideal)
        : m_ideal(ideal)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return {m_ideal, 20}; }
    QSize minimumSizeHint() const override { return {0, 20}; }
    bool hasHeightForWidth() const override { return true; }
    // Whole lines of 20: 2000 wide in 780 is 2.56, rounded up to 3 lines, so 60. A width of zero
    // or less gives one line and avoids the division.
    int heightForWidth(int width) const override
    {
        return width <= 0 ? 20 : 20 * int(std::ceil(double(m_ideal) / width));
    }

private:
    int m_ideal;
};

// The probe has no parent at first; addWidget() puts it under the row, which then deletes it.
struct PersonBubbleFixture
{
    explicit PersonBubbleFixture(int ideal)
    {
        layout = new PersonBubbleLayout(&row);
        child = new PersonBubbleProbe(ideal);
        layout->addWidget(child);
        row.show();
    }

    // Asks the layout for its own height first, so the rectangle has the height the wrapped child
    // needs.
    void layOut(int width) { layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width))); }

    QWidget row;
    PersonBubbleLayout *layout;
    PersonBubbleProbe *child;
};

TEST(PersonBubbleLayout, AShortMessageHugsTheRightEdgeAndALongOneWrapsAt78Percent)
{
    // 300 is below the limit of 780, so the child keeps its width and starts at 1000 - 300 = 700.
    PersonBubbleFixture shortOne(300);
    shortOne.layOut(1000);
    EXPECT_EQ(shortOne.child->geometry(), QRect(700, 0, 300, 20));
    EXPECT_EQ(shortOne.layout->heightForWidth(1000), 20);

    PersonBubbleFixture longOne(2000);
    longOne.layOut(1000);
    EXPECT_EQ(longOne.child->geometry().width(), 780);
    // QRect::right() is the last column inside: 220 + 780 - 1 = 999.
    EXPECT_EQ(longOne.child->geometry().right(), 999);
    EXPECT_EQ(longOne.child->geometry().top(), 0);
    // 2000 / 780 wraps into three lines.
    EXPECT_EQ(longOne.layout->heightForWidth(1000), 60);
    EXPECT_EQ(longOne.child->height(), 60);
}

TEST(PersonBubbleLayout, WithoutAWidthItIsTheChildsOwnSizeAndEmptyItIsZero)
{
    PersonBubbleFixture probe(300);
    EXPECT_EQ(probe.layout->sizeHint(), QSize(300, 20));
    EXPECT_EQ(probe.layout->childSize(0).width(), 0);
    probe.layOut(0);
    EXPECT_EQ(probe.child->width(), 0);

    QWidget empty;
    auto *layout = new PersonBubbleLayout(&empty);
    EXPECT_EQ(layout->sizeHint(), QSize(0, 0));
    EXPECT_EQ(layout->childSize(1000), QSize(0, 0));
    // No child to place; the call just has to return.
    layout->setGeometry(QRect(0, 0, 1000, 100));
}

TEST(PersonBubbleLayout, OnlyTheFirstChildIsPlaced)
{
    PersonBubbleFixture probe(300);
    auto *second = new PersonBubbleProbe(100);
    probe.layout->addWidget(second);
    // A recognizable geometry, set before the layout runs, so any placement of the second child
    // would change it.
    second->setGeometry(5, 5, 10, 10);
    probe.layOut(1000);
    EXPECT_EQ(second->geometry(), QRect(5, 5, 10, 10));
    EXPECT_EQ(probe.layout->heightForWidth(1000), 20);
}

} // namespace
} // namespace quorell
