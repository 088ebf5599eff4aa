/*
 * Drives a code block's model and its view through what a reader gets from them: the language tag,
 * the labels built from it, the copied body and the sideways scroll. The view tests build a view
 * from a model and look its parts up by object name or type, so a renamed part fails here. The
 * last test lays the view out in a host and checks geometry first, then colours in a grabbed
 * image.
 */
#include "ui/markdown/CodeBlockView.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/markdown/StyledTextView.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(CodeBlockViewModel, TrimsTheLanguageAndKeepsTheCodeExactly)
{
    struct Case
    {
        std::optional<QString> given;
        std::optional<QString> stored;
    };
    // Whitespace around a tag goes, and a tag of whitespace alone is stored as nullopt rather than
    // as an empty string.
    const QList<Case> cases{
        {QStringLiteral(" bash \n"), QStringLiteral("bash")},
        {QStringLiteral("   "), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
        {QStringLiteral("objective-c"), QStringLiteral("objective-c")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodeBlockViewModel(QStringLiteral("x"), c.given).language, c.stored)
            << c.given.value_or(QStringLiteral("(none)")).toStdString();
    // The code is not trimmed as the language is: its indentation and both trailing newlines stay.
    EXPECT_EQ(CodeBlockViewModel(QStringLiteral("  indented\n\n"), std::nullopt).code,
        QStringLiteral("  indented\n\n"));
}

TEST(CodeBlockView, NamesItsLanguageInTheHeaderAndTheLabels)
{
    const CodeBlockView named(CodeBlockViewModel(QStringLiteral("ls"), QStringLiteral(" bash \n")));
    const auto *language = named.findChild<QLabel *>(QStringLiteral("code-block-language"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->text(), QStringLiteral("bash"));
    // A QLabel's default format guesses whether its text is rich; plain text shows a tag that
    // looks like markup as it was written.
    EXPECT_EQ(language->textFormat(), Qt::PlainText);
    EXPECT_EQ(named.accessibleName(), QStringLiteral("Code block, bash"));
    const auto *copy = named.findChild<QAbstractButton *>(QStringLiteral("code-block-copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("Copy bash code"));
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copy bash code"));
    EXPECT_EQ(copy->accessibleDescription(),
        QStringLiteral("Copies the exact code body without Markdown fence markers."));

    const CodeBlockView blank(CodeBlockViewModel(QStringLiteral("ls"), QStringLiteral("   ")));
    // Without a language the label is not created at all, and the spoken names drop that part.
    EXPECT_EQ(blank.findChild<QLabel *>(QStringLiteral("code-block-language")), nullptr);
    EXPECT_EQ(blank.accessibleName(), QStringLiteral("Code block"));
    EXPECT_EQ(blank.findChild<QAbstractButton *>(QStringLiteral("code-block-copy"))->toolTip(),
        QStringLiteral("Copy code"));
}

TEST(CodeBlockView, CopyPutsExactlyTheBodyOnTheClipboardAndNothingElse)
{
    for (const QString &code : {QStringLiteral("  indented\n\tline\n"), QString()}) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // An image goes on the clipboard first, so the check after the click can tell replacing
        // the contents from adding text beside them.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clipboard->setImage(picture);
        ASSERT_TRUE(clipboard->mimeData()->hasImage());

        CodeBlockView view(CodeBlockViewModel(code, QStringLiteral("python")));
        view.resize(300, view.sizeHint().height());
        view.show();
        auto *copy = view.findChild<QAbstractButton *>(QStringLiteral("code-block-copy"));
        QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(2, 2));
        // Compared with the code given, not with the text on show, since the two differ for an
        // empty body.
        EXPECT_EQ(clipboard->text(), code);
        EXPECT_FALSE(clipboard->mimeData()->hasImage()) << "the clipboard is replaced whole";
        // An empty body still shows one line.
        EXPECT_EQ(view.findChild<StyledTextView *>()->toPlainText(), code.isEmpty() ? QStringLiteral(" ") : code);
    }
}

TEST(CodeBlockView, ItsScrollTellsAScreenReaderWhichBlockTheKeyboardScrolls)
{
    CodeBlockView named(CodeBlockViewModel(QStringLiteral("ls"), QStringLiteral("bash")));
    EXPECT_TRUE(test::unnamedScrollStopsIn(named).isEmpty());
    auto *scroll = named.findChild<QScrollArea *>(QStringLiteral("code-block-scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(test::accessibleNameOf(*scroll), QStringLiteral("Code block, bash"));
}

TEST(CodeBlockView, LongLinesScrollSidewaysInsteadOfWrapping)
{
    // Declared before the host, so it outlives the host and the view inside it.
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(8, 8, 8, 8);
    // The 120 x's make the second line wider than the 360 pixel host, while the short first line
    // leaves bare background at the right to sample.
    const QString code = QStringLiteral("def main():\n    print(\"") + QString(120, u'x') + QStringLiteral("\")\n");
    auto *view = new CodeBlockView(CodeBlockViewModel(code, QStringLiteral("python")));
    layout->addWidget(view);
    layout->addStretch(1);
    host.resize(360, 260);
    host.show();
    QApplication::processEvents();

    const auto *text = view->findChild<StyledTextView *>();
    // Two newlines end two lines and open an empty third; wrapping the long line would raise the
    // count above 3.
    EXPECT_EQ(text->document()->lineCount(), 3) << "no wrapping";
    const auto *scroll = view->findChild<QScrollArea *>(QStringLiteral("code-block-scroll"));
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    // QRect::bottom() is the last row inside, hence the + 1: a text at y 10 and 48 high has
    // bottom() 57, ends at 58, and needs a viewport 64 high.
    EXPECT_EQ(scroll->viewport()->height(), text->geometry().bottom() + 1 + 6) << "the whole text above the scroll bar";
    EXPECT_EQ(text->mapTo(view, QPoint(0, 0)).x(), 10);
    EXPECT_EQ(text->mapTo(view, QPoint(0, 0)).y(),
        view->findChild<QWidget *>(QStringLiteral("code-block-header"))->height() + 10);

    const QImage image = test::grabAndSave(host, QStringLiteral("CodeBlockView"));
    // Widget positions are in logical pixels and the image in device pixels. With a view 344 wide
    // inside margins of 8, the header sample is (180, 14) in the host, and at ratio 2 it is read
    // at (360, 28).
    const qreal ratio = image.devicePixelRatio();
    const QPoint inHeader = view->mapTo(&host, QPoint(view->width() / 2, 6));
    EXPECT_TRUE(
        test::nearColor(image.pixelColor(inHeader * ratio), stoneColor(StoneColor::surface, ColorScheme::light)));
    // Right of the short first line.
    const QPoint inCode = view->mapTo(&host, QPoint(view->width() - 4, text->mapTo(view, QPoint(0, 4)).y()));
    EXPECT_TRUE(test::nearColor(image.pixelColor(inCode * ratio),
        test::blended(stoneColor(StoneColor::surface, ColorScheme::light),
            stoneColor(StoneColor::background, ColorScheme::light), 0.82),
        3));
}

} // namespace
} // namespace quorell
