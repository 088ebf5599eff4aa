/*
 * Checks how a sent stamp's times become request text: fields() makes the written form, and its
 * toJson() leaves out what was not set. Times come out in UTC with milliseconds, and the nested
 * clear carries the same client_now text as the stamp around it.
 */
#include "models/chat/SentStamp.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

QDateTime sentStampUtc(const char *text)
{
    return QDateTime::fromString(u8(text), Qt::ISODateWithMs);
}

} // namespace

TEST(SentStamp, FieldsCarryOnlyWhatTheStampHolds)
{
    DraftsAPI::SentStamp stamp;
    stamp.clientNow = sentStampUtc("2025-03-01T09:30:05.250Z");
    EXPECT_EQ(stamp.fields().toJson(), object(R"({"client_now": "2025-03-01T09:30:05.250Z"})"));

    stamp.keepDraft = true;
    EXPECT_EQ(stamp.fields().toJson(), object(R"({"client_now": "2025-03-01T09:30:05.250Z", "keep_draft": true})"));

    // Whole seconds still carry three digits; other zones are written in UTC.
    stamp.keepDraft = false;
    // Ten o'clock at +01:00 is written as 09:00:00.000Z.
    stamp.draftTypedAt = sentStampUtc("2025-03-01T10:00:00+01:00");
    stamp.wyrleClear =
        DraftsAPI::SentStamp::WyrleClear{.wyrleId = u8("w/1"), .typedAt = sentStampUtc("2025-02-28T23:59:59.999Z")};
    // A keepDraft of false leaves the key out; it is not written as false.
    EXPECT_EQ(stamp.fields().toJson(), object(R"({
        "draft_typed_at": "2025-03-01T09:00:00.000Z",
        "client_now": "2025-03-01T09:30:05.250Z",
        "clear_wyrle_draft": {"wyrle_id": "w/1", "typed_at": "2025-02-28T23:59:59.999Z",
                              "client_now": "2025-03-01T09:30:05.250Z"}})"));
}

TEST(SentStamp, ClearRepeatsTheOuterClientNowText)
{
    DraftsAPI::SentStamp stamp;
    // At +05:30, 03:22 is 21:52 UTC on the day before, so the date changes along with the hour.
    stamp.clientNow = sentStampUtc("2026-12-17T03:22:12.007+05:30");
    stamp.wyrleClear = DraftsAPI::SentStamp::WyrleClear{.wyrleId = u8("w"), .typedAt = stamp.clientNow};
    const DraftsAPI::SentStamp::Fields fields = stamp.fields();
    // Stops the test here if the clear is absent, since the lines below dereference it.
    ASSERT_TRUE(fields.clearWyrleDraft);
    EXPECT_EQ(fields.clientNow, u8("2026-12-16T21:52:12.007Z"));
    EXPECT_EQ(fields.clearWyrleDraft->clientNow, fields.clientNow);
}
