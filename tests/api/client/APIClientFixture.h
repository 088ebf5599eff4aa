/*
 * Sets up an APIClient that talks over loopback to a fake backend, while callbacks supply the
 * user, tokens and key. The callbacks read the fixture's fields when they are called, so a test
 * steers the client by assigning signedIn, tokens, renewedTokens or keyFailure even after SetUp.
 * They also log what was asked, which lets a test prove that something was not asked for.
 */
#pragma once

#include "api/client/APIClient.h"
#include "api/client/BackendReachability.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "api/client/downloads/APIDownloader.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

// What the key source throws: the account key service's changed-user error,
// and any other failure.
struct KeyUserChanged : std::exception
{};
// Not derived from KeyUserChanged, so the isFirebaseUserChanged callback answers false for it.
struct KeyNotFound : std::exception
{};

// An APIClient against the fake backend on loopback, with a signed-in user
// whose token and key the test controls.
class APIClientFixture : public ::testing::Test
{
protected:
    // The backend listens before its base URL is read and stored for the client. If listening
    // fails, the assertion ends SetUp with client still null, and GoogleTest skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
        client = std::make_unique<APIClient>(APIClient::Dependencies{
            .transport = transport,
            .clock = clock,
            .serverClock = serverClock,
            .info = info,
            .installationId = installationId,
            .currentFirebaseUserID = [this] { return signedIn; },
            .idToken = [this](QString uid) -> QCoro::Task<std::optional<QString>> {
                // The request is logged and the hook run before the user is compared, so a test
                // can switch users in the middle of a call. If the hook sets signedIn to uid-2
                // while uid-1 is being asked for, the answer is no token.
                tokenAsked.append(uid);
                if (onTokenAsked)
                    onTokenAsked();
                co_return (uid == signedIn && tokens.contains(uid)) ? std::optional<QString>(tokens.value(uid))
                                                                    : std::nullopt;
            },
            .renewedIdToken = [this](QString uid, QString refused) -> QCoro::Task<std::optional<QString>> {
                renewalsAsked.append(uid + QLatin1Char(' ') + refused);
                const auto renewed = renewedTokens.constFind(uid);
                if (renewed == renewedTokens.cend())
                    co_return std::nullopt;
                // The renewed token also replaces the stored one, so later idToken calls for this
                // uid return it too.
                tokens.insert(uid, *renewed);
                co_return *renewed;
            },
            .userKeyBase64 = [this](std::optional<QString> uid) -> QCoro::Task<QString> {
                // Logged before a possible throw, so failed attempts count as well; an entry
                // without a value means that no uid was given.
                keyAsked.append(uid);
                if (keyFailure)
                    std::rethrow_exception(keyFailure);
                co_return QString(key);
            },
            .isFirebaseUserChanged =
                [](const std::exception_ptr &error) {
                    // The type behind an exception_ptr can only be tested by rethrowing it, so
                    // error must hold an exception. The catch-all keeps other types from escaping.
                    try {
                        std::rethrow_exception(error);
                    } catch (const KeyUserChanged &) {
                        return true;
                    } catch (...) {
                        return false;
                    }
                },
            .reachability = reachability,
        });
    }

    // The demo backend's seeded user signed in with its identity service: the
    // ID token stands for the fixture's user. The demo must be served.
    void signInSeededDemoUser()
    {
        const QJsonObject user =
            fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
        // Sent straight through the transport and not through the client, since this call is what
        // obtains the token.
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/v1/accounts:signInWithPassword?key=demo")));
        request.headers.set("Content-Type", "application/json");
        request.body = QJsonDocument(QJsonObject{{QStringLiteral("email"), user[QStringLiteral("email")]},
                                         {QStringLiteral("password"), user[QStringLiteral("password")]}})
                           .toJson();
        const net::HTTPResponse response = runTask(transport.send(request));
        ASSERT_EQ(response.status, 200);
        // Only the token changes: the uid stays the fixture's own, and signedIn must hold a value
        // here. A failed assertion above leaves just this helper, and the calling test runs on
        // with the old token.
        tokens[*signedIn] = QJsonDocument::fromJson(response.body)[QStringLiteral("idToken")].toString();
    }

    // A downloader over the client that writes into folder, which must exist.
    std::unique_ptr<APIDownloader> downloaderInto(const QString &folder)
    {
        // The callbacks capture the fixture, so the downloader must not outlive it.
        return std::make_unique<APIDownloader>(APIDownloader::Dependencies{
            .transport = transport,
            .client = *client,
            .currentFirebaseUserID = [this] { return signedIn; },
            .authorizedRequest =
                [this](const APIRequestSpec &spec, const std::optional<QString> &uid) {
                    return client->authorizedRequest(spec, uid);
                },
            .temporaryFolder = folder,
        });
    }

    // The one request the backend received.
    const fake::Request &sent() const
    {
        // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is
        // reported and the last request returned regardless. At least one request must have
        // arrived.
        EXPECT_EQ(backend.requests().size(), 1);
        return backend.requests().last();
    }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
    FakeClock clock;
    ServerClock serverClock;
    FakeInfoDictionary info;
    FakeUserDefaults defaults;
    // Built from defaults, so it has to be declared after it.
    InstallationId installationId{defaults};
    BackendReachability reachability;

    // When reset, nobody is signed in: no uid equals an empty optional, so idToken gives nothing.
    std::optional<QString> signedIn = QStringLiteral("uid-1");
    QHash<QString, QString> tokens{{QStringLiteral("uid-1"), QStringLiteral("id-token-1")},
        {QStringLiteral("uid-2"), QStringLiteral("id-token-2")}};
    // What a renewal after a 401 gives for a uid (then its token); none: nothing.
    QHash<QString, QString> renewedTokens;
    // "uid refused-token" of each renewal asked.
    QStringList renewalsAsked;
    QString key = QStringLiteral("a2V5LWJ5dGVz");
    // While null, the key source answers with key; once set, each ask rethrows it.
    std::exception_ptr keyFailure;
    std::function<void()> onTokenAsked;
    QList<QString> tokenAsked;
    QList<std::optional<QString>> keyAsked;

    // Declared last so that it is destroyed first, while the transport, clocks and other members
    // it was given still exist.
    std::unique_ptr<APIClient> client;
};

} // namespace quorell::test
