// What a shell run's output stream keeps, and its text: the first mebibyte,
// a cut that falls inside a character, invalid bytes, the truncation note.

#include "localagent/shell/LocalAgentShellOutput.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;
using quorell::LocalAgentShellHelper::OutputCollector;

namespace quorell::localagentshelloutputtest {
namespace {

constexpr qsizetype limit = OutputCollector::keptLimit;

TEST(LocalAgentShellOutput, KeepsTheFirstMebibyteAndCountsTheRest)
{
    OutputCollector collector;
    const QByteArray chunk(65536, 'a');
    for (int index = 0; index < 32; ++index)
        collector.append(chunk);
    EXPECT_EQ(collector.totalBytes(), 2'097'152);
    EXPECT_EQ(collector.collectedText(), QString(limit, u'a') + u"\n\n[Truncated - output is 2097152 bytes]"_s);

    OutputCollector exact;
    exact.append(QByteArray(limit, 'b'));
    EXPECT_EQ(exact.collectedText(), QString(limit, u'b'));
    EXPECT_FALSE(exact.ended());
    exact.markEnded();
    EXPECT_TRUE(exact.ended());
    EXPECT_EQ(OutputCollector().collectedText(), u""_s);
}

TEST(LocalAgentShellOutput, ACutInsideACharacterLeavesItOutAndInvalidBytesDoNotEmptyTheText)
{
    // "é" is two bytes: the cut falls between them.
    OutputCollector cut;
    cut.append(QByteArray(limit - 1, 'a') + "\xc3\xa9" + "more");
    EXPECT_EQ(cut.collectedText(), QString(limit - 1, u'a') + u"\n\n[Truncated - output is %1 bytes]"_s.arg(limit + 5));

    // A four-byte character cut after its third byte.
    OutputCollector emoji;
    emoji.append(QByteArray(limit - 3, 'a') + "\xf0\x9f\x98\x80");
    EXPECT_EQ(emoji.collectedText(),
        QString(limit - 3, u'a') + u"\n\n[Truncated - output is %1 bytes]"_s.arg(limit + 1));

    // A whole character right at the cut stays.
    OutputCollector whole;
    whole.append(QByteArray(limit - 2, 'a') + "\xc3\xa9" + "x");
    EXPECT_TRUE(whole.collectedText().startsWith(QString(limit - 2, u'a') + u"\u00E9\n\n"_s));

    OutputCollector invalid;
    invalid.append("ok \xff done");
    EXPECT_EQ(invalid.collectedText(), u"ok \uFFFD done"_s);
}

} // namespace
} // namespace quorell::localagentshelloutputtest
