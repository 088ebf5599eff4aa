// The default runner's bindings to the live services: the key and token
// steps of a stream request, the base URL and a cancelled wait.

#include "services/turnstream/TurnRunner.h"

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

#include <memory>

using namespace quorell;

namespace {

class TurnRunnerDefaultTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        EncryptionService::FingerprintCalls fingerprints;
        fingerprints.fetch = [this](QString, CancellationToken) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(serverFingerprint);
        };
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
            .signedIn = signedInAs.account(),
            .idToken = [this](QString uid) -> QCoro::Task<std::optional<QString>> {
                co_return uid == signedIn ? std::optional<QString>(tokens.value(uid)) : std::nullopt;
            },
        }));
    }

    void storeKeyOf(const QString &uid)
    {
        secrets.setSecret(EncryptionService::synchronizableService, encryption->keychainAccount(uid), keyBytes);
    }

    const QByteArray keyBytes = QByteArray(SymmetricKey::byteCount, '\x07');
    std::optional<QString> serverFingerprint =
        EncryptionService::keyFingerprint(*SymmetricKey::fromRawBytes(QByteArray(SymmetricKey::byteCount, '\x07')));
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
    EXPECT_EQ(test::runTask(bound.getWyrleKey(uid)), QString::fromLatin1(keyBytes.toBase64()));
    EXPECT_EQ(test::runTask(bound.getWyrleKey(QStringLiteral("uid-2"))), std::nullopt) << "not the signed-in user";

    encryption->resetVerificationState();
    serverFingerprint = QString(64, QLatin1Char('0'));
    EXPECT_EQ(test::runTask(bound.getWyrleKey(uid)), std::nullopt) << "not the account's key";
}

TEST_F(TurnRunnerDefaultTest, BindsTheSignedInUserTheTokenAndTheBaseURL)
{
    const TurnRunner::Dependencies &bound = runner->dependencies();
    EXPECT_EQ(bound.currentUserID(), QStringLiteral("uid-1"));
    EXPECT_EQ(test::runTask(bound.getIDToken(QStringLiteral("uid-1"))), QStringLiteral("id-token-1"));
    EXPECT_EQ(test::runTask(bound.getIDToken(std::nullopt)), QStringLiteral("id-token-1"));
    EXPECT_EQ(test::runTask(bound.getIDToken(QStringLiteral("uid-2"))), std::nullopt);
    signedIn.reset();
    EXPECT_EQ(test::runTask(bound.getIDToken(std::nullopt)), std::nullopt);
    EXPECT_EQ(bound.urlSession.pointer(), nullptr);
    EXPECT_EQ(bound.apiBaseURL(), backend.baseUrl().toString() + QStringLiteral("/api/v1"));

    // A cancelled wait ends at once, without an error.
    CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_NO_THROW(test::runTask(bound.sleeper(std::chrono::seconds(5), cancelled.token())));
}
