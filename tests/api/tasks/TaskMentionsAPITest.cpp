// Mentions waiting for an answer and the create-tasks action of a thread on
// the wire: their paths, bodies, the account key each needs, the account they
// are bound to, and the failures that reach the caller unchanged.

#include "api/tasks/TaskMentionsAPI.h"

#include "api/client/APIError.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/tasks/TaskMention.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

using TaskMentionsAPIWire = APIClientFixture;

// The counts differ from the list on purpose of telling them apart: one task is listed,
// created_count is 1 and existing_count is 2, so a decoder that took a count from the list's size
// or swapped the two would be noticed.
const QByteArray createdReplyJson =
    R"({"tasks":[{"id":"a1","kind":"task","title":"Call bank","payload":{},"schema_version":1,)"
    R"("created_at":"2026-12-01T00:00:00Z"}],"created_count":1,"existing_count":2})";

// App "github" and key "42" are the two halves of the id "github:42" that the listing test
// expects. The wyrle_id given here only survives where the JSON is served as a reply, since
// foundMention replaces it.
const QByteArray mentionJson =
    R"({"key":"42","app":"github","wyrle_id":"w/2","kind":"issue_comment","title":"Review the copy",)"
    R"("reference":"acme/web#42","scope":"acme/web","url":"https://github.com/acme/web/issues/42",)"
    R"("at":"2025-03-01T10:00:00Z"})";

// A mention found through another wyrle than the one the page shows.
TaskMention foundMention(const QString &wyrleId)
{
    // Decoding the same text that the fake backend serves keeps the mention shaped like a real
    // reply, with only its wyrle differing.
    TaskMention mention = json::decode<TaskMention>(mentionJson);
    mention.wyrleId = wyrleId;
    return mention;
}

// The draft ids are random on each call, so two requests are never equal as a whole. The expected
// body in CreatesTasksFromAThreadMessage holds no ids, which means they must stay out of what is
// sent. The first draft leaves body unset, the second sets it, to cover both forms.
CreateTasksFromSourceRequest messageRequest()
{
    return CreateTasksFromSourceRequest{.sourceMessageId = u8("m1"),
        .tasks = {CreateTaskDraft{.id = QUuid::createUuid(), .title = u8("Call bank")},
            CreateTaskDraft{.id = QUuid::createUuid(), .title = u8("Pay rent"), .body = u8("by Friday")}}};
}

} // namespace

TEST(TaskMentionsAPI, RequestBuilders)
{
    // Only the key flag varies between these endpoints. Listing goes without the account key,
    // creating tasks goes with it, and answering depends on whether the mention is taken as mine.
    const auto policy = [](bool key) {
        return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = key, .decodeMode = APIDecodeMode::strict};
    };
    // The id holds a space and a slash. "w 2/b" has to become "w%202%2Fb", because a bare slash
    // would split the id into two path segments and reach another route.
    const TaskMention found = foundMention(u8("w 2/b"));
    expectSpecCases({
        {TaskMentionsAPI::listSpec(std::nullopt), "/tasks/mentions", HTTPMethod::get, policy(false)},
        {TaskMentionsAPI::listSpec(u8("a b")), "/wyrles/a%20b/tasks/mentions", HTTPMethod::get, policy(false)},
        {TaskMentionsAPI::answerSpec(found, true), "/wyrles/w%202%2Fb/tasks/mentions", HTTPMethod::post, policy(true)},
        {TaskMentionsAPI::answerSpec(found, false), "/wyrles/w%202%2Fb/tasks/mentions", HTTPMethod::post,
            policy(false)},
        {TaskMentionsAPI::createTasksFromThreadSpec(u8("t 1/2")), "/threads/t%201%2F2/actions/create-tasks",
            HTTPMethod::post, policy(true)},
    });
}

TEST_F(TaskMentionsAPIWire, ListsForOneWyrleOrAll)
{
    backend.on("GET", "/api/v1/wyrles/{id}/tasks/mentions")
        .always(fake::Reply::json(object(R"({"mentions":[)" + mentionJson + R"(],"incomplete":[]})")));
    // Replies are used up in order: the first call for all wyrles gets an incomplete app, and
    // later calls get a reply without the incomplete key. The two calls below depend on that
    // order.
    backend.on("GET", "/api/v1/tasks/mentions")
        .once(fake::Reply::json(object(R"({"mentions":[],"incomplete":[{"app":"notion","reason":"failed"}]})")))
        .always(fake::Reply::json(object(R"({"mentions":[]})")));

    const TaskMentions one = runTask(TaskMentionsAPI::list(u8("a b"), u8("uid-1"), *client));
    ASSERT_EQ(one.mentions.size(), 1);
    EXPECT_EQ(one.mentions.first().id(), u8("github:42"));
    EXPECT_EQ(sent().path(), QByteArray("/api/v1/wyrles/a%20b/tasks/mentions"));
    // The fixture has a key at hand, so an empty header shows that the listing leaves it out, not
    // that none was available.
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());

    const TaskMentions all = runTask(TaskMentionsAPI::list(std::nullopt, u8("uid-1"), *client));
    EXPECT_EQ(all.incomplete.first().reason, u8("failed"));
    // This is the second call for all wyrles, so it gets the reply that lacks incomplete. Strict
    // decoding turns the absent key into a DecodingError; it is not read as an empty list, which
    // would hide that some apps may not have been searched.
    const std::optional<APIError> noIncomplete = apiErrorOf(TaskMentionsAPI::list(std::nullopt, u8("uid-1"), *client));
    ASSERT_TRUE(noIncomplete);
    EXPECT_NE(noIncomplete->caseAs<apierror::DecodingError>(), nullptr);

    const std::optional<APIError> otherAccount = apiErrorOf(TaskMentionsAPI::list(std::nullopt, u8("uid-2"), *client));
    ASSERT_TRUE(otherAccount);
    EXPECT_NE(otherAccount->caseAs<apierror::NoAuthToken>(), nullptr);
    // One call for a wyrle and two for all make three requests. The call for uid-2 adds none, so
    // it was refused before sending, not by a reply.
    EXPECT_EQ(backend.requests().size(), 3);
}

TEST_F(TaskMentionsAPIWire, AnswersGoToTheMentionsOwnWyrleWithTheKeyOnlyForMine)
{
    // The first answer gets a task id and later ones an empty object, which is how the test tells
    // a created task from no task.
    backend.on("POST", "/api/v1/wyrles/{id}/tasks/mentions")
        .once(fake::Reply::json(object(R"({"task_id":"t9"})")))
        .always(fake::Reply::json(QJsonObject()));
    const TaskMention found = foundMention(u8("w/2"));

    EXPECT_EQ(runTask(TaskMentionsAPI::answer(found, true, u8("uid-1"), *client)), u8("t9"));
    EXPECT_EQ(sent().path(), QByteArray("/api/v1/wyrles/w%2F2/tasks/mentions"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    // The body's key is the mention's own "42", unrelated to the account key in the header. The
    // wyrle appears only in the path.
    EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(),
        object(R"({"app":"github","key":"42","reference":"acme/web#42","mine":true})"));

    // A reply without task_id is a success with no value here, not a decoding failure.
    EXPECT_EQ(runTask(TaskMentionsAPI::answer(found, false, u8("uid-1"), *client)), std::nullopt);
    const fake::Request &notMine = backend.requests().last();
    EXPECT_TRUE(notMine.header("X-Wyrle-Key").isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(notMine.body).object()[u8("mine")], QJsonValue(false));

    // From here on the key lookup fails for the rest of the test, so the answer that needs the key
    // has to come before this line.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> mineWithoutKey =
        apiErrorOf(TaskMentionsAPI::answer(found, true, u8("uid-1"), *client));
    ASSERT_TRUE(mineWithoutKey);
    EXPECT_NE(mineWithoutKey->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // Still the two earlier answers: the key is looked up before anything is sent, so its failure
    // leaves no request behind.
    EXPECT_EQ(backend.requests().size(), 2);
    runTask(TaskMentionsAPI::answer(found, false, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().size(), 3) << "Not Mine needs no key";
}

TEST_F(TaskMentionsAPIWire, CreatingTasksIsRefusedForAnotherAccount)
{
    // The route would answer with success, so the failure below can only come from the account
    // check.
    backend.on("POST", "/api/v1/threads/{id}/actions/create-tasks").always(fake::Reply::json(object(createdReplyJson)));
    const auto failure =
        apiErrorOf(TaskMentionsAPI::createTasksFromThread(u8("t1"), messageRequest(), u8("uid-2"), *client));
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(TaskMentionsAPIWire, CreatesTasksFromAThreadMessage)
{
    backend.on("POST", "/api/v1/threads/{id}/actions/create-tasks").always(fake::Reply::json(object(createdReplyJson)));
    const CreateTasksFromSourceResponse response =
        runTask(TaskMentionsAPI::createTasksFromThread(u8("t 1"), messageRequest(), u8("uid-1"), *client));
    // The counts come from the reply's own fields: existingCount is 2 although only one task is
    // listed.
    EXPECT_EQ(response.createdCount, 1);
    EXPECT_EQ(response.existingCount, 2);
    ASSERT_EQ(response.tasks.size(), 1);
    EXPECT_EQ(response.tasks.first().title, u8("Call bank"));

    const fake::Request &request = sent();
    EXPECT_EQ(request.path(), QByteArray("/api/v1/threads/t%201/actions/create-tasks"));
    // Objects are compared, so the order of members does not matter, but any extra one fails the
    // test. That is what keeps the draft ids, and an empty body for "Call bank", off the wire.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
        object(R"({"source_message_id":"m1","tasks":[{"title":"Call bank"},)"
               R"({"title":"Pay rent","body":"by Friday"}]})"));
    EXPECT_EQ(request.header("X-Wyrle-Key"), QByteArray("a2V5LWJ5dGVz"));
}

TEST_F(TaskMentionsAPIWire, FailuresReachTheCaller)
{
    // Each call below takes the next reply: 404, then 500, then a success that lacks
    // existing_count. Adding or moving a call shifts which failure the later checks see.
    backend.on("POST", "/api/v1/threads/{id}/actions/create-tasks")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("Thread not found")}}, 404))
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("boom")}}, 500))
        .always(fake::Reply::json(object(R"({"tasks":[],"created_count":0})")));
    // The statuses must follow the order of the replies above. Each one is met by a single
    // request; a repeat after the 500 would use up the third reply and return a decoding failure
    // instead.
    for (const int status : {404, 500}) {
        const auto failure =
            apiErrorOf(TaskMentionsAPI::createTasksFromThread(u8("t1"), messageRequest(), u8("uid-1"), *client));
        // The assertion covers both the optional and the case, so the next line can dereference
        // the pointer.
        ASSERT_TRUE(failure && failure->caseAs<apierror::HTTPError>()) << status;
        EXPECT_EQ(failure->caseAs<apierror::HTTPError>()->statusCode, status);
    }
    const auto partial =
        apiErrorOf(TaskMentionsAPI::createTasksFromThread(u8("t1"), messageRequest(), u8("uid-1"), *client));
    ASSERT_TRUE(partial);
    EXPECT_NE(partial->caseAs<apierror::DecodingError>(), nullptr) << "a reply without existing_count";

    keyFailure = std::make_exception_ptr(KeyNotFound());
    const auto noKey =
        apiErrorOf(TaskMentionsAPI::createTasksFromThread(u8("t1"), messageRequest(), u8("uid-1"), *client));
    ASSERT_TRUE(noKey);
    EXPECT_NE(noKey->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // The 404, the 500 and the partial reply make three; the call without a key adds nothing.
    EXPECT_EQ(backend.requests().size(), 3) << "nothing is sent without the key";
}
