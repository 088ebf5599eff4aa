/*
 * Checks a text editor that grows with its contents up to a set number of lines, then keeps its
 * height and lets itself be scrolled. The second test covers the Return key, which either starts a
 * line or submits, depending on a switch. Both work on one field throughout, so each step starts
 * from the text the last one left.
 */
#include "ui/design/GrowingTextEdit.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;

TEST(GrowingTextEdit, GrowsALineAtATimeUpToItsMaximumAndScrollsBeyond)
{
    GrowingTextEdit field(4, StoneColor::text, StoneColor::textSecondary);
    field.resize(300, field.height());
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    // The unit for the heights below: a field of n lines must be exactly n times this high.
    const int oneLine = field.height();
    EXPECT_GE(oneLine, field.fontMetrics().lineSpacing());
    EXPECT_EQ(field.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The wrapped case is sized by the font. If an x were 10 wide, it would have 3 * 300 / 10 - 4
    // = 86 characters, more than two rows of 30 and fewer than three, with each sixth one a space
    // to give the text places to break.
    const struct
    {
        const char *name;
        QString text;
        int lines;
    } cases[] = {
        {"empty", QString(), 1},
        {"two lines", u"a\nb"_s, 2},
        {"four lines", u"a\nb\nc\nd"_s, 4},
        {"six lines", u"a\nb\nc\nd\ne\nf"_s, 4},
        {"one long line wrapped in three",
            QString(3 * 300 / QFontMetrics(field.font()).horizontalAdvance(u'x') - 4, u'x')
                .replace(u"xxxxxx"_s, u"xxxxx "_s),
            3},
        {"back to one", u"a"_s, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        field.setPlainText(c.text);
        EXPECT_EQ(field.height(), c.lines * oneLine);
    }
    // Five lines are one over the maximum of 4, so the scroll bar that was off may now appear.
    field.setPlainText(u"a\nb\nc\nd\ne"_s);
    EXPECT_EQ(field.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST(GrowingTextEdit, ReturnSubmitsOnlyWhenAskedShiftReturnAlwaysStartsALine)
{
    GrowingTextEdit field(4, StoneColor::text, StoneColor::textSecondary);
    QSignalSpy submitted(&field, &GrowingTextEdit::submitted);

    QTest::keyClicks(&field, u"a"_s);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.toPlainText(), u"a\n"_s);
    EXPECT_EQ(submitted.count(), 0);

    field.setSubmitsOnReturn(true);
    // Return and the keypad's Enter both submit, and neither may leave a line break behind: the
    // text checked further down has just one more, from Shift+Return.
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Enter);
    EXPECT_EQ(submitted.count(), 2);
    QTest::keyClick(&field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field.toPlainText(), u"a\n\n"_s);
    EXPECT_EQ(submitted.count(), 2);
}

} // namespace
} // namespace quorell
