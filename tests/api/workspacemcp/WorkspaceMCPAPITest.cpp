#include "api/workspacemcp/WorkspaceMCPAPI.h"

#include <gtest/gtest.h>

using namespace quorell;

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
