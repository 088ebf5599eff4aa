// The create-tasks action of a thread on the wire: its path, its body, the
// account key it needs, and the failures that reach the caller unchanged.

#include "api/tasks/TaskMentionsAPI.h"

#include "api/client/APIError.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

using TaskMentionsAPIWire = APIClientFixture;

const QByteArray createdReplyJson =
    R"({"tasks":[{"id":"a1","kind":"task","title":"Call bank","payload":{},"schema_version":1,)"
    R"("created_at":"2026-12-01T00:00:00Z"}],"created_count":1,"existing_count":2})";

CreateTasksFromSourceRequest messageRequest()
{
    return CreateTasksFromSourceRequest{.sourceMessageId = u8("m1"),
        .tasks = {CreateTaskDraft{.id = QUuid::createUuid(), .title = u8("Call bank")},
            CreateTaskDraft{.id = QUuid::createUuid(), .title = u8("Pay rent"), .body = u8("by Friday")}}};
}

} // namespace

TEST(TaskMentionsAPI, CreateTasksSpec)
{
    const APIRequestSpec spec = TaskMentionsAPI::createTasksFromThreadSpec(u8("t 1/2"));
    EXPECT_EQ(spec.path, u8("/threads/t%201%2F2/actions/create-tasks"));
    EXPECT_EQ(spec.method, HTTPMethod::post);
    EXPECT_EQ(spec.policy,
        (EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}));
    EXPECT_FALSE(spec.headers.has_value());
}

TEST_F(TaskMentionsAPIWire, CreatesTasksFromAThreadMessage)
{
    backend.on("POST", "/api/v1/threads/{id}/actions/create-tasks").always(fake::Reply::json(object(createdReplyJson)));
    const CreateTasksFromSourceResponse response =
        runTask(TaskMentionsAPI::createTasksFromThread(u8("t 1"), messageRequest(), *client));
    EXPECT_EQ(response.createdCount, 1);
    EXPECT_EQ(response.existingCount, 2);
    ASSERT_EQ(response.tasks.size(), 1);
    EXPECT_EQ(response.tasks.first().title, u8("Call bank"));

    const fake::Request &request = sent();
    EXPECT_EQ(request.path(), QByteArray("/api/v1/threads/t%201/actions/create-tasks"));
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
        object(R"({"source_message_id":"m1","tasks":[{"title":"Call bank"},)"
               R"({"title":"Pay rent","body":"by Friday"}]})"));
    EXPECT_EQ(request.header("X-Wyrle-Key"), QByteArray("a2V5LWJ5dGVz"));
}

TEST_F(TaskMentionsAPIWire, FailuresReachTheCaller)
{
    backend.on("POST", "/api/v1/threads/{id}/actions/create-tasks")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("Thread not found")}}, 404))
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("boom")}}, 500))
        .always(fake::Reply::json(object(R"({"tasks":[],"created_count":0})")));
    for (const int status : {404, 500}) {
        const auto failure = apiErrorOf(TaskMentionsAPI::createTasksFromThread(u8("t1"), messageRequest(), *client));
        ASSERT_TRUE(failure && failure->caseAs<apierror::HTTPError>()) << status;
        EXPECT_EQ(failure->caseAs<apierror::HTTPError>()->statusCode, status);
    }
    const auto partial = apiErrorOf(TaskMentionsAPI::createTasksFromThread(u8("t1"), messageRequest(), *client));
    ASSERT_TRUE(partial);
    EXPECT_NE(partial->caseAs<apierror::DecodingError>(), nullptr) << "a reply without existing_count";

    keyFailure = std::make_exception_ptr(KeyNotFound());
    const auto noKey = apiErrorOf(TaskMentionsAPI::createTasksFromThread(u8("t1"), messageRequest(), *client));
    ASSERT_TRUE(noKey);
    EXPECT_NE(noKey->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 3) << "nothing is sent without the key";
}
