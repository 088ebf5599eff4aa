// The user record: tolerant profile and settings, optional dates, the two
// choice enumerations kept as raw text, and the strict usage stats.

#include "models/workspace/User.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "models/common/EnumCases.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;

namespace {

QByteArray userJson(const QByteArray &extra = {})
{
    return R"({"id":"u1","email":"ada@example.com")" + extra + "}";
}

} // namespace

TEST(User, OnlyIdAndEmailAreRequiredAndWritten)
{
    // The first pass leaves the optional members out and the second sends each of them as null.
    // Both must decode to the same absent values.
    for (const QByteArray &nulls : {QByteArray(),
             QByteArray(R"(,"name":null,"profile":null,"settings":null,)"
                        R"("created_at":null,"updated_at":null)")}) {
        SCOPED_TRACE(nulls.constData());
        const User user = json::decode<User>(userJson(nulls));
        EXPECT_EQ(user.name, std::nullopt);
        EXPECT_FALSE(user.profile);
        EXPECT_FALSE(user.settings);
        EXPECT_EQ(user.createdAt, std::nullopt);
        // The expected text has no optional members in either pass, so a null that was read must
        // be dropped on writing, not echoed as null.
        EXPECT_EQ(user.toJson(), object(userJson()));
    }

    // A required member fails in three ways here: missing, null, or a number where text is needed.
    for (const char *json :
        {R"({"email":"a@b"})", R"({"id":"u1"})", R"({"id":null,"email":"a@b"})", R"({"id":1,"email":"a@b"})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<User>(json), json::JSONError);
    }
    // Optional means that a member may be absent, not that it may be malformed. Text that is no
    // date, a date without a time and a bare number all throw, unlike a bad profile or settings,
    // which is dropped quietly.
    for (const char *member : {R"(,"name":7)", R"(,"created_at":"yesterday")", R"(,"updated_at":"2026-03-01")",
             R"(,"created_at":1767225600)"}) {
        SCOPED_TRACE(member);
        EXPECT_THROW(json::decode<User>(userJson(member)), json::JSONError);
    }
}

TEST(User, FullUserRoundTripsWithNestedObjects)
{
    // The input differs from the expected output on purpose: the profile arrives as a string
    // holding JSON, one date carries an offset and the other a fraction of a second.
    const User user = json::decode<User>(userJson(
        R"(,"name":"Ada","created_at":"2026-03-01T10:00:00+01:00","updated_at":"2026-03-01T10:00:00.5Z",)"
        R"("profile":"{\"organization\":\"Analytical\",\"role\":\"Engineer\",\"bio\":\"\",\"avatar_url\":\"https://x/a.png\"}",)"
        R"("settings":{"theme":"dark","language":"en","notifications":false,"has_completed_onboarding":true,)"
        R"("animated_backgrounds":false,"approval_expiry":"14d","live_activity":"per_handoff"})"));
    ASSERT_TRUE(user.profile);
    EXPECT_EQ(user.profile->organization, QStringLiteral("Analytical"));
    // Qt treats a null QString as equal to an empty one, so this shows only that the text is
    // empty. The "bio":"" expected in the output below shows that it is kept.
    EXPECT_EQ(user.profile->bio, QString());
    ASSERT_TRUE(user.settings);
    EXPECT_EQ(user.settings->approvalExpiry, QStringLiteral("14d")) << "an unknown choice survives";

    // Writing normalises what was read: 10:00:00+01:00 becomes 09:00:00Z, the half second is cut
    // off, and the profile comes out as a real object instead of a string.
    EXPECT_EQ(user.toJson(),
        object(userJson(
            R"(,"name":"Ada","created_at":"2026-03-01T09:00:00Z","updated_at":"2026-03-01T10:00:00Z",)"
            R"("profile":{"organization":"Analytical","role":"Engineer","bio":"","avatar_url":"https://x/a.png"},)"
            R"("settings":{"theme":"dark","language":"en","notifications":false,"has_completed_onboarding":true,)"
            R"("animated_backgrounds":false,"approval_expiry":"14d","live_activity":"per_handoff"})")));

    // Present but empty nested records are written as empty objects.
    const User empty = json::decode<User>(userJson(R"(,"profile":{},"settings":"{}")"));
    // The settings arrived as the text "{}" and the profile as an object, yet both are written in
    // the object form.
    EXPECT_EQ(empty.toJson(), object(userJson(R"(,"profile":{},"settings":{})")));
}

TEST(User, UnreadableProfileOrSettingsAreAbsentNotAnError)
{
    struct Case
    {
        const char *member;
        bool hasProfile;
        bool hasSettings;
    };
    // Either record may come as an object or as text that holds one. A single field of the wrong
    // type discards the whole record, and the text "null" counts as absent, while an unknown key
    // is ignored whatever its value.
    const Case cases[] = {
        {R"(,"profile":"{\"organization\":\"Analytical\"}")", true, false},
        {R"(,"profile":{"organization":1})", false, false},
        {R"(,"profile":"{\"organization\":1}")", false, false},
        {R"(,"profile":["x"])", false, false},
        {R"(,"settings":{"notifications":"yes"})", false, false},
        {R"(,"settings":"not json")", false, false},
        {R"(,"settings":"")", false, false},
        {R"(,"settings":3)", false, false},
        {R"(,"settings":"null")", false, false},
        {R"(,"settings":{"notifications":true,"extra":[1]})", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        // This decode must not throw for any row, since one unreadable nested record may not cost
        // the caller the whole user.
        const User user = json::decode<User>(userJson(c.member));
        EXPECT_EQ(user.profile.has_value(), c.hasProfile);
        EXPECT_EQ(user.settings.has_value(), c.hasSettings);
    }
}

TEST(User, ChoicesConvertOnlyFromTheirExactRawText)
{
    EXPECT_EQ(json::fromRawValue<ApprovalExpiry>(u"3d"), ApprovalExpiry::threeDays);
    EXPECT_EQ(json::fromRawValue<ApprovalExpiry>(u"7d"), ApprovalExpiry::sevenDays);
    EXPECT_EQ(json::fromRawValue<ApprovalExpiry>(u"wait"), ApprovalExpiry::wait);
    // Near misses give no value: wrong case, a missing unit, empty text, a leading space, and the
    // enumerator's own name in place of its raw text.
    for (const char16_t *text : {u"3D", u"3", u"", u" 3d", u"threeDays"})
        EXPECT_EQ(json::fromRawValue<ApprovalExpiry>(text), std::nullopt);

    EXPECT_EQ(json::fromRawValue<LiveActivityChoice>(u"per_handoff"), LiveActivityChoice::perHandoff);
    EXPECT_EQ(json::fromRawValue<LiveActivityChoice>(u"perHandoff"), std::nullopt);
    EXPECT_EQ(json::rawValue(LiveActivityChoice::none), QLatin1String("none"));

    const auto expiries = allCases<ApprovalExpiry>();
    // The parentheses matter: with braces, std::vector would deduce a list of two iterators
    // instead of copying the range.
    EXPECT_EQ(std::vector(expiries.begin(), expiries.end()),
        (std::vector{ApprovalExpiry::wait, ApprovalExpiry::threeDays, ApprovalExpiry::sevenDays}));
    const auto choices = allCases<LiveActivityChoice>();
    EXPECT_EQ(std::vector(choices.begin(), choices.end()),
        (std::vector{LiveActivityChoice::all, LiveActivityChoice::perHandoff, LiveActivityChoice::none}));
}

TEST(User, StatsNeedAllFourNumbers)
{
    // The message count is 2^53 + 1, the first whole number that a double cannot hold. Read
    // through a double it would become 9007199254740992, so the checks below prove a true 64-bit
    // path in both directions. The cost is a whole number here and must still be accepted as a
    // double.
    const UserStats stats = json::decode<UserStats>(
        R"({"sessions_count":3,"messages_count":9007199254740993,"total_cost":2,"total_tokens":0})");
    EXPECT_EQ(stats.messagesCount, 9007199254740993LL);
    EXPECT_DOUBLE_EQ(stats.totalCost, 2.0);
    EXPECT_EQ(stats.toJson(),
        object(R"({"sessions_count":3,"messages_count":9007199254740993,)"
               R"("total_cost":2,"total_tokens":0})"));

    // Nothing defaults to zero and no text is converted: a missing total, a null total, and a
    // count or cost given in quotes each throw.
    for (const char *json : {R"({"sessions_count":3,"messages_count":1,"total_cost":2.5})",
             R"({"sessions_count":3,"messages_count":1,"total_cost":2.5,"total_tokens":null})",
             R"({"sessions_count":"3","messages_count":1,"total_cost":2.5,"total_tokens":1})",
             R"({"sessions_count":3,"messages_count":1,"total_cost":"2.5","total_tokens":1})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<UserStats>(json), json::JSONError);
    }
}
