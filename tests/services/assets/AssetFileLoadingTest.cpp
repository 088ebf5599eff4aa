// The file list and download the send-to-app and share sheets share: the
// paths on the wire, and a download that goes out only for its account.

#include "services/assets/AssetFileLoading.h"

#include "api/client/APIError.h"
#include "models/assets/AssetFile.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs the live file list and download against a fake backend and checks the targets requested and
// the data returned. The test lists an asset's files, downloads one for the account that is signed
// in, then repeats the download for another account, which must be refused before a request goes
// out.
class AssetFileLoadingTest : public APIClientFixture
{};

} // namespace

TEST_F(AssetFileLoadingTest, ListsFilesAndDownloadsOneForTheAccount)
{
    backend.on("GET", "/api/v1/assets/{id}/files")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("f1")},
            {QStringLiteral("asset_id"), QStringLiteral("a/1")},
            {QStringLiteral("file_name"), QStringLiteral("a.md")}}}));
    // A NUL and 0xff come first, so treating the content as text would cut or change it. The
    // literal is split because the "b" of "body" would otherwise be read as another hex digit of
    // \xff.
    const QByteArray stored = QByteArrayLiteral("\x00\xff"
                                                "body");
    backend.on("GET", "/api/v1/assets/{id}/download")
        .always(fake::Reply::text(stored, QByteArrayLiteral("application/octet-stream")));
    const AssetFileLoading loading = AssetFileLoading::live(*client);

    const QList<AssetFile> files = runTask(loading.loadFiles(QStringLiteral("a/1"), CancellationToken()));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().id, u"f1");
    // The slash in the id has to travel as %2F, or "a/1" would become two path segments.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/assets/a%2F1/files");

    const QByteArray body = runTask(loading.downloadFile(QStringLiteral("a/1"), QStringLiteral("f 1"),
        QStringLiteral("uid-1"), CancellationToken()));
    EXPECT_EQ(body, stored);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/assets/a%2F1/download?file_id=f%201");

    // The count is taken just before the refused call, so an unchanged count shows that it sent
    // nothing.
    const qsizetype sent = backend.requests().size();
    const auto refused = apiErrorOf(loading.downloadFile(QStringLiteral("a/1"), QStringLiteral("f 1"),
        QStringLiteral("uid-2"), CancellationToken()));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(backend.requests().size(), sent);
}
