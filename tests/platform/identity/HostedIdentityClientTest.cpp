/*
 * Drives HostedIdentityClient through sign-ups, sign-ins, restores, token refreshes and sign-outs,
 * with HTTP requests to a fake identity service. The service's accounts and tokens live in an
 * IdentityStore shared with the backend's routes, so a test can add users or revoke tokens behind
 * the client's back. Keyring, configuration and clock are fakes that the test sets by hand.
 * Whatever a restore should meet, such as a stored session or a keyring failure, has to be in
 * place before start() or launch() builds the client. Outcomes are read from the returned value or
 * error code, the states the listener heard, the stored secret and the number of refresh requests.
 */
#include "platform/identity/HostedIdentityClient.h"
#include "platform/identity/IdentityError.h"
#include "platform/net/HTTPTransport.h"
#include "platform/secrets/SecretStoreError.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/demo/IdentityRoutes.h"
#include "tools/fakebackend/demo/IdentityStore.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using Code = IdentityErrorCode;
using fake::demo::IdentityStore;
using test::runTask;

const QString kEmail = QStringLiteral("ada@example.test");
const QString kPassword = QStringLiteral("correct horse");
const QString kApiKey = QStringLiteral("test-api-key");

// The code a task failed with, or nothing when it succeeded.
template <typename T>
std::optional<Code> identityFailure(QCoro::Task<T> task)
{
    // Only an IdentityError becomes a value. Any other exception leaves the helper and fails the
    // test, so an unexpected kind of failure can't pass as a refusal. The result of a task that
    // succeeds is dropped.
    try {
        runTask(std::move(task));
    } catch (const IdentityError &error) {
        return error.code();
    }
    return std::nullopt;
}

class HostedIdentityClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expiry tests count on these 600 s: with a refresh due inside the last 300, a token
        // serves for about 300 s and clock.advance(301s) is enough to force a new one.
        identity->setTokenLifetime(600s);
        fake::demo::serveIdentityRoutes(backend, identity);
        ASSERT_TRUE(backend.listen());
        // The origin is read once the backend listens. No client exists yet, so a test can still
        // replace these values before launch().
        info.set(InfoKey::identityOrigin, backend.baseUrl().toString());
        info.set(InfoKey::identityApiKey, kApiKey);
    }

    // A client whose restore has ended, with a listener that records what it hears.
    void start()
    {
        launch();
        // This wait can't end while the keyring is locked, because the restore then stays open.
        // Tests of that case call launch() and wait for sessionReadingFailure() instead.
        ASSERT_TRUE(test::pumpUntil([this] { return client->hasRestored(); }));
    }
    // The same, its restore just begun.
    void launch()
    {
        // On a repeated call the new client is built before the old one is destroyed, and the old
        // listener handle is replaced only after that. A handle therefore has to bear outliving
        // its client.
        client = std::make_unique<HostedIdentityClient>(HostedIdentityClient::Dependencies{.transport = transport,
            .secrets = secrets,
            .info = info,
            .clock = clock});
        // The handle must be kept, as dropping it ends the listening. The listener appends to
        // heard, where nullopt stands for nobody signed in.
        listening = client->addStateListener([this](std::optional<IdentityUser> user) { heard.append(user); });
    }

    std::optional<QByteArray> storedSession() const
    {
        return secrets.secret(HostedIdentityClient::kSecretService, QStringLiteral("default"));
    }
    void storeSession(const QString &uid, const QString &refreshToken)
    {
        // The service name, the account "default" and the JSON keys must match what the client
        // reads, or the restore would find no session. No display name is stored, so a user
        // restored from this entry has none.
        secrets.setSecret(HostedIdentityClient::kSecretService, QStringLiteral("default"),
            QJsonDocument(QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("refresh_token"), refreshToken},
                              {QStringLiteral("email"), kEmail}})
                .toJson());
    }
    // Counts every exchange of a refresh token, including the one a restore makes. After a start
    // from a stored session the count is already 1, after a fresh sign-in it is 0.
    qsizetype refreshes() const { return backend.requests("POST", "/v1/token").size(); }

    // Members are destroyed in reverse order: first the listener handle, then the client, then the
    // fakes it works with. Moving the client above them would let them go while it still exists.
    fake::FakeBackend backend;
    std::shared_ptr<IdentityStore> identity = std::make_shared<IdentityStore>();
    net::HTTPTransport transport;
    test::FakeSecretStore secrets;
    test::FakeInfoDictionary info;
    test::FakeClock clock;
    QList<std::optional<IdentityUser>> heard;
    std::unique_ptr<HostedIdentityClient> client;
    std::unique_ptr<IdentityStateListenerHandle> listening;
};

TEST_F(HostedIdentityClientTest, SignsUpAndInAndNamesEachRefusalByItsCode)
{
    start();
    // A start without a session is told as well, as one nullopt. The counts of heard further down
    // include this first entry.
    EXPECT_EQ(heard, QList<std::optional<IdentityUser>>{std::nullopt});

    const IdentityUser created = runTask(client->createUser(kEmail, kPassword));
    EXPECT_FALSE(created.uid.isEmpty());
    EXPECT_EQ(created.email, kEmail);
    EXPECT_EQ(client->currentUser(), created);
    EXPECT_EQ(heard.last(), created);
    ASSERT_TRUE(storedSession());
    EXPECT_TRUE(storedSession()->contains(created.uid.toUtf8()));

    // The calls are stored as functions, so each request is made only when its row runs. They rely
    // on the account created above: it makes the address taken in the first row and the password
    // wrong in the fourth.
    const struct
    {
        const char *what;
        std::function<QCoro::Task<IdentityUser>()> call;
        Code expected;
    } refusals[] = {
        {"taken address", [&] { return client->createUser(kEmail, kPassword); }, Code::emailAlreadyInUse},
        {"weak password", [&] { return client->createUser(QStringLiteral("b@example.test"), QStringLiteral("12345")); },
            Code::weakPassword},
        {"not an address", [&] { return client->createUser(QStringLiteral("nobody"), kPassword); }, Code::invalidEmail},
        {"wrong password", [&] { return client->signIn(kEmail, QStringLiteral("wrong")); }, Code::wrongPassword},
        {"unknown address", [&] { return client->signIn(QStringLiteral("c@example.test"), kPassword); },
            Code::userNotFound},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(identityFailure(c.call()), c.expected);
    }
    // A refusal leaves the session alone.
    EXPECT_EQ(client->currentUser(), created);

    // The address is matched without regard to case: in capitals it still finds the account
    // created above.
    const IdentityUser signedIn = runTask(client->signIn(kEmail.toUpper(), kPassword));
    EXPECT_EQ(signedIn.uid, created.uid);
    // Each sign-in is a new session, told even for the same user.
    EXPECT_EQ(heard.size(), 3);
    // A dropped handle ends the listening.
    listening.reset();
    runTask(client->signOut());
    EXPECT_EQ(heard.size(), 3);

    // Every call went to the configured origin with the key, never a secret in the path.
    for (const fake::Request &request : backend.requests()) {
        EXPECT_EQ(QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("key")), kApiKey);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
}

TEST_F(HostedIdentityClientTest, AnUnconfiguredClientRestoresNobodyAndRefusesToSignIn)
{
    // A plain http origin on such a host counts as no configuration. It has to be set before
    // start(), so that the client never sees the backend's address.
    info.set(InfoKey::identityOrigin, QStringLiteral("http://identity.example.test"));
    start();
    EXPECT_FALSE(client->isConfigured());
    EXPECT_EQ(client->appConfiguration(), std::nullopt);
    EXPECT_EQ(heard, QList<std::optional<IdentityUser>>{std::nullopt});
    EXPECT_EQ(identityFailure(client->signIn(kEmail, kPassword)), Code::appNotAuthorized);
    // The sign-in was refused without a request, so neither address nor password left the client.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(HostedIdentityClientTest, SendsAPasswordResetToKnownAddressesOnly)
{
    // Added at the service directly, so the client knows nothing of the account and asks for the
    // reset while signed out.
    identity->addUser(kEmail, kPassword);
    start();
    runTask(client->sendPasswordReset(kEmail));
    EXPECT_EQ(identity->passwordResetsSent(), QStringList{kEmail});
    EXPECT_EQ(identityFailure(client->sendPasswordReset(QStringLiteral("c@example.test"))), Code::userNotFound);
}

TEST_F(HostedIdentityClientTest, CommitsADisplayNameOnlyForTheSignedInUser)
{
    identity->addUser(kEmail, kPassword);
    start();
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    runTask(client->commitDisplayName(user.uid, QStringLiteral("Ada")));
    EXPECT_EQ(client->currentUser()->displayName, QStringLiteral("Ada"));
    EXPECT_EQ(identity->user(user.uid)->displayName, QStringLiteral("Ada"));
    EXPECT_TRUE(storedSession()->contains("Ada")); // restored with the name at the next start
    // A name is no change of user.
    EXPECT_EQ(heard.size(), 2);

    // The uid names the user the caller means, so a name meant for one user can't land on another
    // who has signed in since. Without a session the answer is nullUser, even for a uid that
    // exists.
    EXPECT_EQ(identityFailure(client->commitDisplayName(QStringLiteral("someone-else"), QStringLiteral("Eve"))),
        Code::userMismatch);
    runTask(client->signOut());
    EXPECT_EQ(identityFailure(client->commitDisplayName(user.uid, QStringLiteral("Eve"))), Code::nullUser);
    // Read at the service, to show that neither refused call got through to the account.
    EXPECT_EQ(identity->user(user.uid)->displayName, QStringLiteral("Ada"));
}

TEST_F(HostedIdentityClientTest, SignOutForgetsTheSessionUnlessTheSecretStoreFails)
{
    identity->addUser(kEmail, kPassword);
    start();
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));

    // Set only after the sign-in, so the session is already stored and it is its removal that
    // fails.
    secrets.setFailure(SecretStoreError::Kind::accessDenied);
    EXPECT_EQ(identityFailure(client->signOut()), Code::keychainError);
    EXPECT_EQ(IdentityError(Code::keychainError).message(),
        QStringLiteral(
            "Your desktop keyring couldn\u2019t forget this sign-in. If it\u2019s locked, unlock it, then try "
            "again."));
    // The user stays signed in when the stored session can't be removed. Dropping only the session
    // in memory would look like a sign-out, yet the next start would restore it.
    EXPECT_EQ(client->currentUser(), user);
    secrets.setFailure(std::nullopt);

    runTask(client->signOut());
    EXPECT_EQ(client->currentUser(), std::nullopt);
    EXPECT_FALSE(storedSession().has_value());
    // One nullopt at the end, not two: the failed sign-out was told to nobody.
    EXPECT_EQ(heard, (QList<std::optional<IdentityUser>>{std::nullopt, user, std::nullopt}));
    EXPECT_EQ(identityFailure(client->idToken(user.uid)), Code::nullUser);
}

TEST_F(HostedIdentityClientTest, ASessionTheKeyringRefusedIsSaidAndKeptByTryingAgain)
{
    const auto account = *identity->addUser(kEmail, kPassword);
    start();
    int told = 0;
    // The observer takes no value. It only says that something changed, and the state is then read
    // from sessionKeepingFailure().
    client->setSessionKeepingObserver([&told] { ++told; });

    // Signed in all the same, but not there at the next start.
    secrets.setFailure(SecretStoreError::Kind::locked);
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    EXPECT_EQ(client->currentUser(), user);
    EXPECT_EQ(client->sessionKeepingFailure(), SecretStoreError::Kind::locked);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(storedSession().has_value());

    // Trying while the keyring still refuses changes nothing.
    runTask(client->keepSessionAgain());
    EXPECT_EQ(client->sessionKeepingFailure(), SecretStoreError::Kind::locked);
    // The observer is called on a change, not on each attempt: the same failure again leaves the
    // count at 1, and only its end below makes it 2.
    EXPECT_EQ(told, 1);

    secrets.setFailure(std::nullopt);
    runTask(client->keepSessionAgain());
    EXPECT_EQ(client->sessionKeepingFailure(), std::nullopt);
    EXPECT_EQ(told, 2);
    ASSERT_TRUE(storedSession().has_value());
    // Nothing left to keep: no write.
    const int operations = secrets.operationCount();
    // Comparing the fake's operation counts shows that the keyring isn't touched at all, which the
    // unchanged session alone would not prove.
    runTask(client->keepSessionAgain());
    EXPECT_EQ(secrets.operationCount(), operations);

    // The next start is still signed in.
    client.reset();
    // The secret store and the service live on while the client is replaced, as across a restart.
    // Emptying the record makes the one entry below the new client's own.
    heard.clear();
    start();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0]->uid, account.uid);
}

TEST_F(HostedIdentityClientTest, ANewSessionOrASignOutLeavesNoRefusalOfTheOldOneBehind)
{
    identity->addUser(kEmail, kPassword);
    start();
    secrets.setFailure(SecretStoreError::Kind::accessDenied);
    runTask(client->signIn(kEmail, kPassword));
    EXPECT_EQ(client->sessionKeepingFailure(), SecretStoreError::Kind::accessDenied);
    secrets.setFailure(std::nullopt);
    // The refused sign-in stored nothing, so there is no entry to remove. The sign-out must
    // succeed all the same and clear the failure, or the next user would be told of a session that
    // is gone.
    runTask(client->signOut());
    EXPECT_EQ(client->sessionKeepingFailure(), std::nullopt);

    runTask(client->signIn(kEmail, kPassword));
    EXPECT_EQ(client->sessionKeepingFailure(), std::nullopt);
    EXPECT_TRUE(storedSession().has_value());
}

TEST_F(HostedIdentityClientTest, RestoresTheStoredSessionAndTellsEachListenerOnce)
{
    const auto account = *identity->addUser(kEmail, kPassword);
    // The refresh token is issued by the service itself, so the stored entry looks like one left
    // by an earlier run and can be exchanged.
    storeSession(account.uid, identity->issueTokens(account.uid).refreshToken);
    start();
    const IdentityUser restored{.uid = account.uid, .displayName = std::nullopt, .email = kEmail};
    EXPECT_EQ(heard, QList<std::optional<IdentityUser>>{restored});
    EXPECT_EQ(client->currentUser(), restored);

    // The restore's exchange gave a token: no second one.
    const QString token = runTask(client->idToken(account.uid));
    EXPECT_EQ(identity->uidForIdToken(token.toUtf8()), account.uid);
    // The one request is the restore's own. Had idToken() not reused the token from it, this would
    // be 2.
    EXPECT_EQ(refreshes(), 1);

    // A listener that comes later hears the state once, from the event loop.
    QList<std::optional<IdentityUser>> late;
    const auto lateHandle = client->addStateListener([&late](std::optional<IdentityUser> user) { late.append(user); });
    EXPECT_TRUE(late.isEmpty());
    test::pumpEvents();
    // The first pump delivers the state; the second gives a repeated delivery the chance to show
    // up, so that "once" is really tested.
    test::pumpEvents();
    EXPECT_EQ(late, QList<std::optional<IdentityUser>>{restored});
    EXPECT_EQ(heard.size(), 1);
}

TEST_F(HostedIdentityClientTest, ALockedKeyringHoldsTheStartUntilReadingAgainRestoresTheSession)
{
    const auto account = *identity->addUser(kEmail, kPassword);
    storeSession(account.uid, identity->issueTokens(account.uid).refreshToken);
    secrets.setFailure(SecretStoreError::Kind::locked);
    launch();
    int told = 0;
    // Set after launch() and still told of the first failure: the keyring's answer has to arrive
    // from the event loop, not while the client is being built.
    client->setSessionKeepingObserver([&told] { ++told; });
    ASSERT_TRUE(test::pumpUntil([this] { return client->sessionReadingFailure().has_value(); }));
    EXPECT_EQ(client->sessionReadingFailure(), SecretStoreError::Kind::locked);
    EXPECT_EQ(told, 1);
    // Nobody hears "signed out": the start is not over.
    test::pumpEvents();
    EXPECT_FALSE(client->hasRestored());
    EXPECT_TRUE(heard.isEmpty());
    // The two failures are kept apart: reading concerns the session of an earlier run, keeping
    // concerns one that was just made. A locked keyring at the start sets only the first.
    EXPECT_EQ(client->sessionKeepingFailure(), std::nullopt) << "nothing to keep yet";

    // Still locked: still waiting.
    runTask(client->readSessionAgain());
    EXPECT_EQ(client->sessionReadingFailure(), SecretStoreError::Kind::locked);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(heard.isEmpty());

    secrets.setFailure(std::nullopt);
    runTask(client->readSessionAgain());
    EXPECT_EQ(client->sessionReadingFailure(), std::nullopt);
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(client->hasRestored());
    ASSERT_EQ(heard.size(), 1);
    ASSERT_TRUE(heard[0]);
    EXPECT_EQ(heard[0]->uid, account.uid);
    // The attempts against the locked keyring reached no refresh token, so only the successful one
    // made an exchange.
    EXPECT_EQ(refreshes(), 1);
    // Over: reading again reads nothing.
    const int operations = secrets.operationCount();
    // Once the restore has ended, the call returns without touching the keyring. Reading again at
    // this point could replace the current session by the stored one.
    runTask(client->readSessionAgain());
    EXPECT_EQ(secrets.operationCount(), operations);
}

TEST_F(HostedIdentityClientTest, AnyOtherKeyringFailureStartsSignedOutAndLeavesTheStoredSession)
{
    const auto account = *identity->addUser(kEmail, kPassword);
    storeSession(account.uid, identity->issueTokens(account.uid).refreshToken);
    // Only a locked keyring is waited for, since unlocking it can still bring the session. With
    // these kinds the start ends at once with nobody signed in.
    for (const auto kind :
        {SecretStoreError::Kind::noBackend, SecretStoreError::Kind::accessDenied, SecretStoreError::Kind::other}) {
        SCOPED_TRACE(int(kind));
        // Set before start(), which reads the keyring, and cleared again below before the entry is
        // looked at. Each round builds a new client over the same stored session.
        secrets.setFailure(kind);
        heard.clear();
        start();
        EXPECT_EQ(heard, QList<std::optional<IdentityUser>>{std::nullopt});
        EXPECT_EQ(client->sessionReadingFailure(), std::nullopt);
        secrets.setFailure(std::nullopt);
        // Being unable to read the entry is no reason to remove it: a later start with a working
        // keyring can still restore it.
        EXPECT_TRUE(storedSession().has_value());
    }
}

TEST_F(HostedIdentityClientTest, ASignInWhileTheStartWaitsForTheKeyringEndsTheWait)
{
    const auto account = *identity->addUser(kEmail, kPassword);
    storeSession(account.uid, identity->issueTokens(account.uid).refreshToken);
    secrets.setFailure(SecretStoreError::Kind::locked);
    launch();
    ASSERT_TRUE(test::pumpUntil([this] { return client->sessionReadingFailure().has_value(); }));

    // Cleared before the sign-in, so the new session can be stored. The client isn't asked to read
    // again, so it is the sign-in alone that ends the wait.
    secrets.setFailure(std::nullopt);
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    EXPECT_EQ(client->sessionReadingFailure(), std::nullopt);
    EXPECT_TRUE(client->hasRestored());
    // The first thing heard is the user. The start never reports nobody, because it was still open
    // when the sign-in ended it.
    EXPECT_EQ(heard, QList<std::optional<IdentityUser>>{user});
    // The old session is not read over the new one.
    runTask(client->readSessionAgain());
    EXPECT_EQ(heard.size(), 1);
    EXPECT_EQ(client->currentUser(), user);
}

TEST_F(HostedIdentityClientTest, ARefusedStoredSessionEndsQuietlyAtStart)
{
    const auto account = *identity->addUser(kEmail, kPassword);
    storeSession(account.uid, identity->issueTokens(account.uid).refreshToken);
    // Revoked after the entry was stored: the client finds a session that looks whole, and only
    // the exchange shows that it is over.
    identity->revokeRefreshTokens(account.uid);
    start();
    EXPECT_EQ(heard, QList<std::optional<IdentityUser>>{std::nullopt});
    EXPECT_EQ(client->currentUser(), std::nullopt);
    // The entry may go a little after the restore has ended, so the test waits for its removal
    // instead of looking once.
    EXPECT_TRUE(test::pumpUntil([this] { return !storedSession(); }));
}

TEST_F(HostedIdentityClientTest, ANetworkFailureAtStartKeepsTheUserWithoutAToken)
{
    const auto account = *identity->addUser(kEmail, kPassword);
    storeSession(account.uid, identity->issueTokens(account.uid).refreshToken);
    // Takes only the next exchange and drops the connection without an answer; later ones reach
    // the usual route. A lost connection says nothing about the session, so unlike a refusal it
    // must not sign the user out.
    backend.on("POST", "/v1/token").once(fake::Reply::json(QJsonObject{}).droppingAfter(0));
    start();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0]->uid, account.uid);
    EXPECT_TRUE(storedSession());

    const QString token = runTask(client->idToken(account.uid));
    EXPECT_EQ(identity->uidForIdToken(token.toUtf8()), account.uid);
    // One is the restore's failed exchange, the other was made by idToken(), which found no token
    // to hand out.
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(HostedIdentityClientTest, RefreshesTheIdTokenOnlyWhenItExpiresWithinFiveMinutes)
{
    identity->addUser(kEmail, kPassword);
    start();
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    // This token came with the sign-in itself, so handing it out needs no refresh.
    const QString first = runTask(client->idToken(user.uid));
    EXPECT_EQ(identity->uidForIdToken(first.toUtf8()), user.uid);

    clock.advance(299s); // 301 s of its 600 left
    // Tokens are compared without printing them, even in a failure.
    EXPECT_TRUE(runTask(client->idToken(user.uid)) == first);
    EXPECT_EQ(refreshes(), 0);

    // The two steps close in on the limit of 300 s from both sides: 600 - 299 = 301 s left keeps
    // the token, 600 - 301 = 299 s left renews it.
    clock.advance(2s); // 299 s left
    const QString second = runTask(client->idToken(user.uid));
    EXPECT_TRUE(second != first);
    EXPECT_EQ(identity->uidForIdToken(second.toUtf8()), user.uid);
    EXPECT_TRUE(runTask(client->idToken(user.uid)) == second);
    // The second token has its own full 600 s from the moment of its refresh, so asking again made
    // no other request.
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(identityFailure(client->idToken(QStringLiteral("someone-else"))), Code::userMismatch);
}

TEST_F(HostedIdentityClientTest, ASessionTheServiceRevokedEndsAtTheNextRefresh)
{
    identity->addUser(kEmail, kPassword);
    start();
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    identity->revokeRefreshTokens(user.uid);
    // Leaves 299 s of 600, which forces a refresh. Without it the client would hand out the token
    // it holds and not notice the revocation.
    clock.advance(301s);
    EXPECT_EQ(identityFailure(client->idToken(user.uid)), Code::invalidUserToken);
    EXPECT_EQ(client->currentUser(), std::nullopt);
    EXPECT_EQ(heard, (QList<std::optional<IdentityUser>>{std::nullopt, user, std::nullopt}));
    // The stored entry has to be gone by the time the caller gets the error, or the next start
    // would try the revoked session again.
    EXPECT_FALSE(storedSession().has_value());
}

TEST_F(HostedIdentityClientTest, ConcurrentCallersShareOneRefresh)
{
    identity->addUser(kEmail, kPassword);
    start();
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    clock.advance(301s);
    auto first = client->idToken(user.uid);
    // QCoro tasks run as soon as they are called, up to their first wait. The first call has thus
    // begun its refresh when the second one comes, and the second has to join it.
    auto second = client->idToken(user.uid);
    const QString token = runTask(std::move(first));
    EXPECT_TRUE(runTask(std::move(second)) == token);
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(HostedIdentityClientTest, ARefusedTokenIsRenewedOnceForAllWhoBringItAndARefusedRenewalEndsTheSession)
{
    identity->addUser(kEmail, kPassword);
    start();
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    const QString refused = runTask(client->idToken(user.uid));

    // Well within its life, yet refused: every caller that brings it shares one refresh.
    auto first = client->renewedIdToken(user.uid, refused);
    // Both callers bring the same refused token while its renewal is under way. A second exchange
    // would show in the count below.
    auto second = client->renewedIdToken(user.uid, refused);
    const QString renewed = runTask(std::move(first));
    EXPECT_TRUE(runTask(std::move(second)) == renewed);
    EXPECT_TRUE(renewed != refused);
    EXPECT_EQ(identity->uidForIdToken(renewed.toUtf8()), user.uid);
    EXPECT_EQ(refreshes(), 1);
    // One that brings it late gets the renewed token, and so does every request.
    EXPECT_TRUE(runTask(client->renewedIdToken(user.uid, refused)) == renewed);
    // The refused token is compared with the one now held. They differ, so a late caller is given
    // the held one without a request, and idToken() returns the same.
    EXPECT_TRUE(runTask(client->idToken(user.uid)) == renewed);
    EXPECT_EQ(refreshes(), 1);

    // A service that no longer knows the session refuses the renewal: signed out.
    identity->revokeRefreshTokens(user.uid);
    // It has to be the token now held: bringing the older one would just return the renewed token
    // and never ask the service.
    EXPECT_EQ(identityFailure(client->renewedIdToken(user.uid, renewed)), Code::invalidUserToken);
    EXPECT_EQ(client->currentUser(), std::nullopt);
    EXPECT_EQ(heard, (QList<std::optional<IdentityUser>>{std::nullopt, user, std::nullopt}));
}

TEST_F(HostedIdentityClientTest, ATokenFetchedForASessionThatEndedIsNotHandedOut)
{
    identity->addUser(kEmail, kPassword);
    start();
    const IdentityUser user = runTask(client->signIn(kEmail, kPassword));
    clock.advance(301s);
    // The hold must be in place before the token is asked for, since it catches the request that
    // idToken() sends.
    const auto gate = backend.on("POST", "/v1/token").hold();
    auto pending = client->idToken(user.uid);
    // Waiting for the request to arrive makes sure the sign-out falls between question and answer,
    // not before the question was sent.
    ASSERT_TRUE(test::pumpUntil([&gate] { return gate->hasArrived(); }));
    runTask(client->signOut());
    // Issued after the sign-out, so the late answer is a valid one. The client must turn it down
    // because the session it was asked for has ended, not because its tokens are bad.
    const IdentityStore::Tokens late = identity->issueTokens(user.uid);
    gate->release(fake::Reply::json(QJsonObject{{QStringLiteral("id_token"), late.idToken},
        {QStringLiteral("refresh_token"), late.refreshToken}, {QStringLiteral("expires_in"), QStringLiteral("600")},
        {QStringLiteral("user_id"), user.uid}}));
    EXPECT_EQ(identityFailure(std::move(pending)), Code::nullUser);
    EXPECT_EQ(client->currentUser(), std::nullopt);
    // Had the late answer been taken, its refresh token would have been stored and the next start
    // would have signed the user in again.
    EXPECT_FALSE(storedSession().has_value());
}

TEST_F(HostedIdentityClientTest, SignsInWithAProviderCredential)
{
    start();
    const IdentityCredential google =
        IdentityCredential::google(QStringLiteral("google-id"), QStringLiteral("google-access"));
    const IdentityUser fromGoogle = runTask(client->signIn(google));
    EXPECT_EQ(client->currentUser(), fromGoogle);
    const QJsonObject sent = backend.requests("POST", "/v1/accounts:signInWithIdp").last().json().object();
    // The credential travels as a form-encoded string inside the JSON body. It is parsed here as a
    // form, so the checks see the decoded values and don't depend on the order of the fields.
    const QUrlQuery postBody(sent[QStringLiteral("postBody")].toString());
    EXPECT_EQ(postBody.queryItemValue(QStringLiteral("providerId")), QStringLiteral("google.com"));
    EXPECT_EQ(postBody.queryItemValue(QStringLiteral("id_token")), QStringLiteral("google-id"));
    EXPECT_EQ(postBody.queryItemValue(QStringLiteral("access_token")), QStringLiteral("google-access"));
    EXPECT_EQ(sent[QStringLiteral("returnSecureToken")], QJsonValue(true));

    EXPECT_EQ(runTask(client->signIn(google)).uid, fromGoogle.uid);
    // Form characters in a token stay inside it.
    const IdentityCredential github = IdentityCredential::github(QStringLiteral("gh+token&providerId=google.com"));
    // Sent unescaped, the token would break up at "&" into "gh+token" and a second providerId
    // field naming another provider, and a form reader may take "+" for a space. The account must
    // therefore differ from the other provider's and be found again by the same token.
    const IdentityUser fromGithub = runTask(client->signIn(github));
    EXPECT_NE(fromGithub.uid, fromGoogle.uid);
    EXPECT_EQ(runTask(client->signIn(github)).uid, fromGithub.uid);
    // Filled in by hand to name a provider other than the two above. The answer is an error code
    // of its own kind, not one of those for a wrong password or an unknown user.
    EXPECT_EQ(identityFailure(client->signIn(IdentityCredential{.providerId = QStringLiteral("example.com"),
                  .idToken = {},
                  .accessToken = QStringLiteral("t")})),
        Code::invalidCredential);
}

} // namespace
} // namespace quorell
