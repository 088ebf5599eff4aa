/*
 * Decodes activity summaries from short JSON texts to pin how forgiving reading is. Absent and
 * null keys fall back to defaults, while a wrongly typed value rejects the whole summary. The
 * recovery actions of a reply are the exception: a bad list shrinks or empties instead. Budget
 * alerts are also written out and read back.
 */
#include "base/json/Document.h"
#include "models/activity/ActivityResponse.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Splices actions in as raw JSON, so a case can pass null or a string where a list belongs. The
// text must itself be valid JSON, or the whole document fails to parse.
QByteArray replyWithActions(const QByteArray &actions)
{
    return R"({"unread_agent_replies":[{"thread_id":"t","last_reply_recovery_actions":)" + actions + "}]}";
}

} // namespace

TEST(ActivityResponse, DefaultsForAbsentOrNullKeys)
{
    EXPECT_EQ(json::decode<ActivityResponse>("{}"), ActivityResponse());
    const auto nulls = json::decode<ActivityResponse>(R"({"unread_agent_replies":null,"recent_budget_alerts":[{}],
        "pending_wyrle_invites":null,"pending_slack_drafts_fingerprint":null,"pending_person_requests_fingerprint":"p",
        "unread_agent_replies_extra":1})");
    // Ends the test on an empty list, since indexing [0] below would run out of range.
    ASSERT_EQ(nulls.recentBudgetAlerts.size(), 1);
    EXPECT_EQ(nulls.recentBudgetAlerts[0], ActivityBudgetAlert());
    EXPECT_EQ(nulls.recentBudgetAlerts[0].provider, QStringLiteral("unknown"));
    EXPECT_EQ(nulls.pendingPersonRequestsFingerprint, QStringLiteral("p"));
    EXPECT_FALSE(nulls.pendingSlackDraftsFingerprint);

    const auto reply = json::decode<ActivityResponse>(
        R"({"unread_agent_replies":[{"title":null,"last_reply_is_error":true,"last_reply_turn_id":"u"}]})");
    // Compares the whole reply, so the null title and the absent keys must equal their defaults
    // too.
    EXPECT_EQ(reply.unreadAgentReplies.value(0),
        (ActivityAgentReply{.lastReplyIsError = true, .lastReplyTurnId = QStringLiteral("u")}));
}

TEST(ActivityResponse, MistypedValuesFailTheSummaryButRecoveryActionsAreLenient)
{
    EXPECT_FALSE(reads<ActivityResponse>(R"({"unread_agent_replies":[{"thread_id":3}]})"));
    EXPECT_FALSE(reads<ActivityResponse>(R"({"recent_budget_alerts":[{"usage_at_alert":"1"}]})"));
    EXPECT_FALSE(reads<ActivityResponse>(R"({"pending_memory_proposals_fingerprint":1})"));
    EXPECT_FALSE(reads<ActivityResponse>(R"({"recent_budget_alerts":[{"threshold_percentage":80.5}]})"));
    EXPECT_FALSE(reads<ActivityResponse>("null"));
    EXPECT_FALSE(reads<ActivityResponse>("[]"));
    EXPECT_FALSE(reads<ActivityResponse>(R"({"pending_wyrle_invites":[{"id":"i","wyrle_id":"w","wyrle_name":"n",
        "role":"member","expires_at":"e"}]})"));

    const QByteArray valid = R"({"kind":"add_provider","label":"Add","deep_link":"quorell://settings/providers/add"})";
    const struct
    {
        QByteArray actions;
        qsizetype count;
    } cases[] = {
        {"[" + valid + "]", 1},
        {"[" + valid + R"(,{"kind":"unknown","label":"x","deep_link":"quorell://x"},)" + valid + "]", 2},
        {"[" + valid + ",3]", 0}, // not a list of objects: none at all
        {R"("text")", 0},
        {"null", 0},
    };
    // decode throws when a summary can't be read, so a count of 0 also shows that the bad list
    // left the rest readable. In the second case three entries give 2: the one of unknown kind is
    // dropped and the repeated valid one is kept.
    for (const auto &c : cases) {
        const auto summary = json::decode<ActivityResponse>(replyWithActions(c.actions));
        EXPECT_EQ(summary.unreadAgentReplies.value(0).lastReplyRecoveryActions.size(), c.count)
            << c.actions.constData();
    }
}

TEST(ActivityResponse, BudgetAlertWritesAllKeysAndReadsBack)
{
    const ActivityBudgetAlert alert{.provider = QStringLiteral("openai"),
        .thresholdPercentage = 80,
        .usageAtAlert = 40.5,
        .budgetAmount = 50,
        .alertSentAt = QStringLiteral("2025-01-01T00:00:00Z")};
    EXPECT_EQ(alert.id(), QStringLiteral("openai-2025-01-01T00:00:00Z"));
    EXPECT_EQ(ActivityBudgetAlert().toJson(), object(R"({"provider":"unknown","threshold_percentage":0,
        "usage_at_alert":0,"budget_amount":0,"alert_sent_at":""})"));
    EXPECT_EQ(json::decode<ActivityBudgetAlert>(json::encode(alert)), alert);
    EXPECT_EQ(json::decode<ActivityBudgetAlert>(R"({"usage_at_alert":2,"budget_amount":3})").budgetAmount, 3.0);
}
