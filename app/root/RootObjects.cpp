#include "app/root/RootObjects.h"

#include "app/AppStartUp.h"
#include "base/async/Guarded.h"
#include "services/account/SignedInObject.h"
#include "services/voice/VoiceCaptureService.h"

#include <QtWidgets/QWidget>

namespace quorell {

namespace {

// Voice notes a previous run recorded and never uploaded: a launch must not
// fail for a file it could not remove, so that is only logged.
void removeVoiceNotesLeftIn(const QString &temporaryFolder)
{
    try {
        VoiceCaptureService::removeLeftoverRecordings(temporaryFolder);
    } catch (...) {
        reportEscapedError(std::current_exception(), QStringLiteral("the removal of leftover voice notes"));
    }
}

} // namespace

QCoro::Task<void> refreshActivityBadge(OptionalRef<ActivityBadgeStore> badges, bool force)
{
    if (badges)
        co_await badges->refresh(force);
}

RootObjects::RootObjects(AppRoot::Platform given)
    : platform(*this, std::move(given))
    , session(*this)
    , chats(*this)
    , agents(*this)
    , screens(*this)
{
    platform.activity.followApplication();
    // A session the keyring refused is kept as soon as the keyring works again.
    platform.keyring.setAfterWorking([this] {
        if (platform.identity.sessionKeepingFailure())
            platform.sessionKeepingRetries.startLater(
                [this](CancellationToken) { return platform.identity.keepSessionAgain(); });
    });
    removeVoiceNotesLeftIn(platform.folders.temporary);
    platform.journeys.setVisibleThread([this] { return chats.appState.visibleThreadId(); });
    if (screens.isTestHost) {
        // Under a test host the window stays empty and nothing starts.
        screens.mainWindow.setCentralWidget(new QWidget);
    } else {
        AppStartUp{.journeys = platform.journeys,
            .analyticsClient = platform.analyticsClient,
            .temporaryFolder = platform.folders.temporary}
            .run();
        screens.makeRootContent();
        screens.makeMenusAndWindows();
    }
    // Whoever signs in sees their workspace: the snapshot first, then
    // the bootstrap, else the wyrle list.
    QObject::connect(&session.auth, &AuthService::changed, &screens.mainWindow, [this](AuthService::Field field) {
        if (field == AuthService::Field::firebaseSessionID && session.auth.firebaseSessionID())
            screens.workspaceLoads.startLater([this](CancellationToken token) {
                return callSignedIn(session.accountWorkspace, &WorkspaceStore::restoreAndRefresh, std::move(token));
            });
    });
}

} // namespace quorell
