/*
 * Decodes single Slack mentions, lists of them and task messages, and checks which fields may be
 * absent and which errors are fatal. Mention texts come from one helper that appends extra fields
 * to a common base. That base is used alone, with optional fields added, and beside a broken
 * mention to show that the list is read as a whole or not at all.
 */
#include "models/slack/SlackMention.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;

namespace {

// The extra text lands just before the closing brace, so it must start with a comma or be empty.
QByteArray mentionJson(const QByteArray &extra = {})
{
    return R"({"key":"m1","wyrle_id":"w1","channel_id":"C1","channel_label":"#ops","ts":"171.1","thread_ts":"171.0")"
        + extra + "}";
}

} // namespace

TEST(SlackMention, OptionalFieldsAndDatesDecode)
{
    const SlackMention bare = json::decode<SlackMention>(mentionJson(R"(,"sender_id":null,"sent_at":null)"));
    EXPECT_FALSE(bare.senderId);
    EXPECT_FALSE(bare.sentAt);
    EXPECT_EQ(bare.toJson(), object(mentionJson())) << "absent optionals are left out";

    const SlackMention full = json::decode<SlackMention>(
        mentionJson(R"(,"sender_id":"U1","sender_name":"Bo","text":"ping","permalink":"https://slack.example/p1",)"
                    R"("sent_at":"2026-01-02T03:04:05.678Z")"));
    EXPECT_EQ(full.sentAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
    EXPECT_EQ(json::decode<SlackMention>(json::encode(full)), full);
    EXPECT_EQ(json::decode<SlackMention>(mentionJson(R"(,"sent_at":"2026-01-02T03:04:05Z")")).sentAt,
        QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));

    // A copy with one changed field separates the two notions: the id still matches while the
    // values differ.
    SlackMention otherText = full;
    otherText.text = QStringLiteral("pong");
    EXPECT_EQ(otherText.id(), full.id());
    EXPECT_NE(otherText, full) << "equality is over every field, not the identity";
}

TEST(SlackMention, OneBadMentionFailsTheList)
{
    EXPECT_EQ(json::decode<SlackMentions>(R"({"mentions":[],"complete":false})"), SlackMentions{});
    const QByteArray good = mentionJson();
    // The good mention is accepted alone first, so a failure below can be put down to the bad one
    // beside it.
    EXPECT_TRUE(reads<SlackMentions>(R"({"complete":true,"mentions":[)" + good + "]}"));
    // An empty permalink is refused, not treated as absent. The third mention lacks thread_ts, and
    // the number 7 is not turned into text.
    for (const QByteArray bad : {mentionJson(R"(,"sent_at":"yesterday")"), mentionJson(R"(,"permalink":"")"),
             QByteArray(R"({"key":"m2","wyrle_id":"w1","channel_id":"C1","channel_label":"x","ts":"1"})"),
             mentionJson(R"(,"text":7)")}) {
        EXPECT_FALSE(reads<SlackMentions>(R"({"complete":true,"mentions":[)" + good + "," + bad + "]}"))
            << bad.constData();
    }
    EXPECT_FALSE(reads<SlackMentions>(R"({"mentions":[]})")) << "complete is required";
}

TEST(SlackTaskMessage, StatusIsRequired)
{
    // Null text leaves the field at its default, so only the status has to be set on the expected
    // value.
    EXPECT_EQ(json::decode<SlackTaskMessage>(R"({"text":null,"status":"unavailable"})"),
        (SlackTaskMessage{.status = SlackTaskMessage::unavailableStatus}));
    EXPECT_EQ(json::decode<SlackTaskMessage>(R"({"text":"hi","status":"ok"})").toJson(),
        object(R"({"text":"hi","status":"ok"})"));
    EXPECT_FALSE(reads<SlackTaskMessage>(R"({"text":"hi"})"));
}
