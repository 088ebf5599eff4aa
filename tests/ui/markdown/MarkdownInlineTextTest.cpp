/*
 * Checks that the inline text widget keeps its source unchanged, double space included, and takes
 * its font from the parent widget. The font is set on the parent before the text is made.
 */
#include "ui/markdown/MarkdownInlineText.h"

#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(MarkdownInlineText, ShowsItsSourceInTheFontAroundIt)
{
    QWidget cell;
    QFont font = cell.font();
    font.setPixelSize(21);
    cell.setFont(font);
    // Plain words: the same with any inline parser.
    auto *text = new MarkdownInlineText(QStringLiteral("two  spaces"), true, &cell);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("two  spaces"));
    EXPECT_EQ(text->source(), QStringLiteral("two  spaces"));
    EXPECT_EQ(text->document()->defaultFont().pixelSize(), 21);
    EXPECT_TRUE(text->hasHeightForWidth());
}

} // namespace
} // namespace quorell
