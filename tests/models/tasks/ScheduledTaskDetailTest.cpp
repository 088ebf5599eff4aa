// The detail reply of one automation (task keys side by side with its grant
// and plan) and the bodies and reply of renewing and revoking a grant.

#include "models/tasks/ScheduledTaskDetail.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using quorell::test::u8;

namespace {

// The text has neither braces nor a trailing comma, so a case can add keys after it. A fragment
// handed to detailJson therefore begins with its own comma.
const QByteArray detailTaskKeys =
    R"("id":"s1","title":"Digest","prompt":"Sum up","schedule_type":"daily","time_of_day":"09:30",)"
    R"("timezone":"Europe/London","next_fire_at":"2026-01-02T09:30:00Z","is_active":true,)"
    R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z")";

// An empty rest still gives a complete object with the task keys alone, which is how the reply
// without an automation is built below.
QByteArray detailJson(const QByteArray &rest)
{
    return "{" + detailTaskKeys + rest + "}";
}

} // namespace

TEST(ScheduledTaskDetail, ReadsTheTaskFromTheSameObject)
{
    // The grant gives its status alone, so holds, expiry and key id must read as absent instead of
    // failing the reply.
    const auto bare = json::decode<ScheduledTaskDetail>(detailJson(R"(,"automation":{"status":"active"})"));
    EXPECT_EQ(bare.task.id, u8("s1"));
    EXPECT_EQ(bare.task.timezone, u8("Europe/London"));
    EXPECT_EQ(bare.automation.status, u8("active"));
    EXPECT_EQ(bare.automation.holds, std::nullopt);
    EXPECT_EQ(bare.automation.expiresAt, std::nullopt);
    EXPECT_EQ(bare.automation.keyId, std::nullopt);
    EXPECT_EQ(bare.executionSpec, std::nullopt);

    // A null plan reads like a missing one; a null automation, tried in the next test, fails.
    const auto nullPlan =
        json::decode<ScheduledTaskDetail>(detailJson(R"(,"automation":{"status":"none"},"execution_spec":null)"));
    EXPECT_EQ(nullPlan.executionSpec, std::nullopt);

    // Empty lists inside the plan do not make it absent.
    const auto planned = json::decode<ScheduledTaskDetail>(detailJson(
        R"(,"automation":{"status":"none"},"execution_spec":{"objective":"o","tool_plan":[],"dynamic_params":[]})"));
    ASSERT_TRUE(planned.executionSpec);
    EXPECT_EQ(planned.executionSpec->objective, u8("o"));
}

TEST(ScheduledTaskDetail, AFaultAnywhereFailsTheReply)
{
    // Besides a missing and a null automation, the bodies hold a plan that is text instead of an
    // object, and a fault inside holds, two levels below the reply.
    const QByteArray cases[] = {
        detailJson(""),
        detailJson(R"(,"automation":null)"),
        detailJson(R"(,"automation":{"status":"active"},"execution_spec":"none")"),
        detailJson(R"(,"automation":{"status":"active","holds":{"provider_accounts":[],"connected_apps":[],)"
                   R"("mcp_servers":[],"tools":[]}})"),
        // The task is read first: its own fault is the one reported.
        R"({"title":"Digest","automation":null})",
    };
    for (const QByteArray &body : cases)
        EXPECT_FALSE(test::reads<ScheduledTaskDetail>(body)) << body.constData();
    // The loop shows only that reading fails. This body has two faults, no id and a null
    // automation, so a message that names the id proves the order of reading.
    try {
        json::decode<ScheduledTaskDetail>(R"({"title":"Digest","automation":null})");
        ADD_FAILURE() << "read without its task";
    } catch (const json::JSONError &error) {
        EXPECT_TRUE(error.message().contains(u8("id"))) << error.message().toStdString();
    }
}

TEST(ScheduledTaskDetail, RenewalAndRevocation)
{
    // An unset ttlDays leaves its key out, so the body is empty and holds no null.
    EXPECT_TRUE(ReauthorizeRequest{}.toJson().isEmpty());
    EXPECT_EQ(QJsonDocument(ReauthorizeRequest{.ttlDays = 7}.toJson()), QJsonDocument::fromJson(R"({"ttl_days":7})"));

    // The two flags are independent: a call may succeed with nothing revoked. Both are required,
    // and text does not pass for a boolean.
    const auto revoked = json::decode<RevokeAutomationResponse>(R"({"success":true,"revoked":false})");
    EXPECT_TRUE(revoked.success);
    EXPECT_FALSE(revoked.revoked);
    EXPECT_FALSE(test::reads<RevokeAutomationResponse>(R"({"success":true})"));
    EXPECT_FALSE(test::reads<RevokeAutomationResponse>(R"({"success":true,"revoked":"yes"})"));
}
