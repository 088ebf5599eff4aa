/*
 * Checks how three Slack answer types are read from JSON and written back. Accepted texts go
 * through json::decode, and the result is compared with expected values or encoded and decoded
 * again to show that nothing is lost on the way. Texts that must be refused go through reads,
 * where false stands for a refusal.
 */
#include "models/slack/SlackAnswers.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;

TEST(SlackAnswers, OnlyOnIsRequiredAndAbsentFieldsStayOut)
{
    // Comparing with a default-built value pins the defaults too: on is false and the optional
    // fields are empty.
    const SlackAnswers off = json::decode<SlackAnswers>(R"({"on":false})");
    EXPECT_EQ(off, SlackAnswers{});
    EXPECT_EQ(off.toJson(), object(R"({"on":false})")) << "only on is written";
    // Null counts as absent, and the unknown key other is ignored rather than refused.
    EXPECT_EQ(json::decode<SlackAnswers>(R"({"on":true,"expires_at":null,"holds":null,"other":1})"),
        SlackAnswers{.on = true});

    const QByteArray full = R"({"on":true,"expires_at":"2026-03-01T10:00:00.250Z",)"
                            R"("holds":{"provider_accounts":[],"connected_apps":[{"id":"a 1","name":"Linear"}],)"
                            R"("mcp_servers":[],"tools":[],"removed":{"provider_accounts":[],"connected_apps":[],)"
                            R"("mcp_servers":[{"id":"m1","name":"Files","tools":["read"]}]}}})";
    const SlackAnswers on = json::decode<SlackAnswers>(full);
    EXPECT_EQ(on.expiresAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 250), Qt::UTC));
    // The test has to stop here when holds is empty, because the next lines dereference it.
    ASSERT_TRUE(on.holds);
    EXPECT_EQ(on.holds->connectedApps.first().name, QStringLiteral("Linear"));
    EXPECT_EQ(on.holds->removed.mcpServers.first().tools, QStringList{QStringLiteral("read")});
    EXPECT_EQ(json::decode<SlackAnswers>(json::encode(on)), on);
    EXPECT_EQ(json::decode<SlackAnswers>(R"({"on":true,"expires_at":"2026-03-01T10:00:00Z"})").expiresAt,
        QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC))
        << "whole seconds read too";

    // The field on must be a real boolean, so 1 and "true" are not converted. Optional fields may
    // be missing, but once present they must be well formed: tomorrow is no date, and a holds
    // object lacking some of its lists fails the whole answer.
    for (const QByteArray bad : {QByteArray(R"({"expires_at":"2026-03-01T10:00:00Z","holds":{}})"),
             QByteArray(R"({"on":null})"), QByteArray(R"({"on":1})"), QByteArray(R"({"on":"true"})"),
             QByteArray(R"({"on":true,"expires_at":"tomorrow"})"), QByteArray(R"({"on":true,"holds":[]})"),
             QByteArray(R"({"on":true,"holds":{"connected_apps":[],"tools":[]}})")}) {
        EXPECT_FALSE(reads<SlackAnswers>(bad)) << bad.constData();
    }
}

TEST(SlackAnswerAgent, DefaultFlagIsRequiredAndReasonsAreKept)
{
    const SlackAnswerAgent agent =
        json::decode<SlackAnswerAgent>(R"({"id":"r1","name":"Ada","is_default":false,"unavailable":"no_account"})");
    EXPECT_EQ(agent.unavailable, SlackAnswerAgent::noAccountReason);
    EXPECT_FALSE(agent.emoji);
    EXPECT_EQ(json::decode<SlackAnswerAgent>(json::encode(agent)), agent);
    // A missing is_default does not fall back to false, and 0 is not taken for false either.
    EXPECT_FALSE(reads<SlackAnswerAgent>(R"({"id":"r1","name":"Ada"})"));
    EXPECT_FALSE(reads<SlackAnswerAgent>(R"({"id":"r1","name":"Ada","is_default":0})"));
}

TEST(SlackAnsweringWyrle, ExpiryIsARequiredDate)
{
    const SlackAnsweringWyrle wyrle = json::decode<SlackAnsweringWyrle>(
        R"({"wyrle_id":"w1","wyrle_name":"Ops","expires_at":"2026-03-01T10:00:00Z","agent_name":"Ada"})");
    EXPECT_EQ(wyrle.id(), QStringLiteral("w1"));
    EXPECT_EQ(json::decode<SlackAnsweringWyrle>(json::encode(wyrle)), wyrle);
    EXPECT_FALSE(reads<SlackAnsweringWyrle>(R"({"wyrle_id":"w1","wyrle_name":"Ops"})"));
    // Null is refused here, unlike the expires_at of SlackAnswers, where it reads as absent.
    EXPECT_FALSE(reads<SlackAnsweringWyrle>(R"({"wyrle_id":"w1","wyrle_name":"Ops","expires_at":null})"));
}
