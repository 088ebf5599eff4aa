/*
 * Checks two tallies kept per string key, one read as a number and one as a yes or no. In both, as
 * many downs as ups bring a key back to nothing, and a down too many leaves no debt for the next
 * up to pay off.
 */
#include "viewmodels/chat/VisibleThreadCounts.h"
#include "viewmodels/chat/VoiceSubmissionRegistry.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

TEST(VisibleThreadCounts, CountsScreensAndForgetsTheLastOne)
{
    VisibleThreadCounts counts;
    counts.add(QStringLiteral("t"));
    counts.add(QStringLiteral("t"));
    counts.remove(QStringLiteral("t"));
    EXPECT_EQ(counts.count(QStringLiteral("t")), 1);
    counts.remove(QStringLiteral("t"));
    // One remove more than there were adds. If it were stored as -1, the add below would reach 0
    // instead of the expected 1.
    counts.remove(QStringLiteral("t"));
    EXPECT_FALSE(counts.isVisible(QStringLiteral("t")));
    counts.add(QStringLiteral("t"));
    EXPECT_EQ(counts.count(QStringLiteral("t")), 1);
}

TEST(VoiceSubmissionRegistry, PairsBeginsWithEndsPerThread)
{
    VoiceSubmissionRegistry registry;
    registry.beginVoiceSubmission(QStringLiteral("t"));
    registry.beginVoiceSubmission(QStringLiteral("t"));
    registry.endVoiceSubmission(QStringLiteral("t"));
    EXPECT_TRUE(registry.isSubmitting(QStringLiteral("t")));
    EXPECT_FALSE(registry.isSubmitting(QStringLiteral("u")));
    registry.endVoiceSubmission(QStringLiteral("t"));
    // The third end for two begins: it has to be dropped, or the begin that follows would merely
    // cancel it and "t" would not count as submitting.
    registry.endVoiceSubmission(QStringLiteral("t"));
    EXPECT_FALSE(registry.isSubmitting(QStringLiteral("t")));
    registry.beginVoiceSubmission(QStringLiteral("t"));
    EXPECT_TRUE(registry.isSubmitting(QStringLiteral("t")));
}

} // namespace
} // namespace quorell::test
