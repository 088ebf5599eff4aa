/*
 * Builds a whole AppRoot in a temporary folder and checks that its services reach each other and
 * that what belongs to an account lives and dies with the account's session. The usual path is to
 * script the fake backend's routes, listen, make the root with keys taken from that backend, sign
 * in the demo user and turn the event loop until a state can be seen. The backend records what it
 * was sent, so its request list is the evidence for what the services did or left undone. A held
 * route, or gate, stops a request halfway, which lets a test inspect or destroy the root at a
 * chosen moment. Backend, folder and keyring are declared ahead of the root because they have to
 * outlive it.
 */
#include "api/client/APIError.h"
#include "app/AppRoot.h"
#include "app/delegate/QuitCoordinator.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIClient.h"
#include "api/drafts/DraftsAPI.h"
#include "api/places/PlaceAPI.h"
#include "base/async/TaskHandle.h"
#include "base/json/Document.h"
#include "models/assets/Asset.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/CanonicalThreadEvents.h"
#include "models/timeline/ChatTimelineBackendMapper.h"
#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/DefaultChatTimelineBuilder.h"
#include "models/workspace/User.h"
#include "services/encryption/EncryptionService.h"

#include "app/AppStartUp.h"
#include "app/LaunchHandOver.h"
#include "app/MainWindow.h"
#include "app/root/AppRootReactions.h"
#include "app/root/HomeView.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "app/root/RootView.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/design/TypographyManager.h"
#include "ui/settings/SettingsWindow.h"
#include "tests/ui/SavedGrab.h"
#include "tests/support/OpenedLinks.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "services/appstate/AppState.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "platform/identity/IdentityClient.h"
#include "platform/net/HTTPTransport.h"
#include "platform/push/InProcessRemotePush.h"
#include "platform/runloop/RunLoopObservers.h"
#include "platform/secrets/SecretStore.h"
#include "services/account/CurrentAccount.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "services/auth/AuthService.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/chat/ChatService.h"
#include "services/drafts/DraftSync.h"
#include "services/notifications/PushNotificationService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/SendQueue.h"
#include "services/journeys/Journeys.h"
#include "services/liveactivity/LiveActivityService.h"
#include "services/place/LastVisits.h"
#include "services/place/PlaceStore.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "services/provideraccounts/UsageService.h"
#include "services/providers/ProviderReadinessNotifications.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/threads/ThreadNotifications.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WaitingWork.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/voice/VoiceCaptureService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtCore/QPointer>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using test::demoAgentRoot;
using test::demoAgentThread;
using test::demoKeys;
using test::makeTestRoot;
using test::signInDemoUser;

namespace {

// Used by the test of two roots alone, so a count of its deliveries can't be disturbed by anything
// the services post on the same bus.
struct RootProbeNotification
{
    static constexpr QLatin1StringView name{"rootProbe"};
    int value = 0;
};

// Keeps the array's order and length: a record without a string id adds an empty entry instead of
// being skipped. Comparing the result with a store's ids therefore checks the order as well as the
// content.
QStringList idsIn(const QJsonArray &records)
{
    QStringList ids;
    for (const QJsonValue &record : records)
        ids.append(record[QStringLiteral("id")].toString());
    return ids;
}

// The counterpart of idsIn for loaded models. It sorts nothing, so an equality of the two lists
// holds only when the store kept the server's order.
QStringList wyrleIds(const QList<Wyrle> &wyrles)
{
    QStringList ids;
    for (const Wyrle &wyrle : wyrles)
        ids.append(wyrle.id);
    return ids;
}

// The screen's form of a loaded message, as far as the timeline reads it.
EnhancedChatMessage screenMessage(const ChatMessage &message)
{
    EnhancedChatMessage shown;
    shown.id = message.id;
    shown.threadId = message.threadId;
    shown.role = message.role;
    shown.content = message.content;
    shown.createdAt = message.createdAt;
    shown.origin.edit().authorId = message.authorId;
    shown.origin.edit().authorType = message.authorType;
    shown.turnId = message.turnId();
    // A message that says nothing about encryption counts as unencrypted on screen.
    shown.isEncrypted = message.isEncrypted.value_or(false);
    return shown;
}

// Runs the main loop until work scheduled after its next pass has run.
bool runUntilAfterNextPass(Journeys &journeys)
{
    // Stays false when the wait ends by the timer, which is how the caller tells a callback that
    // ran from one that didn't.
    bool ran = false;
    QEventLoop loop;
    journeys.afterNextRunLoopPass([&] {
        ran = true;
        loop.quit();
    });
    // Bounds the wait: if the scheduled work is never run, the loop ends after 5000 ms and the
    // test fails instead of hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return ran;
}

// A root over the demo backend, signed in as its demo user.
class AppRootSignedInTest : public ::testing::Test
{
protected:
    // The order matters: routes first, then listening, then a root whose keys are read from the
    // listening backend. A failed listen ends SetUp, and GoogleTest then skips the test body, so
    // tests of this fixture may use root without checking it.
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = makeTestRoot(folder, demoKeys(backend));
        // The user's record and the workspace may still be on their way after this; tests that
        // need them wait for them first.
        signInDemoUser(*root);
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root; // goes before the backend and the folder
};

// The root's content, or null under a test host.
RootView *rootViewOf(AppRoot &root)
{
    // Look the view up again after a typography change, which replaces the host's content; a
    // pointer kept from before such a change no longer points to the shown view. Both casts give
    // null for a widget of another type, so a window with different content yields null and no
    // crash.
    const auto *host = qobject_cast<TypographyKeyedHost *>(root.mainWindow().centralWidget());
    return host ? qobject_cast<RootView *>(host->content()) : nullptr;
}

// The main content is on screen and its start-up load has ended.
bool mainContentStarted(AppRoot &root)
{
    // Every step may be null, and then the answer is false. That makes this usable as a polled
    // condition from before the sign-in on, while the loading or signed-out screen is still the
    // one shown.
    const RootView *view = rootViewOf(root);
    const auto *home = view ? qobject_cast<HomeView *>(view->screen()) : nullptr;
    return home && home->controller().state().didLoadInitialData();
}

} // namespace

TEST(AppRoot, TwoRootsInOneProcessShareNothing)
{
    const QTemporaryDir firstFolder;
    const QTemporaryDir secondFolder;
    const auto first = makeTestRoot(firstFolder);
    const auto second = makeTestRoot(secondFolder);
    // Different addresses alone don't rule out state shared behind the objects, so the bus, a
    // setting and the account are also probed by writing to one root and reading from the other.
    EXPECT_NE(&first->clock(), &second->clock());
    EXPECT_NE(&first->runLoop(), &second->runLoop());
    EXPECT_NE(&first->journeys(), &second->journeys());
    EXPECT_NE(&first->liveActivities(), &second->liveActivities());
    EXPECT_NE(&first->mainWindow(), &second->mainWindow());

    QObject context;
    int heardBySecond = 0;
    // The observer sits on the second root's bus while the post goes to the first's. A bus shared
    // by the process would bring the count to 1.
    second->notifications().observe<RootProbeNotification>(&context,
        [&](const RootProbeNotification &) { ++heardBySecond; });
    first->notifications().post(RootProbeNotification{1});
    EXPECT_EQ(heardBySecond, 0);

    first->liveActivities().setEndLeftovers(true);
    EXPECT_FALSE(second->liveActivities().endLeftovers());

    // The account id is optional, and the second root's has to stay without a value, not merely
    // differ from "A".
    first->currentAccount().signIn(QStringLiteral("A"));
    EXPECT_FALSE(second->currentAccount().accountId());
}

TEST(AppRoot, TwoRootsSetTheirWindowsEachInItsOwnTypography)
{
    const QTemporaryDir firstFolder;
    const QTemporaryDir secondFolder;
    const auto first = makeTestRoot(firstFolder);
    const auto second = makeTestRoot(secondFolder);
    // Two different variants, so a font setting shared by the process would make at least one of
    // the two comparisons at the end fail.
    first->typography().setVariant(TypographyVariant::readingSerif);
    second->typography().setVariant(TypographyVariant::classicSans);

    first->mainWindow().show();
    second->mainWindow().show();

    // The app's name over the signed-out screen.
    const auto name = [](AppRoot &root) -> const QLabel * {
        // Null as long as no label carries the name, which lets the wait below poll it while the
        // signed-out screen is still being built.
        for (const QLabel *label : root.mainWindow().findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("Quorell"))
                return label;
        }
        return nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return name(*first) && name(*second); }));
    // The expected font is worked out from the variant alone, without asking either root, so it
    // can't follow a mistake in their state.
    const auto largeTitle = [](TypographyVariant variant) {
        return typographyFont(variant, TextStyle::largeTitle, std::nullopt, FontWeight::bold);
    };
    // Both windows are open by now. Had the later setVariant call reached the first window too,
    // this label would carry the sans font.
    EXPECT_EQ(name(*first)->font(), largeTitle(TypographyVariant::readingSerif));
    EXPECT_EQ(name(*second)->font(), largeTitle(TypographyVariant::classicSans));
}

TEST(AppRoot, WiresItsObjectsToEachOtherAndStartsSignedOut)
{
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder);
    EXPECT_EQ(root->mainWindow().objectName(), QStringLiteral("main"));

    // Journeys end their deferred intervals through the root's run-loop observers.
    EXPECT_TRUE(runUntilAfterNextPass(root->journeys()));
    EXPECT_FALSE(root->currentAccount().session());
}

TEST(AppRoot, RemovesTheVoiceNotesAnEarlierRunLeft)
{
    const QTemporaryDir folder;
    // "tmp" under the test's folder is the temporary directory the root is given, and the
    // subfolder comes from the service's own helper. A path spelled out here could drift from the
    // one start-up clears.
    const QString notes = VoiceCaptureService::recordingsFolder(folder.filePath(QStringLiteral("tmp")));
    ASSERT_TRUE(QDir().mkpath(notes));
    QFile left(QDir(notes).filePath(QStringLiteral("voice-note-1.m4a")));
    // Opening for writing is enough to create the file; its content plays no part.
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();

    // The file is looked for directly afterwards, with no turn of the event loop between, so the
    // removal has to be done by the time the root is made.
    const auto root = makeTestRoot(folder);
    EXPECT_FALSE(QFileInfo::exists(left.fileName()));
}

TEST(AppRoot, SignsInTheDemoUserAtTheDemoBackendsIdentityService)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    // One fake backend plays both parts here: its address is given as the identity service's
    // origin, and the API route below is asked at the same place.
    const auto root = makeTestRoot(folder,
        {{InfoKey::identityOrigin, backend.baseUrl().toString()}, {InfoKey::identityApiKey, QStringLiteral("demo")}});
    IdentityClient &identity = root->identity();
    // Asserted ahead of the sign-in so that a missing key shows up as such and not as a failed
    // request.
    ASSERT_TRUE(identity.isConfigured());

    // Credentials and expected values come from the same fixture record, so a change to the demo
    // user needs no change here.
    const QJsonObject demoUser =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    const IdentityUser user = test::runTask(
        identity.signIn(demoUser[QStringLiteral("email")].toString(), demoUser[QStringLiteral("password")].toString()));
    EXPECT_EQ(user.uid, demoUser[QStringLiteral("uid")].toString());
    EXPECT_EQ(user.displayName, demoUser[QStringLiteral("display_name")].toString());

    // Its ID token opens the demo backend's own routes.
    net::HTTPRequest me;
    me.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/auth/me")));
    // The request goes over the bare transport, which bypasses the API client, so the bearer token
    // has to be set by hand. Status 200 then shows that the backend accepts a token issued by its
    // own identity service.
    me.headers.set("Authorization", "Bearer " + test::runTask(identity.idToken(user.uid)).toUtf8());
    EXPECT_EQ(test::runTask(root->transport().send(me)).status, 200);
}

TEST(AppRoot, TheSessionAdoptsTheDemoUserAndLoadsItsRecord)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, demoKeys(backend));
    AuthService &auth = root->auth();
    // Read before the sign-in, to show that the later true value comes from the sign-in and not
    // from a default.
    EXPECT_FALSE(auth.isAuthenticated());

    signInDemoUser(*root);
    const QJsonObject demoUser =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    // The identity sign-in and the load of the backend's user record are separate steps; the
    // record arrives later, so the test polls for it.
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    // The session is named by the identity service's uid. The backend's user record carries an id
    // of its own, which other tests read from demo/user.json, and the two shouldn't be mixed up.
    EXPECT_EQ(auth.firebaseSessionID(), demoUser[QStringLiteral("uid")].toString());
    EXPECT_EQ(root->currentAccount().accountId(), auth.firebaseSessionID());
    EXPECT_TRUE(auth.isAuthenticated());
}

TEST(AppRoot, ASignedInUserGetsAVerifiedKeySealsWithItAndSendsItToTheBackend)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, demoKeys(backend));
    AuthService &auth = root->auth();
    signInDemoUser(*root);
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    // Taken once the user is loaded, when the session is known to exist, so the optional can be
    // dereferenced.
    const QString uid = *auth.firebaseSessionID();

    // The backend has no fingerprint yet: a key is made, stored and registered.
    EncryptionService &encryption = root->encryption();
    // The fresh token is one that nobody here cancels, so the check runs to its end.
    EXPECT_TRUE(test::runTask(encryption.verifyKey(uid, CancellationToken())));
    // Reads the key straight from the secret store under the service's own account name. The
    // checks that follow compare against these stored bytes and not against what the encryption
    // service says of itself.
    const std::optional<QByteArray> key =
        test::runTask(root->secrets().read(EncryptionService::synchronizableService, encryption.keychainAccount(uid)));
    ASSERT_TRUE(key.has_value());
    // 32 bytes are a 256-bit key. In base64 that makes 44 characters with padding, the length of
    // the header value compared further down.
    ASSERT_EQ(key->size(), 32);
    // The fingerprint is SHA-256 over the raw key bytes, not over their base64 form, written as 64
    // lower-case hex digits. Hashing the encoded text would give another value and the comparison
    // at the end would fail.
    const QString fingerprint = QString::fromLatin1(QCryptographicHash::hash(*key, QCryptographicHash::Sha256).toHex());

    // The check mark lies outside Latin-1, so the round trip also shows that the text is carried
    // in an encoding that keeps it.
    const QString sealed = test::runTask(encryption.encryptString(QStringLiteral("Meet at noon ✓")));
    EXPECT_EQ(test::runTask(encryption.decryptString(sealed, QByteArray())), QStringLiteral("Meet at noon ✓"));

    // An endpoint that takes the key when it can be had carries the verified one.
    APIClient::RequestOptions boundToUser;
    // Binds the request to the account it is meant for.
    boundToUser.expectedUserID = uid;
    const User me = test::runTask(root->api().request<User>(AuthProfileAPI::getMeSpec(), boundToUser));
    EXPECT_EQ(me.id, fake::fixture(QStringLiteral("demo/user.json"))[QStringLiteral("id")].toString());
    // The newest one: the session itself asked this route when it loaded the user, so earlier
    // entries may have gone out before a key was verified.
    const fake::Request sent = backend.requests("GET", "/api/v1/auth/me").last();
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + test::runTask(root->identity().idToken(uid)).toUtf8());
    // Compared inside EXPECT_TRUE, so a mismatch prints the note and not the bytes of the key, as
    // EXPECT_EQ would.
    EXPECT_TRUE(sent.header("X-Wyrle-Key") == key->toBase64()) << "the stored key, in standard base64";
    EXPECT_EQ(sent.header("X-Quorell-Default-Wyrle"), "1");

    // Asks the backend what it holds now. A match with the digest computed above shows that the
    // key was registered, not only stored on this device.
    const auto registered = test::runTask(AuthProfileAPI::fetchKeyFingerprint(uid, root->api()));
    EXPECT_EQ(registered.fingerprint, fingerprint);
}

TEST_F(AppRootSignedInTest, UnsentPlaceChangesGoOutAtQuitAndAtSignOut)
{
    AuthService &auth = root->auth();
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    const QString uid = *auth.firebaseSessionID();

    ASSERT_TRUE(root->placeStore());
    // This reference is good for the length of the session. After the sign-out below the root has
    // no place store any more, and the test turns to the root and the backend instead.
    PlaceStore &place = *root->placeStore();
    // Loads the seeded place first, so the order compared next comes from the server.
    EXPECT_TRUE(test::runTask(place.refresh()));
    QStringList seededOrder;
    for (const QJsonValue &id :
        fake::fixture(QStringLiteral("demo/place.json"))[QStringLiteral("wyrle_order")].toArray())
        seededOrder.append(id.toString());
    EXPECT_EQ(place.wyrleOrder(), seededOrder);
    // The home screen records its restored wyrle as a visit; that save goes first.
    ASSERT_TRUE(
        test::pumpUntil([&] { return place.currentState().lastWyrle.has_value() && !place.hasUnsentChanges(); }));
    // Counted only after the restored visit has been saved; otherwise that save would add to the
    // total. From here two more are expected, one at quit and one at sign-out.
    const qsizetype savesBefore = backend.requests("PUT", "/api/v1/me/place").size();

    place.recordActivitySeen(QStringLiteral("seen at quit"), root->clock().now());
    // A precondition: had the change gone out already, the quit would have nothing to wait for and
    // the checks after it would prove nothing.
    ASSERT_TRUE(place.hasUnsentChanges());
    // A quit from the menu waits for the unsent change, then ends the application's loop.
    QTimer::singleShot(0, &root->mainWindow(), [this] { root->quitCoordinator().requestQuit(); });
    // The quit request is queued by the zero timer and runs inside this loop, because a quit asked
    // for before exec() has no effect. When exec() returns, the change has to be sent already:
    // nothing is polled afterwards.
    QCoreApplication::exec();
    EXPECT_FALSE(place.hasUnsentChanges());
    // Read back from the server, so the value is shown to have arrived and not merely to be marked
    // as sent.
    EXPECT_EQ(test::runTask(PlaceAPI::fetchPlace(uid, root->api())).activitySeen->value,
        QStringLiteral("seen at quit"));

    // One second later than the first record, so this one is the newer even if the clock hasn't
    // moved on between the two calls.
    place.recordActivitySeen(QStringLiteral("seen at sign-out"), root->clock().now().addSecs(1));
    ASSERT_TRUE(root->waitingWork());
    // Waits until the list has really been loaded, so its absence after the sign-out means that
    // something was taken away.
    ASSERT_TRUE(test::pumpUntil([&] { return root->waitingWork()->hasListed(); }));
    const quint64 epochBeforeSignOut = root->appState().signInEpoch();
    test::runTask(auth.signOut());
    // What waited for the user goes with the account's session.
    EXPECT_FALSE(root->waitingWork());
    EXPECT_FALSE(root->placeStore()) << "the place went with the session";
    const QList<fake::Request> saves = backend.requests("PUT", "/api/v1/me/place");
    // Exactly two more saves than before: neither the quit nor the sign-out sent its change twice.
    ASSERT_EQ(saves.size(), savesBefore + 2);
    EXPECT_EQ(QJsonDocument::fromJson(saves.last().body)[QStringLiteral("activity_seen")][QStringLiteral("signature")],
        QStringLiteral("seen at sign-out"));
    EXPECT_FALSE(auth.firebaseSessionID());
    // The app state forgot the account: every result still on its way is stale.
    EXPECT_GT(root->appState().signInEpoch(), epochBeforeSignOut);
    EXPECT_FALSE(root->appState().hasCompletedOnboarding());
}

TEST(AppRoot, ASignedInRootLoadsTheWorkspaceAndTheNextShowsItFromTheSnapshotFirst)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    // Stands for the machine's keyring. Together with the folder it is what passes from the first
    // root to the second, so both are declared outside the inner block.
    test::FakeSecretStore keyring;
    const QStringList demoWyrles = idsIn(fake::fixture(QStringLiteral("demo/wyrles.json")).array());
    const QString personal = demoWyrles.value(0);
    QStringList personalThreads;
    for (const QJsonValue &thread : fake::fixture(QStringLiteral("demo/threads.json")).array()) {
        if (thread[QStringLiteral("wyrle_id")].toString() == personal)
            personalThreads.append(thread[QStringLiteral("id")].toString());
    }
    // Sorted here and on the loaded side: which threads are there is being tested, not their
    // order.
    personalThreads.sort();
    {
        // The block ends this root before the next one opens the same folder and keyring, as one
        // launch follows another.
        const auto root = makeTestRoot(folder, demoKeys(backend), std::make_unique<test::LastingKeyring>(keyring));
        root->mainWindow().show();
        signInDemoUser(*root);
        WorkspaceStore &workspace = *root->workspace();
        // Ready alone isn't enough, because a workspace shown from a snapshot is ready while its
        // refresh is still running, as the second half of this test shows.
        ASSERT_TRUE(test::pumpUntil([&] { return workspace.isWorkspaceReady() && !workspace.isRefreshing(); }));
        EXPECT_EQ(wyrleIds(workspace.wyrles()), demoWyrles);
        QStringList loaded;
        for (const Thread &thread : workspace.contents().threadsByWyrleId().value(personal))
            loaded.append(thread.id);
        loaded.sort();
        EXPECT_EQ(loaded, personalThreads);
        QStringList threadsWithMessages;
        for (const QJsonValue &message : fake::fixture(QStringLiteral("demo/messages.json")).array()) {
            // A thread with several messages must be named once, because the list is compared with
            // the keys of a map.
            if (!threadsWithMessages.contains(message[QStringLiteral("thread_id")].toString()))
                threadsWithMessages.append(message[QStringLiteral("thread_id")].toString());
        }
        threadsWithMessages.sort();
        // Compares whole key lists, so a thread without messages must not appear in the map with
        // an empty list either.
        EXPECT_EQ(workspace.contents().messagesByThreadId().keys(), threadsWithMessages);
        EXPECT_EQ(workspace.contents().cachedUserId(),
            fake::fixture(QStringLiteral("demo/user.json"))[QStringLiteral("id")].toString());
        // The session and the window's start share one request, and the
        // main content's start-up load, which begins only once that one
        // settled, takes what it brought; the session takes the user from it.
        ASSERT_TRUE(test::pumpUntil([&] { return mainContentStarted(*root) && !workspace.isRefreshing(); }));
        // Counted after the main content's start-up load has ended; a count taken sooner could
        // miss a second request that was yet to come.
        EXPECT_EQ(backend.requests("GET", "/api/v1/auth/workspace-bootstrap").size(), 1);
        ASSERT_TRUE(test::pumpUntil([&] { return root->auth().currentUser().has_value(); }));
        EXPECT_EQ(root->auth().currentUser()->id, workspace.contents().cachedUserId());

        // The applied bootstrap lists the turns that wait for the user.
        ASSERT_TRUE(root->waitingWork());
        const WaitingWork &waiting = *root->waitingWork();
        ASSERT_TRUE(test::pumpUntil([&] { return waiting.hasListed() && !waiting.isRefreshing(); }));
        QStringList waitingTurns;
        for (const TurnsAPI::WaitingTurn &turn : waiting.items())
            waitingTurns.append(turn.turnId);
        QStringList demoWaitingTurns;
        for (const QJsonValue &turn : fake::fixture(QStringLiteral("demo/waiting_turns.json")).array())
            demoWaitingTurns.append(turn[QStringLiteral("turn_id")].toString());
        // Two empty lists would be equal too, so an emptied fixture has to fail here.
        ASSERT_FALSE(demoWaitingTurns.isEmpty());
        EXPECT_EQ(waitingTurns, demoWaitingTurns);
        // One listing for the one applied bootstrap.
        EXPECT_EQ(backend.requests("GET", "/api/v1/turns/waiting").size(), 1);
    }

    // The next launch restores the session and shows the saved workspace
    // while the bootstrap is still out, and keeps it when the bootstrap fails.
    const std::shared_ptr<fake::Gate> bootstrap = backend.on("GET", "/api/v1/auth/workspace-bootstrap").hold();
    // No sign-in follows in this part: the session comes from the keyring and the first content
    // from the folder. The bootstrap route was put on hold beforehand, so this root can't get an
    // answer from it unnoticed.
    const auto root = makeTestRoot(folder, demoKeys(backend), std::make_unique<test::LastingKeyring>(keyring));
    // Made with the restored session.
    ASSERT_TRUE(test::pumpUntil([&] { return root->workspace().has_value(); }));
    WorkspaceStore &workspace = *root->workspace();
    ASSERT_TRUE(test::pumpUntil([&] { return workspace.isWorkspaceReady(); }));
    // The gate is still shut, so the wyrles and threads compared next can't have come from the
    // server.
    EXPECT_FALSE(bootstrap->isReleased());
    EXPECT_EQ(wyrleIds(workspace.wyrles()), demoWyrles);
    EXPECT_EQ(workspace.contents().threadsByWyrleId().value(personal).size(), personalThreads.size());

    // The request has to be at the gate before it is answered; from here on the test decides when
    // and how the bootstrap ends.
    ASSERT_TRUE(test::pumpUntil([&] { return bootstrap->hasArrived(); }));
    // A 503 reports a server that can't answer for now, and says nothing against the session or
    // the saved content.
    bootstrap->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    ASSERT_TRUE(test::pumpUntil([&] { return workspace.hasCompletedBootstrapAttempt() && !workspace.isRefreshing(); }));
    // Lets follow-up work queued by the failure run, so the checks see the state that stays.
    test::pumpEvents();
    EXPECT_TRUE(workspace.lastError());
    // The two differ on purpose: the error of the refresh is kept for reading, yet with snapshot
    // content on screen the bootstrap as a whole doesn't count as failed.
    EXPECT_FALSE(workspace.bootstrapFailed());
    EXPECT_EQ(wyrleIds(workspace.wyrles()), demoWyrles);
    // Reads the file back: the failed refresh must not have replaced the saved workspace with an
    // empty one.
    const auto saved = workspace.loadDiskSnapshot(*root->auth().firebaseSessionID());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->wyrles.size(), demoWyrles.size());
    // The session then loads the user from "/auth/me"; nothing is left in flight.
    EXPECT_TRUE(test::pumpUntil([&] { return root->auth().currentUser().has_value(); }));
}

// A root that goes while one of its requests is held at the backend leaves
// nothing that resumes into it once the loop runs on.
TEST(AppRoot, ARootDestroyedWhileASignedInRequestIsHeldLeavesNoWorkBehind)
{
    // Requests that a signed-in root makes unasked, one for each run of the loop. Each run has a
    // backend, a folder and a root of its own, so work left over from one route can't be put down
    // to the next.
    const QList<std::pair<QByteArray, QByteArray>> heldRoutes{
        {"GET", "/api/v1/auth/workspace-bootstrap"},
        // The bootstrap waits for the account key, which waits for this check.
        {"GET", "/api/v1/auth/key-fingerprint"},
        {"GET", "/api/v1/turns/waiting"},
    };
    for (const auto &[method, path] : heldRoutes) {
        SCOPED_TRACE(path.toStdString());
        fake::FakeBackend backend;
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        // Set after serveDemo, so for this route the gate takes the place of the demo's answer
        // while the other routes still reply.
        const std::shared_ptr<fake::Gate> held = backend.on(method, path).hold();
        const QTemporaryDir folder;
        auto root = makeTestRoot(folder, demoKeys(backend));
        signInDemoUser(*root);
        // The root may go only once the request is out. Destroyed earlier, it would have nothing
        // in flight and the test would pass without testing anything.
        ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

        // The request is still unanswered here. Destroying the root has to drop its connection,
        // which the backend then sees as a client that went away.
        root.reset();
        EXPECT_TRUE(test::pumpUntil([&] { return held->clientDisconnected(); }));
        // Gives a continuation that is still queued the chance to run while the test is watching;
        // one that touched the destroyed root would show up here.
        test::pumpEvents();
    }
}

TEST(AppRoot, ARootDestroyedWhileASignInIsHeldLeavesNoWorkBehind)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const std::shared_ptr<fake::Gate> signIn = backend.on("POST", "/v1/accounts:signInWithPassword").hold();
    const QTemporaryDir folder;
    auto root = makeTestRoot(folder, demoKeys(backend));
    AuthService &auth = root->auth();
    // The start-up's own session restore ends first, so it can't overlap with the sign-in that is
    // to be caught in flight.
    ASSERT_TRUE(test::pumpUntil([&] { return !auth.isRestoringSession(); }));
    const QJsonObject demoUser =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    // As a sign-in screen starts it: the attempt runs on by itself.
    startTaskNow([&auth, email = demoUser[QStringLiteral("email")].toString(),
                     password = demoUser[QStringLiteral("password")].toString()](CancellationToken) {
        // Email and password are captured by value because the attempt goes on after the statement
        // that starts it.
        return auth.signIn(email, password);
    });
    ASSERT_TRUE(test::pumpUntil([&] { return signIn->hasArrived(); }));

    // Destroys the service in the middle of its own coroutine: signIn is suspended on the held
    // request and must not be resumed into the object afterwards.
    root.reset();
    EXPECT_TRUE(test::pumpUntil([&] { return signIn->clientDisconnected(); }));
    test::pumpEvents();
}

TEST(AppRoot, ARootDestroyedWhileAnOnboardingSaveIsHeldLeavesNoWorkBehind)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    // Holds PUT alone. A GET on the same path loads the user's record, and that still has to be
    // answered for the wait below to end.
    const std::shared_ptr<fake::Gate> save = backend.on("PUT", "/api/v1/auth/me").hold();
    const QTemporaryDir folder;
    auto root = makeTestRoot(folder, demoKeys(backend));
    signInDemoUser(*root);
    AuthService &auth = root->auth();
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    // As the onboarding screen starts it: the save runs on by itself.
    startTaskNow([&auth](CancellationToken) { return auth.completeOnboarding(); });
    ASSERT_TRUE(test::pumpUntil([&] { return save->hasArrived(); }));

    root.reset();
    EXPECT_TRUE(test::pumpUntil([&] { return save->clientDisconnected(); }));
    test::pumpEvents();
}

// What a thread screen loads, from the demo backend through the root's chat
// service, mapped and built into the thread's timeline.
TEST_F(AppRootSignedInTest, ADemoThreadLoadsThroughTheChatServiceIntoItsTimeline)
{
    ASSERT_TRUE(test::pumpUntil([&] { return root->workspace() && root->workspace()->isWorkspaceReady(); }));
    const QJsonArray seededTurns = fake::fixture(QStringLiteral("demo/active_turns.json")).array();
    // The first turn is indexed next, so an empty fixture stops the test here.
    ASSERT_FALSE(seededTurns.isEmpty());
    const QString threadId = seededTurns[0][QStringLiteral("thread_id")].toString();
    const QString turnId = seededTurns[0][QStringLiteral("turn_id")].toString();

    ASSERT_TRUE(root->chat());
    ChatService &chat = *root->chat();
    // Loaded through the signed-in account's chat service, the way a screen does it, and not read
    // from the fixture; the fixture only supplies the ids to expect.
    const QList<ChatMessage> messages = test::runTask(chat.loadMessages(threadId, 50, std::nullopt));
    const TurnsAPI::ActiveTurnListResponse active = test::runTask(chat.loadActiveTurns(threadId));
    const ThreadsAPI::ThreadEventListResponse events = test::runTask(chat.loadThreadEvents(threadId, 0));
    const TurnsAPI::ThreadActivityListResponse activity = test::runTask(chat.loadThreadActivity(threadId, 0));
    ASSERT_EQ(messages.size(), 2);
    ASSERT_EQ(events.events.size(), 4);
    // The position is that of the last event delivered, not the one after it: the four events end
    // at 4.
    EXPECT_EQ(events.nextAfterSequence, 4);
    EXPECT_EQ(activity.nextAfterId, 202);
    // Reads continue after their position.
    EXPECT_TRUE(test::runTask(chat.loadThreadEvents(threadId, 4)).events.isEmpty());
    // The position is exclusive. With 202 as the last id, a read after 201 brings the single event
    // 202, just as the event read after 4 brings none.
    EXPECT_EQ(test::runTask(chat.loadThreadActivity(threadId, 201)).events.size(), 1);

    using Mapper = ChatTimelineBackendMapper;
    // The events are reduced to their canonical form for this thread once, and messages, assets
    // and content order are all derived from that one list.
    const QList<ThreadsAPI::ThreadEvent> canonical = canonicalThreadEvents(threadId, events.events);
    QList<EnhancedChatMessage> shown;
    // The newest first, as a screen may hold them: the events give the order.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it)
        shown.append(screenMessage(*it));
    ChatTimelineBuilderInput input;
    input.threadId = threadId;
    // The messages go in newest first and must come out in the order of the events, which is what
    // the comparison of ids at the end relies on.
    input.messages = Mapper::messagesInCreationOrder(shown, canonical);
    const std::optional<TurnsAPI::ActiveTurnSummary> current = Mapper::currentActiveTurn(threadId, active.turns);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->turnId, turnId);
    input.turn = Mapper::turnFromActiveTurn(*current);
    input.assets = Mapper::assetCardsFromThreadEvents(canonical);
    // Takes the ordered messages and the asset cards from the input, so it has to come after both
    // have been filled in.
    input.canonicalContentOrder =
        Mapper::contentOrderFromThreadEvents(canonical, input.messages.toList(), input.assets);
    // The activity rows lead to a turn as well, without the list of active turns. The result is
    // only checked; the timeline is built from the active turn.
    EXPECT_TRUE(Mapper::turnFromActivity(activity.events, threadId, true).has_value());

    QStringList ids;
    for (const ChatTimelineEntry &entry : DefaultChatTimelineBuilder().build(input))
        ids.append(entry.id());
    const QString first = QStringLiteral("message:") + messages[0].id;
    const QString second = QStringLiteral("message:") + messages[1].id;
    // The messages in the server's order, then the line of the turn that waits for the person.
    EXPECT_EQ(ids, QStringList({first, second, QStringLiteral("status-line:") + turnId}));
    // The content order names the messages alone. The status line in the list above is put there
    // by the builder from the turn.
    EXPECT_EQ(input.canonicalContentOrder, QStringList({first, second}));
}

TEST(AppRoot, AMessageSentThroughTheStreamingManagerGetsTheDemoAgentsReplyAndSignOutEndsTheManager)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    // The helper takes the bare backend and returns a root whose workspace is ready, which the
    // next line asserts.
    const auto root = demoAgentRoot(backend, folder);
    ASSERT_TRUE(root->workspace()->isWorkspaceReady());
    const QString threadId = demoAgentThread;

    QStringList refreshedLists;
    QObject context;
    // Observing starts ahead of the send; a refresh posted during the turn would otherwise be
    // missed.
    root->notifications().observe<ThreadListShouldRefresh>(&context,
        [&](const ThreadListShouldRefresh &notification) { refreshedLists.append(notification.wyrleId); });

    ChatStreamingManager &streaming = root->streaming();
    const ChatStreamingManager::SessionPtr session = streaming.sender().sendMessage(
        {.threadId = threadId, .content = QStringLiteral("What changed this week?"), .fromComposer = true});
    ASSERT_TRUE(session);
    // The end of sending doesn't say how it ended, so the completed message and the error are both
    // looked at afterwards. The longer limit leaves room for the agent's whole reply.
    ASSERT_TRUE(test::pumpUntil([&] { return !session->isSending; }, std::chrono::seconds(10)));
    ASSERT_TRUE(session->completedMessage());
    EXPECT_EQ(session->completedMessage()->content, fake::demo::DemoAgent::replyText());
    EXPECT_FALSE(session->error());
    // The account's thread service reloads the wyrle's list after the turn.
    EXPECT_TRUE(test::pumpUntil(
        [&] { return refreshedLists.contains(root->workspace()->contents().wyrleIdByThreadId().value(threadId)); }));

    // The account's turns go with its session.
    test::runTask(root->auth().signOut());
    // The accessor returns a reference and so has no way to say "none": without a signed-in
    // session it throws. The accessors that return an optional or a pointer are tested for
    // emptiness instead.
    EXPECT_THROW(root->streaming(), APIError);
}

// The demo's AI account may chat, so the run command's agents answer; the
// readiness goes with the account's session.
TEST(AppRoot, TheDemoAccountLetsAgentSendsThroughTheReadinessStore)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    const auto root = demoAgentRoot(backend, folder);
    ASSERT_TRUE(root->readiness());
    ProviderReadinessStore &readiness = *root->readiness();
    // Awaited, so the account ids and the blocked flag below reflect a finished read.
    test::runTask(readiness.refresh(true));
    // A set, since the order in which the accounts are listed is of no interest here.
    EXPECT_EQ(readiness.accountIds(),
        (QSet<QString>{QStringLiteral("e7f8a9b0-0001-4c00-8000-000000000001"),
            QStringLiteral("e7f8a9b0-0002-4c00-8000-000000000002"),
            QStringLiteral("e7f8a9b0-0003-4c00-8000-000059030001"),
            QStringLiteral("e7f8a9b0-0004-4c00-8000-000059030002")}));
    EXPECT_FALSE(readiness.agentSendsBlocked());
    EXPECT_TRUE(root->streaming().canStartAgentTurn());

    // Evidence of a blocked send stops agent turns until a read clears it.
    root->notifications().post(ProviderAgentSendBlocked{});
    // Checked right after the post, without turning the loop: the block has to be in force when
    // post() returns, or a turn could start in between.
    EXPECT_TRUE(readiness.agentSendsBlocked());
    // The streaming manager isn't told separately by this test; its answer changes because the
    // root connects it to the same readiness store.
    EXPECT_FALSE(root->streaming().canStartAgentTurn());
    // Nothing here asks for the read that lifts the block. The store has to start it by itself.
    EXPECT_TRUE(test::pumpUntil([&] { return !readiness.agentSendsBlocked(); }, std::chrono::seconds(10)));

    test::runTask(root->auth().signOut());
    EXPECT_FALSE(root->readiness());
}

// The run command's AI connections come through the signed-in account's service:
// the bootstrap seeded its list, so screens asking for it cost no request;
// the second connection's check reports its refused key; usage reads too.
TEST(AppRoot, TheDemoAIConnectionsComeThroughTheAccountService)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    const auto root = demoAgentRoot(backend, folder);
    ASSERT_TRUE(root->workspace()->isWorkspaceReady());
    // The listings so far are counted so that the later comparison shows no further one. The total
    // needn't be zero for that.
    const qsizetype listingsBefore = backend.requests("GET", "/api/v1/provider-accounts").size();

    const QList<ProviderAccount> accounts = test::runTask(root->providerAccounts().listAccounts({}));
    QStringList names;
    for (const ProviderAccount &account : accounts)
        names.append(account.displayName);
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("Demo AI"), QStringLiteral("Work OpenAI"), QStringLiteral("Studio Hermes"),
            QStringLiteral("Team Azure")}));
    EXPECT_EQ(backend.requests("GET", "/api/v1/provider-accounts").size(), listingsBefore);

    // The comparison of names doesn't stop the test when it fails, so the size is asserted before
    // accounts[1] is used.
    ASSERT_EQ(accounts.size(), 4);
    EXPECT_EQ(test::runTask(root->providerAccounts().checkHealth(accounts[1].id, accounts[1].configurationKey(), false,
                                false, {}))
                  .status,
        QStringLiteral("invalid"));
    // Only more than zero is asked for, which leaves the demo's usage figures free to change.
    EXPECT_GT(test::runTask(root->usage()->summary(std::nullopt, std::nullopt, std::nullopt)).messageCount, 0);
}

// The root's send queue: a message written while the demo agent answers goes
// as the next turn once that one completes, off screen as on.
TEST(AppRoot, AMessageQueuedWhileTheDemoAgentAnswersGoesAsTheNextTurn)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    const auto root = demoAgentRoot(backend, folder);
    ASSERT_TRUE(root->workspace()->isWorkspaceReady());
    const QString threadId = demoAgentThread;

    ChatStreamingManager &streaming = root->streaming();
    const ChatStreamingManager::SessionPtr first = streaming.sender().sendMessage(
        {.threadId = threadId, .content = QStringLiteral("What changed this week?"), .fromComposer = true});
    ASSERT_TRUE(first);
    QueuedMessage queued;
    queued.id = QUuid::createUuid();
    // The key is made by the test, so it can be found again in the session the queue starts. An
    // equal key there shows that the queued message kept its identity and wasn't sent under a new
    // one.
    queued.idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    queued.content = QueuedMessage::Text{QStringLiteral("And the week before?"), {}};
    // No turn of the loop lies between the first send and this call, so the first turn is still
    // running and the message has to wait.
    root->sendQueue().enqueueMessage(queued, threadId);

    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The thread's session is still the first one until the queued message begins a turn
            // of its own. Without the comparison with first, the wait could end as soon as the
            // first turn does.
            const ChatStreamingManager::SessionPtr current = streaming.session(threadId);
            return current && current != first && !current->isSending;
        },
        std::chrono::seconds(10)));
    // The first turn has to finish with its reply; the queued message may not cut it short.
    EXPECT_TRUE(first->completedMessage());
    const ChatStreamingManager::SessionPtr second = streaming.session(threadId);
    EXPECT_EQ(second->pendingUserMessage.content, QStringLiteral("And the week before?"));
    EXPECT_EQ(second->idempotencyKey, queued.idempotencyKey);
    ASSERT_TRUE(second->completedMessage());
    EXPECT_FALSE(second->error());
    // The message left the queue by being sent. Had the send been given up, it could show up in
    // one of these two lists.
    EXPECT_TRUE(streaming.records().queuedMessages().isEmpty());
    EXPECT_TRUE(streaming.records().returnedDrafts().isEmpty());
}

// The signed-in account's thread service hands the draft marks of the lists
// it loads to the draft sync, and goes with the account.
TEST(AppRoot, TheAccountsThreadServiceHandsListedDraftMarksOnAndGoesWithTheAccount)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    const auto root = demoAgentRoot(backend, folder);
    // Null without a signed-in account. The pointer belongs to the session, so after the sign-out
    // the test asks the root again and doesn't use this copy.
    ThreadService *const threads = root->threads();
    ASSERT_NE(threads, nullptr);
    const QString uid = *root->auth().firebaseSessionID();
    const QString wyrleId = root->workspace()->contents().wyrleIdByThreadId().value(demoAgentThread);
    // Another device keeps a draft of the thread on the server.
    test::runTask(DraftsAPI::save(DraftTarget::thread(demoAgentThread), QStringLiteral("Half a thought"),
        root->clock().now(), uid, root->userDefaults(), root->clock(), root->api()));

    // The draft was saved by a direct API call that didn't go through the draft sync. This listing
    // is therefore the way its mark gets there.
    const QList<Thread> listed = test::runTask(threads->listWyrleThreads(wyrleId, false, true));
    ASSERT_FALSE(listed.isEmpty());
    ASSERT_TRUE(root->drafts());
    // The same set is expected in two places: the sync that received the mark and the app state
    // that the screens read.
    EXPECT_EQ(root->drafts()->serverDraftThreadIds(), QSet<QString>{demoAgentThread});
    EXPECT_EQ(root->appState().draftThreadIds(), QSet<QString>{demoAgentThread});

    test::runTask(root->auth().signOut());
    // Polled, as the service may go a little after the sign-out task has ended.
    EXPECT_TRUE(test::pumpUntil([&] { return root->threads() == nullptr; }));
    EXPECT_FALSE(root->drafts()) << "the account's drafts went with its session";
    EXPECT_TRUE(root->appState().draftThreadIds().isEmpty()) << "nothing of the account stays";
}

// A turn of a thread starts only once the Claude settings picked for it are saved.
TEST(AppRoot, ATurnWaitsForTheThreadsClaudeSaveInTheAccountsThreadService)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    const auto root = demoAgentRoot(backend, folder);
    // Keeps the save open, so there is a span of time in which a turn could wrongly start.
    const std::shared_ptr<fake::Gate> save = backend.on("PUT", "/api/v1/threads/{id}/claude").hold();
    ThreadClaude settings;
    settings.providerAccountId = QStringLiteral("pa1");
    settings.permissions = QStringLiteral("ask_first");
    // Kept and not awaited: the save can't end before the gate opens, so waiting for it here would
    // block the test. It is awaited after the release.
    auto saving = root->threads()->saveThreadClaude(demoAgentThread, settings);
    ASSERT_TRUE(test::pumpUntil([&] { return save->hasArrived(); }));
    const std::optional<TaskHandle> pendingSave = root->threads()->pendingClaudeSave(demoAgentThread);
    ASSERT_TRUE(pendingSave);
    // Something may be waiting on the save already, so the test looks for an increase and not for
    // a fixed number.
    const int waitingBefore = pendingSave->waiters();

    ChatStreamingManager &streaming = root->streaming();
    const ChatStreamingManager::SessionPtr session = streaming.sender().sendMessage(
        {.threadId = demoAgentThread, .content = QStringLiteral("What changed this week?"), .fromComposer = true});
    ASSERT_TRUE(session);
    // Judged by the request at the backend, because the session object exists from the moment of
    // the send, whether or not its turn has gone out.
    const auto started = [&] { return !backend.requests("POST", "/api/v1/chat/turns").isEmpty(); };
    // The send waits on the held save; nothing of the turn can have gone out.
    ASSERT_TRUE(test::pumpUntil([&] { return pendingSave->waiters() > waitingBefore; }));
    // This says something only because the send is known to be waiting by now. Checked right after
    // sendMessage, it would hold for a send that simply hadn't got that far.
    EXPECT_FALSE(started());

    QJsonObject saved;
    for (const QJsonValue &thread : fake::fixture(QStringLiteral("demo/threads.json")).array()) {
        if (thread[QStringLiteral("id")].toString() == demoAgentThread)
            saved = thread.toObject();
    }
    // The reply is the demo's thread record with the settings taken from the held request itself,
    // so the client gets back exactly what it saved.
    saved.insert(QStringLiteral("claude"), save->request().json().object());
    // Opens the way for the save, and through it for the waiting turn.
    save->release(fake::Reply::json(saved));
    EXPECT_EQ(test::runTask(std::move(saving)).kind, ClaudeSaveResult::Kind::saved);
    ASSERT_TRUE(test::pumpUntil([&] { return !session->isSending; }, std::chrono::seconds(10)));
    // The counterpart of the check above: the same condition has to turn true once the save is
    // through.
    EXPECT_TRUE(started());
    EXPECT_TRUE(session->completedMessage());
}

// A change row from the feed makes the root reload the changed wyrle's
// threads into the workspace store, once the window is up.
TEST(AppRoot, AChangeRowReloadsTheWyrlesThreadsIntoTheWorkspace)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    // The wyrle is read from the fixture, so the change row names one that the signed-in account
    // has.
    const QString wyrleId =
        fake::fixture(QStringLiteral("demo/wyrles.json")).array()[0][QStringLiteral("id")].toString();
    // The row comes once a thread was made elsewhere; until then the feed
    // stays at its start.
    const auto announced = std::make_shared<bool>(false);
    backend.on("GET", "/api/v1/changes").always([wyrleId, announced](const fake::Request &request) {
        const QString after = QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("after"));
        // Before the announcement, a poll gets no rows and cursor 0. After it, a poll with after=0
        // gets row 1 and cursor 1, and the next poll, with after=1, gets no rows again. The row is
        // thus delivered once to a client that keeps its position.
        const bool reports = *announced && after == u"0";
        QJsonArray rows;
        if (reports) {
            rows.append(QJsonObject{{QStringLiteral("seq"), 1},
                {QStringLiteral("kind"), QStringLiteral("thread.changed")}, {QStringLiteral("wyrle_id"), wyrleId},
                {QStringLiteral("at"), QStringLiteral("2026-01-05T09:00:00Z")}});
        }
        const qint64 next = *announced ? 1 : 0;
        return fake::Reply::json(QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("resync"), false},
            {QStringLiteral("epoch"), QStringLiteral("demo")}, {QStringLiteral("changes"), rows},
            {QStringLiteral("next_cursor"), next}, {QStringLiteral("head"), next}, {QStringLiteral("more"), false}});
    });
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, demoKeys(backend));
    const QString uid =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0][QStringLiteral("uid")]
            .toString();
    // The key depends on the account's uid and on the build's info, so the position stored here is
    // the one the feed looks up for this account.
    const QString cursorKey = ChangeFeedClient::cursorDefaultsKey(uid, root->info());
    // The account read the feed before, up to its start.
    root->userDefaults().setData(cursorKey,
        json::encode(ChangeFeedStoredCursor{.cursor = 0, .epoch = QStringLiteral("demo")}));
    QStringList refreshed;
    QObject context;
    root->notifications().observe<ThreadListShouldRefresh>(&context,
        [&](const ThreadListShouldRefresh &notification) { refreshed.append(notification.wyrleId); });

    root->mainWindow().show();
    // Checked before the sign-in: activation depends on the window being shown and not on an
    // account.
    ASSERT_TRUE(root->changeFeed().eligibility()) << "activated with the window";
    signInDemoUser(*root);
    WorkspaceStore &workspace = *root->workspace();
    ASSERT_TRUE(test::pumpUntil([&] { return workspace.isWorkspaceReady() && !workspace.isRefreshing(); }));

    // A thread made elsewhere: the feed reports its wyrle changed.
    net::HTTPRequest create;
    // Sent over the bare transport and past the root's own thread service, which would otherwise
    // know of the new thread and spoil the proof.
    create.method = "POST";
    create.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/wyrles/%1/threads").arg(wyrleId)));
    create.headers.set("Authorization", "Bearer " + test::runTask(root->identity().idToken(uid)).toUtf8());
    create.headers.set("Content-Type", "application/json");
    create.body = QJsonDocument(
        QJsonObject{{QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("title"), QStringLiteral("Made elsewhere")}})
                      .toJson();
    const net::HTTPResponse created = test::runTask(root->transport().send(create));
    // 201 reports that the thread was created. Without it there would be no id to look for.
    ASSERT_EQ(created.status, 201);
    const QString newThread = QJsonDocument::fromJson(created.body)[QStringLiteral("id")].toString();
    *announced = true;

    // Polls at once, so the test doesn't depend on the feed's own timing.
    test::runTask(root->changeFeed().pollNow());
    // Looks in the workspace store, the end of the chain: change row, refresh notification, reload
    // of the wyrle's threads, contents.
    const auto holdsNewThread = [&] {
        for (const Thread &thread : workspace.contents().threadsByWyrleId().value(wyrleId)) {
            if (thread.id == newThread)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return refreshed.contains(wyrleId) && holdsNewThread(); }));
    // Settled: the position is kept past the row.
    ASSERT_TRUE(test::pumpUntil([&] {
        // The first half guards the decode, since the stored position may be missing at this
        // point. Moving from 0 to 1 shows that the feed won't ask for the same row again.
        return root->userDefaults().data(cursorKey).has_value()
            && json::decode<ChangeFeedStoredCursor>(*root->userDefaults().data(cursorKey)).cursor == 1;
    }));
}

// The server switched the feed off; a later bootstrap that reports it on
// again resumes it through the workspace store.
TEST(AppRoot, ABootstrapThatReenablesTheFeedResumesIt)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, demoKeys(backend));
    root->mainWindow().show();
    signInDemoUser(*root);
    WorkspaceStore &workspace = *root->workspace();
    ASSERT_TRUE(test::pumpUntil([&] { return workspace.isWorkspaceReady() && !workspace.isRefreshing(); }));
    // The main content's start-up load asks for a bootstrap of its own: it
    // ends before the test's, which would otherwise join it.
    ASSERT_TRUE(test::pumpUntil([&] { return mainContentStarted(*root); }));

    // The demo's bootstrap reports the feed off.
    ChangeFeedClient &feed = root->changeFeed();
    // The feed learns that it is off through this poll; the state asserted next is the
    // precondition for switching it on again.
    test::runTask(feed.pollNow());
    ASSERT_TRUE(feed.state().isDisabled);

    const QString uid = *root->auth().firebaseSessionID();
    net::HTTPRequest bootstrap;
    bootstrap.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/auth/workspace-bootstrap")));
    bootstrap.headers.set("Authorization", "Bearer " + test::runTask(root->identity().idToken(uid)).toUtf8());
    // Starts from the demo's real answer and changes two fields, so the rest of the bootstrap
    // stays one the workspace store can apply.
    QJsonObject reenabled = QJsonDocument::fromJson(test::runTask(root->transport().send(bootstrap)).body).object();
    reenabled.insert(QStringLiteral("changes_enabled"), true);
    reenabled.insert(QStringLiteral("changes_cursor"), 7);
    // Later requests for this route get the changed record in place of the demo's.
    backend.on("GET", "/api/v1/auth/workspace-bootstrap").always(fake::Reply::json(reenabled));

    // Awaited to its end, so the feed is looked at after the bootstrap has been applied. No poll
    // is made in between: the store itself has to pass the news on.
    EXPECT_TRUE(test::runTask(workspace.refreshBootstrap()));
    EXPECT_FALSE(feed.state().isDisabled);
    ASSERT_TRUE(feed.state().cursor.has_value());
    // The feed takes up the position the bootstrap names, 7, and doesn't begin at 0, so it won't
    // walk through changes that the bootstrap already contains.
    EXPECT_EQ(feed.state().cursor->cursor, 7);
}

namespace {

// Writes the instance's token and link as a second launch does and waits for
// the running one's answer.
void handOverAsASecondLaunch(const QString &socketPath, const QString &link)
{
    // The message is two lines, the token and then the link; a launch without a link sends its
    // second line empty. The token is read from the file that belongs to this socket path, so the
    // running instance has to be listening before this is called. A fatal failure in here leaves
    // the helper but doesn't stop the calling test.
    QFile token(LaunchHandOver::tokenPath(socketPath));
    ASSERT_TRUE(token.open(QIODevice::ReadOnly));
    QLocalSocket launch;
    launch.connectToServer(socketPath);
    ASSERT_TRUE(launch.waitForConnected(1000));
    launch.write(token.readAll() + '\n' + link.toUtf8() + '\n');
    // Both ends of the socket live on this thread, so the loop has to turn for the receiving side
    // to read and answer; a blocking wait would starve it. The callers look at the app state as
    // soon as this returns and so rely on the link having been handled by the time the answer
    // arrives.
    ASSERT_TRUE(test::pumpUntil([&] { return launch.bytesAvailable() >= 3; }));
}

} // namespace

TEST(AppRoot, ASecondLaunchsLinkReachesTheAppStatesPendingLinkAndAnyLaunchRaisesTheWindow)
{
    const QTemporaryDir folder;
    // Slot 3 gives this root the extra scheme quorell.dev3, which the links further down try out
    // against dev4.
    const auto root = makeTestRoot(folder, {{InfoKey::devSlot, QStringLiteral("3")}});
    AppState &appState = root->appState();
    // Declared after the root, whose reference its callback holds, so it is destroyed first and
    // can't call into a root that is gone.
    LaunchHandOver handOver(folder.filePath(QStringLiteral("instance")),
        [&root](const QString &link) { root->openHandedOverLink(link); });
    ASSERT_TRUE(handOver.listen());
    const QString socketPath = folder.filePath(QStringLiteral("instance"));

    // A launch without a link only shows the window.
    EXPECT_FALSE(root->mainWindow().isVisible());
    // The window is hidden up to here, so its being visible afterwards is the work of this launch.
    handOverAsASecondLaunch(socketPath, QString());
    EXPECT_TRUE(root->mainWindow().isVisible());
    EXPECT_FALSE(appState.pendingDeepLink());

    handOverAsASecondLaunch(socketPath, QStringLiteral("quorell://providers/add?provider=openai"));
    EXPECT_EQ(appState.pendingDeepLink(),
        (DeepLinkTarget{DeepLinkTarget::AddProviderKey{.provider = QStringLiteral("openai")}}));
    EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::deepLink);

    // The build's development slot has a scheme of its own; the scheme's case counts.
    handOverAsASecondLaunch(socketPath, QStringLiteral("quorell.dev3://providers/add"));
    // This link names no provider, so the pending target differs from the one the first link left.
    // That difference shows that the dev3 link was taken.
    EXPECT_EQ(appState.pendingDeepLink(), (DeepLinkTarget{DeepLinkTarget::AddProviderKey{}}));
    // This link and the next ask for the provider openai. If either the capital Q or the foreign
    // slot 4 were let through, the pending target would change back, and the check after them
    // would fail.
    handOverAsASecondLaunch(socketPath, QStringLiteral("Quorell://providers/add?provider=openai"));
    handOverAsASecondLaunch(socketPath, QStringLiteral("quorell.dev4://providers/add?provider=openai"));
    EXPECT_EQ(appState.pendingDeepLink(), (DeepLinkTarget{DeepLinkTarget::AddProviderKey{}}));

    // An invitation from outside joins nothing until the person says yes.
    handOverAsASecondLaunch(socketPath, QStringLiteral("quorell://invites/accept?token=outside-token"));
    const DeepLinkTarget invitation{DeepLinkTarget::AcceptWyrleInvite{.token = QStringLiteral("outside-token")}};
    // The same invitation has to be in both places: waiting for the person's answer, and pending
    // so that the shell can bring it up.
    EXPECT_EQ(appState.linkAwaitingConfirmation(), invitation);
    EXPECT_EQ(appState.pendingDeepLink(), invitation); // staged for the shell to offer
}

TEST(AppRoot, TheDrivePickersCallbackReachesOnlyTheWaitingPickerAndOtherLinksStillReachTheApp)
{
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, {});
    AppState &appState = root->appState();
    // The same callback is delivered twice, first with nobody waiting and then to a waiting
    // picker, so the different outcome is due to the waiting alone.
    const QString callback = QStringLiteral("quorell://google-picker?state=s1&account_id=a1&status=cancel");

    // With no picker waiting it is dropped: never a deep link.
    root->openHandedOverLink(callback);
    EXPECT_FALSE(appState.pendingDeepLink());

    // In place before the picker starts, so the page it opens is recorded here.
    test::OpenedLinks browser;
    QCoro::Task<QUrl> waiting = root->googlePickerWebAuthentication().authenticate(
        QUrl(QStringLiteral("https://accounts.google.com/o/picker")), QStringLiteral("quorell"), false);
    // A QCoro task runs up to its first suspension as soon as it is called, so the page has been
    // opened before the task is awaited.
    ASSERT_EQ(browser.opened.size(), 1);
    // While it waits, another link of the scheme is the app's as always.
    root->openHandedOverLink(QStringLiteral("quorell://providers/add?provider=openai"));
    EXPECT_EQ(appState.pendingDeepLink(),
        (DeepLinkTarget{DeepLinkTarget::AddProviderKey{.provider = QStringLiteral("openai")}}));
    // The unrelated link must not have ended the picker's wait.
    EXPECT_TRUE(root->googlePickerWebAuthentication().isWaiting());
    // The picker has a session object of its own, apart from the one for account sign-ins, so the
    // one waiting doesn't make the other wait.
    EXPECT_FALSE(root->webAuthentication().isWaiting());

    root->openHandedOverLink(callback);
    // The waiting task gets the whole callback URL with its query, out of which its caller can
    // read state and status.
    EXPECT_EQ(test::runTask(std::move(waiting)), QUrl(callback));
    // Still the target from the earlier link: the callback was consumed and didn't replace it.
    EXPECT_EQ(appState.pendingDeepLink(),
        (DeepLinkTarget{DeepLinkTarget::AddProviderKey{.provider = QStringLiteral("openai")}}));
}

TEST(AppRoot, TheOpenRouterCallbackReachesOnlyTheWaitingSignInAndOtherAppLinksStillReachTheApp)
{
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, {});
    AppState &appState = root->appState();
    const QString callback = QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=s1&code=c1");
    const DeepLinkTarget addOpenAI{DeepLinkTarget::AddProviderKey{.provider = QStringLiteral("openai")}};

    // With no sign-in waiting the code goes nowhere: never a deep link.
    root->openHandedOverLink(callback);
    EXPECT_FALSE(appState.pendingDeepLink());

    test::OpenedLinks browser;
    QCoro::Task<QUrl> waiting = root->webAuthentication().authenticate(
        QUrl(QStringLiteral("https://openrouter.example/auth")), QStringLiteral("quorell"), false);
    // Counted before anything is awaited; the call itself has run far enough to open the page.
    ASSERT_EQ(browser.opened.size(), 1);
    // While it waits, another link of its scheme is still the app's.
    root->openHandedOverLink(QStringLiteral("quorell://providers/add?provider=openai"));
    EXPECT_EQ(appState.pendingDeepLink(), addOpenAI);
    // The scheme alone doesn't make a link a callback. The one just delivered shares it and leaves
    // the sign-in waiting.
    EXPECT_TRUE(root->webAuthentication().isWaiting());

    root->openHandedOverLink(callback);
    // Awaited after the delivery: the task was already suspended in its wait and now has its
    // result.
    EXPECT_EQ(test::runTask(std::move(waiting)), QUrl(callback));
    EXPECT_EQ(appState.pendingDeepLink(), addOpenAI);

    // A sign-in of a scheme of its own still takes its callback.
    QCoro::Task<QUrl> identity = root->webAuthentication().authenticate(
        QUrl(QStringLiteral("https://identity.example/sign-in")), QStringLiteral("com.example.quorell"), false);
    // Once the first sign-in is over the same object takes another. This callback has a different
    // scheme and a path but no host, so it must be recognised without the form of the app's own
    // links.
    const QString identityCallback = QStringLiteral("com.example.quorell:/oauth?code=i1");
    root->openHandedOverLink(identityCallback);
    EXPECT_EQ(test::runTask(std::move(identity)), QUrl(identityCallback));
}

TEST(AppRoot, TheRootRouteFollowsTheSignIn)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, demoKeys(backend));
    // The view stays the same through the whole test while its screen() is exchanged, so the view
    // may be kept but the screen has to be asked for anew.
    RootView *view = rootViewOf(*root);
    ASSERT_TRUE(view);
    // Read before the loop has turned, while the session restore is still open; neither the
    // signed-out nor the main screen may flash up in that time.
    EXPECT_EQ(view->screen()->objectName(), QStringLiteral("authLoading"));
    ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("SignedOutView"); }));
    // Exactly one: the change from the loading screen mustn't leave a second copy in the window.
    EXPECT_EQ(root->mainWindow().findChildren<QWidget *>(QStringLiteral("SignedOutView")).size(), 1);

    signInDemoUser(*root);
    // The demo user has been through onboarding.
    ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("HomeView"); }));
    // A QPointer turns null when its widget is destroyed, which is how the last line tells a
    // deleted screen from one that is merely hidden.
    const QPointer<QWidget> mainContent = view->screen();

    test::runTask(root->auth().signOut());
    ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("SignedOutView"); }));
    EXPECT_FALSE(mainContent);
}

TEST(AppRoot, TheMainContentRestoresTheLastOpenedWyrleElseTheDefaultAndGoesAtSignOut)
{
    const QJsonArray demoWyrles = fake::fixture(QStringLiteral("demo/wyrles.json")).array();
    QString defaultId;
    QString otherId;
    // The conditional chooses which variable receives the id. With several wyrles that aren't the
    // default, the last of them ends up in otherId.
    for (const QJsonValue &wyrle : demoWyrles)
        (wyrle[QStringLiteral("is_default")].toBool() ? defaultId : otherId) = wyrle[QStringLiteral("id")].toString();
    // Both ids are needed: with either of them empty, the cases below couldn't tell the default
    // from a restored choice.
    ASSERT_FALSE(defaultId.isEmpty());
    ASSERT_FALSE(otherId.isEmpty());
    const QString demoUserId =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0][QStringLiteral("uid")]
            .toString();

    // What the account opened last on this device, and the wyrle expected on arrival. Three ways
    // in: nothing stored, a stored wyrle that exists, and one that doesn't.
    const struct
    {
        std::optional<QString> lastOpened;
        QString selected;
    } cases[] = {
        {std::nullopt, defaultId},
        {otherId, otherId},
        // A wyrle the account no longer has gives way to the default.
        {QStringLiteral("gone"), defaultId},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lastOpened.value_or(QStringLiteral("(none)")).toStdString());
        fake::FakeBackend backend;
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        const QTemporaryDir folder;
        const auto root = makeTestRoot(folder, demoKeys(backend));
        // Written under the account's uid before the sign-in, as an earlier run would have left
        // it; the main content reads it when it starts.
        if (c.lastOpened)
            root->userDefaults().setString(QStringLiteral("lastWyrle.") + demoUserId, *c.lastOpened);
        // The main content starts once on screen.
        root->mainWindow().show();
        RootView *view = rootViewOf(*root);
        ASSERT_TRUE(view);
        // The restore ends first, so the main screen that appears comes from this sign-in.
        ASSERT_TRUE(test::pumpUntil([&] { return !root->auth().isRestoringSession(); }));

        signInDemoUser(*root);
        ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("HomeView"); }));
        // Screen and navigator are held as QPointers, because after the sign-out the test asks
        // whether both were destroyed.
        const QPointer<HomeView> home = qobject_cast<HomeView *>(view->screen());
        ASSERT_TRUE(home);
        const QPointer<ShellNavigator> navigator = &home->controller().navigator();
        ASSERT_TRUE(test::pumpUntil([&] { return navigator->selectedWyrleId().has_value(); }));
        EXPECT_EQ(navigator->selectedWyrleId(), c.selected);
        // The arrival is the account's last opened wyrle from now on, and
        // the hand-off carries it to the other layout.
        ASSERT_TRUE(root->lastVisits());
        // In the case "gone" this also shows the stale id being overwritten: afterwards the
        // default is stored.
        EXPECT_EQ(root->lastVisits()->storedLastWyrleId(), c.selected);
        ASSERT_TRUE(home->controller().handoff().place());
        // The hand-off is read separately, since a right selection on screen wouldn't show that
        // the other layout would be given the same place.
        EXPECT_EQ(home->controller().handoff().place()->wyrleId, c.selected);

        test::runTask(root->auth().signOut());
        ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("SignedOutView"); }));
        EXPECT_FALSE(home);
        EXPECT_FALSE(navigator);
        EXPECT_FALSE(root->lastVisits()) << "the visits went with the account's session";
        EXPECT_FALSE(root->userDefaults().contains(QStringLiteral("lastWyrle.") + demoUserId))
            << "this device forgets the account's last wyrle at sign-out";
    }
}

TEST_F(AppRootSignedInTest, ARemoteNotificationRefreshesTheThreadItNames)
{
    WorkspaceStore &workspace = *root->workspace();
    ASSERT_TRUE(test::pumpUntil([&] { return workspace.isWorkspaceReady() && !workspace.isRefreshing(); }));
    const QMap<QString, QString> wyrleIdByThreadId = workspace.contents().wyrleIdByThreadId();
    ASSERT_FALSE(wyrleIdByThreadId.isEmpty());
    // Any thread of the account will do; the first key is simply at hand. It comes from the loaded
    // workspace, so the root knows the thread the push names.
    const QString threadId = wyrleIdByThreadId.firstKey();
    QList<ThreadMessagesShouldRefresh> messageRefreshes;
    QObject observer;
    root->notifications().observe<ThreadMessagesShouldRefresh>(&observer,
        [&messageRefreshes](const ThreadMessagesShouldRefresh &n) { messageRefreshes.append(n); });
    // Drops what the start-up asked for, so a request for the thread seen later was caused by the
    // notification.
    backend.clearRequests();

    root->remotePush().deliverNotification(
        {{QStringLiteral("type"), QStringLiteral("turn_failed")}, {QStringLiteral("thread_id"), threadId}});
    // The thread's record is fetched again and its open screens reload its messages.
    ASSERT_TRUE(test::pumpUntil([&] {
        // Two independent effects are awaited together, since the order in which the request and
        // the refresh arrive isn't laid down here.
        return !backend.requests("GET", QStringLiteral("/api/v1/threads/%1").arg(threadId).toUtf8()).isEmpty()
            && !messageRefreshes.isEmpty();
    }));
    EXPECT_EQ(messageRefreshes.first().threadId, threadId);
    // The push named the thread alone, and the refresh carries no wyrle along with it.
    EXPECT_FALSE(messageRefreshes.first().wyrleId);
}

TEST_F(AppRootSignedInTest, ThePlatformPushTokenReachesThePushServiceWhichRegistersNothingHere)
{
    AuthService &auth = root->auth();
    ASSERT_TRUE(test::pumpUntil([&] { return auth.currentUser().has_value(); }));
    test::LogCapture log("quorell.PushNotificationService");
    const auto deviceRequests = [this] {
        // Counts by the beginning of the path and whatever the method, so registering a device and
        // taking one off would both be noticed.
        qsizetype count = 0;
        for (const fake::Request &request : backend.requests())
            count += request.path().startsWith("/api/v1/notifications/devices") ? 1 : 0;
        return count;
    };

    // The two bytes AB CD reach the log as the hex text "abcd".
    root->remotePush().deliverToken(QByteArray::fromHex("abcd"));
    // The token sets off a fetch that ends by itself. Its lines are compared after that, and after
    // one more round of events, so nothing is still to be written.
    ASSERT_TRUE(test::pumpUntil([&] { return root->pushNotifications().tokenFetchTask().isFinished(); }));
    test::pumpEvents();
    EXPECT_EQ(log.lines(),
        (QStringList{QStringLiteral("APNs token received prefix=abcd"),
            QStringLiteral("Fetching the messaging token failed: "
                           "Push messaging is not available on this computer.")}));
    // The fetch failed, so there must be no token left that a later step could try to register.
    EXPECT_FALSE(root->pushNotifications().messagingToken());

    // No token is known or can be had, so sign-out takes nothing off and goes on.
    test::runTask(auth.signOut());
    // The sign-out goes through even though the push step in it failed; the failure is logged and
    // doesn't stop the rest.
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Failed to disable push device")));
    EXPECT_EQ(deviceRequests(), 0);
}

TEST_F(AppRootSignedInTest, ScenePhasesReachTheLifecyclePlanner)
{
    WorkspaceStore &workspace = *root->workspace();
    ASSERT_TRUE(test::pumpUntil([&] { return workspace.isWorkspaceReady() && !workspace.isRefreshing(); }));
    AppRootReactions *reactions = root->rootReactions();
    ASSERT_TRUE(reactions);

    // The signal is emitted by hand, since a test has no window system to move the application to
    // the back. It is the same signal the root listens to.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(reactions->scenePhase(), ScenePhase::background);
    // Requests made up to now are forgotten, so a bootstrap seen from here on was set off by
    // coming back to the front.
    backend.clearRequests();
    // Signed in and back in front: the streaming sessions are reconciled,
    // which reads the workspace's bootstrap again.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(reactions->scenePhase(), ScenePhase::active);
    EXPECT_TRUE(
        test::pumpUntil([&] { return !backend.requests("GET", "/api/v1/auth/workspace-bootstrap").isEmpty(); }));
    // The application object is shared by the tests of this process, so the listeners are given
    // its real state again after the two invented ones.
    Q_EMIT qGuiApp->applicationStateChanged(QGuiApplication::applicationState());
}

TEST(AppRoot, StartUpRemovesTheTemporaryAssetFoldersUnlessUnderATestHost)
{
    const QTemporaryDir folder;
    const QDir temporary(folder.filePath(QStringLiteral("tmp")));
    const auto leaveAssetFolders = [&] {
        // One folder gets a subfolder and the other stays empty, so the removal has to work for
        // both.
        for (const QString &name : {QStringLiteral("QuorellAssetFiles/a"), QStringLiteral("QuorellAssetPreviews")})
            ASSERT_TRUE(temporary.mkpath(name));
    };

    leaveAssetFolders();
    // Set before the root is made, because start-up is when it is read. It belongs to the whole
    // process and is therefore unset as soon as this root is gone, or later roots would be taken
    // for test hosts too.
    qputenv("XCTestConfigurationFilePath", "/tmp/none");
    {
        const auto root = makeTestRoot(folder);
        // Under a test host the window gets no root view and no reactions are made, so neither can
        // act during foreign tests.
        EXPECT_FALSE(rootViewOf(*root));
        EXPECT_FALSE(root->rootReactions());
    }
    qunsetenv("XCTestConfigurationFilePath");
    EXPECT_TRUE(temporary.exists(QStringLiteral("QuorellAssetFiles")));
    EXPECT_TRUE(temporary.exists(QStringLiteral("QuorellAssetPreviews")));

    // Either folder goes without the other.
    ASSERT_TRUE(temporary.rmpath(QStringLiteral("QuorellAssetPreviews")));
    const auto root = makeTestRoot(folder);
    EXPECT_TRUE(rootViewOf(*root));
    // Looked for right after the root is made: the clean-up belongs to start-up and isn't put off
    // to a later turn of the loop.
    EXPECT_FALSE(temporary.exists(QStringLiteral("QuorellAssetFiles")));
    EXPECT_FALSE(temporary.exists(QStringLiteral("QuorellAssetPreviews")));
}

TEST_F(AppRootSignedInTest, SignOutRemovesTheAssetThumbnailsAndEndsTheSearchIndex)
{
    AuthService &auth = root->auth();
    ASSERT_TRUE(test::pumpUntil([&] { return auth.firebaseSessionID().has_value(); }));
    // The place is spelled out and compared with the store's own directory, so the file put there
    // below is where the store would look.
    const QString thumbnails = folder.filePath(QStringLiteral("cache/AssetThumbnails"));
    ASSERT_TRUE(root->assetThumbnails());
    EXPECT_EQ(root->assetThumbnails()->directory(), thumbnails);
    // Folder and file are made by the test, so that the sign-out has something to remove whether
    // or not a thumbnail was ever drawn.
    ASSERT_TRUE(QDir().mkpath(thumbnails));
    QFile kept(thumbnails + QStringLiteral("/f1-360.png"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    Asset asset;
    asset.id = QStringLiteral("a1");
    ASSERT_TRUE(root->assetSearchIndex());
    AssetSearchIndex &index = *root->assetSearchIndex();
    // Fills the index for the signed-in account with a single asset. The entry counted next shows
    // that there was an index with content to lose.
    test::runTask(index.refresh({{asset, false}}, {}, auth.firebaseSessionID(), {}));
    ASSERT_EQ(index.entries().size(), 1);

    test::runTask(auth.signOut());
    EXPECT_FALSE(root->assetSearchIndex()) << "the account's search went with its session";
    EXPECT_FALSE(root->assetThumbnails()) << "the account's thumbnails went with its session";
    // The files have to go from the disk as well. Dropping the store alone would leave the
    // account's pictures behind for whoever signs in next.
    EXPECT_FALSE(QFileInfo::exists(thumbnails));
}

TEST(AppStartUp, OnlyTheTestHostsVariableMakesATestHost)
{
    // An environment made this way is empty and independent of the process's own, so the result
    // doesn't depend on how the tests are run.
    EXPECT_FALSE(isTestHost(QProcessEnvironment()));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    EXPECT_FALSE(isTestHost(environment));
    // Being set is what counts: the variable is inserted without a value and still makes a test
    // host.
    environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QString());
    EXPECT_TRUE(isTestHost(environment));
}

TEST(AppRoot, ATypographyChangeMakesBothWindowsContentAnew)
{
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder);
    SettingsWindow *settings = root->settingsWindow();
    ASSERT_TRUE(settings);
    const QPointer<QWidget> mainContent = rootViewOf(*root);
    // Held as QPointers so that the test can tell replaced content that was deleted from content
    // that still exists out of sight.
    const QPointer<QWidget> settingsContent = &settings->content();
    ASSERT_TRUE(mainContent);

    // The same selection again changes nothing.
    root->typography().setVariant(TypographyVariant::system);
    root->typography().setCustomFontFamily(std::nullopt);
    EXPECT_EQ(rootViewOf(*root), mainContent);
    EXPECT_EQ(&settings->content(), settingsContent);

    root->typography().setVariant(TypographyVariant::readingSerif);
    // The new content is there as soon as setVariant returns. The old one hasn't been deleted yet,
    // so the two can't share an address and the comparison is a true one.
    EXPECT_NE(rootViewOf(*root), mainContent);
    EXPECT_NE(&settings->content(), settingsContent);
    // The replaced widgets are deleted when events are processed; until then the QPointers would
    // still be set.
    test::pumpEvents();
    EXPECT_FALSE(mainContent);
    EXPECT_FALSE(settingsContent);
    // The choice is written to the user defaults at once, under the variant's name.
    EXPECT_EQ(root->userDefaults().string(TypographyManager::variantKey), QStringLiteral("readingSerif"));

    // The custom family is part of the key.
    const QPointer<QWidget> serifContent = rootViewOf(*root);
    // The variant stays readingSerif, so the family alone has to bring about the new content.
    root->typography().setCustomFontFamily(QStringLiteral("DejaVu Sans"));
    EXPECT_NE(rootViewOf(*root), serifContent);
}

TEST(AppRoot, AnAppearanceChangeRepaintsTheOpenWindows)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = makeTestRoot(folder, demoKeys(backend));
    MainWindow &window = root->mainWindow();
    SettingsWindow *settings = root->settingsWindow();
    ASSERT_TRUE(settings);
    window.show();
    settings->show();
    // The pixels are compared later, so both windows must really have been shown before anything
    // is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    signInDemoUser(*root);
    // Waits for the main screen to have finished its start-up load; a grab taken earlier could
    // show a loading state.
    ASSERT_TRUE(test::pumpUntil([&] { return mainContentStarted(*root); }));

    // Dark comes first and light second, so each run has to repaint windows that are already open,
    // and a window stuck in one scheme fails in the other. The name serves for the trace, for the
    // saved pictures and, in lower case, for the stored setting.
    const struct
    {
        RoomAppearance appearance;
        ColorScheme scheme;
        const char *name;
    } cases[] = {
        {RoomAppearance::dark, ColorScheme::dark, "Dark"},
        {RoomAppearance::light, ColorScheme::light, "Light"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        root->theme().setAppearance(c.appearance);
        EXPECT_EQ(root->userDefaults().string(ThemeManager::appearanceKey), QString::fromLatin1(c.name).toLower());
        // The expected colour comes from the palette for the scheme and not from the theme object
        // whose effect is being tested.
        const QColor background = stoneColor(StoneColor::background, c.scheme);
        const QImage main = test::grabAndSave(window, QStringLiteral("AppRootMain") + QLatin1StringView(c.name));
        // The middle of the main window has to be plain background. The comparison allows a near
        // match, not only an identical colour.
        EXPECT_TRUE(test::nearColor(main.pixelColor(main.width() / 2, main.height() / 2), background));
        const QImage panes =
            test::grabAndSave(*settings, QStringLiteral("AppRootSettings") + QLatin1StringView(c.name));
        // Four pixels in from the lower right corner, which for a grab of 900 by 600 is the point
        // (896, 596): inside the window's edge and clear of the controls.
        EXPECT_TRUE(test::nearColor(panes.pixelColor(panes.width() - 4, panes.height() - 4), background));
    }
}
