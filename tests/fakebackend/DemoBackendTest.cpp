#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

using net::HTTPRequest;
using net::HTTPResponse;
using test::runTask;

TEST(DemoBackend, ServesASignedInWorkspaceThatThreadCreationChanges)
{
    FakeBackend backend;
    serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    net::HTTPTransport transport;
    auto call = [&](const QByteArray &method, const QString &path, const QByteArray &body = {}) {
        HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(path));
        request.headers.set("Authorization", "Bearer demo");
        request.headers.set("Content-Type", "application/json");
        request.body = body;
        return runTask(transport.send(request));
    };

    HTTPRequest anonymous;
    anonymous.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/wyrles")));
    EXPECT_EQ(runTask(transport.send(anonymous)).status, 401);

    const HTTPResponse bootstrap = call("GET", QStringLiteral("/api/v1/auth/workspace-bootstrap"));
    ASSERT_EQ(bootstrap.status, 200);
    const QJsonObject workspace = QJsonDocument::fromJson(bootstrap.body).object();
    EXPECT_EQ(workspace[QStringLiteral("bootstrap_version")].toInt(), 2);
    EXPECT_TRUE(workspace[QStringLiteral("user")][QStringLiteral("id")].isString());

    const QJsonArray wyrles = QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/wyrles")).body).array();
    ASSERT_EQ(wyrles.size(), 2);
    const QString wyrleId = wyrles[1][QStringLiteral("id")].toString();
    const QString threadsPath = QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/threads");
    const auto threadCount = [&] {
        return QJsonDocument::fromJson(call("GET", threadsPath + QStringLiteral("?include_archived=false")).body)
            .array()
            .size();
    };
    const qsizetype before = threadCount();

    const HTTPResponse created = call("POST", threadsPath,
        QJsonDocument(QJsonObject{{QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("title"), QStringLiteral("New")}})
            .toJson());
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(QJsonDocument::fromJson(created.body)[QStringLiteral("title")].toString(), QStringLiteral("New"));
    EXPECT_EQ(threadCount(), before + 1);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/wyrles/unknown/threads")).status, 404);
}

} // namespace
} // namespace quorell::fake
