#include "ui/markdown/MarkdownView.h"

#include "tests/support/Async.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "tools/fakebackend/demo/LongAnswer.h"
#include "ui/markdown/MarkdownTableView.h"
#include "ui/markdown/StyledTextView.h"

#include <QtCore/QPointer>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

// A long answer scrolled through: only the views near what is in sight
// exist, and the text stays where it was as they come and go.
namespace quorell {
namespace {

using namespace Qt::StringLiterals;

struct ScrolledHost
{
    QScrollArea area;
    MarkdownView *view = new MarkdownView;

    ScrolledHost()
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(view);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(520, 500);
        area.show();
        test::pumpEvents();
    }

    // Every pass the change started has run: a check of what is in sight
    // may make views whose layout posts the next pass.
    void settle()
    {
        qsizetype before = -1;
        for (int pass = 0; pass < 20 && before != views(); ++pass) {
            before = views();
            test::pumpEvents();
        }
    }

    qsizetype views() const { return view->findChildren<QWidget *>().size(); }

    void scrollTo(int value)
    {
        area.verticalScrollBar()->setValue(value);
        settle();
    }

    // Whether a made view shows the words, and so whether its text is
    // there to read, select or find.
    bool shows(const QString &words) const
    {
        const QList<StyledTextView *> texts = view->findChildren<StyledTextView *>();
        return std::any_of(texts.cbegin(), texts.cend(),
            [&](const StyledTextView *text) { return text->toPlainText().contains(words); });
    }
};

const QString answer = fake::demo::longMarkdownAnswer(60 * 1024);
const QString firstWords = u"Here is what I did, step by step."_s;

QString lastStep()
{
    const qsizetype at = answer.lastIndexOf(u"## Step "_s);
    return answer.mid(at + 3, answer.indexOf(u':', at) - at - 3);
}

TEST(MarkdownViewSight, ALongAnswerKeepsViewsOnlyNearItsSightAndWhatIsInSightStaysInPlace)
{
    const test::AppTheme appTheme;
    ScrolledHost host;
    host.view->setInputs(answer, false, false);
    host.settle();
    ASSERT_TRUE(host.shows(firstWords));
    EXPECT_FALSE(host.shows(lastStep())) << "the end of the answer is far out of sight";
    const qsizetype atTop = host.views();

    QScrollBar *bar = host.area.verticalScrollBar();
    host.scrollTo(bar->maximum());
    EXPECT_TRUE(host.shows(lastStep()));
    EXPECT_FALSE(host.shows(firstWords));

    // Narrower, the pages given up above would wrap to other heights than
    // the places they hold. Read back up half a sight at a time: each view
    // in sight moves down by what was scrolled, however tall the pages
    // made above it turn out.
    host.area.resize(420, 500);
    host.settle();
    const int sight = host.area.viewport()->height();
    while (bar->value() > 0) {
        QPointer<StyledTextView> seen;
        for (StyledTextView *text : host.view->findChildren<StyledTextView *>()) {
            const int top = text->mapTo(host.area.viewport(), QPoint()).y();
            if (text->isVisible() && top + text->height() > 0 && top < sight)
                seen = text;
        }
        ASSERT_TRUE(seen) << "nothing in sight at " << bar->value();
        const int top = seen->mapTo(host.area.viewport(), QPoint()).y();
        const int step = std::min(bar->value(), sight / 2);
        host.scrollTo(bar->value() - step);
        ASSERT_TRUE(seen) << "a view in sight went";
        EXPECT_EQ(seen->mapTo(host.area.viewport(), QPoint()).y(), top + step) << "at " << bar->value();
    }
    EXPECT_TRUE(host.shows(firstWords));
    EXPECT_LE(host.views(), atTop + atTop / 2);

    // The whole answer's views, had they all stayed, against those near sight.
    MarkdownView whole;
    whole.resize(host.view->size());
    whole.setInputs(answer, false, false);
    EXPECT_LT(host.views() * 3, whole.findChildren<QWidget *>().size());
}

TEST(MarkdownViewSight, TheFocusAndASelectionStayWhenTheirPageGoesOutOfSight)
{
    const test::AppTheme appTheme;
    ScrolledHost host;
    host.view->setInputs(answer, false, false);
    host.settle();
    StyledTextView *first = nullptr;
    for (StyledTextView *text : host.view->findChildren<StyledTextView *>())
        if (text->toPlainText().contains(firstWords))
            first = text;
    ASSERT_NE(first, nullptr);
    QTextCursor selected = first->document()->find(firstWords);
    first->setTextCursor(selected);

    host.scrollTo(host.area.verticalScrollBar()->maximum());
    ASSERT_TRUE(host.shows(firstWords)) << "the selected text went with its page";
    EXPECT_EQ(first->textCursor().selectedText(), firstWords);
}

// Streamed while the person reads back up, then made final out of sight:
// scrolled to again, the text is the final, selectable one, whole.
TEST(MarkdownViewSight, AStreamThatEndsOutOfSightIsFinalWhenScrolledTo)
{
    const test::AppTheme appTheme;
    ScrolledHost host;
    constexpr qsizetype piece = 2048;
    for (qsizetype end = piece; end < answer.size(); end += piece) {
        host.view->setInputs(answer.first(end), true, false);
        host.scrollTo(host.area.verticalScrollBar()->maximum());
    }
    host.view->setInputs(answer, true, false);
    host.settle();
    EXPECT_FALSE(host.shows(firstWords)) << "the start stayed made far out of sight";

    host.scrollTo(0);
    host.view->setInputs(answer, false, false);
    host.settle();
    host.scrollTo(host.area.verticalScrollBar()->maximum());
    host.scrollTo(0);
    const QList<StyledTextView *> streamed = host.view->findChildren<StyledTextView *>(u"markdown-streaming-block"_s);
    EXPECT_TRUE(
        std::none_of(streamed.cbegin(), streamed.cend(), [](const StyledTextView *text) { return text->isVisible(); }));
    EXPECT_TRUE(host.shows(firstWords));
    host.scrollTo(host.area.verticalScrollBar()->maximum());
    EXPECT_TRUE(host.shows(lastStep()));
}

} // namespace
} // namespace quorell
