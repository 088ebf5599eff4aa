/*
 * Checks the scheduled task calls: first their paths and policies, then what they send to a fake
 * backend and how they treat its replies. The wire tests change the fixture's state between calls,
 * signing in another user or making the key lookup fail, and count requests to prove that a
 * refused call sent nothing. Replies come from shared builders, which one test alters to get a
 * detail that can't be read.
 */
#include "api/scheduledtasks/ScheduledTasksAPI.h"

#include "api/client/APIError.h"
#include "models/tasks/ExecutionSpec.h"
#include "models/tasks/ScheduledTask.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "models/tasks/UpdateScheduledTaskRequest.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/api/scheduledtasks/ScheduledTaskReplies.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

using ScheduledTasksAPIWire = APIClientFixture;

// Returns the document and not its object, so an empty or broken body, which gives a null
// document, doesn't pass for {}.
QJsonDocument scheduledTaskSentJson(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body);
}

} // namespace

TEST(ScheduledTasksAPI, RequestBuilders)
{
    // Reads and writes both ask for the key, and none is marked keyOptionalForWrite. What happens
    // when the key can't be found depends on the method, as the wire tests show: a DELETE stops, a
    // GET goes on.
    const auto policy = [](APIDecodeMode mode) {
        return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
    };
    // The slash becomes %2F and the space %20, so the id stays one segment of the path.
    EXPECT_EQ(scheduledTaskPath(u8("a/b c")), u8("/scheduled-tasks/a%2Fb%20c"));
    // The list takes include_inactive into its query only when it is true; false adds no query at
    // all.
    expectSpecCases({
        {scheduledTasksListSpec(false), "/scheduled-tasks", HTTPMethod::get, policy(APIDecodeMode::strictArray)},
        {scheduledTasksListSpec(true), "/scheduled-tasks?include_inactive=true", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {executionSpecRequestSpec(u8("t/1")), "/scheduled-tasks/t%2F1/execution-spec", HTTPMethod::put,
            policy(APIDecodeMode::strict)},
        {automationReauthorizeSpec(u8("t1")), "/scheduled-tasks/t1/automation/reauthorize", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {automationRevokeSpec(u8("t1")), "/scheduled-tasks/t1/automation/revoke", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
    });
}

TEST_F(ScheduledTasksAPIWire, EachCallSendsOnlyWhatItSetsForItsUser)
{
    // The PATCH is answered with a plain task and the other routes with a detail, which adds the
    // automation, because the calls decode different records.
    backend.on("PATCH", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(scheduledTaskReply(u8("Digest"))));
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(scheduledTaskDetailReply()));
    backend.on("POST", "/api/v1/scheduled-tasks/{id}/automation/reauthorize")
        .always(fake::Reply::json(scheduledTaskDetailReply()));
    backend.on("PUT", "/api/v1/scheduled-tasks/{id}/execution-spec")
        .always(fake::Reply::json(scheduledTaskDetailReply()));

    // Only isActive is set, and the body holds just that. False counts as a value that was set, so
    // it is written and not dropped.
    UpdateScheduledTaskRequest off;
    off.isActive = false;
    EXPECT_EQ(runTask(updateScheduledTask(u8("a/b c"), off, u8("uid-1"), *client)).title, u8("Digest"));
    EXPECT_EQ(sent().target, "/api/v1/scheduled-tasks/a%2Fb%20c");
    EXPECT_EQ(scheduledTaskSentJson(sent()), QJsonDocument::fromJson(R"({"is_active":false})"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    const ScheduledTaskDetail detail = runTask(fetchScheduledTaskDetail(u8("t1"), u8("uid-1"), *client));
    // The id is the s1 of the reply and not the t1 that was asked for: the record is filled from
    // what the backend answers.
    EXPECT_EQ(detail.task.id, u8("s1"));
    EXPECT_FALSE(detail.executionSpec) << "a detail without a plan still reads";

    runTask(reauthorizeScheduledTaskAutomation(u8("t1"), std::nullopt, u8("uid-1"), *client));
    // With no number of days the body is still an object. Comparing the raw bytes also rules out
    // an empty body.
    EXPECT_EQ(backend.requests().last().body, "{}");
    runTask(reauthorizeScheduledTaskAutomation(u8("t1"), 30, u8("uid-1"), *client));
    EXPECT_EQ(scheduledTaskSentJson(backend.requests().last()), QJsonDocument::fromJson(R"({"ttl_days":30})"));

    // The plan follows the same rule as the update: members that aren't set have no key in the
    // body.
    SetExecutionSpecRequest plan;
    plan.objective = u8("Sum up");
    runTask(setScheduledTaskExecutionSpec(u8("t1"), plan, u8("uid-1"), *client));
    EXPECT_EQ(scheduledTaskSentJson(backend.requests().last()), QJsonDocument::fromJson(R"({"objective":"Sum up"})"));
    // The count is taken before the account changes, as the check at the end relies on it.
    const qsizetype sentSoFar = backend.requests().size();

    // Begun for one account, sent after another signed in: never sent.
    signedIn = u8("uid-2");
    // A PATCH, a DELETE and a GET are all turned down, so reads are bound to their user just as
    // writes are. The three calls have finished before the loop looks at the first result.
    for (const std::optional<APIError> &refused : {apiErrorOf(updateScheduledTask(u8("t1"), off, u8("uid-1"), *client)),
             apiErrorOf(deleteScheduledTask(u8("t1"), u8("uid-1"), *client)),
             apiErrorOf(fetchScheduledTaskDetail(u8("t1"), u8("uid-1"), *client))}) {
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    }
    EXPECT_EQ(backend.requests().size(), sentSoFar);
}

TEST_F(ScheduledTasksAPIWire, WritesNeedTheKeyAndADeleteTakesAnEmptyReply)
{
    // A delete succeeds on either reply, a 204 with no body or a 200-style empty object, and its
    // content is not needed.
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}")
        .once(fake::Reply::empty(204))
        .once(fake::Reply::json(QJsonObject()));
    runTask(deleteScheduledTask(u8("t1"), std::nullopt, *client));
    runTask(deleteScheduledTask(u8("t2"), std::nullopt, *client));
    EXPECT_EQ(backend.requests().size(), 2);

    // The failure stays set to the end of the test, so the delete and the later fetch meet the
    // same missing key and differ only in being a write and a read.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> refused = apiErrorOf(deleteScheduledTask(u8("t3"), std::nullopt, *client));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 2) << "a write never goes without the key";

    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(scheduledTaskDetailReply()));
    runTask(fetchScheduledTaskDetail(u8("t1"), std::nullopt, *client));
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty()) << "a read goes without it";
}

TEST_F(ScheduledTasksAPIWire, ADetailWithoutItsAutomationFails)
{
    QJsonObject reply = scheduledTaskDetailReply();
    // The automation is the only member taken out, so the decoding error must come from its
    // absence. A detail without an execution spec does read, as the first wire test shows.
    reply.remove(u8("automation"));
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(reply));
    const std::optional<APIError> error = apiErrorOf(fetchScheduledTaskDetail(u8("t1"), std::nullopt, *client));
    ASSERT_TRUE(error);
    EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr);
}
