/*
 * Checks a labelled form field in its two shapes, a single line and a text box that grows. Edits
 * made with keys must be reported once each, while text set from code must not be, or an owner
 * that saves on each report would react to its own write. The second test follows the editor's
 * height as lines come and go, first without limits and then with them.
 */
#include "ui/design/FormTextField.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(FormTextField, ReportsEachEditButNotTheOwnersWrites)
{
    for (const auto axis : {FormTextField::Axis::horizontal, FormTextField::Axis::vertical}) {
        FormTextField field(QStringLiteral("Server URL"), QStringLiteral("https://"), axis);
        field.resize(300, 120);
        field.show();
        // Watching starts before setText(), so a report caused by that write would be counted.
        QSignalSpy edits(&field, &FormTextField::textEdited);
        field.setText(QStringLiteral("saved"));
        EXPECT_EQ(edits.size(), 0);
        EXPECT_EQ(field.text(), QStringLiteral("saved"));
        field.editor()->setFocus();
        // In a multi-line editor End stops at the end of the line and Ctrl+End goes to the end of
        // the text. With the cursor there, "!" gives "saved!".
        QTest::keyClick(field.editor(), Qt::Key_End,
            axis == FormTextField::Axis::vertical ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClicks(field.editor(), QStringLiteral("!"));
        ASSERT_EQ(edits.size(), 1);
        EXPECT_EQ(edits.at(0).at(0).toString(), QStringLiteral("saved!"));
        EXPECT_EQ(field.editor()->accessibleName(), QStringLiteral("Server URL"));
    }
}

TEST(FormTextField, ThePromptIsThePlaceholderAndTheVerticalFieldGrowsWithItsLines)
{
    FormTextField line(QStringLiteral("Name"), QStringLiteral("My server"), FormTextField::Axis::horizontal);
    EXPECT_EQ(qobject_cast<QLineEdit *>(line.editor())->placeholderText(), QStringLiteral("My server"));

    FormTextField notes(QStringLiteral("Notes"), QStringLiteral("Anything else"), FormTextField::Axis::vertical);
    notes.resize(300, 200);
    notes.show();
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(notes.editor())->placeholderText(), QStringLiteral("Anything else"));
    // Measured while empty, as the height the field has to come back to once its text is cleared.
    const int oneLine = notes.editor()->height();
    notes.setText(QStringLiteral("one\ntwo\nthree"));
    const int threeLines = notes.editor()->height();
    // Going from one line to three must add room for at least two lines of the editor's font.
    EXPECT_GE(threeLines - oneLine, 2 * notes.editor()->fontMetrics().lineSpacing());
    notes.setText(QString());
    EXPECT_EQ(notes.editor()->height(), oneLine);

    // With limits it starts at its fewest lines and stops growing at its most.
    notes.setLineLimits(3, 4);
    // The text is empty here, so the height of three lines comes from the lower limit alone.
    EXPECT_EQ(notes.editor()->height(), threeLines);
    notes.setText(QStringLiteral("1\n2\n3\n4"));
    const int fourLines = notes.editor()->height();
    EXPECT_GT(fourLines, threeLines);
    // Six lines are two over the upper limit, so the height stays at that of four.
    notes.setText(QStringLiteral("1\n2\n3\n4\n5\n6"));
    EXPECT_EQ(notes.editor()->height(), fourLines);
}

} // namespace
} // namespace quorell
