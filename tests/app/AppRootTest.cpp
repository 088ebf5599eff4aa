#include "app/AppRoot.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIClient.h"
#include "api/places/PlaceAPI.h"
#include "models/workspace/User.h"
#include "services/encryption/EncryptionService.h"

#include "app/MainWindow.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "platform/identity/IdentityClient.h"
#include "platform/net/HTTPTransport.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/account/CurrentAccount.h"
#include "services/auth/AuthService.h"
#include "services/journeys/Journeys.h"
#include "services/liveactivity/LiveActivityService.h"
#include "services/place/PlaceStore.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

struct RootProbeNotification
{
    static constexpr QLatin1StringView name{"rootProbe"};
    int value = 0;
};

std::unique_ptr<AppRoot> makeTestRoot(QHash<QString, QString> infoKeys = {})
{
    return std::make_unique<AppRoot>(AppRoot::Platform{
        .info = std::make_unique<test::FakeInfoDictionary>(std::move(infoKeys)),
        .userDefaults = std::make_unique<test::FakeUserDefaults>(),
        .secrets = std::make_unique<test::FakeSecretStore>(),
    });
}

// Runs the main loop until work scheduled after its next pass has run.
bool runUntilAfterNextPass(Journeys &journeys)
{
    bool ran = false;
    QEventLoop loop;
    journeys.afterNextRunLoopPass([&] {
        ran = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return ran;
}

} // namespace

TEST(AppRoot, TwoRootsInOneProcessShareNothing)
{
    const auto first = makeTestRoot();
    const auto second = makeTestRoot();
    EXPECT_NE(&first->clock(), &second->clock());
    EXPECT_NE(&first->runLoop(), &second->runLoop());
    EXPECT_NE(&first->journeys(), &second->journeys());
    EXPECT_NE(&first->liveActivities(), &second->liveActivities());
    EXPECT_NE(&first->mainWindow(), &second->mainWindow());

    QObject context;
    int heardBySecond = 0;
    second->notifications().observe<RootProbeNotification>(&context,
        [&](const RootProbeNotification &) { ++heardBySecond; });
    first->notifications().post(RootProbeNotification{1});
    EXPECT_EQ(heardBySecond, 0);

    first->liveActivities().setEndLeftovers(true);
    EXPECT_FALSE(second->liveActivities().endLeftovers());

    first->currentAccount().signIn(QStringLiteral("A"));
    EXPECT_FALSE(second->currentAccount().accountId());
}

TEST(AppRoot, WiresItsObjectsToEachOtherAndStartsSignedOut)
{
    const auto root = makeTestRoot();
    EXPECT_EQ(root->mainWindow().objectName(), QStringLiteral("main"));

    // Journeys end their deferred intervals through the root's run-loop observers.
    EXPECT_TRUE(runUntilAfterNextPass(root->journeys()));
    EXPECT_FALSE(root->currentAccount().scope());
}

TEST(AppRoot, SignsInTheDemoUserAtTheDemoBackendsIdentityService)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const auto root = makeTestRoot({{InfoKey::identityOrigin, backend.baseUrl().toString()},
        {InfoKey::identityApiKey, QStringLiteral("demo")}});
    IdentityClient &identity = root->identity();
    ASSERT_TRUE(identity.isConfigured());

    const QJsonObject demoUser = fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    const IdentityUser user = test::runTask(identity.signIn(demoUser[QStringLiteral("email")].toString(),
        demoUser[QStringLiteral("password")].toString()));
    EXPECT_EQ(user.uid, demoUser[QStringLiteral("uid")].toString());
    EXPECT_EQ(user.displayName, demoUser[QStringLiteral("display_name")].toString());

    // Its ID token opens the demo backend's own routes.
    net::HTTPRequest me;
    me.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/auth/me")));
    me.headers.set("Authorization", "Bearer " + test::runTask(identity.idToken(user.uid)).toUtf8());
    EXPECT_EQ(test::runTask(root->transport().send(me)).status, 200);
}

TEST(AppRoot, TheSessionAdoptsTheDemoUserAndLoadsItsRecord)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const auto root = makeTestRoot({{InfoKey::identityOrigin, backend.baseUrl().toString()},
        {InfoKey::identityApiKey, QStringLiteral("demo")}, {InfoKey::quorellApiUrl, backend.baseUrl().toString()}});
    AuthService &auth = root->auth();
    ASSERT_TRUE(test::pumpUntil([&] { return !auth.isRestoringSession(); }));
    EXPECT_FALSE(auth.isAuthenticated());

    const QJsonObject demoUser = fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    test::runTask(auth.signIn(demoUser[QStringLiteral("email")].toString(), demoUser[QStringLiteral("password")].toString()));
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    EXPECT_EQ(auth.firebaseSessionID(), demoUser[QStringLiteral("uid")].toString());
    EXPECT_EQ(root->currentAccount().accountId(), auth.firebaseSessionID());
    EXPECT_TRUE(auth.isAuthenticated());
}

TEST(AppRoot, ASignedInUserGetsAVerifiedKeySealsWithItAndSendsItToTheBackend)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const auto root = makeTestRoot({{InfoKey::identityOrigin, backend.baseUrl().toString()},
        {InfoKey::identityApiKey, QStringLiteral("demo")}, {InfoKey::identityProjectId, QStringLiteral("quorell-demo")},
        {InfoKey::quorellApiUrl, backend.baseUrl().toString()}});
    AuthService &auth = root->auth();
    ASSERT_TRUE(test::pumpUntil([&] { return !auth.isRestoringSession(); }));
    const QJsonObject demoUser = fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    test::runTask(auth.signIn(demoUser[QStringLiteral("email")].toString(), demoUser[QStringLiteral("password")].toString()));
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    const QString uid = *auth.firebaseSessionID();

    // The backend has no fingerprint yet: a key is made, stored and registered.
    EncryptionService &encryption = root->encryption();
    EXPECT_TRUE(test::runTask(encryption.verifyKey(uid, CancellationToken())));
    const std::optional<QByteArray> key = test::runTask(
        root->secrets().read(EncryptionService::synchronizableService, encryption.keychainAccount(uid)));
    ASSERT_TRUE(key.has_value());
    ASSERT_EQ(key->size(), 32);
    const QString fingerprint = QString::fromLatin1(QCryptographicHash::hash(*key, QCryptographicHash::Sha256).toHex());

    const QString sealed = test::runTask(encryption.encryptString(QStringLiteral("Meet at noon ✓")));
    EXPECT_EQ(test::runTask(encryption.decryptString(sealed, QByteArray())), QStringLiteral("Meet at noon ✓"));

    // An endpoint that takes the key when it can be had carries the verified one.
    APIClient::RequestOptions boundToUser;
    boundToUser.expectedUserID = uid;
    const User me = test::runTask(root->api().request<User>(AuthProfileAPI::getMe(), boundToUser));
    EXPECT_EQ(me.id, fake::fixture(QStringLiteral("demo/user.json"))[QStringLiteral("id")].toString());
    const fake::Request &sent = backend.requests().last();
    EXPECT_EQ(sent.target, "/api/v1/auth/me");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + test::runTask(root->identity().idToken(uid)).toUtf8());
    EXPECT_TRUE(sent.header("X-Wyrle-Key") == key->toBase64()) << "the stored key, in standard base64";
    EXPECT_EQ(sent.header("X-Quorell-Default-Wyrle"), "1");

    const auto registered = test::runTask(AuthProfileAPI::fetchKeyFingerprint(uid, root->api()));
    EXPECT_EQ(registered.fingerprint, fingerprint);
}

TEST(AppRoot, UnsentPlaceChangesGoOutAtQuitAndAtSignOut)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const auto root = makeTestRoot({{InfoKey::identityOrigin, backend.baseUrl().toString()},
        {InfoKey::identityApiKey, QStringLiteral("demo")}, {InfoKey::quorellApiUrl, backend.baseUrl().toString()}});
    AuthService &auth = root->auth();
    ASSERT_TRUE(test::pumpUntil([&] { return !auth.isRestoringSession(); }));
    const QJsonObject demoUser = fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    test::runTask(auth.signIn(demoUser[QStringLiteral("email")].toString(), demoUser[QStringLiteral("password")].toString()));
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    const QString uid = *auth.firebaseSessionID();

    PlaceStore &place = root->placeStore();
    root->flushBeforeQuit(); // nothing unsent: returns at once
    EXPECT_TRUE(test::runTask(place.refresh()));
    QStringList seededOrder;
    for (const QJsonValue &id : fake::fixture(QStringLiteral("demo/place.json"))[QStringLiteral("wyrle_order")].toArray())
        seededOrder.append(id.toString());
    EXPECT_EQ(place.wyrleOrder(), seededOrder);

    place.recordActivitySeen(QStringLiteral("seen at quit"), root->clock().now());
    ASSERT_TRUE(place.hasUnsentChanges());
    // As at a quit: the application's loop has ended when the flush begins.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    root->flushBeforeQuit();
    EXPECT_FALSE(place.hasUnsentChanges());
    EXPECT_EQ(test::runTask(PlaceAPI::fetchPlace(uid, root->api())).activitySeen->value, QStringLiteral("seen at quit"));

    place.recordActivitySeen(QStringLiteral("seen at sign-out"), root->clock().now().addSecs(1));
    test::runTask(auth.signOut());
    EXPECT_FALSE(place.hasUnsentChanges());
    const QList<fake::Request> saves = backend.requests("PUT", "/api/v1/me/place");
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(saves.last().body)[QStringLiteral("activity_seen")][QStringLiteral("signature")],
        QStringLiteral("seen at sign-out"));
    EXPECT_FALSE(auth.firebaseSessionID());
}
