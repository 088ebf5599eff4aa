/*
 * Pins how the fan-out request and reply records map to and from JSON, and which of a reply's
 * children count as unstarted. One shared reply text feeds the reading tests: they decode it as it
 * stands, or change one spot in a copy and check what still reads. A decoded reply is also written
 * and read back, so both directions must agree on the keys. The last two tests need no JSON and
 * fix the status words the records go by.
 */
#include "api/assets/AssetFanoutRecords.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

using AssetsAPI::FanoutChild;
using AssetsAPI::FanoutRequest;
using AssetsAPI::FanoutResponse;

// The second child has no thread_id and a null turn_id, so one reply covers both ways an optional
// key can be missing. Later tests replace exact pieces of this text, spaces and commas included; a
// piece that no longer matches is left alone and the reply stays valid.
const QByteArray fanoutReplyJson = R"({"fanout_id": "f-1", "source_asset_id": "a-1", "brief_asset_id": "b-1",
    "source_status": "approved", "source_reviewed": false, "target_thread_id": "t-1", "status": "partial",
    "children": [{"role_id": "r-1", "thread_id": "t-1", "turn_id": "turn-1", "status": "running"},
                 {"role_id": "r-2", "status": "failed", "error": "no_provider", "turn_id": null}]})";

TEST(FanoutRequest, WritesEmptyRolesAndNoAbsentInstruction)
{
    const FanoutRequest request{.targetThreadId = QStringLiteral("t-1"), .clientMessageId = QStringLiteral("m-1")};
    EXPECT_EQ(QJsonDocument(request.toJson()),
        QJsonDocument::fromJson(R"({"target_thread_id": "t-1", "role_ids": [], "client_message_id": "m-1"})"));

    // JSON arrays compare in order, so a request that sorted its roles would fail here.
    const FanoutRequest withAll{.targetThreadId = QStringLiteral("t-1"),
        .roleIds = {QStringLiteral("r-2"), QStringLiteral("r-1")},
        .instruction = QStringLiteral("Check it"),
        .clientMessageId = QStringLiteral("m-1")};
    EXPECT_EQ(QJsonDocument(withAll.toJson()), QJsonDocument::fromJson(R"({"target_thread_id": "t-1",
        "role_ids": ["r-2", "r-1"], "instruction": "Check it", "client_message_id": "m-1"})"));
}

TEST(FanoutResponse, ReadsChildrenAndOptionalKeys)
{
    const auto reply = json::decode<FanoutResponse>(fanoutReplyJson);
    EXPECT_EQ(reply.briefAssetId, QStringLiteral("b-1"));
    ASSERT_EQ(reply.children.size(), 2);
    EXPECT_EQ(reply.children.at(0),
        (FanoutChild{.roleId = QStringLiteral("r-1"),
            .threadId = QStringLiteral("t-1"),
            .turnId = QStringLiteral("turn-1"),
            .status = QStringLiteral("running")}));
    EXPECT_EQ(reply.children.at(1),
        (FanoutChild{.roleId = QStringLiteral("r-2"),
            .status = QStringLiteral("failed"),
            .error = QStringLiteral("no_provider")}));
    EXPECT_EQ(json::read<FanoutResponse>(reply.toJson(), json::Location::root()), reply);

    // The first round puts null under the key, the second drops the pair altogether. Both read as
    // nullopt, and writing the reply again leaves the key out instead of writing null.
    for (const QByteArray &brief : {QByteArray(R"("brief_asset_id": null,)"), QByteArray()}) {
        const auto withoutBrief =
            json::decode<FanoutResponse>(QByteArray(fanoutReplyJson).replace(R"("brief_asset_id": "b-1",)", brief));
        EXPECT_EQ(withoutBrief.briefAssetId, std::nullopt);
        EXPECT_FALSE(withoutBrief.toJson().contains(QStringLiteral("brief_asset_id")));
    }
}

TEST(FanoutResponse, FailsAsAWholeOnAMissingKeyOrOneBadChild)
{
    for (const char *key : {"fanout_id", "source_asset_id", "source_status", "source_reviewed", "target_thread_id",
             "status", "children"}) {
        // Starts from the full reply each round, so exactly one key is missing at a time.
        QJsonObject object = test::object(fanoutReplyJson);
        object.remove(QLatin1String(key));
        EXPECT_FALSE(test::reads<FanoutResponse>(QJsonDocument(object).toJson())) << key;
    }
    // Takes status from the second child while the first stays whole: one bad child fails the
    // reply instead of dropping out of the list.
    EXPECT_FALSE(test::reads<FanoutResponse>(
        QByteArray(fanoutReplyJson).replace(R"({"role_id": "r-2", "status": "failed",)", R"({"role_id": "r-2",)")));
    // A number is not converted to a string.
    EXPECT_FALSE(
        test::reads<FanoutResponse>(QByteArray(fanoutReplyJson).replace(R"("role_id": "r-1",)", R"("role_id": 1,)")));
    // Statuses are free text on the wire.
    EXPECT_TRUE(test::reads<FanoutResponse>(
        QByteArray(fanoutReplyJson).replace(R"("status": "partial")", R"("status": "queued")")));
}

TEST(FanoutResponse, UnstartedChildrenAreTheCancelledOnesWithoutATurn)
{
    const auto child = [](const char *role, const char *status, std::optional<QString> turnId) {
        return FanoutChild{.roleId = QLatin1String(role), .turnId = std::move(turnId), .status = QLatin1String(status)};
    };
    FanoutResponse reply;
    // Only a and f qualify: b and e carry a turn id, c failed, and the capital in d's status makes
    // it a different word. The result keeps the order of the reply.
    reply.children = {child("a", "cancelled", std::nullopt), child("b", "cancelled", QStringLiteral("turn-b")),
        child("c", "failed", std::nullopt), child("d", "Cancelled", std::nullopt), child("e", "cancelled", QString()),
        child("f", "cancelled", std::nullopt)};
    QStringList unstarted;
    for (const FanoutChild &c : reply.unstartedChildren())
        unstarted.append(c.roleId);
    // A turn id, even an empty one, means the turn began.
    EXPECT_EQ(unstarted, (QStringList{QStringLiteral("a"), QStringLiteral("f")}));
    EXPECT_TRUE(FanoutResponse{}.unstartedChildren().isEmpty());
}

TEST(FanoutResponse, KnownStatusSetsDifferFromTheTurnsOnes)
{
    // Compared as whole sets, so a status added to either record must be added here too. preparing
    // and partial belong to the fan-out alone, pending and cancelling to its children.
    const QSet<QString> fanout{QStringLiteral("preparing"), QStringLiteral("running"), QStringLiteral("partial"),
        QStringLiteral("completed"), QStringLiteral("failed"), QStringLiteral("cancelled")};
    const QSet<QString> children{QStringLiteral("pending"), QStringLiteral("running"), QStringLiteral("cancelling"),
        QStringLiteral("completed"), QStringLiteral("failed"), QStringLiteral("cancelled")};
    EXPECT_EQ(FanoutResponse::knownStatuses(), fanout);
    EXPECT_EQ(FanoutChild::knownStatuses(), children);
    EXPECT_FALSE(FanoutResponse::knownStatuses().contains(QStringLiteral("queued")));
    EXPECT_FALSE(FanoutChild::knownStatuses().contains(QStringLiteral("held")));
    EXPECT_FALSE(FanoutChild::knownStatuses().contains(QStringLiteral("Cancelled")));
}

} // namespace
} // namespace quorell
