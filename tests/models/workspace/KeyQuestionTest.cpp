#include "models/workspace/KeyQuestion.h"

#include "base/json/Document.h"
#include "models/activity/AlongsideApprovalsOutcome.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;

TEST(KeyQuestion, DecodesAPersonRequestAndLeavesAbsentOptionalsOut)
{
    const QByteArray full = R"({"id":"q1","wyrle_id":"w1","thread_id":"t1","question":"Ship it?",)"
                            R"("choices":["Approve","Deny"],"context":"release","via_key":{"label":"CI"},"agent_name":"Bot"})";
    const KeyQuestion question = json::decode<KeyQuestion>(full);
    EXPECT_EQ(question.choices, (QStringList{QStringLiteral("Approve"), QStringLiteral("Deny")}));
    ASSERT_TRUE(question.viaKey);
    EXPECT_EQ(question.viaKey->label, QStringLiteral("CI"));
    EXPECT_EQ(question.toJson(), object(full));

    const KeyQuestion bare = json::decode<KeyQuestion>(R"({"id":"q2","wyrle_id":"w","thread_id":"t","question":"Why?"})");
    EXPECT_TRUE(bare.choices.isEmpty()) << "a free question carries no choices";
    EXPECT_FALSE(bare.viaKey);
    EXPECT_EQ(json::encode(KeyQuestionAnswer{.text = QStringLiteral("because")}), QByteArray(R"({"text":"because"})"));
    EXPECT_EQ(json::decode<KeyQuestionAnswerResult>(R"({"status":"answered"})").status, QStringLiteral("answered"));
}

TEST(KeyQuestion, FallbackTitleNamesTheKey)
{
    KeyQuestion question;
    EXPECT_EQ(question.fallbackTitle(), QStringLiteral("An access key"));
    question.viaKey = MemoryProposalAccessKey{.label = QString()};
    EXPECT_EQ(question.fallbackTitle(), QStringLiteral("An access key"));
    question.viaKey = MemoryProposalAccessKey{.label = QStringLiteral("Deploy")};
    EXPECT_EQ(question.fallbackTitle(), QStringLiteral("Key \u201CDeploy\u201D"));
}
