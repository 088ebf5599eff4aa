/*
 * Registers and removes push device tokens through the app's operations against the demo backend.
 * The token identifies a registration: sending it again returns the same record, another token
 * makes a new one, and a removed token starts over with a new id. The test is one sequence, with
 * later steps compared to the first registration.
 */
#include "api/client/APIError.h"
#include "api/notifications/NotificationsAPI.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tools/fakebackend/DemoBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

// The demo's device registrations, through the app's own operations.
class DemoPushDeviceRoutesTest : public APIClientFixture
{
protected:
    // The demo must be served and its user signed in before a test body runs, because the calls
    // there dereference signedIn.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }

    // Device id and platform stay fixed, so the token and the optional key are all that can tell
    // two registrations apart.
    NotificationsAPI::DeviceRegistrationResponse registerToken(const QString &token,
        std::optional<QString> key = std::nullopt)
    {
        NotificationsAPI::RegisterDeviceRequest request;
        request.deviceId = QStringLiteral("Studio");
        request.platform = QStringLiteral("macos");
        request.apnsToken = token;
        request.enabled = true;
        request.pushPublicKey = std::move(key);
        return runTask(NotificationsAPI::registerDevice(request, *signedIn, {}, *client));
    }
};

} // namespace

TEST_F(DemoPushDeviceRoutesTest, ATokenRegistersOnceAndIsTakenOff)
{
    // The accepted key is 32 bytes, which is 44 characters in Base64.
    const auto first = registerToken(QStringLiteral("tok:1"), QString::fromLatin1(QByteArray(32, 'k').toBase64()));
    EXPECT_EQ(first.apnsToken, QStringLiteral("tok:1"));
    EXPECT_EQ(first.deviceId, QStringLiteral("Studio"));
    EXPECT_TRUE(first.enabled);
    // Sent without the key this time, and still the same registration with its first creation
    // time.
    const auto again = registerToken(QStringLiteral("tok:1"));
    EXPECT_EQ(again.id, first.id) << "the same token is the same registration";
    EXPECT_EQ(again.createdAt, first.createdAt);
    EXPECT_NE(registerToken(QStringLiteral("tok:2")).id, first.id);

    // Called directly because apiErrorOf needs the task itself, while registerToken runs it and
    // returns the reply. Eight Base64 characters with one pad hold 5 bytes, far from 32.
    const auto badKey = apiErrorOf(NotificationsAPI::registerDevice({.deviceId = QStringLiteral("Studio"),
                                                                        .platform = QStringLiteral("macos"),
                                                                        .apnsToken = QStringLiteral("t"),
                                                                        .enabled = true,
                                                                        .pushPublicKey = QStringLiteral("c2hvcnQ=")},
        *signedIn, {}, *client));
    ASSERT_TRUE(badKey);
    EXPECT_EQ(badKey->httpStatus(), 422);

    runTask(NotificationsAPI::deleteDevice(QStringLiteral("tok:1"), *signedIn, *client));
    // The colon in the token is escaped as %3A in the path.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/notifications/devices/tok%3A1");
    // Removing an unknown token succeeds, so a repeated removal does no harm.
    runTask(NotificationsAPI::deleteDevice(QStringLiteral("never-registered"), *signedIn, *client));
    EXPECT_NE(registerToken(QStringLiteral("tok:1")).id, first.id) << "taken off, then registered anew";
}
