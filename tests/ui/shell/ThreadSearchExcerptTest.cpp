#include "ui/shell/ThreadSearchExcerpt.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorell {
namespace {

const QString ellipsis(QChar(0x2026));

// An excerpt at a row's width on the app's light page.
class ExcerptHost
{
public:
    explicit ExcerptHost(HighlightedText text, int width = 240)
        : excerpt(std::move(text))
    {
        excerpt.setAutoFillBackground(true);
        excerpt.resize(width, excerpt.heightForWidth(width));
        excerpt.show();
    }

    const test::AppTheme appTheme;
    ThreadSearchExcerpt excerpt;

    int linesHeight(qsizetype lines) const
    {
        return int(std::ceil(lines * QFontMetricsF(excerpt.font()).lineSpacing()));
    }
};

QString strongText(const HighlightedText &line)
{
    QStringList words;
    for (const TextRange &range : line.strongRanges)
        words.append(line.text.mid(range.start, range.length));
    return words.join(u'|');
}

HighlightedText marked(const QString &text, const QStringList &terms)
{
    return ThreadSearchQuery(terms.join(u' ')).highlighted(text);
}

TEST(ThreadSearchExcerpt, ShortTextsShowWhole)
{
    struct ShortCase
    {
        HighlightedText text;
        QStringList lines;
    };
    const ShortCase cases[] = {
        {marked(QStringLiteral("The launch plan for March"), {QStringLiteral("launch")}),
            {QStringLiteral("The launch plan for March")}},
        // A line break in the text breaks the line.
        {marked(QStringLiteral("Budget\nQ3 review"), {QStringLiteral("review")}),
            {QStringLiteral("Budget"), QStringLiteral("Q3 review")}},
        // Ranges past the end and overlapping ranges neither crash nor spill.
        {{.text = QStringLiteral("abc"), .strongRanges = {{1, 10}, {0, 2}, {7, 2}}}, {QStringLiteral("abc")}},
    };
    for (const ShortCase &c : cases) {
        ExcerptHost host(c.text);
        const QList<HighlightedText> shown = host.excerpt.shownLines();
        QStringList texts;
        for (const HighlightedText &line : shown)
            texts.append(line.text);
        EXPECT_EQ(texts, c.lines);
        EXPECT_EQ(host.excerpt.height(), host.linesHeight(c.lines.size()));
    }
}

// Three lines and more are cut to two; the second ends in an ellipsis and
// keeps its bold words.
TEST(ThreadSearchExcerpt, LongTextsStopAtTwoLinesWithTheirMarks)
{
    const QString text = QStringLiteral(
        "We agreed to move the launch to March so that the onboarding emails can be rewritten, and the pricing "
        "page gets a second review from legal before anything ships to customers in the spring cohort.");
    ExcerptHost host(marked(text, {QStringLiteral("launch"), QStringLiteral("onboarding")}));
    const QList<HighlightedText> shown = host.excerpt.shownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(host.excerpt.height(), host.linesHeight(2));
    EXPECT_FALSE(shown.front().text.endsWith(ellipsis));
    ASSERT_TRUE(shown.back().text.endsWith(ellipsis));

    const QString kept = shown.front().text + shown.back().text.chopped(1);
    EXPECT_TRUE(text.simplified().startsWith(kept.simplified())) << kept.toStdString();
    EXPECT_LT(kept.size(), text.size());
    EXPECT_EQ(strongText(shown.front()) + u'|' + strongText(shown.back()), QStringLiteral("launch|onboarding"));

    // The cut line fits the width with its ellipsis (measured without its
    // bold words, which only widen it), and takes most of it.
    const qreal cutWidth = QFontMetricsF(host.excerpt.font()).horizontalAdvance(shown.back().text);
    EXPECT_LE(cutWidth, 240);
    EXPECT_GT(cutWidth, 180);

    // Marked and unmarked words draw in the excerpt's one colour: nothing
    // is farther from the page than it is.
    const QImage image = host.excerpt.grab().toImage();
    const QColor page = stoneColor(StoneColor::background, ColorScheme::light);
    const QColor ink = stoneColor(StoneColor::textTertiary, ColorScheme::light);
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    int inked = 0;
    int beyond = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            inked += distance(pixel, ink) <= 3;
            beyond += distance(pixel, page) > distance(ink, page) + 3;
        }
    }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(beyond, 0);
    EXPECT_TRUE(test::saveGrab(image, QStringLiteral("ThreadSearchExcerptLong")));
}

// A last line that does not wrap but has more lines after it still shows
// that the text goes on.
TEST(ThreadSearchExcerpt, MoreLinesAfterTheSecondAddAnEllipsis)
{
    ExcerptHost host({.text = QStringLiteral("One\nTwo\nThree")});
    const QList<HighlightedText> shown = host.excerpt.shownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.front().text, QStringLiteral("One"));
    EXPECT_EQ(shown.back().text, QStringLiteral("Two") + ellipsis);
}

} // namespace
} // namespace quorell
