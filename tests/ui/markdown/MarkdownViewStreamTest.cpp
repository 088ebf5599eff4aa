#include "ui/markdown/MarkdownView.h"

#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tests/ui/markdown/MarkdownStreamTexts.h"
#include "ui/markdown/CodeBlockView.h"
#include "ui/markdown/MarkdownBlockStack.h"
#include "ui/markdown/MarkdownTableGrid.h"
#include "ui/markdown/MarkdownTableView.h"
#include "ui/markdown/StyledTextView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;
using namespace markdowntest;

// Every widget under root as drawn: kind, name, place and what it shows,
// children in the order they stand on screen.
void describeStreamInto(const QWidget &widget, const QWidget &root, const QString &indent, QStringList &out)
{
    QList<const QWidget *> children;
    for (const QObject *child : widget.children())
        if (const auto *childWidget = qobject_cast<const QWidget *>(child))
            children.append(childWidget);
    const auto key = [](const QWidget *w) {
        return std::make_tuple(w->y(), w->x(), QString::fromLatin1(w->metaObject()->className()), w->objectName());
    };
    std::stable_sort(children.begin(), children.end(),
        [&](const QWidget *a, const QWidget *b) { return key(a) < key(b); });
    for (const QWidget *child : std::as_const(children)) {
        QString line = indent + QString::fromLatin1(child->metaObject()->className()) + u' ' + child->objectName();
        // Nothing of a hidden widget is drawn, and its place is not kept up.
        if (child->isHidden()) {
            out.append(line + u" hidden"_s);
            continue;
        }
        const QRect place(child->mapTo(&root, QPoint()), child->size());
        line += u' ' + QString::number(place.x()) + u',' + QString::number(place.y()) + u' '
            + QString::number(place.width()) + u'x' + QString::number(place.height());
        if (const auto *text = qobject_cast<const StyledTextView *>(child))
            line +=
                u" «"_s + text->toPlainText() + u"» formats "_s + QString::number(text->styledText().formats.size());
        if (const auto *label = qobject_cast<const QLabel *>(child))
            line += u" «"_s + label->text() + u'»';
        out.append(line);
        describeStreamInto(*child, root, indent + u"  "_s, out);
    }
}

QString describeStream(const MarkdownView &view)
{
    QStringList lines;
    describeStreamInto(view, view, QString(), lines);
    return lines.join(u'\n');
}

// A markdown view in a shown window of a usual message width.
struct StreamHost
{
    QWidget window;
    MarkdownView *view = new MarkdownView;

    StreamHost()
    {
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addStretch(1);
        window.resize(480, 1400);
        window.show();
        test::pumpEvents();
    }

    void show(const QString &text, bool isStreaming)
    {
        view->setInputs(text, isStreaming, false);
        test::pumpEvents();
    }

    // The views once every layout pass the change started has run: each
    // pass may post the next one up.
    QString settled()
    {
        QString described = describeStream(*view);
        for (int pass = 0; pass < 20; ++pass) {
            test::pumpEvents();
            QString again = describeStream(*view);
            if (again == described)
                break;
            described = std::move(again);
        }
        return described;
    }
};

// Streamed piece by piece or given whole, the text ends as the same views,
// while streaming and once it is final.
TEST(MarkdownViewStream, StreamedTextEndsAsTheViewsOfTheWholeText)
{
    const test::AppTheme appTheme;
    for (const StreamText &stream : streamTexts()) {
        StreamHost whole;
        whole.show(stream.text, true);
        const QString wholeStreaming = whole.settled();
        whole.show(stream.text, false);
        const QString wholeFinal = whole.settled();
        for (const qsizetype chunk : {1, 3, 8}) {
            StreamHost streamed;
            for (qsizetype length = chunk; length < stream.text.size() + chunk; length += chunk)
                streamed.show(stream.text.left(length), true);
            EXPECT_EQ(streamed.settled().toStdString(), wholeStreaming.toStdString())
                << stream.name << ", chunk " << chunk;
            streamed.show(stream.text, false);
            EXPECT_EQ(streamed.settled().toStdString(), wholeFinal.toStdString())
                << stream.name << ", chunk " << chunk << ", final";
        }
    }
}

// A stream that ends keeps its views through the call, and the passes after
// it make them the views a final text has from the start, the newest first
// (how many a pass makes depends on the machine's speed).
TEST(MarkdownViewStream, AStreamThatEndsBecomesTheFinalViewsInTheFollowingPasses)
{
    const test::AppTheme appTheme;
    QString text;
    for (int section = 0; section < 40; ++section)
        text += u"## Part %1\n\nSome *prose* of part %1.\n\n- one\n- two\n\n```sh\necho %1\n```\n\n"_s.arg(section);
    StreamHost fresh;
    fresh.show(text, false);
    const QString final = fresh.settled();

    StreamHost streamed;
    streamed.show(text, true);
    (void)streamed.settled();
    const QList<MarkdownBlockStack *> streamedProse =
        streamed.view->findChildren<MarkdownBlockStack *>(u"markdown-streaming-prose"_s);
    ASSERT_EQ(streamedProse.size(), 40);
    streamed.view->setInputs(text, false, false);
    EXPECT_TRUE(std::none_of(streamedProse.cbegin(), streamedProse.cend(), [](const QWidget *view) {
        return view->isHidden();
    })) << "nothing is made again in the call";
    QCoreApplication::processEvents();
    const QList<QWidget *> views = streamed.view->segmentViews();
    EXPECT_EQ(views.at(views.size() - 2)->objectName(), u"markdown-prose"_s) << "the newest run first";
    EXPECT_EQ(streamed.settled().toStdString(), final.toStdString());
}

// Views kept in place paint what the whole text paints, light and dark:
// a table whose rows arrive one by one, a fence opened then closed, a
// paragraph that becomes a table's head and a list item that grows, each
// painted after every piece so that what a view keeps between paints is
// put to the test, and again after the scheme changed.
TEST(MarkdownViewStream, StreamedTextPaintsAsTheWholeText)
{
    test::AppTheme appTheme;
    const QString text =
        u"Sizes:\n\n| Name | Size |\n|---|---|\n| a | 1 |\n| bb | 22 |\n| a much longer name that wraps | 3 |\n\n"
        u"```sh\nls -la\npwd\n```\n\nafter the code\nName | Kind\n---|---\nx | y\n\n"
        u"- one item\n- a list item that grows until it wraps onto a second line of the message"_s;
    for (const qsizetype chunk : {1, 5}) {
        SCOPED_TRACE(chunk);
        appTheme.setScheme(ColorScheme::light);
        StreamHost streamed;
        for (qsizetype length = chunk; length < text.size() + chunk; length += chunk) {
            streamed.show(text.left(length), true);
            (void)streamed.window.grab();
        }
        // The streamed view turns dark after its pieces came; the whole text
        // is drawn afresh in each scheme.
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
            appTheme.setScheme(scheme);
            StreamHost whole;
            whole.show(text, true);
            ASSERT_EQ(streamed.settled(), whole.settled());
            const QImage expected = whole.window.grab().toImage();
            EXPECT_TRUE(streamed.window.grab().toImage() == expected) << "the streamed text paints otherwise";
            if (chunk == 1)
                test::saveGrab(expected,
                    scheme == ColorScheme::dark ? u"MarkdownViewStreamPaintDark"_s : u"MarkdownViewStreamPaint"_s);
        }
    }
}

TEST(MarkdownViewStream, GrowingCodeAndTableKeepTheirViews)
{
    const test::AppTheme appTheme;
    StreamHost host;
    const QString start = u"Intro\n\n| Name | Size |\n|---|---|\n| a | 1 |\n"_s;
    host.show(start, true);
    const QPointer<MarkdownTableView> table = host.view->findChild<MarkdownTableView *>();
    ASSERT_FALSE(table.isNull());
    const MarkdownTableCells &cells = table->findChild<MarkdownTableGrid *>()->cells();
    const QTextDocument *firstCell = &cells.document({1, 0});
    ASSERT_EQ(firstCell->toPlainText(), u"a"_s);

    const QString grown = start + u"| b | 2 |\n| c | 3 |\n\n```sh\nls\n"_s;
    host.show(grown, true);
    EXPECT_EQ(host.view->findChild<MarkdownTableView *>(), table.data()) << "the table takes its new rows";
    EXPECT_EQ(table->rows().size(), 3);
    EXPECT_EQ(cells.lineCount(), 4);
    EXPECT_EQ(cells.document({3, 1}).toPlainText(), u"3"_s);
    EXPECT_EQ(&cells.document({1, 0}), firstCell) << "a settled cell keeps its laid-out text";
    const QPointer<CodeBlockView> code = host.view->findChild<CodeBlockView *>();
    ASSERT_FALSE(code.isNull());

    host.show(grown + u"pwd\n```\n\nDone."_s, true);
    EXPECT_EQ(host.view->findChild<CodeBlockView *>(), code.data()) << "the code takes its new lines";
    EXPECT_EQ(code->viewModel().code, u"ls\npwd"_s);
    EXPECT_EQ(code->findChild<StyledTextView *>(u"code-block-text"_s)->toPlainText(), u"ls\npwd"_s);

    // A row that widens a table adds a column to the same view.
    const QString second = grown + u"pwd\n```\n\nDone.\n\n| x | y |\n|---|---|\n| 1 | 2 |\n"_s;
    host.show(second, true);
    const QPointer<MarkdownTableView> narrow = host.view->findChildren<MarkdownTableView *>().at(1);
    const MarkdownTableCells &narrowCells = narrow->findChild<MarkdownTableGrid *>()->cells();
    const QTextDocument *settledCell = &narrowCells.document({1, 0});
    host.show(second + u"| 3 | 4 | 5 |"_s, true);
    const QList<MarkdownTableView *> tables = host.view->findChildren<MarkdownTableView *>();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables.at(1), narrow.data());
    EXPECT_EQ(narrow->layout().columnCount, 3);
    EXPECT_EQ(narrowCells.lineCount(), 3);
    EXPECT_EQ(narrowCells.document({1, 2}).toPlainText(), QString()) << "every line has a cell per column";
    EXPECT_EQ(narrowCells.document({2, 2}).toPlainText(), u"5"_s);
    EXPECT_EQ(&narrowCells.document({1, 0}), settledCell);

    // The fence line names its language piece by piece: one view takes each.
    const QString third = second + u"| 3 | 4 | 5 |\n\n```"_s;
    host.show(third, true);
    const QPointer<CodeBlockView> fenced = host.view->findChildren<CodeBlockView *>().at(1);
    ASSERT_FALSE(fenced.isNull());
    for (const QString &language : {u"p"_s, u"py"_s, u"python"_s})
        host.show(third + language, true);
    host.show(third + u"python\nprint(1)"_s, true);
    ASSERT_EQ(host.view->findChildren<CodeBlockView *>().at(1), fenced.data());
    EXPECT_EQ(fenced->viewModel().language, u"python"_s);
    EXPECT_EQ(fenced->accessibleName(), u"Code block, python"_s);
    EXPECT_EQ(fenced->findChild<QLabel *>(u"code-block-language"_s)->text(), u"python"_s);
    EXPECT_EQ(fenced->findChild<StyledTextView *>(u"code-block-text"_s)->toPlainText(), u"print(1)"_s);
    test::grabAndSave(host.window, u"MarkdownViewStream"_s);
}

TEST(MarkdownViewStream, ViewsThatGoAreHiddenAtOnceAndDeletedLater)
{
    StreamHost host;
    host.show(u"one\n\n```\ncode\n```\n\ntwo"_s, true);
    const QPointer<CodeBlockView> code = host.view->findChild<CodeBlockView *>();
    ASSERT_FALSE(code.isNull());
    host.view->setInputs(u"one"_s, true, false);
    ASSERT_FALSE(code.isNull());
    EXPECT_TRUE(code->isHidden());
    EXPECT_TRUE(host.view->isAncestorOf(code)) << "never taken out of the window";
    test::pumpEvents();
    EXPECT_TRUE(code.isNull());
}

// Counts the layout requests a widget is sent.
class LayoutRequestCount final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// A chunk that grows the last line of a block, narrower than a block above
// it, leaves the layouts around the text alone while its height stays; once
// the text takes another line, the message takes the new height.
TEST(MarkdownViewStream, AChunkLaysOutTheMessageOnlyWhenItsSizeChanges)
{
    const QString wide = u"The build of module one now caches its intermediate results, so a rebuild after a small "
                         u"edit touches only the files that changed.\n\n"_s;
    StreamHost host;
    host.show(wide + u"Timings"_s, true);
    (void)host.settled();
    const int height = host.view->height();
    LayoutRequestCount requests;
    host.window.installEventFilter(&requests);
    host.show(wide + u"Timings were"_s, true);
    (void)host.settled();
    EXPECT_EQ(requests.count, 0) << "a line that grows in place lays out nothing above the text";
    EXPECT_EQ(host.view->height(), height);

    host.show(wide
            + u"Timings were taken on a quiet machine; numbers vary by a few percent from one run to the "
              u"next, and more on a busy one."_s,
        true);
    (void)host.settled();
    EXPECT_GT(requests.count, 0);
    EXPECT_GT(host.view->height(), height);
    EXPECT_EQ(host.view->height(), host.view->heightForWidth(host.view->width())) << "the message took the new height";
}

} // namespace
} // namespace quorell
