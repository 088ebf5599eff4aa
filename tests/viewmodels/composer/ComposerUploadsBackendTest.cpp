// One chosen file travels the whole way: read from a temporary folder,
// uploaded by the real upload service to the demo backend on loopback, and
// attached with the record the backend answered; the backend then serves the
// same bytes.

#include "viewmodels/composer/ComposerUploads.h"

#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"
#include "services/upload/UploadService.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "viewmodels/composer/ComposerAttachments.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Taking the token by value keeps it in the coroutine's own frame, so it stays valid however late
// the task is awaited.
QCoro::Task<std::optional<QString>> composerUploadsBackendToken(QString token)
{
    co_return token;
}

} // namespace

TEST(ComposerUploadsBackend, AChosenFileIsUploadedToTheDemoBackendAndAttached)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    // Stops the test here if the port can't be opened, since the requests below are all built on
    // baseUrl().
    ASSERT_TRUE(backend.listen());
    // One transport carries the sign-in, the upload and the download. It is declared ahead of the
    // service, so it is destroyed after it.
    net::HTTPTransport transport;

    // The demo's seeded user signs in with the identity service.
    const QJsonObject user = fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    net::HTTPRequest signIn;
    signIn.method = "POST";
    signIn.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/v1/accounts:signInWithPassword?key=demo")));
    signIn.headers.set("Content-Type", "application/json");
    signIn.body = QJsonDocument(QJsonObject{{QStringLiteral("email"), user[QStringLiteral("email")]},
                                    {QStringLiteral("password"), user[QStringLiteral("password")]}})
                      .toJson();
    const net::HTTPResponse signedIn = runTask(transport.send(signIn));
    ASSERT_EQ(signedIn.status, 200);
    // A missing field reads as an empty string rather than an error, which is why the token is
    // checked for emptiness below.
    const QString idToken = QJsonDocument::fromJson(signedIn.body)[QStringLiteral("idToken")].toString();
    // The same uid goes to the service as its current user and to the uploads as their account, so
    // both sides agree on who is uploading.
    const QString uid = user[QStringLiteral("uid")].toString();
    ASSERT_FALSE(idToken.isEmpty());

    FakeInfoDictionary info;
    info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
    UploadService service({
        .transport = transport,
        .info = info,
        .currentFirebaseUserID = [uid] { return std::optional<QString>(uid); },
        .idToken = [idToken](QString) { return composerUploadsBackendToken(idToken); },
    });

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The space in the name has to survive the file URL and the upload, and the extension is what
    // the text/markdown expectation rests on.
    const QString path = folder.filePath(QStringLiteral("plan notes.md"));
    const QByteArray bytes("# Plan\n\nShip it.\n");
    {
        // The inner scope closes the file, which flushes the bytes to disk before the uploads read
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ComposerAttachments attachments;
    // The upload lambda holds the service by reference, so the service has to outlive this object;
    // being declared earlier, it does. A beep would mean a refused batch, and none is running.
    ComposerUploads uploads({
        .attachments = attachments,
        .threadId = [] { return std::optional<QString>(QStringLiteral("t1")); },
        .accountId = uid,
        .uploadFile =
            [&service](QByteArray data, QString name, QString mime, QString expectedUser, CancellationToken token) {
                return service.uploadFile(std::move(data), std::move(name), std::move(mime), std::move(expectedUser),
                    std::move(token));
            },
        .beep = [] { FAIL() << "no batch was running"; },
    });
    uploads.attachChosenFiles({QUrl::fromLocalFile(path)});
    // Both conditions are needed. The batch starts only after the call returns, so "not uploading"
    // alone could already be true before any work began.
    ASSERT_TRUE(pumpUntil([&] { return !attachments.attachments().isEmpty() && !attachments.isUploading(); }));

    const FileAttachmentDetail attached = attachments.attachments().first();
    EXPECT_TRUE(attached.id.startsWith(QStringLiteral("file-")));
    EXPECT_EQ(attached.name, QStringLiteral("plan notes.md"));
    EXPECT_EQ(attached.mimeType, QStringLiteral("text/markdown"));
    // The 17 bytes written above, as counted in the record that came back.
    EXPECT_EQ(attached.sizeBytes, bytes.size());

    net::HTTPRequest download;
    download.method = "GET";
    // The address is built from the id in the attached record, so the download also proves that
    // this id names the stored file.
    download.url = backend.baseUrl().resolved(
        QUrl(QStringLiteral("/api/v1/chat/file/") + attached.id + QStringLiteral("/download")));
    download.headers.set("Authorization", "Bearer " + idToken.toUtf8());
    const net::HTTPResponse served = runTask(transport.send(download));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, bytes);
}
