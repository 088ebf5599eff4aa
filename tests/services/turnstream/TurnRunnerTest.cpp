// The default runner's bindings to the live services: the key and token
// steps of a stream request, the base URL and a cancelled wait.

#include "services/turnstream/TurnRunner.h"

#include "api/client/APIError.h"
#include "platform/net/HTTPStream.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/chat/ChatService.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "services/journeys/Journeys.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quorell;

namespace {

// Builds the default TurnRunner on real encryption and chat services, with a fake secret store and
// a test backend below them, and checks the key, token, URL and sleeper it binds. The lambdas
// given to the services read signedIn, tokens and serverFingerprint when they are called, so a
// test can change the signed-in user or the server's answer after SetUp. The runner itself stays
// bound to "uid-1", and the tests work with the difference between that user and the one signed in
// at the moment.
class TurnRunnerDefaultTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        // Comes first because the services below are built on members of the base, such as client.
        APIClientFixture::SetUp();
        EncryptionService::FingerprintCalls fingerprints;
        // The hook runs before the fingerprint is returned, which lets a test change state in the
        // middle of a key's verification. The fingerprint is read afterwards, so a hook could
        // change that too.
        fingerprints.fetch = [this](QString, CancellationToken) -> QCoro::Task<std::optional<QString>> {
            // Calling an empty std::function throws, so tests that set no hook need this check.
            if (serverFingerprintFetched)
                serverFingerprintFetched();
            co_return std::optional<QString>(serverFingerprint);
        };
        // The services are made in order of need: chat refers to encryption, and the runner refers
        // to both.
        encryption = std::make_unique<EncryptionService>(EncryptionService::Dependencies{
            .secrets = secrets,
            .clock = clock,
            .currentFirebaseUserIdProvider = [this] { return signedIn; },
            .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
            .decryptionKeyLookupOverride = {},
            .fingerprints = fingerprints,
        });
        chat = std::make_unique<ChatService>(ChatService::Dependencies{
            .api = *client,
            .encryption = *encryption,
            .clock = clock,
            .signedIn = signedInAs.account(),
        });
        runner = std::make_unique<TurnRunner>(TurnRunner::makeDefault(TurnRunner::LiveServices{
            .chat = *chat,
            .api = *client,
            .encryption = *encryption,
            .sharedSession = transport,
            .info = info,
            .clock = clock,
            .journeys = journeys,
            .userId = QStringLiteral("uid-1"),
            .idToken = [this](QString uid) -> QCoro::Task<std::optional<QString>> {
                // Gives a token only to the user signed in at the time of the call. With nobody
                // signed in the comparison is false, so the answer is none.
                co_return uid == signedIn ? std::optional<QString>(tokens.value(uid)) : std::nullopt;
            },
        }));
    }

    // Needs SetUp to have run, since the account name under which the key is stored comes from the
    // encryption service.
    void storeKeyOf(const QString &uid)
    {
        secrets.setSecret(EncryptionService::synchronizableService, encryption->keychainAccount(uid), keyBytes);
    }

    const QByteArray keyBytes = QByteArray(SymmetricKey::byteCount, '\x07');
    // Runs as the server's fingerprint is fetched, in the key's verification.
    std::function<void()> serverFingerprintFetched;
    // Computed from the same bytes as keyBytes, so a stored key passes verification unless a test
    // changes this value.
    std::optional<QString> serverFingerprint =
        EncryptionService::keyFingerprint(*SymmetricKey::fromRawBytes(QByteArray(SymmetricKey::byteCount, '\x07')));
    // Members are destroyed in reverse order, so the stores and journeys declared here outlive the
    // services and the runner that refer to them.
    test::FakeSecretStore secrets;
    test::RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    test::SignedInAs signedInAs{signedIn};
    std::unique_ptr<EncryptionService> encryption;
    std::unique_ptr<ChatService> chat;
    std::unique_ptr<TurnRunner> runner;
};

} // namespace

TEST_F(TurnRunnerDefaultTest, GivesTheVerifiedKeyOfTheSignedInUserOrNone)
{
    const TurnRunner::Dependencies &bound = runner->dependencies();
    const QString uid = QStringLiteral("uid-1");
    EXPECT_EQ(test::runTask(bound.getWyrleKey(uid)), std::nullopt) << "no key stored";

    storeKeyOf(uid);
    // The key is handed out as Base64 text, not as raw bytes.
    EXPECT_EQ(test::runTask(bound.getWyrleKey(uid)), QString::fromLatin1(keyBytes.toBase64()));
    EXPECT_EQ(test::runTask(bound.getWyrleKey(QStringLiteral("uid-2"))), std::nullopt) << "not the signed-in user";

    // The key was verified a moment ago; the reset makes the service fetch and compare the
    // fingerprint again, so that the changed one takes effect.
    encryption->resetVerificationState();
    serverFingerprint = QString(64, QLatin1Char('0'));
    EXPECT_EQ(test::runTask(bound.getWyrleKey(uid)), std::nullopt) << "not the account's key";
}

TEST_F(TurnRunnerDefaultTest, BindsTheAccountsUserTheTokenAndTheBaseURL)
{
    const TurnRunner::Dependencies &bound = runner->dependencies();
    EXPECT_EQ(bound.userId, QStringLiteral("uid-1"));
    EXPECT_EQ(test::runTask(bound.getIDToken(QStringLiteral("uid-1"))), QStringLiteral("id-token-1"));
    EXPECT_EQ(test::runTask(bound.getIDToken(QStringLiteral("uid-2"))), std::nullopt);
    // The same uid that had a token two lines earlier now gets none: the binding asks anew on each
    // call and keeps no token.
    signedIn.reset();
    EXPECT_EQ(test::runTask(bound.getIDToken(QStringLiteral("uid-1"))), std::nullopt);
    EXPECT_EQ(bound.urlSession.pointer(), nullptr);
    EXPECT_EQ(bound.apiBaseURL(), backend.baseUrl().toString() + QStringLiteral("/api/v1"));

    // A cancelled wait ends at once, without an error.
    CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_NO_THROW(test::runTask(bound.sleeper(std::chrono::seconds(5), cancelled.token())));
}

// The identity service may sign another user in before the account's session
// ends: a stream request of the account made then, or whose key is had as it
// happens, goes out for nobody.
TEST_F(TurnRunnerDefaultTest, SendsNoStreamRequestOnceAnotherUserSignedIn)
{
    storeKeyOf(QStringLiteral("uid-1"));
    // The second user has a valid token too. A runner that asked for the current user's token
    // would get one and send the request, so the refusal shows that it asks for its own user's.
    tokens[QStringLiteral("uid-2")] = QStringLiteral("id-token-2");
    const auto outcome = [this] {
        return test::runTask(runner->openConnection(FactCursor::startingOn(QStringLiteral("t1")), transport, {}));
    };
    // Turns the outcome into a short label. If a connection had been opened, std::get would throw
    // inside the try and the result would be "other", so an unexpected success fails the
    // comparison.
    const auto refusedWith = [](const TurnRunner::ConnectionOutcome &opened) -> QString {
        try {
            std::rethrow_exception(std::get<std::exception_ptr>(opened));
        } catch (const APIError &error) {
            if (error.caseAs<apierror::NoAuthToken>())
                return QStringLiteral("no auth token");
            if (error.caseAs<apierror::EncryptionKeyUnavailable>())
                return QStringLiteral("no key");
        } catch (...) {
        }
        return QStringLiteral("other");
    };

    // The key of "uid-1" would be refused here as well, yet the error is the missing token: the
    // token step comes before the key step.
    signedIn = QStringLiteral("uid-2");
    EXPECT_EQ(refusedWith(outcome()), QStringLiteral("no auth token")) << "signed in before the request";

    signedIn = QStringLiteral("uid-1");
    // Makes the verification fetch the fingerprint, which is where the hook below switches the
    // user. By then the token of "uid-1" has been obtained, so only the key step can refuse.
    encryption->resetVerificationState();
    serverFingerprintFetched = [this] { signedIn = QStringLiteral("uid-2"); };
    EXPECT_EQ(refusedWith(outcome()), QStringLiteral("no key")) << "signed in while the key was had";
    // Covers both attempts: neither reached the backend.
    EXPECT_TRUE(backend.requests().isEmpty());
}
