// Lines of a streamed body, cut wherever the pieces fall: the three breaks,
// a CR LF split between pieces, the last line without a break, and lines
// over the limit, which are never held.

#include "localagent/inference/BoundedLineSplitter.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>

using namespace quorell;

namespace quorell::boundedlinesplittertest {
namespace {

// Every line of the pieces, the last one at the end of the body included.
QList<QByteArray> allLines(BoundedLineSplitter &splitter, const QList<QByteArray> &pieces)
{
    QList<QByteArray> lines;
    for (const QByteArray &piece : pieces)
        lines += splitter.feed(piece);
    if (std::optional<QByteArray> last = splitter.finish())
        lines.append(*last);
    return lines;
}

TEST(BoundedLineSplitter, BreaksAtLineFeedCarriageReturnAndBoth)
{
    BoundedLineSplitter splitter(64);
    EXPECT_EQ(allLines(splitter, {"a\nb\rc\r\nd\n\ne"}), (QList<QByteArray>{"a", "b", "c", "d", "", "e"}));
}

TEST(BoundedLineSplitter, TheSameLinesWhereverThePiecesFall)
{
    const QByteArray body = "data: {\"a\":1}\r\n\r\ndata: [DONE]\r\n";
    for (qsizetype cut = 0; cut <= body.size(); ++cut) {
        BoundedLineSplitter splitter(64);
        EXPECT_EQ(allLines(splitter, {body.left(cut), body.mid(cut)}),
            (QList<QByteArray>{"data: {\"a\":1}", "", "data: [DONE]"}))
            << "cut at " << cut;
    }
}

TEST(BoundedLineSplitter, BreaksOtherThanCarriageReturnAndLineFeedStayText)
{
    // U+2028 may stand unescaped inside a JSON string.
    BoundedLineSplitter splitter(64);
    const QByteArray line = QString::fromUtf8(u8"data: \"a\u2028b\"").toUtf8();
    EXPECT_EQ(allLines(splitter, {line + '\n'}), QList<QByteArray>{line});
}

TEST(BoundedLineSplitter, AnEndWithoutABreakEndsTheLastLine)
{
    BoundedLineSplitter splitter(64);
    EXPECT_EQ(splitter.feed("one\ntw"), QList<QByteArray>{"one"});
    EXPECT_EQ(splitter.feed("o"), QList<QByteArray>{});
    EXPECT_EQ(splitter.finish(), std::optional<QByteArray>("two"));
    EXPECT_EQ(splitter.finish(), std::nullopt);
}

TEST(BoundedLineSplitter, LinesOverTheLimitAreLeftOutAndCounted)
{
    BoundedLineSplitter splitter(4);
    // Exactly the limit passes; one byte more is dropped, across pieces too.
    EXPECT_EQ(allLines(splitter, {"abcd\nabc", "de\nok\n", "12345"}), (QList<QByteArray>{"abcd", "ok"}));
    EXPECT_EQ(splitter.droppedLines(), 2);
}

} // namespace
} // namespace quorell::boundedlinesplittertest
