/*
 * Renders whole messages with MarkdownView and inspects the result as a reader would: the kinds of
 * segments in order, the character format on chosen words, the sizes, and the text a copy gives.
 * The long answer comes from the demo's JSON fixtures, so the words looked up here have to stay in
 * it. Formats are found by searching the prose views' documents, which ties a style to the words
 * it belongs to. The other tests use short texts of their own.
 */
#include "ui/markdown/MarkdownView.h"

#include "tests/support/Async.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tools/fakebackend/Fixtures.h"
#include "ui/design/Typography.h"
#include "ui/markdown/CodeBlockView.h"
#include "ui/markdown/InlineAttributedTextColors.h"
#include "ui/markdown/MarkdownTableView.h"
#include "ui/markdown/StyledTextView.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QClipboard>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

// The long answer of the demo's planning thread, as a reader sees it in a
// message at a usual width: every kind of block and inline markup at once.
namespace quorell {
namespace {

// Goes from the thread's title to its id, then takes the longest assistant message of that thread.
// Without a match the result is empty, which the caller's size check catches.
QString demoPlanningAnswer()
{
    QString threadId;
    for (const QJsonValue thread : fake::fixture(QStringLiteral("demo/threads.json")).array())
        if (thread[QStringLiteral("title")].toString() == QStringLiteral("Weekly planning"))
            threadId = thread[QStringLiteral("id")].toString();
    QString longest;
    for (const QJsonValue message : fake::fixture(QStringLiteral("demo/messages.json")).array()) {
        const QString content = message[QStringLiteral("content")].toString();
        if (message[QStringLiteral("thread_id")].toString() == threadId
            && message[QStringLiteral("role")].toString() == QStringLiteral("assistant")
            && content.size() > longest.size())
            longest = content;
    }
    return longest;
}

// The format drawn on the first character of the first place word appears,
// in whichever prose view shows it.
std::optional<QTextCharFormat> demoAnswerFormatOf(const MarkdownView &view, const QString &word)
{
    for (const StyledTextView *prose : view.findChildren<StyledTextView *>(QStringLiteral("markdown-prose"))) {
        // A null cursor means that this view lacks the word, and the search goes on in the next
        // one. Matching ignores case, as is the default of QTextDocument::find.
        const QTextCursor found = prose->document()->find(word);
        if (found.isNull())
            continue;
        QTextCursor cursor(prose->document());
        // charFormat() describes the character before the cursor, so the cursor has to stand
        // behind the word's first letter. At the start itself it would give the format of whatever
        // comes before the word.
        cursor.setPosition(found.selectionStart() + 1);
        return cursor.charFormat();
    }
    // Words in tables and code blocks end up here too, as only prose views are searched.
    return std::nullopt;
}

TEST(MarkdownViewDemoAnswer, ReadsAsADocumentWithEveryStyleOnItsOwnWords)
{
    const QString answer = demoPlanningAnswer();
    ASSERT_GT(answer.size(), 500);

    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *view = new MarkdownView;
    layout->addWidget(view);
    layout->addStretch(1);
    view->setInputs(answer, false, false);
    host.resize(560, 400);
    host.show();
    // The views get their real width here, and the height check below depends on that.
    test::pumpEvents();
    // Text views measured before they had their width must not hold the
    // message at the height they would take in a narrow column.
    EXPECT_LT(host.minimumSizeHint().height(), 1300);
    // Grown to the height the message asks for, so the saved picture shows all of it.
    host.resize(560, host.minimumSizeHint().height());
    QApplication::processEvents();

    QStringList kinds;
    for (const QWidget *segment : view->segmentViews())
        kinds.append(segment->objectName());
    // The table and the code block cut the prose into three parts. Headings, lists and quotes
    // don't show up here, being inside the prose.
    EXPECT_EQ(kinds,
        (QStringList{QStringLiteral("markdown-prose"), QStringLiteral("MarkdownTableView"),
            QStringLiteral("markdown-prose"), QStringLiteral("CodeBlockView"), QStringLiteral("markdown-prose")}));

    // A missing word fails the check by name, then gives an empty format so that the checks after
    // it still run.
    const auto format = [&](const QString &word) {
        const std::optional<QTextCharFormat> found = demoAnswerFormatOf(*view, word);
        EXPECT_TRUE(found.has_value()) << word.toStdString();
        return found.value_or(QTextCharFormat());
    };
    EXPECT_EQ(format(QStringLiteral("This week")).intProperty(QTextFormat::FontPixelSize),
        appHeading(nullptr, 2).pixelSize());
    EXPECT_GE(format(QStringLiteral("most urgent")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(format(QStringLiteral("hard deadline")).fontItalic());
    // Words next to the styled ones are checked as well, since a format that runs on too far would
    // pass a test of the styled words alone.
    EXPECT_FALSE(format(QStringLiteral("on Friday")).fontItalic()) << "emphasis ends where its syntax does";
    EXPECT_TRUE(format(QStringLiteral("metrics.csv")).fontFixedPitch());
    EXPECT_TRUE(format(QStringLiteral("before Thursday")).fontUnderline());
    EXPECT_FALSE(format(QStringLiteral("Draft the")).fontUnderline());
    EXPECT_EQ(stoneForeground(format(QStringLiteral("@maya"))), StoneColor::textTertiary);
    EXPECT_FALSE(stoneForeground(format(QStringLiteral("about the"))).has_value());
    EXPECT_EQ(stoneForeground(format(QStringLiteral("Keep the budget"))), StoneColor::textTertiary) << "quote";
    // The "O" of the search text is a letter that stands for the subscript's neighbour in the
    // source; the format is read from the "2". A lowered baseline is negative, and the lower bound
    // keeps it from dropping by a full 100.
    EXPECT_GT(format(QStringLiteral("2O")).baselineOffset(), -100);
    EXPECT_LT(format(QStringLiteral("2O")).baselineOffset(), 0) << "subscript";
    EXPECT_GT(format(QStringLiteral("3;")).baselineOffset(), 0) << "superscript";
    EXPECT_TRUE(format(QStringLiteral("Ctrl")).fontFixedPitch());
    EXPECT_EQ(format(QStringLiteral("example.com/offsite")).anchorHref(),
        QStringLiteral("https://example.com/offsite-venues"));
    EXPECT_FALSE(format(QStringLiteral("quorell://")).isAnchor()) << "only https and mailto are links";

    const auto *table = view->findChild<MarkdownTableView *>();
    ASSERT_NE(table, nullptr);
    EXPECT_LE(table->width(), view->width());
    const auto *code = view->findChild<CodeBlockView *>();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->accessibleName(), QStringLiteral("Code block, python"));
    // Direct children are the segments as laid out. None may reach past the view's right edge, or
    // the message would be cut off.
    for (const QWidget *segment : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_LE(segment->geometry().right(), view->width()) << segment->objectName().toStdString();
    test::grabAndSave(host, QStringLiteral("MarkdownViewDemoAnswer"));
}

TEST(MarkdownViewDemoAnswer, ASelectionCopiesTheProseAsDrawnAcrossItsBlocks)
{
    MarkdownView view;
    // The view is neither laid out nor shown: selecting and copying work on the document alone.
    view.setInputs(
        QStringLiteral("# Plan\n\n- **one**\n  - two\n\n> said\n\n---\n\n- [x] done\n\n```\ncode\n```\n\nafter"), false,
        false);
    const QList<StyledTextView *> prose = view.findChildren<StyledTextView *>(QStringLiteral("markdown-prose"));
    // Four blocks and a task item stand before the code and one paragraph after it, and the copy
    // is taken from the first part.
    ASSERT_EQ(prose.size(), 2) << "code cuts the prose";
    prose.at(0)->selectAll();
    prose.at(0)->copy();
    // Markers are copied as they are drawn: a bullet, a hollow one indented by two spaces for the
    // nested item, a bar for the quote, twelve line characters for the rule and a ticked box for
    // the task.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("Plan\n\n\u2022 one\n  \u25E6 two\n\n\u2502 said\n\n") + QString(12, QChar(0x2500))
            + QStringLiteral("\n\n\u2611 done"));
}

// Definitions, footnotes and headings in both sizes, for a person to look at.
TEST(MarkdownViewDemoAnswer, DefinitionsAndFootnotesReadInBothSizes)
{
    const QString text = QStringLiteral("## Terms\n\nLatency\n: time to the first token\n: measured at the client\n\n"
                                        "Throughput\n: tokens a second\n\nThe numbers[^1] are rough.\n\n"
                                        "[^1]: Taken on a <kbd>quiet</kbd> machine.");
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(&host);
    QList<MarkdownView *> views;
    // The normal size goes first and the compact one second, which is why views.at(1) is the
    // compact view below.
    for (const bool compact : {false, true}) {
        auto *column = new QVBoxLayout;
        auto *view = new MarkdownView;
        view->setInputs(text, false, compact);
        column->addWidget(view);
        column->addStretch(1);
        layout->addLayout(column, 1);
        views.append(view);
    }
    // The width is settled first with a token height. Wrapping depends on the width, so the height
    // the texts need can be asked for only after that.
    host.resize(640, 100);
    host.show();
    QApplication::processEvents();
    host.resize(640, host.minimumSizeHint().height());
    QApplication::processEvents();
    for (const MarkdownView *view : views) {
        // A missing word gives an empty format, whose pixel size is 0, so the comparison fails
        // instead of reading an empty optional.
        const QTextCharFormat footnote = demoAnswerFormatOf(*view, QStringLiteral("Taken")).value_or(QTextCharFormat());
        EXPECT_EQ(footnote.intProperty(QTextFormat::FontPixelSize), appBody(nullptr).pixelSize())
            << "footnotes read at body size in both sizes";
        EXPECT_EQ(stoneForeground(demoAnswerFormatOf(*view, QStringLiteral("time to")).value_or(QTextCharFormat())),
            StoneColor::textTertiary);
    }
    // In the compact view the second-level heading shrinks to footnote size, while the footnote's
    // own text keeps the body size checked above.
    EXPECT_EQ(demoAnswerFormatOf(*views.at(1), QStringLiteral("Terms"))->intProperty(QTextFormat::FontPixelSize),
        appFootnote(nullptr).pixelSize());
    test::grabAndSave(host, QStringLiteral("MarkdownViewDemoAnswer-definitions"));
}

} // namespace
} // namespace quorell
