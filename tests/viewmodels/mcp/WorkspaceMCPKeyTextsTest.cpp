// What the key screens write: the status words (two of which read against
// their wire value), capitalizing only at spaces, tabs and line breaks, the
// key row's line, and dates that fall back to their text.

#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(WorkspaceMCPKeyTexts, StatusesReadAsTheirWordsAndOthersCapitalized)
{
    // The wire word "denied" must not read as "Denied", which belongs to "rejected". An underscore
    // is no word break, so "pending_review" changes just its first letter, and "APPROVED" has its
    // tail lowered.
    const std::pair<const char *, const char *> calls[] = {{"approval_pending", "Waiting for you"},
        {"rejected", "Denied"}, {"denied", "Refused"}, {"indeterminate", "Outcome unknown"}, {"executing", "Running"},
        {"succeeded", "Done"}, {"queued", "Queued"}, {"pending_review", "Pending_review"},
        {"two words\tand\nmore", "Two Words\tAnd\nMore"}, {"Approved", "Approved"}, {"APPROVED", "Approved"}};
    for (const auto &[wire, shown] : calls)
        EXPECT_EQ(statusLabel(WorkspaceMCPToolCall{.status = u8(wire)}), u8(shown)) << wire;
    // Keys have their own overload, separate from the one for tool calls.
    EXPECT_EQ(statusLabel(WorkspaceMCPTokenMetadata{.status = u8("suspended")}), u8("Suspended"));
    EXPECT_EQ(statusLabel(WorkspaceMCPTokenMetadata{.status = u8("expired")}), u8("Expired"));
}

TEST(WorkspaceMCPKeyTexts, TheRowLineSaysWhatMattersMostFirst)
{
    const auto line = [](WorkspaceMCPTokenMetadata token) { return keyRowSubtitle(token, u8("Launch")); };
    // A revoked key adds the advice to make a new one, but an expired key with the same flag
    // doesn't.
    EXPECT_EQ(line({.status = u8("revoked"), .needsReplacementFlag = true}), u8("Launch · revoked · make a new key"));
    EXPECT_EQ(line({.status = u8("revoked")}), u8("Launch · revoked"));
    EXPECT_EQ(line({.status = u8("expired"), .needsReplacementFlag = true}), u8("Launch · expired"));
    // For an active key the replacement notice outranks the automation note, which in turn takes
    // the place of the expiry.
    EXPECT_EQ(line({.status = u8("active"), .tokenKind = u8("automation"), .needsReplacementFlag = true}),
        u8("Launch · replace this key"));
    EXPECT_EQ(line({.status = u8("active"), .tokenKind = u8("automation")}), u8("Launch · for an automation"));
    // An expiry that can't be parsed is shown as it came, while a missing one means that the key
    // never expires.
    EXPECT_EQ(line({.expiresAt = u8("not a date"), .status = u8("active")}), u8("Launch · expires not a date"));
    EXPECT_EQ(line({.status = u8("active")}), u8("Launch · never expires"));
    // An empty label and an absent one both fall back to the same word.
    EXPECT_EQ(keyTitle({.label = u8("")}), u8("Key"));
    EXPECT_EQ(toolCallKeyName({.tokenLabel = std::nullopt}), u8("Key"));
}

TEST(WorkspaceMCPKeyTexts, DatesParseWithOrWithoutFractionsAndOtherwiseStayText)
{
    // A fixed locale keeps the expected day and month order independent of the machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_TRUE(parseKeyDate(u8("2026-12-31T15:16:00.250Z")));
    EXPECT_TRUE(parseKeyDate(u8("2026-12-31T15:16:00Z")));
    EXPECT_FALSE(parseKeyDate(u8("tomorrow")));
    EXPECT_EQ(shortKeyDate(u8("2026-12-31T15:16:00Z"), english), u8("31 Dec"));
    EXPECT_EQ(shortKeyDate(u8("tomorrow"), english), u8("tomorrow"));
    // Seconds and their fraction are dropped, and unlike the short form this one includes the
    // year.
    EXPECT_EQ(keyDateTime(u8("2026-12-31T15:16:00.5Z"), english), u8("31 Dec 2026, 15:16"));
}
