// The manager's live bindings: the session's user owns the skills, and the
// app state's key verification lets them be sealed.

#include "services/skills/SkillSyncManager.h"

#include "base/notify/NotificationBus.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/appstate/AppState.h"
#include "services/encryption/EncryptionService.h"
#include "services/journeys/Journeys.h"
#include "services/learning/LearningPersistenceController.h"
#include "tests/services/AuthTestFixture.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RecordingSignposter.h"

#include <QtCore/QTemporaryDir>

namespace quorell::test {
namespace {

using namespace Qt::StringLiterals;

class SkillSyncManagerLive : public AuthServiceTest
{
protected:
    // The body runs after the members are built, so both the secret store and the encryption
    // service exist when the account key for uid-a is put in place.
    SkillSyncManagerLive()
    {
        secrets.setSecret(EncryptionService::synchronizableService, encryption.keychainAccount(u"uid-a"_s),
            QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    }

    // Members are built from top to bottom and several take earlier ones: the journeys need the
    // signposts and run loop, the app state needs the journeys and notifications, and the
    // encryption needs the secrets. Keep this order.
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus notifications;
    std::unique_ptr<AppState> appState = makeQuietAppState(journeys, notifications, defaults);
    FakeSecretStore secrets;
    // The user is looked up on each call, so the service follows the sign-in that the test reports
    // later on.
    EncryptionService encryption{{
        .secrets = secrets,
        .clock = clock,
        .currentFirebaseUserIdProvider = [this] { return signedIn.currentFirebaseUserID(); },
        .keyItemScopeProvider = [] { return std::optional<QString>(u"proj.production"_s); },
        .decryptionKeyLookupOverride = {},
    }};
    QTemporaryDir folder;
    LearningPersistenceController store{
        {.defaults = defaults, .storeFile = LearningPersistenceController::defaultStoreFile(folder.path())}};
};

TEST_F(SkillSyncManagerLive, theSessionsUserOwnsSkillsSealedOnceTheKeyIsVerified)
{
    SkillSyncManager manager(SkillSyncManager::live(store, encryption, *appState, service(), transport,
        SkillRepositorySource::github(), clock));
    const QUrl file = QUrl::fromLocalFile(u"/home/me/skills/pdf/SKILL.md"_s);

    // With nobody signed in the import ends without an error and stores nothing.
    runTask(manager.importSkillFile(u"Signed out"_s, file));
    EXPECT_TRUE(store.records().agentSkills.isEmpty());

    report(userA());
    // The backend's user has another id than the Firebase account uid-a. The key is found under
    // uid-a, while the skill is owned by "backend-user".
    service().adoptUser(User{.id = u"backend-user"_s, .email = u"a@example.com"_s, .name = u"Ada"_s}, u"uid-a"_s);
    // A check still under way is not enough; sealing waits for Verified, and until then the file
    // is skipped.
    appState->keyCheck().setKeyVerificationStatus(keyverification::Checking{});
    runTask(manager.importSkillFile(u"Not verified"_s, file));
    EXPECT_TRUE(store.records().agentSkills.isEmpty());

    appState->keyCheck().setKeyVerificationStatus(keyverification::Verified{});
    runTask(manager.importSkillFile(u"Verified"_s, file));
    ASSERT_EQ(store.records().agentSkills.size(), 1);
    const AgentSkill stored = store.records().agentSkills.first();
    EXPECT_EQ(stored.ownerId, u"backend-user"_s);
    EXPECT_EQ(runTask(encryption.decryptString(stored.content, {})), u"Verified"_s);
    // A skill imported from a file starts switched off, so it has to be enabled before
    // enabledSkills returns it.
    ASSERT_TRUE(runTask(store.save([](LearningRecords &records) { records.agentSkills.first().isEnabled = true; })));
    EXPECT_EQ(runTask(manager.enabledSkills(std::nullopt)), u"\n## Skill: pdf\nVerified"_s);
}

} // namespace
} // namespace quorell::test
