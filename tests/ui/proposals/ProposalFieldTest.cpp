/*
 * Checks how a ProposalField sizes its editor between a fewest and a most number of lines, and
 * which text changes it reports. Heights are compared with each other and with the 44 pixel
 * minimum, not with exact pixel values, so the checks do not depend on one font's metrics.
 */
#include "ui/proposals/ProposalField.h"

#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

TEST(ProposalField, GrowsFromItsFewestLinesToItsMostThenScrolls)
{
    const test::AppTheme theme;
    ProposalField field(u8("What they will do"), QString(), 1, 4);
    field.resize(400, field.sizeHint().height());
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    QPlainTextEdit &editor = *field.editor();
    EXPECT_TRUE(editor.placeholderText().isEmpty());
    EXPECT_EQ(editor.accessibleName(), u8("What they will do")) << "named once, by its field";
    const int oneLine = editor.height();
    EXPECT_GE(field.sizeHint().height() - oneLine, 44 - oneLine);

    QStringList edits;
    QObject::connect(&field, &ProposalField::textEdited, [&](const QString &text) { edits.append(text); });
    QTest::keyClicks(&editor, u8(" a"));
    EXPECT_EQ(edits.last(), u8(" a")) << "untrimmed, every keystroke";
    field.setText(u8("1\n2\n3\n4"));
    // The two edits are the two typed characters, the space and the a; setText() added none.
    EXPECT_EQ(edits.size(), 2) << "the owner's own text is not an edit";
    const int fourLines = editor.height();
    EXPECT_GT(fourLines, 3 * oneLine);
    field.setText(u8("1\n2\n3\n4\n5\n6"));
    // Six lines exceed the maximum of four, so the height stays put and the scroll bar gains a
    // range instead.
    EXPECT_EQ(editor.height(), fourLines);
    EXPECT_GT(editor.verticalScrollBar()->maximum(), 0);
    test::grabAndSave(field, QStringLiteral("ProposalFieldFull"));
}

TEST(ProposalField, ItsBoxHoldsTheFewestLinesAtLeast44High)
{
    const test::AppTheme theme;
    ProposalField one(u8("Title"), u8("What are you proposing?"), 1, 1);
    ProposalField three(u8("Details"), u8("Why, and what it involves"), 3, 10);
    EXPECT_EQ(one.editor()->placeholderText(), u8("What are you proposing?"));
    // What remains of the one-line field's hint after its 44 pixel box. Taking the same amount
    // from the three-line field leaves its box, which must be taller by more than one line of
    // text.
    const int caption = one.sizeHint().height() - 44;
    EXPECT_GE(one.sizeHint().height(), 44);
    EXPECT_GT(three.sizeHint().height() - caption, 44 + one.editor()->fontMetrics().lineSpacing());
}

} // namespace
} // namespace quorell
