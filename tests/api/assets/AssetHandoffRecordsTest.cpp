/*
 * Pins the JSON form of the request that hands an asset to an agent and of the reply to it. The
 * reply is stricter than the fan-out one: no key may be absent or null. Its turn status, however,
 * reads as free text, and the set of known statuses is checked apart from reading.
 */
#include "api/assets/AssetHandoffRecords.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

using AssetsAPI::SendToAgentRequest;
using AssetsAPI::SendToAgentResponse;

// The extra key belongs to no field and must not stop the reply from reading. The word true stands
// here once, which the last check on required keys relies on when it replaces it.
const QByteArray handoffReplyJson = R"({"source_asset_id": "a-1", "brief_asset_id": "b-1", "source_status": "approved",
    "source_reviewed": true, "target_thread_id": "t-1", "role_id": "r-1", "turn_id": "turn-1",
    "turn_status": "queued", "extra": 1})";

TEST(SendToAgentRequest, WritesTheInstructionOnlyWhenGiven)
{
    SendToAgentRequest request{.targetThreadId = QStringLiteral("t-1"),
        .roleId = QStringLiteral("r-1"),
        .clientMessageId = QStringLiteral("5F1B2C3D-0000-4000-8000-0123456789AB")};
    EXPECT_EQ(QJsonDocument(request.toJson()), QJsonDocument::fromJson(R"({"target_thread_id": "t-1",
        "role_id": "r-1", "client_message_id": "5F1B2C3D-0000-4000-8000-0123456789AB"})"));
    // An instruction that is set but empty still counts as given and is written as an empty
    // string. For a missing key, value() would return an undefined value, which does not equal a
    // string.
    request.instruction = QString();
    EXPECT_EQ(request.toJson().value(QStringLiteral("instruction")), QJsonValue(QString()));
}

TEST(SendToAgentResponse, ReadsEveryKeyAndAnyTurnStatus)
{
    const auto reply = json::decode<SendToAgentResponse>(handoffReplyJson);
    EXPECT_EQ(reply,
        (SendToAgentResponse{.sourceAssetId = QStringLiteral("a-1"),
            .briefAssetId = QStringLiteral("b-1"),
            .sourceStatus = QStringLiteral("approved"),
            .sourceReviewed = true,
            .targetThreadId = QStringLiteral("t-1"),
            .roleId = QStringLiteral("r-1"),
            .turnId = QStringLiteral("turn-1"),
            .turnStatus = QStringLiteral("queued")}));
    // An unknown turn status reads; only the hand-off judges it.
    EXPECT_FALSE(SendToAgentResponse::knownTurnStatuses().contains(reply.turnStatus));
    EXPECT_EQ(json::read<SendToAgentResponse>(reply.toJson(), json::Location::root()), reply);
}

TEST(SendToAgentResponse, EveryKeyIsRequired)
{
    for (const char *key : {"source_asset_id", "brief_asset_id", "source_status", "source_reviewed", "target_thread_id",
             "role_id", "turn_id", "turn_status"}) {
        QJsonObject object = test::object(handoffReplyJson);
        object.remove(QLatin1String(key));
        EXPECT_FALSE(test::reads<SendToAgentResponse>(QJsonDocument(object).toJson())) << key;
        // Puts the key back with null, so each key is tried both absent and null.
        object.insert(QLatin1String(key), QJsonValue::Null);
        EXPECT_FALSE(test::reads<SendToAgentResponse>(QJsonDocument(object).toJson())) << key;
    }
    // The text "true" does not pass for a boolean.
    EXPECT_FALSE(test::reads<SendToAgentResponse>(QByteArray(handoffReplyJson).replace("true", "\"true\"")));
}

TEST(SendToAgentResponse, KnownTurnStatusesAreExact)
{
    // held is known here but not among the fan-out children's statuses, while pending is the other
    // way round, so the two sets cannot stand in for each other.
    const QSet<QString> expected{QStringLiteral("running"), QStringLiteral("held"), QStringLiteral("cancelling"),
        QStringLiteral("cancelled"), QStringLiteral("completed"), QStringLiteral("failed")};
    EXPECT_EQ(SendToAgentResponse::knownTurnStatuses(), expected);
    EXPECT_FALSE(SendToAgentResponse::knownTurnStatuses().contains(QStringLiteral("pending")));
    EXPECT_FALSE(SendToAgentResponse::knownTurnStatuses().contains(QStringLiteral("Running")));
}

} // namespace
} // namespace quorell
