#pragma once

#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/PieceGate.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorell::fake {

// The demo backend on loopback with its seeded user signed in; call() makes
// requests as that user. Its agent's replies come at their pace while the
// test does not hold agentPieces.
class DemoBackendFixture : public ::testing::Test
{
protected:
    // agentPause: the scripted agent's pace; generated: more threads in the
    // first wyrle.
    void serveSignedIn(std::chrono::milliseconds agentPause = std::chrono::milliseconds(150),
        demo::GeneratedThreads generated = {})
    {
        serveDemo(backend, agentPause, agentPieces, generated);
        ASSERT_TRUE(backend.listen());
        const QJsonObject user = fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
        const net::HTTPResponse signedIn = call("POST", QStringLiteral("/v1/accounts:signInWithPassword?key=demo"),
            QJsonDocument(QJsonObject{{QStringLiteral("email"), user[QStringLiteral("email")]},
                              {QStringLiteral("password"), user[QStringLiteral("password")]}})
                .toJson());
        ASSERT_EQ(signedIn.status, 200);
        idToken = QJsonDocument::fromJson(signedIn.body)[QStringLiteral("idToken")].toString().toUtf8();
        ASSERT_FALSE(idToken.isEmpty());
    }

    net::HTTPResponse call(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        net::HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(path));
        if (!idToken.isEmpty())
            request.headers.set("Authorization", "Bearer " + idToken);
        request.headers.set("Content-Type", "application/json");
        request.body = body;
        return test::runTask(transport.send(request));
    }

    std::shared_ptr<demo::PieceGate> agentPieces = std::make_shared<demo::PieceGate>();
    FakeBackend backend;
    net::HTTPTransport transport;
    QByteArray idToken;
};

} // namespace quorell::fake
