#include "models/memory/MemoryProposal.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::reads;

TEST(MemoryProposal, DecodesEveryFieldAndNestedRecords)
{
    const MemoryProposal full = json::decode<MemoryProposal>(
        R"({"id":"p1","wyrle_id":"w1","thread_id":"t1","proposed_content":"Likes tea","scope":"team",)"
        R"("status":"pending","unreadable":false,"source_document":{"title":"Notes","memories":3,"shared_wyrle":true},)"
        R"("target_memory_id":"m9","stale":true,"via_key":{"label":"CI"},"extra":1})");
    const MemoryProposal expected{
        .id = QStringLiteral("p1"),
        .wyrleId = QStringLiteral("w1"),
        .threadId = QStringLiteral("t1"),
        .content = QStringLiteral("Likes tea"),
        .scope = QStringLiteral("team"),
        .status = QStringLiteral("pending"),
        .unreadable = false,
        .sourceDocument = MemoryProposalDocument{.title = QStringLiteral("Notes"), .memories = 3, .sharedWyrle = true},
        .targetMemoryId = QStringLiteral("m9"),
        .stale = true,
        .viaKey = MemoryProposalAccessKey{.label = QStringLiteral("CI")},
    };
    EXPECT_EQ(full, expected);
    EXPECT_TRUE(full.isPending());

    const MemoryProposal bare = json::decode<MemoryProposal>(
        R"({"id":"p2","wyrle_id":"personal","proposed_content":"x","status":"approved","thread_id":null,"via_key":null})");
    EXPECT_EQ(bare,
        (MemoryProposal{.id = QStringLiteral("p2"),
            .wyrleId = QStringLiteral("personal"),
            .content = QStringLiteral("x"),
            .status = QStringLiteral("approved")}))
        << "absent and null optionals are none";
    EXPECT_FALSE(bare.isPending());
    EXPECT_TRUE(bare.isAboutUser());
}

TEST(MemoryProposal, RefusesMissingRequiredOrMistypedKeys)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        bool decodes;
    };
    const QByteArray head = R"({"id":"p","wyrle_id":"w","status":"pending",)";
    const Case cases[] = {
        {"minimal", head + R"("proposed_content":"x"})", true},
        {"content under the wrong key", head + R"("content":"x"})", false},
        {"no content", R"({"id":"p","wyrle_id":"w","status":"pending"})", false},
        {"null status", R"({"id":"p","wyrle_id":"w","status":null,"proposed_content":"x"})", false},
        {"document without memories", head + R"("proposed_content":"x","source_document":{"title":"T"}})", false},
        {"document without shared flag",
            head + R"("proposed_content":"x","source_document":{"title":"T","memories":1}})", true},
        {"stale as text", head + R"("proposed_content":"x","stale":"yes"})", false},
        {"empty access key", head + R"("proposed_content":"x","via_key":{}})", true},
        {"access key with null label", head + R"("proposed_content":"x","via_key":{"label":null}})", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reads<MemoryProposal>(c.json), c.decodes) << c.name;

    const MemoryProposal keyed = json::decode<MemoryProposal>(head + R"("proposed_content":"x","via_key":{}})");
    ASSERT_TRUE(keyed.viaKey);
    EXPECT_FALSE(keyed.viaKey->label);
    EXPECT_EQ(*keyed.viaKey, MemoryProposalAccessKey{}) << "two keys without a label are equal";
}

TEST(MemoryProposal, EqualityTellsNoneFromFalse)
{
    const MemoryProposal none{.id = QStringLiteral("p"), .status = QStringLiteral("pending")};
    MemoryProposal notStale = none;
    notStale.stale = false;
    EXPECT_NE(none, notStale);
    MemoryProposal otherDocument = none;
    otherDocument.sourceDocument = MemoryProposalDocument{.title = QStringLiteral("T"), .memories = 1};
    MemoryProposal sharedDocument = otherDocument;
    sharedDocument.sourceDocument->sharedWyrle = false;
    EXPECT_NE(otherDocument, sharedDocument);
}

TEST(MemoryProposal, AboutTheUserByWyrleOrScope)
{
    MemoryProposal proposal{.wyrleId = QStringLiteral("w1")};
    EXPECT_FALSE(proposal.isAboutUser());
    proposal.scope = QStringLiteral("user");
    EXPECT_TRUE(proposal.isAboutUser());
}

TEST(MemoryProposalReviewRequest, EncodesOnlyTheAction)
{
    EXPECT_EQ(json::encode(MemoryProposalReviewRequest::decision(true)), QByteArray(R"({"action":"approve"})"));
    EXPECT_EQ(json::encode(MemoryProposalReviewRequest::decision(false)), QByteArray(R"({"action":"reject"})"));
}
