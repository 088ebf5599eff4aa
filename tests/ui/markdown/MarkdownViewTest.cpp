/*
 * Feeds Markdown text to a view through setInputs and reads back the child widgets it made, by
 * segment order or object name, to check their text, fonts, identity and places. The first three
 * tests use a view that is never shown, and compare widget addresses between calls to tell an
 * update in place from a rebuild. The last two put the view in a shown window, since gaps and
 * shortened text depend on a finished layout.
 */
#include "ui/markdown/MarkdownView.h"

#include "tests/support/Async.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/Typography.h"
#include "ui/markdown/CodeBlockView.h"
#include "ui/markdown/MarkdownViewImagePlaceholder.h"
#include "ui/markdown/StyledTextView.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The views of the segments, in order.
QList<QWidget *> markdownViewSegments(const MarkdownView &view)
{
    return view.segmentViews();
}

TEST(MarkdownView, NothingForBlankTextAndOneSelectableTextForProse)
{
    MarkdownView view;
    // A null string and a text of only spaces and line breaks both give no segments. The same view
    // then takes real text, so blank input must not keep it from filling later.
    for (const QString &blank : {QString(), QStringLiteral("\n\n  \n")}) {
        view.setInputs(blank, false, false);
        EXPECT_TRUE(markdownViewSegments(view).isEmpty());
    }
    view.setInputs(QStringLiteral("Hello there"), false, false);
    const QList<QWidget *> segments = markdownViewSegments(view);
    // Stops the test on a wrong count, because at(0) on an empty list is out of range.
    ASSERT_EQ(segments.size(), 1);
    const auto *prose = qobject_cast<StyledTextView *>(segments.at(0));
    ASSERT_NE(prose, nullptr);
    EXPECT_EQ(prose->toPlainText(), QStringLiteral("Hello there"));
    EXPECT_EQ(prose->font().pixelSize(), appTitle3(nullptr).pixelSize());
    EXPECT_TRUE(prose->textInteractionFlags() & Qt::TextSelectableByMouse);

    view.setInputs(QStringLiteral("Hello there"), false, false);
    EXPECT_EQ(markdownViewSegments(view).at(0), prose) << "equal inputs keep the view";
    view.setInputs(QStringLiteral("Hello there"), false, true);
    // The segment is fetched again instead of going through prose: nothing here requires the old
    // view to outlive a change of size.
    EXPECT_EQ(markdownViewSegments(view).at(0)->font().pixelSize(), appFootnote(nullptr).pixelSize()) << "compact";
}

TEST(MarkdownView, StreamingProseIsABlockViewEachThatOnlyChangesWhenItsBlockDoes)
{
    MarkdownView view;
    view.setInputs(QStringLiteral("Hel"), true, false);
    const QList<StyledTextView *> first =
        view.findChildren<StyledTextView *>(QStringLiteral("markdown-streaming-block"));
    ASSERT_EQ(first.size(), 1);
    view.setInputs(QStringLiteral("Hello"), true, false);
    const QList<StyledTextView *> grown =
        view.findChildren<StyledTextView *>(QStringLiteral("markdown-streaming-block"));
    ASSERT_EQ(grown.size(), 1);
    // The earlier list serves only for its address, so the comparison holds even if that view had
    // been deleted.
    EXPECT_EQ(grown.at(0), first.at(0)) << "the growing block keeps its view";
    EXPECT_EQ(grown.at(0)->toPlainText(), QStringLiteral("Hello"));

    view.setInputs(QStringLiteral("Hello"), false, false);
    // The switch from block views to the single final text happens in posted events. Without this
    // the streaming block would still be found.
    test::pumpEvents();
    EXPECT_TRUE(view.findChildren<StyledTextView *>(QStringLiteral("markdown-streaming-block")).isEmpty());
    EXPECT_EQ(view.findChildren<StyledTextView *>(QStringLiteral("markdown-prose")).size(), 1) << "final: one text";
}

TEST(MarkdownView, StreamingRelaysOutOnlyTheChangedBlock)
{
    MarkdownView view;
    view.setInputs(QStringLiteral("one\n\ntwo\n\nthr"), true, false);
    const QList<StyledTextView *> before =
        view.findChildren<StyledTextView *>(QStringLiteral("markdown-streaming-block"));
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(before.at(0)->toPlainText(), QStringLiteral("one"));
    // A block after the first carries the gap above it as a leading line break, so "two" reads as
    // "\ntwo".
    EXPECT_EQ(before.at(1)->toPlainText(), QStringLiteral("\ntwo"));
    EXPECT_EQ(before.at(2)->toPlainText(), QStringLiteral("\nthr"));
    // The revision rises with each edit of the document, so an unchanged number shows that nothing
    // was set again, even to the same text.
    const QTextDocument *firstDocument = before.at(0)->document();
    const int firstRevision = firstDocument->revision();

    view.setInputs(QStringLiteral("one\n\ntwo\n\nthree"), true, false);
    const QList<StyledTextView *> after =
        view.findChildren<StyledTextView *>(QStringLiteral("markdown-streaming-block"));
    // Compares addresses in order, so the changed third block keeps its view too. It has to come
    // before the revision check: had the first view been replaced, firstDocument could dangle.
    ASSERT_EQ(after, before);
    EXPECT_EQ(firstDocument->revision(), firstRevision) << "an equal block is not built again";
    EXPECT_EQ(after.at(2)->toPlainText(), QStringLiteral("\nthree"));
}

TEST(MarkdownView, InteractiveBlocksStandBetweenProseSixPointsApart)
{
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&host);
    auto *view = new MarkdownView;
    layout->addWidget(view);
    layout->addStretch(1);
    view->setInputs(QStringLiteral("# Plan\n\nFirst a paragraph with **some** words.\n\n```bash\nls -la\n```\n\n"
                                   "| A | B |\n|---|---|\n| 1 | 2 |\n\n![A chart](https://example.com/c.png)\n\n"
                                   "- one\n  - two\n\n> quoted"),
        false, false);
    host.resize(520, 700);
    host.show();
    QApplication::processEvents();
    const QList<QWidget *> segments = markdownViewSegments(*view);
    // The heading and paragraph share one prose segment, as do the list and quote; code, table and
    // image take one each, which makes five.
    ASSERT_EQ(segments.size(), 5);
    EXPECT_EQ(segments.at(0)->objectName(), QStringLiteral("markdown-prose"));
    EXPECT_NE(qobject_cast<CodeBlockView *>(segments.at(1)), nullptr);
    EXPECT_EQ(segments.at(2)->objectName(), QStringLiteral("MarkdownTableView"));
    EXPECT_NE(qobject_cast<MarkdownImagePlaceholderView *>(segments.at(3)), nullptr);
    EXPECT_EQ(segments.at(4)->objectName(), QStringLiteral("markdown-prose"));
    // QRect::bottom() is the last row inside the widget, hence the extra 1: a view at y 0 with
    // height 20 has bottom 19, and the next at y 26 gives 26 - 19 - 1 = 6.
    for (int index = 1; index < segments.size(); ++index)
        EXPECT_EQ(segments.at(index)->y() - segments.at(index - 1)->geometry().bottom() - 1, 6) << index;
    test::grabAndSave(host, QStringLiteral("MarkdownView"));
}

TEST(MarkdownImagePlaceholderView, LabelsTheImageAndCutsItsSourceInTheMiddle)
{
    struct Case
    {
        QString alt;
        QString label;
    };
    // Alt text is trimmed first, so spaces alone count as none and get the general label. The
    // source is the same in all cases and appears in no label.
    const QList<Case> cases{
        {QStringLiteral("   "), QStringLiteral("Image attachment")},
        {QString(), QStringLiteral("Image attachment")},
        {QStringLiteral("  A chart\n"), QStringLiteral("Image: A chart")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MarkdownImagePlaceholderView::label({.altText = c.alt, .source = QStringLiteral("a.png")}), c.label);

    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&host);
    // 20 + 200 + 8 = 228 characters, far too wide for the 320 pixel window, so the text has to be
    // cut.
    const QString source = QStringLiteral("https://example.com/") + QString(200, u'x') + QStringLiteral("/end.png");
    auto *view = new MarkdownImagePlaceholderView({.altText = QStringLiteral(" "), .source = source});
    layout->addWidget(view);
    layout->addStretch(1);
    host.resize(320, 120);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Image attachment. Image source not loaded."));
    const QString shown = view->findChild<QLabel *>(QStringLiteral("image-placeholder-source"))->text();
    // How many characters fit depends on the font, so only the two ends and the ellipsis between
    // them are checked.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("https://")) && shown.endsWith(QStringLiteral("end.png")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    // A label that asked for the full width of its source would make the layout widen the window
    // past 320.
    EXPECT_LE(view->width(), 320);
    test::grabAndSave(host, QStringLiteral("MarkdownImagePlaceholderView"));
}

} // namespace
} // namespace quorell
