// The asset endpoints: paths with encoded ids and queries, policies, and the
// two calls that send themselves, checked on the wire.

#include "api/assets/AssetsAPI.h"

#include "api/assets/AssetAPIError.h"
#include "api/assets/AssetRequests.h"
#include "api/client/APIError.h"
#include "models/assets/Asset.h"
#include "tests/api/client/APIClientFixture.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

using AssetsAPIWire = APIClientFixture;
using Kind = AssetAction::Kind;

const QByteArray assetsWireAsset =
    R"({"id":"a/b c","type":"deck","title":"Plan","status":"approved","custody":"server_blind","wyrle_id":"w1"})";

} // namespace

TEST(AssetsAPIEndpoints, PathsAndQueries)
{
    AssetListFilter everything{.type = AssetType{QString()}, .status = AssetStatus::approved,
                               .createdByAgentId = QStringLiteral("ag 1"), .threadId = QStringLiteral(""),
                               .approvedOnly = true, .includeArchived = true,
                               .updatedAfter = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC)};
    AssetListFilter unknownStatus{.status = AssetStatus::unknown};
    const std::pair<QString, const char *> cases[] = {
        {AssetsAPI::assetPath(QStringLiteral("a/b c")), "/assets/a%2Fb%20c"},
        {AssetsAPI::assetPath(QStringLiteral("5F1B2C3D-AAAA-bbbb-CCCC-0123456789ab")),
         "/assets/5F1B2C3D-AAAA-bbbb-CCCC-0123456789ab"},
        {AssetsAPI::assetDownload(QStringLiteral("a1"), std::nullopt).path, "/assets/a1/download"},
        {AssetsAPI::assetDownload(QStringLiteral("a1"), QStringLiteral("x&y")).path, "/assets/a1/download?file_id=x%26y"},
        {AssetsAPI::assetDownload(QStringLiteral("a1"), QString()).path, "/assets/a1/download?file_id="},
        {AssetsAPI::wyrleAssetList(QStringLiteral("w?1"), {}).path, "/wyrles/w%3F1/assets"},
        {AssetsAPI::wyrleAssetList(QStringLiteral("w1"), unknownStatus).path, "/wyrles/w1/assets"},
        {AssetsAPI::wyrleAssetList(QStringLiteral("w1"), everything).path,
         "/wyrles/w1/assets?type=&status=approved&created_by_agent_id=ag%201&approved_only=true"
         "&include_archived=true&updated_after=2026-01-02T03%3A04%3A05Z"},
        {AssetsAPI::assetCreation(QStringLiteral("w/1")).path, "/wyrles/w%2F1/assets"},
        {AssetsAPI::queryString({{QStringLiteral("a:b"), QStringLiteral("+/?#=\u00e9")}}), "?a%3Ab=%2B%2F%3F%23%3D%C3%A9"},
        {AssetsAPI::queryString({}), ""},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(path, QLatin1String(expected));

    EXPECT_EQ(AssetsAPI::wyrleAssetList(QStringLiteral("w1"), {}).policy,
              (EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true,
                              .decodeMode = APIDecodeMode::strictArray}));
    // Never the raw id in place of one that cannot be a segment.
    EXPECT_THROW(AssetsAPI::assetPath(QStringLiteral("..")), APIError);
}

TEST(AssetsAPIEndpoints, StatusActions)
{
    const std::pair<AssetAction, const char *> transitions[] = {
        {AssetAction::of(Kind::propose), "propose"}, {AssetAction::of(Kind::approve), "approve"},
        {AssetAction::of(Kind::sendBack), "reopen"}, {AssetAction::of(Kind::archive), "archive"},
        {AssetAction::of(Kind::unarchive), "unarchive"},
    };
    for (const auto &[action, verb] : transitions) {
        const auto spec = AssetsAPI::statusAction(action, QStringLiteral("a 1"));
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->path, QStringLiteral("/assets/a%201/actions/") + QLatin1String(verb));
        EXPECT_EQ(spec->method, HTTPMethod::post);
        EXPECT_FALSE(spec->headers);
    }
    for (const AssetAction &none : {AssetAction::of(Kind::download), AssetAction::sendTo(AssetSendDestination::agent),
                                    AssetAction::of(Kind::deleteProposal), AssetAction::of(Kind::createHandoff)})
        EXPECT_FALSE(AssetsAPI::statusAction(none, QStringLiteral("a1")));
}

TEST(AssetsAPIEndpoints, CreateRequestBodyAndErrors)
{
    const CreateAssetRequest bare{.title = QStringLiteral("T"), .assetType = AssetType{QStringLiteral("report")},
                                  .wyrleId = QStringLiteral("w1"), .custody = AssetCustody::serverReadable};
    EXPECT_EQ(QJsonDocument(bare.toJson()),
              QJsonDocument::fromJson(R"({"title":"T","type":"report","custody":"server_readable"})"));

    const AssetAPIError approve(assetapierror::NotAStatusTransition{AssetAction::of(Kind::approve)});
    const AssetAPIError slack(assetapierror::NotAStatusTransition{AssetAction::sendTo(AssetSendDestination::slack)});
    EXPECT_NE(approve, slack);
    EXPECT_EQ(AssetAPIError(assetapierror::DownloadUnavailable{}), AssetAPIError(assetapierror::DownloadUnavailable{}));
    EXPECT_EQ(slack.message(), QStringLiteral("Slack\u2026 is not an asset status transition."));
    EXPECT_EQ(AssetAPIError(assetapierror::AssetUnavailable{}).message(),
              u"The asset could not be loaded in this context.");
}

TEST_F(AssetsAPIWire, FetchAssetEncodesTheIdAndSendsTheKey)
{
    backend.on("GET", "/api/v1/assets/{id}").always(fake::Reply::json(QJsonDocument::fromJson(assetsWireAsset).object()));
    const Asset asset = runTask(AssetsAPI::fetchAsset(QStringLiteral("a/b c"), *client));
    EXPECT_EQ(asset.id, u"a/b c");
    EXPECT_EQ(sent().target, "/api/v1/assets/a%2Fb%20c");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_FALSE(sent().header("Authorization").isEmpty());
}

TEST_F(AssetsAPIWire, FetchAssetPassesClientErrorsOn)
{
    backend.on("GET", "/api/v1/assets/{id}").always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("gone")}}, 404));
    const auto error = apiErrorOf(AssetsAPI::fetchAsset(QStringLiteral("a1"), *client));
    ASSERT_TRUE(error);
    ASSERT_TRUE(error->caseAs<apierror::HTTPError>());
    EXPECT_EQ(error->caseAs<apierror::HTTPError>()->statusCode, 404);
}

TEST_F(AssetsAPIWire, CreateAssetPutsTheWyrleInThePathOnly)
{
    backend.on("POST", "/api/v1/wyrles/{id}/assets")
        .always(fake::Reply::json(QJsonDocument::fromJson(assetsWireAsset).object(), 201));
    const CreateAssetRequest request{.title = QStringLiteral("Plan"), .assetType = AssetType{QStringLiteral("deck")},
                                     .wyrleId = QStringLiteral("w 1"), .threadId = QStringLiteral("t1"),
                                     .custody = AssetCustody::serverBlind, .description = QStringLiteral("d")};
    const Asset asset = runTask(AssetsAPI::createAsset(request, *client));
    EXPECT_EQ(asset.title, u"Plan");
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%201/assets");
    EXPECT_EQ(QJsonDocument::fromJson(sent().body),
              QJsonDocument::fromJson(
                  R"({"title":"Plan","type":"deck","thread_id":"t1","custody":"server_blind","description":"d"})"));
}
