#pragma once

// What the fan-out form and status sheet reach beyond their coordinator or
// model: an app state whose thread loads the test scripts, analytics over a
// recording client, a recording announcer, provider readiness that nothing
// reads from the backend, and a fake clock.

#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Thread.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "services/providers/ProviderReadinessStore.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <QtCore/QStringList>

#include <memory>
#include <stdexcept>

namespace quorell::test {

struct AssetFanoutSheetServices
{
    AssetFanoutSheetServices()
    {
        AppStateLinkDependencies links;
        links.currentFirebaseUserID = [] { return std::optional<QString>(QStringLiteral("uid-1")); };
        links.fetchThread = [this](QString threadId) -> QCoro::Task<Thread> {
            fetchedThreads.append(threadId);
            if (failThreadFetch)
                throw std::runtime_error("no such thread");
            Thread thread;
            thread.id = threadId;
            thread.userId = QStringLiteral("owner");
            co_return thread;
        };
        appState = makeQuietAppState(journeys, bus, defaults, std::move(links));
    }

    // Blocks or frees agent sends: no account can chat, or one can.
    void setAgentSendsBlocked(bool blocked)
    {
        if (blocked) {
            readiness.applyAccounts({}, true);
            return;
        }
        ProviderAccount account;
        account.id = QStringLiteral("account-1");
        account.provider = QStringLiteral("openai");
        account.scopes = QStringList{QStringLiteral("chat")};
        readiness.applyAccounts({account}, true);
    }

    // The thread the app state was last asked to open, if any.
    std::optional<QString> openedThreadId() const
    {
        const std::optional<DeepLinkTarget> &link = appState->pendingDeepLink();
        if (!link)
            return std::nullopt;
        if (const auto *thread = std::get_if<DeepLinkTarget::Thread>(&link->value))
            return thread->thread.id;
        return std::nullopt;
    }

    FakeClock clock;
    NotificationBus bus;
    FakeUserDefaults defaults;
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    QStringList fetchedThreads;
    bool failThreadFetch = false;
    std::unique_ptr<AppState> appState;
    RecordingAnnouncer announcer;
    RecordedSurfaceViews analytics;
    ProviderReadinessStore readiness{{
        .loadAccounts = [](bool) -> QCoro::Task<ProviderReadinessStore::AccountRead> {
            throw std::runtime_error("No provider accounts in this test.");
        },
        .notifications = bus,
        .clock = clock,
        .accountId = QStringLiteral("uid-1"),
    }};
};

} // namespace quorell::test
