/*
 * Decodes Slack drafts and draft results from literal JSON, then inspects their fields or encodes
 * them and compares again. A draft keeps its dates as plain text, whereas a result parses its link
 * into a QUrl and can therefore refuse a bad one. The isSettled checks tell a sent result from a
 * failed one.
 */
#include "models/slack/SlackDraft.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;

TEST(SlackDraft, RoundTripsAndKeepsDatesAsReceived)
{
    const QByteArray full =
        R"({"id":"d1","text":"Hi","link_url":"quorell://asset/a1","wyrle_id":"w1","thread_id":"t1",)"
        R"("channel_id":"C1","channel_name":"general","thread_ts":"171.2",)"
        R"("created_at":"2026-01-02T03:04:05.678+01:00","expires_at":"not a date"})";
    const SlackDraft draft = json::decode<SlackDraft>(full);
    EXPECT_EQ(draft.createdAt, QStringLiteral("2026-01-02T03:04:05.678+01:00"));
    EXPECT_EQ(draft.expiresAt, QStringLiteral("not a date"));
    EXPECT_EQ(draft.linkURL, QStringLiteral("quorell://asset/a1"));
    // The whole object can match only because dates stay text: parsing could lose the +01:00
    // offset, and "not a date" would leave nothing to write back.
    EXPECT_EQ(draft.toJson(), object(full));

    const QByteArray bare = R"({"id":"d2","wyrle_id":"w","channel_id":"C","channel_name":"c","text":null,)"
                            R"("created_at":"a","expires_at":"b"})";
    const SlackDraft unreadable = json::decode<SlackDraft>(bare);
    EXPECT_FALSE(unreadable.text) << "null text is absent";
    EXPECT_FALSE(unreadable.threadId);
    EXPECT_FALSE(unreadable.toJson().contains(QStringLiteral("text"))) << "absent optionals are left out";
    EXPECT_EQ(json::decode<SlackDraft>(json::encode(unreadable)), unreadable);

    // Compared with the bare draft above, only channel_name and the null text are gone, so the
    // refusal comes from the missing name.
    EXPECT_FALSE(reads<SlackDraft>(R"({"id":"d","wyrle_id":"w","channel_id":"C","created_at":"a","expires_at":"b"})"))
        << "channel_name is required";
}

TEST(SlackDraftResult, DecodesCodesAndRefusesABadURL)
{
    const SlackDraftResult sent =
        json::decode<SlackDraftResult>(R"({"status":"sent","external_url":"https://slack.example/archives/C1/p1"})");
    EXPECT_EQ(sent.externalURL, QUrl(QStringLiteral("https://slack.example/archives/C1/p1")));
    EXPECT_TRUE(sent.isSettled());
    const SlackDraftResult refused =
        json::decode<SlackDraftResult>(R"({"status":"failed","error_code":"is_archived"})");
    EXPECT_EQ(refused.errorCode, QStringLiteral("is_archived"));
    EXPECT_FALSE(refused.isSettled());
    // The bracket opens an IPv6 host that is never closed, so the link cannot be parsed and the
    // result fails despite its valid status.
    EXPECT_FALSE(reads<SlackDraftResult>(R"({"status":"sent","external_url":"http://[bad"})"));
    EXPECT_FALSE(reads<SlackDraftResult>(R"({"error_code":"error"})"));
}
