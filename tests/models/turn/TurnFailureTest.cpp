// The sentence shown for a failed turn's code.

#include "models/turn/TurnFailure.h"

#include "models/chat/TurnStateSnapshot.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

const QTimeZone utc(QByteArrayLiteral("UTC"));
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Wraps turnFailureMessage with a fixed now, UTC and US English, so the sentences don't depend on
// the machine's clock, zone or language. A missing code or reset time is passed on as nullopt,
// which is not the same input as an empty string.
std::optional<QString> message(std::optional<const char *> code, std::optional<const char *> resetAt = {})
{
    return turnFailureMessage(code ? std::optional(u8(*code)) : std::nullopt,
        resetAt ? std::optional(u8(*resetAt)) : std::nullopt, test::at(0), utc, english);
}

} // namespace

TEST(TurnFailure, CodesAreMatchedLowerCasedButNotTrimmed)
{
    EXPECT_EQ(message(std::nullopt), std::nullopt);
    EXPECT_EQ(message(""), std::nullopt);
    EXPECT_EQ(message("something_else"), std::nullopt);
    // One leading space is enough to make a known code unknown, while the upper-case spelling
    // below still matches.
    EXPECT_EQ(message(" claude_signed_out"), std::nullopt);
    EXPECT_EQ(message("CLAUDE_SIGNED_OUT"),
        u8("Claude isn't signed in on your computer. Sign in to Claude in Settings \u2192 AI connections on your "
           "computer, then send your message again."));
    EXPECT_EQ(message("claude_folder_unavailable")->count(u'\u203A'), 1);
    // Two codes share one sentence. Two nullopts would compare equal as well; that
    // provider_budget_exhausted has a sentence is shown by the next test.
    EXPECT_EQ(message("BudgetExhaustedError"), message("provider_budget_exhausted"));
    EXPECT_EQ(message("turn_runtime_timeout"), u8("This reply took too long and timed out. Please send again."));
}

TEST(TurnFailure, EveryKnownCodeHasItsOwnSentence)
{
    const char *codes[] = {
        "claude_not_installed",
        "claude_signed_out",
        "usage_limit",
        "claude_unavailable",
        "claude_folder_unavailable",
        "claude_error",
        "local_relay_message_too_large",
        "hermes_run_unavailable",
        "run_key_expired",
        "hermes_local_run_rejected",
        "turn_runtime_timeout",
        "suspend_unsupported_in_worker_mode",
        "provider_budget_exhausted",
        "provider_invalid_temperature",
        "provider_model_not_chat",
    };
    // The set drops repeats, so 15 codes must leave 15 entries; two codes with the same sentence
    // would leave 14. A code that shares its sentence on purpose, such as BudgetExhaustedError,
    // can't be added to this list.
    QSet<QString> sentences;
    for (const char *code : codes) {
        SCOPED_TRACE(code);
        const auto text = message(code);
        // Stops the test before the null optional is dereferenced on the next line.
        ASSERT_TRUE(text);
        sentences.insert(*text);
    }
    EXPECT_EQ(sentences.size(), std::size(codes));
}

TEST(TurnFailureResetDate, UsageLimitNamesTheReset)
{
    // test::at(0) is 12:00 UTC on 10 March 2026.
    EXPECT_EQ(message("usage_limit"), u8("You've reached your Claude usage limit."));
    // A reset time with milliseconds is treated like the unreadable "tomorrow": the sentence
    // stays, without its reset part.
    EXPECT_EQ(message("usage_limit", "2026-03-10T17:00:00.000Z"), u8("You've reached your Claude usage limit."));
    EXPECT_EQ(message("usage_limit", "tomorrow"), u8("You've reached your Claude usage limit."));
    // Same calendar day as now, so only the time is given. The expected time comes from the same
    // locale object, which keeps the test independent of how the locale data spells it.
    EXPECT_EQ(message("usage_limit", "2026-03-10T17:00:00Z"),
        u8("You've reached your Claude usage limit. It resets at ")
            + english.toString(QTime(17, 0), QLocale::ShortFormat) + u8("."));
    // The reset is 12 hours and 1 minute after now, yet past midnight: the change of calendar day
    // brings in the date, not the length of the wait.
    EXPECT_EQ(message("usage_limit", "2026-03-11T00:01:00Z"),
        u8("You've reached your Claude usage limit. It resets on Mar 11 at ")
            + english.toString(QTime(0, 1), QLocale::ShortFormat) + u8("."));
}

TEST(TurnFailureResetDate, TheCalendarDayIsTheUsersZone)
{
    // 23:30 in Berlin on the 10th is already the 11th in UTC.
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    // Berlin is one hour ahead of UTC on this date, so there now is 23:00 on the 10th and the
    // reset is 00:30 on the 11th, and the phrase names the day. In UTC both fall on the 10th, and
    // the phrase starts with the time.
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(22, 0), Qt::UTC);
    const auto inBerlin = usageLimitResetPhrase(u8("2026-03-10T23:30:00Z"), now, berlin, english);
    ASSERT_TRUE(inBerlin);
    EXPECT_TRUE(inBerlin->startsWith(u8("on Mar 11 at "))) << inBerlin->toStdString();
    EXPECT_TRUE(usageLimitResetPhrase(u8("2026-03-10T23:30:00Z"), now, utc, english)->startsWith(u8("at ")));
    EXPECT_EQ(usageLimitResetPhrase(std::nullopt, now, utc, english), std::nullopt);
}

TEST(TurnFailure, SnapshotMessageOnlyForExactlyFailed)
{
    struct Case
    {
        const char *status;
        std::optional<const char *> code;
        bool hasMessage;
    };
    // A message needs both the status "failed" and a code. Unlike codes, the status is compared
    // with its letter case, so "Failed" gives nothing.
    const Case cases[] = {
        {"failed", "claude_error", true},
        {"failed", std::nullopt, false},
        {"Failed", "claude_error", false},
        {"cancelled", "claude_error", false},
        {"completed", "claude_error", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        TurnStateSnapshot snapshot;
        snapshot.status = u8(c.status);
        snapshot.state.errorCode = c.code ? std::optional(u8(*c.code)) : std::nullopt;
        EXPECT_EQ(snapshotFailureMessage(snapshot, test::at(0), utc, english).has_value(), c.hasMessage);
    }
}
