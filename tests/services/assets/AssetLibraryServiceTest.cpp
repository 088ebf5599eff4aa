// The asset library service against the fake backend: one request per
// operation, with the path, key and headers each endpoint calls for.

#include "services/assets/AssetLibraryService.h"

#include "api/assets/AssetAPIError.h"
#include "api/assets/AssetRequests.h"
#include "api/assets/AssetsAPI.h"
#include "api/assets/ExternalShareRecords.h"
#include "api/client/APIError.h"
#include "api/client/downloads/APIDownloader.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"
#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "models/assets/AssetUploadCapabilities.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

using namespace quorell;
using namespace quorell::test;

namespace {

using Kind = AssetAction::Kind;

// Drives the asset library service through the fixture's client and a downloader that writes into
// a temporary folder, with a fake backend answering by route. Each test registers its replies,
// runs an operation to its end, then checks both the decoded result and the request that was
// recorded: its target, its headers and whether it went out at all. Recorded requests are cleared
// between operations where a check should concern only the next one. This helper builds the asset
// JSON those replies use; its id holds a space, so it must be encoded in a path.
QJsonObject libraryTestAsset(const char *status)
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("a 1")}, {QStringLiteral("type"), QStringLiteral("deck")},
        {QStringLiteral("title"), QStringLiteral("Plan")}, {QStringLiteral("status"), QLatin1String(status)},
        {QStringLiteral("custody"), QStringLiteral("server_blind")}};
}

class AssetLibraryServiceTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the service below is built on its client.
        APIClientFixture::SetUp();
        ASSERT_TRUE(temporary.isValid());
        downloader = downloaderInto(temporary.path());
        service = std::make_unique<AssetLibraryService>(*client, *downloader);
    }

    QTemporaryDir temporary;
    std::unique_ptr<APIDownloader> downloader;
    // Declared last and so destroyed first, before the downloader it was built with and the folder
    // that one writes into.
    std::unique_ptr<AssetLibraryService> service;
};

} // namespace

TEST_F(AssetLibraryServiceTest, StatusActionPostsItsVerbAndReturnsTheAsset)
{
    backend.on("POST", "/api/v1/assets/{id}/actions/{verb}").always(fake::Reply::json(libraryTestAsset("draft")));
    // The sendBack action travels as the verb "reopen". The draft status comes from the reply, so
    // the service returns the server's asset and not a guess from the action.
    const Asset asset = runTask(service->performStatusAction(QStringLiteral("a 1"), AssetAction::of(Kind::sendBack)));
    EXPECT_EQ(asset.status, AssetStatus::draft);
    EXPECT_EQ(sent().target, "/api/v1/assets/a%201/actions/reopen");
    EXPECT_TRUE(sent().body.isEmpty());
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
}

TEST_F(AssetLibraryServiceTest, ActionWithoutAStatusEndpointFailsBeforeSending)
{
    // The error is an AssetAPIError and carries the offending action, so comparing it also checks
    // that the right action is named.
    try {
        runTask(service->performStatusAction(QStringLiteral("a1"), AssetAction::of(Kind::download)));
        // Reached only if the call succeeds. An exception of another type passes the catch below
        // and fails the test as well.
        FAIL() << "no error";
    } catch (const AssetAPIError &error) {
        EXPECT_EQ(error, AssetAPIError(assetapierror::NotAStatusTransition{AssetAction::of(Kind::download)}));
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AssetLibraryServiceTest, ListsWithTheFilterQueryOrNone)
{
    backend.on("GET", "/api/v1/wyrles/{id}/assets")
        .always(fake::Reply::json(QJsonArray{libraryTestAsset("approved"), libraryTestAsset("mystery")}));
    const QList<Asset> assets = runTask(service->listAssets(QStringLiteral("w1"), AssetListFilter{}));
    ASSERT_EQ(assets.size(), 2);
    // A status this code does not know must not cost the asset its place in the list; its raw text
    // is kept.
    EXPECT_EQ(assets.at(1).encodedStatus, u"mystery");
    // A default filter adds no query, not even a bare question mark; only a field that is set
    // appears, as include_archived does below.
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w1/assets");
    backend.clearRequests();
    runTask(service->listAssets(QStringLiteral("w1"), AssetListFilter{.includeArchived = true}));
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w1/assets?include_archived=true");
}

TEST_F(AssetLibraryServiceTest, ListsAnAssetsFilesStrictly)
{
    const QJsonObject file{{QStringLiteral("id"), QStringLiteral("f1")},
        {QStringLiteral("asset_id"), QStringLiteral("a 1")}, {QStringLiteral("file_name"), QStringLiteral("notes.md")}};
    // Answers one request only, so the second listing gets the reply registered further down.
    backend.on("GET", "/api/v1/assets/{id}/files").once(fake::Reply::json(QJsonArray{file}));
    const QList<AssetFile> files = runTask(service->listFiles(QStringLiteral("a 1")));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().fileName, u"notes.md");
    EXPECT_EQ(sent().target, "/api/v1/assets/a%201/files");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    // One file that does not read fails the whole list.
    backend.on("GET", "/api/v1/assets/{id}/files")
        .always(fake::Reply::json(QJsonArray{file, QJsonObject{{QStringLiteral("id"), QStringLiteral("f2")}}}));
    // The second record has an id but neither asset_id nor file_name, and the good "f1" beside it
    // is not returned either.
    EXPECT_TRUE(apiErrorOf(service->listFiles(QStringLiteral("a 1"))));
}

TEST_F(AssetLibraryServiceTest, UploadCapabilitiesGoWithoutTheKey)
{
    backend.on("GET", "/api/v1/asset-upload-capabilities")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("single_upload_max_bytes"), 10},
            {QStringLiteral("large_files_enabled"), true}, {QStringLiteral("max_file_bytes"), qint64(5) << 40}}));
    const AssetUploadCapabilities caps = runTask(service->uploadCapabilities());
    // 5 shifted left by 40 is 5497558138880, far beyond 32 bits, so a narrower integer anywhere on
    // the way would show here.
    EXPECT_EQ(caps.maxFileBytes, qint64(5) << 40);
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());
    // Beyond leaving the header out, the service must not even ask for the key.
    EXPECT_TRUE(keyAsked.isEmpty());
}

TEST_F(AssetLibraryServiceTest, DownloadsBytesAndFiles)
{
    backend.on("GET", "/api/v1/assets/{id}/download").always([](const fake::Request &request) {
        return fake::rangeReply(QByteArrayLiteral("sealed-bytes"), request);
    });
    EXPECT_EQ(runTask(service->downloadData(QStringLiteral("a1"), std::nullopt)), QByteArrayLiteral("sealed-bytes"));
    EXPECT_EQ(sent().target, "/api/v1/assets/a1/download");
    // The download into memory announces no payload format; the two downloads to disk below
    // announce chunked-aead-v1.
    EXPECT_TRUE(sent().header("X-Quorell-Payload-Formats").isEmpty());
    backend.clearRequests();

    const QString location = temporary.filePath(QStringLiteral("out.bin"));
    {
        // The old file holds 26 bytes and the download 12, so writing over it without truncating
        // would leave 14 old bytes at the end. The inner scope closes the file before the download
        // starts.
        QFile stale(location);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old content that is longer");
    }
    runTask(service->downloadFile(location, QStringLiteral("a1"), QStringLiteral("f&1")));
    const fake::Request &request = backend.requests().last();
    // Left bare, the ampersand in "f&1" would end the file_id value and start another parameter;
    // encoded, it arrives as %26.
    EXPECT_EQ(request.target, "/api/v1/assets/a1/download?file_id=f%261");
    EXPECT_EQ(request.header("X-Quorell-Payload-Formats"), "chunked-aead-v1");
    QFile written(location);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArrayLiteral("sealed-bytes"));
    // The downloader's own folder does not stay behind.
    EXPECT_TRUE(QDir(temporary.filePath(QStringLiteral("QuorellAssetFiles"))).isEmpty());

    // Left in a private folder of its own, for its caller to remove.
    backend.clearRequests();
    const QString kept = runTask(service->downloadToPrivateFolder(QStringLiteral("a1"), QStringLiteral("f2")));
    EXPECT_EQ(sent().target, "/api/v1/assets/a1/download?file_id=f2");
    EXPECT_EQ(sent().header("X-Quorell-Payload-Formats"), "chunked-aead-v1");
    const QFileInfo keptFile(kept);
    // The path is taken twice: first the folder holding the file, then that folder's parent. The
    // file therefore has to lie exactly one folder below QuorellAssetFiles, not directly in it.
    EXPECT_EQ(QFileInfo(keptFile.path()).path(), temporary.filePath(QStringLiteral("QuorellAssetFiles")));
    QFile keptContent(kept);
    ASSERT_TRUE(keptContent.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptContent.readAll(), QByteArrayLiteral("sealed-bytes"));
}

TEST_F(AssetLibraryServiceTest, RevokingIsBoundToTheGivenAccount)
{
    backend.on("POST", "/api/v1/external-shares/{id}/revoke")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
            {QStringLiteral("state"), QStringLiteral("revoked")}}));
    const auto revoked = runTask(service->revokeExternalShare(QStringLiteral("s/1"), QStringLiteral("uid-1")));
    EXPECT_EQ(revoked.state, u"revoked");
    EXPECT_EQ(sent().target, "/api/v1/external-shares/s%2F1/revoke");
    // Revoking needs the account but not the wyrle key, so the key header stays out.
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());

    // Cleared so that the empty list at the end speaks for the refused call alone.
    backend.clearRequests();
    // The account given here is not the one that the call above succeeded with, so it ends in
    // NoAuthToken before anything is sent.
    const auto error = apiErrorOf(service->revokeExternalShare(QStringLiteral("s1"), QStringLiteral("uid-2")));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AssetLibraryServiceTest, RelationsGoWithTheKeyLinksAndExportsWithout)
{
    backend.on("GET", "/api/v1/assets/{id}/relations")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("r1")},
            {QStringLiteral("relation"), QStringLiteral("derived_from")}}}));
    backend.on("GET", "/api/v1/assets/{id}/external-shares")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
            {QStringLiteral("allow_download"), false}, {QStringLiteral("file_count"), 1},
            {QStringLiteral("expires_at"), QStringLiteral("2026-05-01T00:00:00Z")},
            {QStringLiteral("created_by_you"), true}, {QStringLiteral("can_revoke"), true}}}));
    // The two replies are used up in order: the first listing gets the export, the second gets the
    // 404.
    backend.on("GET", "/api/v1/assets/{id}/app-exports")
        .once(fake::Reply::json(QJsonArray{
            QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")}, {QStringLiteral("app"), QStringLiteral("notion")},
                {QStringLiteral("external_url"), QStringLiteral("https://notion.example/p")},
                {QStringLiteral("created_at"), QStringLiteral("2026-05-01T00:00:00Z")},
                {QStringLiteral("created_by_you"), true}, {QStringLiteral("source_changed"), false},
                {QStringLiteral("disconnected"), false}}}))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no such asset")}}, 404));

    EXPECT_EQ(runTask(service->listRelations(QStringLiteral("a/1"))).first().id, u"r1");
    EXPECT_EQ(sent().method, "GET");
    EXPECT_EQ(sent().target, "/api/v1/assets/a%2F1/relations");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.clearRequests();
    EXPECT_EQ(runTask(service->listExternalShares(QStringLiteral("a 1"))).first().id, u"s1");
    EXPECT_EQ(sent().target, "/api/v1/assets/a%201/external-shares");
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());
    // Leaving out the key does not make the request anonymous; it still carries the sign-in.
    EXPECT_FALSE(sent().header("Authorization").isEmpty());

    backend.clearRequests();
    EXPECT_EQ(runTask(service->listAppExports(QStringLiteral("a?1"))).first().id, u"e1");
    // A bare question mark in the id would end the path and begin a query, so it has to be sent as
    // %3F.
    EXPECT_EQ(sent().target, "/api/v1/assets/a%3F1/app-exports");
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());

    // A missing asset must come back as an error that keeps its status, not as an empty list that
    // would read as "no exports".
    const std::optional<APIError> missing = apiErrorOf(service->listAppExports(QStringLiteral("gone")));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->httpStatus(), 404);
}
