// The Claude usage readings, the chip's reading and every text made of them.

#include "tests/support/DefaultLocale.h"
#include "tests/viewmodels/composer/ClaudeChoiceFixture.h"
#include "viewmodels/composer/ClaudeUsage.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using Kind = ClaudeUsage::Reading::Kind;

// Friday 18 December 2026, 10:00 local time.
const QDateTime usageTestNow(QDate(2026, 12, 18), QTime(10, 0));

// Puts the same limits on each account, the API key and OpenAI ones included. When the key then
// yields no readings, the reason is its kind and not a lack of limits.
ComposerClaudeChoice usageTestChoice(const char *agentAccount, std::optional<ClaudeUsageLimits> limits)
{
    ComposerClaudeChoice choice = claudeFixtureChoice(agentAccount);
    for (ProviderAccount &account : choice.accounts.accounts)
        account.usageLimits = limits;
    return choice;
}

// The reset time defaults to none, which is the form of a context reading: a context has a fill
// level but no moment at which it resets.
ClaudeUsage::Reading usageTestReading(Kind kind, double fraction, std::optional<QDateTime> resetsAt = std::nullopt)
{
    return ClaudeUsage::Reading{.kind = kind, .fraction = fraction, .resetsAt = std::move(resetsAt)};
}

// The texts hold clock times and weekday names, such as "3:45 PM" and "Friday", which depend on
// the locale. GoogleTest builds a new fixture object for each test, so the member lives for just
// that test.
class ClaudeUsageTest : public ::testing::Test
{
protected:
    test::ScopedDefaultLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(ClaudeUsageTest, ReadingsComeOnlyForAnActiveMacChoice)
{
    const QDateTime later = usageTestNow.addSecs(3600);
    // Both values lie outside 0 to 1, as does the context at 120 of 100 tokens. The readings must
    // come out as 1.0 for 1.4, 0.0 for -0.2 and 1.0 for 1.2.
    const ClaudeUsageLimits limits{.fiveHour = ClaudeLimitWindow{.utilization = 1.4, .resetsAt = later},
        .sevenDay = ClaudeLimitWindow{.utilization = -0.2, .resetsAt = later.addDays(3)}};
    const ClaudeContext context{.usedTokens = 120, .maxTokens = 100};

    const ClaudeUsage usage = ClaudeUsage::of(usageTestChoice("mac-1", limits), context, usageTestNow);
    EXPECT_EQ(usage.now, usageTestNow);
    EXPECT_EQ(usage.readings,
        (QList<ClaudeUsage::Reading>{usageTestReading(Kind::context, 1.0), usageTestReading(Kind::fiveHour, 1.0, later),
            usageTestReading(Kind::week, 0.0, later.addDays(3))}))
        << "clamped, in order";

    EXPECT_TRUE(ClaudeUsage::of(usageTestChoice("key-1", limits), context, usageTestNow).readings.isEmpty())
        << "an API key";
    ComposerClaudeChoice inactive = usageTestChoice("mac-1", limits);
    // With the OpenAI account alone on here, no Claude account is left and the choice isn't
    // active, although the agent is still on mac-1 and its limits are known.
    inactive.accounts.onHere = {u8("oa")};
    EXPECT_TRUE(ClaudeUsage::of(inactive, context, usageTestNow).readings.isEmpty()) << "not active";

    // A window whose reset time equals the present moment already counts as over. The context of
    // size zero gets no reading because 5 of 0 tokens has no fraction. One empty list covers both
    // rules.
    const ClaudeUsageLimits resetNow{.fiveHour = ClaudeLimitWindow{.utilization = 0.5, .resetsAt = usageTestNow}};
    EXPECT_TRUE(ClaudeUsage::of(usageTestChoice("mac-1", resetNow), ClaudeContext{.usedTokens = 5, .maxTokens = 0},
        usageTestNow)
                    .readings.isEmpty())
        << "a window resetting now and a context without a size";
    // Unknown limits and an unknown context give no readings, not readings at zero.
    EXPECT_TRUE(ClaudeUsage::of(usageTestChoice("mac-1", std::nullopt), std::nullopt, usageTestNow).readings.isEmpty());
}

TEST_F(ClaudeUsageTest, PercentsRoundHalvesAwayFromZeroAndAreHotFromEighty)
{
    struct Case
    {
        double fraction;
        int percent;
        bool hot;
    };
    // 0.125 is 12.5 percent and becomes 13, and 0.005 is half a percent and becomes 1; rounding
    // halves to even would give 12 and 0. A reading is hot from 80 percent on, with 0.8 itself
    // included and 0.79 not.
    const QList<Case> cases{{0.125, 13, false}, {0.005, 1, false}, {0.004, 0, false}, {0.79, 79, false},
        {0.375, 38, false}, {0.8, 80, true}, {1.0, 100, true}, {0.0, 0, false}};
    for (const Case &c : cases) {
        const ClaudeUsage::Reading reading = usageTestReading(Kind::context, c.fraction);
        EXPECT_EQ(reading.percent(), c.percent) << c.fraction;
        EXPECT_EQ(reading.isHot(), c.hot) << c.fraction;
    }
}

TEST_F(ClaudeUsageTest, TheChipShowsTheHottestReadingElseTheContext)
{
    const QDateTime soon = usageTestNow.addSecs(2 * 3600);
    const QDateTime nextWeek = usageTestNow.addDays(6);
    struct Case
    {
        const char *name;
        QList<ClaudeUsage::Reading> readings;
        std::optional<Kind> shown;
    };
    // Among the hot readings the highest one is shown. On a tie a limit goes before the context,
    // and the five-hour limit before the week. With nothing hot the context is shown, however low,
    // and without a context there is no reading: a limit at 0.5 doesn't earn a chip.
    const QList<Case> cases{
        {"limits tie at 85: five-hour first",
            {usageTestReading(Kind::context, 0.2), usageTestReading(Kind::fiveHour, 0.85, soon),
                usageTestReading(Kind::week, 0.85, nextWeek)},
            Kind::fiveHour},
        {"the week hotter", {usageTestReading(Kind::fiveHour, 0.81, soon), usageTestReading(Kind::week, 0.9, nextWeek)},
            Kind::week},
        {"context at 95 beats five-hour at 90",
            {usageTestReading(Kind::context, 0.95), usageTestReading(Kind::fiveHour, 0.9, soon)}, Kind::context},
        {"context ties a limit: the limit",
            {usageTestReading(Kind::context, 0.9), usageTestReading(Kind::week, 0.9, nextWeek)}, Kind::week},
        {"nothing hot: the context",
            {usageTestReading(Kind::context, 0.3), usageTestReading(Kind::fiveHour, 0.79, soon)}, Kind::context},
        {"nothing hot, no context", {usageTestReading(Kind::fiveHour, 0.5, soon)}, std::nullopt},
    };
    for (const Case &c : cases) {
        const ClaudeUsage usage{.readings = c.readings, .now = usageTestNow};
        const std::optional<ClaudeUsage::Reading> reading = usage.chipReading();
        EXPECT_EQ(reading ? std::optional<Kind>(reading->kind) : std::nullopt, c.shown) << c.name;
        // The chip must exist exactly when there is a reading to show, so the two methods can't
        // disagree about when it is hidden.
        EXPECT_EQ(usage.chip().has_value(), c.shown.has_value()) << c.name;
    }
}

TEST_F(ClaudeUsageTest, ChipTextsNameTheLimitAndItsReset)
{
    // The reset is later on the same day as usageTestNow, which makes the text a clock time
    // instead of a weekday.
    const QDateTime today = QDateTime(QDate(2026, 12, 18), QTime(15, 45));
    const ClaudeUsage fiveHour{.readings = {usageTestReading(Kind::fiveHour, 0.845, today)}, .now = usageTestNow};
    const std::optional<ClaudeUsage::Chip> chip = fiveHour.chip();
    ASSERT_TRUE(chip.has_value());
    const QString at = fiveHour.resetText(today);
    // Checks just the start and the end of the time, because locale data may put an ordinary or a
    // narrow no-break space before "PM". The expected texts below reuse the same string for that
    // reason.
    EXPECT_TRUE(at.startsWith(u8("3:45")) && at.endsWith(u8("PM"))) << at.toStdString();
    EXPECT_EQ(chip->text, u8("5-hour limit 85% · resets ") + at);
    EXPECT_EQ(chip->shortText, u8("85%"));
    EXPECT_EQ(chip->accessibilityValue, u8("5-hour limit 85 percent, resets ") + at);
    EXPECT_TRUE(chip->isHot);
    // The texts show 0.845 as 85 percent, but the fraction stays exact for whatever draws it.
    EXPECT_DOUBLE_EQ(chip->fraction, 0.845) << "unrounded";

    // usageTestNow is a Friday, so seven days on is a Friday again, and the text gives the weekday
    // without a date.
    const ClaudeUsage week{.readings = {usageTestReading(Kind::week, 0.875, usageTestNow.addDays(7))},
        .now = usageTestNow};
    EXPECT_EQ(week.chip(),
        (ClaudeUsage::Chip{.fraction = 0.875,
            .text = u8("This week 88% · resets Friday"),
            .shortText = u8("88%"),
            .isHot = true,
            .accessibilityValue = u8("This week 88 percent, resets Friday")}))
        << "a week away still reads as the weekday";

    // A context has no reset, so the visible texts are the bare percent; the spoken one adds the
    // word "context", as a lone number would not say what it measures.
    const ClaudeUsage context{.readings = {usageTestReading(Kind::context, 0.5)}, .now = usageTestNow};
    EXPECT_EQ(context.chip(),
        (ClaudeUsage::Chip{.fraction = 0.5,
            .text = u8("50%"),
            .shortText = u8("50%"),
            .accessibilityValue = u8("context 50 percent")}));
    EXPECT_EQ(context.readings.first().detail(context), u8("50% used"));
    // The reset is 15 hours away but falls on the next calendar day, and so it reads as "Saturday"
    // and not as a time. The date decides, not the number of hours. The usage passed in supplies
    // the present moment.
    EXPECT_EQ(usageTestReading(Kind::week, 0.1, QDateTime(QDate(2026, 12, 19), QTime(1, 0))).detail(context),
        u8("10% · resets Saturday"));
}

TEST_F(ClaudeUsageTest, ALaterMomentDropsTheLimitsThatReset)
{
    const QDateTime soon = usageTestNow.addSecs(3600);
    const QDateTime later = usageTestNow.addDays(2);
    const ClaudeUsage usage{.readings = {usageTestReading(Kind::context, 0.4),
                                usageTestReading(Kind::fiveHour, 0.5, soon), usageTestReading(Kind::week, 0.6, later)},
        .now = usageTestNow};
    // The earliest reset among the readings; the context has none and is passed over.
    EXPECT_EQ(usage.nextReset(), soon);

    // At the very moment of its reset the five-hour limit is dropped, by the same rule as when
    // readings are first made. The context stays since it has no reset time, and the week stays
    // until its own.
    const ClaudeUsage afterReset = usage.atTime(soon);
    EXPECT_EQ(afterReset.now, soon);
    EXPECT_EQ(afterReset.readings,
        (QList<ClaudeUsage::Reading>{usageTestReading(Kind::context, 0.4), usageTestReading(Kind::week, 0.6, later)}));
    EXPECT_EQ(afterReset.nextReset(), later);
    // One second past the later reset both limits are gone. The context that remains offers no
    // next reset, so the result is empty.
    EXPECT_EQ(usage.atTime(later.addSecs(1)).nextReset(), std::nullopt);
}

TEST_F(ClaudeUsageTest, TheFootnoteExplainsAFillingContext)
{
    const QString plain = u8("From your Claude subscription.");
    // The sentence about summarising depends on a hot context alone. No readings at all, or a
    // five-hour limit at 99 percent, leave the plain text, while a context at exactly 80 percent
    // adds it.
    EXPECT_EQ(ClaudeUsage{}.footnote(), plain);
    EXPECT_EQ((ClaudeUsage{.readings = {usageTestReading(Kind::fiveHour, 0.99, usageTestNow.addSecs(60))}}.footnote()),
        plain);
    EXPECT_EQ((ClaudeUsage{.readings = {usageTestReading(Kind::context, 0.8)}}.footnote()),
        u8("From your Claude subscription. When the context fills, Claude summarises the earlier conversation and "
           "carries on."));
}

TEST_F(ClaudeUsageTest, ReadingsAreTitledByKind)
{
    using Kind = ClaudeUsage::Reading::Kind;
    // The title needs nothing but the kind, so the readings carry neither a meaningful fraction
    // nor a reset time.
    EXPECT_EQ(ClaudeUsage::Reading{.kind = Kind::context}.title(), u8("This thread’s context"));
    EXPECT_EQ(ClaudeUsage::Reading{.kind = Kind::fiveHour}.title(), u8("5-hour limit"));
    EXPECT_EQ(ClaudeUsage::Reading{.kind = Kind::week}.title(), u8("This week"));
}

} // namespace
} // namespace quorell::test
