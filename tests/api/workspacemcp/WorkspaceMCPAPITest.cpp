#include "api/workspacemcp/WorkspaceMCPAPI.h"

#include "models/workspace/KeyQuestion.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

TEST(WorkspaceMCPAPI, PersonRequestsNeedTheAccountKeyAndEncodeTheId)
{
    const APIRequestSpec list = WorkspaceMCPAPI::listPersonRequestsSpec();
    EXPECT_EQ(list.path, QStringLiteral("/mcp/workspace/person-requests"));
    EXPECT_EQ(list.method, HTTPMethod::get);
    EXPECT_EQ(list.policy.decodeMode, APIDecodeMode::strictArray);
    EXPECT_TRUE(list.policy.requiresAuth && list.policy.includeEncryptionKey && list.policy.requiresEncryptionKey);

    const APIRequestSpec answer = WorkspaceMCPAPI::answerPersonRequest(QStringLiteral("a/b c"));
    EXPECT_EQ(answer.path, QStringLiteral("/mcp/workspace/person-requests/a%2Fb%20c/answer"));
    EXPECT_EQ(answer.method, HTTPMethod::post);
    EXPECT_EQ(answer.policy.decodeMode, APIDecodeMode::strict);
    EXPECT_TRUE(answer.policy.requiresEncryptionKey);
}

using WorkspaceMCPAPIWire = APIClientFixture;

TEST_F(WorkspaceMCPAPIWire, PersonRequestsAreListedForTheirAccountAndAnsweredWithABody)
{
    backend.on("GET", "/api/v1/mcp/workspace/person-requests")
        .always(fake::Reply::json(QJsonDocument::fromJson(R"([{"id":"q1","wyrle_id":"w","thread_id":"t","question":"Go?"}])").array()));
    EXPECT_TRUE(apiErrorOf(WorkspaceMCPAPI::listPersonRequests(QStringLiteral("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";
    const QList<KeyQuestion> questions = runTask(WorkspaceMCPAPI::listPersonRequests(QStringLiteral("uid-1"), *client));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.constFirst().id, QStringLiteral("q1"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("POST", "/api/v1/mcp/workspace/person-requests/{id}/answer")
        .always(fake::Reply::json(object(R"({"status":"answered"})")));
    const KeyQuestionAnswerResult result = runTask(client->request<KeyQuestionAnswerResult>(
        WorkspaceMCPAPI::answerPersonRequest(QStringLiteral("q/1")), KeyQuestionAnswer{.choice = QStringLiteral("Approve")},
        APIClient::RequestOptions::boundTo(QStringLiteral("uid-1"))));
    EXPECT_EQ(result.status, QStringLiteral("answered"));
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/mcp/workspace/person-requests/q%2F1/answer");
    EXPECT_EQ(backend.requests().last().body, QByteArray(R"({"choice":"Approve"})"));
}
