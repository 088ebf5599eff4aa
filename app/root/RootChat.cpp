#include "app/root/RootChat.h"

#include "app/root/RootObjects.h"
#include "base/cache/ContentCacheRegistry.h"
#include "base/ref/OptionalRef.h"
#include "base/time/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "services/account/CurrentAccount.h"
#include "services/account/SignedInObject.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/auth/AuthService.h"
#include "services/place/LastVisits.h"
#include "services/roles/RoleService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/wyrles/WyrleCollaborationService.h"

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

namespace {

// Tells when the signed-in account's draft marks change (its server drafts
// and the drafts its turns handed back), and when another session, or none,
// takes over: each account's session has drafts and turns of its own.
void observeAccountDraftMarks(const RootSession &session, const QObject *context, const std::function<void()> &onChange)
{
    const auto observe = [context, onChange](const RootSession &session) {
        if (const OptionalRef<DraftSync> drafts = session.accountDrafts) {
            QObject::connect(&*drafts, &DraftSync::changed, context, [onChange](DraftSync::Observed field) {
                if (field == DraftSync::Observed::serverDraftThreadIds)
                    onChange();
            });
        }
        if (const OptionalRef<ChatStreamingManager> streaming = session.accountStreaming) {
            QObject::connect(&*streaming, &ChatStreamingManager::changed, context,
                [onChange](ChatStreamingManager::Field field) {
                    if (field == ChatStreamingManager::Field::returnedDrafts)
                        onChange();
                });
        }
    };
    observe(session);
    QObject::connect(&session.currentAccount, &CurrentAccount::changed, context, [&session, observe, onChange] {
        observe(session);
        onChange();
    });
}

} // namespace

RootChat::RootChat(RootObjects &objects)
    : root(objects)
    , platform(objects.platform)
    , session(objects.session)
    , streamingCollaborators{session.accountWorkspace, appState, session.accountWaitingWork, platform.announcer,
          session.push, session.accountReadiness, [this] { return session.accountThreads; }}
    , lifecycleCollaborators{session.accountStreaming, session.accountWorkspace, session.push,
          session.accountActivityBadges,
          {.automation = session.accountAutomationAssets, .defaultWyrleReseal = session.accountDefaultWyrleReseal},
          session.localAgent, session.applicationBadge}
    , lifecycleActions{lifecycleCollaborators, platform.clock}
    , deepLinkEnvironment(session.deepLinkEnvironment)
    , stagedInviteTokens(
          std::make_shared<KeychainStagedWyrleInviteTokenStore>(platform.keyring, *platform.userDefaults))
    , appState{{
          .journeys = platform.journeys,
          .notifications = platform.notifications,
          .drafts = {
              .serverDraftThreadIds =
                  [this] {
                      const OptionalRef<DraftSync> drafts = session.accountDrafts;
                      return drafts ? drafts->serverDraftThreadIds() : QSet<QString>();
                  },
              .returnedDraftThreadIds =
                  [this] {
                      const OptionalRef<ChatStreamingManager> streaming = session.accountStreaming;
                      return streaming ? streaming->records().returnedDrafts().keys() : QList<QString>();
                  },
              .observe = [this](const QObject *context,
                             std::function<void()> onChange) { observeAccountDraftMarks(session, context, onChange); },
          },
          .defaults = *platform.userDefaults,
          .keyVerificationOperation = AccountKeyCheck::defaultKeyVerificationOperation(session.encryption),
          .keyVerificationSessionReset = AccountKeyCheck::defaultKeyVerificationSessionReset(session.encryption),
          .links = {
              .deepLinkEnvironment = deepLinkEnvironment,
              .stagedInviteTokens = stagedInviteTokens,
              .fetchThread = [this](QString threadId) { return session.fetchAccountThread(std::move(threadId)); },
              .createThread =
                  [this](QString wyrleId, std::optional<QString> agentId) {
                      return session.createAccountThread(std::move(wyrleId), std::move(agentId));
                  },
              .restoreWorkspace =
                  [this] {
                      return callSignedIn(session.accountWorkspace, &WorkspaceStore::restoreAndRefresh,
                          CancellationToken());
                  },
              .loadRoles =
                  [this](QString wyrleId) {
                      return callSignedIn(session.accountRoles, &RoleService::loadRoles, std::move(wyrleId), false,
                          CancellationToken());
                  },
              .currentFirebaseUserID = [this] { return session.signedIn.currentFirebaseUserID(); },
              .acceptInvite =
                  [this](QString token) {
                      return callSignedIn(session.accountCollaboration, &WyrleCollaborationService::acceptInvite,
                          std::move(token), CancellationToken());
                  },
              .openAcceptedInvite =
                  [this](WyrleInvite invite, AppState &state) {
                      return callSignedIn(session.accountInviteAcceptFlow, &WyrleInviteAcceptFlow::openAcceptedWyrle,
                          std::move(invite), std::ref(state), std::function<void(const QString &)>(),
                          CancellationToken());
                  },
              .startFeatureAttempt =
                  [this](FeatureAction action, AnalyticsEntryPoint entryPoint) {
                      return platform.analytics.startFeatureAttempt(action, entryPoint, std::nullopt);
                  },
              .commitFeatureAttempt =
                  [this](const FeatureAttempt &attempt) { platform.analytics.commitFeatureAttempt(attempt); },
              .finishFeatureAttempt =
                  [this](const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
                      std::optional<AnalyticsFailureCategory> category) {
                      platform.analytics.finishFeatureAttempt(attempt.id, attempt.action, outcome, category);
                  },
          },
          .signOut = {
              // The visits and the place themselves go with the account's session.
              .resetLastVisits =
                  [this] {
                      if (const std::optional<QString> account = session.auth.firebaseSessionID())
                          LastVisits::forgetOnThisDevice(*account, *platform.userDefaults);
                  },
              .clearContentCaches = [this] { platform.contentCaches.clearAll(); },
              .removeAssetThumbnails = [this] { AssetThumbnailStore::removeStored(platform.folders.cache); },
              .temporaryFolder = platform.folders.temporary,
          },
      }}
    , qaDiagnostics{{
          .appState = appState,
          .info = *platform.info,
          .clock = platform.clock,
          .clipboard = platform.clipboard,
          .observationLog =
              [this](const QString &threadId) {
                  const OptionalRef<ChatStreamingManager> streaming = session.accountStreaming;
                  return std::shared_ptr<const QAObservationLog>(streaming ? streaming->qaLog(threadId) : nullptr);
              },
      }}
{
}

RootChat::~RootChat()
{
    // The account's objects use the conversations' objects: they go first.
    session.currentAccount.signOut();
    // The keyring and the settings go with the platform; an invitation
    // token's save or clear still queued must not reach them.
    stagedInviteTokens->close();
}

} // namespace quorell
