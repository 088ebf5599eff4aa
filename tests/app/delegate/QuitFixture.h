#pragma once

#include "app/delegate/AppDelegate.h"
#include "app/delegate/HelperAppLauncher.h"
#include "app/delegate/QuitCoordinator.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "platform/push/InProcessRemotePush.h"
#include "services/account/AccountSession.h"
#include "services/drafts/DraftSync.h"
#include "tests/services/place/PlaceStoreFixture.h"

#include <QtCore/QStringList>

#include <memory>

namespace quorell::test {

// A helper launcher that records what it was asked. Its quit request
// answers at once, or never (until its token fires) when told so.
class ScriptedClaudeHelper final : public HelperAppLauncher
{
public:
    std::optional<qint64> launchedPid() const override { return pid; }
    QCoro::Task<void> launchIfNeeded() override
    {
        calls.append(QStringLiteral("launch"));
        co_return;
    }
    QCoro::Task<void> quitIfLaunched(CancellationToken token) override
    {
        calls.append(QStringLiteral("quit"));
        if (onQuit)
            onQuit();
        if (answersQuit)
            co_return;
        const SharedCompletion<> never;
        try {
            co_await never.wait(token);
        } catch (const Cancelled &) {
            quitCancelled = true;
        }
    }

    std::optional<qint64> pid;
    bool answersQuit = true;
    std::function<void()> onQuit;
    QStringList calls;
    bool quitCancelled = false;
};

// An application delegate over a real place store and a real draft store
// against the fake backend, a scripted helper and an in-process push
// channel, and the quit coordinator that asks it; `terminated` counts the
// ends of the application.
class QuitFixture : public PlaceStoreFixture
{
protected:
    void SetUp() override
    {
        PlaceStoreFixture::SetUp();
        drafts = std::make_unique<DraftSync>(DraftSync::liveDependencies(*client, draftSession, defaults, clock));
        makeDelegate();
    }

    // A new delegate and coordinator, over the environment as it is now.
    void makeDelegate()
    {
        coordinator.reset();
        delegate = std::make_unique<AppDelegate>(AppDelegate::Dependencies{
            .clock = clock,
            .environment = environment,
            .push = push,
            .place = store,
            .hasUnsentDrafts = [this] { return drafts->hasUnsentText(); },
            .sendUnsentDrafts = [this] { return drafts->sendUnsentText(); },
            .helper = helper,
            .isLocalToolsEnabled = [this] { return localToolsEnabled; },
            .isRelayWantedForCurrentUser = [this] { return relayWanted; },
            .installNotificationCenterDelegate = [this] { ++notificationCenterDelegates; },
            .handleAPNsToken = [this](const QByteArray &token) { tokens.append(token); },
            .handleRemotePushPayload = [this](const QVariantMap &userInfo) { payloads.append(userInfo); },
        });
        coordinator = std::make_unique<QuitCoordinator>(*delegate, [this] {
            ++terminated;
            if (onTerminate)
                onTerminate();
        });
    }

    void TearDown() override
    {
        coordinator.reset();
        delegate.reset();
        drafts.reset();
        PlaceStoreFixture::TearDown();
    }

    // A change waiting for its debounce, unsent.
    void recordUnsentChange()
    {
        store->recordActivitySeen(QStringLiteral("seen before quitting"), placeTime(1));
        ASSERT_TRUE(store->hasUnsentChanges());
    }

    fake::Route &draftWrites() { return backend.on("PUT", "/api/v1/threads/{id}/draft"); }

    // Text typed into a thread's composer, its pause not over: unwritten.
    void typeUnsentDraft(const QString &text)
    {
        drafts->textDidChange(QStringLiteral("thread:t1"), text);
        ASSERT_TRUE(drafts->hasUnsentText());
    }

    // The texts of the thread drafts the backend received, oldest first.
    QStringList writtenDrafts() const
    {
        QStringList texts;
        for (const fake::Request &request : backend.requests("PUT", "/api/v1/threads/t1/draft"))
            texts.append(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("text")).toString());
        return texts;
    }

    QProcessEnvironment environment; // empty
    InProcessRemotePush push;
    ScriptedClaudeHelper helper;
    bool localToolsEnabled = false;
    bool relayWanted = false;
    int notificationCenterDelegates = 0;
    QList<QByteArray> tokens;
    QList<QVariantMap> payloads;
    int terminated = 0;
    std::function<void()> onTerminate;
    // The session the live draft operations act for: the fixture's user.
    AccountSession draftSession{placeAccount};
    std::unique_ptr<DraftSync> drafts;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<QuitCoordinator> coordinator;
};

} // namespace quorell::test
